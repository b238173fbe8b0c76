// Styles on the Style Layers panel's layers: on top of a layer's filters, behind them or in
// their place by the side; new layers above and below; refusals that leave nothing in the graph;
// the factory's outcomes; drops on rows; the random style and its modifier table.

#include "tests/ui/browsers/LayerBrowserFixture.h"
#include "tests/kit/ScriptedDialogService.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "ui/grapheditor/LayerFilterMenuService.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleFactories.h"

namespace quill::test
{
    namespace
    {
        /** A factory that makes a filter of a type (or answers a code), as a style item's does. */
        struct FakeFactory : StyleDBStyleFactory
        {
            // With a code other than 0 the factory fails with it; with `history` set it reports
            // itself as a history entry.
            FakeFactory (StyleDBItem* item, int type, int code = 0, bool history = false)
                : StyleDBStyleFactory (item), type (type), code (code), history (history) {}

            // Counts each attempt, including those that return a code. On such a code `out` is
            // left untouched.
            int createFilter (GenericFilter::Ptr& out, GraphicsStyle::Ptr*) override
            {
                ++made;
                return code != 0 ? code : createFilter (type, &out);
            }
            juce::XmlElement* getXml() override   { return nullptr; }
            bool isStyle() override               { return true; }
            bool isBuiltInFilter() override       { return false; }
            bool isSystem() override              { return false; }
            bool isHistoryStyle() override        { return history; }

            // The member functions of this name hide the one in the outer namespace, so this
            // overload forwards to it by its qualified name.
            static int createFilter (int type, GenericFilter::Ptr* out) { return quill::createFilter (type, out); }

            int type, code;
            bool history;
            // Shared by all instances, because the browser receives factories that exist only for
            // one call. The fixture's set-up resets it to 0.
            inline static int made = 0;
        };

        /** A style whose factory makes Invert. */
        struct FakeStyle : StyleDBGraphicsStyle
        {
            using StyleDBGraphicsStyle::StyleDBGraphicsStyle;
            // Makes a new factory on every call and passes itself as the item the factory belongs
            // to. Type 2 is Invert.
            std::unique_ptr<StyleDBStyleFactory> createStyleFactory() override  { return std::make_unique<FakeFactory> (this, 2); }
        };

        /** A style browser's cell as a drag source. */
        struct FakeCell : juce::Component, IStyleFactoryProvider
        {
            // Reads `item` and `type` at the time of the drop, so a test can change the cell
            // between two drops. The item is a plain pointer: the test has to keep it alive.
            std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override { return std::make_unique<FakeFactory> (item, type); }
            StyleDBItem* item = nullptr;
            int type = 2;
        };

        // A filter type that `AGeneratorIsRefusedOnTopAndLeavesNothingButReplacesALayer` asserts
        // to be of the generator kind.
        constexpr int generatorType = 66;

        // Fixture for styles on layers. It finds the layer that holds Invert, lends the browser
        // modifier keys and scripted dialogs, and gives each test a style database of its own.
        struct LayerStyleTest : LayerBrowserTest
        {
            void SetUp() override
            {
                LayerBrowserTest::SetUp();
                undo.steps.clear();
                browser.setObject (object.get());
                browser.modifierKeys = [this] { return modifiers; };
                // Reset because `restart` runs this on the same object, where the index from the
                // previous case would otherwise hide a failed search.
                k = -1;
                for (int i = 0; i < object->getNumLayers(); ++i)
                    if (object->getLayer (i)->getFilters().contains (invert.get()))
                        k = i;
                // The tests use `k` as a layer index, and also to pick a layer other than
                // Invert's, so it must have been found.
                ASSERT_GE (k, 0);
                FakeFactory::made = 0;
            }

            void TearDown() override
            {
                // Deletes the shared database, so that the next `getInstance` makes an empty one.
                // The styles of one case therefore never reach the next.
                StyleDB::deleteInstance();
                LayerBrowserTest::TearDown();
            }

            // The keys and the recorded dialog calls are not reset here: a case that depends on
            // either has to set or clear it itself.
            void restart()
            {
                TearDown();
                SetUp();
            }

