#pragma once

// A fixed folder that test programs sharing the machine (and its temp folder) take turns at.

#include "base/QuillJuce.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quill::test
{
    /** Holds a fixed folder for this process alone while it lives: for tests whose screenshots show
        the folder's path, so that it cannot be one of their own. Other processes wait for it. A lock
        on a file beside the folder, which goes with the process however it ends. */
    struct ScopedFolderLock
    {
        explicit ScopedFolderLock (const juce::File& folder)
            : fd (::open ((folder.getFullPathName() + ".lock").toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
        {
            while (fd >= 0 && ::flock (fd, LOCK_EX) != 0 && errno == EINTR) {}
        }

        ~ScopedFolderLock()
        {
            if (fd >= 0)
                ::close (fd);
        }

        ScopedFolderLock (const ScopedFolderLock&) = delete;
        ScopedFolderLock& operator= (const ScopedFolderLock&) = delete;

        const int fd;
    };
}
