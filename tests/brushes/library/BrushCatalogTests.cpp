/*
 * Checks the brush catalogue and what is built on it: the models of the brush picker, the service
 * that feeds them and the editor for a family's active tips. The fixture writes a small set of
 * brush, description and category files, then loads the singleton catalogue from them, and the
 * tests look up entries by category identifier and name. Model tests that need items loaded on
 * demand install the catalogue service for their own scope. One test calls a static name helper
 * without the fixture. The editor test answers its dialogs from a script queued before each call.
 */
#include "brushes/library/BitmapBrushes.h"
#include "brushes/library/BrushCatalog.h"
#include "brushes/library/BrushSelectorModels.h"
#include "foundation/FolderHelpers.h"
#include "model/ResourceBasedModel.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include <unistd.h>
#include <gtest/gtest.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    void write (const juce::File& f, const juce::String& text = "opaque 1.0\n")
    {
        // Needed for the installed set, whose files lie in sub-folders such as "classic" that do
        // not exist yet.
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }

    // The category element holds a key, not a shown name. The catalogue turns "oils" into the
    // category "Oils" through "brushcategory_oils.xml".
    juce::String brushXml (const char* category, const char* displayName = "")
    {
        return juce::String ("<brush><displayname>") + displayName + "</displayname><category>" + category + "</category></brush>";
    }

    // The two names do different work: name becomes the category's identifier, by which the tests
    // look it up, and displayname is what the user sees. For "oils" they are "Oils" and "Oil
    // paints".
    juce::String categoryXml (const char* name, const char* displayName)
    {
        return juce::String ("<brushcategory><displayname>") + displayName + "</displayname><name>" + name + "</name></brushcategory>";
    }

    /** A Brushes folder and an installed MyPaint set of fixture files, and a fresh catalogue over both. */
    struct CatalogTest : ::testing::Test
    {
        juce::File brushes = getBrushesFolder();
        // The process number keeps test programs that run at the same time from deleting each
        // other's set.
        juce::File set = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("quill_mypaintset_" + juce::String ((int) ::getpid()));

        void SetUp() override
        {
            brushes.deleteRecursively();
            brushes.createDirectory();
            set.deleteRecursively();
            // Both singletons outlive a test. The reload discards active flags set by an earlier
            // test, and the reset below discards its catalogue entries.
            BrushStateMgr::getInstance().reload();
            BrushCatalog::resetForTesting();

            write (brushes.getChildFile ("Plain.myb"));
            write (brushes.getChildFile ("Ink.myb"));
            // Where the file system ignores case this write replaces "Ink.myb"; elsewhere there
            // are two files. The catalogue must hold one brush in both cases.
            write (brushes.getChildFile ("INK.myb"));   // once: names differ only in case
            write (brushes.getChildFile ("Keyed.myb"));
            // No "brushcategory_nokey.xml" is written, so the key itself has to serve as the
            // category identifier.
            write (brushes.getChildFile ("Keyed.xml"), brushXml ("nokey", "Keyed brush"));
            write (brushes.getChildFile ("Filed.myb"));
            write (brushes.getChildFile ("Filed.xml"), brushXml ("oils", "Filed brush"));
            write (brushes.getChildFile ("brushcategory_oils.xml"), categoryXml ("Oils", "Oil paints"));

            write (brushes.getChildFile ("brush_charcoal_02-1.png"), "x");
            write (brushes.getChildFile ("brush_charcoal_02-2.png"), "x");
            write (brushes.getChildFile ("brush_charcoal_02-1_prev.png"), "x");
            write (brushes.getChildFile ("brush_chalkx-1.png"), "x");
            // The tip names a key that has no category file, while its family's description names
            // "chalks", which has one. That sets up the fallback from the tip to its family.
            write (brushes.getChildFile ("brush_chalkx-1.xml"), brushXml ("nowhere"));
            write (brushes.getChildFile ("brushfamily_chalkx.xml"), brushXml ("chalks", "Chalk X"));
            write (brushes.getChildFile ("brushcategory_chalks.xml"), categoryXml ("Chalks", "Chalks"));
            write (brushes.getChildFile ("brush_charcoal_02-demo.png"), "x");

            write (set.getChildFile ("classic/pen.myb"), "{}");
            write (set.getChildFile ("classic/pen_prev.png"), "x");
            // Same file name as in "classic", so the two brushes can be told apart only by the
            // category made from their sub-folder.
            write (set.getChildFile ("deevad/pen.myb"), "{}");

            // Has to come before load(), which reads the set from the folder given here.
            catalog().setMyPaintBrushSetFolder (set);
            catalog().load();
        }

        void TearDown() override
        {
            BrushCatalog::resetForTesting();
            brushes.deleteRecursively();
            set.deleteRecursively();
        }

        // Asked for again on each use instead of being kept, because resetForTesting() can come
        // between two calls.
        static BrushCatalog& catalog()  { return *BrushCatalog::getInstance(); }

        // Null when either the category or the item is missing. The pointer is not owned by the
        // caller, so it should not be held across a reset or a reload.
        static BrushCatalogEntry* entry (const juce::String& category, const juce::String& name)
        {
            auto* c = catalog().findCategory (category);
            return c != nullptr ? c->findItem (name) : nullptr;
        }

        // Counts list places, not distinct brushes: a scanned tip stands in its category and in
        // its family and counts twice. It is meant for comparing two totals.
        static int totalItems()
        {
            int n = 0;
            for (auto& [id, c] : catalog().getCategories())
                n += c->items.size();
            for (auto& [id, f] : catalog().getFamilies())
                n += f->items.size();
            return n;
        }
    };
}