            GenericFilter::Ptr make (int type)
            {
                GenericFilter::Ptr f;
                // An EXPECT is used because ASSERT can only stand in functions that return
                // nothing. On a failure the caller receives whatever the pointer then holds.
                EXPECT_EQ (0, createFilter (type, &f));
                return f;
            }

            /** Styles in a database of their own, every one recommended for random picks. */
            juce::ReferenceCountedArray<StyleDBItem> addStyles (int count, const juce::String& prefix = "Style ")
            {
                // Puts each style in the database's item list and also under one category. The
                // returned array holds references to the styles.
                auto* root = StyleDB::getInstance()->addCategory (nullptr, "Shipped", nullptr);
                juce::ReferenceCountedArray<StyleDBItem> styles;
                for (int i = 0; i < count; ++i)
                {
                    StyleDBItem::Ptr style (new FakeStyle (prefix + juce::String (i), {}, juce::Uuid()));
                    style->setSystem (false);
                    StyleDB::getInstance()->addItem (style.get(), false);
                    root->addChild (new CategoryTreeItem (style.get()));
                    styles.add (style);
                }
                return styles;
            }

            // Gives an empty text when no dialog has been shown, so it can be compared without a
            // check first.
            juce::String lastMessage() const
            {
                return script.getCalls().empty() ? juce::String() : script.getCalls().back().message;
            }

            int k = -1;
            juce::ModifierKeys modifiers;
            ScriptedDialogService script;
            ScopedDialogService dialogs { script };
        };
    }

    // Runs four combinations of side and force on Invert's layer, then one on a layer that has no
    // filters.
    TEST_F (LayerStyleTest, AStyleOnALayerGoesOnTopBehindOrInPlaceOfItsFiltersBySide)
    {
        // side, forced, the layer's filters after (N: the new one, I: Invert; the first is nearest the result).
        struct Case { int side; bool forced; const char* chain; };
        // Side 1 puts the new filter nearest the result, -1 nearest the source, and 0 replaces the
        // chain. With force, even side 1 replaces it, so Invert is gone.
        const Case cases[] = { { 1, false, "N,I" }, { -1, false, "I,N" }, { 0, false, "N" }, { 1, true, "N" } };
        for (auto& c : cases)
        {
            if (&c != cases)
                restart();
            SCOPED_TRACE (juce::String (c.side) + (c.forced ? " forced" : ""));
            auto made = make (2);
            ASSERT_EQ (0, browser.connectStyleFilter (k, made.get(), 0, c.side, c.forced));
            juce::StringArray chain;
            // Turns the chain into letters by comparing pointers. The type would not do, since the
            // new filter and Invert are both of type 2.
            for (auto* f : object->getLayer (k)->getFilters())
                chain.add (f == made.get() ? "N" : f == invert.get() ? "I" : "?");
            EXPECT_EQ (chain.joinIntoString (","), c.chain);
            EXPECT_EQ (object->getNumLayers(), 3);
            EXPECT_EQ (object->indexOfLayer (browser.getSelectedLayer()), k);
        }

        // A layer without filters: any side replaces its content.
        const int plain = k == 0 ? 1 : 0;
        auto made = make (2);
        // Side 1 would stack the filter on an existing chain; here there is none, so it becomes
        // the layer's only filter.
        ASSERT_EQ (0, browser.connectStyleFilter (plain, made.get(), 0, 1, false));
        ASSERT_EQ (object->getLayer (plain)->getFilters().size(), 1);
        EXPECT_EQ (object->getLayer (plain)->getFilters()[0].get(), made.get());
    }

    // The same generator is tried twice: on top of Invert, where it is refused, and with side 0,
    // where it replaces the layer's content.
    TEST_F (LayerStyleTest, AGeneratorIsRefusedOnTopAndLeavesNothingButReplacesALayer)
    {
        auto* graph = object->getGraphManager();
        auto generator = make (generatorType);
        ASSERT_EQ (generator->getKind(), GenericFilter::generatorKind);
        // Both counts are taken before the attempt. Equal counts afterwards show that the refusal
        // left no filter and no extra input behind.
        const int filters = graph->getNumFilters(), inputs = result->getNumInputPins();
        EXPECT_EQ (1, browser.connectStyleFilter (k, generator.get(), 0, 1, false));
        EXPECT_EQ (lastMessage(), "This filter does not accept image input/output.\nIt cannot be directly dropped on objects/layers.");
        EXPECT_LT (graph->indexOfFilter (generator.get()), 0);
        EXPECT_EQ (graph->getNumFilters(), filters);
        EXPECT_EQ (result->getNumInputPins(), inputs);

        // The refused filter is still held by the test's own pointer, so it can be offered again.
        EXPECT_EQ (0, browser.connectStyleFilter (k, generator.get(), 0, 0, false));
        ASSERT_EQ (object->getLayer (k)->getFilters().size(), 1);
        EXPECT_EQ (object->getLayer (k)->getFilters()[0].get(), generator.get());
    }

