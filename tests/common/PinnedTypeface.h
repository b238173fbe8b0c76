#pragma once

#include "platform/QuillJuce.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The typeface that screenshot tests draw their texts in, whatever fonts the machine has:
        DejaVu Sans from Debian's fonts-dejavu-core, loaded from its file. Null when it is missing. */
    juce::Typeface::Ptr getPinnedTestTypeface();

    /** Puts the pinned typeface into the default look and feel before a program's first test:
        the glyph cache tells fonts apart by name and size only, so glyphs that earlier tests drew
        in the machine's own font would otherwise turn up in screenshots. A screenshot program
        registers it once: ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment). */
    struct PinnedFontsEnvironment : ::testing::Environment
    {
        void SetUp() override;
    };
}
