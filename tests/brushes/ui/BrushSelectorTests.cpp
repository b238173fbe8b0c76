/*
 * Tests the brush selector dialog against real tip files in the Brushes folder, with a scripted
 * service answering the dialogs it opens. Tips named like "brush_Ink-01.png" are grouped into
 * families, and the singleton state manager holds which tips are active, so both the folder and
 * the manager are reset around a test. Answers are queued before the call that opens a dialog, and
 * an answer's action runs while that dialog is up. Imports, the state file, hiding and the
 * property row that opens the selector are covered.
 */
#include "brushes/ui/BrushSelector.h"
#include "platform/ChildProcess.h"
#include "core/AppProperties.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    // Encodes a plain white image in memory. The tests depend on its size, not on its content.
    juce::MemoryBlock png (int w, int h)
    {
        juce::Image img (juce::Image::RGB, w, h, true);
        img.clear (img.getBounds(), juce::Colours::white);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (img, out);
        return out.getMemoryBlock();
    }

    // The service is declared before the object that installs it. Members are destroyed in
    // reverse, so it is uninstalled while it still exists.
    struct BrushSelectorTest : ::testing::Test
    {
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quill-brushselector-" + juce::String ((int) ::getpid()));
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };

        void SetUp() override    { clear(); scratch.createDirectory(); }
        void TearDown() override { clear(); scratch.deleteRecursively(); }
        static void clear()
        {
            getBrushesFolder().deleteRecursively();
            // The manager is a singleton that outlives a test. Reloading after the folder is gone
            // makes it forget the previous test's states; the other order would read them back in.
            BrushStateMgr::getInstance().reload();
        }

        // The tests call this before they build a selector, so the families are there when it
        // lists them.
        static void writeTip (const juce::String& name, int w = 40, int h = 60)
        {
            const auto bytes = png (w, h);
            // ASSERT leaves this helper, not the test that called it, so a test continues after a
            // failed write, already marked as failed.
            ASSERT_TRUE (getBrushesFolder().getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()));
        }

        juce::StringArray messages() const
        {
            juce::StringArray m;
            // File choosers and other kinds of call are left out, so the last entry is the latest
            // text put to the user, whether a message or a question.
            for (auto& c : dialogs.getCalls())
                if (c.kind == ScriptedDialogService::Kind::messageBox || c.kind == ScriptedDialogService::Kind::yesNoCancel)
                    m.add (c.message);
            return m;
        }

        static juce::StringArray tips (const juce::String& pattern = "brush_*")
        {
            juce::StringArray names;
            for (auto& f : getBrushesFolder().findChildFiles (juce::File::findFiles, false, pattern))
                names.add (f.getFileName());
            // The order in which a folder lists its files is not defined, so the names are sorted,
            // ignoring case, before they are compared.
            names.sort (true);
            return names;
        }

        /** A ZIP written by Python, which stores entry names as given ("../", absolute). */
        juce::File zipWith (const juce::String& name, const juce::StringArray& entries)
        {
            // Names go into the script between single quotes and unescaped, so neither the path
            // nor an entry may contain a quote or a backslash. Entries hold ten bytes of "x", not
            // a picture, whatever their extension says.
            auto target = scratch.getChildFile (name);
            juce::String script = "import zipfile\nz = zipfile.ZipFile('" + target.getFullPathName() + "', 'w')\n";
            for (auto& e : entries)
                script << "z.writestr('" << e << "', b'x' * 10)\n";
            // Closing writes the archive's directory, without which the ZIP cannot be read.
            script << "z.close()\n";
            auto py = scratch.getChildFile ("make.py");
            py.replaceWithText (script);
            quill::platform::ChildProcess p;
            EXPECT_TRUE (p.start (juce::StringArray { "python3", py.getFullPathName() }));
            // The archive is complete when the script has ended. This needs python3 on the path
            // and gives up waiting after 20 seconds.
            p.waitForProcessToFinish (20000);
            return target;
        }
    };
}

TEST (BrushSelectorInfo, TensRoundingAndTheDescription)
{
    // A five goes down to the lower ten: 15 gives 10 and 25 gives 20, while 16 and 26 go up. The
    // 15 matters most, as rounding halves to even would pass 25 but turn 15 into 20.
    struct { int in, out; } cases[] = { { 0, 0 }, { 14, 10 }, { 15, 10 }, { 16, 20 }, { 25, 20 }, { 26, 30 }, { 99, 100 } };
    for (auto& c : cases)
        EXPECT_EQ (roundToTens (c.in), c.out) << c.in;
}

