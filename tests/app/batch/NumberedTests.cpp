// The hidden numbered-sequence mode: which files belong to an object's frames, how the frames are
// named, and a run through its panel.

#include "tests/app/batch/PanelTestSupport.h"
#include "app/batch/NumberedBatchProcessing.h"
#include "model/PropertyChangeContext.h"

using namespace quill;
using namespace quill::test;

// Both functions work from a path string or a hand-filled command, so this is a plain TEST: no
// fixture, no widget and no files on disk.
TEST (NumberedBatchNames, NumbersOfFilesAndFrameNames)
{
    // The number is the run of digits that ends the name once the last extension is gone. Leading
    // zeros do not count (0007 is 7), no separator is needed before the digits (a.b12 is 12), and
    // the name may be digits alone.
    const std::pair<const char*, int> numbered[] = { { "/in/shot_0007.png", 7 }, { "/in/a.b12.tif", 12 }, { "/in/99.jpg", 99 } };
    for (auto& [path, number] : numbered)
        EXPECT_EQ (NumberedBatch::getNumberOfFile (path), std::optional<int> (number)) << path;
    // No number comes back when anything follows the digits (_a, x), when there are no digits, or
    // when the value does not fit an int: 99999999999 is above 2147483647.
    for (auto path : { "/in/shot_0007_a.png", "/in/plain.png", "/in/12x.png", "/in/99999999999.png" })
        EXPECT_FALSE (NumberedBatch::getNumberOfFile (path).has_value()) << path;

    // In each row the width is the larger of length and last / 10 + 1. For last 7 and length 3
    // that is 3 digits, with length -1 it is 1, and for last 99 a length of 1 still gives 10.
    struct Case { int number, last, length; const char* expected; };
    const Case cases[] =
    {
        { 7, 7, 3, "trip_007.png" },
        { 7, 7, -1, "trip_7.png" },
        { 5, 120, -1, "trip_0000000000005.png" },   // (120 / 10) + 1 digits, as the width is defined
        { 42, 99, 1, "trip_0000000042.png" },
    };
    for (auto& c : cases)
    {
        NumberedFrameCommand command;
        command.outputName = "trip";
        command.extension = ".png";
        command.number = c.number;
        command.lastNumber = c.last;
        command.numberingLength = c.length;
        EXPECT_EQ (NumberedBatch::makeFrameName (command), c.expected) << c.number << " " << c.last;
    }
}

TEST_F (BatchPanelTest, NumberedFramesTakeTheProjectsNameAndSkipUnnumberedFiles)
{
    project->setName ("trip");
    writePhoto (source.getChildFile ("shot_0007.png"), 24, 18);
    writePhoto (source.getChildFile ("shot_0007_a.png"), 24, 18);
    {
        PropertyChangeContext context;
        context.setMayAsk (false);
        // The object shows the numbered file itself before the run, so the path check after the
        // run has a known value to compare with.
        ASSERT_EQ (0, object->getSourceFilter()->setImageFile (source.getChildFile ("shot_0007.png").getFullPathName(), {}, {}, 0, &context));
    }

    auto& w = makeWidget();
    auto& numbered = w.getNumberedPanel();
    numbered.getSourceEditor().setText (source.getFullPathName());
    numbered.getTargetEditor().setText (target.getFullPathName());
    EXPECT_EQ (numbered.getOutputEditor().getText(), "{PROJECT}");
    numbered.getFormatCombo().setSelectedId (2);
    numbered.getLengthEditor().setText ("3");

    click (numbered.getProgressControl().getStartButton());
    // The Start button coming back is the sign that the run has ended. The short pump after it
    // lets messages still in the queue reach the log.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return numbered.getProgressControl().getStartButton().isVisible(); }, 30000));
    pump (100);

    EXPECT_EQ (outputNames(), juce::StringArray ("trip_007.png"));
    const auto log = numbered.getLog().getText();
    EXPECT_TRUE (log.contains ("Processing: " + source.getChildFile ("shot_0007_a.png").getFullPathName() + " [File is not numbered]")) << log;
    EXPECT_TRUE (log.contains ("Created: " + target.getFullPathName() + "/trip_007.png")) << log;
    // The setting keeps the placeholder as typed, not the expanded "trip", so the same setting
    // follows whichever project is open.
    EXPECT_EQ (AppSettings::getString ("batchprocessing.numberedoutputfile"), "{PROJECT}");
    EXPECT_EQ (object->getFilePath(), source.getChildFile ("shot_0007.png").getFullPathName());   // given back

    // The same with the validation: an empty output name is refused with its reason.
    dialogs.clear();
    numbered.getOutputEditor().setText ("");
    click (numbered.getProgressControl().getStartButton());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Batch processing cannot be started because:\nOutput file is not specified.\n");
    // The thread is a singleton that outlives this test's panel, so the test waits until it is
    // idle before the fixture is torn down.
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! NumberedBatchProcessingThread::getInstance()->isThreadRunning(); }, 5000));
}
