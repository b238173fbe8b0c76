// Screenshots of the palette dialogs in windows of their own, texts in the pinned typeface.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/palettedialogs.

#include "colour/palettes/PaletteChooserDialog.h"
#include "colour/palettes/PaletteDetailEditor.h"
#include "colour/palettes/PaletteExtractorUI.h"
#include "colour/palettes/PaletteLib.h"
#include "core/AppProperties.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The constructor runs before each test, so palette files or a stored triad size left by an
    // earlier test can't alter the pictures.
    struct ScreenshotFixture : ::testing::Test
    {
        ScreenshotFixture()
        {
            // The folder has to be emptied before the rescan, which would otherwise find the old
            // files again.
            PaletteLib::getPalettesFolder().deleteRecursively();
            PaletteLib::getInstance()->rescan();   // the shipped palettes only
            AppSettings::remove ("Triad.numcolors");
        }

        // Puts the caller's component in a window for the length of one picture. The component
        // stays the caller's, so one editor can be shot several times with changes in between.
        void shoot (juce::Component& content, const juce::String& title, const juce::String& name)
        {
            juce::DialogWindow window (title, juce::Colour (0xffd3d3d3), true, true);
            // The title bar is drawn by JUCE, so the picture doesn't depend on the desktop's
            // window decorations.
            window.setUsingNativeTitleBar (false);
            window.setContentNonOwned (&content, true);
            window.setTopLeftPosition (40, 40);
            window.setVisible (true);
            const XImage shot (test::snapshotActiveWindow (window));
            test::expectMatchesGolden (shot, "palettedialogs", name);
            // Hands the component back before the window is destroyed.
            window.setContentNonOwned (nullptr, false);
        }

        static XPalette::Ptr custom()
        {
            // The fifth colour has alpha 0x80, so the picture also covers a translucent swatch.
            auto p = XPalette::createFromColours ({ juce::Colour (0xff1b3a4b), juce::Colour (0xff3f88c5), juce::Colour (0xfff49d37),
                                                    juce::Colour (0xffd72638), juce::Colour (0x80140f2d), juce::Colour (0xffe8e1ef) });
            p->setName ("Harbour");
            return p;
        }
    };
}

TEST_F (ScreenshotFixture, RepositoryBrowser)
{
    PaletteChooserDialog browser;
    browser.setOkButtonText ("Close");
    browser.setCancelVisible (false);
    browser.getList().selectRow (2);
    shoot (browser, "Palette repository browser", "browser");
}

TEST_F (ScreenshotFixture, EditorWithACustomPaletteAndWithATriad)
{
    PaletteDetailEditor editor (custom(), 1, {});
    // A blinking caret would make the picture depend on when it is taken.
    editor.getNameField().setCaretVisible (false);
    shoot (editor, editor.getWindowTitle(), "editor-custom");

    // The toggle is found by its label, so a changed label has to be changed here too. The
    // synchronous notification lets the editor react before the combo box is used.
    for (auto* child : editor.getChildren())
        if (auto* t = dynamic_cast<juce::ToggleButton*> (child); t != nullptr && t->getButtonText() == "Harmony-based")
            t->setToggleState (true, juce::sendNotificationSync);
    editor.getHarmonyCombo().setSelectedId (1, juce::sendNotificationSync);
    shoot (editor, editor.getWindowTitle(), "editor-triad");
    AppSettings::remove ("Triad.numcolors");
}

TEST_F (ScreenshotFixture, Extractor)
{
    auto folder = test::makeTempFolder ("extractshot");
    juce::Image image (juce::Image::RGB, 120, 90, true);
    {
        // The drawing context is confined to this block, so it is finished with the image before
        // the image is encoded.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203a60), 0, 0, juce::Colour (0xfff0a040), 120, 90, false));
        g.fillAll();
        g.setColour (juce::Colour (0xff2e8b57));
        g.fillEllipse (30, 30, 50, 40);
    }
    const auto photo = folder.getChildFile ("scene.png");
    {
        // Leaving the block closes the stream and flushes it, so loadImage reads a complete file.
        juce::FileOutputStream out (photo);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    PaletteExtractorUI ui;
    ASSERT_TRUE (ui.loadImage (photo));
    ui.getCountSlider().setValue (8, juce::sendNotificationSync);
    ui.getPathField().setText ("/photos/scene.png", false);   // the scratch folder's name changes from run to run
    shoot (ui, "Extract palette", "extractor");
    folder.deleteRecursively();
}