TEST_F (CatalogTest, AlgorithmicBrushesAreFiledByTheirDescriptions)
{
    // The first column is the identifier used for the lookup, the third the name shown. Several
    // identifiers may share a shown name: both "nokey" and "Uncategorized_algorithm" read
    // "Uncategorized".
    struct { const char* category; const char* name; const char* categoryName; const char* displayName; bool fromFile; } cases[] = {
        { "Uncategorized_algorithm", "Plain", "Uncategorized", "", false },       // no description
        { "nokey", "Keyed", "Uncategorized", "Keyed brush", true },               // a key without its category file
        { "Oils", "Filed", "Oil paints", "Filed brush", true },                   // the category file names and shows it
        { "classic", "pen", "classic", "", false },                               // the installed set's sub-folders
        { "deevad", "pen", "deevad", "", false },
    };
    for (auto& c : cases)
    {
        auto* e = entry (c.category, c.name);
        ASSERT_NE (e, nullptr) << c.name << " in " << c.category;
        EXPECT_EQ (e->brushType, BrushCatalogEntry::algorithmic);
        EXPECT_EQ (e->displayName, juce::String (c.displayName)) << c.name;
        EXPECT_EQ (catalog().findCategory (c.category)->displayName, juce::String (c.categoryName)) << c.name;
        EXPECT_EQ (e->fromFile, c.fromFile) << c.name;
        EXPECT_EQ (e->categoryId, juce::String (c.category));
        // The preview name is formed from the brush name whether or not such a file exists; among
        // these cases only "classic/pen" has one on disk.
        EXPECT_EQ (e->previewName, juce::String (c.name) + "_prev.png");
    }
    EXPECT_EQ (entry ("classic", "pen")->folder, set.getChildFile ("classic"));
    // An empty folder stands for a brush from the Brushes folder, whereas brushes of the installed
    // set carry their own sub-folder.
    EXPECT_EQ (entry ("Uncategorized_algorithm", "Plain")->folder, juce::File());

    // Compares without regard to case, so the test does not depend on which of the two spellings
    // the catalogue kept.
    int inks = 0;
    for (auto* e : catalog().findCategory ("Uncategorized_algorithm")->items)
        inks += e->name.equalsIgnoreCase ("ink") ? 1 : 0;
    EXPECT_EQ (inks, 1);

    // The program's own brushes are embedded in the category "basic".
    ASSERT_NE (entry ("basic", "qlm_basic_01"), nullptr);
    EXPECT_EQ (catalog().findCategory ("basic")->displayName, "basic");
}

