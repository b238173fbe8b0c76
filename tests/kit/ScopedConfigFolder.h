#pragma once

#include "base/QuillJuce.h"

namespace quill::test
{
    /** For programs without the test main (the benchmarks): a configuration folder of their own
        in the temporary folder, the process's configuration root while it lives. The image cache
        keeps its swap files there, so its instance goes before the folder does. */
    class ScopedConfigFolder
    {
    public:
        /** A fresh folder whose name starts with the prefix. */
        explicit ScopedConfigFolder (const juce::String& prefix);
        ~ScopedConfigFolder();

        const juce::File folder;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopedConfigFolder)
    };
}
