#pragma once

#include "tests/kit/ScriptedDialogService.h"
#include <functional>

namespace quill::test
{
    /** The texts of the message boxes shown, each as "title: message". */
    inline juce::StringArray messages (const ScriptedDialogService& dialogs)
    {
        juce::StringArray texts;
        for (auto& c : dialogs.getCalls())
            if (c.kind == ScriptedDialogService::Kind::messageBox)
                texts.add (c.title + ": " + c.message);
        return texts;
    }

    /** A scripted answer that runs the real dialog window, then `inside` once it shows (which
        ends the dialog itself). */
    inline ScriptedDialogService::Answer showing (ScriptedDialogService& dialogs, std::function<void (juce::Component& content)> inside)
    {
        ScriptedDialogService::Answer a;
        a.showDialog = true;
        a.action = [&dialogs, inside]
        {
            juce::Component::SafePointer<juce::Component> content (dialogs.getCalls().back().parent);
            juce::MessageManager::callAsync ([content, inside]
            {
                if (content != nullptr)
                    inside (*content);
            });
        };
        return a;
    }
}