TEST_F (CatalogTest, ScannedTipsAndFamilies)
{
    // The family name is what lies between "brush_" and the dash, so the number 02 belongs to the
    // name and the 1 and 2 behind the dash tell the members apart.
    auto* family = catalog().findFamily ("charcoal_02");
    ASSERT_NE (family, nullptr);
    EXPECT_EQ (family->items.size(), 2);          // the preview and the demonstration are never entries
    EXPECT_EQ (family->displayName, "charcoal_02");
    EXPECT_EQ (family->categoryId, "Uncategorized_family");
    ASSERT_NE (entry ("Uncategorized_family", "charcoal_02"), nullptr);

    auto* tip = entry ("Uncategorized_scanned", "brush_charcoal_02-1");
    ASSERT_NE (tip, nullptr);
    EXPECT_EQ (tip->brushType, BrushCatalogEntry::scanned);
    // Without a description the shown name comes from the file name: the prefix goes and the
    // underscore becomes a space, while the dash and number stay.
    EXPECT_EQ (tip->displayName, "charcoal 02-1");
    EXPECT_EQ (tip->fileName, "brush_charcoal_02-1.png");
    // A scanned tip is its own preview. The "_prev.png" written beside it is not used for this.
    EXPECT_EQ (tip->previewName, "brush_charcoal_02-1.png");
    EXPECT_EQ (family->items.getFirst().get(), tip);   // shared, not copied

    for (auto& [id, c] : catalog().getCategories())
        for (auto* e : c->items)
            EXPECT_FALSE (e->name.containsIgnoreCase ("_prev")) << e->name;

    // A tip whose own description names a key without a category file takes its family's.
    EXPECT_NE (entry ("Chalks", "brush_chalkx-1"), nullptr);
    // The family is an entry of its own, filed in the same category as its tip. Its key "chalks"
    // led to the identifier "Chalks" through the category file.
    EXPECT_NE (entry ("Chalks", "chalkx"), nullptr);
    EXPECT_EQ (catalog().findFamily ("chalkx")->displayName, "Chalk X");

    // The embedded tips form their families too.
    EXPECT_NE (catalog().findFamily ("Chalk_01"), nullptr);
}

TEST_F (CatalogTest, QueriesAndReloading)
{
    juce::ReferenceCountedArray<BrushCatalog::Category> withFamilies;
    // Has no items, so it must not appear in the answer for any brush type.
    catalog().getOrCreateCategory ("Empty", "Empty");
    catalog().getCategoriesContaining (BrushCatalogEntry::family, withFamilies);
    ASSERT_FALSE (withFamilies.isEmpty());
    for (auto* c : withFamilies)
    {
        bool hasFamily = false;
        for (auto* e : c->items)
            hasFamily = hasFamily || e->brushType == BrushCatalogEntry::family;
        EXPECT_TRUE (hasFamily) << c->name;
    }
    juce::ReferenceCountedArray<BrushCatalog::Category> withAlgorithmic;
    catalog().getCategoriesContaining (BrushCatalogEntry::algorithmic, withAlgorithmic);
    for (auto* c : withAlgorithmic)
        EXPECT_NE (c->name, "Empty");
    // The comparison is strict, so a category listed twice would fail as well as one out of order.
    for (int i = 1; i < withAlgorithmic.size(); ++i)
        EXPECT_LT (withAlgorithmic[i - 1]->name, withAlgorithmic[i]->name);   // identifier order

    juce::ReferenceCountedArray<BrushCatalogEntry> collected;
    // Type and category must both match. This category holds families only, so asking it for
    // scanned tips gives nothing.
    catalog().collectBrushes (BrushCatalogEntry::scanned, "Uncategorized_family", collected);
    EXPECT_TRUE (collected.isEmpty());
    catalog().collectBrushes (BrushCatalogEntry::family, "Uncategorized_family", collected);
    EXPECT_NE (collected.indexOf (catalog().findFamily ("charcoal_02")), -1);
    // Emptied first, so that the check below speaks only for the unknown category.
    collected.clear();
    catalog().collectBrushes (BrushCatalogEntry::family, "no such category", collected);
    EXPECT_TRUE (collected.isEmpty());

    juce::String familyId, categoryId, brushName;
    // The lookup ignores case. The category returned is the one the tip itself is filed in,
    // "Uncategorized_scanned", not the "Uncategorized_family" of its family.
    EXPECT_TRUE (catalog().findFamilyAndCategoryOfBrush ("BRUSH_CHARCOAL_02-2", familyId, categoryId));
    EXPECT_EQ (familyId, "charcoal_02");
    EXPECT_EQ (categoryId, "Uncategorized_scanned");
    EXPECT_FALSE (catalog().findFamilyAndCategoryOfBrush ("Plain", familyId, categoryId));   // in no family

    // Goes the other way: from a family to its first tip and to that tip's category, which
    // "chalkx" shares with its tip.
    EXPECT_TRUE (catalog().getFamilyFirstBrushAndCategory ("chalkx", brushName, categoryId));
    EXPECT_EQ (brushName, "brush_chalkx-1");
    EXPECT_EQ (categoryId, "Chalks");
    EXPECT_FALSE (catalog().getFamilyFirstBrushAndCategory ("none", brushName, categoryId));

    const int before = totalItems();
    catalog().reloadType (BrushCatalogEntry::algorithmic);
    catalog().reloadType (BrushCatalogEntry::family);
    // Reloading a type has to replace its entries. If it merely added them, the total would grow
    // with each call.
    EXPECT_EQ (totalItems(), before);

    write (brushes.getChildFile ("Later.myb"));
    catalog().reloadType (BrushCatalogEntry::algorithmic);
    // Exactly one more, because an algorithmic brush stands in a category and in no family. A
    // scanned tip would be counted in both.
    EXPECT_EQ (totalItems(), before + 1);
}

