/*
 * Drives the singleton preset manager against real files in the brushes folder and checks what it
 * writes, reads back, renames and deletes. Each test starts with that folder removed and the
 * manager unloaded, so the next call on the manager reads everything afresh. Tests either build
 * categories and presets through the manager or write XML by hand, then force a reread with
 * unload() or restart() and compare the files or the objects. Because a reread builds its objects
 * again, the tests look up categories and presets again after it.
 */
#include "brushes/library/BrushPresets.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XmlHelpers.h"
#include "tests/kit/LogCapture.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    /** An empty Brushes folder and a manager that reads it afresh. */
    struct PresetTest : ::testing::Test
    {
        void SetUp() override    { clear(); }
        void TearDown() override { clear(); }
        // Deletes the files and also unloads the manager: it is one shared instance, so without
        // the unload a test would still see the categories and presets an earlier test left in
        // memory.
        static void clear()
        {
            getBrushesFolder().deleteRecursively();
            BrushPresetMgr::getInstance()->unload();
        }
        static BrushPresetMgr& mgr()  { return *BrushPresetMgr::getInstance(); }

        /** Saves, forgets and reads everything again, as a restart does. */
        static void restart()
        {
            // A failed ASSERT leaves only this helper, not the calling test: the manager then
            // stays loaded and the test goes on with the objects it already had.
            ASSERT_TRUE (mgr().save());
            mgr().unload();
        }

        // A file that is absent reads as an empty string, so a wrong file name shows up as a
        // failed text comparison.
        static juce::String fileText (const juce::String& name)
        {
            return getBrushesFolder().getChildFile (name).loadFileAsString();
        }

        // The flags are replaced as a whole, not added to. Tests that edit a preset after a reload
        // set modifiedFlag themselves with addFlags() before they save.
        static std::unique_ptr<BrushPreset> preset (const juce::String& name, int flags = BrushPreset::newFlag)
        {
            auto p = std::make_unique<BrushPreset> (name);
            p->setFlags (flags);
            return p;
        }
    };

    // Keeps the order the category hands out; a caller that compares against a fixed list has to
    // sort first.
    juce::StringArray presetNames (BrushPresetCategory& c)
    {
        juce::Array<BrushPreset*> list;
        c.getPresets (list);
        juce::StringArray names;
        for (auto* p : list)
            names.add (p->getName());
        return names;
    }

    // Lists only preset files directly in the folder; brushpresets.category does not match the
    // pattern. Sorting makes the result independent of the order in which the file system returns
    // entries.
    juce::StringArray brushpresetFiles()
    {
        juce::StringArray names;
        for (auto& f : getBrushesFolder().findChildFiles (juce::File::findFiles, false, "*.brushpreset"))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }
}

TEST_F (PresetTest, BothFileFormatsAsStored)
{
    auto* c = mgr().createCategory ("Nibs", false);
    const auto categoryId = c->getId().toString();
    auto p = preset ("Fine <pen>");
    // The id is generated with the preset, so it has to be read before the pointer is moved into
    // the manager below.
    const auto presetId = p->getId().toString();
    p->setCreationSize (640, 480);
    p->getProperties().setValue ("brushSize", "12");
    // The category was created as "Nibs" and is addressed as "nibs": the lookup by name ignores
    // case.
    ASSERT_TRUE (mgr().addPreset ("nibs", std::move (p)));
    ASSERT_TRUE (mgr().save());

    const auto ext = juce::String (".brushpreset");
    // The angle brackets are not legal in file names and are dropped, so "Nibs.Fine <pen>" is
    // stored as "Nibs.Fine pen.brushpreset". Inside the XML the name keeps them.
    const auto fileName = juce::File::createLegalFileName ("Nibs.Fine <pen>") + ext;
    EXPECT_EQ (fileName, "Nibs.Fine pen" + ext);

    // The file is compared as one string, so the order of attributes and child elements and the
    // text format are fixed here along with the values. The preset never had an order number set;
    // as the first one in its category it is stored with 1.
    juce::XmlElement expected ("BrushPreset");
    expected.setAttribute ("categoryid", categoryId);
    expected.setAttribute ("categoryname", "Nibs");
    for (auto [tag, text] : { std::pair<const char*, juce::String> { "name", "Fine <pen>" }, { "id", presetId },
                              { "system", "false" }, { "ordernr", "1" }, { "creationtimeimagesize.width", "640" },
                              { "creationtimeimagesize.height", "480" }, { "supportsalphamap", "true" }, { "cloner", "false" } })
        writeChildText (&expected, tag, text);
    auto* v = expected.createNewChildElement ("properties")->createNewChildElement ("VALUE");
    v->setAttribute ("name", "brushSize");
    v->setAttribute ("val", "12");
    EXPECT_EQ (fileText (fileName), expected.toString (getFileTextFormat()));
    EXPECT_TRUE (fileText (fileName).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Line ends are unified so that the multi-line match below holds whichever kind the file was
    // written with.
    const auto categories = fileText ("brushpresets.category").replace ("\r\n", "\n");
    EXPECT_TRUE (categories.contains ("<PresetCategories>"));
    // The match stops right after the opening ordernr tag, which leaves the category's order
    // number open while fixing the indentation and the sequence name, system, id, ordernr.
    EXPECT_TRUE (categories.contains ("<BrushPresetCategory>\n    <name>Nibs</name>\n    <system>false</system>\n    <id>"
                                      + categoryId + "</id>\n    <ordernr>")) << categories;
    EXPECT_TRUE (categories.contains ("<thumbnail>pencil.jpg</thumbnail>"));

    mgr().unload();
    // Category, preset and, further down, the property key are all asked for in a different case
    // than they were stored in.
    auto* back = mgr().findPreset ("NIBS", "fine <PEN>");
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getCreationWidth(), 640);
    EXPECT_EQ (back->getProperties().getValue ("brushsize"), "12");
    EXPECT_TRUE (back->supportsAlphaMap());
}

