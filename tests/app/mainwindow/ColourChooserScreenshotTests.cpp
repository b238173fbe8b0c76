// "Select color..." on the canvas page of the preferences opens the colour chooser over the main
// window; the three windows painted together, texts in the pinned typeface.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "app/preferences/PreferencesDialog.h"
#include "colour/widgets/QLMChooseColorDialog.h"
#include "foundation/QLMChooseColor.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"

namespace quill::test
{
    TEST_F (MainWindowTest, SelectColorOnTheCanvasPageOpensTheColourChooser)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        const auto chooser = QLMChooseColorDialog::install();

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;
        juce::Colour chosen;

        // The preferences run for real; once they show, the canvas page's "Solid Color" and then
        // "Select color..." are pressed.
        ScriptedDialogService::Answer preferences;
        preferences.showDialog = true;
        preferences.action = [&]
        {
            juce::Component::SafePointer<PreferencesDialog> dialog (dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent));
            ASSERT_NE (dialog, nullptr);
            juce::MessageManager::callAsync ([dialog]
            {
                if (dialog == nullptr)
                    return;
                dialog->tabs.setCurrentTabIndex (dialog->tabs.getTabNames().indexOf ("Canvas Setup"));
                dialog->canvasPage.solidToggle.triggerClick();
                juce::MessageManager::callAsync ([dialog]
                {
                    if (dialog == nullptr)
                        return;
                    ASSERT_TRUE (dialog->canvasPage.colourButton.isVisible());
                    dialog->canvasPage.colourButton.triggerClick();
                });
            });
        };
        dialogs.addAnswer (std::move (preferences));

        // The chooser runs for real too: painted with the windows under it, then OK with a colour.
        ScriptedDialogService::Answer chooserAnswer;
        chooserAnswer.showDialog = true;
        chooserAnswer.action = [&]
        {
            juce::Component::SafePointer<QLMChooseColorDialog> dialog (dynamic_cast<QLMChooseColorDialog*> (dialogs.getCalls().back().parent));
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (juce::String ("Color Chooser"), dialogs.getCalls().back().title);
            juce::MessageManager::callAsync ([&, dialog]
            {
                if (dialog == nullptr)
                    return;
                auto* chooserWindow = dialog->findParentComponentOfClass<juce::DialogWindow>();
                auto* preferencesWindow = dynamic_cast<PreferencesDialog*> (dialogs.getCalls()[0].parent)
                                              ->findParentComponentOfClass<juce::DialogWindow>();
                if (chooserWindow != nullptr && preferencesWindow != nullptr && prepareForSnapshot (*chooserWindow))
                {
                    // The windows under the chooser are painted too: none may draw a hover.
                    movePointerOutOf (main);
                    movePointerOutOf (*preferencesWindow);
                    shot = paintWindowsOver (main, { preferencesWindow, chooserWindow });
                }
                dialog->getWidget().setColour (juce::Colour (0xff4682b4));
                dialog->buttonClicked (&dialog->getOkButton());
            });
        };
        dialogs.addAnswer (std::move (chooserAnswer));

        // Back on the canvas page once the chooser is gone: the colour arrived; then the
        // preferences are cancelled.
        struct Closer : juce::Timer
        {
            ScriptedDialogService& dialogs;
            juce::Colour& chosen;
            int quietTurns = 0;
            Closer (ScriptedDialogService& d, juce::Colour& c) : dialogs (d), chosen (c)  { startTimer (50); }
            void timerCallback() override
            {
                // The chooser leaves the modal stack before its modal call returns the colour:
                // a few quiet turns of the loop make sure the page has it.
                if (dialogs.getCalls().size() < 2 || juce::Component::getCurrentlyModalComponent (1) != nullptr)
                {
                    quietTurns = 0;
                    return;   // the chooser still runs
                }
                if (++quietTurns < 3)
                    return;
                if (auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls()[0].parent))
                {
                    chosen = dialog->canvasPage.getColour();
                    stopTimer();
                    exitParentDialog (*dialog, 0);
                }
            }
        } closer (dialogs, chosen);

        EXPECT_TRUE (main.getContent()->perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::preferences)));
        ASSERT_EQ (dialogs.getCalls().size(), 2u);
        EXPECT_EQ (chosen, juce::Colour (0xff4682b4));
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "canvas-setup-color-chooser");
    }
}
