// Styles > "Palette Manager..." opens the palette repository browser over the main window; the two
// windows painted together, texts in the pinned typeface.

#include "tests/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "colour/palettes/PaletteChooserDialog.h"
#include "tests/common/GoldenImages.h"
#include "tests/common/ScriptedDialogService.h"
#include "tests/common/SharedDisplay.h"

namespace quill::test
{
    // The checks after perform() rely on the browser having opened, been painted and been closed
    // within that call, so all of this is scripted beforehand: the action finds the dialog and
    // posts a callback, and the callback takes the picture and presses Close.
    TEST_F (MainWindowTest, PaletteManagerOpensTheRepositoryBrowser)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));

        juce::ApplicationCommandInfo info (CommandIds::paletteManager);
        main.getContent()->getCommandInfo (CommandIds::paletteManager, info);
        EXPECT_EQ (info.shortName, "Palette Manager...");
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;

        ScriptedDialogService::Answer browser;
        browser.showDialog = true;
        browser.action = [&]
        {
            // The callback below may run after the dialog is gone; a SafePointer then reads null,
            // where a raw pointer would dangle.
            juce::Component::SafePointer<PaletteChooserDialog> dialog (dynamic_cast<PaletteChooserDialog*> (dialogs.getCalls().back().parent));
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (juce::String ("Palette repository browser"), dialogs.getCalls().back().title);
            // Posted rather than done here, so that the action returns before the browser is
            // painted and closed.
            juce::MessageManager::callAsync ([&, dialog]
            {
                if (dialog == nullptr)
                    return;
                auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
                if (window != nullptr && prepareForSnapshot (*window))
                    shot = paintWindowOver (main, *window);
                EXPECT_TRUE (dialog->getButton ("Close").isEnabled());
                // triggerClick() posts the click too, so the dialog is still open while this
                // callback finishes.
                dialog->getButton ("Close").triggerClick();
            });
        };
        dialogs.addAnswer (std::move (browser));

        EXPECT_TRUE (main.getContent()->perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::paletteManager)));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        // The image stays invalid when the callback found no dialog window or prepareForSnapshot()
        // failed.
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "palette-manager");
    }
}
