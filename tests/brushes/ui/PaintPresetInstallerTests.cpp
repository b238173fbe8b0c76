/*
 * Installs paint presets from single files and from ZIP packages into the preset library and
 * checks what ends up there. Preset files are written to a scratch folder, packed with the zip
 * tool, passed to an installer and counted. The library is a singleton with its files in the
 * Brushes folder; calling unload() makes the next lookup read from disk, which is how the tests
 * separate what was saved from what was merely in memory. The last test presses the wait dialog's
 * Cancel button from a timer while an installation runs.
 */
#include "brushes/library/BrushPresets.h"
#include "platform/ChildProcess.h"
#include "brushes/ui/PaintPresetInstaller.h"
#include "foundation/FolderHelpers.h"
#include "shell/dialogs/WaitDialog.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quill;

namespace
{
    /** A scratch folder of the process for the packages, an empty Brushes folder, a fresh library. */
    struct InstallerTest : ::testing::Test
    {
        // The process id keeps the packages of test processes running at the same time apart.
        juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quill-presetinstall-" + juce::String ((int) ::getpid()));

        void SetUp() override    { clear(); scratch.createDirectory(); }
        void TearDown() override { clear(); scratch.deleteRecursively(); }
        static void clear()
        {
            getBrushesFolder().deleteRecursively();
            // The folder is deleted first; the library dropped here is then read afresh from an
            // empty folder at the next use.
            BrushPresetMgr::getInstance()->unload();
        }
        static BrushPresetMgr& mgr()  { return *BrushPresetMgr::getInstance(); }

        // The values are put into the XML as they are, so they must not contain markup characters
        // or quotes. The size has no effect on installing; a test passes a different one to
        // recognise a replaced preset.
        juce::File writePreset (const juce::String& file, const juce::String& categoryId, const juce::String& categoryName,
                                const juce::String& name, const juce::String& id, const juce::String& size = "10")
        {
            auto f = scratch.getChildFile (file);
            // Lets a name contain a folder, such as "sub/c.brushpreset".
            f.getParentDirectory().createDirectory();
            EXPECT_TRUE (f.replaceWithText ("<BrushPreset categoryid=\"" + categoryId + "\" categoryname=\"" + categoryName
                                            + "\"><name>" + name + "</name><id>" + id + "</id><properties><VALUE name=\"brushSize\" val=\""
                                            + size + "\"/></properties></BrushPreset>"));
            return f;
        }

        /** A package made with zip from the scratch folder's files. */
        juce::File zip (const juce::String& name, const juce::StringArray& files)
        {
            quill::platform::ChildProcess p;
            // Changing into the folder first gives the entries relative names. File names are
            // joined with spaces and not quoted, so they must not contain spaces.
            juce::StringArray args { "bash", "-c", "cd '" + scratch.getFullPathName() + "' && zip -q -X " + name + " "
                                                   + files.joinIntoString (" ") };
            EXPECT_TRUE (p.start (args));
            p.waitForProcessToFinish (20000);
            EXPECT_EQ (p.getExitCode(), 0u);
            return scratch.getChildFile (name);
        }

        // Gives the number of presets installed, so a file that cannot be read shows up as 0
        // rather than as an error.
        static int install (const juce::File& f)
        {
            PaintPresetInstaller installer (f);
            installer.install();
            return installer.getInstalledCount();
        }

        static juce::StringArray namesIn (const juce::String& category)
        {
            juce::StringArray names;
            // A category that does not exist gives an empty list, so a comparison fails with
            // readable names instead of a crash.
            if (auto* c = mgr().findCategoryByName (category))
            {
                juce::Array<BrushPreset*> list;
                c->getPresets (list);
                for (auto* p : list)
                    names.add (p->getName());
            }
            return names;
        }
    };

    // Fixed ids of 32 hex digits, the form in which juce::Uuid writes itself, so they can be
    // compared as text and a second installation meets the same ids again.
    const juce::String catId = "0123456789abcdef0123456789abcdef";
    const juce::String ids[] = { "11111111111111111111111111111111", "22222222222222222222222222222222",
                                 "33333333333333333333333333333333" };
}

TEST_F (InstallerTest, PackageTwiceReplacesByIdAndCreatesTheCategory)
{
    writePreset ("a.brushpreset", catId, "Glaze", "Thin", ids[0]);
    writePreset ("b.brushpreset", catId, "Glaze", "Thick", ids[1]);
    writePreset ("sub/c.brushpreset", catId, "Glaze", "Wet", ids[2]);
    ASSERT_TRUE (scratch.getChildFile ("notes.txt").replaceWithText ("not a preset"));
    ASSERT_TRUE (scratch.getChildFile ("other.xml").replaceWithText ("<Palette/>"));
    // Five entries, two of which are not presets, one preset in a subfolder and the extension in
    // capitals: the count below must still be 3.
    const auto package = zip ("glaze.ZIP", { "a.brushpreset", "notes.txt", "b.brushpreset", "other.xml", "sub/c.brushpreset" });

    EXPECT_EQ (install (package), 3);
    auto* glaze = mgr().findCategoryByName ("Glaze");
    ASSERT_NE (glaze, nullptr);
    EXPECT_EQ (glaze->getId().toString(), catId);
    EXPECT_FALSE (glaze->isSystem());

    // Replaced presets are counted again, so the result is 3 a second time while the list keeps
    // its three names in their old order.
    EXPECT_EQ (install (package), 3);
    EXPECT_EQ (namesIn ("Glaze"), juce::StringArray ({ "Thin", "Thick", "Wet" }));

    // what was saved reads back the same after a restart
    mgr().unload();
    EXPECT_EQ (namesIn ("Glaze"), juce::StringArray ({ "Thin", "Thick", "Wet" }));
    // Three files on disk: the replacements did not leave numbered copies behind.
    EXPECT_EQ (getBrushesFolder().findChildFiles (juce::File::findFiles, false, "*.brushpreset").size(), 3);
}

