#pragma once

#include "base/QuillJuce.h"

namespace quill::test
{
    /** ICC profiles of our own, made with Little CMS, for the colour-management tests and
        benchmarks. Each gives the bytes as the library writes them. */
    namespace IccProfiles
    {
        /** A matrix-shaper RGB display profile with the description, a gamma and D65 primaries
            shifted by `shift` (so that two such profiles convert differently). */
        juce::MemoryBlock makeRGB (const juce::String& description, double gamma = 2.2, double shift = 0.0);

        /** An RGB output profile whose both directions are 17-point colour lookup tables (Lab
            connection space), sampled from a gamma 1.8 wide-gamut matrix-shaper. */
        juce::MemoryBlock makeLutRGB (const juce::String& description);

        /** The library's Lab (v4) and XYZ identity profiles, described as given. */
        juce::MemoryBlock makeLab (const juce::String& description);
        juce::MemoryBlock makeXYZ (const juce::String& description);

        /** Writes bytes to a file in the folder; the file. */
        juce::File write (const juce::File& folder, const juce::String& fileName, const juce::MemoryBlock& bytes);
    }

    /** While it lives, the colour manager searches one fresh folder of its own for system
        profiles, the settings store exists (it is destroyed after) and holds no "cmm." keys. The folder starts with our
        sRGB profile ("sRGB IEC61966-2.1") in it; loadSettings is left to the test. */
    class ScopedProfileFolder
    {
    public:
        ScopedProfileFolder();
        ~ScopedProfileFolder();

        /** Writes a profile into the folder; the file. */
        juce::File add (const juce::String& fileName, const juce::MemoryBlock& bytes) const;

        const juce::File folder;
        const juce::File srgb;

    private:
        juce::Array<juce::File> previous;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopedProfileFolder)
    };
}
