/*
 * Tests for the selector's model and for the loaders and factories that fill it. The model tests
 * build groups and categories in memory, with ScriptedLoader supplying item names on demand and
 * Recorder noting the listener calls in order. The loader tests work on the embedded textures, a
 * picture written to the brushes folder and an in-memory brush catalogue. Many expectations
 * concern when loading happens, so asking for items, selections or counts is itself a step that
 * can change the state.
 */
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "foundation/FolderHelpers.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Keeps one string for each notification, in the order they arrive, so a whole sequence can be
    // compared with a StringArray. A null item is noted as "item -".
    struct Recorder : IGraphicSelectorListener
    {
        juce::StringArray events;
        bool refuse = false;
        juce::String refusal;
        void categoryChanged (GraphicSelectorModel*, GraphicSelectorCategory* c) override { events.add ("category " + c->getName()); }
        void itemSelected (GraphicSelectorModel*, GraphicSelectorItem* i, const XImage*) override { events.add ("item " + (i ? i->getName() : "-")); }
        void categoryCleared (GraphicSelectorModel*, GraphicSelectorCategory* c) override
        {
            // Tells whether the call came while the category still reported isClearing() or once
            // that was over.
            events.add (juce::String ("cleared ") + (c->isClearing() ? "while clearing" : "after"));
        }
        // The message is written only on refusal, so an accepting listener leaves another
        // listener's text as it was.
        bool validateSelection (GraphicSelectorModel*, juce::String& m) override { if (refuse) m = refusal; return ! refuse; }
    };

    /** Counts the loads and appends the names given. */
    struct ScriptedLoader : IGraphicSelectorCategoryLoader
    {
        juce::StringArray names;
        // Counts calls, not items: a loader without names still counts each time it is asked.
        int loads = 0;
        void loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items) override
        {
            ++loads;
            for (auto& n : names)
                items.add (GraphicSelectorItem::create (n, {}, {}, n));
        }
    };

    // The items are not added here; they appear when the category first asks its loader. The
    // category takes over the loader, so the pointer given through loaderOut is only borrowed and
    // must not be deleted by the test.
    GraphicSelectorCategory* addCategory (GraphicSelectorModel& m, const juce::String& name, int group,
                                          juce::StringArray items, ScriptedLoader** loaderOut = nullptr)
    {
        auto c = GraphicSelectorCategory::create (name, {}, group, 0, nullptr);
        auto* loader = new ScriptedLoader();
        loader->names = items;
        c->setLoader (loader);
        if (loaderOut != nullptr)
            *loaderOut = loader;
        return m.addCategory (c);
    }
}

TEST (GraphicSelectorModel, NewModelHasDefaultsThatTheFirstAdditionsDrop)
{
    GraphicSelectorModel::Ptr m = new GraphicSelectorModel ("brushes");
    // The model has a default group, yet the count is 0; getCurrentGroup() still returns it.
    EXPECT_EQ (m->getNumGroups(), 0);
    EXPECT_EQ (m->getNumCategories(), 1);
    EXPECT_EQ (m->getCurrentGroup()->getName(), "Default");
    EXPECT_EQ (m->getCurrentGroup()->getId(), 0);
    EXPECT_EQ (m->getCurrentCategory(), m->getDefaultCategory());

    // The item goes into the default category and becomes the current item without an explicit
    // selection.
    m->addItem (GraphicSelectorItem::create ("a", {}, {}, "a.png"));
    EXPECT_EQ (m->getCurrentItem()->getName(), "a");

    auto* g = m->addGroup (GraphicSelectorCategoryGroup::create ("Tips", 7));
    EXPECT_EQ (m->getNumGroups(), 0);           // exactly one group still counts as none
    // Index 0 now gives the added group, which shows that the default group has gone.
    EXPECT_EQ (m->getGroup (0), g);
    m->addGroup (GraphicSelectorCategoryGroup::create ("More", 8));
    EXPECT_EQ (m->getNumGroups(), 2);

    auto* c = addCategory (*m, "Round", 7, { "x" });
    // The count was 1 before this addition too, so the lookup of index 0 below is what proves that
    // the new category replaced the default one.
    EXPECT_EQ (m->getNumCategories(), 1);
    EXPECT_EQ (m->getCategory (0), c);
    EXPECT_EQ (m->getCurrentCategory(), c);
}

