#pragma once

#include "base/QuillJuce.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The typeface that screenshot tests draw their texts in, whatever fonts the machine has:
        DejaVu Sans from Debian's fonts-dejavu-core, loaded from its file. Null when it is missing. */
    juce::Typeface::Ptr getPinnedTestTypeface();

    /** The pinned typeface as the look and feel's sans-serif one (nothing when it is missing). */
    void usePinnedTypeface (juce::LookAndFeel& lookAndFeel);

    /** Every text of the program in the pinned typeface from the start of a test program: the glyph
        cache tells fonts apart by name and size only, so glyphs that earlier tests drew in the
        machine's own font would otherwise turn up in screenshots. Add it once per program with
        ::testing::AddGlobalTestEnvironment. */
    struct PinnedFontsEnvironment : ::testing::Environment
    {
        void SetUp() override
        {
            usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel());
            juce::Typeface::clearTypefaceCache();
        }
    };

    /** A look and feel of the class as the default one for a scope, its texts in the pinned
        typeface; optionally the typeface cache is emptied at both ends, so that no glyph drawn in
        another font turns up in a screenshot. */
    template <typename LookAndFeelClass>
    class ScopedPinnedLookAndFeel
    {
    public:
        explicit ScopedPinnedLookAndFeel (bool clearsTypefaceCache = true) : clearsCache (clearsTypefaceCache)
        {
            usePinnedTypeface (lookAndFeel);
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            if (clearsCache)
                juce::Typeface::clearTypefaceCache();
        }

        ~ScopedPinnedLookAndFeel()
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            if (clearsCache)
                juce::Typeface::clearTypefaceCache();
        }

        LookAndFeelClass lookAndFeel;

    private:
        const bool clearsCache;

        JUCE_DECLARE_NON_COPYABLE (ScopedPinnedLookAndFeel)
    };

    /** The pinned typeface on the default look and feel for a scope; its own one again after. */
    struct ScopedPinnedDefaultTypeface
    {
        ScopedPinnedDefaultTypeface()   { usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel()); }
        ~ScopedPinnedDefaultTypeface()  { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr); }
    };
}
