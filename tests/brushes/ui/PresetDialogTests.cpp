/*
 * Exercises three dialogs on one preset library: the editor that names and stores a preset, the
 * selector that applies, saves and installs presets, and the manager that orders and deletes them.
 * They share a singleton library backed by files in the Brushes folder, which the fixture empties
 * around a test. Message boxes, name questions and file choosers are answered from a script queued
 * beforehand. A repeated pattern is to act, call unload() and look the preset up again, which
 * proves that the change reached the disk; pointers taken before unload() are looked up anew.
 */
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushPresetEditor.h"
#include "brushes/ui/BrushPresetSelector.h"
#include "brushes/ui/BrushPresetSetupDialog.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    // The order of the two members matters: the installing object refers to the service and is
    // destroyed before it.
    struct PresetDialogTest : ::testing::Test
    {
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };

        void SetUp() override    { clear(); }
        void TearDown() override { clear(); }
        static void clear()
        {
            getBrushesFolder().deleteRecursively();
            BrushPresetMgr::getInstance()->unload();
        }
        static BrushPresetMgr& mgr()  { return *BrushPresetMgr::getInstance(); }

        // Questions with a Yes or No answer are not in this list; tests that care about them read
        // the recorded calls directly.
        juce::StringArray messages() const
        {
            juce::StringArray m;
            for (auto& c : dialogs.getCalls())
                if (c.kind == ScriptedDialogService::Kind::messageBox)
                    m.add (c.message);
            return m;
        }

        // Maps property keys to the labels shown in the editor. Passing false makes the keys case
        // sensitive.
        static juce::StringPairArray keyNames()
        {
            juce::StringPairArray k (false);
            k.set ("brushSizeInFinalImageSys", "Brush Size");
            k.set ("brushselection.category", "Brush Category");
            k.set ("brushselection.item", "Brush");
            k.set ("transparency", "Opacity");
            return k;
        }

        // The size is the value that tells old from new: presets start with 12, and an edit brings
        // in 40.
        static void fillValues (juce::PropertySet& p, const juce::String& size = "12")
        {
            p.setValue ("brushSizeInFinalImageSys", size);
            p.setValue ("brushselection.category", "classic");
            p.setValue ("brushselection.item", "pen");
            p.setValue ("transparency", "0.5");
        }

        /** A user category "Studio" holding "Dry" and "Wet", stored. */
        static BrushPresetCategory& studio()
        {
            // Builds the category on the first call after clear() and returns the same one later,
            // so a test may call it again without getting duplicates.
            auto* c = mgr().findCategoryByName ("Studio");
            if (c == nullptr)
            {
                c = mgr().createCategory ("Studio", false);
                for (auto* n : { "Dry", "Wet" })
                {
                    auto p = std::make_unique<BrushPreset> (n);
                    fillValues (p->getProperties());
                    p->addFlags (BrushPreset::newFlag);
                    mgr().addPreset ("Studio", std::move (p));
                }
                // Written at once, so that the category and its two presets survive an unload().
                mgr().save();
            }
            return *c;
        }

        static juce::StringArray files()
        {
            juce::StringArray names;
            for (auto& f : getBrushesFolder().findChildFiles (juce::File::findFiles, false, "*.brushpreset"))
                names.add (f.getFileName());
            // Sorted without regard to case, as the folder's own order is not defined.
            names.sort (true);
            return names;
        }
    };

    void select (ImageComboBox& box, const juce::String& secondText)
    {
        // The synchronous notification makes the dialog react before this returns, so the caller
        // can check the result on the next line.
        box.setSelectedId (box.findIdBySecondText (secondText), juce::sendNotificationSync);
    }
}

