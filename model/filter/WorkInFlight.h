#pragma once

// What the frame's shared large areas and the vector-field pin's pieces both need while one
// thread computes what others wait for: a bounded wait step, and the entry that marks the work as
// taken, removed from its list when the work ends (however it ends), with the waiters woken.

#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quill
{
    /** One bounded step of waiting: the message thread runs its message loop meanwhile, any
        other thread sleeps. */
    inline void waitOneStep()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread()
             || ! juce::MessageManager::getInstance()->runDispatchLoopUntil (9))
            juce::Thread::sleep (9);
    }

    /** Takes an entry, already added to the list under the lock, out of it at the end of the
        scope, and wakes those waiting on the condition. */
    template <typename List>
    struct ScopedWorkInFlight
    {
        std::mutex& lock;
        std::condition_variable& ended;
        List& list;
        typename List::value_type entry;

        ~ScopedWorkInFlight()
        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                if (auto it = std::find (list.begin(), list.end(), entry); it != list.end())
                    list.erase (it);
            }
            ended.notify_all();
        }
    };
}