    // Position 1 adds a layer below the target and -1 one above it. For target 0 that gives index
    // 1, or index 0 with the old first layer pushed down.
    TEST_F (LayerStyleTest, DroppingBelowTheFirstLayerMakesIndexOneAndAboveItANewFirstInput)
    {
        struct Case { int position; int expected; };
        const Case cases[] = { { 1, 1 }, { -1, 0 } };
        for (auto& c : cases)
        {
            if (&c != cases)
                restart();
            auto made = make (2);
            ASSERT_EQ (0, browser.connectStyleFilter (0, made.get(), c.position, 0, false));
            ASSERT_EQ (object->getNumLayers(), 4);
            EXPECT_EQ (object->getLayer (c.expected)->getFilters().getFirst().get(), made.get()) << c.position;
            EXPECT_EQ (object->indexOfLayer (browser.getSelectedLayer()), c.expected);
            // The new layer must exist in the graph as well: one input of the result filter for
            // each layer.
            EXPECT_EQ (object->getNumLayers(), result->getNumInputPins());
        }
    }

    // First hands factories with fixed outcomes to the browser, then sends three drops through the
    // list's drop handler.
    TEST_F (LayerStyleTest, TheFactorysOutcomesAndADropOnARow)
    {
        StyleDBItem::Ptr item (new FakeStyle ("Crayon", {}, juce::Uuid()));
        struct Case { const char* what; int code; bool history; const char* message; };
        // Code 18 counts as the user's own cancellation and shows no message, while 5 is reported
        // as a failure. The history entry carries code 0, so its refusal comes from
        // `isHistoryStyle` alone.
        const Case cases[] = {
            { "a history entry", 0, true, "History style cannot apply to layer." },
            { "cancelled", 18, false, "" },
            { "failed", 5, false, "Unable to drop style" },
        };
        for (auto& c : cases)
        {
            // Clears the calls of the previous row; otherwise its message would be taken for this
            // one's.
            script.clear();
            FakeFactory factory (item.get(), 2, c.code, c.history);
            EXPECT_NE (0, browser.applyStyleFactoryToLayer (k, &factory, 0, 0, false)) << c.what;
            if (juce::String (c.message).isEmpty())
                EXPECT_TRUE (script.getCalls().empty()) << c.what;
            else
                EXPECT_TRUE (lastMessage().contains (c.message)) << c.what << ": " << lastMessage();
            EXPECT_EQ (object->getLayer (k)->getFilters().getFirst().get(), invert.get()) << c.what;
        }
        // The rows with codes 18 and 5 each called `createFilter` once. The history entry was
        // turned down before that call.
        EXPECT_EQ (FakeFactory::made, 2) << "a history entry makes nothing";

        // Drops: only style-database items; a refused one leaves no step.
        FakeCell cell;
        cell.item = item.get();
        // The description "Files" does not name a style-database item, so the drop is ignored
        // although the cell could supply a factory.
        browser.itemDropped (&browser.getList(), "Files", &cell, object->getLayer (k), 0, 0);
        EXPECT_TRUE (undo.steps.empty());
        cell.type = generatorType;
        // An accepted kind of drop whose filter is refused: a generator on side 1, on top of the
        // filters.
        browser.itemDropped (&browser.getList(), "Style from StyleDB", &cell, object->getLayer (k), 0, 1);
        EXPECT_TRUE (undo.steps.empty());
        cell.type = 2;
        // Position 1 asks for a new layer below the row, so the count rises to four. The step
        // takes its name from the dropped item.
        browser.itemDropped (&browser.getList(), "Preset from StyleDB", &cell, object->getLayer (k), 1, 0);
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Drop Crayon to Layer");
        EXPECT_EQ (object->getNumLayers(), 4);
    }