TEST_F (PresetDialogTest, EditorValidatesInOrderAndStoresANewPreset)
{
    studio();
    BrushPresetEditor::Request request;
    request.newPreset = std::make_unique<BrushPreset>();
    request.newPreset->addFlags (BrushPreset::newFlag);
    // The request owns the new preset and also points to it as the one to edit, so the request is
    // declared first and outlives the editor.
    request.preset = request.newPreset.get();
    fillValues (request.preset->getProperties());
    request.keyNames = keyNames();
    BrushPresetEditor editor (request);

    EXPECT_EQ (editor.getWidth(), 400);
    EXPECT_EQ (editor.getHeight(), 400);
    EXPECT_FALSE (editor.getCopyToggle().isVisible());
    const auto& rows = editor.getAttributeList().getRows();
    // Four values make three rows.
    ASSERT_EQ (rows.size(), 3u);   // "Current Brush" stands for both brushselection keys
    EXPECT_EQ (rows[0].key, "currentbrush");
    EXPECT_EQ (rows[0].text, "Current Brush");
    auto& box = editor.getCategoryBox();
    // "<New>" is the last item and has the fixed id 10000; other tests select that id to create a
    // category.
    EXPECT_EQ (box.getItemText (box.getNumItems() - 1), "<New>");
    EXPECT_EQ (box.getItemId (box.getNumItems() - 1), 10000);

    // Three refused attempts follow, and what is missing moves on each time: no category, then no
    // name, then a name that is taken. The messages come in that order.
    EXPECT_FALSE (editor.commit());
    select (box, "Studio");
    EXPECT_FALSE (editor.commit());
    editor.getNameEditor().setText ("dry");
    EXPECT_FALSE (editor.commit());   // "Dry" is there already: refused with a message, nothing lost
    EXPECT_EQ (messages(), juce::StringArray ({
        "Paint preset category is required. Please select an existing category or create a new one.",
        "Paint preset name is required. Please type the preset name.",
        "A paint preset of this name exists in the category. Please type another preset name." }));

    editor.getNameEditor().setText ("Soft");
    // Unticking this one row leaves out both brushselection keys. With transparency unticked too,
    // one of the four values is left to store.
    editor.getAttributeList().setTicked ("currentbrush", false);
    editor.getAttributeList().setTicked ("transparency", false);
    ASSERT_TRUE (editor.commit());
    EXPECT_EQ (editor.getResult(), 1);

    mgr().unload();
    auto* soft = mgr().findPreset ("Studio", "Soft");
    ASSERT_NE (soft, nullptr);
    EXPECT_EQ (soft->getProperties().getAllProperties().getAllKeys(), juce::StringArray ({ "brushSizeInFinalImageSys" }));
    // "Dry" and "Wet" are there first, so the new preset comes third; order numbers start at 1.
    EXPECT_EQ (soft->getOrderNr(), 3);
}

TEST_F (PresetDialogTest, NewCategoryFromTheEditor)
{
    BrushPresetEditor::Request request;
    request.newPreset = std::make_unique<BrushPreset>();
    request.preset = request.newPreset.get();
    BrushPresetEditor editor (request);
    auto& box = editor.getCategoryBox();

    ScriptedDialogService::Answer name;
    name.result = 1;
    name.text = "Sketching";
    // Queued beforehand, because selecting "<New>" opens the name question inside setSelectedId().
    dialogs.addAnswer (name);
    box.setSelectedId (10000, juce::sendNotificationSync);
    // The editor works on the caller's request, so the caller can see that its category lists are
    // out of date.
    EXPECT_TRUE (request.categoriesChanged);
    EXPECT_EQ (box.getSelectedSecondText(), "Sketching");
    // The new category is on disk although commit() was not called.
    EXPECT_TRUE (BrushPresetMgr::getCategoryFile().loadFileAsString().contains ("<name>Sketching</name>"));

    box.setSelectedId (10000, juce::sendNotificationSync);   // cancelled: the first item
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
}