TEST_F (BrushSelectorTest, DialogFamiliesInfoAndHiding)
{
    // Sizes chosen so that the averages are exact: (44 + 46) / 2 = 45 and (96 + 104) / 2 = 100. By
    // the rounding to tens, 45 is shown as 40, hence "40x100" in the info text.
    writeTip ("brush_Ink-01.png", 44, 96);
    writeTip ("brush_Ink-02.png", 46, 104);
    writeTip ("brush_Soot-01.png");
    BrushSelector selector;
    EXPECT_FALSE (selector.getRenderButton().isVisible());   // no demo renderer
    EXPECT_EQ (selector.getWidth(), 926);
    EXPECT_EQ (selector.getHeight(), 552);
    EXPECT_EQ (selector.getBrowser().getStyleFlags(), 150);
    // OK stays disabled until a family is selected, which the checks after selectFamily() confirm.
    EXPECT_FALSE (selector.getOkButton().isEnabled());

    juce::String message;
    EXPECT_NE (selector.getBrowser().getMode() & GraphicSelector::doubleClickAccepts, 0);
    selector.selectFamily ("Ink");
    ASSERT_NE (selector.getSelectedFamily(), nullptr);
    EXPECT_TRUE (selector.getOkButton().isEnabled());
    EXPECT_TRUE (selector.getBrowser().getModel()->validateSelection (message));   // a double click takes it
    // tips are shown turned when wide; these are tall: 45 x 100 on average
    EXPECT_EQ (selector.getInfoText(), "Bitmap brush, Average size: 40x100 pixels, 2 brush variations");
    ASSERT_EQ (selector.getStrip().getNumCells(), 2);
    auto* cell = selector.getStrip().getCell (0);
    EXPECT_EQ (cell->getBounds().getWidth(), 112);
    // The toggle sits in the cell's top right corner, at x = 112 - 25 = 87.
    EXPECT_EQ (cell->getToggle().getBounds(), juce::Rectangle<int> (112 - 25, 0, 25, 25));

    // Built by hand to ask the filter directly; true means that the browser would list the item.
    auto item = GraphicSelectorItem::create ("Soot", "Soot", "brush_Soot-01.png", {});
    EXPECT_TRUE (selector.getBrowser().filterItem (item.get()));
    selector.hideFamily ("Soot", true);
    EXPECT_FALSE (selector.getBrowser().filterItem (item.get()));   // gone at once
    EXPECT_FALSE (selector.getListedFamilies().contains ("Soot"));
    selector.showHiddenFamilies (true);
    EXPECT_TRUE (selector.getBrowser().filterItem (item.get()));
    // The family is taken off the hidden list before hidden ones are switched off again, so the
    // item must now stay listed on its own account.
    selector.hideFamily ("Soot", false);
    selector.showHiddenFamilies (false);
    EXPECT_TRUE (selector.getBrowser().filterItem (item.get()));
}

TEST_F (BrushSelectorTest, OkWarnsAboutInactiveFamiliesAndCancelReloads)
{
    writeTip ("brush_Ink-01.png");
    writeTip ("brush_Soot-01.png");
    writeTip ("brush_Ash-01.png");
    BrushSelector selector;
    EXPECT_FALSE (selector.confirm());   // nothing chosen
    selector.selectFamily ("Ink");

    auto& states = BrushStateMgr::getInstance();
    // This is the family's single tip, so the chosen family is left with no active member.
    states.setActive ("brush_Ink-01.png", false);
    EXPECT_FALSE (selector.confirm());
    states.setActive ("brush_Ink-01.png", true);
    states.setActive ("brush_Soot-01.png", false);
    EXPECT_FALSE (selector.confirm());
    states.setActive ("brush_Ash-01.png", false);
    EXPECT_FALSE (selector.confirm());
    // Four refusals, four messages in call order. Having nothing chosen and having chosen an
    // inactive family give the same text. With one other family inactive it is named in the
    // sentence; with two they are listed by name, Ash first although Soot was switched off
    // earlier.
    EXPECT_EQ (messages(), juce::StringArray ({
        "The selected brush family should have at least one active member.",
        "The selected brush family should have at least one active member.",
        "Soot has no active member. Please be sure that there is at least 1 active member before leaving this window.",
        "The following brush families have no active member:\nAsh\nSoot\nPlease be sure that there is at least 1 active member before leaving this window." }));

    selector.cancel();   // back to what the file says: all active
    EXPECT_TRUE (states.isActive ("brush_Soot-01.png"));
    // Ink is still selected after cancel(), so OK now succeeds without choosing again.
    EXPECT_TRUE (selector.confirm());

    // delete asks first, then the family's files go
    dialogs.addAnswer (2);
    // Answer 2 declines and the file must remain; answer 1 below confirms.
    selector.deleteFamily ("Ash");
    EXPECT_TRUE (getBrushesFolder().getChildFile ("brush_Ash-01.png").exists());
    dialogs.addAnswer (1);
    selector.deleteFamily ("Ash");
    EXPECT_FALSE (getBrushesFolder().getChildFile ("brush_Ash-01.png").exists());
    EXPECT_EQ (messages().strings.getLast(), "Are you sure to delete Ash ?");
}

