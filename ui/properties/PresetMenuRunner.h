#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** Shows the preset menu under its button and answers the chosen item id (0 for none); tests
        install their own answer in front of the one that shows the menu. */
    struct PresetMenuRunner : ServiceSlot<PresetMenuRunner, std::function<int (const juce::PopupMenu&, juce::Component*)>> {};

    /** Through the installed runner, else the menu itself (modal, under the anchor). */
    inline int runPresetMenu (const juce::PopupMenu& menu, juce::Component* anchor)
    {
        if (auto* runner = PresetMenuRunner::get())
            return (*runner) (menu, anchor);
        auto options = juce::PopupMenu::Options();
        if (anchor != nullptr)
            options = options.withTargetComponent (anchor);
        auto copy = menu;
        return copy.showMenu (options);
    }
}