TEST_F (PresetTest, ReadingDefaultsClonerAndForeignCategoryIds)
{
    auto* c = mgr().createCategory ("Copies", false);
    const auto id = c->getId().toString();
    // The category has to be on disk with its id before the unload below, since the hand-written
    // presets refer to it by that id.
    ASSERT_TRUE (mgr().save());

    // The body is pasted in unescaped, so it must already be well-formed XML. Every file claims
    // the category name "Copies"; only the id varies.
    auto write = [] (const juce::String& file, const juce::String& categoryId, const juce::String& body)
    {
        ASSERT_TRUE (getBrushesFolder().getChildFile (file).replaceWithText (
            "<BrushPreset categoryid=\"" + categoryId + "\" categoryname=\"Copies\">" + body + "</BrushPreset>"));
    };
    const juce::String props9 = "<properties><VALUE name=\"cloningMode\" val=\"9\"/></properties>";
    write ("Copies.Plain.brushpreset", id, "<name>Plain</name><cloner>true</cloner>");
    write ("Copies.Nine.brushpreset", id, "<name>Nine</name><cloner>true</cloner>" + props9);
    write ("Copies.Ten.brushpreset", id, "<name>Ten</name><properties><VALUE name=\"cloningMode\" val=\"10\"/></properties>");
    write ("Copies.None.brushpreset", id, "<name>None</name><cloner>true</cloner><properties/>");
    // The category name matches but the id is a fresh random one, and the preset is not taken into
    // "Copies": the id decides, not the name.
    write ("Copies.Other.brushpreset", juce::Uuid().toString(), "<name>Other</name>");
    // "maybe" is not a boolean, which costs this one preset; the other files in the folder still
    // load.
    write ("Copies.Broken.brushpreset", id, "<name>Broken</name><system>maybe</system>");

    mgr().unload();
    auto* clone = mgr().findCategoryByName ("copies");
    ASSERT_NE (clone, nullptr);
    auto names = presetNames (*clone);
    names.sort (true);
    EXPECT_EQ (names, juce::StringArray ({ "Nine", "None", "Plain", "Ten" }));   // not Other, not Broken

    // Once a properties element is present it overrules the cloner element: Nine says true but has
    // cloningMode 9 and ends up false, Ten has no cloner element but mode 10 and ends up true, and
    // None has an empty properties element and ends up false. Plain has no properties, so its
    // cloner element counts.
    struct { const char* name; bool cloner; } cases[] = { { "Plain", true }, { "Nine", false }, { "Ten", true }, { "None", false } };
    for (auto& k : cases)
    {
        auto* p = clone->findPresetByName (k.name);
        ASSERT_NE (p, nullptr) << k.name;
        EXPECT_EQ (p->isCloner(), k.cloner) << k.name;
        // An absent supportsalphamap element reads as false, whereas a preset built in code starts
        // with true, as checked after the loop. An absent ordernr reads as 0.
        EXPECT_FALSE (p->supportsAlphaMap()) << k.name;
        EXPECT_EQ (p->getOrderNr(), 0);
    }
    EXPECT_TRUE (BrushPreset().supportsAlphaMap());
}

