#pragma once

#include "base/QuillJuce.h"
#include <functional>
#include <optional>

namespace quill
{
    /** Row geometry the batch panels share: labels 150 wide at x = 5, the browse column at
        w - 55 (50 wide), rows 21 high. */
    struct BatchPanelRows
    {
        static void place (int w, int y, juce::Component& label, juce::Component* field, juce::Component* browse);
    };

    /** The steps every batch panel takes the same way. */
    namespace BatchPanelParts
    {
        /** True when the text is an absolute path of an existing folder. */
        bool isFolder (const juce::String& text);

        /** Asks for a folder; on a choice the editor takes it and the setting under key stores it at once. */
        void browseForFolder (const juce::String& title, juce::TextEditor& editor, const juce::String& key);

        /** With reasons (one a line), tells the user why the batch cannot start and returns false. */
        bool acceptOrExplain (const juce::String& reasons);

        /** With an active render area, asks whether to use it: false when the user cancels, else
            true with the area set to the render area when it is to be used. */
        bool chooseRenderArea (std::optional<juce::Rectangle<int>>& area);

        /** Runs the message loop until the thread has ended or ms have passed; true when it ended. */
        bool waitForThreadEnd (juce::Thread& thread, int ms);

        /** Runs the function on the message thread later, unless the panel is gone by then: the
            engine's threads report without waiting for the message thread. */
        template <typename Panel>
        void post (const juce::Component::SafePointer<Panel>& target, std::function<void (Panel&)> function)
        {
            juce::MessageManager::callAsync ([target, function = std::move (function)]
            {
                if (auto* panel = target.getComponent())
                    function (*panel);
            });
        }
    }
}
