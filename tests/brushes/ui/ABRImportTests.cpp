/*
 * Runs the import of Photoshop brush files from end to end: a small file is written to a scratch
 * folder, importABRFile() is called, and the PNG files it leaves in the brushes folder are
 * measured with an external tool. A scripted dialog service stands in for the user. It lets the
 * reading and writing dialogs run with their threads and answers the configuration dialog between
 * them, so script() must be called before each import. Scaling and rotation are also tested on
 * their own, without files or dialogs.
 */
#include "brushes/ui/ABRImport.h"
#include "platform/ChildProcess.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/tools/AbrWriter.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    struct ABRImportTest : ::testing::Test
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quill-abrimport-" + juce::String ((int) ::getpid()));
        ScriptedDialogService dialogs;
        // Holds on to dialogs, so it is declared after it: members are destroyed in reverse order,
        // and the scripted service must outlive its installation.
        ScopedDialogService installed { dialogs };

        void SetUp() override    { getBrushesFolder().deleteRecursively(); scratch.createDirectory(); }
        void TearDown() override { getBrushesFolder().deleteRecursively(); scratch.deleteRecursively(); }

        juce::File writeAbr (const juce::String& name, const std::vector<test::AbrBrush>& brushes)
        {
            const auto bytes = test::writeAbrV1V2 (2, brushes);
            auto f = scratch.getChildFile (name);
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));
            return f;
        }

        /** The reading and writing dialogs run for real; the configuration is answered. */
        void script (std::function<void (ABRImportDialog&)> configure, int configResult = 1)
        {
            // The answers are queued in the order the import opens its dialogs: read, configure,
            // write. The same answer serves for both progress dialogs.
            ScriptedDialogService::Answer run;
            run.showDialog = true;
            run.action = [this]
            {
                // The newest recorded call belongs to the dialog being answered, and the cast
                // skips anything that is not a progress view. The thread name is noted here, while
                // the view is at hand.
                if (auto* view = dynamic_cast<ABRProgressView*> (dialogs.getCalls().back().parent))
                    threadNames.add (view->getThread()->getThreadName());
            };
            dialogs.addAnswer (run);

            ScriptedDialogService::Answer config;
            config.result = configResult;
            // configure is captured by value because the action runs after script() has returned.
            // The slider is recorded before configure changes it, so the fields hold the values
            // the dialog opened with.
            config.action = [this, configure]
            {
                if (auto* d = dynamic_cast<ABRImportDialog*> (dialogs.getCalls().back().parent))
                {
                    sliderMaximum = d->getSlider().getMaximum();
                    sliderValue = d->getSlider().getValue();
                    configure (*d);
                }
            };
            dialogs.addAnswer (config);
            dialogs.addAnswer (run);
        }

        // Needs bash and ImageMagick's identify. The pattern is left unquoted so that the shell
        // expands it; each match gives a line such as "brush_dots-00.png 20x30", and the lines are
        // sorted by name.
        static juce::StringArray identify (const juce::String& pattern)
        {
            quill::platform::ChildProcess p;
            p.start (juce::StringArray { "bash", "-c", "cd '" + getBrushesFolder().getFullPathName()
                                                      + "' && identify -format '%f %wx%h\\n' " + pattern });
            auto lines = juce::StringArray::fromLines (p.readAllProcessOutput().trim());
            lines.sort (true);
            return lines;
        }

        // Gets one entry for each progress dialog that ran, in order.
        juce::StringArray threadNames;
        double sliderMaximum = 0, sliderValue = 0;
    };
}

