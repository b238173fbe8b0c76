// The paint preset panel, editor and manager as they look, over shipped and user presets; texts
// in the pinned typeface.

#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushPresetEditor.h"
#include "brushes/ui/BrushPresetSelector.h"
#include "brushes/ui/BrushPresetSetupDialog.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/ComponentPictures.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The preset manager is a singleton and the brushes folder is on disk, so both outlive a test.
    // Clearing them before and after keeps the pictures free of what an earlier test left.
    struct PresetScreenshotTest : ::testing::Test
    {
        void SetUp() override    { getBrushesFolder().deleteRecursively(); BrushPresetMgr::getInstance()->unload(); }
        void TearDown() override { SetUp(); }
    };
}

TEST_F (PresetScreenshotTest, PanelEditorAndManager)
{
    // Declared before the components, so it is destroyed after them and stays in force while they
    // are drawn.
    const test::ScopedPinnedLookAndFeel<MarvekLookAndFeel> lookAndFeel;
    BrushPresetSelector selector;
    selector.setSize (300, 117);
    // Runs the message loop for 80 ms so that queued asynchronous work is delivered before the
    // boxes are used.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
    // The synchronous notification makes the box's listeners run before the next line picks a
    // preset.
    selector.getCategoryBox().setSelectedId (selector.getCategoryBox().findIdBySecondText ("Clone"), juce::sendNotificationSync);
    selector.getPresetBox().setSelectedId (1, juce::dontSendNotification);
    EXPECT_EQ (selector.getSelectedPresetName(), "Clone brush");
    test::expectPicture (selector, "brushui", "preset-panel");

    // the popup's rows: the preset pictures, badged for cloning presets
    auto& box = selector.getPresetBox();
    // One 64 pixel cell per row, cleared to transparent; row 2 starts at x = 128.
    juce::Image strip (juce::Image::ARGB, 64 * box.getNumItems(), 64, true);
    {
        // The inner block ends the graphics context before the strip is compared.
        juce::Graphics g (strip);
        for (int i = 0; i < box.getNumItems(); ++i)
            g.drawImageAt (box.getImages()[box.getImageIndex (box.getItemId (i))], 64 * i, 0);
    }
    test::expectMatchesGolden (XImage (strip), "brushui", "preset-pictures");

    BrushPresetEditor::Request request;
    request.preset = BrushPresetMgr::getInstance()->findPreset ("Clone", "Clone brush");
    request.categoryName = "Clone";
    request.isExisting = true;
    // Labels for setting keys, supplied by hand; they need not resemble the key, as "transparency"
    // reads "Opacity".
    request.keyNames.set ("brushSizeInFinalImageSys", "Brush Size");
    request.keyNames.set ("brushselection.item", "Brush");
    request.keyNames.set ("cloningMode", "Cloning Mode");
    request.keyNames.set ("transparency", "Opacity");
    BrushPresetEditor editor (request);
    test::expectPicture (editor, "brushui", "preset-editor");

    BrushPresetSetupDialog manager;
    // The list is keyed by the category's id as text, not by its name.
    manager.getCategoryList().selectKey (BrushPresetMgr::getInstance()->findCategoryByName ("Pencil")->getId().toString());
    test::expectPicture (manager, "brushui", "preset-manager");
}
