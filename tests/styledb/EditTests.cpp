/*
 * Exercises edits to a style database through the fixture's db(): adding built-in filters and
 * presets, saving styles, releasing thumbnails and filling a category from the filter catalogue.
 * The Browser and Frame stubs stand in for the user interface; Browser collects the nodes it is
 * told to show, and Frame offers entries whose freed images are counted. The tests compare the
 * node tree, the files in the styles folder and the messages caught by the fixture's dialogs,
 * since a single edit can touch all three. Cases that write files set up the user root and a
 * database file name first.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include "styledb/IStyleBrowser.h"
#include "styledb/IStyleBrowserFrame.h"
#include "graph/catalogue/FilterTypeCatalogue.h"

namespace quill::test
{
    namespace
    {
        struct Browser : IStyleBrowser
        {
            // Collects nodes in call order, so a test can check how many were announced.
            void showNode (CategoryTreeItem* node) override                 { shown.add (node); }
            void refreshNodeCells (CategoryTreeItem*, bool) override        {}
            juce::Component* findColumnShowing (CategoryTreeItem*) override { return nullptr; }
            bool deleteNode (CategoryTreeItem*, bool) override              { return false; }
            juce::Array<CategoryTreeItem*> shown;
        };

        // Offers two views with settable entries. The tests reach the concrete TestEntry objects
        // through the OwnedArray, which also owns them.
        struct Frame : IStyleBrowserFrame
        {
            struct TestEntry : Entry
            {
                TestEntry (CategoryTreeItem* n, bool v, int s) : node (n), visible (v), state (s) {}
                bool isVisible() const override             { return visible; }
                int getState() const override               { return state; }
                CategoryTreeItem* getNode() const override  { return node; }
                // Counts calls instead of dropping anything, so a test can tell a first release
                // from a repeated one.
                void freeCachedImages() override            { ++freed; }
                CategoryTreeItem* node; bool visible; int state; int freed = 0;
            };

            struct TestView : View
            {
                int getFlags() const override               { return flags; }
                int getNumEntries() const override          { return entries.size(); }
                Entry* getEntry (int i) const override      { return entries[i]; }
                int flags = showsThumbnails;
                juce::OwnedArray<TestEntry> entries;
            };

            // The method is const but hands out mutable views, hence the const_cast. An index
            // other than 0 or 1 gives nullptr.
            View* getView (int index) const override        { return index == 0 ? const_cast<TestView*> (&first) : index == 1 ? const_cast<TestView*> (&second) : nullptr; }
            TestView first, second;
        };
    }

    TEST_F (StyleDBTest, BuiltInFiltersAreAddedOncePerIdentifierAndNeverOverAnotherKind)
    {
        auto* a = db().addCategory (nullptr, "A", nullptr);
        auto* b = db().addCategory (nullptr, "B", nullptr);
        // A fixed identifier makes the two calls below collide on purpose.
        const juce::Uuid id ("00000000000000000000000000000042");

        auto* first = db().addBuiltInFilter ("Invert", "d", 2, nullptr, a, id);
        ASSERT_NE (nullptr, first);
        EXPECT_TRUE (first->isSystem());
        // The identifier is already in use by a filter, so that filter comes back and category b
        // gets no node, although b was the parent asked for.
        EXPECT_EQ (first, db().addBuiltInFilter ("Invert", "d", 2, nullptr, b, id));
        EXPECT_EQ (1, a->getNumChildren());
        EXPECT_EQ (0, b->getNumChildren());

        auto style = makeStyle ("Ink", "ink.style");
        db().addItem (style.get(), false);
        // Here the identifier belongs to a style. The call gives nullptr rather than returning an
        // item of another kind or replacing it.
        EXPECT_EQ (nullptr, db().addBuiltInFilter ("Ink", "", 2, nullptr, b, style->getUuid()));
        EXPECT_EQ (0, b->getNumChildren());
    }

    TEST_F (StyleDBTest, APresetGoesUnderEveryNodeOfItsStyleWithAFileOfItsOwn)
    {
        makeUserRoot();
        db().setFileName ("StyleDatabase.xml");
        // The names are picked to clash: style "a_b" with preset "c" and style "a" with preset
        // "b_c" both lead to "a_b_c.preset".
        auto ink = makeStyle ("a_b", "a_b.style");
        auto other = makeStyle ("a", "a.style");
        db().addItem (ink.get(), false);
        db().addItem (other.get(), false);
        auto* inkNode = myStyles->addChild (new CategoryTreeItem (ink.get()));
        // The shortcut gives the style a second node, so the preset has two places to go.
        favorites->addChild (db().createShortcut (inkNode, false).get());
        myStyles->addChild (new CategoryTreeItem (other.get()));

        juce::Array<CategoryTreeItem*> told;
        Preset::Ptr first (new Preset (presetValues (1), "c", makeImage (4, 4, 0xff00ff00)));
        // The callback runs once for each node of the style that received the preset, which is why
        // two calls are expected.
        db().addPreset (first.get(), ink->getUuid(), [&] (CategoryTreeItem* n) { told.add (n); });
        ASSERT_EQ (2, told.size());

        juce::Array<CategoryTreeItem*> presetNodes;
        for (auto* styleNode : told)
        {
            ASSERT_EQ (1, styleNode->getNumChildren());
            // The preset node follows its parent: a plain node below the style's own node, a
            // shortcut below the style's shortcut.
            EXPECT_EQ (styleNode->isShortcut(), styleNode->getChild (0)->isShortcut());
        }

        auto* item = dynamic_cast<StyleDBPreset*> (told[0]->getChild (0)->getItem());
        ASSERT_NE (nullptr, item);
        EXPECT_EQ ("a_b_c.preset", item->getFileName());
        EXPECT_FALSE (item->isSystem());
        EXPECT_TRUE (stylesFolder.getChildFile ("a_b_c.preset").existsAsFile());

        Preset::Ptr second (new Preset (presetValues (2), "b_c", nullptr));
        // Neither a thumbnail nor a callback is required; this call passes nullptr for one and an
        // empty function for the other.
        db().addPreset (second.get(), other->getUuid(), {});
        juce::Array<StyleDBPreset*> presets;
        db().getPresetsOfStyle (other.get(), presets);
        ASSERT_EQ (1, presets.size());
        // The plain name is taken by the first preset, so the second one gets the suffix "_2"
        // instead of overwriting that file.
        EXPECT_EQ ("a_b_c_2.preset", presets[0]->getFileName());
        // The first preset still holds value 1; the second, saved with value 2, has not replaced
        // its contents.
        EXPECT_EQ (1, item->getPreset()->getXml()->getChildByName ("filters")->getFirstChildElement()
                         ->getChildByName ("propertySets")->getFirstChildElement()->getFirstChildElement()->getIntAttribute ("value"));

        // A default-constructed juce::Uuid is a freshly generated one, so no style has it and the
        // user gets a message.
        db().addPreset (second.get(), juce::Uuid(), {});
        EXPECT_EQ ("Style does not exist", dialogs.getCalls().back().message);
    }

    TEST_F (StyleDBTest, SavingAStyleWritesItsFileAndTheDatabaseOrTakesANewStyleOutAgain)
    {
        makeUserRoot();
        db().setFileName ("StyleDatabase.xml");
        auto graph = chainGraph();
        auto picture = makeImage (400, 100, 0xff123456);
        Browser browser;
        juce::Uuid made;

        // The slash is legal in a style name but not in a file name. It is dropped for the file,
        // giving "Inkwash.style", while the name itself keeps it.
        auto* style = db().saveStyle ("Ink/wash", "washes", myStyles, graph.get(), picture.get(), nullptr, &browser, &made, false);
        ASSERT_NE (nullptr, style);
        // The identifier is also handed back through the out parameter.
        EXPECT_EQ (made, style->getUuid());
        EXPECT_EQ ("Inkwash.style", style->getFileName());
        EXPECT_TRUE (stylesFolder.getChildFile ("Inkwash.style").existsAsFile());
        // The 400 by 100 picture is scaled down so that its width becomes 200.
        EXPECT_EQ (200, style->getThumbnail()->getWidth());
        EXPECT_EQ (1, browser.shown.size());
        const auto databaseFile = juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml");
        EXPECT_TRUE (databaseFile.existsAsFile());

        std::unique_ptr<juce::XmlElement> root;
        ASSERT_EQ (0, readInformationElement (stylesFolder.getChildFile ("Inkwash.style").getFullPathName(), root, true));
        // The catalogue path is joined with backslashes, so the slash inside the name is not
        // mistaken for a level of the tree.
        EXPECT_EQ ("User\\My Styles\\Ink/wash", root->getStringAttribute ("catalogName"));

        // Re-saved under a new name: the old file goes.
        ASSERT_EQ (style, db().saveStyle ("Pen", "pens", nullptr, graph.get(), nullptr, style, nullptr, nullptr, false));
        EXPECT_FALSE (stylesFolder.getChildFile ("Inkwash.style").exists());
        EXPECT_TRUE (stylesFolder.getChildFile ("Pen.style").existsAsFile());

        // Taken just before the failing save, to prove afterwards that the tree and the database
        // file are back where they were.
        const auto before = databaseFile.loadFileAsString();
        const int nodesBefore = myStyles->getNumChildren();

        {
            // Limits the size of written files to 256 until the end of this block, which makes the
            // style file fail. The limit must end here, because the checks below work with files
            // again.
            ScopedFileSizeLimit limit (256);
            // Without the limit the save would succeed and the checks below would mean nothing.
            ASSERT_TRUE (limit.applied);
            EXPECT_EQ (nullptr, db().saveStyle ("Huge", "", myStyles, graph.get(), picture.get(), nullptr, nullptr, nullptr, false));
        }

        EXPECT_EQ ("Failed to save file", dialogs.getCalls().back().message);
        // A new style that can't be written is taken out again: no extra node, no item of that
        // name, and the database file reads the same as before.
        EXPECT_EQ (nodesBefore, myStyles->getNumChildren());
        EXPECT_EQ (nullptr, db().findStyleByName ("Huge"));
        EXPECT_EQ (before, databaseFile.loadFileAsString());
    }

    TEST_F (StyleDBTest, ReleasingThumbnailsKeepsWhatTheBrowserShowsAndTheCatalogueIcons)
    {
        auto shown = writeStyleFile ("Shown", "shown.style");
        auto hidden = writeStyleFile ("Hidden", "hidden.style");
        StyleDBBuiltInFilter::Ptr filter (new StyleDBBuiltInFilter ("Invert"));
        filter->setFilterType (2);

        // Asking for the thumbnail loads it, so that the releases below have something to let go.
        for (auto* item : std::initializer_list<StyleDBItem*> { shown.get(), hidden.get(), filter.get() })
        {
            db().addItem (item, false);
            item->getThumbnail();
        }

        // The entries keep plain node pointers. These references are declared before the frame and
        // so outlive it.
        CategoryTreeItem::Ptr shownNode (new CategoryTreeItem (shown.get())), hiddenNode (new CategoryTreeItem (hidden.get()));
        Frame frame;
        // Both entries are visible and differ in their state: the one with state 2 keeps its
        // images, the one with state 0 loses them.
        auto* onScreen = frame.first.entries.add (new Frame::TestEntry (shownNode.get(), true, 2));
        auto* offScreen = frame.second.entries.add (new Frame::TestEntry (hiddenNode.get(), true, 0));

        // The result is 1 because the hidden style counts, while the shown style and the filter,
        // whose icon belongs to the catalogue, do not.
        EXPECT_EQ (1, db().releaseThumbnails (&frame));
        EXPECT_EQ (0, onScreen->freed);
        EXPECT_EQ (1, offScreen->freed);

        // From another thread the entries are left alone and every style thumbnail goes.
        std::thread worker ([&] { EXPECT_EQ (2, db().releaseThumbnails (&frame)); });
        // The join must come before the counter is read, and a std::thread destroyed while still
        // joinable ends the program.
        worker.join();
        EXPECT_EQ (1, offScreen->freed);

        // The result is 2 again although the call before had already released both styles, so it
        // is not a count of the images still held.
        EXPECT_EQ (2, db().releaseThumbnails (nullptr));
        // Compares pointers: the filter still hands out the catalogue's own icon after three
        // releases.
        EXPECT_EQ (filter->getThumbnail(), getFilterTypeIcon (2));
    }
}

namespace quill::test
{
    TEST_F (StyleDBTest, AllBuiltInFiltersGoIntoACategoryOnceEachByTheirClassIdentifier)
    {
        auto* category = db().addCategory (nullptr, "Filters", nullptr);
        Browser browser;
        StyleDBLoader loader;
        // Each filter's item takes the class identifier from its catalogue descriptor, which is
        // what the lookup by guid below relies on.
        loader.addAllBuiltInFilters (category, &browser);

        // The three listings append to one array, so a type found in more than one of them appears
        // more than once.
        juce::Array<const FilterTypeDescriptor*> entries;
        listSourceFilterTypes (&entries);
        listTransformationFilterTypes (&entries);
        listGeneratorFilterTypes (&entries);
        // Guards entries[0] below, and keeps the count comparison from passing as 0 against 0.
        ASSERT_FALSE (entries.isEmpty());

        // The set folds repeated identifiers together, giving the number of nodes the category
        // should hold.
        std::set<juce::Uuid> distinct;
        for (auto* e : entries)
            distinct.insert (e->guid);

        EXPECT_EQ ((int) distinct.size(), category->getNumChildren());
        auto* first = dynamic_cast<StyleDBBuiltInFilter*> (db().findItem (entries[0]->guid));
        ASSERT_NE (nullptr, first);
        EXPECT_EQ (entries[0]->typeId, first->getFilterType());

        // A second run finds the identifiers in use and adds nothing. It also shows that the
        // browser may be null.
        loader.addAllBuiltInFilters (category, nullptr);
        EXPECT_EQ ((int) distinct.size(), category->getNumChildren());
    }
}
