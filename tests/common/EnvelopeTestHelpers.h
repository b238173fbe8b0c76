#pragma once

#include "platform/QuillJuce.h"
#include "tests/common/LogCapture.h"
#include <functional>

namespace quill::test
{
    /** The fixtures folder of this test program (tests/data), fixed at build time. */
    inline juce::File fixtureFolder (const juce::String& area)
    {
        return juce::File (QUILL_TEST_DATA).getChildFile (area);
    }

    /** Waits (polling from the message loop, so it also runs inside modal loops) until a modal
        component other than `previous` is showing, then runs the action on it. Gives up after
        `attempts` polls of 20 ms; a component still modal 5 s after the action is closed with -1. */
    inline void whenModalShows (std::function<void (juce::Component&)> action, juce::Component* previous = nullptr,
                                int attempts = 500)
    {
        juce::Timer::callAfterDelay (20, [action, previous, attempts]
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();

            if (modal != nullptr && modal != previous && modal->isShowing())
            {
                juce::Component::SafePointer<juce::Component> safe (modal);
                action (*modal);

                // An action that failed to close the box must not hang the test: close it with -1.
                juce::Timer::callAfterDelay (5000, [safe]
                {
                    if (safe != nullptr && safe->isCurrentlyModal())
                        safe->exitModalState (-1);
                });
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
