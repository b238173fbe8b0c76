/*
 * Holds a lock between processes as a POSIX write lock on a file in the user's runtime folder. The
 * first enter opens the file and polls for the lock; further enters on the same object only raise
 * a count. The open descriptor stands for the lock: the last exit, or the destructor, closes it to
 * let go.
 */
#include "platform/UserInterProcessLock.h"
#include "platform/PlatformFolders.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quill::platform
{
    UserInterProcessLock::UserInterProcessLock (const juce::String& n) : name (n) {}

    UserInterProcessLock::~UserInterProcessLock()
    {
        if (handle >= 0)
            ::close (handle);
    }

    juce::File UserInterProcessLock::getLockFile (const juce::String& lockName, juce::String& whyNot)
    {
        // The name must be legal as it stands: "a/b" would come back as "ab" and is refused, so a
        // name cannot lead out of the folder.
        const auto legal = juce::File::createLegalFileName (lockName);
        if (legal.isEmpty() || legal != lockName || lockName.startsWithChar ('.'))
        {
            whyNot = "\"" + lockName + "\" is not a lock name";
            return {};
        }
        const auto folder = getUserRuntimeFolder (whyNot);
        return folder == juce::File() ? juce::File() : folder.getChildFile (lockName);
    }

    bool UserInterProcessLock::enter (int timeoutMs)
    {
        const juce::ScopedLock sl (lock);
        if (handle >= 0)
        {
            ++refCount;
            return true;
        }

        problem = {};
        const auto file = getLockFile (name, problem);
        if (file == juce::File())
            return false;
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
        {
            problem = "cannot open " + file.getFullPathName() + ": " + juce::String (std::strerror (errno));
            return false;
        }

        // Start and length stay 0, which locks the whole file, even an empty one.
        struct flock fl {};
        fl.l_whence = SEEK_SET;
        fl.l_type = F_WRLCK;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
        for (;;)
        {
            if (::fcntl (fd, F_SETLK, &fl) == 0)
            {
                handle = fd;
                refCount = 1;
                return true;
            }
            // EACCES and EAGAIN mean that another process has the lock, EINTR that a signal broke
            // in; only these are tried again.
            if (errno != EINTR && errno != EACCES && errno != EAGAIN)
                break;
            // With a timeout of 0 this ends the loop after the first try; a negative one never
            // ends it here.
            if (timeoutMs >= 0 && juce::Time::getMillisecondCounter() >= end)
                break;
            juce::Thread::sleep (10);
        }
        ::close (fd);
        return false;
    }

    juce::String UserInterProcessLock::getProblem() const
    {
        const juce::ScopedLock sl (lock);
        return problem;
    }

    void UserInterProcessLock::exit()
    {
        const juce::ScopedLock sl (lock);
        // After two enters the first exit leaves a count of 1 and keeps the lock; an exit without
        // a lock changes nothing.
        if (handle < 0 || --refCount > 0)
            return;
        ::close (handle);   // closing releases the record lock
        handle = -1;
    }
}
