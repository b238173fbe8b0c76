#pragma once

#include "base/QuillJuce.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The typeface that screenshot tests draw their texts in, whatever fonts the machine has:
        DejaVu Sans from Debian's fonts-dejavu-core, loaded from its file. Null when it is missing. */
    juce::Typeface::Ptr getPinnedTestTypeface();

    /** Every text of the program in the pinned typeface from the start of a test program: the glyph
        cache tells fonts apart by name and size only, so glyphs that earlier tests drew in the
        machine's own font would otherwise turn up in screenshots. Add it once per program with
        ::testing::AddGlobalTestEnvironment. */
    struct PinnedFontsEnvironment : ::testing::Environment
    {
        void SetUp() override
        {
            if (auto typeface = getPinnedTestTypeface())
                juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
            juce::Typeface::clearTypefaceCache();
        }
    };
}
