#pragma once

#include "base/QuillJuce.h"
#include <map>

namespace quill::platform
{
    /** A listener to the window messages that a native window does not handle itself. */
    class UserMessageListener
    {
    public:
        virtual ~UserMessageListener() = default;

        /** True when the listener consumed the message. */
        virtual bool handleMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam) = 0;
    };

    /** What a native window offers its user-message listeners. */
    class IHandleUserMessages
    {
    public:
        virtual ~IHandleUserMessages() = default;
        /** Adds a listener once; listeners are asked in the order they were added. */
        virtual void addUserMessageListener (UserMessageListener* listener) = 0;
        virtual void removeUserMessageListener (UserMessageListener* listener) = 0;
    };

    /** The message hook of one native window. X11 windows carry no such messages, so on Linux the
        hub is fed only by what posts into it (a tablet library, tests). Message thread only. */
    class UserMessageHub : public IHandleUserMessages
    {
    public:
        /** The hub of a peer, made on first use (null: the hub of no window). */
        static UserMessageHub& forPeer (const juce::ComponentPeer* peer);
        /** Forgets a peer's hub (its window has gone). */
        static void forgetPeer (const juce::ComponentPeer* peer);

        void addUserMessageListener (UserMessageListener* listener) override;
        void removeUserMessageListener (UserMessageListener* listener) override;
        int getNumListeners() const noexcept          { return listeners.size(); }

        /** A message the window did not handle: every listener is asked; true (the window then
            does no default processing) when at least one consumed it. */
        bool offerUnhandledMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam);

        /** A left-button message the window handled itself: every listener hears it, their
            answers do not matter. */
        void offerButtonMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam);

    private:
        juce::Array<UserMessageListener*> listeners;
        static std::map<const juce::ComponentPeer*, std::unique_ptr<UserMessageHub>>& hubs();
    };
}