TEST (GraphicSelectorModel, GroupsRefuseForeignCategoriesAndResolveStoredNamesIgnoringCase)
{
    GraphicSelectorModel::Ptr m = new GraphicSelectorModel();
    auto* g = m->addGroup (GraphicSelectorCategoryGroup::create ("One", 1));
    auto* a = addCategory (*m, "Alpha", 1, { "first", "Second" });
    auto* b = addCategory (*m, "Beta", 1, { "b1" });
    // Group 2 was never added to this model, so this category cannot belong to g. Making it
    // current there is ignored: no event is sent and "Alpha" stays current.
    auto* foreign = addCategory (*m, "Other", 2, { "o" });
    Recorder r;
    m->addListener (&r);

    g->setCurrentCategory (foreign, true);
    EXPECT_TRUE (r.events.isEmpty());
    EXPECT_EQ (g->getCurrentCategory(), a);

    // expectCategory points into the model m and serves only as a marker: a stands for "Alpha" and
    // b for "Beta". The loop translates it to the matching category of its own model.
    struct Case { const char* category; const char* item; GraphicSelectorCategory* expectCategory; const char* expectItem; };
    // Traced: "beta" with no item gives Beta and its first item; an unknown category falls back to
    // the first category and its first item; "second" finds "Second"; an unknown item in a known
    // category gives that category's first item.
    for (auto c : { Case { "beta", "", b, "b1" }, Case { "nothing", "", a, "first" }, Case { "ALPHA", "second", a, "Second" },
                    Case { "alpha", "missing", a, "first" } })
    {
        // Each case gets a new model, so a selection resolved in one case cannot affect the next.
        // The stored names are set before anything asks for the current category.
        GraphicSelectorModel::Ptr fresh = new GraphicSelectorModel();
        auto* fg = fresh->addGroup (GraphicSelectorCategoryGroup::create ("One", 1));
        auto* fa = addCategory (*fresh, "Alpha", 1, { "first", "Second" });
        auto* fb = addCategory (*fresh, "Beta", 1, { "b1" });
        fg->setStoredSelection (c.category, c.item);
        auto* expected = c.expectCategory == a ? fa : fb;
        EXPECT_EQ (fresh->getCurrentCategory(), expected) << c.category;
        EXPECT_EQ (fresh->getCurrentItem()->getName(), c.expectItem) << c.category << "/" << c.item;
    }

    EXPECT_EQ (m->findCategoryByName ("BETA"), b);
    // The recorder is destroyed before the model, so it has to leave the listener list first.
    m->removeListener (&r);
}

TEST (GraphicSelectorModel, SelectionLoadingValidationAndClearing)
{
    GraphicSelectorModel::Ptr m = new GraphicSelectorModel();
    m->addGroup (GraphicSelectorCategoryGroup::create ("One", 1));
    ScriptedLoader *first = nullptr, *second = nullptr, *third = nullptr;
    addCategory (*m, "Empty", 1, {}, &first);
    auto* b = addCategory (*m, "B", 1, { "target" }, &second);
    addCategory (*m, "C", 1, { "late" }, &third);

    EXPECT_EQ (m->getCurrentCategory()->getSelectedItem(), nullptr);   // empty category

    GraphicSelectorCategoryGroup* g = nullptr; GraphicSelectorCategory* c = nullptr; GraphicSelectorItem* i = nullptr;
    // The search goes through the categories in order and loads them on the way: "Empty" has
    // nothing, "B" matches regardless of case, and "C" is not reached, so its loader stays unused.
    ASSERT_TRUE (m->findItemByName ("TARGET", g, c, i));
    EXPECT_EQ (c, b);
    EXPECT_EQ (i->getName(), "target");
    EXPECT_GE (first->loads, 1);                                     // an empty category asks each time
    EXPECT_EQ (second->loads, 1);
    EXPECT_EQ (third->loads, 0);                                     // never passed
    EXPECT_NE (b->getSelectedItem(), nullptr);

    juce::String message;
    EXPECT_TRUE (m->validateSelection (message));
    EXPECT_TRUE (message.isEmpty());
    Recorder ok, refusing;
    refusing.refuse = true;
    refusing.refusal = "No brush";
    m->addListener (&ok);
    m->addListener (&refusing);
    // Registered a second time on purpose. The single event expected below shows that a duplicate
    // is ignored, and one removeListener() is then enough.
    m->addListener (&ok);
    EXPECT_FALSE (m->validateSelection (message));
    EXPECT_EQ (message, "No brush");

    b->clearItems();
    EXPECT_EQ (ok.events, juce::StringArray ("cleared while clearing"));
    EXPECT_FALSE (b->isClearing());
    // The loader still holds "target", so the 0 also shows that reading getItems() does not fill
    // the category again.
    EXPECT_EQ (b->getItems().size(), 0);
    m->removeListener (&ok);
    m->removeListener (&refusing);
}

