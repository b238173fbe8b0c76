#pragma once

#include "base/QuillJuce.h"
#include "platform/ChildProcess.h"
#include <unistd.h>

namespace quill::test
{
    /** The suffix that keeps this test process's bridge (pipes, locks) apart from every other's. */
    inline juce::String bridgeSuffixForThisProcess()
    {
        return "_test" + juce::String ((int) getpid());
    }

    /** The scripted plug-in side (tests/bridgepeer) as a second process: started with its script
        and this process's bridge suffix; its report lines come once it ended. Killed when it
        outlives its object. */
    class BridgePeerProcess
    {
    public:
        explicit BridgePeerProcess (const juce::String& peerPath) : path (peerPath) {}
        ~BridgePeerProcess()     { if (process.isRunning()) process.kill(); }

        bool start (const juce::StringArray& scriptArguments, const juce::String& suffix = bridgeSuffixForThisProcess())
        {
            juce::StringArray args { path, "--suffix", suffix };
            args.addArray (scriptArguments);
            return process.start (args, quill::platform::ChildProcess::wantStdOut);
        }

        /** Waits for the end (at most `ms`, then kills it) and answers its report lines. */
        juce::StringArray finish (int ms = 60000)
        {
            if (! process.waitForProcessToFinish (ms))
                process.kill();
            return juce::StringArray::fromLines (process.readAllProcessOutput().trim());
        }

        void kill()              { process.kill(); }
        bool isRunning()         { return process.isRunning(); }

    private:
        juce::String path;
        quill::platform::ChildProcess process;
    };
}
