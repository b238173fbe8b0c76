/*
 * Drives the window shown while style databases are merged and the viewer for the merge log,
 * checking pixel layouts as well as behaviour. The first test steps the window by hand, then calls
 * showMergeFinished, which puts the buttons in place of the progress bar. The second opens the
 * real modal window and runs the message loop until OK has closed it. The last builds the viewer
 * from a MergeLog, then opens it through the fixture's scripted dialogs, which record the call.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "ui/stylebrowser/MergingWindow.h"

namespace quill::test
{
    TEST_F (StyleDBTest, TheMergingWindowMovesItsBarEveryTenthStepAndStartsAgainInsteadOfReachingTheEnd)
    {
        MergingWindow window;
        EXPECT_EQ (juce::Rectangle<int> (0, 0, 400, 100), window.getBounds());
        EXPECT_EQ (juce::Rectangle<int> (5, 5, 390, 65), window.getMessageLabel().getBounds());
        EXPECT_EQ (juce::Rectangle<int> (5, 70, 390, 20), window.getProgressBar().getBounds());
        EXPECT_FALSE (window.getOkButton().isVisible());

        for (int i = 0; i < 9; ++i)
            window.step (0.01);

        EXPECT_EQ (0.0, window.getProgress());
        window.step (0.01);
        EXPECT_NEAR (0.01, window.getProgress(), 1e-9);

        // The count goes on from the ten steps already made, so the loop ends at 1000 steps, which
        // are 100 moves of the bar.
        for (int i = 10; i < 1000; ++i)
            window.step (0.01);

        EXPECT_EQ (1000, window.getStepCount());
        EXPECT_NEAR (0.01, window.getProgress(), 1e-6);   // 99 rises to 0.99, then back to 0.01

        window.showMergeFinished ({});
        EXPECT_TRUE (window.isFinished());
        EXPECT_TRUE (window.getMessageLabel().getText().startsWith ("The Style Database has been merged"));
        // Two buttons of 80 and a gap of 5 take 165 of the 400: half of the remaining 235 is 117,
        // and the second button starts at 117 + 80 + 5 = 202.
        EXPECT_EQ (juce::Rectangle<int> (117, 75, 80, 20), window.getOkButton().getBounds());
        EXPECT_EQ (juce::Rectangle<int> (202, 75, 80, 20), window.getLogButton().getBounds());
        EXPECT_TRUE (window.getLogButton().isVisible());
        EXPECT_FALSE (window.getProgressBar().isVisible());
    }

    TEST_F (StyleDBTest, TheMergingWindowIsAModalWindowWithoutButtonsAndGoesHalfASecondAfterOk)
    {
        static int closed = 0;
        // A static keeps its value when the test is repeated in one process, so the count is set
        // back here.
        closed = 0;
        auto* content = showMergingWindow (nullptr);
        ASSERT_NE (nullptr, content);
        // The window is deleted during the test, so it is held by a SafePointer, which then reads
        // null; the raw content and document pointers must not be used after that.
        juce::Component::SafePointer<juce::Component> window (content->getTopLevelComponent());
        auto* document = dynamic_cast<juce::DocumentWindow*> (window.getComponent());
        ASSERT_NE (nullptr, document);
        EXPECT_EQ ("Quillmont", document->getName());
        EXPECT_EQ (400, document->getWidth());
        EXPECT_EQ (150, document->getHeight());
        EXPECT_EQ (nullptr, document->getCloseButton());
        EXPECT_TRUE (document->isCurrentlyModal());

        auto shot = document->createComponentSnapshot (document->getLocalBounds());
        EXPECT_EQ (400, shot.getWidth());
        juce::PNGImageFormat png;
        juce::FileOutputStream out (makeTempFolder ("screens").getChildFile ("merging-window.png"));
        EXPECT_TRUE (png.writeImageToStream (shot, out));

        content->setClosingCallback ([] { ++closed; });
        content->showMergeFinished ("Done");
        content->getOkButton().triggerClick();
        // triggerClick only posts the click, so the loop has to run for the button to act at all.
        runMessageLoopUntil ([&] { return window == nullptr; }, 2000);
        EXPECT_EQ (nullptr, window.getComponent());
        EXPECT_EQ (1, closed);
    }

    TEST_F (StyleDBTest, TheMergeLogViewerShowsTheSummaryAndTheLog)
    {
        MergeLog log;
        log.addLine ("Ink: Added");
        StyleDBMergeLogViewer viewer (log, 7);
        viewer.resized();
        // No summary has been set in the log yet, so the viewer makes its own sentence from the
        // version it was given.
        EXPECT_EQ ("Current database version: 7.", viewer.getSummaryLabel().getText());
        EXPECT_EQ ("Ink: Added", viewer.getEditor().getText());
        EXPECT_TRUE (viewer.getEditor().isReadOnly());
        EXPECT_EQ (juce::Rectangle<int> (5, 47, 390, 222), viewer.getEditor().getBounds());
        // The editor ends at 47 + 222 = 269; the button starts 5 below it and ends at 395 and 295,
        // 5 short of the 400 by 300 viewer.
        EXPECT_EQ (juce::Rectangle<int> (345, 274, 50, 21), viewer.getOkButton().getBounds());

        log.setSummary ("Style database version 3 has just been merged with version 2.");
        StyleDBMergeLogViewer withSummary (log, 3);
        EXPECT_EQ (log.getSummary(), withSummary.getSummaryLabel().getText());

        auto shot = withSummary.createComponentSnapshot (withSummary.getLocalBounds());
        EXPECT_EQ (300, shot.getHeight());

        showMergeLog (log, 3);
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ (ScriptedDialogService::Kind::dialog, dialogs.getCalls().back().kind);
        EXPECT_EQ ("Quillmont Merge Log Viewer", dialogs.getCalls().back().title);
    }
}
