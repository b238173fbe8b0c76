/*
 * Performs the preferences command with a scripted answer in place of a user and checks that
 * confirming the dialog reaches the shared RenderOrderGenerator. The answer must be queued before
 * perform(), because its action fills in the dialog and confirms it during that call.
 */
#include "tests/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "app/preferences/PreferencesDialog.h"
#include "graph/RenderOrderGenerator.h"
#include "tests/common/ScriptedDialogService.h"

namespace quill::test
{
    TEST_F (MainWindowTest, PreferencesCommandRunsTheDialog)
    {
        open();
        juce::ApplicationCommandInfo info (CommandIds::preferences);
        content().getCommandInfo (CommandIds::preferences, info);
        EXPECT_EQ (info.shortName, juce::String ("Preferences..."));
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        auto& generator = *RenderOrderGenerator::getInstance();
        const int before = generator.getPreviewTileWidth();

        ScriptedDialogService::Answer answer;
        answer.action = [&]
        {
            auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            dialog->renderPage.threadsBox.setSelectedId (4, juce::dontSendNotification);
            // Picks a width that differs from the current one, so that an unchanged generator
            // fails the check: 512 becomes 256, and 256 or another value becomes 512.
            dialog->renderPage.previewBox.setSelectedId (before == 512 ? 256 : 512, juce::dontSendNotification);
            EXPECT_TRUE (dialog->okPressed());
        };
        dialogs.addAnswer (std::move (answer));

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::preferences);
        EXPECT_TRUE (content().perform (invocation));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, juce::String ("Preferences"));
        EXPECT_EQ (generator.getPreviewTileWidth(), before == 512 ? 256 : 512);
        // The generator is shared and outlives this test, so a changed tile size would carry over
        // into later ones.
        generator.setPreviewTileWidth (before);
        generator.setPreviewTileHeight (before);
    }
}
