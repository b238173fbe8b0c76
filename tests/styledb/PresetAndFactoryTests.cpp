/*
 * Tests preset and style records on their own, then the database items built on them, and last the
 * filters that those items produce. The factory tests follow one path: an item gives a factory
 * through createStyleFactory, and createFilter answers 0 on success, handing out the filter and,
 * if the caller passes a pointer for it, the style record. A preset has no filter of its own, so
 * several tests first place it under a style node in the category tree. The last two tests check
 * the rendered pixels of an installed style and the scaling of size-dependent values.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/RenderTargets.h"
#include "styledb/StyleFactories.h"
#include "model/presets/Preset.h"

namespace quill::test
{
    TEST_F (StyleDBTest, APresetRecordKeepsItsIdInTheElement)
    {
        // The element comes in without a "presetid" attribute; the record makes an identifier and
        // writes it into the element it now owns.
        Preset::Ptr fresh (new Preset (std::make_unique<juce::XmlElement> ("values"), "Soft", nullptr));
        EXPECT_FALSE (fresh->hasThumbnail());
        const auto written = fresh->getXml()->getStringAttribute ("presetid");
        EXPECT_EQ (fresh->getPresetId().toString(), written);

        // Reads a copy of the element, so an equal identifier can only have come from the
        // attribute and was not newly made.
        Preset::Ptr reread (new Preset (std::make_unique<juce::XmlElement> (*fresh->getXml()), "Soft", nullptr));
        EXPECT_EQ (fresh->getPresetId(), reread->getPresetId());

        // setXml swaps the element without reading or rewriting its identifier. Afterwards the
        // record still answers the old one while the new element keeps the value ending in 1.
        auto replacement = std::make_unique<juce::XmlElement> ("values");
        replacement->setAttribute ("presetid", "00000000000000000000000000000001");
        fresh->setXml (std::move (replacement));
        EXPECT_EQ (written, fresh->getPresetId().toString());
        EXPECT_EQ ("00000000000000000000000000000001", fresh->getXml()->getStringAttribute ("presetid"));

        // A record may have no element at all. Setting an identifier must cope with that and must
        // not create an element.
        Preset::Ptr bare (new Preset (nullptr, "Nothing", nullptr));
        bare->setPresetId (juce::Uuid());
        EXPECT_EQ (nullptr, bare->getXml());
    }

    TEST_F (StyleDBTest, AGraphicsStyleRecordKeepsItsElementInStep)
    {
        // Without an element the publish mode falls back to 0. A creation width of 0 means that
        // there are no creation bounds, even though the height is 600.
        GraphicsStyle bare ("Ink", "", nullptr, nullptr, juce::Uuid(), 0, 600, true);
        EXPECT_EQ ("Ink", bare.getFilterName());
        EXPECT_EQ (0, bare.getPublishMode());
        EXPECT_EQ (std::nullopt, bare.createCreationBounds());
        bare.setFilterName ("Pen");
        EXPECT_EQ ("Pen", bare.getName());

        auto element = std::make_unique<juce::XmlElement> ("complexFilter");
        // Construction must leave these attributes as they are: both are read back below, the
        // publish mode through the record's own getter.
        element->setAttribute ("systemstyle", 1);
        element->setAttribute ("publishmode", 6);
        GraphicsStyle style ("Ink", "", nullptr, std::move (element), juce::Uuid(), 800, 600, false);
        EXPECT_TRUE (style.getGraphElement()->getBoolAttribute ("systemstyle"));
        EXPECT_EQ (6, style.getPublishMode());
        EXPECT_EQ (juce::Rectangle<int> (0, 0, 800, 600), style.createCreationBounds());

        // Each setter has to write through to the element as well, since that is what is checked
        // here. The false flag is stored as the text "0", replacing the 1 from above.
        const juce::Uuid id ("00112233445566778899aabbccddeeff");
        style.setId (id);
        style.setSystemStyle (false);
        style.setFilterName ("Pen");
        EXPECT_EQ (id.toString(), style.getGraphElement()->getStringAttribute ("id"));
        EXPECT_EQ ("0", style.getGraphElement()->getStringAttribute ("systemstyle"));
        EXPECT_EQ ("Pen", style.getFilterName());
    }

    TEST_F (StyleDBTest, PresetsLoadLazilyRetryAndTakeTheStyleOfTheirParentNode)
    {
        // This item knows nothing but a file name, and the fixture has emptied the styles folder,
        // so the first request finds no file.
        StyleDBPreset::Ptr preset (new StyleDBPreset());
        preset->setFileName ("later.preset");
        EXPECT_EQ (nullptr, preset->getPreset());

        auto style = makeStyle ("Ink", "ink.style");
        // A second item writes the file under the same name. The first item must then succeed when
        // asked again, so a failed load may not be remembered as final.
        auto writer = makePreset ("Later", "later.preset", style.get());
        ASSERT_EQ (0, writer->saveFile());
        EXPECT_NE (nullptr, preset->getPreset());
        EXPECT_EQ (0, preset->getInputPinMask());   // nothing bound yet, even below a style

        makeUserRoot();
        auto* styleNode = myStyles->addChild (new CategoryTreeItem (style.get()));
        styleNode->addChild (new CategoryTreeItem (preset.get()));
        // Being placed in the tree does not bind the preset yet. Only getStyle looks at the parent
        // node and binds what it finds, after which the mask is the 1 that chainGraph wrote.
        // Calling getStyle earlier would spoil this check.
        EXPECT_EQ (0, preset->getInputPinMask());
        EXPECT_EQ (style.get(), preset->getStyle());
        EXPECT_EQ (1, preset->getInputPinMask());
        EXPECT_EQ ("Preset from StyleDB", preset->getKindText());
        // The second call fails because the first has already removed the file.
        EXPECT_TRUE (preset->deleteFile());
        EXPECT_FALSE (preset->deleteFile());
    }

    TEST_F (StyleDBTest, TraversersBindPresetsToTheStyleBeforeThemAndTheCleanerRemovesOrphans)
    {
        auto style = makeStyle ("Ink", "ink.style");
        auto orphan = makePreset ("Orphan", "o.preset", nullptr);
        auto bound = makePreset ("Bound", "b.preset", nullptr);
        auto stray = makePreset ("Stray", "s.preset", nullptr);

        // The item map and the category tree are filled separately. The items are registered here
        // so that the end of the test can tell whether the cleaner also took the orphan out of the
        // map.
        for (auto* item : std::initializer_list<StyleDBItem*> { style.get(), orphan.get(), bound.get(), stray.get() })
            db().addItem (item, false);

        // Added as a root ahead of "Styles", so the walk reaches this preset before it has met a
        // style.
        db().addRootCategory (new CategoryTreeItem (orphan.get()));
        auto* styles = db().addCategory (nullptr, "Styles", nullptr);
        auto* styleNode = styles->addChild (new CategoryTreeItem (style.get()));
        styleNode->addChild (new CategoryTreeItem (bound.get()));
        // A sibling of the style's node and not a child, but it still comes after that style in
        // the walk.
        styles->addChild (new CategoryTreeItem (stray.get()));

        // The binder carries the last style it met from node to node. Orphan comes before any
        // style and gets none, then Ink is met, and both Bound and Stray receive it.
        PresetStyleSetTraverser binder;
        db().visitCategoryTree (binder);
        EXPECT_EQ (nullptr, orphan->getBoundStyle());
        EXPECT_EQ (style.get(), bound->getBoundStyle());
        EXPECT_EQ (style.get(), stray->getBoundStyle());   // whatever style came last

        // The binder has to run first, because all three presets were made without a style. The
        // walk only collects; the removal is a separate call, so the tree does not change while it
        // is being visited.
        PresetCleanerTraverser cleaner;
        db().visitCategoryTree (cleaner);
        EXPECT_EQ (1, cleaner.getNumCollected());
        cleaner.removeCollected();

        // The orphan must be gone from the roots and from the map alike. The local pointer keeps
        // the item alive, so its identifier can still be read.
        juce::Array<CategoryTreeItem*> roots;
        db().getRootCategories (roots);
        ASSERT_EQ (1, roots.size());
        EXPECT_EQ ("Styles", roots[0]->getCaption());
        EXPECT_EQ (nullptr, db().findItem (orphan->getUuid()));
        EXPECT_EQ (bound.get(), db().findItem (bound->getUuid()));
    }

    TEST_F (StyleDBTest, ItemFactoriesMatchTheClassNameExactly)
    {
        // The keys are case-sensitive: "style" is there and "Style" is not.
        auto& factories = getStyleDBItemFactories();
        EXPECT_EQ (3u, factories.size());
        EXPECT_EQ (0u, factories.count ("Style"));

        // Items are reference counted: the pointers hold the only counts and free them.
        juce::ReferenceCountedObjectPtr<StyleDBItem> style (factories.at ("style")->create());
        juce::ReferenceCountedObjectPtr<StyleDBItem> filter (factories.at ("builtinfilter")->create());
        juce::ReferenceCountedObjectPtr<StyleDBItem> preset (factories.at ("preset")->create());
        EXPECT_NE (nullptr, dynamic_cast<StyleDBGraphicsStyle*> (style.get()));
        EXPECT_NE (nullptr, dynamic_cast<StyleDBBuiltInFilter*> (filter.get()));
        EXPECT_NE (nullptr, dynamic_cast<StyleDBPreset*> (preset.get()));
    }

    TEST_F (StyleDBTest, StyleFactoriesMakeTheFilterOfEachKind)
    {
        StyleDBBuiltInFilter::Ptr invert (new StyleDBBuiltInFilter ("Invert"));
        // The filter type decides which class the factory creates; 2 gives StyleInvert.
        invert->setFilterType (2);
        auto builtInFactory = invert->createStyleFactory();
        GenericFilter::Ptr filter;
        GraphicsStyle::Ptr record;
        ASSERT_EQ (0, builtInFactory->createFilter (filter, &record));
        EXPECT_NE (nullptr, dynamic_cast<StyleInvert*> (filter.get()));
        // A built-in filter has no style record, so the pointer stays null although it was asked
        // for and the call succeeded.
        EXPECT_EQ (nullptr, record);
        EXPECT_TRUE (builtInFactory->isBuiltInFilter());
        EXPECT_TRUE (builtInFactory->isSystem());
        EXPECT_EQ (nullptr, builtInFactory->getXml());

        // The returned item knows only its file name, so the factory has to load the graph from
        // disk.
        auto styleItem = writeStyleFile ("Ink", "ink.style", 0, 600);
        auto styleFactory = styleItem->createStyleFactory();
        filter = nullptr;
        ASSERT_EQ (0, styleFactory->createFilter (filter, &record));
        auto* complex = dynamic_cast<ComplexFilter*> (filter.get());
        ASSERT_NE (nullptr, complex);
        // Compares pointers: the factory hands out the item's own record, not a copy.
        EXPECT_EQ (styleItem->getGraphicsStyle(), record.get());
        EXPECT_TRUE (styleFactory->isStyle());
        EXPECT_FALSE (styleFactory->isSystem());
        EXPECT_EQ ("complexFilter", styleFactory->getXml()->getTagName());
        int w = -1, h = -1;
        complex->getOriginalCanvasSize (w, h);
        EXPECT_NE (600, h);   // creation width 0: not adapted to any size

        // Nothing was written under this name. The failure is reported as 1, the filter pointer
        // stays null, and passing no record pointer is allowed.
        StyleDBGraphicsStyle::Ptr missing (new StyleDBGraphicsStyle ("Gone", "gone.style", juce::Uuid()));
        GenericFilter::Ptr untouched;
        EXPECT_EQ (1, missing->createStyleFactory()->createFilter (untouched, nullptr));
        EXPECT_EQ (nullptr, untouched);
        EXPECT_EQ (nullptr, missing->createStyleFactory()->getXml());

        // A preset over a built-in filter: that filter with the preset's values.
        makeUserRoot();
        auto* node = myStyles->addChild (new CategoryTreeItem (invert.get()));
        // Made without a style, so the factory can learn which filter to create only from the
        // parent node.
        auto preset = makePreset ("Strong", "invert_strong.preset", nullptr);
        node->addChild (new CategoryTreeItem (preset.get()));
        auto presetFactory = preset->createStyleFactory();
        EXPECT_FALSE (presetFactory->isStyle());
        EXPECT_TRUE (presetFactory->isBuiltInFilter());
        filter = nullptr;
        ASSERT_EQ (0, presetFactory->createFilter (filter, nullptr));
        auto* made = dynamic_cast<StyleInvert*> (filter.get());
        ASSERT_NE (nullptr, made);
        // The 42 is the value makePreset stores for "Amount". The filter also remembers the
        // preset's identifier as applied, not that of the built-in filter.
        EXPECT_EQ (42, made->amount()->getValue());
        EXPECT_EQ (preset->getUuid(), made->getAppliedPresetOrStyleId());

        StyleDBPreset::Ptr fileless (new StyleDBPreset());
        fileless->setFileName ("nowhere.preset");
        node->addChild (new CategoryTreeItem (fileless.get()));
        filter = nullptr;
        EXPECT_EQ (1, fileless->createStyleFactory()->createFilter (filter, nullptr));
        EXPECT_NE (nullptr, filter);   // made before the values were missed; the caller releases it

        // This preset has neither a style nor a node in the tree, so nothing says which filter to
        // make.
        StyleDBPreset::Ptr unbound (new StyleDBPreset());
        filter = nullptr;
        EXPECT_EQ (1, unbound->createStyleFactory()->createFilter (filter, nullptr));
    }

    TEST_F (StyleDBTest, ADatabaseStyleInstalledInAGraphRendersThroughItsGraph)
    {
        auto styleItem = writeStyleFile ("Negative", "negative.style");
        auto factory = styleItem->createStyleFactory();

        // The style needs a picture to work on, so the graph gets a source before the style is
        // applied.
        GraphManager::Ptr object (new GraphManager());
        auto photo = make<StyleSource> (0);
        object->addFilter (photo.get(), "Photo");
        GenericFilter::Ptr installed;
        ASSERT_EQ (0, object->applyStyleFromFactory (factory.get(), &installed, {}));
        ASSERT_NE (nullptr, dynamic_cast<ComplexFilter*> (installed.get()));

        auto image = render (*object);
        ASSERT_NE (nullptr, image);
        // The style's chain is source, invert, result, so each expected pixel is the generator's
        // colour at the same place, inverted.
        EXPECT_EQ ("", comparePixels (*image, Rect (image->getWidth(), image->getHeight()),
                                      [] (int x, int y) { return invertPixel (generatorPixel (x, y)); }));
    }
}

namespace quill::test
{
    TEST_F (StyleDBTest, FactoriesAdaptStylesFromTheirCreationSizeAndBuiltInsFrom800By600)
    {
        TestRenderEnvironment env { 1600, 1200 };   // a project is open, twice 800 x 600

        auto graph = makeChain();
        // Must happen between building the chain and writing it: the written element carries the
        // export, and the complex filter made from it offers "Amount" as its property 0.
        invert->getProperty (0)->setExported (true);   // "Amount", 10, size-dependent
        auto element = write (*graph);

        // Adapting multiplies by canvas width over creation width: 10 * 1600 / 400 = 40, and the
        // filter keeps 400 as its original width. Where nothing is adapted, the amount stays 10
        // and the original width 0.
        struct Case { int width, height; bool withRecord; int amount; int originalWidth; };
        const Case cases[] =
        {
            { 400, 300, true,  40, 400 },   // made for a quarter of the canvas
            { 0,   600, true,  10, 0 },     // no creation size: not adapted
            { 400, 300, false, 10, 0 },     // nobody asked for the record: not adapted
        };

        for (auto& c : cases)
        {
            // A new item for each case keeps an earlier adaptation from leaking into the next. The
            // element is copied because every record takes ownership of its own.
            StyleDBGraphicsStyle::Ptr style (new StyleDBGraphicsStyle ("Sized", "sized.style", juce::Uuid()));
            style->setGraphicsStyle (new GraphicsStyle ("Sized", {}, nullptr, std::make_unique<juce::XmlElement> (*element),
                                                        style->getUuid(), c.width, c.height, false));
            auto factory = style->createStyleFactory();
            // Tells the factory the canvas size, so it has to be set before createFilter.
            factory->setRenderTargetContext (&env.target);

            GenericFilter::Ptr filter;
            GraphicsStyle::Ptr record;
            // Passing a null pointer instead of the record's address is all that sets the third
            // case apart from the first.
            ASSERT_EQ (0, factory->createFilter (filter, c.withRecord ? &record : nullptr));
            auto* complex = dynamic_cast<ComplexFilter*> (filter.get());
            ASSERT_NE (nullptr, complex);
            EXPECT_EQ (c.amount, complex->getProperty (0)->asIntProperty()->getValue()) << c.width << " " << c.withRecord;

            int w = -1, h = -1;
            complex->getOriginalCanvasSize (w, h);
            EXPECT_EQ (c.originalWidth, w) << c.width << " " << c.withRecord;
        }

        StyleDBBuiltInFilter::Ptr builtIn (new StyleDBBuiltInFilter ("Invert"));
        builtIn->setFilterType (2);

        // Built-in filters count as made for 800 x 600, so asking for the record gives 10 * 1600 /
        // 800 = 20, and not asking leaves 10. No context is set here, so the canvas size comes
        // from the open environment.
        for (bool withRecord : { true, false })
        {
            GenericFilter::Ptr filter;
            GraphicsStyle::Ptr record;
            ASSERT_EQ (0, builtIn->createStyleFactory()->createFilter (filter, withRecord ? &record : nullptr));
            EXPECT_EQ (withRecord ? 20 : 10, dynamic_cast<StyleInvert*> (filter.get())->amount()->getValue()) << withRecord;
        }
    }
}
