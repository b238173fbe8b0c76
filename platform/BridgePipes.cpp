/*
 * Makes, checks and removes the pair of FIFOs behind one pipe name, and clears out what a departed
 * peer left in them. Creation ends with the same check that can also be run alone, so both judge
 * the nodes by one rule. The probe, drain and flush calls open a node without blocking and close
 * it again before returning, so nothing is held between calls.
 */
#include "platform/BridgePipes.h"
#include "platform/PlatformFolders.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill::platform
{
    namespace
    {
        juce::File nodeOf (const juce::File& base, const char* suffix)
        {
            return juce::File (base.getFullPathName() + suffix);
        }

        // The first test that fails writes whyNot and ends the check; on success whyNot is left as
        // it was.
        bool isPrivateNode (const juce::File& node, bool directory, juce::String& whyNot)
        {
            struct stat st {};
            // lstat looks at the node itself, so a symbolic link fails the type test below even
            // when it points to a FIFO.
            if (::lstat (node.getFullPathName().toRawUTF8(), &st) != 0)
            {
                whyNot = node.getFullPathName() + " does not exist";
                return false;
            }
            if (directory ? ! S_ISDIR (st.st_mode) : ! S_ISFIFO (st.st_mode))
            {
                whyNot = node.getFullPathName() + (directory ? " is not a folder" : " is not a pipe");
                return false;
            }
            if (st.st_uid != ::getuid())
            {
                whyNot = node.getFullPathName() + " belongs to another user";
                return false;
            }
            // One group or other bit is enough to refuse the node: mode 0600 leaves 0 here, 0640
            // leaves 040.
            if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            {
                whyNot = node.getFullPathName() + " may be opened by other users";
                return false;
            }
            return true;
        }
    }

    juce::String getBridgeNameSuffix()
    {
        const char* value = std::getenv (bridgeNameSuffixVariable);
        return value != nullptr ? juce::File::createLegalFileName (juce::String::fromUTF8 (value)) : juce::String();
    }

    juce::File getBridgePipeFolder (juce::String& whyNot)
    {
        return getUserRuntimeFolder (whyNot);
    }

    bool createPrivateFifos (const juce::File& base, juce::String& whyNot)
    {
        for (auto* suffix : { "_in", "_out" })
        {
            // mkfifo fails on a name that already exists, so an old node has to go first; one that
            // could not be removed shows up as the mkfifo error.
            const auto node = nodeOf (base, suffix);
            ::unlink (node.getFullPathName().toRawUTF8());
            if (::mkfifo (node.getFullPathName().toRawUTF8(), 0600) != 0)
            {
                whyNot = "cannot make the pipe " + node.getFullPathName() + ": " + juce::String (std::strerror (errno));
                return false;
            }
        }
        return arePrivateFifos (base, whyNot);
    }

    bool arePrivateFifos (const juce::File& base, juce::String& whyNot)
    {
        return isPrivateNode (nodeOf (base, "_in"), false, whyNot) && isPrivateNode (nodeOf (base, "_out"), false, whyNot);
    }

    void removeFifos (const juce::File& base)
    {
        for (auto* suffix : { "_in", "_out" })
            ::unlink (nodeOf (base, suffix).getFullPathName().toRawUTF8());
    }

    bool fifoHasReader (const juce::File& node)
    {
        const int fd = ::open (node.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close (fd);
        return true;
    }
}

namespace quill::platform
{
    void drainFifo (const juce::File& node)
    {
        const int fd = ::open (node.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char buffer[16384];
        // read gives 0 when no process has the FIFO open for writing, and -1 when a writer exists
        // but nothing waits; both end the loop.
        while (::read (fd, buffer, sizeof (buffer)) > 0) {}
        ::close (fd);
    }

    void flushFifoWithZeros (const juce::File& node, int count)
    {
        const int fd = ::open (node.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        const char zeros[4096] {};
        while (count > 0)
        {
            // A count of 10000 goes out as 4096, 4096 and 1808 bytes; a full FIFO gives -1 and the
            // rest is dropped.
            const auto n = ::write (fd, zeros, (size_t) juce::jmin (count, (int) sizeof (zeros)));
            if (n <= 0)
                break;
            count -= (int) n;
        }
        ::close (fd);
    }
}