TEST_F (CatalogTest, WithoutTheInstalledSetOneLineIsLogged)
{
    // SetUp has already loaded the catalogue with the set in place, so a fresh one is needed to
    // see a load without it.
    BrushCatalog::resetForTesting();
    catalog().setMyPaintBrushSetFolder (set.getChildFile ("missing"));
    // Created just before load(), so the count of one covers this load and not the one in SetUp.
    test::LogCapture log;
    catalog().load();
    EXPECT_EQ (catalog().findCategory ("classic"), nullptr);
    EXPECT_NE (entry ("Uncategorized_algorithm", "Plain"), nullptr);
    EXPECT_EQ (log.count ("no MyPaint brush set"), 1);
}

TEST_F (CatalogTest, GraphicSelectorLoadersReadTheCatalogue)
{
    const ScopedBrushCatalogService service;
    auto* installed = BrushCatalogService::get();
    ASSERT_NE (installed, nullptr);
    juce::Array<BrushCatalogItemInfo> infos;
    // Takes the category identifier "Oils", not the shown name "Oil paints". The label is the
    // description's display name, and the file name is the brush name with ".myb".
    installed->collectEntries (BrushCatalogEntry::algorithmic, "Oils", infos);
    ASSERT_EQ (infos.size(), 1);
    EXPECT_EQ (infos[0].name, "Filed");
    EXPECT_EQ (infos[0].label, "Filed brush");
    EXPECT_EQ (infos[0].brushFileName, "Filed.myb");
    BrushCatalogItemInfo first;
    // Asked for a family, the service describes its first tip, which a caller can use as a brush
    // straight away.
    ASSERT_TRUE (installed->findFamily ("charcoal_02", first));
    EXPECT_EQ (first.name, "brush_charcoal_02-1");
}

