// The PSD import dialog: its three modes on screen, the composer threads and their cached results.
#include "PsdProjectTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "psdproject/PSDFileImportDialog.h"
#include "psd/PSDFileLoader.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Loads one file with three layers that the tests share. The scoped settings and the pinned
    // typeface keep the stored mode and the pictures independent of the machine.
    class PSDImportDialogTest : public DocumentTest
    {
    protected:
        PSDImportDialogTest()
        {
            // The layers span x 10 to 100 and y 10 to 60, a bounding box of 90 x 50. The widths
            // expected of the computed pictures follow from this 90, not from the file's 120.
            path = writeFixture ("dialog", 120, 80, 0xff406080,
                                 { { "Back", 10, 10, 0xff204080, 60, 40 }, { "Mid", 30, 20, 0x80802010, 50, 40, "mul " },
                                   { "Top", 60, 30, 0xffe0e0e0, 40, 30, "scrn" } });
            PSDFileLoader loader (path.getFullPathName(), 0);
            file = loader.load (1, {});
            choices.path = "dialog.psd";   // a fixed text for the picture
            choices.allowLayers = true;
        }

        /** Runs the message loop until the dialog's thread has handed its picture over. */
        static void waitForComposition (PSDFileImportDialog& dialog)
        {
            // Gives up after 500 rounds of 10 ms, about 5 seconds, so a stuck thread leads to a
            // failed check instead of a hanging test. The dialog may still be composing on return.
            for (int i = 0; i < 500 && dialog.isComposing(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        ScopedSettingsStore settingsStore;
        ScopedPinnedDefaultTypeface pinnedTypeface;
        juce::File path;
        std::unique_ptr<PSDFile> file;
        PSDImportChoices choices;
    };
}

TEST_F (PSDImportDialogTest, ThreeModesOnScreen)
{
    PSDFileImportDialog dialog (choices, *file);
    EXPECT_EQ (dialog.getWidth(), 550);
    EXPECT_EQ (dialog.getHeight(), 550);
    dialog.selectStoredMode();
    expectPicture (dialog, "psd", "import-dialog-embedded", PictureBackground::none);

    // Choosing a computed picture starts its thread; meanwhile the dialog is taller and shows the
    // progress Cancel with the other controls disabled.
    dialog.calculatedButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (dialog.isComposing());
    EXPECT_EQ (dialog.getHeight(), 578);
    EXPECT_TRUE (dialog.progressCancelButton.isVisible());
    // The dialog grows by 28 pixels. Cancel is centred at (550 - 100) / 2 = 225 and sits at 578 -
    // 153 + 35 = 460.
    EXPECT_EQ (dialog.progressCancelButton.getBounds(), juce::Rectangle<int> (225, 578 - 153 + 35, 100, 26));
    EXPECT_FALSE (dialog.okButton.isEnabled());
    EXPECT_EQ (dialog.getShownImage().getWidth(), 48) << "the waiting picture";
    waitForComposition (dialog);
    ASSERT_FALSE (dialog.isComposing());
    EXPECT_EQ (dialog.getHeight(), 550);
    EXPECT_TRUE (dialog.okButton.isEnabled());
    EXPECT_EQ (dialog.getShownImage().getWidth(), 90) << "the layers' bounding box";
    expectPicture (dialog, "psd", "import-dialog-calculated", PictureBackground::none);

    dialog.layersButton.setToggleState (true, juce::sendNotificationSync);
    waitForComposition (dialog);
    EXPECT_EQ (dialog.getShownImage().getWidth(), 90 + 50) << "three frames, 10 pixels apart";
    EXPECT_FALSE (dialog.alphaToggle.isEnabled());
    expectPicture (dialog, "psd", "import-dialog-layers", PictureBackground::none);

    // Both results are cached: choosing again shows them at once.
    dialog.calculatedButton.setToggleState (true, juce::sendNotificationSync);
    // No message loop runs between the click and this check, so the picture cannot have come from
    // a new thread.
    EXPECT_FALSE (dialog.isComposing());
    EXPECT_EQ (dialog.getShownImage().getWidth(), 90);
    EXPECT_EQ (dialog.getChosenSettings().importMode, 2);
}

TEST_F (PSDImportDialogTest, StoredModeIsRestoredWhereItIsAllowed)
{
    // Mode 2 needs layers to be allowed, and mode 1 also needs the full layout. A stored mode that
    // is not allowed falls back to 0, the embedded picture.
    struct Case { int stored; bool allowLayers, simple; int mode; };
    for (auto c : std::vector<Case> { { 2, true, false, 2 }, { 1, true, false, 1 }, { 1, true, true, 0 },
                                      { 1, false, false, 0 }, { 2, false, false, 0 }, { 0, true, false, 0 } })
    {
        SCOPED_TRACE (juce::String (c.stored) + (c.allowLayers ? " layers" : "") + (c.simple ? " simple" : ""));
        AppSettings::set ("psdimport.dialog.mode", c.stored);
        choices.allowLayers = c.allowLayers;
        choices.simpleLayout = c.simple;
        PSDFileImportDialog dialog (choices, *file);
        // The simple layout hides this button. Disallowing layers on its own leaves it visible.
        EXPECT_EQ (dialog.layersButton.isVisible(), ! c.simple);
        dialog.selectStoredMode();
        EXPECT_EQ (dialog.getChosenSettings().importMode, c.mode);
        // Restoring a computed mode may have started its thread, and the controls are disabled
        // while that runs, so the expectation takes the dialog's state into account.
        EXPECT_EQ (dialog.calculatedButton.isEnabled(), c.allowLayers && ! dialog.isComposing());
    }   // closing the dialog stops a thread that still runs
}

TEST_F (PSDImportDialogTest, ProgressCancelStopsTheThread)
{
    PSDFileImportDialog dialog (choices, *file);
    dialog.selectStoredMode();
    dialog.layersButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (dialog.isComposing());
    // triggerClick posts a message instead of calling the handler, so the message loop has to run
    // before the effect can be checked.
    dialog.progressCancelButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (dialog.isComposing());
    EXPECT_FALSE (dialog.getOverviewThread().isThreadRunning());
    EXPECT_TRUE (dialog.okButton.isEnabled());
}
