// Styles > "Palette Manager..." opens the palette repository browser over the main window; the two
// windows painted together, texts in the pinned typeface.

#include "tests/app/mainwindow/CommandDialogShot.h"
#include "app/mainwindow/CommandIds.h"
#include "colour/palettes/PaletteChooserDialog.h"
#include "tests/kit/GoldenImages.h"

namespace quill::test
{
    TEST_F (MainWindowTest, PaletteManagerOpensTheRepositoryBrowser)
    {
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));

        const auto shot = runCommandDialogForPicture (main, CommandIds::paletteManager, "Palette Manager...", "Palette repository browser",
            [] (juce::Component& content) { EXPECT_NE (dynamic_cast<PaletteChooserDialog*> (&content), nullptr); },
            [] (juce::Component& content)
            {
                if (auto* dialog = dynamic_cast<PaletteChooserDialog*> (&content))
                {
                    EXPECT_TRUE (dialog->getButton ("Close").isEnabled());
                    dialog->getButton ("Close").triggerClick();
                }
            });
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "palette-manager");
    }
}