TEST_F (BrushSelectorTest, ImportImagesPackagesAndTheirFailures)
{
    // PNG bytes are stored under a .jpg name here; the installed tip keeps the .jpg extension.
    const auto bytes = png (30, 30);
    auto portrait = scratch.getChildFile ("portrait.jpg");
    ASSERT_TRUE (portrait.replaceWithData (bytes.getData(), bytes.getSize()));
    BrushSelector selector;

    dialogs.addFileAnswer (portrait);
    // The result is 0 when installed, 1 on failure and 17 when the chooser was cancelled.
    EXPECT_EQ (selector.importBrushes(), 0);
    EXPECT_EQ (tips(), juce::StringArray ({ "brush_portrait-01.jpg" }));
    // The folder of the picked file is remembered in the settings, where the next chooser can
    // start from it.
    EXPECT_EQ (AppSettings::getString ("brushlib.importdir"), scratch.getFullPathName());
    EXPECT_EQ (messages().strings.getLast(), "Installation finished.");
    ASSERT_FALSE (dialogs.getCalls().empty());
    EXPECT_NE (dialogs.getCalls()[0].text.indexOf ("*.brush;*.abr;*.jpg"), -1) << dialogs.getCalls()[0].text;

    // the same again, and a file already named like a tip: never over another tip
    EXPECT_EQ (BrushSelector::installBrushFile (portrait), 0);
    // This name is already taken in the Brushes folder, as is number 02 by now, so the file is
    // stored as number 03.
    auto named = scratch.getChildFile ("brush_portrait-01.jpg");
    ASSERT_TRUE (named.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (BrushSelector::installBrushFile (named), 0);
    EXPECT_EQ (tips(), juce::StringArray ({ "brush_portrait-01.jpg", "brush_portrait-02.jpg", "brush_portrait-03.jpg" }));

    // packages: only entries inside "Brushes"; a hostile or corrupt one installs nothing
    EXPECT_EQ (BrushSelector::installBrushFile (zipWith ("good.brush", { "Brushes/brush_Zip-01.png", "readme.txt", "Other/brush_Zip-02.png" })), 0);
    EXPECT_TRUE (getBrushesFolder().getChildFile ("brush_Zip-01.png").existsAsFile());
    EXPECT_FALSE (getBrushesFolder().getChildFile ("brush_Zip-02.png").exists());
    // Both lists begin with an acceptable entry. Its absence afterwards shows that one bad path
    // refuses the package as a whole, whatever stands before it.
    for (auto entries : { juce::StringArray { "Brushes/brush_A-01.png", "Brushes/../../escaped.png" },
                          juce::StringArray { "Brushes/brush_A-01.png", "/tmp/absolute.png" } })
    {
        EXPECT_EQ (BrushSelector::installBrushFile (zipWith ("bad.brush", entries)), 1) << entries.joinIntoString (" ");
        EXPECT_FALSE (getBrushesFolder().getChildFile ("brush_A-01.png").exists());
    }
    EXPECT_FALSE (getBrushesFolder().getParentDirectory().getChildFile ("escaped.png").exists());
    // Starts like a ZIP but has no directory, so opening it as an archive fails.
    auto corrupt = scratch.getChildFile ("corrupt.brush");
    corrupt.replaceWithText ("PK\x03\x04 broken");
    dialogs.addFileAnswer (corrupt);
    EXPECT_EQ (selector.importBrushes(), 1);
    EXPECT_EQ (messages().strings.getLast(), "Failed to install brush.");

    // Dropping the recorded calls also leaves no file answer in the queue, and the chooser then
    // counts as cancelled.
    dialogs.clear();
    EXPECT_EQ (selector.importBrushes(), 17);   // chooser cancelled: nothing said
    EXPECT_TRUE (messages().isEmpty());
}

#include "brushes/ui/BrushSelectorRow.h"

TEST_F (BrushSelectorTest, TheFamilyRowShowsChoosesAndBrowses)
{
    // The underscore is part of the family name. The row keeps "Soft_Ink" as its value and shows
    // "Soft Ink".
    writeTip ("brush_Soft_Ink-01.png", 20, 30);
    // Declared before the editor is created and therefore destroyed after it.
    const ScopedBrushSelectorRows rows;
    auto editor = BrushSelectorRowFactory::get()->createEditor ("familyname");
    ASSERT_NE (editor, nullptr);
    auto* row = dynamic_cast<BrushSelectorRowEditor*> (editor.get());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getWidth(), 180);
    EXPECT_EQ (row->getPreferredHeight(), 50);
    EXPECT_EQ (row->getFamilyBox().getTextWhenNothingSelected(), "Current Brushes");
    EXPECT_EQ (row->getBrowseButton().getButtonText(), "Browse");
    EXPECT_EQ (row->getBrowseButton().getTooltip(), "Invoke the brush selector");
    EXPECT_EQ (row->getThumbnail().getBounds(), juce::Rectangle<int> (0, 0, 50, 50));

    struct Listener : BrushSelectorPropertyEditor::Listener
    {
        juce::StringArray changes;
        void brushSelectorChanged (BrushSelectorPropertyEditor* e, bool activeOnly) override
        {
            // The suffix makes the flag visible in the log; its absence in the check further down
            // means that activeOnly was false.
            changes.add (e->getValue() + (activeOnly ? " (active)" : ""));
        }
        void getBrushPreview (BrushSelectorPropertyEditor*, const juce::String& candidate, std::unique_ptr<XImage>& image) override
        {
            previews.add (candidate);
            // An odd size, 7 by 5, so that this image can be recognised when the selector shows
            // it.
            image = std::make_unique<XImage> (7, 5, true);
        }
        juce::StringArray previews;
    } listener;
    row->setListener (&listener);

    row->setValue ("Soft_Ink");
    EXPECT_EQ (row->getFamilyBox().getText(), "Soft Ink");
    EXPECT_TRUE (listener.changes.isEmpty());   // setting is not choosing

    // Browse: the selector opens over the row's family; OK with another family tells the row
    ScriptedDialogService::Answer pick;
    pick.result = 1;
    // Runs while the selector is open, which is the one moment its state can be inspected. An
    // ASSERT in here ends the action, not the test.
    pick.action = [this]
    {
        auto* selector = dynamic_cast<BrushSelector*> (dialogs.getCalls().back().parent);
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getSelectedFamily()->getName(), "Soft_Ink");
        // No tip of this name is written by the test, so the family has to come from what the
        // selector offers by itself.
        selector->selectFamily ("Chalk_01");
        ASSERT_TRUE (selector->getRenderButton().isVisible());   // the row renders demonstrations
        selector->getRenderButton().triggerClick();
        // triggerClick() posts the click as a message, so the loop has to run before the preview
        // exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        ASSERT_NE (selector->getPreviewImage(), nullptr);
        EXPECT_EQ (selector->getPreviewImage()->getWidth(), 7);
    };
    dialogs.addAnswer (pick);
    row->browse();
    // One entry, in the stored spelling: selecting inside the dialog does not tell the listener a
    // second time.
    EXPECT_EQ (listener.changes, juce::StringArray ({ "Chalk_01" }));
    EXPECT_EQ (listener.previews, juce::StringArray ({ "Chalk_01" }));
    EXPECT_EQ (row->getFamilyBox().getText(), "Chalk 01");
}