//==============================================================================
TEST_F (CatalogTest, BrushPickerGroupsAndCategoryOrder)
{
    const ScopedBrushCatalogService service;
    // The 7 is the sum of the group numbers 1, 2 and 4 checked below, so all three groups are
    // built. Other tests pass 3 or 4 to get a part of them.
    MyPaintBrushesSelectorModelBuilder builder (7, 0x4);
    EXPECT_EQ (builder.getMode(), 0x1924);
    EXPECT_EQ (builder.getThumbnailSize(), 150);
    EXPECT_TRUE (builder.getSelectorId().isEmpty());

    auto model = builder.build();
    ASSERT_NE (model, nullptr);
    struct { int id; const char* name; const char* category; } groups[] = {
        { 1, "Algorithmic brushes", "basic" }, { 2, "Bitmap brushes", nullptr }, { 4, "Brush families", nullptr } };
    for (auto& g : groups)
    {
        auto* group = model->findGroupById (g.id);
        ASSERT_NE (group, nullptr) << g.id;
        EXPECT_EQ (group->getName(), juce::String (g.name));
        // Only the families group carries a decorator; the other two must have none.
        EXPECT_EQ (group->getDecorator() != nullptr, g.id == 4);
        if (g.category != nullptr)
        {
            ASSERT_NE (group->getCurrentCategory(), nullptr);
            EXPECT_EQ (group->getCurrentCategory()->getName(), juce::String (g.category));   // the default
            EXPECT_EQ (group->getCurrentCategory()->getStoredItemName(), "qlm_basic_01");
        }
    }

    juce::Array<GraphicSelectorCategory*> algorithmic;
    model->getCategoriesOfGroup (model->findGroupById (1), algorithmic);
    ASSERT_GE (algorithmic.size(), 4);
    EXPECT_EQ (algorithmic.getFirst()->getName(), "basic");
    EXPECT_EQ (algorithmic.getLast()->getLabel(), "Uncategorized");
    EXPECT_EQ (algorithmic[algorithmic.size() - 2]->getLabel(), "Uncategorized");   // "nokey" is shown so too
    // Leaves out "basic", fixed at the front, and the two "Uncategorized" entries at the end. With
    // six categories it compares places 1 with 2 and 2 with 3. The order is by shown label,
    // ignoring case.
    for (int i = 2; i < algorithmic.size() - 2; ++i)
        EXPECT_LE (algorithmic[i - 1]->getLabel().compareIgnoreCase (algorithmic[i]->getLabel()), 0);
    EXPECT_EQ (algorithmic.getFirst()->getFlags(), 3);
    EXPECT_EQ (algorithmic.getFirst()->getSmallWidth(), 54);
    EXPECT_EQ (algorithmic.getFirst()->getLargeWidth(), 90);

    auto* oils = model->findCategoryByName ("Oils");
    ASSERT_NE (oils, nullptr);
    // The item is there because the catalogue service is installed for this test; the category
    // asks it for its entries.
    ASSERT_EQ (oils->getNumItems(), 1);   // loaded from the catalogue
    EXPECT_EQ (oils->getItem (0)->getName(), "Filed");
    EXPECT_EQ (oils->getItem (0)->getImageSource(), "Filed_prev.png");

    juce::Array<GraphicSelectorCategory*> families;
    model->getCategoriesOfGroup (model->findGroupById (4), families);
    bool chalks = false;
    for (auto* c : families)
        chalks = chalks || c->getName() == "Chalks";
    EXPECT_TRUE (chalks);
}

TEST_F (CatalogTest, TheFamiliesModelGivesThePickerItsFamilyCategoriesAndRefreshesWithoutDoubles)
{
    const ScopedBrushCatalogService service;
    BrushSelectorFamilyModelBuilder families (0x4);
    EXPECT_EQ (families.getMode(), 0x3924);
    auto own = families.build();
    auto* group = own->findGroupById (4);
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getName(), "Brush families");

    // Reads the names in the order of the group, so the comparisons below check order and
    // duplicates as well as content.
    auto namesOf = [] (GraphicSelectorModel& m)
    {
        juce::Array<GraphicSelectorCategory*> list;
        m.getCategoriesOfGroup (m.findGroupById (4), list);
        juce::StringArray names;
        for (auto* c : list)
            names.add (c->getName());
        return names;
    };
    const auto names = namesOf (*own);
    ASSERT_FALSE (names.isEmpty());
    // Passing 4 builds the families group alone. Its categories must match those of the separate
    // families builder, so that the two ways of filling the picker agree. The temporary model
    // lives until the end of this statement.
    EXPECT_EQ (namesOf (*MyPaintBrushesSelectorModelBuilder (4).build()), names);

    // A refresh keeps each category once and has it load its families again.
    auto* chalks = own->findCategoryByName ("Chalks");
    ASSERT_NE (chalks, nullptr);
    ASSERT_GT (chalks->getNumItems(), 0);
    // Run on a model that already has these categories. The same object must still be found
    // afterwards, so pointers to a category held elsewhere remain usable.
    BrushSelectorFamilyModelBuilder::addFamilyCategories (*own);
    EXPECT_EQ (namesOf (*own), names);
    EXPECT_EQ (own->findCategoryByName ("Chalks"), chalks);
    EXPECT_GT (chalks->getNumItems(), 0);
}

