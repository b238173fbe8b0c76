#pragma once

// Menu commands whose dialog is pictured over the main window: the command is enabled and named,
// its dialog runs for real through the scripted service, and the picture is taken once it shows.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"

namespace quill::test
{
    /** Performs the command and answers its dialog by running it: `inspect` sees the dialog's
        content first (its title is checked), then the picture is taken and `close` ends it.
        The picture of the main window with the dialog over it, invalid when it could not be taken. */
    inline juce::Image runCommandDialogForPicture (QuillMainWindow& main, int commandId, const juce::String& commandName,
                                                   const juce::String& dialogTitle,
                                                   std::function<void (juce::Component& content)> inspect,
                                                   std::function<void (juce::Component& content)> close)
    {
        juce::ApplicationCommandInfo info (commandId);
        main.getContent()->getCommandInfo (commandId, info);
        EXPECT_EQ (info.shortName, commandName);
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;

        ScriptedDialogService::Answer run;
        run.showDialog = true;
        run.action = [&]
        {
            juce::Component::SafePointer<juce::Component> content (dialogs.getCalls().back().parent);
            ASSERT_NE (content, nullptr);
            EXPECT_EQ (dialogTitle, dialogs.getCalls().back().title);
            inspect (*content);
            juce::MessageManager::callAsync ([&, content]
            {
                if (content == nullptr)
                    return;
                auto* window = content->findParentComponentOfClass<juce::DialogWindow>();
                if (window != nullptr && prepareForSnapshot (*window))
                    shot = paintWindowOver (main, *window);
                close (*content);
            });
        };
        dialogs.addAnswer (std::move (run));

        EXPECT_TRUE (main.getContent()->perform (juce::ApplicationCommandTarget::InvocationInfo (commandId)));
        EXPECT_EQ (dialogs.getCalls().size(), 1u);
        return shot;
    }
}
