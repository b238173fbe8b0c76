// Styles > "Brush Manager..." opens the "Brush Selector" over the main window, without a current
// family; the two windows painted together, texts in the pinned typeface.

#include "tests/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "brushes/library/BrushCatalog.h"
#include "brushes/ui/BrushSelector.h"
#include "tests/common/GoldenImages.h"
#include "tests/common/ScriptedDialogService.h"
#include "tests/common/SharedDisplay.h"

namespace quill::test
{
    // Performs the command and takes the picture while the dialog is open. The scripted action
    // posts a message that paints both windows and then closes the dialog; the checks after
    // perform rely on that message having run by then. The locals captured by reference must
    // therefore outlive the dialog.
    TEST_F (MainWindowTest, BrushManagerOpensTheBrushSelector)
    {
        const ScopedBrushCatalogService catalogue;   // as start-up installs it
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));

        juce::ApplicationCommandInfo info (CommandIds::brushManager);
        main.getContent()->getCommandInfo (CommandIds::brushManager, info);
        EXPECT_EQ (info.shortName, "Brush Manager...");
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;

        ScriptedDialogService::Answer selector;
        selector.showDialog = true;
        selector.action = [&]
        {
            // Becomes null if the dialog is deleted before the posted message runs, which then
            // does nothing.
            juce::Component::SafePointer<BrushSelector> dialog (dynamic_cast<BrushSelector*> (dialogs.getCalls().back().parent));
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (juce::String ("Brush Selector"), dialogs.getCalls().back().title);
            // Posted rather than done here, so that the painting runs from the message loop, when
            // the selector can be found inside its dialog window.
            juce::MessageManager::callAsync ([&, dialog]
            {
                if (dialog == nullptr)
                    return;
                auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
                if (window != nullptr && prepareForSnapshot (*window))
                    shot = paintWindowOver (main, *window);
                // Closes the dialog even when no picture was taken, so a failed activation shows
                // up as an invalid shot below and not as a dialog left open.
                exitParentDialog (*dialog, 0);
            });
        };
        dialogs.addAnswer (std::move (selector));

        EXPECT_TRUE (main.getContent()->perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::brushManager)));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "brush-manager");
    }
}