    // Tests the memory of recent picks with more styles than it can hold, and then with fewer.
    TEST_F (LayerStyleTest, RandomStylesDoNotRepeatWithinTenPressesAndTheListKeepsTen)
    {
        // The database starts out empty, so there is nothing to pick and the answer must be null.
        EXPECT_EQ (browser.pickRandomStyle(), nullptr) << "no styles";
        // Two more than the list remembers. Ten presses can all differ, and after that two
        // candidates are left at each press.
        addStyles (12);
        juce::StringArray picked;
        for (int i = 0; i < 10; ++i)
        {
            auto* style = browser.pickRandomStyle();
            ASSERT_NE (style, nullptr);
            EXPECT_FALSE (picked.contains (style->getName())) << "press " << i;
            picked.add (style->getName());
            // The newest name stands at the front of the list.
            EXPECT_EQ (browser.getLastRandomStyles()[0], style->getName());
        }
        for (int i = 0; i < 30; ++i)
        {
            auto* style = browser.pickRandomStyle();
            EXPECT_FALSE (picked.contains (style->getName())) << "not among the last ten";
            picked.add (style->getName());
            // Keeps the test's own record at the last ten names: after an eleventh is added, 11 -
            // 10 removes the oldest one.
            picked.removeRange (0, picked.size() - 10);
            EXPECT_EQ (browser.getLastRandomStyles().size(), 10);
        }

        // Three candidates: the fourth press starts the list again.
        restart();
        addStyles (3, "Other ");   // names the list does not hold yet
        juce::StringArray three;
        for (int i = 0; i < 3; ++i)
            three.addIfNotAlreadyThere (browser.pickRandomStyle()->getName());
        EXPECT_EQ (three.size(), 3);
        ASSERT_NE (browser.pickRandomStyle(), nullptr);
        // With all three names used, the list is emptied and then takes the new pick, which leaves
        // one entry.
        EXPECT_EQ (browser.getLastRandomStyles().size(), 1);
    }