TEST (ABRImportSizes, RelativeSameSizeAndThinTips)
{
    // With same off, every tip shrinks by size / largest: 100x50 at 200 of 400 becomes 50x25. With
    // same on, the tip's own longer side becomes size, so 100x50 becomes 200x100. For 400x2 at 100
    // of 400 the height would be 0.5 and is raised to 1.
    struct { int w, h, size; bool same; int largest; int ew, eh; } cases[] = {
        { 100, 50, 200, false, 400, 50, 25 },
        { 400, 400, 200, false, 400, 200, 200 },
        { 100, 50, 200, true, 400, 200, 100 },
        { 400, 2, 100, false, 400, 100, 1 },    // never 0 wide or high
        { 1, 1, 10, false, 2000, 1, 1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (scaledABRTipSize (c.w, c.h, c.size, c.same, c.largest), juce::Point<int> (c.ew, c.eh)) << c.w << "x" << c.h;

    // In this 3x2 image the corner (0, 0) moves to (1, 0) and (2, 1) moves to (0, 2); two
    // different pixels tell a clockwise turn from a mirrored or opposite one.
    XImage wide (3, 2, true);
    wide.setPixelWord (0, 0, 0xff010101);
    wide.setPixelWord (2, 1, 0xff020202);
    auto turned = turnQuarterClockwise (wide);
    EXPECT_EQ (turned->getWidth(), 2);
    EXPECT_EQ (turned->getHeight(), 3);
    EXPECT_EQ (turned->getPixelWord (1, 0), 0xff010101u);   // old (x, y) goes to (h - 1 - y, x)
    EXPECT_EQ (turned->getPixelWord (0, 2), 0xff020202u);
}

TEST_F (ABRImportTest, TwoTipsRelativeSizesTurnedOnTheirThreads)
{
    const auto file = writeAbr ("Soft Tips.abr", { test::AbrBrush::sampled (100, 50, 1, false), test::AbrBrush::sampled (400, 400, 2, true) });
    // The largest side in the file is 400, so 200 halves both tips: 100x50 becomes 50x25 and is
    // then turned to 25x50, and 400x400 becomes 200x200.
    script ([] (ABRImportDialog& d) { d.getSlider().setValue (200); });

    EXPECT_EQ (importABRFile (file), 0);
    EXPECT_EQ (sliderMaximum, 400.0);
    EXPECT_EQ (sliderValue, 400.0);
    EXPECT_EQ (threadNames, juce::StringArray ({ "Photoshop Brush Reader Thread", "Photoshop Brush Importer Thread" }));
    // Stops the test here if a dialog is missing, as the lines below index the first three calls.
    ASSERT_GE (dialogs.getCalls().size(), 3u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Loading brush information");
    EXPECT_EQ (dialogs.getCalls()[1].title, "Import configuration");
    EXPECT_EQ (dialogs.getCalls()[2].title, "Importing brushes");
    EXPECT_EQ (identify ("brush_Soft_Tips-*.png"), juce::StringArray ({ "brush_Soft_Tips-00.png 25x50", "brush_Soft_Tips-01.png 200x200" }));
}

TEST_F (ABRImportTest, TwelveTipsAreNumberedAndAnExistingFamilyIsNotOverwritten)
{
    std::vector<test::AbrBrush> brushes;
    // The widths run from 20 to 31 with a height of 30, so the largest side is 31, from the last
    // tip. Twelve tips also take the numbering past 09, where the two digits keep name order equal
    // to number order.
    for (int i = 0; i < 12; ++i)
        brushes.push_back (test::AbrBrush::sampled (20 + i, 30, i, i % 2 == 0));
    const auto file = writeAbr ("dots.abr", brushes);
    script ([] (ABRImportDialog&) {});
    ASSERT_EQ (importABRFile (file), 0);
    EXPECT_EQ (sliderValue, 31.0);   // the largest side, under 500
    auto first = identify ("brush_dots-*.png");
    ASSERT_EQ (first.size(), 12);
    EXPECT_TRUE (first[0].startsWith ("brush_dots-00.png "));
    EXPECT_TRUE (first[11].startsWith ("brush_dots-11.png "));

    // the same file again goes to a family of its own
    dialogs.clear();
    // The synchronous notification lets the dialog react to the toggle before its answer is
    // returned.
    script ([] (ABRImportDialog& d) { d.getResizeToggle().setToggleState (false, juce::sendNotificationSync); });
    ASSERT_EQ (importABRFile (file), 0);
    // The hyphen in the pattern keeps the "brush_dots_2" files out, so this compares only the
    // first family's names and sizes.
    EXPECT_EQ (identify ("brush_dots-*.png"), first);
    EXPECT_EQ (identify ("brush_dots_2-*.png").size(), 12);
}

TEST_F (ABRImportTest, CancelAndHostileFiles)
{
    const auto file = writeAbr ("a.abr", { test::AbrBrush::sampled (10, 10, 1, false) });
    // A configuration result of 0 means the dialog was declined: the import returns 17 and no
    // image has been written.
    script ([] (ABRImportDialog&) {}, 0);
    EXPECT_EQ (importABRFile (file), 17);
    EXPECT_TRUE (getBrushesFolder().findChildFiles (juce::File::findFiles, false, "*.png").isEmpty());

    auto bytes = test::writeAbrV1V2 (2, { test::AbrBrush::sampled (10, 10, 1, false) });
    bytes[5] = 0x7f;   // an absurd size
    auto hostile = scratch.getChildFile ("hostile.abr");
    ASSERT_TRUE (hostile.replaceWithData (bytes.data(), bytes.size()));
    for (auto& f : { hostile, scratch.getChildFile ("missing.abr") })
    {
        // Cleared for each file, as the number of calls is compared below. Exactly one call means
        // the import ended after the reading dialog and never asked for a configuration.
        dialogs.clear();
        script ([] (ABRImportDialog&) {});
        EXPECT_EQ (importABRFile (f), 1) << f.getFileName();
        EXPECT_EQ (dialogs.getCalls().size(), 1u);
    }
}
