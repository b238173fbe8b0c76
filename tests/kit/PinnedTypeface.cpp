/*
 * Loads one fixed font file afresh on each call; when the file cannot be read, the look and feel
 * keeps the sans-serif typeface it has.
 */
#include "tests/kit/PinnedTypeface.h"

namespace quill::test
{
    juce::Typeface::Ptr getPinnedTestTypeface()
    {
        juce::MemoryBlock data;
        if (! juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (data))
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    void usePinnedTypeface (juce::LookAndFeel& lookAndFeel)
    {
        if (auto typeface = getPinnedTestTypeface())
            lookAndFeel.setDefaultSansSerifTypeface (typeface);
    }
}