//==============================================================================
TEST (GraphicSelectorLoaders, ResourceNamesBecomeItemsWithBrushesFolderFilesAfterTheEmbeddedOnes)
{
    struct Case { const char* resource; const char* item; };
    // The name runs from after the first underscore to the last dot: "a_b.c.png" gives "b.c".
    // Without an underscore nothing is cut at the front, and without a dot the result is empty.
    for (auto c : { Case { "texture_Canvas_01.jpg", "Canvas_01" }, Case { "a_b.c.png", "b.c" }, Case { "texture_Canvas", "" },
                    Case { "noprefix.png", "noprefix" } })
        EXPECT_EQ (ResourceLoader::itemNameOf (c.resource), c.item) << c.resource;

    auto folder = getBrushesFolder();
    // The file name follows the embedded textures' pattern, so the loader for "texture_" and
    // "Canvas" picks it up.
    auto own = folder.getChildFile ("texture_Canvas_zz_mine.png");
    juce::Image picture (juce::Image::ARGB, 4, 4, true);
    juce::FileOutputStream out (own);
    juce::PNGImageFormat().writeImageToStream (picture, out);
    // FileOutputStream buffers its writes; this puts the picture's bytes on disk before the loader
    // runs.
    out.flush();

    juce::ReferenceCountedArray<GraphicSelectorItem> items;
    GraphicSelectorCategory category ("Canvas", "Canvas", 0, 0);
    ResourceLoader ("texture_", "Canvas").loadItems (category, items);
    // At least one embedded texture and the file written above. Stopping here keeps items[0] from
    // being used on an empty list.
    ASSERT_GE (items.size(), 2);
    EXPECT_EQ (items[0]->getName(), "Canvas_01");
    // The label is the name with its underscore shown as a space.
    EXPECT_EQ (items[0]->getLabel(), "Canvas 01");
    EXPECT_EQ (items[0]->getImageSource(), "texture_Canvas_01.jpg");
    EXPECT_EQ (items.getLast()->getName(), "Canvas_zz_mine");
    own.deleteFile();

    // The embedded picture decodes; a missing one gives the placeholder and is marked.
    GraphicSelectorResourceBasedImageFactory factory (true, false);
    // The factory reports a missing picture through the item in the request, which is why the flag
    // is read from items[0] afterwards.
    ImageRequest request { nullptr, &category, items[0] };
    auto image = factory.createImage (request, 48, 48);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 48);
    EXPECT_FALSE (items[0]->isImageMissing());
}

TEST (GraphicSelectorLoaders, MissingPicturesGetCopiesOfTheFirstPlaceholder)
{
    GraphicSelectorResourceBasedImageFactory factory (false, false);
    auto item = GraphicSelectorItem::create ("gone", {}, {}, "no_such_picture_anywhere.png");
    GraphicSelectorCategory category ("C", "C", 0, 0);
    ImageRequest request { nullptr, &category, item.get() };
    // The order matters: this request makes the placeholder at 100 x 100, and the later one for 50
    // x 50 gets a copy in that same size. The test relies on no placeholder of another size having
    // been made earlier in the process.
    auto first = factory.createImage (request, 100, 100);
    auto second = getMissingImage (50, 50);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (item->isImageMissing());
    EXPECT_EQ (first->getWidth(), 100);
    EXPECT_EQ (second->getWidth(), 100);
    EXPECT_EQ (second->getHeight(), 100);
    // The top byte is alpha, so the corner is fully transparent white.
    EXPECT_EQ (first->getPixelWord (0, 0), 0x00FFFFFFu);
    bool drawn = false;                           // the "?" is there
    for (int y = 0; y < 100 && ! drawn; ++y)
        for (int x = 0; x < 100 && ! drawn; ++x)
            drawn = (first->getPixelWord (x, y) >> 24) != 0;
    EXPECT_TRUE (drawn);
}

TEST (GraphicSelectorLoaders, FamilyCategoryAskedTwiceGainsOnlyTheNewFamily)
{
    // Answers from memory. Only family entries of "Oils" are listed, while findFamily() accepts
    // any name and derives an entry from it: "round" gives the picture "round1_prev.png".
    struct Catalogue : IBrushCatalog
    {
        juce::Array<BrushCatalogItemInfo> families;
        void collectEntries (int type, const juce::String& category, juce::Array<BrushCatalogItemInfo>& out) override
        {
            if (type == BrushCatalogService::familyType && category == "Oils")
                out.addArray (families);
        }
        bool findFamily (const juce::String& name, BrushCatalogItemInfo& e) override
        {
            e = { name + "1", {}, name + "1.brush", name + "1_prev.png" };
            return true;
        }
    } catalogue;
    catalogue.families.add ({ "Flat", "Flat", {}, {} });
    // Declared after the catalogue, so it ends first and the service is not left using a destroyed
    // object.
    BrushCatalogService::Scoped scope (catalogue);

    // With reloadAlways each getNumItems() call asks the loader again, so the loader itself must
    // skip families that the category already has.
    auto category = GraphicSelectorCategory::create ("Oils", {}, 0, GraphicSelectorCategory::reloadAlways, nullptr);
    category->setLoader (new CatalogLoaderForFamilies ("Oils"));
    EXPECT_EQ (category->getNumItems(), 1);
    catalogue.families.add ({ "round", "Round", {}, {} });
    catalogue.families.add ({ "FLAT", "Flat", {}, {} });   // the same family, other case
    // Three families are listed now, but "FLAT" equals "Flat" when case is ignored, so only
    // "round" is new. The repeated call shows that another load adds nothing.
    EXPECT_EQ (category->getNumItems(), 2);
    EXPECT_EQ (category->getNumItems(), 2);
    // The picture comes from the entry found for the family's name "round", not for its label
    // "Round".
    EXPECT_EQ (category->getItem (1)->getImageSource(), "round1_prev.png");
}
