#pragma once

#include "base/QuillJuce.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <functional>
#include <set>
#include <gtest/gtest.h>

namespace quill::test
{
    /** The fixtures folder of this test program (tests/data), fixed at build time. */
    inline juce::File fixtureFolder (const juce::String& area)
    {
        return getTestDataFolder().getChildFile (area);
    }

    /** A one-shot message-thread timer that runs a function once. Unlike juce::Timer::callAfterDelay,
        whose pending calls are never freed when the message loop ends first, every timer still
        pending when the test program finishes is deleted (no leak reports at exit). */
    class OneShotTimer : private juce::Timer
    {
    public:
        static void after (int milliseconds, std::function<void()> function)
        {
            (void) cleanupRegistered;   // used here, so every program that polls registers the clean-up
            auto* timer = new OneShotTimer (std::move (function));
            pending().insert (timer);
            timer->startTimer (milliseconds);
        }

        static void deleteAllPending()
        {
            auto timers = std::move (pending());
            pending().clear();
            for (auto* t : timers)
                delete t;
        }

    private:
        explicit OneShotTimer (std::function<void()> f) : function (std::move (f)) {}

        void timerCallback() override
        {
            stopTimer();
            pending().erase (this);
            auto f = std::move (function);
            delete this;
            f();
        }

        static std::set<OneShotTimer*>& pending()   { static std::set<OneShotTimer*> timers; return timers; }

        struct Cleanup : ::testing::Environment
        {
            void TearDown() override    { deleteAllPending(); }
        };
        static inline const bool cleanupRegistered = (::testing::AddGlobalTestEnvironment (new Cleanup), true);

        std::function<void()> function;
    };

    /** Polls every 20 ms while the component stays modal; after `attempts` polls it is closed
        with -1. Stops as soon as the component is gone or no longer modal. */
    inline void closeIfStillModal (juce::Component::SafePointer<juce::Component> safe, int attempts)
    {
        OneShotTimer::after (20, [safe, attempts]
        {
            if (safe == nullptr || ! safe->isCurrentlyModal())
                return;
            if (attempts > 0)
                closeIfStillModal (safe, attempts - 1);
            else
                safe->exitModalState (-1);
        });
    }

    /** Waits (polling from the message loop, so it also runs inside modal loops) until a modal
        component other than `previous` is showing, then runs the action on it. Gives up after
        `attempts` polls of 20 ms; a component still modal 5 s after the action is closed with -1. */
    inline void whenModalShows (std::function<void (juce::Component&)> action, juce::Component* previous = nullptr,
                                int attempts = 500)
    {
        OneShotTimer::after (20, [action, previous, attempts]
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();

            if (modal != nullptr && modal != previous && modal->isShowing())
            {
                juce::Component::SafePointer<juce::Component> safe (modal);
                action (*modal);

                // An action that failed to close the box must not hang the test: close it with -1
                // after 5 s. Short polls that end once the box is gone leave no timer pending at exit.
                closeIfStillModal (safe, 250);
            }
            else if (attempts > 0)
                whenModalShows (action, previous, attempts - 1);
        });
    }

    /** Finds a child component of the given class anywhere below the component. */
    template <typename ComponentType>
    ComponentType* findChildOfType (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
        {
            if (auto* t = dynamic_cast<ComponentType*> (c))
                return t;
            if (auto* t = findChildOfType<ComponentType> (*c))
                return t;
        }
        return nullptr;
    }

    /** All text buttons below the component, in child order, depth first. */
    inline void collectButtons (juce::Component& parent, juce::Array<juce::Button*>& result)
    {
        for (auto* c : parent.getChildren())
        {
            if (auto* b = dynamic_cast<juce::Button*> (c))
                result.add (b);
            collectButtons (*c, result);
        }
    }

    /** The button with that text below the component, or null. */
    inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        juce::Array<juce::Button*> buttons;
        collectButtons (parent, buttons);
        for (auto* b : buttons)
            if (b->getButtonText() == text)
                return b;
        return nullptr;
    }
}
