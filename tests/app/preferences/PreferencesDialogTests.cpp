/*
 * Drives the preferences dialog as a whole and checks its layout, its choice of tab, and what OK,
 * a refused OK and closing leave behind. Tests that press buttons go through runDialog, which
 * queues one scripted answer: its action works on the open dialog, and the returned integer
 * combines the bits of the applied pages, or is 0 after a cancel. Effects are then read from the
 * singletons, the canvas and the recording undo, so whatever a page must pick up is set before the
 * dialog is built.
 */
#include "tests/app/preferences/PreferencesFixture.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/RenderOrderGenerator.h"
#include "foundation/cmm/ColorManager.h"

namespace quill::test
{
    TEST_F (PreferencesTest, DialogHasFiveTabsWithTheirBitsAndLayout)
    {
        PreferencesDialog dialog (0);
        EXPECT_EQ (dialog.getWidth(), 700);
        EXPECT_EQ (dialog.getHeight(), 370);
        EXPECT_EQ (dialog.tabs.getTabNames().joinIntoString ("|"),
                   juce::String ("Canvas Setup|Render Settings|Image Cache|General Settings|Color Management"));

        // In tab order. The four non-zero bits are distinct powers of two, so an or-ed result
        // still tells which pages took part.
        const int bits[] { 1, 2, 4, 0, 8 };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (dynamic_cast<IPreferencesPage*> (dialog.tabs.getTabContentComponent (i))->getPageBit(), bits[i]) << i;

        // Margins and gaps are 5 pixels: the tabs end at y 339, the buttons start at 344 and end
        // at 365 of 370, and OK ends at x 590 before Cancel at 595.
        EXPECT_EQ (dialog.tabs.getBounds(), juce::Rectangle<int> (5, 5, 690, 334));
        EXPECT_EQ (dialog.okButton.getBounds(), juce::Rectangle<int> (490, 344, 100, 21));
        EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (595, 344, 100, 21));
    }

    TEST_F (PreferencesTest, StoredTabIsOpenedAndTheShownTabRemembered)
    {
        // Stored index, then the tab expected. Valid indices are 0 to 4, so 5 is the first one
        // past the end; it falls back to 0 just as 7 and -3 do.
        const std::pair<int, int> cases[] { { 7, 0 }, { 2, 2 }, { 4, 4 }, { 5, 0 }, { -3, 0 } };
        for (auto [stored, expected] : cases)
        {
            AppSettings::set ("preferences.currenttab", stored);
            // -1 asks for the stored tab, while an index from 0 up overrides it.
            PreferencesDialog dialog (-1);
            EXPECT_EQ (dialog.tabs.getCurrentTabIndex(), expected) << stored;
        }

        {
            PreferencesDialog dialog (1);
            EXPECT_EQ (dialog.tabs.getCurrentTabIndex(), 1) << "an explicit tab wins";
            dialog.tabs.setCurrentTabIndex (3);
        }
        // Read after the block has destroyed the dialog. The fallback -1 matches no tab, so a
        // missing key fails the check.
        EXPECT_EQ (AppSettings::getInt ("preferences.currenttab", -1), 3);

        runDialog (2, [] (PreferencesDialog& d) { d.cancelPressed(); });
        EXPECT_EQ (AppSettings::getInt ("preferences.currenttab", -1), 2) << "remembered whatever the outcome";
    }

    TEST_F (PreferencesTest, OkAppliesChangedPagesInsideOneUndoableChange)
    {
        const int result = runDialog (0, [] (PreferencesDialog& d)
        {
            click (d.generalPage.updatesToggle);
            d.cachePage.memorySlider.setValue (55, juce::sendNotificationSync);
            d.okPressed();
        });

        // Render Settings always has changes; General adds no bit.
        EXPECT_EQ (result, 2 | 4);
        EXPECT_EQ (ImageCacheManager::getInstance()->getMemoryPercent(), 55);
        // RecordingUndo adds "(suspended)" when the scope is opened that way. Joining the list
        // also proves that there was just one scope, since a second would appear after a bar.
        EXPECT_EQ (undo.opened.joinIntoString ("|"), juce::String ("Edit Preferences (suspended)"));
        EXPECT_EQ (undo.closed.joinIntoString ("|"), juce::String ("Edit Preferences"));
        EXPECT_EQ (dialogs.getCalls().front().title, juce::String ("Preferences"));
    }

    TEST_F (PreferencesTest, FailedValidationAppliesNothingAndKeepsTheDialogOpen)
    {
        const bool quickStart = AppSettings::getBool ("showqsgagain", true);
        // Starts on tab 3 so that the jump to the refusing page, tab 0, can be seen.
        const int result = runDialog (3, [&] (PreferencesDialog& d)
        {
            click (d.generalPage.quickStartToggle);
            click (d.canvasPage.imageToggle);   // an image background without a file
            EXPECT_FALSE (d.okPressed());
            EXPECT_FALSE (d.hasEnded());
            EXPECT_EQ (d.tabs.getCurrentTabIndex(), 0) << "the refusing page is shown";
            EXPECT_EQ (dialogs.getCalls().back().message, juce::String ("Error in Canvas Setup: Background image is not specified."));
            EXPECT_EQ (AppSettings::getBool ("showqsgagain", true), quickStart) << "validated before anything is applied";
            // Validation comes before the undo scope is opened, so a refused OK leaves no undo
            // entry.
            EXPECT_TRUE (undo.opened.isEmpty());
            d.cancelPressed();
        });
        EXPECT_EQ (result, 0);
        EXPECT_EQ (canvas().getBackgroundType(), IRenderCanvasSetup::colourBackground);
    }

    TEST_F (PreferencesTest, RenderRowWithoutSelectionRefusesOk)
    {
        RenderOrderGenerator::getInstance()->setNumThreads (15);   // no entry offers 15
        const int result = runDialog (0, [&] (PreferencesDialog& d)
        {
            // The fixture selects the spiral algorithm, which leaves the threads row enabled; its
            // empty selection therefore fails validation. Under Auto the same row would pass.
            EXPECT_FALSE (d.okPressed());
            EXPECT_EQ (d.tabs.getCurrentTabIndex(), 1);
            // The one recorded call is the dialog window itself.
            EXPECT_EQ (dialogs.getCalls().size(), 1u) << "no box";
            d.renderPage.threadsBox.setSelectedId (8, juce::sendNotificationSync);
            EXPECT_TRUE (d.okPressed());
        });
        EXPECT_EQ (result, 2);
        EXPECT_EQ (RenderOrderGenerator::getInstance()->getNumThreads(), 8);
    }

    TEST_F (PreferencesTest, FailedApplyKeepsEarlierPagesAndMarksTheChangeUnchanged)
    {
        const auto before = ImageCacheManager::getInstance()->getCachePath();
        runDialog (0, [&] (PreferencesDialog& d)
        {
            // Validation lets this path through and the refusal comes from apply, when the undo
            // scope is already open. That is why a closed scope is expected below, marked as no
            // change.
            d.cachePage.pathEditor.setText ("/no/such/folder/at/all", false);
            EXPECT_FALSE (d.okPressed());
            EXPECT_FALSE (d.hasEnded());
            d.cancelPressed();
        });
        EXPECT_EQ (undo.closed.joinIntoString ("|"), juce::String ("Edit Preferences no change"));
        EXPECT_EQ (ImageCacheManager::getInstance()->getCachePath(), before);
        EXPECT_EQ (dialogs.getCalls().size(), 1u) << "refused silently";
    }

    TEST_F (PreferencesTest, CancelLeavesTheCanvasAsItWasAndCancelsEveryPage)
    {
        CMM::ColorManager::getInstance()->loadSettings();
        const bool cmm = CMM::ColorManager::getInstance()->isEnabled();

        SizeSpec custom;
        custom.set (1200, 900, 96, SizeSpec::pixel, true);
        // The host hands this size out once and then clears it; a further size dialog would answer
        // as if cancelled.
        host.nextSize = custom;

        const int result = runDialog (0, [&] (PreferencesDialog& d)
        {
            d.canvasPage.sizeBox.setSelectedItemIndex (0, juce::sendNotificationSync);   // "Custom Size"
            EXPECT_EQ ((int) d.canvasPage.getChosenSize().getWidth(), 1200);
            click (d.canvasPage.solidToggle);
            d.canvasPage.setColour (juce::Colours::red);
            // The window's close button must act as Cancel, giving result 0 and no undo scope.
            d.closeButtonPressed();
        });

        EXPECT_EQ (result, 0);
        EXPECT_EQ (canvas().getWidth(), 800);
        EXPECT_EQ (canvas().getHeight(), 600);
        EXPECT_EQ (canvas().getColour(), juce::Colours::white);
        EXPECT_EQ (CMM::ColorManager::getInstance()->isEnabled(), cmm);
        EXPECT_TRUE (undo.opened.isEmpty());
    }

    TEST_F (PreferencesTest, CanvasSizeIsAppliedInsideACanvasSizeWatcher)
    {
        SizeSpec custom;
        custom.set (1600, 1200, 96, SizeSpec::pixel, true);
        host.nextSize = custom;

        EXPECT_EQ (CanvasSizeChangeWatcher::getInnermost(), nullptr);
        const int result = runDialog (0, [&] (PreferencesDialog& d)
        {
            EXPECT_NE (CanvasSizeChangeWatcher::getInnermost(), nullptr) << "the styles follow a new canvas size";
            // Calls the handler directly because triggerClick would post the click, and the size
            // must be chosen before OK is pressed on the next line.
            d.canvasPage.changeButton.onClick();
            EXPECT_TRUE (d.okPressed());
        });

        // Masked to the canvas bit, because Render Settings adds its 2 as well.
        EXPECT_EQ (result & 1, 1);
        EXPECT_EQ (canvas().getWidth(), 1600);
        EXPECT_EQ (canvas().getHeight(), 1200);
        EXPECT_TRUE (project->isCanvasSizeSetByUser());
        // The watcher lives as long as the dialog run: absent before, present inside, gone again
        // here.
        EXPECT_EQ (CanvasSizeChangeWatcher::getInnermost(), nullptr);
    }
}