    // Goes through the key combinations, then looks at what a replaced style leaves behind, at the
    // insert menus and at a style that no longer exists.
    TEST_F (LayerStyleTest, TheModifierKeysChooseWhatTheRandomStyleDoes)
    {
        auto styles = addStyles (1);
        StyleDBItem* style = styles[0].get();
        struct Case { juce::ModifierKeys keys; const char* step; int layers; };
        // Starting from three layers: no key leaves one, Ctrl keeps three and Shift adds a fourth.
        // Ctrl and Shift together do nothing, which the null step name marks.
        const Case cases[] = {
            { {}, "Replace the whole style with a random style", 1 },
            { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), "Replace the selected layer with a random style", 3 },
            { juce::ModifierKeys (juce::ModifierKeys::shiftModifier), "Add layer with a random style", 4 },
            { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), nullptr, 3 },
        };
        for (auto& c : cases)
        {
            if (&c != cases)
            {
                restart();
                // The restart deleted the database, so a style is added to the new one and the
                // pointer is taken from it again.
                styles = addStyles (1);
                style = styles[0].get();
            }
            browser.selectLayerByIndex (k, false);
            modifiers = c.keys;
            browser.applyRandomStyleByModifiers (style);
            EXPECT_EQ (object->getNumLayers(), c.layers) << c.step;
            if (c.step == nullptr)
            {
                EXPECT_TRUE (undo.steps.empty());
                // With no step recorded, the checks below would index an empty list.
                continue;
            }
            ASSERT_EQ (undo.steps.size(), 1u) << c.step;
            EXPECT_EQ (undo.steps[0].description, c.step);
            EXPECT_EQ (object->getNumLayers(), result->getNumInputPins());
        }

        // Replacing the whole style leaves one layer holding the style, recorded as applied.
        restart();
        styles = addStyles (1);
        // The keys survive a restart and still hold Ctrl and Shift from the last row, under which
        // nothing would be applied.
        modifiers = {};
        browser.applyRandomStyleByModifiers (styles[0].get());
        ASSERT_EQ (object->getNumLayers(), 1);
        ASSERT_EQ (object->getLayer (0)->getFilters().size(), 1);
        EXPECT_EQ (object->getLayer (0)->getFilters()[0]->getTypeIndex(), 2);
        EXPECT_EQ (object->getAppliedPresetOrStyleId(), styles[0]->getUuid());
        EXPECT_EQ (browser.getCaption().getText(), "Style: Style 0");
        EXPECT_TRUE (browser.getButton ("Update last loaded style")->isEnabled());
        EXPECT_EQ (browser.getButton ("Update last loaded style")->getTooltip(), "Update the Style 0 style");

        // An applied style the panel hears of from the object itself.
        auto more = addStyles (1, "Told ");
        // Only the object is told of the style; the caption must follow without a call to the
        // browser.
        object->setAppliedPresetOrStyle (more[0]->getUuid());
        EXPECT_EQ (browser.getCaption().getText(), "Style: Told 0");

        // The layer menu ends in "Insert Below" and "Insert Above", numbered after the filter
        // sub-menus, holding the database's items: the first makes a new layer below.
        restart();
        styles = addStyles (1);
        browser.selectLayerByIndex (0, false);
        auto menu = browser.buildLayerMenu();
        juce::StringArray last;
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
            last.add (it.getItem().text);
        // A separator has an empty text, so "Rename" and the separator after it join as
        // "Rename,,". What follows is the end of the menu.
        EXPECT_EQ (last.joinIntoString (",").fromLastOccurrenceOf ("Rename,,", false, false), "Insert Below,Insert Above");
        int below = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
            if (it.getItem().text == "Insert Below")
                for (juce::PopupMenu::MenuItemIterator item (*it.getItem().subMenu, true); item.next();)
                    below = item.getItem().itemID;   // the style (after its category's entry)
        // An id up to the limit would belong to the filter sub-menus, so the style entries must be
        // numbered above it.
        ASSERT_GT (below, ILayerFilterMenus::idLimit);
        browser.runLayerMenuItem (below);
        ASSERT_EQ (object->getNumLayers(), 4);
        EXPECT_EQ (object->getLayer (1)->getFilters().getFirst()->getTypeIndex(), 2);
        EXPECT_EQ (undo.steps.back().description, "Insert Layer Below");

        // A last-used name whose style has gone.
        browser.pickRandomStyle();
        StyleDB::deleteInstance();
        StyleDB::getInstance();
        browser.runLastUsedMenuItem (1);
        EXPECT_EQ (lastMessage(), "Style does not exist.");
    }

    // Alt makes a new layer that already has a filter. Without Ctrl it goes above the selected
    // layer, so it takes index 1 and becomes the selection.
    TEST_F (LayerStyleTest, AltAddsTheGrayscaleItemAsTheNewLayersContent)
    {
        // Has a fixed id, unlike the other test styles. It makes an Invert filter, which is why
        // type 2 is expected below.
        StyleDBItem::Ptr grayscale (new FakeStyle ("Grayscale", {}, juce::Uuid ("66D7EDE1057147899BE5C07C73F1D4A2")));
        StyleDB::getInstance()->addItem (grayscale.get(), false);
        browser.selectLayerByIndex (1, false);
        modifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
        auto* made = browser.newLayer (false);
        ASSERT_EQ (object->getNumLayers(), 4);
        EXPECT_EQ (object->indexOfLayer (made), 1);
        ASSERT_EQ (made->getFilters().size(), 1);
        EXPECT_EQ (made->getFilters()[0]->getTypeIndex(), 2);   // the stand-in's filter
        EXPECT_EQ (object->indexOfLayer (browser.getSelectedLayer()), 1);
        // Making the layer and filling it must count as one step, so that one undo takes back
        // both.
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "New Layer");
    }
}

namespace quill::test
{
    namespace
    {
        /** The top-level sub-menu of that name, or null. */
        const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& name)
        {
            // Looks at the top level only. The pointer belongs to the menu passed in, so that menu
            // has to be kept while the result is used.
            for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
                if (it.getItem().text == name)
                    return it.getItem().subMenu.get();
            return nullptr;
        }

