#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** A named lock between the processes of one user, in place of the class library's
        InterProcessLock, whose lock files sit in a folder of the whole machine ("/var/tmp"): there
        a program another user or session runs would hold the same name. The lock file of name N is
        N in the user's runtime folder (getUserRuntimeFolder); it is a POSIX record lock as the
        class library's, so the system releases it when the process ends, however it ends, and the
        same process may enter it again. Entering is counted; the last exit releases it. */
    class UserInterProcessLock
    {
    public:
        explicit UserInterProcessLock (const juce::String& name);
        ~UserInterProcessLock();

        /** Tries for up to `timeoutMs` milliseconds (0: once; negative: until it is had). False when
            another process holds it or the runtime folder cannot be used. */
        bool enter (int timeoutMs = -1);
        void exit();

        /** After an enter that failed: why the lock could not be used at all (its folder refused,
            its file not opened); empty when another process holds it. */
        juce::String getProblem() const;

        /** The file the lock is kept on (in the user's runtime folder; null when that cannot be
            used); `whyNot` gets the reason then. */
        static juce::File getLockFile (const juce::String& name, juce::String& whyNot);

    private:
        const juce::String name;
        juce::CriticalSection lock;
        int handle = -1, refCount = 0;
        juce::String problem;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserInterProcessLock)
    };
}
