/*
 * Keeps one hub for each window peer and passes the messages put into it to its listeners in turn.
 * A hub is made on first request, and a reference to it stays good until forgetPeer destroys it.
 * Hubs hold plain pointers, so a listener must be removed before it is destroyed.
 */
#include "platform/UserMessages.h"

namespace quill::platform
{
    std::map<const juce::ComponentPeer*, std::unique_ptr<UserMessageHub>>& UserMessageHub::hubs()
    {
        static std::map<const juce::ComponentPeer*, std::unique_ptr<UserMessageHub>> all;
        return all;
    }

    UserMessageHub& UserMessageHub::forPeer (const juce::ComponentPeer* peer)
    {
        auto& slot = hubs()[peer];
        if (slot == nullptr)
            slot = std::make_unique<UserMessageHub>();
        return *slot;
    }

    void UserMessageHub::forgetPeer (const juce::ComponentPeer* peer)
    {
        hubs().erase (peer);
    }

    void UserMessageHub::addUserMessageListener (UserMessageListener* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void UserMessageHub::removeUserMessageListener (UserMessageListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    bool UserMessageHub::offerUnhandledMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam)
    {
        bool consumed = false;
        // Walks a copy of the list, so listeners may be added or removed during a call: one
        // removed meanwhile is skipped, one added hears the next message. A listener that consumes
        // the message does not end the round.
        for (auto* l : juce::Array<UserMessageListener*> (listeners))
            if (listeners.contains (l) && l->handleMessage (message, wParam, lParam))
                consumed = true;
        return consumed;
    }

    void UserMessageHub::offerButtonMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam)
    {
        offerUnhandledMessage (message, wParam, lParam);
    }
}
