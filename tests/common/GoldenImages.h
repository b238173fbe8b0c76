#pragma once

#include "platform/QuillJuce.h"

namespace quill::test
{
    /** Compares an image with the golden tests/data/<folder>/<name>.png after a trip through PNG:
        same size, every channel of every pixel within `tolerance` (anti-aliasing may move a level
        or two between builds). With QUILL_UPDATE_GOLDENS=1 in the environment the image is
        written as the golden instead. */
    void expectMatchesGoldenImage (const juce::Image& image, const juce::String& folder, const juce::String& name,
                                   int tolerance = 3);

    /** The typeface that screenshot tests draw their texts in, whatever fonts the machine has:
        DejaVu Sans from Debian's fonts-dejavu-core, loaded from its file. Null when it is missing. */
    juce::Typeface::Ptr getPinnedTestTypeface();
}