TEST_F (CatalogTest, BrushPickerWithoutAlgorithmicBrushes)
{
    catalog().clear();
    catalog().getOrCreateCategory ("tips", "Tips");
    BrushCatalogEntry::Ptr tip (new BrushCatalogEntry());
    tip->brushType = BrushCatalogEntry::scanned;
    tip->name = "brush_x-1";
    // Asking for "tips" again returns the category made above; a second one would make the bitmap
    // group hold two. The tip is reference counted and shared with the catalogue.
    catalog().getOrCreateCategory ("tips", "Tips").add (tip);

    auto model = MyPaintBrushesSelectorModelBuilder (3).build();
    // The group exists even though the catalogue has no algorithmic brush, so callers find an
    // empty group and not null.
    ASSERT_NE (model->findGroupById (1), nullptr);
    juce::Array<GraphicSelectorCategory*> algorithmic, bitmap;
    model->getCategoriesOfGroup (model->findGroupById (1), algorithmic);
    model->getCategoriesOfGroup (model->findGroupById (2), bitmap);
    EXPECT_TRUE (algorithmic.isEmpty());
    ASSERT_EQ (bitmap.size(), 1);
    EXPECT_EQ (bitmap[0]->getLabel(), "Tips");
    // The value 3 asks for groups 1 and 2 only, so group 4 is absent altogether rather than empty.
    EXPECT_EQ (model->findGroupById (4), nullptr);
}

TEST (ResourceBasedModel, CategoryWordsAndAnswers)
{
    // The word runs from the end of the prefix to the next underscore. In "texture_Canvas_01.jpg"
    // the prefix ends at 7 and the next underscore is at 14, so places 8 to 13 give "Canvas". A
    // name with further underscores stops at the first, and one without the prefix gives the empty
    // word.
    struct { const char* name; const char* word; } words[] = {
        { "texture_Canvas_01.jpg", "Canvas" },
        { "texture_Canvas.jpg", "" },          // no "_" after the prefix: the empty word
        { "texture__x.jpg", "" },              // the search starts one character after the prefix
        { "texture_A_b_c.jpg", "A" },
        { "other_Canvas_01.jpg", "" },
    };
    for (auto& w : words)
        EXPECT_EQ (ResourceBasedModel::categoryWordOf (w.name, "texture_"), juce::String (w.word)) << w.name;

    ResourceBasedModel builder ("Select", "texture_", true, 6432, { 48, 48 }, { 90, 90 }, "texturepicker");
    EXPECT_EQ (builder.getMode(), 6432);
    EXPECT_EQ (builder.getThumbnailSize(), 200);
    EXPECT_EQ (builder.getSelectorId(), "texturepicker");
}

//==============================================================================
namespace
{
    // Puts commands and state changes into one list, so a test can see that a command was sent
    // between "suspend" and "resume".
    struct CommandLog : ICustomCommandExecuted
    {
        juce::StringArray calls;
        void customCommand (int id, void*) override        { calls.add ("command " + juce::String (id)); }
        void customCommandState (bool flag) override       { calls.add (flag ? "suspend" : "resume"); }
    };
}