TEST_F (PresetDialogTest, EditorUpdatesRenamesMovesAndCopies)
{
    auto& category = studio();
    auto* dry = category.findPresetByName ("Dry");
    mgr().createCategory ("Other", false);
    mgr().save();

    juce::PropertySet values (true);
    // A size of 40 where the stored preset has 12, so an update can be told from the old content.
    fillValues (values, "40");

    // Opens an editor on the preset "dry" points to, commits and returns the editor's result: 1
    // for a change to the preset itself, 2 for a copy, -1 when commit() refused. It reads "dry" at
    // the time of the call, so that variable has to be set again after an unload().
    auto run = [&] (const juce::String& target, const juce::String& name, bool copy)
    {
        BrushPresetEditor::Request request;
        // Looked up by id, since name and category change during the test. When it is not in
        // Studio it has been moved to Other.
        request.preset = mgr().findCategoryByName ("Studio")->findPresetById (dry->getId());
        if (request.preset == nullptr)
            request.preset = mgr().findCategoryByName ("Other")->findPresetById (dry->getId());
        request.toolValues = &values;
        request.creationWidth = 800;
        request.creationHeight = 600;
        request.categoryName = "Studio";
        request.keyNames = keyNames();
        request.isExisting = true;
        BrushPresetEditor editor (request);
        EXPECT_TRUE (editor.getCopyToggle().isVisible());
        select (editor.getCategoryBox(), target);
        editor.getNameEditor().setText (name);
        editor.getCopyToggle().setToggleState (copy, juce::dontSendNotification);
        return editor.commit() ? editor.getResult() : -1;
    };

    // an update in place is written (the modified bit is set on every edit)
    EXPECT_EQ (run ("Studio", "Dry", false), 1);
    // Without this the checks would see the edited object in memory, whether or not it was saved.
    mgr().unload();
    EXPECT_EQ (mgr().findPreset ("Studio", "Dry")->getProperties().getValue ("brushSizeInFinalImageSys"), "40");
    EXPECT_EQ (mgr().findPreset ("Studio", "Dry")->getCreationWidth(), 800);

    // a rename leaves no old file; a move neither
    dry = mgr().findPreset ("Studio", "Dry");
    EXPECT_EQ (run ("Studio", "Arid", false), 1);
    // File names are built from category and preset, so a rename or a move means another file, and
    // the old one must be gone.
    EXPECT_EQ (files(), juce::StringArray ({ "Studio.Arid.brushpreset", "Studio.Wet.brushpreset" }));
    EXPECT_EQ (run ("Other", "Arid", false), 1);
    EXPECT_EQ (files(), juce::StringArray ({ "Other.Arid.brushpreset", "Studio.Wet.brushpreset" }));
    mgr().unload();
    ASSERT_NE (mgr().findPreset ("Other", "Arid"), nullptr);
    EXPECT_EQ (mgr().findPreset ("Studio", "Arid"), nullptr);
    dry = mgr().findPreset ("Other", "Arid");

    // "Save as copy" under the same name in another case is refused; a clash in the target too
    EXPECT_EQ (run ("Other", "ARID", true), -1);
    // "Wet" is in Studio, and names are compared without case.
    EXPECT_EQ (run ("Studio", "wet", true), -1);
    // Being the first message of the test, this also shows that the update, the rename and the
    // move raised none.
    EXPECT_EQ (messages()[0], "Paint preset name must be changed. Please type a new preset name.");
    EXPECT_EQ (run ("Studio", "Arid copy", true), 2);
    mgr().unload();
    EXPECT_NE (mgr().findPreset ("Studio", "Arid copy"), nullptr);
    // A copy leaves its source where it was.
    EXPECT_NE (mgr().findPreset ("Other", "Arid"), nullptr);
}

TEST_F (PresetDialogTest, ManagerListsOrdersAndGuardsShippedEntries)
{
    auto& category = studio();
    BrushPresetSetupDialog dialog;
    EXPECT_EQ (dialog.getWidth(), 600);
    EXPECT_EQ (dialog.getHeight(), 400);
    EXPECT_EQ (dialog.getPresetsLabel().getText(), "Presets");

    // "Pencil" is not created by the test and is present in an emptied folder: it is a shipped
    // category, and neither it nor its presets can be deleted.
    dialog.getCategoryList().selectKey (mgr().findCategoryByName ("Pencil")->getId().toString());
    EXPECT_EQ (dialog.getPresetsLabel().getText(), "Pencil-Presets");
    EXPECT_FALSE (dialog.getDeleteCategoryButton().isEnabled());
    dialog.getPresetList().selectRow (0);
    EXPECT_FALSE (dialog.getDeletePresetButton().isEnabled());

    // Kept as text because the category object does not outlast the unload() further down, while
    // the id stays the same.
    const auto studioKey = category.getId().toString();
    dialog.getCategoryList().selectKey (studioKey);
    EXPECT_EQ (dialog.getPresetsLabel().getText(), "Studio-Presets");
    EXPECT_TRUE (dialog.getDeleteCategoryButton().isEnabled());
    EXPECT_EQ (dialog.getPresetList().getRows().size(), 2u);

    // moving "Wet" up stores the order; Studio moves up among the categories
    dialog.getPresetList().selectRow (1);
    EXPECT_TRUE (dialog.getDeletePresetButton().isEnabled());
    // The first argument picks the preset list (true) or the category list (false); the second
    // means up.
    dialog.getMoveButton (true, true).triggerClick();
    dialog.getMoveButton (false, true).triggerClick();
    // triggerClick() posts its click, so both moves happen while this loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    mgr().unload();
    juce::Array<BrushPreset*> presets;
    mgr().findCategoryByName ("Studio")->getPresets (presets);
    ASSERT_EQ (presets.size(), 2);
    EXPECT_EQ (presets[0]->getName(), "Wet");
    juce::Array<BrushPresetCategory*> categories;
    mgr().getCategories (categories);
    EXPECT_EQ (categories.getLast()->getName(), "Clone");   // Studio was last, now before Clone
    EXPECT_EQ (categories[categories.size() - 2]->getName(), "Studio");

    // delete asks; Yes removes the preset and its file
    BrushPresetSetupDialog second;
    second.getCategoryList().selectKey (studioKey);
    // Row 0 is "Wet" by now, as the order was changed above; so "Dry" is the file that remains.
    second.getPresetList().selectRow (0);
    dialogs.addAnswer (1);
    second.getDeletePresetButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_FALSE (dialogs.getCalls().empty());
    EXPECT_EQ (dialogs.getCalls().back().message, "Are you sure you want to remove this preset?");
    EXPECT_EQ (files(), juce::StringArray ({ "Studio.Dry.brushpreset" })) << files().joinIntoString (" ");
}