TEST_F (InstallerTest, ClashesAreNumberedAndReplacementsKeepTheOldUntilStored)
{
    auto* c = mgr().createCategory ("Glaze", false);
    // Gives the category the id used in the files, so that they and the existing category agree on
    // both id and name.
    c->setId (juce::Uuid (catId));
    auto existing = std::make_unique<BrushPreset> ("Thin");
    existing->addFlags (BrushPreset::newFlag);
    ASSERT_TRUE (mgr().addPreset ("Glaze", std::move (existing)));
    ASSERT_TRUE (mgr().save());

    // "thin" meets the existing "Thin", as names are compared without case, and is stored as "thin
    // 1". The next file then finds "Thin" and number 1 taken and becomes "Thin 2".
    EXPECT_EQ (install (writePreset ("x.brushpreset", catId, "Glaze", "thin", ids[0])), 1);
    EXPECT_EQ (install (writePreset ("y.brushpreset", catId, "Glaze", "Thin", ids[1])), 1);
    EXPECT_EQ (namesIn ("Glaze"), juce::StringArray ({ "Thin", "thin 1", "Thin 2" }));

    // a replacement whose name another preset holds is stored numbered; nothing is lost
    EXPECT_EQ (install (writePreset ("z.brushpreset", catId, "Glaze", "Thin", ids[0], "99")), 1);
    // From here on the library is read back from disk, so the checks concern what was stored.
    mgr().unload();
    auto names = namesIn ("Glaze");
    EXPECT_EQ (names.size(), 3) << names.joinIntoString (",");
    // Looked up by id because the name is the thing in question: this preset was "thin 1" and its
    // replacement asked for "Thin", which another one holds. The size 99 shows that the new
    // content arrived.
    auto* replaced = mgr().findCategoryByName ("Glaze")->findPresetById (juce::Uuid (ids[0]));
    ASSERT_NE (replaced, nullptr);
    EXPECT_EQ (replaced->getProperties().getValue ("brushSize"), "99");
    EXPECT_NE (mgr().findPreset ("Glaze", "Thin"), nullptr);
}

TEST_F (InstallerTest, OversizedEntriesBadFilesAndCancelKeepWhatWasInstalled)
{
    writePreset ("a.brushpreset", catId, "Glaze", "One", ids[0]);
    writePreset ("b.brushpreset", catId, "Glaze", "Two", ids[1]);
    writePreset ("c.brushpreset", catId, "Glaze", "Three", ids[2]);
    auto big = scratch.getChildFile ("big.brushpreset");
    // The filler alone is as long as the limit, so the whole file exceeds it, while the XML stays
    // well formed.
    ASSERT_TRUE (big.replaceWithText ("<BrushPreset categoryid=\"" + catId + "\"><name>Big</name><!-- "
                                      + juce::String::repeatedString ("x", (int) PaintPresetInstaller::maxEntryBytes) + " --></BrushPreset>"));
    // The oversized entry comes first, and the one after it must still be installed.
    EXPECT_EQ (install (zip ("big.zip", { "big.brushpreset", "a.brushpreset" })), 1);
    EXPECT_EQ (namesIn ("Glaze"), juce::StringArray ({ "One" }));

    EXPECT_EQ (install (scratch.getChildFile ("missing.brushpreset")), 0);
    ASSERT_TRUE (scratch.getChildFile ("broken.zip").replaceWithText ("PK not really"));
    EXPECT_EQ (install (scratch.getChildFile ("broken.zip")), 0);

    // "Cancel" pressed while the package runs: what was installed before stays, and is saved
    juce::StringArray files;
    // New ids and different names, so that none of the 30 replaces or renumbers another and the
    // count equals the presets stored.
    for (int i = 0; i < 30; ++i)
        files.add (writePreset ("p" + juce::String (i) + ".brushpreset", catId, "Glaze", "P" + juce::String (i),
                                juce::Uuid().toString()).getFileName());
    const auto package = zip ("many.zip", files);

    // A timer callback runs on the message thread, so this gets its turn when the installation
    // lets messages through. It looks for the wait window among the desktop's components and
    // presses Cancel once the window has been up long enough.
    struct CancelPresser : juce::Timer
    {
        juce::uint32 seenAt = 0;
        CancelPresser() { startTimer (1); }
        void timerCallback() override
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* window = dynamic_cast<WaitDialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
                    if (auto* view = dynamic_cast<WaitDialogView*> (window->getContentComponent()))
                    {
                        // The difference of two unsigned values stays right when the millisecond
                        // counter wraps around to 0.
                        const auto now = juce::Time::getMillisecondCounter();
                        if (seenAt == 0)
                            seenAt = now;
                        else if (now - seenAt > 60)   // past the dialog's own first 50 ms
                        {
                            // Stopped before the click so that the button is pressed once.
                            stopTimer();
                            view->getCancelButton()->triggerClick();
                        }
                    }
        }
    } presser;
    const int installed = install (package);
    // How far the installation gets depends on timing, so the test demands some but not all of the
    // 30 instead of a fixed number.
    EXPECT_GT (installed, 0);
    EXPECT_LT (installed, 30);
    mgr().unload();
    // The extra one is "One", installed into the same category at the start of this test.
    EXPECT_EQ (namesIn ("Glaze").size(), 1 + installed);
}