TEST_F (PresetTest, CategoryMergeBadBooleanAndEmptyNames)
{
    // Default-constructed JUCE Uuids are random, so a and b differ from each other and from the
    // shipped ids.
    const juce::Uuid a, b;
    auto category = [] (const juce::String& name, const juce::Uuid& id, int order, const char* system = "true")
    {
        return "<BrushPresetCategory><name>" + name + "</name><system>" + system + "</system><id>" + id.toString()
               + "</id><ordernr>" + juce::String (order) + "</ordernr><thumbnail>ink.png</thumbnail></BrushPresetCategory>";
    };
    // The entries are read in order. The second one shares id a with "First", so it moves that
    // category from 5 to 1 and its own name is ignored. "Bad" is dropped before it can claim id b,
    // which leaves "Second" to come in as a new category with order 3.
    ASSERT_TRUE (BrushPresetMgr::getCategoryFile().replaceWithText (
        "<PresetCategories>" + category ("First", a, 5) + category ("Renamed", a, 1) + category ("Bad", b, 2, "maybe")
        + category ("", juce::Uuid(), 0) + category ("Second", b, 3) + "</PresetCategories>"));

    // The capture has to be in place before getCategories(), because that call triggers the load
    // that logs the bad boolean.
    test::LogCapture log;
    juce::Array<BrushPresetCategory*> list;
    mgr().getCategories (list);
    EXPECT_TRUE (log.contains ("BrushPresetMgr::loadPresets - InvalidNodeValueException - "));

    juce::StringArray names;
    // The list also holds the shipped categories, so it is narrowed to the two ids under test.
    for (auto* c : list)
        if (c->getId() == a || c->getId() == b)
            names.add (c->getName() + ":" + juce::String (c->getOrderNr()));
    // the entry with a known id changes only the order; the bad one is dropped; the empty name is not listed
    EXPECT_EQ (names, juce::StringArray ({ "First:1", "Second:3" }));
    EXPECT_NE (mgr().findCategoryById (a)->getThumbnail(), nullptr);

    restart();
    // The category without a name is still kept and written back on save. Either spelling of an
    // empty element is accepted.
    EXPECT_TRUE (fileText ("brushpresets.category").contains ("<name></name>") || fileText ("brushpresets.category").contains ("<name/>"));
}

TEST_F (PresetTest, NextNumberForName)
{
    auto* c = mgr().createCategory ("Numbers", false);
    // The result is one more than the highest number following the name, not the first gap: a bare
    // "Brush" gives 1, and with "Brush 1" and "brush 12" present it gives 13. "Other 40" has
    // another base name and does not count.
    EXPECT_EQ (c->nextNumberForName ("Brush"), 1);
    c->addPreset (preset ("Brush"));
    EXPECT_EQ (c->nextNumberForName ("Brush"), 1);
    c->addPreset (preset ("Brush 1"));
    c->addPreset (preset ("brush 12"));
    c->addPreset (preset ("Other 40"));
    EXPECT_EQ (c->nextNumberForName ("Brush"), 13);
    EXPECT_FALSE (c->addPreset (preset ("BRUSH")));   // names ignore case
}

TEST_F (PresetTest, CollidingFileNamesNeverOverwriteAnotherPreset)
{
    // Three pairs whose plain file names coincide: "A.B" with "C" and "A" with "B.C" both give
    // "A.B.C", "Pen/Nib" loses its slash and becomes "PenNib", and the two long names differ only
    // in their last character, which is lost when JUCE shortens a legal file name to 128
    // characters.
    mgr().createCategory ("A.B", false);
    mgr().createCategory ("A", false);
    mgr().createCategory ("Nibs", false);
    ASSERT_TRUE (mgr().addPreset ("A.B", preset ("C")));
    ASSERT_TRUE (mgr().addPreset ("A", preset ("B.C")));
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset ("Pen/Nib")));
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset ("PenNib")));
    const auto longName = juce::String::repeatedString ("x", 140);
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset (longName + "1")));
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset (longName + "2")));
    restart();

    // Six presets must give six files; a smaller number means one of a pair has replaced the
    // other.
    EXPECT_EQ (brushpresetFiles().size(), 6) << brushpresetFiles().joinIntoString ("\n");
    for (auto [category, name] : { std::pair<juce::String, juce::String> { "A.B", "C" }, { "A", "B.C" }, { "Nibs", "Pen/Nib" },
                                   { "Nibs", "PenNib" }, { "Nibs", longName + "1" }, { "Nibs", longName + "2" } })
        EXPECT_NE (mgr().findPreset (category, name), nullptr) << category << "/" << name;

    // saving again keeps each preset in its own file
    mgr().findPreset ("A", "B.C")->addFlags (BrushPreset::modifiedFlag);
    // Both halves of the clashing pair are marked, so one save rewrites both and neither may land
    // in the other's file or leave an extra one behind.
    mgr().findPreset ("A.B", "C")->addFlags (BrushPreset::modifiedFlag);
    restart();
    EXPECT_EQ (brushpresetFiles().size(), 6);
    EXPECT_NE (mgr().findPreset ("A.B", "C"), nullptr);
}

