/*
 * Runs the Preferences and Render Settings commands against a scripted dialog service in place of
 * a user. Each test queues an answer before performing the command; its action runs while the
 * dialog is up, reaches the live PreferencesDialog through the last recorded call and reads or
 * changes its controls. The effects are checked once perform has returned. The render order
 * generator is a singleton that outlives the window, so the tests note values they are about to
 * change in it.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "app/preferences/PreferencesDialog.h"
#include "graph/RenderOrderGenerator.h"
#include "tests/kit/ScriptedDialogService.h"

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
        // Captures locals by reference, which works because the action runs inside perform, before
        // this test returns. A failed ASSERT in here leaves only the lambda, not the test.
        answer.action = [&]
        {
            auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            dialog->renderPage.threadsBox.setSelectedId (4, juce::dontSendNotification);
            // Picks whichever size is not current, so there is a change to see: 512 becomes 256,
            // anything else becomes 512. The box changes silently, leaving okPressed to carry the
            // value to the generator.
            dialog->renderPage.previewBox.setSelectedId (before == 512 ? 256 : 512, juce::dontSendNotification);
            EXPECT_TRUE (dialog->okPressed());
        };
        dialogs.addAnswer (std::move (answer));

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::preferences);
        EXPECT_TRUE (content().perform (invocation));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, juce::String ("Preferences"));
        EXPECT_EQ (generator.getPreviewTileWidth(), before == 512 ? 256 : 512);
        generator.setPreviewTileWidth (before);
        generator.setPreviewTileHeight (before);
    }

    TEST_F (MainWindowTest, RenderSettingsOpenTheirPageAndNeitherCommandWorksOnThePaintingTab)
    {
        open();
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        // No tab has index -1, so if the action never runs or finds another dialog, the check
        // below fails instead of passing by chance.
        int shownTab = -1;
        ScriptedDialogService::Answer answer;
        answer.action = [&]
        {
            if (auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent))
                shownTab = dialog->tabs.getCurrentTabIndex();
        };
        dialogs.addAnswer (std::move (answer));   // then cancelled
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::renderSettings)));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        // Tabs count from 0, so this is the second page.
        EXPECT_EQ (shownTab, 1);

        // Shown active first, so that the refusal further down can be put down to the change of
        // tab.
        EXPECT_TRUE (isCommandActive (CommandIds::renderSettings));
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);   // the painting tab needs one
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (content().getCurrentTab(), EditorTab::freehandPainting);
        EXPECT_FALSE (isCommandActive (CommandIds::renderSettings));
        EXPECT_FALSE (isCommandActive (CommandIds::preferences));
    }
}

#include "core/AppProperties.h"
#include "app/preferences/PreferencesHost.h"
#include "document/ObjectResizing.h"
#include "document/Project.h"

namespace quill::test
{
    // The pages reach the window while the command runs: turning the guide back on shows it, and
    // a custom canvas size goes through the object resize dialog when one is installed.
    TEST_F (MainWindowTest, PreferencesShowTheGuideAgainAndSizeTheCanvasThroughTheResizeDialog)
    {
        // The guide starts switched off, which gives the toggle in the dialog something to turn
        // on.
        AppSettings::set ("showqsgagain", false);
        // A thread count the render page lists, so that the page lets OK through.
        auto& generator = *RenderOrderGenerator::getInstance();
        const int threads = generator.getNumThreads();
        generator.setNumThreads (4);
        open();
        auto& frame = gui().getViewportFrame();
        // Leaves the guide before the command runs; finding the frame in guide mode at the end
        // then proves that the command put it there.
        frame.setMode (ViewportFrame::viewport);

        int resizeCalls = 0;
        // Takes the place of the resize dialog while resize is in scope: it edits the request in
        // place and returns true to accept. The object is null because the canvas is being sized,
        // not an object in it.
        ObjectResizeDialog::Scoped resize { std::function<bool (ObjectResizeRequest&)> ([&] (ObjectResizeRequest& request)
        {
            ++resizeCalls;
            EXPECT_EQ (request.object, nullptr);
            // Only width and height are replaced; resolution and unit are passed back as they
            // came.
            request.size.set (640, 480, request.size.getResolution(), request.size.getUnit(), true);
            return true;
        }) };

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        ScriptedDialogService::Answer answer;
        answer.action = [&]
        {
            auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            // These two changes notify synchronously, so the pages' own handlers have run before
            // OK is pressed.
            dialog->generalPage.quickStartToggle.setToggleState (true, juce::sendNotificationSync);
            dialog->canvasPage.sizeBox.setSelectedItemIndex (0, juce::sendNotificationSync);   // "Custom Size"
            EXPECT_TRUE (dialog->okPressed());
        };
        dialogs.addAnswer (std::move (answer));

        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::preferences);
        EXPECT_TRUE (content().perform (invocation));
        EXPECT_EQ (resizeCalls, 1);
        EXPECT_EQ (content().getProject()->getCanvasSetup().getWidth(), 640);
        EXPECT_EQ (content().getProject()->getCanvasSetup().getHeight(), 480);
        EXPECT_EQ (frame.getMode(), ViewportFrame::guide);
        EXPECT_EQ (PreferencesHost::get(), nullptr) << "installed for the command only";
        generator.setNumThreads (threads);
    }
}