// OK with a state file that cannot be written (a full disk) says so, naming the file, which keeps
// what it held.
TEST_F (BrushSelectorTest, OkThatCannotWriteTheStateFileNamesItAndKeepsTheOldOne)
{
    writeTip ("brush_Ink-01.png");
    writeTip ("brush_Ink-02.png");
    auto& states = BrushStateMgr::getInstance();
    states.setActive ("brush_Ink-02.png", false);
    // Saved with one tip inactive, so that there is an old file with content to compare with.
    ASSERT_TRUE (states.save());
    const auto file = states.getFile();
    const auto before = file.loadFileAsString();
    ASSERT_TRUE (before.isNotEmpty());

    BrushSelector selector;
    selector.selectFamily ("Ink");
    // Changes the state in memory but not in the file, so OK has something to write.
    states.setActive ("brush_Ink-02.png", true);
    {
        // The limit holds as long as this object lives. The block ends before the later save,
        // which has to succeed.
        test::ScopedFileSizeLimit full (16);
        ASSERT_TRUE (full.applied);
        // OK still goes through when the state cannot be written; the user gets the message
        // instead of being kept in the dialog.
        EXPECT_TRUE (selector.confirm());
    }
    EXPECT_EQ (messages(), juce::StringArray ("The brush settings could not be saved to " + file.getFullPathName()
                                              + ". The disk may be full or the folder may not be writable."));
    EXPECT_EQ (file.loadFileAsString(), before);

    // The choice is kept and written by the next save that can.
    EXPECT_TRUE (states.save());
    // The content differs now because the second tip's change, kept in memory since the failed
    // save, has reached the file.
    EXPECT_NE (file.loadFileAsString(), before);
}
