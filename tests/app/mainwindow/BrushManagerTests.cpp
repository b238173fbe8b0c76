// Styles > "Brush Manager..." opens the "Brush Selector" over the main window, without a current
// family; the two windows painted together, texts in the pinned typeface.

#include "tests/app/mainwindow/CommandDialogShot.h"
#include "app/mainwindow/CommandIds.h"
#include "brushes/library/BrushCatalog.h"
#include "brushes/ui/BrushSelector.h"
#include "tests/kit/GoldenImages.h"

namespace quill::test
{
    TEST_F (MainWindowTest, BrushManagerOpensTheBrushSelector)
    {
        const ScopedBrushCatalogService catalogue;   // as start-up installs it
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));

        const auto shot = runCommandDialogForPicture (main, CommandIds::brushManager, "Brush Manager...", "Brush Selector",
            [] (juce::Component& content) { EXPECT_NE (dynamic_cast<BrushSelector*> (&content), nullptr); },
            [] (juce::Component& content) { exitParentDialog (content, 0); });
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "brush-manager");
    }
}
