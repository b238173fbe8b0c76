/*
 * Lets one process per folder act as the first instance and receive the arguments of later starts.
 * Ownership is decided by a file lock alone; the Unix socket only carries messages, so a process
 * can own the lock without listening. A later start fails in becomeFirstInstance and calls
 * sendToFirstInstance, whose bytes the owner's listener thread collects in run and
 * handleConnection and posts to the message thread. close undoes this in a fixed order: delivery,
 * thread, socket, lock.
 */
#include "app/startup/InstanceChannel.h"
#include "core/Log.h"
#include "platform/PlatformFolders.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace quill
{
    namespace
    {
        // A message is the arguments as UTF-8, each ended by a NUL; the sender closes when done.
        constexpr size_t maxMessageBytes = 1 << 20;

        bool fillAddress (const juce::File& socketFile, sockaddr_un& address)
        {
            const auto path = socketFile.getFullPathName().toStdString();
            std::memset (&address, 0, sizeof (address));
            address.sun_family = AF_UNIX;
            // The path and its NUL must both fit: with the 108 bytes Linux gives sun_path, 107
            // characters are accepted and 108 refused. Cutting the path short would name a
            // different socket.
            if (path.size() >= sizeof (address.sun_path))
                return false;
            std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
            return true;
        }
    }

    InstanceChannel::InstanceChannel (const juce::File& f) : juce::Thread ("Instance Channel Thread"), folder (f) {}

    InstanceChannel::~InstanceChannel()
    {
        close();
    }

    juce::File InstanceChannel::getDefaultFolder()
    {
        return platform::getUserDataFolder().getChildFile ("Instance");
    }

    // An existing folder is tightened too, not only a new one. The result is then read back: the
    // folder must belong to this user and have no group or other bits, so 0700 passes while 0755
    // leaves 055 and fails.
    bool InstanceChannel::makePrivateFolder() const
    {
        if (! folder.createDirectory())
            return false;
        const auto path = folder.getFullPathName().toStdString();
        struct stat info {};
        if (::chmod (path.c_str(), 0700) != 0 || ::stat (path.c_str(), &info) != 0)
            return false;
        return info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
    }

    // True means that this process holds the lock, even if no socket could be opened. False comes
    // before any socket work, so a later start does not touch the first instance's socket file.
    bool InstanceChannel::becomeFirstInstance (ArgumentsCallback cb)
    {
        if (! makePrivateFolder())
        {
            writeToLog ("The instance folder " + folder.getFullPathName() + " cannot be made private");
            return false;
        }
        // flock, unlike the class library's fcntl lock, also keeps out a second channel of the
        // same process; the system releases it when the process ends, however it ends.
        lockFd = ::open (folder.getChildFile ("instance.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0)
            return false;
        // LOCK_NB makes a held lock fail at once instead of blocking start-up until the first
        // instance ends.
        if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (lockFd);
            // Back to -1, so that close does not treat the descriptor as a lock it owns.
            lockFd = -1;
            return false;
        }

        // Stored before the thread starts, since the listener reads it without a lock.
        callback = std::move (cb);
        sockaddr_un address;
        const auto socketFile = getSocketFile();
        if (! fillAddress (socketFile, address))
        {
            writeToLog ("The instance socket path is too long: " + socketFile.getFullPathName());
            return true;   // still the first instance; later starts then open their own window
        }
        // Holding the lock means any socket file is a leftover of a run that ended abnormally.
        ::unlink (address.sun_path);
        listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd < 0 || ::bind (listenFd, (sockaddr*) &address, sizeof (address)) != 0
            || ::listen (listenFd, 8) != 0)
        {
            writeToLog ("The instance socket cannot be opened: " + juce::String (std::strerror (errno)));
            if (listenFd >= 0)
                ::close (listenFd);
            listenFd = -1;
            return true;
        }
        ::chmod (address.sun_path, 0600);
        // Started last, because run polls listenFd from its first pass on.
        startThread();
        return true;
    }

    // Blocks the caller until the message is sent or the time is up. At least one connection is
    // tried, even with a time-out of 0. An empty list still connects and sends no bytes, which the
    // receiver passes on as an empty list.
    bool InstanceChannel::sendToFirstInstance (const juce::StringArray& arguments, int timeoutMs) const
    {
        sockaddr_un address;
        if (! fillAddress (getSocketFile(), address))
            return false;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        // The first instance may still be on its way to listening: retry until the deadline.
        for (;;)
        {
            // Each attempt uses a new socket, as one whose connect has failed is not reused.
            const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            if (::connect (fd, (sockaddr*) &address, sizeof (address)) == 0)
            {
                juce::MemoryOutputStream message;
                for (const auto& a : arguments)
                {
                    message.writeString (a);   // UTF-8 with its NUL
                }
                const auto* data = static_cast<const char*> (message.getData());
                size_t left = message.getDataSize();
                bool ok = true;
                // send may take only part of the data, so the loop goes on from where it stopped.
                // MSG_NOSIGNAL turns a peer that has gone away into an error result; otherwise
                // SIGPIPE could end this process.
                while (left > 0 && ok)
                {
                    const auto n = ::send (fd, data, left, MSG_NOSIGNAL);
                    if (n <= 0)
                        ok = false;
                    else
                    {
                        data += n;
                        left -= (size_t) n;
                    }
                }
                ::close (fd);
                // A failure after connecting is not retried, so the arguments are not sent a
                // second time.
                return ok;
            }
            ::close (fd);
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;
            juce::Thread::sleep (50);
        }
    }

    // May be called repeatedly, and on a channel that never got the lock: the descriptors are then
    // -1 and nothing is removed.
    void InstanceChannel::close()
    {
        // Comes first so that callbacks already posted to the message thread do nothing. It is not
        // set back to true, so a closed channel delivers no further arguments.
        alive->store (false);
        if (isThreadRunning())
        {
            signalThreadShouldExit();
            // The thread has to end before listenFd is closed, because it still polls that
            // descriptor.
            stopThread (2000);
        }
        if (listenFd >= 0)
        {
            ::close (listenFd);
            listenFd = -1;
            ::unlink (getSocketFile().getFullPathName().toRawUTF8());
        }
        // Released only after the socket file is gone. The other way round, a new owner could bind
        // its socket in between and have it deleted here.
        if (lockFd >= 0)
        {
            ::flock (lockFd, LOCK_UN);
            ::close (lockFd);
            lockFd = -1;
        }
    }

    void InstanceChannel::run()
    {
        while (! threadShouldExit())
        {
            pollfd p { listenFd, POLLIN, 0 };
            // Waits at most 100 ms, so that a request to exit is noticed without a connection
            // arriving.
            const int ready = ::poll (&p, 1, 100);
            if (ready <= 0 || (p.revents & POLLIN) == 0)
                continue;
            const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                // Connections are handled one after another on this thread, which keeps their
                // callbacks in the order of acceptance.
                handleConnection (fd);
                ::close (fd);
            }
        }
    }

    void InstanceChannel::handleConnection (int fd)
    {
        // A peer that connects and sends nothing must not hold the channel: a short receive time-out.
        timeval timeout { 2, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
        juce::MemoryBlock bytes;
        char buffer[4096];
        for (;;)
        {
            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
            // Zero is the sender closing, a negative value an error or the time-out. Either way,
            // the arguments completed so far are still used.
            if (n <= 0)
                break;
            bytes.append (buffer, (size_t) n);
            if (bytes.getSize() > maxMessageBytes)
            {
                writeToLog ("An instance message larger than 1 MB was dropped");
                return;
            }
        }
        juce::StringArray arguments;
        const auto* data = static_cast<const char*> (bytes.getData());
        size_t start = 0;
        // The bytes of "a", NUL, "bc", NUL give "a" at i = 1 and "bc" at i = 4, leaving start at
        // 5. Two NULs in a row give an empty argument, and bytes after the last NUL are dropped.
        for (size_t i = 0; i < bytes.getSize(); ++i)
            if (data[i] == 0)
            {
                arguments.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }
        if (arguments.isEmpty() && start == 0 && bytes.getSize() > 0)
            return;   // no terminated argument: not one of ours

        // Copies for the posted function, which may run after this channel is destroyed and
        // therefore must not use its members.
        auto flag = alive;
        auto cb = callback;
        juce::MessageManager::callAsync ([flag, cb, arguments]
        {
            if (flag->load() && cb)
                cb (arguments);
        });
    }
}
