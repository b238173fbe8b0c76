// The program's inter-process locks are the user's own: in the user's runtime folder, private to
// the user, seen by the user's other processes and never by a folder the whole machine shares.

#include "platform/PlatformFolders.h"
#include "platform/UserInterProcessLock.h"
#include "tests/kit/ScopedRuntimeDir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::test
{
    namespace
    {
        /** Whether another process finds the lock file's record lock taken (asked by a child with
            plain system calls). */
        bool heldForAnotherProcess (const juce::File& file)
        {
            // The text is made before the fork, so the child has no memory to allocate between
            // fork and _exit.
            const auto path = file.getFullPathName().toStdString();
            // A record lock belongs to a process, so the holder asking for it again would simply
            // get it. Opening and closing the file here would even drop the lock, as closing any
            // descriptor of a file releases the process's record locks on it. Hence the question
            // is asked from a child.
            const pid_t child = fork();
            if (child == 0)
            {
                const int fd = ::open (path.c_str(), O_RDWR);
                // The zeroed start and length make the request cover the whole file.
                struct flock fl {};
                fl.l_whence = SEEK_SET;
                fl.l_type = F_WRLCK;
                // The codes are 2 for a file that cannot be opened, 0 for a lock that was free and
                // 1 for one that was refused. A lock the child gets ends with it, and _exit keeps
                // it from running the test program's exit handlers.
                _exit (fd < 0 ? 2 : (::fcntl (fd, F_SETLK, &fl) == 0 ? 0 : 1));
            }
            int status = 0;
            waitpid (child, &status, 0);   // the child makes two system calls and ends
            // Only code 1 counts as held, so a missing lock file reads as not held.
            return WIFEXITED (status) && WEXITSTATUS (status) == 1;
        }

        // Gives the permission bits alone, or -1 when the path cannot be examined, which matches
        // no expected mode.
        int modeOf (const juce::File& f)
        {
            struct stat st {};
            return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 0777) : -1;
        }

        // The process id keeps test processes that run at the same time from meeting in one lock.
        juce::String uniqueName (const char* base)   { return base + juce::String ("_") + juce::String ((int) getpid()); }
    }

    TEST (UserInterProcessLock, LivesInTheUserRuntimeFolderAndIsSeenByAnotherProcess)
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("quill-runtime-" + juce::String ((int) getpid()));
        ASSERT_TRUE (temp.createDirectory().wasOk());
        const auto configRuntime = platform::getCommonApplicationDataFolder().getChildFile ("quillmont-runtime");

        // The first pointer lies in the path text owned by temp, so temp has to outlive the loop.
        struct { const char* runtime; juce::File expected; } cases[] = {
            { temp.getFullPathName().toRawUTF8(), temp.getChildFile ("quillmont") },
            { nullptr, configRuntime },                     // no runtime folder: the user's configuration root
            { "relative/run", configRuntime },              // not a usable path
        };
        for (auto& c : cases)
        {
            const juce::String runtimeText = c.runtime != nullptr ? juce::String (c.runtime) : "(unset)";
            // Set before the lock file is asked for, because the variable decides the folder, and
            // put in force anew for each case.
            const ScopedRuntimeDir env (c.runtime);
            const auto name = uniqueName ("qlm_existance_indicator");
            juce::String whyNot;
            const auto file = platform::UserInterProcessLock::getLockFile (name, whyNot);
            EXPECT_EQ (file, c.expected.getChildFile (name)) << runtimeText << whyNot;

            platform::UserInterProcessLock lock (name);
            ASSERT_TRUE (lock.enter (0)) << runtimeText;
            EXPECT_EQ (modeOf (c.expected), 0700) << "only the user may open the folder";
            EXPECT_TRUE (heldForAnotherProcess (file)) << runtimeText;
            EXPECT_FALSE (juce::File ("/var/tmp").getChildFile (name).exists()) << "nothing in the machine's folder";

            // Entries are counted: after two enters the first exit leaves the lock held, and the
            // second one frees it for other processes.
            EXPECT_TRUE (lock.enter (0)) << "entered again by its holder";
            lock.exit();
            EXPECT_TRUE (heldForAnotherProcess (file)) << "held until the last exit";
            lock.exit();
            EXPECT_FALSE (heldForAnotherProcess (file)) << runtimeText;
            file.deleteFile();
        }
        temp.deleteRecursively();
    }

    TEST (UserInterProcessLock, RefusesAFolderOthersMayOpenAndNamesThatAreNotFileNames)
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("quill-runtime-open-" + juce::String ((int) getpid()));
        ASSERT_TRUE (temp.getChildFile ("quillmont").createDirectory().wasOk());
        // The mode is set by chmod and not left to createDirectory, whose result depends on the
        // umask.
        ASSERT_EQ (::chmod (temp.getChildFile ("quillmont").getFullPathName().toRawUTF8(), 0755), 0);
        {
            const ScopedRuntimeDir env (temp.getFullPathName().toRawUTF8());
            juce::String whyNot;
            EXPECT_EQ (platform::getUserRuntimeFolder (whyNot), juce::File());
            EXPECT_TRUE (whyNot.contains ("may be opened by other users")) << whyNot;
            // A refused folder makes enter fail; the lock does not move to another folder, where
            // it would guard nothing against processes that use this one.
            platform::UserInterProcessLock lock (uniqueName ("qlm_shuttingdown_indicator"));
            EXPECT_FALSE (lock.enter (0));
        }
        temp.deleteRecursively();

        // These are no name, a path that climbs out, a path with a subfolder, and a name with a
        // leading dot. Each gives an empty File and a lock that cannot be entered.
        for (auto* bad : { "", "../escape", "a/b", ".hidden" })
        {
            juce::String whyNot;
            EXPECT_EQ (platform::UserInterProcessLock::getLockFile (bad, whyNot), juce::File()) << bad;
            platform::UserInterProcessLock lock (bad);
            EXPECT_FALSE (lock.enter (0)) << bad;
        }
    }
}
