/*
 * Tests the style database as two structures over the same items: a tree of category nodes, and a
 * map from identifier to item. They are filled separately, nodes through addCategory and addChild
 * and the map through addItem, so each test fills what its queries read. Visitors walk the tree,
 * and the first node met in that walk often decides the answer. The node pointers myStyles and
 * favorites are null until makeUserRoot has run, so it comes first wherever they are used.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "styledb/StyleDBVisitors.h"

namespace quill::test
{
    namespace
    {
        // Joins the captions in list order, so one comparison checks both the content and the
        // order.
        juce::String captions (const juce::ReferenceCountedArray<CategoryTreeItem>& nodes)
        {
            juce::StringArray s;

            for (auto* n : nodes)
                s.add (n->getCaption());

            return s.joinIntoString (",");
        }

        /** A history entry: a style that says so. */
        struct HistoryStyle : StyleDBGraphicsStyle
        {
            using StyleDBGraphicsStyle::StyleDBGraphicsStyle;
            // The second argument of collectItems decides whether items that answer true here are
            // listed.
            bool isHistoryItem() const override { return true; }
        };
    }

    TEST_F (StyleDBTest, PathsFindNodesBySeparatedNamesWithoutGoingBack)
    {
        makeUserRoot();
        auto style = makeStyle ("Ink", "ink.style");
        myStyles->addChild (new CategoryTreeItem (style.get()));

        // Two roots share a name and only the second has the child. The search enters the first
        // "Twin", finds no "Child" there and does not go back to try the other, so "Twin/Child"
        // gives null.
        auto* twinA = db().addCategory (nullptr, "Twin", nullptr);
        auto* twinB = db().addCategory (nullptr, "Twin", nullptr);
        db().addCategory (twinB, "Child", nullptr);
        juce::ignoreUnused (twinA);

        struct Case { const char* path; CategoryTreeItem* expected; };
        // Either slash separates, case is ignored and a separator at the end is harmless, but an
        // empty name in the middle matches no node. The last name may also be that of an item, as
        // with "ink".
        const Case cases[] =
        {
            { "User/My Styles", myStyles },
            { "user\\my styles", myStyles },
            { "User/My Styles/", myStyles },
            { "User/My Styles/ink", myStyles->getChild (0) },
            { "User//My Styles", nullptr },
            { "", nullptr },
            { "User/Nothing", nullptr },
            { "Twin/Child", nullptr },
        };

        for (auto& c : cases)
            EXPECT_EQ (c.expected, db().findCategoryByPath (c.path)) << c.path;

        // With a start node the path is relative to it, so "Favorites" is looked up among the
        // children of "User".
        EXPECT_EQ (favorites, db().findCategoryByPath ("Favorites", db().findCategoryByPath ("User")));
    }

    TEST_F (StyleDBTest, CollectingItemsGivesOneNodePerStyleAndLeavesOutWhatTheBrowserHides)
    {
        makeUserRoot();
        auto* shipped = db().addCategory (nullptr, "Painting", nullptr);
        auto* hiddenFolder = db().addCategory (nullptr, "Hidden", nullptr);

        auto ink = makeStyle ("Ink", "ink.style");
        auto onlyShortcut = makeStyle ("Shortcut only", "so.style");
        auto history = StyleDBGraphicsStyle::Ptr (new HistoryStyle ("Old", "old.style", juce::Uuid()));
        // Neither this filter nor the style placed under its node appears in any of the lists
        // below: hiding a node hides what is beneath it.
        StyleDBBuiltInFilter::Ptr hidden (new StyleDBBuiltInFilter ("3D"));
        hidden->setFilterType (1);
        StyleDBBuiltInFilter::Ptr blur (new StyleDBBuiltInFilter ("_blur"));
        blur->setFilterType (7);
        auto underHidden = makeStyle ("Below hidden", "bh.style");
        auto preset = makePreset ("Soft", "ink_soft.preset", ink.get());

        // Ink gets two plain nodes, here and under My Styles, and a shortcut in Favorites. It must
        // still be listed once, and its preset not at all.
        auto* inkNode = shipped->addChild (new CategoryTreeItem (ink.get()));
        inkNode->addChild (new CategoryTreeItem (preset.get()));
        myStyles->addChild (new CategoryTreeItem (ink.get()));
        favorites->addChild (db().createShortcut (inkNode, false).get());
        favorites->addChild (db().createShortcut (myStyles, false).get());   // a folder shortcut has no item
        // The original node never enters the tree, so this style can be reached only through a
        // shortcut, and that is not enough to be listed.
        CategoryTreeItem::Ptr original (new CategoryTreeItem (onlyShortcut.get()));
        auto shortcutOnly = db().createShortcut (original.get(), false);
        shipped->addChild (shortcutOnly.get());
        shipped->addChild (new CategoryTreeItem (history.get()));
        shipped->addChild (new CategoryTreeItem (blur.get()));
        auto* hiddenNode = hiddenFolder->addChild (new CategoryTreeItem (hidden.get()));
        hiddenNode->addChild (new CategoryTreeItem (underHidden.get()));

        juce::ReferenceCountedArray<CategoryTreeItem> all;
        // With true as the last argument the list keeps the order of the walk. The "User" root was
        // added first, so Ink is met under My Styles, ahead of _blur under Painting.
        db().collectItems (all, false, {}, true);
        EXPECT_EQ ("Ink,_blur", captions (all));
        EXPECT_EQ (myStyles->getChild (0), all[0].get());   // the first met in the walk

        juce::ReferenceCountedArray<CategoryTreeItem> withHistory;
        // With false the list is sorted by caption instead. The underscore is skipped, which gives
        // the order b, i, o.
        db().collectItems (withHistory, true, {}, false);
        EXPECT_EQ ("_blur,Ink,Old", captions (withHistory));

        juce::ReferenceCountedArray<CategoryTreeItem> filtered;
        // The text is matched without regard to case: "in" is found in "Ink" but not in "_blur" or
        // "Old", although history entries are allowed here.
        db().collectItems (filtered, true, "in", true);
        EXPECT_EQ ("Ink", captions (filtered));

        EXPECT_EQ ("Shortcut to Ink", favorites->getChild (0)->getOwnCaption());
        EXPECT_TRUE (favorites->getChild (0)->isShortcut());
    }

    TEST_F (StyleDBTest, CaptionsSortByTheirFirstLetterOrDigitIgnoringCase)
    {
        struct Case { const char* a; const char* b; int sign; };
        // Leading characters that are neither letters nor digits are skipped: "  zebra" compares
        // as z against a, and "#1 style" as 1 against 2. An empty caption comes before any other.
        const Case cases[] =
        {
            { "  zebra", "Apple", 1 },
            { "__apple", "Banana", -1 },
            { "b", "B", 0 },
            { "#1 style", "2 style", -1 },
            { "", "a", -1 },
        };

        for (auto& c : cases)
        {
            const int r = StyleDB::compareCaptions (c.a, c.b);
            // Only the sign of the result is promised, so it is reduced to -1, 0 or 1. A result of
            // 25, for example, becomes 1 - 0 = 1.
            EXPECT_EQ (c.sign, (r > 0) - (r < 0)) << c.a << " / " << c.b;
        }
    }

    TEST_F (StyleDBTest, TheItemMapReplacesByIdentifierAndReKeysOnlyWhatItHolds)
    {
        const juce::Uuid id ("000000000000000000000000000000aa");
        StyleDBGraphicsStyle::Ptr first (new StyleDBGraphicsStyle ("First", "f.style", id));
        StyleDBGraphicsStyle::Ptr second (new StyleDBGraphicsStyle ("Second", "s.style", id));
        db().addItem (first.get(), false);
        db().addItem (second.get(), false);
        // The second item replaced the first under the same identifier and the map let go of the
        // old one, which leaves the local pointer as its only holder.
        EXPECT_EQ (1, first->getReferenceCount());
        EXPECT_EQ (second.get(), db().findItem (id));
        EXPECT_EQ ("Second", db().getItemName (id));
        EXPECT_EQ ("", db().getItemName (juce::Uuid()));

        // Changing to the identifier the item already has must not drop it from the map.
        db().changeStyleUuid (second.get(), id);
        EXPECT_EQ (id, second->getUuid());

        const juce::Uuid other ("000000000000000000000000000000bb");
        db().changeStyleUuid (first.get(), other);   // its identifier holds another item: nothing happens
        EXPECT_EQ (id, first->getUuid());

        // A real change moves the entry: the old key becomes empty and the new one finds the item.
        // findPreset still gives null, because the item held there is a style.
        db().changeStyleUuid (second.get(), other);
        EXPECT_EQ (nullptr, db().findItem (id));
        EXPECT_EQ (second.get(), db().findGraphicsStyle (other));
        EXPECT_EQ (nullptr, db().findPreset (other));
    }

    TEST_F (StyleDBTest, NameSearchesFindTheFirstMatchInIdentifierOrder)
    {
        StyleDBGraphicsStyle::Ptr low (new StyleDBGraphicsStyle ("ink", "a.style", juce::Uuid ("01000000000000000000000000000000")));
        StyleDBGraphicsStyle::Ptr high (new StyleDBGraphicsStyle ("INK", "b.style", juce::Uuid ("f0000000000000000000000000000000")));
        StyleDBBuiltInFilter::Ptr filter (new StyleDBBuiltInFilter ("Ink"));
        // The higher identifier is added first, so finding the lower one shows that identifiers
        // decide and not the order of adding.
        db().addItem (high.get(), false);
        db().addItem (low.get(), false);
        db().addItem (filter.get(), false);

        EXPECT_EQ (low.get(), db().findStyleByName ("Ink"));
        // The kind narrows the search: with 6 the filter is found although two styles match the
        // name as well.
        EXPECT_EQ (filter.get(), db().findItemByName ("ink", 6));
        EXPECT_EQ (nullptr, db().findItemByName ("nothing", 7));
        EXPECT_EQ (nullptr, db().findStyleByName ("nothing"));
    }

    TEST_F (StyleDBTest, PathsOfItemsAndPresetsOfStylesFollowTheTree)
    {
        makeUserRoot();
        auto ink = makeStyle ("Ink", "ink.style");
        auto pen = makeStyle ("Pen", "pen.style");
        auto* inkNode = myStyles->addChild (new CategoryTreeItem (ink.get()));
        favorites->addChild (new CategoryTreeItem (ink.get()));
        auto soft = makePreset ("Soft", "ink_soft.preset", ink.get());
        auto hard = makePreset ("Hard", "ink_hard.preset", ink.get());
        db().addItem (ink.get(), false);
        db().addItem (soft.get(), false);
        db().addItem (hard.get(), false);
        inkNode->addChild (new CategoryTreeItem (soft.get()));
        inkNode->addChild (new CategoryTreeItem (hard.get()));

        // Ink has two nodes; the path is that of the first in the tree, while the count covers
        // both.
        EXPECT_EQ ("User/My Styles/Ink", db().getPathOfItem (ink.get()));
        EXPECT_EQ ("", db().getPathOfItem (pen.get()));
        EXPECT_EQ (2, db().countItemReferences (ink.get()));

        juce::Array<StyleDBPreset*> presets;
        EXPECT_EQ (0, db().getPresetsOfStyle (ink.get(), presets));
        EXPECT_EQ (2, presets.size());
        // Pen has no node in the tree, and the call reports that with a code other than 0.
        EXPECT_EQ (5, db().getPresetsOfStyle (pen.get(), presets));

        juce::StringArray names;
        EXPECT_TRUE (db().getPresetNames (ink->getUuid(), names));
        // The names come in the order of the child nodes, not sorted, or "Hard" would be first.
        EXPECT_EQ (juce::StringArray ({ "Soft", "Hard" }), names);

        // A null identifier searches the presets of every style, while a given one limits the
        // search to that style. Pen therefore has no "Soft" although Ink does.
        EXPECT_EQ (hard->getPreset(), db().findPresetByName (juce::Uuid::null(), "hard"));
        EXPECT_EQ (soft->getPreset(), db().findPresetByName (ink->getUuid(), "SOFT"));
        EXPECT_EQ (nullptr, db().findPresetByName (pen->getUuid(), "Soft"));

        EXPECT_EQ (ink.get(), db().getParentItem (soft.get()));
        EXPECT_EQ (hard.get(), db().findChildItemByName (ink.get(), "hard"));
        EXPECT_TRUE (ink->hasPresets());
        EXPECT_FALSE (pen->hasPresets());

        juce::Array<CategoryTreeItem*> shortcuts;
        db().addCategory (favorites, "Inks", nullptr)->addChild (db().createShortcut (inkNode, true).get());
        // Three nodes now stand for Ink, two plain ones and the shortcut. With false just one is
        // given, and its two children rule out the plain node in Favorites, which has none.
        db().findNodesOfItem (ink->getUuid(), shortcuts, false);
        ASSERT_EQ (1, shortcuts.size());
        EXPECT_EQ (2, shortcuts[0]->getNumChildren());
    }

    TEST_F (StyleDBTest, VisitorsThatFindNodesStopAtTheFirstInTreeOrder)
    {
        makeUserRoot();
        auto ink = makeStyle ("Ink", "ink.style");
        // Added before the other node, yet it comes second in the walk, because makeUserRoot puts
        // "My Styles" ahead of "Favorites".
        auto* second = favorites->addChild (new CategoryTreeItem (ink.get()));
        auto* first = myStyles->addChild (new CategoryTreeItem (ink.get()));

        PathBuilder builder (ink.get());
        db().visitCategoryTree (builder);
        ASSERT_TRUE (builder.isDone());
        // The stack holds the way from the root to the node found: User, My Styles, Ink.
        EXPECT_EQ (first, builder.getStack().getLast());
        EXPECT_EQ (3, builder.getStack().size());

        // Searches by the node's own identifier, so it can tell apart two nodes that share one
        // item.
        NodeByIDFinder finder (second->getUuid());
        db().visitCategoryTree (finder);
        EXPECT_EQ (second, finder.getFoundNode());

        struct Listener : StyleDBListener
        {
            void itemAdded (StyleDB*, StyleDBItem* i, CategoryTreeItem*) override   { log.add ("added " + i->getName()); }
            void itemRemoved (StyleDB*, StyleDBItem* i, CategoryTreeItem* c) override
            {
                // The node may be null when an item without a place in the tree is removed.
                log.add ("removed " + i->getName() + (c != nullptr ? " at " + c->getPath() : juce::String()));
            }
            juce::StringArray log;
        } listener;

        // Registered twice on purpose: each event must still be logged once.
        db().addStyleHistoryMgr (&listener);
        db().addStyleHistoryMgr (&listener);
        db().addItem (ink.get(), true);
        db().removeItem (ink.get());
        // The listener is a local object and the database lives on until TearDown, so it has to be
        // taken off before the test ends.
        db().removeStyleHistoryMgr (&listener);
        // Ink has two nodes but is reported once, with the first one. A node's own path is joined
        // with backslashes, unlike the result of getPathOfItem.
        EXPECT_EQ (juce::StringArray ({ "added Ink", "removed Ink at User\\My Styles\\Ink" }), listener.log);
    }
}
