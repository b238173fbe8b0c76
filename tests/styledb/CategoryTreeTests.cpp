/*
 * Exercises single nodes of the style tree: how they are added, moved, sorted, merged, saved and
 * flattened, and which operations their place in the tree permits. Most tests build a few nodes
 * below the user folders and compare captions, codes or a listener's log with fixed values. Nodes
 * are reference counted and a parent keeps its children, so a test holds a node by its own pointer
 * where it must outlast its place in the tree.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "styledb/StyleDBOperation.h"

namespace quill::test
{
    namespace
    {
        // Writes the notifications down in order, so that one comparison checks their kind, number
        // and sequence. Adding and removing also note the child's caption.
        struct NodeListener : IStyleNodeListener
        {
            void thumbnailChanged (CategoryTreeItem*) override              { log.add ("thumbnail"); }
            void nodeDeleted (CategoryTreeItem*) override                   { log.add ("deleted"); }
            void childAdded (CategoryTreeItem*, CategoryTreeItem* c) override   { log.add ("added " + c->getCaption()); }
            void childRemoved (CategoryTreeItem*, CategoryTreeItem* c) override { log.add ("removed " + c->getCaption()); }
            juce::StringArray log;
        };

        juce::String captions (const juce::Array<CategoryTreeItem*>& nodes)
        {
            juce::StringArray s;

            for (auto* n : nodes)
                s.add (n->getCaption());

            return s.joinIntoString (",");
        }
    }

    TEST_F (StyleDBTest, AddingAChildOfAnItemTheCategoryShowsAlreadyAddsNothingAndMovesLeaveTheOldParent)
    {
        makeUserRoot();
        auto style = makeStyle ("Ink", "ink.style");
        CategoryTreeItem::Ptr first (new CategoryTreeItem (style.get()));
        CategoryTreeItem::Ptr second (new CategoryTreeItem (style.get()));

        EXPECT_EQ (first.get(), myStyles->addChild (first.get()));
        // The second node shows the same item, so the folder keeps only the first. The call still
        // returns the node it was given, so the return value does not tell whether anything was
        // added; the child count does.
        EXPECT_EQ (second.get(), myStyles->addChild (second.get()));
        EXPECT_EQ (first.get(), myStyles->addChild (first.get()));
        EXPECT_EQ (1, myStyles->getNumChildren());
        EXPECT_EQ (nullptr, myStyles->addChild (nullptr));

        NodeListener oldParent, newParent;
        myStyles->addListener (&oldParent);
        favorites->addListener (&newParent);

        // Adding a node that has a parent moves it: the old parent reports the removal and the new
        // one the addition. The old parent's log lacks the earlier additions because the listeners
        // were attached after them.
        favorites->addChild (first.get());
        EXPECT_EQ (0, myStyles->getNumChildren());
        EXPECT_EQ (favorites, first->getParent());
        EXPECT_EQ (juce::StringArray ({ "removed Ink" }), oldParent.log);
        EXPECT_EQ (juce::StringArray ({ "added Ink" }), newParent.log);

        // The target shows the item already: the moved node leaves its parent and joins nothing.
        myStyles->addChild (second.get());
        favorites->addChild (second.get());
        // The node has no parent now and lives on only through the test's own pointer.
        EXPECT_EQ (nullptr, second->getParent());
        EXPECT_EQ (0, myStyles->getNumChildren());
        EXPECT_EQ (1, favorites->getNumChildren());

        // The two folders belong to the database and outlive these local listeners, so they must
        // let go of them here.
        myStyles->removeListener (&oldParent);
        favorites->removeListener (&newParent);
    }

    TEST_F (StyleDBTest, SortedChildrenPutFoldersFirstAndEmptyTextsSayWhyNothingShows)
    {
        CategoryTreeItem::Ptr folder (new CategoryTreeItem ("Shipped"));
        auto c = makeStyle ("c", "c.style");
        auto B = makeStyle ("B", "b.style");

        for (auto* child : { new CategoryTreeItem ("b"), new CategoryTreeItem (c.get()), new CategoryTreeItem ("A"),
                             new CategoryTreeItem (B.get()) })
            folder->addChild (child);

        juce::Array<CategoryTreeItem*> sorted;
        folder->getSortedChildren (sorted, false);
        // Folders come first and case is ignored within each group: the folders A and b, then the
        // styles B and c, although they were added as b, c, A, B.
        EXPECT_EQ ("A,b,B,c", captions (sorted));

        struct Case { CategoryTreeItem::Ptr node; const char* emptyText; const char* expected; };
        CategoryTreeItem::Ptr styleNode (new CategoryTreeItem (c.get()));
        CategoryTreeItem::Ptr emptyFolder (new CategoryTreeItem ("Empty"));
        CategoryTreeItem::Ptr inactiveFolder (new CategoryTreeItem ("Inactive"));
        inactiveFolder->addChild (new CategoryTreeItem ("hidden"));
        inactiveFolder->getChild (0)->setActive (false);
        CategoryTreeItem::Ptr textFolder (new CategoryTreeItem ("Text"));

        // The default sentence depends on the node: one that shows a style speaks of presets, a
        // folder speaks of styles. A text set on the node itself replaces the default.
        const Case cases[] =
        {
            { styleNode, "", "This style does not have any presets" },
            { emptyFolder, "", "This category does not contain any styles" },
            { textFolder, "Nothing yet", "Nothing yet" },
            { inactiveFolder, "", "" },
        };

        for (auto& k : cases)
        {
            k.node->setEmptyText (k.emptyText);
            juce::Array<CategoryTreeItem*> out;
            // Starts with a word that no case expects, so a call that left the text untouched
            // would fail.
            juce::String text = "unset";
            k.node->getSortedChildrenAndEmptyText (out, text, false);
            EXPECT_TRUE (out.isEmpty());
            EXPECT_EQ (k.expected, text) << k.node->getCaption();
        }
    }

    TEST_F (StyleDBTest, OperationsOfNodesDependOnTheirPlaceBelowUser)
    {
        auto* user = makeUserRoot();
        auto* mine = db().addCategory (myStyles, "Sketches", nullptr);
        auto* shipped = db().addCategory (nullptr, "Painting", nullptr);

        auto userStyle = makeStyle ("Ink", "ink.style");
        auto* inFavorites = favorites->addChild (new CategoryTreeItem (userStyle.get()));
        auto shippedStyle = makeStyle ("Oil", "oil.style");
        shippedStyle->setSystem (true);
        auto* inShipped = shipped->addChild (new CategoryTreeItem (shippedStyle.get()));
        auto* inMine = mine->addChild (new CategoryTreeItem (makeStyle ("Pen", "pen.style").get()));

        struct Case { CategoryTreeItem* node; int bits; };
        // A category made below My Styles has the bits of the fixed user folders and 0x1006 more.
        // A shipped category permits nothing, and a shipped style lacks 0x9000 of what a user
        // style in Sketches has. The style in Favorites loses only the operation that would send
        // it there again.
        const Case cases[] =
        {
            { user, 0x201 },
            { myStyles, 0x201 },
            { mine, 0x1207 },
            { shipped, 0 },
            { inFavorites, 0x2600F000 & ~StyleDBOperation::SendShortcutToFavorites },
            { inShipped, 0x26006000 },
            { inMine, 0x2600F000 },
        };

        for (auto& c : cases)
            EXPECT_EQ (c.bits, c.node->getPermittedOperations()) << c.node->getPath();

        // The answer depends on the target, the dragged node and the flag together. Favorites
        // takes the shipped style with the flag set, Sketches refuses it either way, and a node
        // that shows a style takes no drop here.
        EXPECT_FALSE (shipped->canAcceptDrop (inMine, false));
        EXPECT_TRUE (mine->canAcceptDrop (inFavorites, false));
        EXPECT_FALSE (mine->canAcceptDrop (inShipped, false));
        EXPECT_TRUE (favorites->canAcceptDrop (inShipped, true));
        EXPECT_FALSE (mine->canAcceptDrop (inShipped, true));
        EXPECT_FALSE (inMine->canAcceptDrop (inFavorites, false));

        // A node's own path is joined with backslashes, whereas the database looks categories up
        // by paths with forward slashes.
        EXPECT_EQ ("User\\My Styles\\Sketches", mine->getPath());
        // Looks past the direct parent, since Pen lies in Sketches, and ignores case.
        EXPECT_TRUE (inMine->isInside ("my styles"));
        EXPECT_TRUE (inMine->isDescendantOf (user));
        EXPECT_FALSE (inMine->isDescendantOf (nullptr));
    }

    TEST_F (StyleDBTest, NodeElementsRoundTripWithTheirItemAndAnswerTheirLoadCodes)
    {
        struct Loader : StyleDBLoader
        {
            // Fills the loader's item map directly, so that a node's styleref can be resolved by
            // id without any database file.
            void add (StyleDBItem* item) { content->items[item->getUuid()] = item; }
        } loader;

        auto style = makeStyle ("Ink", "ink.style");
        loader.add (style.get());

        // This node lives on the stack, so it must not be handed to a counting pointer or a
        // parent, which would delete it on the last release.
        CategoryTreeItem node (style.get());
        node.setCaption ("own caption");
        node.setEmptyText ("none");
        node.setShortcut (true);
        node.setSystem (true);
        node.setUserDefined (true);
        node.setSpeedAndQualityFactor (3);
        node.setActive (false);
        node.setUserThumbnail (makeImage (50, 25, 0xff112233));

        juce::XmlElement e ("node");
        node.saveToXml (e);
        // The active state is not among the saved attributes: the node is saved inactive and comes
        // back active below.
        EXPECT_EQ ("id caption styleref isuserdefined emptytext shortcut system speedandqualityfactor",
                   attributeNames (e).joinIntoString (" "));
        EXPECT_EQ ("own caption", e.getStringAttribute ("caption"));

        CategoryTreeItem read;
        EXPECT_EQ (0, read.loadFromXml (e, loader));
        EXPECT_EQ (node.getUuid(), read.getUuid());
        EXPECT_EQ ("own caption", read.getOwnCaption());
        EXPECT_EQ (style.get(), read.getItem());
        EXPECT_EQ ("none", read.getEmptyText());
        EXPECT_TRUE (read.isShortcut());
        EXPECT_TRUE (read.isUserDefined());
        EXPECT_EQ (3, read.getSpeedAndQualityFactor());
        EXPECT_TRUE (read.isActive());
        ASSERT_NE (nullptr, read.getUserThumbnail());
        // The picture set above is 50 by 25 and comes back as 200 by 100, four times the size with
        // its proportions kept.
        EXPECT_EQ (200, read.getUserThumbnail()->getWidth());
        EXPECT_EQ (100, read.getUserThumbnail()->getHeight());

        auto unknown = juce::parseXML ("<node caption=\"x\" styleref=\"ffeeddccbbaa99887766554433221100\"/>");
        CategoryTreeItem missing;
        // The load codes tell the cases apart: 0 for success, 5 for a reference the loader has no
        // item for, and 1 for a node without any attributes.
        EXPECT_EQ (5, missing.loadFromXml (*unknown, loader));
        EXPECT_EQ (nullptr, missing.getItem());

        auto bare = juce::parseXML ("<node/>");
        CategoryTreeItem empty;
        EXPECT_EQ (1, empty.loadFromXml (*bare, loader));
    }

    TEST_F (StyleDBTest, NodesFollowTheirItemsThumbnailAndTellTheirListenersWhenDeleted)
    {
        auto style = makeStyle ("Ink", "ink.style");
        // Declared outside the block, because the node still calls its listener while it is being
        // destroyed at the block's end.
        NodeListener listener;

        {
            CategoryTreeItem::Ptr node (new CategoryTreeItem (style.get()));
            node->addListener (&listener);
            style->setThumbnail (makeImage (8, 8, 0xff000000).get(), true);
            // The two calls differ only in their last argument, and the log below holds a single
            // thumbnail entry for both.
            style->setThumbnail (makeImage (8, 8, 0xff000000).get(), false);

            auto copy = node->getThumbnail();
            ASSERT_NE (nullptr, copy);
            // The node hands out a picture of its own, not the style's object, so the caller may
            // keep or change it without touching the style.
            EXPECT_NE (copy.get(), style->getThumbnail());
        }

        EXPECT_EQ (juce::StringArray ({ "thumbnail", "deleted" }), listener.log);

        MergeLog log;
        CategoryTreeItem mine ("Sketch"), shipped ("Sketches");
        mine.updateFrom (shipped, log);
        // The first line carries the old caption and the second the new one, which fixes the
        // order: the caption is taken over and logged before the id.
        EXPECT_EQ (juce::StringArray ({ "Sketch: Caption changed to Sketches", "Sketches: ID changed" }), log.getLines());
    }
}

namespace quill::test
{
    TEST_F (StyleDBTest, FlattenedTreesSkipWhatTheChooserDoesNotWant)
    {
        auto* user = makeUserRoot();
        auto ink = makeStyle ("Ink", "ink.style");
        auto* inkNode = myStyles->addChild (new CategoryTreeItem (ink.get()));
        auto preset = makePreset ("Soft", "soft.preset", ink.get());
        inkNode->addChild (new CategoryTreeItem (preset.get()));
        db().addCategory (favorites, "Old", nullptr);

        // Gives each entry as its level followed by its caption, so 2Ink is Ink two levels below
        // the start node.
        auto flatten = [&] (bool items, bool presets, const juce::StringArray* exclude)
        {
            juce::OwnedArray<CategoryTreeEntry> entries;
            user->collectTree (entries, 0, items, presets, exclude);
            juce::StringArray s;

            for (auto* e : entries)
                s.add (juce::String (e->level) + e->caption);

            return s.joinIntoString (",");
        };

        const juce::StringArray excluded { "favorites" };
        EXPECT_EQ ("0User,1My Styles,1Favorites,2Old", flatten (false, false, nullptr));
        EXPECT_EQ ("0User,1My Styles,2Ink,1Favorites,2Old", flatten (true, false, nullptr));
        // The excluded name matches without regard to case and takes the whole branch with it, so
        // Old is gone too.
        EXPECT_EQ ("0User,1My Styles,2Ink,3Soft", flatten (true, true, &excluded));

        // Once Ink counts as shipped, only Pen is left among the user's children.
        ink->setSystem (true);
        juce::ReferenceCountedArray<CategoryTreeItem> userChildren;
        myStyles->addChild (new CategoryTreeItem (makeStyle ("Pen", "pen.style").get()));
        myStyles->collectUserChildren (userChildren);
        ASSERT_EQ (1, userChildren.size());
        EXPECT_EQ ("Pen", userChildren[0]->getCaption());

        CategoryTreeItem::Ptr other (new CategoryTreeItem (ink.get()));
        // The new node is not in the tree itself; it is found because another node there shows the
        // same item. For folders an equal caption is not enough, as the namesake shows.
        EXPECT_TRUE (myStyles->containsNodeFor (other.get()));
        EXPECT_TRUE (user->containsNodeFor (favorites));
        CategoryTreeItem::Ptr namesake (new CategoryTreeItem ("Favorites"));
        EXPECT_FALSE (user->containsNodeFor (namesake.get()));
    }
}