        /** The id of the first item of that text in a menu and its sub-menus, 0 when none. */
        int findItem (const juce::PopupMenu& menu, const juce::String& text)
        {
            // Searches the sub-menus too. Entries with id 0 are passed over even if the text fits,
            // so 0 can stand for "not found".
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (it.getItem().text == text && it.getItem().itemID != 0)
                    return it.getItem().itemID;
            return 0;
        }
    }

    // Offers Invert through the database, checks which filter menus each layer gets, and then
    // inserts and replaces by running the menu's own ids.
    TEST_F (LayerStyleTest, TheLayerMenuCarriesTheGraphEditorsFilterMenusForTheFilterNearestTheSource)
    {
        // The catalogue's Invert as the database offers it.
        StyleDBBuiltInFilter::Ptr item (new StyleDBBuiltInFilter ("Invert"));
        item->setFilterType (2);
        StyleDB::getInstance()->addItem (item.get(), false);
        StyleDB::getInstance()->addCategory (nullptr, "Colour", nullptr)->addChild (new CategoryTreeItem (item.get()));

        // Without the graph editor's library none are offered.
        browser.selectLayerByIndex (k, false);
        // The menu is a temporary, which is enough here because the pointer is only compared with
        // null.
        EXPECT_EQ (findSubMenu (browser.buildLayerMenu(), "Insert After"), nullptr);

        // From here to the end of the test the filter menus are available, so every menu built
        // below can hold them.
        ScopedLayerFilterMenus filterMenus;
        const int plain = k == 0 ? 1 : 0;
        struct Case { int layer; const char* submenus; };
        // On a layer without filters the one nearest the source is the source itself: nothing can
        // go before it and it cannot be replaced.
        const Case cases[] = { { k, "Insert Before,Insert After,Replace" }, { plain, "Insert After" } };   // the source: after it only
        for (auto& c : cases)
        {
            browser.selectLayerByIndex (c.layer, false);
            const auto menu = browser.buildLayerMenu();
            juce::StringArray found;
            for (auto* name : { "Insert Before", "Insert After", "Replace" })
                if (findSubMenu (menu, name) != nullptr)
                    found.add (name);
            EXPECT_EQ (found.joinIntoString (","), c.submenus) << "layer " << c.layer;
        }

        // Inserting after Invert stacks the new filter on top of it in the same layer, one step.
        browser.selectLayerByIndex (k, false);
        auto menu = browser.buildLayerMenu();
        ASSERT_NE (findSubMenu (menu, "Insert After"), nullptr);
        const int after = findItem (*findSubMenu (menu, "Insert After"), "Invert");
        // The range check also catches the 0 that `findItem` returns when there is no such entry.
        ASSERT_GE (after, 10000);
        ASSERT_LT (after, ILayerFilterMenus::idLimit);
        browser.runLayerMenuItem (after);
        ASSERT_EQ (object->getNumLayers(), 3);
        ASSERT_EQ (object->getLayer (k)->getFilters().size(), 2);
        // "After" follows the flow from source to result, while the list starts at the result: the
        // new filter is at index 0 and Invert moves to 1.
        EXPECT_EQ (object->getLayer (k)->getFilters()[1].get(), invert.get());
        EXPECT_EQ (object->getLayer (k)->getFilters()[0]->getTypeIndex(), 2);
        EXPECT_EQ (object->indexOfLayer (browser.getSelectedLayer()), k);
        ASSERT_EQ (undo.steps.size(), 1u);
        EXPECT_EQ (undo.steps[0].description, "Insert Filter");

        // Replacing the filter nearest the source (Invert, the last listed) keeps the one on top.
        auto* top = object->getLayer (k)->getFilters()[0].get();
        // Built again because the insertion changed the layer the menu describes.
        menu = browser.buildLayerMenu();
        ASSERT_NE (findSubMenu (menu, "Replace"), nullptr);
        browser.runLayerMenuItem (findItem (*findSubMenu (menu, "Replace"), "Invert"));
        ASSERT_EQ (object->getLayer (k)->getFilters().size(), 2);
        EXPECT_EQ (object->getLayer (k)->getFilters()[0].get(), top);
        // The new filter is also an Invert, so only a different pointer proves the replacement.
        // The old one must have left the graph as well.
        EXPECT_NE (object->getLayer (k)->getFilters()[1].get(), invert.get());
        EXPECT_LT (object->getGraphManager()->indexOfFilter (invert.get()), 0);
        ASSERT_EQ (undo.steps.size(), 2u);
        EXPECT_EQ (undo.steps[1].description, "Replace Filter");
    }
}