TEST_F (PresetDialogTest, SelectorListsPresetsOnceAndBadgesCloners)
{
    auto& category = studio();
    auto p = std::make_unique<BrushPreset> ("WET");   // refused: the list never shows names equal but for case
    EXPECT_FALSE (category.addPreset (std::move (p)));

    BrushPresetSelector selector;
    EXPECT_EQ (selector.getHeight(), 117);
    selector.setSize (300, 117);
    // At a width of 300 the box ends at 85 + 205 = 290, ten short of the edge, and so does button
    // 0 with 258 + 32. Buttons are counted from the right in steps of 37: 258 - 3 * 37 = 147 for
    // button 3.
    EXPECT_EQ (selector.getCategoryBox().getBounds(), juce::Rectangle<int> (85, 31, 205, 21));
    EXPECT_EQ (selector.getButton (0)->getBounds(), juce::Rectangle<int> (258, 83, 32, 32));
    EXPECT_EQ (selector.getButton (3)->getBounds(), juce::Rectangle<int> (147, 83, 32, 32));
    EXPECT_EQ (selector.getButton (3)->getTooltip(), "Save the current settings as a new preset");

    juce::MessageManager::getInstance()->runDispatchLoopUntil (80);   // past the refill's quiet time
    select (selector.getCategoryBox(), "Clone");
    auto& presets = selector.getPresetBox();
    ASSERT_GT (presets.getNumItems(), 0);
    // The list works with two pictures, 0 plain and 1 badged; a preset in "Clone" must use the
    // second.
    const int clonerImage = presets.getImageIndex (presets.getItemId (0));
    EXPECT_EQ (clonerImage, 1);   // the badged picture
    const auto plain = presets.getImages()[0], badged = presets.getImages()[1];
    // The badge sits at the bottom right, so the pictures differ 20 pixels in from that corner and
    // agree near the top left.
    EXPECT_NE (plain.getPixelAt (plain.getWidth() - 20, plain.getHeight() - 20), badged.getPixelAt (badged.getWidth() - 20, badged.getHeight() - 20));
    EXPECT_EQ (plain.getPixelAt (5, 5), badged.getPixelAt (5, 5));

    struct Listener : BrushPresetSelectorListener
    {
        juce::StringArray applied;
        void fillPreset (BrushPresetSelector&, BrushPreset&, bool&, juce::StringPairArray&) override {}
        void applyPreset (BrushPresetSelector&, BrushPreset& preset) override { applied.add (preset.getName()); }
    } listener;
    selector.addListener (&listener);
    // The name is matched without case and the preset is applied once messages run, not inside
    // this call; hence the loop that follows.
    selector.selectPresetLater ("Studio", "wet", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // One entry: the preset is applied a single time, under its stored spelling.
    EXPECT_EQ (listener.applied, juce::StringArray ({ "Wet" }));
    EXPECT_EQ (selector.getSelectedPresetName(), "Wet");
    EXPECT_TRUE (selector.isPresetApplied());
}

TEST_F (PresetDialogTest, SelectorSavesThroughTheEditorAndInstallsPackages)
{
    studio();
    BrushPresetSelector selector;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
    select (selector.getCategoryBox(), "Studio");

    struct Filler : BrushPresetSelectorListener
    {
        void fillPreset (BrushPresetSelector&, BrushPreset& preset, bool&, juce::StringPairArray& names) override
        {
            // Stands for the tool's current settings. This value is what makes the saved preset
            // count as a cloner further down.
            preset.getProperties().setValue ("cloningMode", "10");
            names.set ("cloningMode", "Cloning Mode");
        }
        void applyPreset (BrushPresetSelector&, BrushPreset&) override {}
    } filler;
    selector.addListener (&filler);

    ScriptedDialogService::Answer edit;
    // Runs while the editor is open inside savePreset(). It types the name and commits, as a user
    // would.
    edit.action = [this]
    {
        auto* editor = dynamic_cast<BrushPresetEditor*> (dialogs.getCalls().back().parent);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (dialogs.getCalls().back().title, "Paint Preset Editor");
        EXPECT_EQ (editor->getCategoryBox().getSelectedSecondText(), "Studio");   // the selected category
        editor->getNameEditor().setText ("Copying");
        EXPECT_TRUE (editor->commit());
    };
    dialogs.addAnswer (edit);
    selector.savePreset();
    // The preset just saved becomes the selected one without any further call.
    EXPECT_EQ (selector.getSelectedPresetName(), "Copying");
    ASSERT_NE (selector.getSelectedPreset(), nullptr);
    EXPECT_TRUE (selector.getSelectedPreset()->isCloner());

    // three new presets in a package: one message with the count
    const juce::File package = getBrushesFolder().getSiblingFile ("three-presets-" + juce::String (juce::Random::getSystemRandom().nextInt()) + ".zip");
    {
        juce::ZipFile::Builder builder;
        for (auto* n : { "One", "Two", "Three" })
        {
            juce::XmlElement root ("BrushPreset");
            root.setAttribute ("categoryid", mgr().findCategoryByName ("Studio")->getId().toString());
            root.setAttribute ("categoryname", "Studio");
            root.createNewChildElement ("name")->addTextElement (n);
            auto text = root.toString();
            // The last argument makes the stream copy the text. The builder reads its entries in
            // writeToStream(), when this loop's strings are gone. It also takes over the stream,
            // so nothing is deleted here.
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9,
                              juce::String (n) + ".brushpreset", juce::Time::getCurrentTime());
        }
        juce::FileOutputStream out (package);
        // A juce::FileOutputStream opens an existing file for appending, so position and length
        // are reset before the archive is written. The block closes the file before it is
        // installed.
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    // Forgets the editor's calls, so that call 0 below is the file chooser.
    dialogs.clear();
    dialogs.addFileAnswer (package);
    selector.installPresets();
    package.deleteFile();
    ASSERT_FALSE (dialogs.getCalls().empty());
    EXPECT_EQ (dialogs.getCalls()[0].title, "Choose the preset(s) to be installed");
    EXPECT_NE (dialogs.getCalls()[0].text.indexOf ("*.brushpreset"), -1);
    EXPECT_EQ (messages(), juce::StringArray ({ "3 preset(s) have been successfully installed." }));
    EXPECT_EQ (selector.getSelectedPresetName(), "Copying");   // the selection is kept
}

// A preset save that cannot write its file (a full disk) says so, naming the file, and what was on
// disk stays as it was: the editor (a new category, an update, a rename), the installer and the
// manager (an order, a new category).
TEST_F (PresetDialogTest, ASaveThatCannotWriteNamesTheFileAndKeepsTheOldOne)
{
    const auto folder = getBrushesFolder();
    const auto inFolder = [&] (const juce::String& name) { return folder.getChildFile (name).getFullPathName(); };
    // Maps file names to contents, so one comparison finds files that were changed, removed or
    // newly created.
    const auto onDisk = [&]
    {
        juce::StringPairArray contents;
        for (auto& f : folder.findChildFiles (juce::File::findFiles, false))
            contents.set (f.getFileName(), f.loadFileAsString());
        return contents;
    };
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill-presetsave-" + juce::String ((int) ::getpid()));
    scratch.createDirectory();
    // Written before the size limit applies, and outside the Brushes folder, so it does not appear
    // in the comparison. It has no category id, so it finds Studio by name.
    scratch.getChildFile ("glaze.brushpreset").replaceWithText ("<BrushPreset categoryname=\"Studio\"><name>Glaze</name></BrushPreset>");

    // Keeping the name makes this an update, another name a rename. The size of 40 gives the save
    // something new to write. commit() returns true although writing fails; the failure is
    // reported by a message.
    const auto editExisting = [&] (const juce::String& name)
    {
        juce::PropertySet values (true);
        fillValues (values, "40");
        BrushPresetEditor::Request request;
        request.preset = mgr().findPreset ("Studio", "Dry");
        request.toolValues = &values;
        request.categoryName = "Studio";
        request.keyNames = keyNames();
        request.isExisting = true;
        BrushPresetEditor editor (request);
        select (editor.getCategoryBox(), "Studio");
        editor.getNameEditor().setText (name);
        EXPECT_TRUE (editor.commit());
    };

    std::unique_ptr<BrushPresetSetupDialog> dialog;   // the manager, its category chosen before the disk is full
    // The file is the path that the warning has to name. For a rename this is the new file, not
    // the old one.
    struct Case { const char* what; std::function<void()> run; juce::String file; };
    const Case cases[] = {
        { "editor, new category", [&]
          {
              BrushPresetEditor::Request request;
              request.newPreset = std::make_unique<BrushPreset>();
              request.preset = request.newPreset.get();
              BrushPresetEditor editor (request);
              ScriptedDialogService::Answer name;
              name.result = 1;
              name.text = "Sketching";
              dialogs.addAnswer (name);
              // The category is saved inside this call, while the limit still applies.
              editor.getCategoryBox().setSelectedId (10000, juce::sendNotificationSync);
          }, BrushPresetMgr::getCategoryFile().getFullPathName() },
        { "editor, update", [&] { editExisting ("Dry"); }, inFolder ("Studio.Dry.brushpreset") },
        { "editor, rename", [&] { editExisting ("Arid"); }, inFolder ("Studio.Arid.brushpreset") },
        { "installer", [&]
          {
              dialogs.addFileAnswer (scratch.getChildFile ("glaze.brushpreset"));
              BrushPresetSelector selector;
              selector.installPresets();
              // A failed save must not be followed by the message that reports installed presets.
              for (auto& m : messages())
                  EXPECT_FALSE (m.contains ("successfully")) << m;
          }, inFolder ("Studio.Glaze.brushpreset") },
        { "manager, order", [&]
          {
              // Row 1 is "Wet"; moving it up changes its order number, so its file is the one
              // named.
              dialog->getPresetList().selectRow (1);
              dialog->getMoveButton (true, true).triggerClick();
              // The click is carried out in this loop. It has to run here, before the caller lifts
              // the size limit.
              juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
          }, inFolder ("Studio.Wet.brushpreset") },
        { "manager, new category", [&]
          {
              // A manager of its own, which hides the outer variable of the same name.
              BrushPresetSetupDialog dialog;
              ScriptedDialogService::Answer name;
              name.result = 1;
              name.text = "Inks";
              dialogs.addAnswer (name);
              dialog.getAddButton().triggerClick();
              juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
          }, BrushPresetMgr::getCategoryFile().getFullPathName() },
    };

    for (const auto& c : cases)
    {
        // Clearing also drops what the previous case changed in memory but could not write, so
        // that it does not get saved here.
        clear();
        studio();
        dialogs.clear();
        dialog = std::make_unique<BrushPresetSetupDialog>();
        dialog->getCategoryList().selectKey (mgr().findCategoryByName ("Studio")->getId().toString());
        // Cleared a second time, so that calls recorded while the manager was being built do not
        // count as messages of the case.
        dialogs.clear();
        const auto before = onDisk();
        ASSERT_TRUE (before.containsKey ("Studio.Dry.brushpreset"));
        {
            // Set after the snapshot and gone before the checks, so the limit affects nothing but
            // the case itself.
            test::ScopedFileSizeLimit full (16);
            ASSERT_TRUE (full.applied);
            c.run();
        }
        juce::StringArray warnings;
        for (auto& m : messages())
            if (m.startsWith ("The paint presets could not be saved to "))
                warnings.add (m);
        // Exactly one warning: a save that fails must not be silent, nor be reported twice.
        ASSERT_EQ (warnings.size(), 1) << c.what << ": " << messages().joinIntoString ("|");
        EXPECT_TRUE (warnings[0].contains (c.file)) << c.what << ": " << warnings[0];
        EXPECT_TRUE (warnings[0].endsWith (". The disk may be full or the folder may not be writable.")) << c.what;
        // Covers leftovers too: after the failed rename, "Studio.Arid.brushpreset" must not exist
        // and "Studio.Dry.brushpreset" must be unchanged.
        EXPECT_EQ (onDisk(), before) << c.what << ": the files on disk stay as they were";
        // The manager goes before the next round unloads the library whose entries it lists.
        dialog = nullptr;
    }
    scratch.deleteRecursively();
}