TEST_F (CatalogTest, ActiveTipsEditor)
{
    // The family picker with the family selected.
    GraphicSelectorModel::Ptr picker = new GraphicSelectorModel();
    auto* group = picker->addGroup (GraphicSelectorCategoryGroup::create ("Brush families", 4));
    auto* families = picker->addCategory (GraphicSelectorCategory::create ("f", "f", 4, 3, nullptr));
    // The name "charcoal_02" finds the family's files; the label "Charcoal" is what later appears
    // in the dialog title.
    families->addItem (GraphicSelectorItem::create ("charcoal_02", "Charcoal", {}, {}));
    families->setSelectedItem (families->getItem (0), false);
    group->setCurrentCategory (families, false);

    juce::ReferenceCountedObjectPtr<BrushFamilyEditorAsGroupDecorator> decorator (new BrushFamilyEditorAsGroupDecorator());
    CommandLog log;
    decorator->attachToSelector (nullptr, group, nullptr, &log);
    ASSERT_NE (decorator->getButton(), nullptr);
    EXPECT_EQ (decorator->getButton()->getButtonText(), "Select active brushes");
    decorator->layoutInSelector (group, nullptr, { 10, 5, 400, 21 });
    // The button is 100 wide and sits at the right end of the area: 10 + 400 - 100 = 310. Its top
    // and height are those of the area.
    EXPECT_EQ (decorator->getButton()->getBounds(), juce::Rectangle<int> (310, 5, 100, 21));

    // The tips model lists the family's files; refusing while all are inactive.
    auto tips = BrushFamilyEditorAsGroupDecorator::buildTipsModel ("charcoal_02");
    // Two of the four files of this family are listed; the preview and the demonstration picture
    // are left out.
    ASSERT_EQ (tips->getDefaultCategory()->getNumItems(), 2);
    EXPECT_TRUE (tips->getDefaultCategory()->getItem (0)->getState());
    for (auto* item : tips->getDefaultCategory()->getItems())
        item->setState (false, false);
    juce::String message;
    EXPECT_FALSE (decorator->validateSelection (tips.get(), message));
    EXPECT_EQ (message, "Brush families should have at least one active member.");
    // One active tip is enough to pass. These changes are made in a model of the test's own, and
    // the flags checked after the cancelled dialog are still the stored ones.
    tips->getDefaultCategory()->getItem (1)->setState (true, false);
    EXPECT_TRUE (decorator->validateSelection (tips.get(), message));

    ScriptedDialogService dialogs;
    const ScopedDialogService scope { dialogs };

    // Cancel stores nothing; OK stores the toggles and tells the selector.
    dialogs.addAnswer (0);
    decorator->editActiveTips();
    EXPECT_TRUE (BrushStateMgr::getInstance().isActive ("brush_charcoal_02-1.png"));
    // The selector is resumed after a cancel as well, and no command is sent. A missing "resume"
    // would leave it suspended.
    EXPECT_EQ (log.calls, juce::StringArray ({ "suspend", "resume" }));

    ScriptedDialogService::Answer ok;
    ok.result = 1;
    // Plays the user's part: it reaches the selector inside the dialog through the recorded call
    // and switches off the first tip before the dialog's result of 1 is handled.
    ok.action = [&]
    {
        auto* content = dialogs.getCalls().back().parent;
        auto* selector = dynamic_cast<GraphicSelector*> (content);
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getWidth(), 570);
        EXPECT_EQ (selector->getHeight(), 400);
        EXPECT_EQ (selector->getMode(), 23);
        EXPECT_EQ (selector->getId(), "brushfamily.graphicselector");
        selector->getModel()->getDefaultCategory()->getItem (0)->setState (false, false);
    };
    dialogs.addAnswer (ok);
    // Drops the pair left by the cancelled run, so the list checked below belongs to the accepted
    // one.
    log.calls.clear();
    decorator->editActiveTips();
    EXPECT_EQ (dialogs.getCalls().back().title, "Select active brushes from Charcoal");
    EXPECT_FALSE (BrushStateMgr::getInstance().isActive ("brush_charcoal_02-1.png"));
    // The untouched tip stays active, so accepting the dialog stores each tip's own state and not
    // one state for the whole family.
    EXPECT_TRUE (BrushStateMgr::getInstance().isActive ("brush_charcoal_02-2.png"));
    // The command comes before "resume", so the selector learns of the new selection while it is
    // still suspended.
    EXPECT_EQ (log.calls, juce::StringArray ({ "suspend", "command 1001", "resume" }));

    decorator->detachFromSelector (group, nullptr);
    // Detaching gives up the button, so a pointer taken from getButton() earlier must not be used
    // after this.
    EXPECT_EQ (decorator->getButton(), nullptr);
}
