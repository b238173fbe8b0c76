#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** One running program per user: the first start holds an inter-process lock and listens on a
        local socket in a folder only the user may open; a later start that cannot take the lock
        hands its arguments over that socket and ends.

        The class library's own hand-over does nothing on this platform, hence this one. The
        arguments arrive on the listener thread and are passed to the callback on the message
        thread, in the order they were sent. */
    class InstanceChannel : private juce::Thread
    {
    public:
        using ArgumentsCallback = std::function<void (const juce::StringArray&)>;

        /** The lock and the socket live in the folder (created with owner-only access). */
        explicit InstanceChannel (const juce::File& folder);
        ~InstanceChannel() override;

        /** Takes the lock and starts listening; false when another instance holds it (or the
            folder cannot be made private), which then should be handed the arguments. */
        bool becomeFirstInstance (ArgumentsCallback callback);

        /** Sends the arguments to the instance that holds the lock; false when none listens. */
        bool sendToFirstInstance (const juce::StringArray& arguments, int timeoutMs = 3000) const;

        /** Stops listening and leaves the lock. */
        void close();

        /** The folder the program uses: the user data folder + "/Instance". */
        static juce::File getDefaultFolder();

        juce::File getSocketFile() const            { return folder.getChildFile ("instance.sock"); }

    private:
        void run() override;
        void handleConnection (int fd);
        bool makePrivateFolder() const;

        const juce::File folder;
        int lockFd = -1;
        ArgumentsCallback callback;
        int listenFd = -1;
        std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceChannel)
    };
}
