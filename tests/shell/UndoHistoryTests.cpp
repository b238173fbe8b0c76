// The undo history: rows and images, jumps that load one snapshot, Cancel, Auto Render, and the
// dialog's screenshot in the program's look and feel with the pinned typeface
// (QUILL_UPDATE_GOLDENS=1 rewrites tests/data/shell).

#include "shell/ProjectLevelUndoHistoryDialog.h"
#include "core/AppProperties.h"
#include "document/undo/FilterBypassAction.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/document/UndoTestSupport.h"

namespace quill::test
{
    namespace
    {
        // The initialiser registers the environment before main runs the tests, and googletest
        // takes ownership of it. The pointer itself is not needed, only the side effect of
        // creating it.
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

        // Starts each test with six rename steps, S1 to S6, and a thumbnail colour that tells
        // which step an image belongs to.
        class UndoHistory : public UndoTest
        {
        protected:
            UndoHistory()
            {
                // The properties are created before a setting is removed. Dropping the stored mode
                // makes each test start with Auto Render off, whatever an earlier test left
                // behind.
                createAppProperties();
                AppSettings::remove ("undohistory.autorendermode");
                for (int i = 1; i <= 6; ++i)
                {
                    // The thumbnail is set before the change, so step S2 records colour 2 as its
                    // before-image. That is also how things looked after S1, which is why row 0 is
                    // expected to show colour 2.
                    context.thumbnail = makeFilledImage (4, 4, 0xff000000 | (juce::uint32) i);
                    change ("S" + juce::String (i));
                }
                // The current image gets a colour outside 1 to 6, so it cannot be confused with a
                // recorded one. The restore counter is cleared last, so that tests count only
                // their own jumps.
                context.thumbnail = makeFilledImage (4, 4, 0xff0000ff);
                context.restores = 0;
            }

            ~UndoHistory() override   { destroyAppProperties(); }
        };
    }

    TEST_F (UndoHistory, FiveStepsBackLoadOneSnapshotAndCancelReturns)
    {
        ProjectLevelHistoryModel model;
        // Positions are zero-based indexes of the last applied step: with six steps applied the
        // position is 5, and row 2 is S3.
        ASSERT_EQ (6, model.getNumRows());
        EXPECT_EQ (5, model.getCurrentPosition());
        EXPECT_EQ ("Rename S3", model.getCaption (2));
        ASSERT_NE (nullptr, model.getRowImage (0));
        EXPECT_EQ (0xff000002u, model.getRowImage (0)->getLine (0)[0]) << "the state after step 0 is the next one's before-image";
        ASSERT_NE (nullptr, model.getRowImage (5));
        EXPECT_EQ (0xff0000ffu, model.getRowImage (5)->getLine (0)[0]) << "the last row shows the current image";

        model.jumpTo (0);
        EXPECT_EQ ("S1", currentName());
        EXPECT_EQ (1, context.restores) << "only the target step loads its snapshot";
        // With row 0 current one step is applied, which leaves five of the six to redo.
        EXPECT_EQ (5, undo().getManager().getNumSteps() - undo().getManager().getPosition());

        // Row -1 stands for no step applied, so the name is the one from before the first rename.
        model.jumpTo (-1);
        EXPECT_EQ ("A", currentName());
        model.jumpTo (0);
        EXPECT_EQ ("S1", currentName()) << "from no step applied, row 0 redoes the first";

        // The dialog opens while row 0 is current, yet cancelling leads to S6. The state to return
        // to is therefore the one in which the model was created, before the jumps above.
        ProjectLevelUndoHistoryDialog dialog (model);
        EXPECT_EQ (juce::Rectangle<int> (800, 460), dialog.getLocalBounds());
        EXPECT_EQ (juce::Rectangle<int> (5, 26, 385, 400), dialog.list.getBounds());
        EXPECT_EQ (juce::Rectangle<int> (395, 26, 400, 400), dialog.thumbnail.getBounds());
        dialog.cancel();
        EXPECT_EQ ("S6", currentName()) << "Cancel returns to the opening state";
    }

    TEST_F (UndoHistory, BypassRowsShowACaptionWithoutImage)
    {
        auto object = makeImage (makeFilledImage (8, 8, 0xff808080));
        variation().addObject (object.get());
        // The toggle becomes the step at index 6, between S6 and S7, which makes eight rows.
        ASSERT_TRUE (FilterBypassAction::toggle (*object->getGraphManager()->getFilter (0)));
        change ("S7");

        ProjectLevelHistoryModel model;
        ASSERT_EQ (8, model.getNumRows());
        EXPECT_EQ ("Bypass filter", model.getCaption (6));
        EXPECT_EQ (nullptr, model.getRowImage (5)) << "the step after row 5 has no snapshot";

        ProjectLevelUndoHistoryDialog dialog (model);
        dialog.list.selectRow (5);
        juce::Image canvas (juce::Image::ARGB, 800, 460, true);
        juce::Graphics g (canvas);
        dialog.paintEntireComponent (g, true);   // a null row image must not crash
        EXPECT_EQ (nullptr, dialog.thumbnail.getImage());
        EXPECT_EQ ("No undo transaction selected", dialog.thumbnail.getEmptyText());

        // Both jumps cross the bypass step, first backwards and then forwards, so a step without a
        // snapshot must not stop the walk.
        model.jumpTo (4);
        EXPECT_EQ ("S5", currentName());
        model.jumpTo (7);
        EXPECT_EQ ("S7", currentName());
    }

    TEST_F (UndoHistory, AutoRenderMovesWithTheSelectionAndPersists)
    {
        ProjectLevelHistoryModel model;
        {
            ProjectLevelUndoHistoryDialog dialog (model);
            EXPECT_FALSE (dialog.isAutoRender());
            dialog.selectCurrentRow();
            EXPECT_EQ (0, context.restores) << "the opening selection applies nothing";
            // triggerClick posts a message and returns, so the loop has to run before the button's
            // effect can be read.
            dialog.autoRenderButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            EXPECT_TRUE (dialog.isAutoRender());
            EXPECT_FALSE (dialog.applyButton.isEnabled());
            // With Auto Render on, selecting a row performs the jump itself; row 2 gives S3
            // without Apply, which is disabled.
            dialog.list.selectRow (2);
            EXPECT_EQ ("S3", currentName());
        }
        // The first dialog is gone by now, so the second one can know the mode only from the
        // stored setting.
        EXPECT_TRUE (AppSettings::getBool ("undohistory.autorendermode", false));
        ProjectLevelUndoHistoryDialog again (model);
        EXPECT_TRUE (again.isAutoRender());
    }

    TEST_F (UndoHistory, DialogScreenshot)
    {
        // This has to be in place before the dialog is built, because text measurements and
        // drawing depend on the look and feel and its font.
        ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinned;

        // A step with a picture large enough to show in the rows and the preview.
        context.thumbnail = makeSmoothImage (80, 60);
        // S7 records the smooth image as its before-image, so the row ahead of it, row 5, shows
        // that picture. The plain colour set next is for the last row.
        change ("S7");
        context.thumbnail = makeFilledImage (80, 60, 0xffc04020);

        {
            ProjectLevelHistoryModel model;
            ProjectLevelUndoHistoryDialog dialog (model);
            dialog.list.selectRow (5);   // the row whose after-image is the smooth picture
            ASSERT_NE (nullptr, dialog.thumbnail.getImage());

            expectPicture (dialog, "shell", "undo-history", PictureBackground::windowColour);
        }
    }
}