TEST_F (PresetTest, RenameMoveRemoveAndRemoveCategoryTouchTheirFilesOnly)
{
    mgr().createCategory ("Nibs", false);
    mgr().createCategory ("Tempera", false);
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset ("Old")));
    ASSERT_TRUE (mgr().addPreset ("Nibs", preset ("Keep")));
    ASSERT_TRUE (mgr().addPreset ("Tempera", preset ("Thick")));
    restart();

    // Fetched after the restart, so this is a preset read from "Nibs.Old.brushpreset". Saving it
    // under its new name must also make that old file disappear, while "Keep" and "Thick" stay as
    // they are.
    auto* p = mgr().findPreset ("Nibs", "Old");
    p->setName ("New");
    p->addFlags (BrushPreset::modifiedFlag);
    restart();
    EXPECT_EQ (brushpresetFiles(), juce::StringArray ({ "Nibs.Keep.brushpreset", "Nibs.New.brushpreset", "Tempera.Thick.brushpreset" }));

    auto* oil = mgr().findCategoryByName ("Tempera");
    auto* thick = oil->findPresetByName ("Thick");
    // There is no save between this call and the check: removing a preset deletes its file at
    // once.
    mgr().removePreset (oil->getId(), thick->getId());
    EXPECT_FALSE (getBrushesFolder().getChildFile ("Tempera.Thick.brushpreset").exists());

    // Takes the remaining preset files of the category along, here "Nibs.Keep" and "Nibs.New".
    mgr().removeCategory (mgr().findCategoryByName ("Nibs")->getId());
    EXPECT_TRUE (brushpresetFiles().isEmpty());
    // Unloads without saving, so "Nibs" can only be gone if removeCategory() itself updated the
    // stored categories. "Tempera" has no presets left but remains a category.
    mgr().unload();
    EXPECT_EQ (mgr().findCategoryByName ("Nibs"), nullptr);
    EXPECT_NE (mgr().findCategoryByName ("Tempera"), nullptr);
    EXPECT_FALSE (mgr().addPreset ("Missing", preset ("X")));
    EXPECT_EQ (mgr().findPreset ("Tempera", ""), nullptr);
}

TEST_F (PresetTest, ShippedCategoriesAndPresetsLoad)
{
    juce::Array<BrushPresetCategory*> list;
    mgr().getCategories (list);
    // The brushes folder is empty at this point, so these all come from the shipped set. The count
    // has to be adjusted whenever a shipped category is added or removed.
    ASSERT_EQ (list.size(), 18);
    for (auto* c : list)
    {
        EXPECT_TRUE (c->isSystem());
        EXPECT_NE (c->getThumbnail(), nullptr) << c->getName();
        juce::Array<BrushPreset*> presets;
        c->getPresets (presets);
        EXPECT_FALSE (presets.isEmpty()) << c->getName();
    }
    auto* charcoal = mgr().findPreset ("Charcoal", "Simple charcoal");
    ASSERT_NE (charcoal, nullptr);
    EXPECT_TRUE (charcoal->isSystem());
    EXPECT_EQ (charcoal->getProperties().getValue ("brushselection.item"), "charcoal");
    EXPECT_TRUE (mgr().findPreset ("Clone", "Clone brush")->isCloner());

    // a user entry with a shipped id moves that category only
    auto* pencil = mgr().findCategoryByName ("Pencil");
    // Unlike an edited preset, a category needs no flag here: changing the order number is enough
    // for save() to store it. The thumbnail name must still be the shipped one after the reload.
    pencil->setOrderNr (40);
    restart();
    EXPECT_EQ (mgr().findCategoryByName ("Pencil")->getOrderNr(), 40);
    EXPECT_EQ (mgr().findCategoryByName ("Pencil")->getThumbnailName(), "pencil.png");
    EXPECT_TRUE (brushpresetFiles().isEmpty());   // nothing changed, nothing written
}
