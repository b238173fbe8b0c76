// One running instance: the lock, the private folder and the hand-over of a later start's files.

#include "app/startup/InstanceChannel.h"
#include "tests/app/startup/StartupTestSupport.h"
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quill::test
{
    namespace
    {
        // The process id in the name keeps test programs that run side by side apart, and the
        // delete clears what an earlier process with the same id may have left. The returned
        // folder therefore does not exist yet: a test either lets becomeFirstInstance() make it or
        // creates it itself.
        juce::File channelFolder (const char* name)
        {
            // Socket paths are short: a folder directly under /tmp.
            auto f = juce::File ("/tmp").getChildFile (juce::String (name) + "-" + juce::String ((int) getpid()));
            f.deleteRecursively();
            return f;
        }

    }

    TEST (InstanceChannel, TheFirstStartTakesTheLockAndReceivesTheFilesOfLaterStartsInOrder)
    {
        const auto folder = channelFolder ("qlm-channel");
        juce::Array<juce::StringArray> received;
        {
            // The block bounds the first instance's life. Its destructor is what ends it here, as
            // no close() is called, and the start after the block depends on that.
            InstanceChannel first (folder);
            ASSERT_TRUE (first.becomeFirstInstance ([&] (const juce::StringArray& a) { received.add (a); }));

            struct stat info {};
            // The folder did not exist before becomeFirstInstance(), so the mode found here is the
            // one the channel gave it. The mask 0777 drops the file-type bits that st_mode also
            // carries.
            ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 0777, 0700u) << "only the user may open the channel's folder";

            InstanceChannel second (folder);
            // Being refused the lock does not spoil the object: the same instance goes on to send
            // its files.
            EXPECT_FALSE (second.becomeFirstInstance ([] (const juce::StringArray&) {}));
            EXPECT_TRUE (second.sendToFirstInstance ({ "/a/b c.jpg", "/ä/ü.png" }));
            // A later start without files still counts as a message. It arrives as an empty list
            // between the two others, which is why three lists are awaited below.
            EXPECT_TRUE (second.sendToFirstInstance ({}));
            EXPECT_TRUE (second.sendToFirstInstance ({ "/x.jpg" }));
            ASSERT_TRUE (pumpUntil ([&] { return received.size() == 3; }));
            EXPECT_EQ (received[0], juce::StringArray ({ "/a/b c.jpg", "/ä/ü.png" }));
            EXPECT_TRUE (received[1].isEmpty());
            EXPECT_EQ (received[2], juce::StringArray ({ "/x.jpg" }));
        }
        // Once the first instance ended, the next start is the first again.
        InstanceChannel next (folder);
        EXPECT_TRUE (next.becomeFirstInstance ([] (const juce::StringArray&) {}));
        // The channel is closed before its folder is deleted, so the lock and socket are given up
        // while their folder still exists.
        next.close();
        folder.deleteRecursively();
    }

    TEST (InstanceChannel, GarbageAndSilentPeersDoNotReachTheProgramOrBlockTheChannel)
    {
        const auto folder = channelFolder ("qlm-garbage");
        juce::Array<juce::StringArray> received;
        InstanceChannel first (folder);
        ASSERT_TRUE (first.becomeFirstInstance ([&] (const juce::StringArray& a) { received.add (a); }));

        // Connects to the socket file directly, past sendToFirstInstance(), so a test can send
        // bytes the real sender would not. The caller owns the returned descriptor and closes it.
        auto connectRaw = [&]
        {
            const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strcpy (address.sun_path, first.getSocketFile().getFullPathName().toRawUTF8());
            EXPECT_EQ (::connect (fd, (sockaddr*) &address, sizeof (address)), 0);
            return fd;
        };
        const int garbage = connectRaw();
        // 13 is the length of the text without its closing zero byte, so the peer goes away in the
        // middle of a message.
        ASSERT_GT (::send (garbage, "no terminator", 13, 0), 0);
        ::close (garbage);

        InstanceChannel sender (folder);
        // Sent after the broken peer on purpose: its arrival shows that the channel still serves,
        // and its place at index 0 shows that the 13 bytes were not handed on as a list.
        EXPECT_TRUE (sender.sendToFirstInstance ({ "/after.jpg" }));
        ASSERT_TRUE (pumpUntil ([&] { return received.size() == 1; }));
        EXPECT_EQ (received[0], juce::StringArray ({ "/after.jpg" }));
        first.close();
        folder.deleteRecursively();
    }

    TEST (InstanceChannel, SendingWithoutARunningInstanceFails)
    {
        const auto folder = channelFolder ("qlm-nobody");
        // The folder is made here so that the send fails for want of a listening instance and not
        // for want of a folder.
        folder.createDirectory();
        InstanceChannel sender (folder);
        EXPECT_FALSE (sender.sendToFirstInstance ({ "/a.jpg" }, 200));
        folder.deleteRecursively();
    }
}
