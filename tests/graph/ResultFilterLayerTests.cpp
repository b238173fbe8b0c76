/*
 * Checks the result filter, which blends its input layers into one picture, from the layer
 * settings down to the cached pixels. A layer is an input pin and a group of eight properties at
 * the same index, with layer 0 on top, so inserting or removing one has to move both lists
 * together. A render request goes to the output pin, which serves it from the image cache unless
 * the area is dirty and has to be composited first. Expected pictures are flat colours or are
 * blended by hand. Further tests cover how the filter chains that feed layers are inserted,
 * removed and named.
 */
#include "tests/kit/ResultTestSupport.h"
#include "foundation/BlendModes.h"
#include "model/pins/IPinVisitor.h"
#include "imagecache/ImageCacheManager.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using ResultLayers = ResultTest;

    juce::StringArray propertyNames (ResultFilter& r)
    {
        juce::StringArray names;
        for (int i = 0; i < r.getNumProperties(); ++i)
            names.add (r.getProperty (i)->getName());
        return names;
    }

    // One row of a layer stack, listed top first like the filter's own layers. The opacity is in
    // percent, 0 to 100.
    struct LayerSetup
    {
        juce::uint32 colour;
        int mode;
        int opacity;
        bool visible;
    };

    /** What the layers give when blended by hand: the bottom shown layer with its alphas scaled,
        every shown layer above it blended onto it. */
    std::unique_ptr<XImage> compositeByHand (const std::vector<LayerSetup>& layers, int w, int h)
    {
        std::unique_ptr<XImage> composite;

        // Runs from the last entry, the bottom layer, up to entry 0.
        for (int i = (int) layers.size() - 1; i >= 0; --i)
        {
            auto& l = layers[(size_t) i];
            // A hidden layer is left out before the base is chosen, so the next shown layer above
            // it becomes the base. With a hidden bottom layer over which one is shown at 40 %,
            // that one has its alphas multiplied by 0.4 and is blended onto nothing.
            if (! l.visible || l.opacity == 0)
                continue;

            auto image = std::make_unique<XImage> (w, h, false);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->setPixelWord (x, y, l.colour);

            // The base has nothing beneath it, so its blend mode plays no part; only its opacity
            // does.
            if (composite == nullptr)
            {
                composite = std::move (image);
                if (l.opacity < 100)
                    composite->getImage().multiplyAllAlphas ((float) l.opacity / 100.0f);
            }
            else
            {
                // blendImages takes the opacity as a percentage, whereas multiplyAllAlphas above
                // takes a fraction.
                blendImages (composite.get(), image.get(), 0, 0, l.mode, (float) l.opacity);
            }
        }

        // With no layer shown there is still an image of the full size, so callers need no null
        // check.
        if (composite == nullptr)
            composite = std::make_unique<XImage> (w, h, true);

        return composite;
    }

    class RecordingVisitor : public IPinVisitor
    {
    public:
        void visitOutputPin (OutputPin* pin) override { visited.add (pin); }
        juce::Array<OutputPin*> visited;
    };
}

//==============================================================================
TEST_F (ResultLayers, ANewResultFilterAndItsLayerProperties)
{
    ResultFilter::Ptr r (new ResultFilter());
    EXPECT_EQ (r->getName(), "Result");
    EXPECT_EQ (r->getKind(), GenericFilter::resultKind);
    EXPECT_EQ (r->getTypeIndex(), 16);
    ASSERT_EQ (r->getNumOutputPins(), 1);
    EXPECT_EQ (r->getOutputPin (0)->getName(), "Output");
    EXPECT_NE (dynamic_cast<ImageOutputPin*> (r->getOutputPin (0)), nullptr);
    EXPECT_EQ (r->getNumInputPins(), 0);
    EXPECT_EQ (r->getNumProperties(), 0);
    EXPECT_EQ (r->getMaskEditMode(), 0);
    EXPECT_EQ (r->getAlphaMap(), nullptr);
    ASSERT_NE (r->getPostProcessing(), nullptr);
    EXPECT_EQ (r->getPostProcessing()->getNumProperties(), 7);

    // Two layers give 16 properties: 0 to 7 belong to layer 0 and 8 to 15 to layer 1.
    r->addLayers (2);
    ASSERT_EQ (r->getNumInputPins(), 2);
    const juce::StringArray group { "Blending Mode", "Opacity (%)", "Visible", "Locked", "Name",
                                    "Use custom name", "Alpha map", "Use alpha map" };
    juce::StringArray expected;
    expected.addArray (group);
    expected.addArray (group);
    EXPECT_EQ (propertyNames (*r), expected);

    auto* pin = r->getInputPin (1);
    EXPECT_EQ (pin->getName(), "");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ (pin->getType(), (PinType { PinType::image, 1 }));

    // Initial values, types and the one unlisted property.
    EXPECT_EQ (r->getLayerBlendMode (1), 1);
    EXPECT_EQ (r->getLayerOpacity (1), 100);
    EXPECT_TRUE (r->isLayerVisible (1));
    EXPECT_FALSE (r->isLayerLocked (1));
    EXPECT_EQ (r->getLayerCustomName (1), "");
    EXPECT_TRUE (r->getUseLayerCustomName (1));
    EXPECT_EQ (r->getLayerAlphaMap (1), nullptr);
    EXPECT_TRUE (r->getUseLayerAlphaMap (1));

    const int types[] = { Property::enumType, Property::intType, Property::boolType, Property::boolType,
                          Property::stringType, Property::boolType, Property::objectType, Property::boolType };
    for (int k = 0; k < 8; ++k)
    {
        // 8 + k is property k of layer 1, so the second group is checked and not just the first.
        auto* p = r->getProperty (8 + k);
        EXPECT_EQ (p->getTypeId(), types[k]) << k;
        EXPECT_EQ (p->isListed(), k != LayerProperty::locked) << k;
        EXPECT_EQ (p->getGroupId(), 0) << k;
    }

    EXPECT_EQ (r->getProperty (8)->asEnumProperty()->getValue().getNumItems(), 23);
    EXPECT_EQ (r->getProperty (8 + 2)->getValue()->getDescription(), "Determines the visibility of the layer");
    EXPECT_EQ (r->getProperty (8 + 1)->asIntProperty()->getMaximum(), 100);
    EXPECT_EQ (r->getProperty (8 + 5)->asBoolProperty()->getMinimum(), true);
}

TEST_F (ResultLayers, AccessorsToleratingAnyIndex)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (1);

    // With one layer, index 1 is the first one past the end. A layer that does not exist reads as
    // hidden, with opacity 0, mode 1 and an empty name, so callers may ask without checking the
    // index.
    for (int bad : { -1, 1, 7 })
    {
        EXPECT_EQ (r->getLayerOpacity (bad), 0) << bad;
        EXPECT_FALSE (r->isLayerVisible (bad)) << bad;
        EXPECT_EQ (r->getLayerAlphaMap (bad), nullptr) << bad;
        EXPECT_EQ (r->getLayerBlendMode (bad), 1) << bad;
        EXPECT_EQ (r->getLayerName (bad), "") << bad;
        EXPECT_EQ (r->getLayerMaskImage (bad), nullptr) << bad;
    }

    r->setLayerOpacity (5, 10);   // no layer 5: nothing happens
    EXPECT_EQ (r->getNumProperties(), 8);
}

TEST_F (ResultLayers, SettersCountOneChangeOnlyForANewValue)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (1);
    // Takes an index into the flat property list. With a single layer that is also the position
    // within its group.
    auto counter = [&r] (int k) { return r->getProperty (k)->getChangeCounter(); };

    r->setLayerOpacity (0, 40);
    r->setLayerOpacity (0, 40);
    r->setLayerVisible (0, false);
    r->setUseLayerCustomName (0, false);
    r->setLayerCustomName (0, "Sky");
    r->setLayerCustomName (0, "Sky");
    r->setLayerBlendMode (0, 23);
    r->setLayerBlendMode (0, 23);
    // The modes run from 1 to 23. Mode 24 leaves both the value and the change counter as they
    // were.
    r->setLayerBlendMode (0, 24);   // not a layer mode: ignored

    EXPECT_EQ (r->getLayerOpacity (0), 40);
    EXPECT_FALSE (r->isLayerVisible (0));
    EXPECT_FALSE (r->getUseLayerCustomName (0));
    EXPECT_EQ (r->getLayerName (0), "Sky");
    EXPECT_EQ (r->getLayerBlendMode (0), 23);
    EXPECT_EQ (r->getProperty (0)->asEnumProperty()->getValue().getSelectedName(), "Xor");

    // Blend mode, opacity, visibility, custom name and its use flag were each given one new value.
    // The repeated calls with the same value must not have counted.
    for (int k : { 0, 1, 2, 4, 5 })
        EXPECT_EQ (counter (k), 1) << k;
}

TEST_F (ResultLayers, ADamagedBlendModeChoiceReadsAsNormal)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (1);

    // What is stored is a position among the 23 choices, counted from 0, so 22 is the last good
    // one. 23 is a valid mode number but not a valid position.
    for (int stored : { -1, 23, 40 })
    {
        // getValue is read into a local copy, so the changed selection has to be written back with
        // setValue.
        auto modes = r->getProperty (0)->asEnumProperty()->getValue();
        modes.setSelected (stored);
        r->getProperty (0)->asEnumProperty()->setValue (modes);
        EXPECT_EQ (r->getLayerBlendMode (0), 1) << stored;
    }
}

TEST_F (ResultLayers, InsertingALayerMovesPinsAndPropertyGroupsAlike)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (2);
    // The different opacities mark the layers, so it shows below whether each group moved along
    // with its pin.
    r->setLayerOpacity (0, 30);
    r->setLayerOpacity (1, 60);
    auto* oldTop = r->getInputPin (0);
    auto* oldBottom = r->getInputPin (1);

    // Inserting at 0 pushes both layers down by one. The new layer starts with the default opacity
    // of 100, while 30 and 60 move to indices 1 and 2.
    auto* pin = r->createLayerProperties (0);
    ASSERT_NE (pin, nullptr);
    EXPECT_EQ (r->getInputPin (0), pin);
    EXPECT_EQ (r->getInputPin (1), oldTop);
    EXPECT_EQ (r->getInputPin (2), oldBottom);
    EXPECT_EQ (r->getLayerOpacity (0), 100);
    EXPECT_EQ (r->getLayerOpacity (1), 30);
    EXPECT_EQ (r->getLayerOpacity (2), 60);
    EXPECT_EQ (r->getNumProperties(), 24);

    // There are three layers now, so 0 to 3 are valid places, 3 meaning below the last. An index
    // outside that range gives null.
    EXPECT_EQ (r->createLayerProperties (5), nullptr);
    EXPECT_EQ (r->createLayerProperties (-1), nullptr);

    // A template's eight properties are copied, values included.
    juce::OwnedArray<Property> copies;
    // The copies belong to the array, and the layer they were taken from keeps its own properties.
    r->collectLayerPropertyCopies (r->getInputPin (2), copies);
    ASSERT_EQ (copies.size(), 8);
    auto* copied = r->createLayerProperties (3, &copies);
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (r->getLayerOpacity (3), 60);

    juce::OwnedArray<Property> tooFew;
    // A template has to hold a whole group. One property instead of eight is refused with null.
    tooFew.add (copies.getUnchecked (0)->clone().release());
    EXPECT_EQ (r->createLayerProperties (0, &tooFew), nullptr);

    // These are the filter's own properties, not copies, so they go into a plain array that does
    // not delete them. Entry 1 is the opacity of layer 1, which is property 8 + 1 = 9 of the
    // filter.
    juce::Array<Property*> own;
    r->getLayerProperties (r->getInputPin (1), own);
    ASSERT_EQ (own.size(), 8);
    EXPECT_EQ (own[1], r->getProperty (9));

    // This pin names the filter as its owner but was never added to it, so it has no layer: no
    // properties are found, and removing it returns 5.
    InputPin::Ptr stranger (new InputPin (r.get(), "x"));
    own.clear();
    r->getLayerProperties (stranger.get(), own);
    EXPECT_TRUE (own.isEmpty());
    EXPECT_EQ (r->removeInputPin (stranger.get()), 5);
}

//==============================================================================
TEST_F (ResultLayers, LayersCompositeBottomToTopAsBlendingThemByHand)
{
    const int w = 24, h = 16;

    // Each case lists its layers top first. They cover a half-transparent layer between opaque
    // ones, other blend modes at partial opacity, a hidden layer in the middle, a hidden bottom
    // layer that makes the one above it the base, and a top layer with opacity 0.
    const std::vector<std::vector<LayerSetup>> cases {
        { { 0xffff0000u, blendNormal, 100, true }, { 0x80004000u, blendNormal, 100, true }, { 0xff0000ffu, blendNormal, 100, true } },
        { { 0xc0602010u, blendMultiply, 50, true }, { 0xff20a0e0u, blendScreen, 70, true }, { 0xa0806040u, blendNormal, 60, true } },
        { { 0xff808080u, blendDifference, 100, true }, { 0xff00ff00u, blendNormal, 100, false }, { 0xff4060a0u, blendNormal, 100, true } },
        { { 0x60406080u, blendOverlay, 80, true }, { 0xff102030u, blendNormal, 40, true }, { 0xffffffffu, blendNormal, 100, false } },
        { { 0xffffffffu, blendNormal, 0, true }, { 0xff336699u, blendHardLight, 100, true }, { 0x80402010u, blendNormal, 50, true } },
    };

    for (size_t c = 0; c < cases.size(); ++c)
    {
        // A new graph for each case, so no cached pixels or process counts carry over from the one
        // before.
        auto graph = makeGraph();
        auto* r = resultOf (*graph);
        juce::ReferenceCountedArray<ColourFilter> layers;

        for (auto& l : cases[c])
            layers.add (addColourLayer (*graph, l.colour, w, h));

        // The layers were added in the order of the case, each below the last, so index i means
        // the same layer in both lists.
        for (int i = 0; i < (int) cases[c].size(); ++i)
        {
            r->setLayerBlendMode (i, cases[c][(size_t) i].mode);
            r->setLayerOpacity (i, cases[c][(size_t) i].opacity);
            r->setLayerVisible (i, cases[c][(size_t) i].visible);
        }

        auto expected = compositeByHand (cases[c], w, h);

        // Twice: the fetch order rotates from call to call, the result must not.
        for (int round = 0; round < 2; ++round)
        {
            // Without this the second round would be served from the cache and would composite
            // nothing.
            r->invalidate();
            auto image = renderResult (*r, Rect (w, h));
            ASSERT_NE (image, nullptr) << c;
            EXPECT_EQ (comparePixels (*image, Rect (w, h), [&] (int x, int y) { return expected->getPixelWord (x, y); }), "")
                << "case " << c << " round " << round;
        }

        // A layer that cannot be seen must not cost anything: its filter is not run in either
        // round.
        for (int i = 0; i < (int) cases[c].size(); ++i)
            if (! cases[c][(size_t) i].visible || cases[c][(size_t) i].opacity == 0)
                EXPECT_EQ (layers[i]->getProcessCount(), 0) << "case " << c << ": hidden layer " << i << " was computed";
    }
}

TEST_F (ResultLayers, AnAllHiddenGraphStoresATransparentResultOnce)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    auto a = addColourLayer (*graph, 0xff112233u, 20, 10);
    auto b = addColourLayer (*graph, 0xff445566u, 20, 10);
    // The two ways to hide a layer, switched off and opacity 0, are both present, so neither layer
    // contributes.
    r->setLayerVisible (0, false);
    r->setLayerOpacity (1, 0);

    auto image = renderResult (*r, Rect (20, 10));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (comparePixels (*image, Rect (20, 10), [] (int, int) { return 0u; }), "");
    // The empty picture is stored like any other result. If the pin stayed dirty, each request
    // would composite it again.
    EXPECT_FALSE (r->getOutputPin (0)->isDirty());

    const int version = r->getOutputPin (0)->getVersion();
    image = renderResult (*r, Rect (20, 10));
    EXPECT_EQ (r->getOutputPin (0)->getVersion(), version);   // served from the cache, not recomputed
    EXPECT_EQ (a->getProcessCount() + b->getProcessCount(), 0);
}

// A computed tile goes to its caller without being read back, and the cache keeps its own copy:
// what the caller does with its image (the next result filter blends into it) never reaches the
// stored result, and a request of a bigger area than was computed reads the cache as before.
TEST_F (ResultLayers, AComputedTileIsTheCallersOwnAndTheCacheKeepsItsCopy)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    addColourLayer (*graph, 0xff204060u, 40, 30);

    const juce::Rectangle<int> tile (8, 4, 16, 12);
    auto first = renderResult (*r, tile);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (comparePixels (*first, Rect (16, 12), [] (int, int) { return 0xff204060u; }), "");
    // Paints over the caller's image. If the cache shared its pixels, the next request would come
    // back black.
    fillImage (*first, juce::Colours::black, nullptr);

    const int version = r->getOutputPin (0)->getVersion();
    auto again = renderResult (*r, tile);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (r->getOutputPin (0)->getVersion(), version);   // from the cache
    EXPECT_EQ (comparePixels (*again, Rect (16, 12), [] (int, int) { return 0xff204060u; }), "");

    // Partly computed already: the rest is computed, the whole read from the cache.
    auto whole = renderResult (*r, Rect (40, 30));
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (comparePixels (*whole, Rect (40, 30), [] (int, int) { return 0xff204060u; }), "");
}

TEST_F (ResultLayers, ACancelledCompositingStoresNothing)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    addColourLayer (*graph, 0xff112233u, 20, 10);

    TestPipelineState state;
    state.cancelled = true;
    // process is called directly here to see its return value, which a request through the output
    // pin would not show.
    RenderContext context (r, Rect (20, 10));
    EXPECT_EQ (r->process (&context), 1);   // cancelled before it started
    // The pin stays dirty, so a later request computes the tile instead of reading an unfinished
    // one.
    EXPECT_TRUE (r->getOutputPin (0)->isDirty());
}

//==============================================================================
TEST_F (ResultLayers, ADisconnectedLayerGoesAwayUnlessLayersAreKept)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    auto a = addColourLayer (*graph, 0xff000001u, 10, 10, "A");
    auto b = addColourLayer (*graph, 0xff000002u, 10, 10, "B");
    auto c = addColourLayer (*graph, 0xff000003u, 10, 10, "C");
    // Opacities of 10, 20 and 30 mark the three layers, so it can be seen later which one went.
    for (int i = 0; i < 3; ++i)
        r->setLayerOpacity (i, 10 * (i + 1));

    {
        // While this object lives, a disconnected layer keeps its pin and its properties.
        ResultFilter::ScopedLayerKeeping keep (r);
        r->getInputPin (1)->disconnect();
        EXPECT_EQ (r->getNumInputPins(), 3);
        EXPECT_EQ (r->getNumProperties(), 24);
        EXPECT_FALSE (r->getInputPin (1)->isConnected());
        // Reconnected before the scope ends, so all three layers are whole again when the usual
        // rule returns.
        graph->connectPins (b->getOutputPin (0), r->getInputPin (1));
    }

    // Without the scope the disconnection removes the layer: pin 1 goes with its eight properties,
    // and C moves from index 2 to 1 with its opacity of 30.
    r->getInputPin (1)->disconnect();
    ASSERT_EQ (r->getNumInputPins(), 2);
    EXPECT_EQ (r->getNumProperties(), 16);
    EXPECT_EQ (r->getLayerOpacity (0), 10);
    EXPECT_EQ (r->getLayerOpacity (1), 30);   // the former layer 2
    EXPECT_EQ (r->getInputFilter (1), c.get());
}

TEST_F (ResultLayers, TheBottomLayerGivesTheOutputItsAreaAndMapsChangesOneToOne)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    // With no layer there is nothing to take an area from, so the answer is empty rather than a
    // rectangle of size zero.
    EXPECT_FALSE (r->getInputAreaForOutputArea ({}, nullptr).has_value());

    addColourLayer (*graph, 0xff000001u, 10, 10);
    addColourLayer (*graph, 0xff000002u, 10, 10);
    addColourLayer (*graph, 0xff000003u, 32, 18);

    const Rect change (3, 4, 5, 6);
    // Only the bottom layer answers for the output's area. It maps a change to the same rectangle,
    // while the pins of the layers above give no area. A null pin is treated like the bottom one.
    EXPECT_EQ (r->getInputAreaForOutputArea (change, r->getInputPin (2)), std::optional<Rect> (change));
    EXPECT_EQ (r->getInputAreaForOutputArea (change, nullptr), std::optional<Rect> (change));
    EXPECT_FALSE (r->getInputAreaForOutputArea (change, r->getInputPin (0)).has_value());
    EXPECT_FALSE (r->getInputAreaForOutputArea (change, r->getInputPin (1)).has_value());
    // An empty area asks for the whole: 32 x 18, the size of the bottom layer, and not the 10 x 10
    // of those above.
    EXPECT_EQ (r->getInputAreaForOutputArea ({}, nullptr), std::optional<Rect> (Rect (32, 18)));
    EXPECT_EQ (r->getOutputPin (0)->getOutputArea(), std::optional<Rect> (Rect (32, 18)));
}

TEST_F (ResultLayers, VisitingTheOutputNeedsALayer)
{
    ResultFilter::Ptr r (new ResultFilter());
    RecordingVisitor visitor;
    r->visitInputFilter (visitor, 3);
    EXPECT_TRUE (visitor.visited.isEmpty());

    // The added layer is not connected to anything. That it exists is enough for the output pin to
    // be visited.
    r->addLayers (1);
    r->visitInputFilter (visitor, 3);
    ASSERT_EQ (visitor.visited.size(), 1);
    EXPECT_EQ (visitor.visited[0], r->getOutputPin (0));
}

//==============================================================================
TEST_F (ResultLayers, InputPinForInsertByMode)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    auto base = addColourLayer (*graph, 0xff000001u, 10, 10, "Base");   // layer 0
    // An unusual opacity marks the base layer, so it can be followed through the insertions.
    r->setLayerOpacity (0, 11);

    // Adds the filter to the graph without connecting it; getInputPinForInsert is what makes the
    // connection.
    auto make = [&graph] (const juce::String& name)
    {
        juce::ReferenceCountedObjectPtr<ColourFilter> f (new ColourFilter (0xff000000u, 10, 10, GenericFilter::generatorKind, name));
        graph->addFilter (f.get());
        return f;
    };

    auto top = make ("Top");
    // Mode 0 puts the layer on top and mode 1 at the bottom, both without using the index; mode 2
    // puts it at the index and mode 3 just below it. The returned pin must be the one now found at
    // the expected position.
    auto insertAt = [&r] (GenericFilter& f, int mode, int index, int expectedPosition)
    {
        auto* pin = r->getInputPinForInsert (f.getOutputPin (0), mode, index);
        EXPECT_NE (pin, nullptr) << f.getName();
        EXPECT_EQ (pin, r->getInputPin (expectedPosition)) << f.getName();
    };

    insertAt (*top, 0, 0, 0);       // Top, Base
    auto last = make ("Last");
    insertAt (*last, 1, 0, 2);      // Top, Base, Last
    auto at1 = make ("At1");
    insertAt (*at1, 2, 1, 1);       // Top, At1, Base, Last
    auto after1 = make ("After1");
    insertAt (*after1, 3, 1, 2);    // Top, At1, After1, Base, Last

    juce::StringArray order;
    for (int i = 0; i < r->getNumInputPins(); ++i)
        order.add (r->getInputFilter (i)->getName());
    EXPECT_EQ (order, juce::StringArray ({ "Top", "At1", "After1", "Base", "Last" }));
    // Three layers were inserted above the base, so it went from index 0 to 3 and took its opacity
    // along.
    EXPECT_EQ (r->getLayerOpacity (3), 11);

    // Mode 4 on a connected layer replaces what feeds it and keeps the layer's settings.
    r->setLayerVisible (3, false);
    r->setLayerCustomName (3, "Kept");
    auto replacement = make ("Replacement");
    auto* pin3 = r->getInputPin (3);
    // The same pin comes back and the number of layers stays at 5, so only the connection has
    // changed.
    EXPECT_EQ (r->getInputPinForInsert (replacement->getOutputPin (0), 4, 3), pin3);
    EXPECT_EQ (r->getNumInputPins(), 5);
    EXPECT_EQ (r->getInputFilter (3), replacement.get());
    EXPECT_EQ (r->getLayerOpacity (3), 11);
    EXPECT_FALSE (r->isLayerVisible (3));
    EXPECT_EQ (r->getLayerCustomName (3), "Kept");
    // The old filter fed nothing else, so it left the graph. The reference held here keeps the
    // object alive, so its pointer can still be looked up.
    EXPECT_EQ (graph->indexOfFilter (base.get()), -1);   // its private chain went

    // Mode 4 on an unconnected layer inserts a new one there.
    {
        // Needed to get an unconnected layer at all, since disconnecting would otherwise remove
        // it.
        ResultFilter::ScopedLayerKeeping keep (r);
        r->getInputPin (1)->disconnect();
    }
    auto fill = make ("Fill");
    auto* inserted = r->getInputPinForInsert (fill->getOutputPin (0), 4, 1);
    EXPECT_EQ (r->getNumInputPins(), 6);
    EXPECT_EQ (r->getInputPin (1), inserted);
    // The unconnected layer was not filled but pushed down from index 1 to 2.
    EXPECT_FALSE (r->getInputPin (2)->isConnected());

    // No output pin, an unknown mode and an index past the end are each refused with null, and no
    // layer is added on the way.
    EXPECT_EQ (r->getInputPinForInsert (nullptr, 0, 0), nullptr);
    EXPECT_EQ (r->getInputPinForInsert (fill->getOutputPin (0), 5, 0), nullptr);
    EXPECT_EQ (r->getInputPinForInsert (fill->getOutputPin (0), 2, 99), nullptr);
    EXPECT_EQ (r->getNumInputPins(), 6);
}

TEST_F (ResultLayers, RemovingAnInputChain)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);

    // source -> A -> B -> layer 0; A also feeds C -> layer 1; source -> layer 2.
    auto a = GenericFilter::Ptr (new TestJoin (1, "A"));
    auto b = GenericFilter::Ptr (new TestJoin (1, "B"));
    auto c = GenericFilter::Ptr (new TestJoin (1, "C"));
    for (auto* f : { a.get(), b.get(), c.get() })
        graph->addFilter (f);

    graph->connectPins (source->getOutputPin (0), a->getInputPin (0));
    graph->connectPins (a->getOutputPin (0), b->getInputPin (0));
    graph->connectPins (a->getOutputPin (0), c->getInputPin (0));
    // Mode 1 appends, so B feeds layer 0, C feeds layer 1 and the source feeds layer 2.
    r->getInputPinForInsert (b->getOutputPin (0), 1, 0);
    r->getInputPinForInsert (c->getOutputPin (0), 1, 0);
    r->getInputPinForInsert (source->getOutputPin (0), 1, 0);
    ASSERT_EQ (r->getNumInputPins(), 3);

    // A null pin gives 2 and changes nothing.
    EXPECT_EQ (removeInputChain (r, nullptr), 2);

    // A locked pin gives 14 and keeps its connection. The lock has to come off again before the
    // removals below.
    r->getInputPin (0)->setLockValue (1);
    EXPECT_EQ (removeInputChain (r, r->getInputPin (0)), 14);
    EXPECT_TRUE (r->getInputPin (0)->isConnected());
    r->getInputPin (0)->setLockValue (0);

    // Layer 0's chain: B goes, A stays (it feeds C too); the layer goes with its connection.
    EXPECT_EQ (removeInputChain (r, r->getInputPin (0)), 0);
    EXPECT_EQ (graph->indexOfFilter (b.get()), -1);
    EXPECT_GE (graph->indexOfFilter (a.get()), 0);
    EXPECT_EQ (r->getNumInputPins(), 2);

    // Now C's chain is private: C and A go, the source stays.
    EXPECT_EQ (removeInputChain (r, r->getInputPin (0)), 0);
    EXPECT_EQ (graph->indexOfFilter (c.get()), -1);
    EXPECT_EQ (graph->indexOfFilter (a.get()), -1);
    EXPECT_GE (graph->indexOfFilter (source.get()), 0);

    // A source feeding a layer is only disconnected.
    ResultFilter::ScopedLayerKeeping keep (r);
    EXPECT_EQ (removeInputChain (r, r->getInputPin (0)), 0);
    EXPECT_FALSE (r->getInputPin (0)->isConnected());
    EXPECT_GE (graph->indexOfFilter (source.get()), 0);
    EXPECT_EQ (removeInputChain (r, r->getInputPin (0)), 0);   // nothing connected: nothing to do
}

TEST_F (ResultLayers, CaptionsNameTheChainThatFeedsALayer)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);

    auto join = [&graph] (int inputs, const juce::String& name)
    {
        GenericFilter::Ptr f (new TestJoin (inputs, name));
        graph->addFilter (f.get());
        return f;
    };

    auto a = join (1, "A");
    auto b = join (1, "B");
    graph->connectPins (source->getOutputPin (0), a->getInputPin (0));
    graph->connectPins (a->getOutputPin (0), b->getInputPin (0));
    r->getInputPinForInsert (b->getOutputPin (0), 1, 0);                  // 0: source > A > B
    r->getInputPinForInsert (source->getOutputPin (0), 1, 0);             // 1: the source itself

    auto two = join (2, "Two");
    graph->connectPins (source->getOutputPin (0), two->getInputPin (0));
    graph->connectPins (a->getOutputPin (0), two->getInputPin (1));
    r->getInputPinForInsert (two->getOutputPin (0), 1, 0);                // 2: two input filters

    auto loose = join (1, "Loose");
    r->getInputPinForInsert (loose->getOutputPin (0), 1, 0);              // 3: unconnected input

    juce::ReferenceCountedObjectPtr<ColourFilter> gen (new ColourFilter (0, 5, 5, GenericFilter::generatorKind, "Gen"));
    graph->addFilter (gen.get());
    r->getInputPinForInsert (gen->getOutputPin (0), 1, 0);                // 4: a generator

    r->addLayers (1);                                                     // 5: unconnected layer

    // A caption runs from the far end of the chain to the filter nearest the layer and leaves the
    // source out. Fed by the source alone, a layer gets its number counted from 1, so index 1
    // gives "Layer #2". A filter with two inputs has no single chain to name, and an open end is
    // shown in the place of the missing input.
    const juce::StringArray expected { "A > B", "Layer #2", "Complex Filter", "Input Not Connected > Loose",
                                       "Gen", "Input Not Connected" };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (r->getInputCaption (i), expected[i]) << i;

    // A custom name takes the place of the caption; layer 1 has none and still shows its caption.
    r->setLayerCustomName (4, "Named");
    EXPECT_EQ (r->getLayerName (4), "Named");
    EXPECT_EQ (r->getLayerName (1), "Layer #2");

    juce::ReferenceCountedArray<GenericFilter> filters;
    // The list runs the other way from the caption, nearest filter first: B, then A, without the
    // source.
    r->collectInputFilters (0, filters);
    ASSERT_EQ (filters.size(), 2);
    EXPECT_EQ (filters[0].get(), b.get());
    EXPECT_EQ (filters[1].get(), a.get());
    // The array still holds the two filters from the call above. It comes back empty, so the call
    // clears it before filling it.
    r->collectInputFilters (1, filters);
    EXPECT_TRUE (filters.isEmpty());
}

TEST_F (ResultLayers, NewGraphsStartWithAResultFilter)
{
    GraphManager::Ptr graph (new GraphManager());
    ASSERT_EQ (graph->getNumFilters(), 1);
    EXPECT_NE (dynamic_cast<ResultFilter*> (graph->getFilter (0)), nullptr);
    EXPECT_EQ (graph->getFilter (0)->getName(), "Result");
}

TEST_F (ResultLayers, APanelsLayerChangeInvalidatesAndAVisibilityChangeIsToldBack)
{
    // Records each code it is told, and the wrapper passed along, to check that the panel which
    // made the change is the one informed.
    struct Wrapper : public ILayerPropertyWrapper
    {
        void layerPropertyNotification (int what, ILayerPropertyWrapper* w) override { told.add (what); self = w; }
        juce::Array<int> told;
        ILayerPropertyWrapper* self = nullptr;
    } wrapper;

    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    addColourLayer (*graph, 0xff000001u, 10, 10);
    addColourLayer (*graph, 0xff000002u, 10, 10);

    // Index 1 is the opacity of layer 0, 9 the opacity of layer 1, 10 the visibility of layer 1
    // and 2 the visibility of layer 0.
    for (int index : { 1, 8 + 1, 8 + 2, 2 })
    {
        // Rendering first makes the pin clean, so each index has to make it dirty on its own.
        renderResult (*r, Rect (10, 10));
        EXPECT_FALSE (r->getOutputPin (0)->isDirty());
        r->layerPropertyChanged (index, &wrapper);
        EXPECT_TRUE (r->getOutputPin (0)->isDirty()) << index;
    }

    // Only the two visibility changes are told back, and by their position within the group: index
    // 10 arrives as 2, just as index 2 does.
    EXPECT_EQ (wrapper.told, juce::Array<int> ({ 2, 2 }));
    EXPECT_EQ (wrapper.self, &wrapper);
    // Without a wrapper there is no one to tell about a visibility change, and the call must still
    // work.
    r->layerPropertyChanged (2, nullptr);
}

// One layer shown at full opacity, unmasked, with a post-processing that changes nothing: the
// output reads the layer's cache item and holds no copy of its own. A change that makes the
// pixels differ gives it an item of its own again, with the changed pixels, and undoing the
// change makes it share again.
TEST_F (ResultLayers, AnUnchangedSingleLayerIsReadFromTheLayersItemWithoutASecondCopy)
{
    const int w = 20, h = 10;
    const juce::uint32 colour = 0xff204060u;
    auto graph = makeGraph (colour, w, h);
    auto* r = resultOf (*graph);
    auto layer = addColourLayer (*graph, colour, w, h);
    auto* cache = ImageCacheManager::getInstance();
    auto& pp = *r->getPostProcessing();
    const int id = r->getOutputPin (0)->getCacheId();
    const int layerId = layer->getOutputPin (0)->getCacheId();

    // Applies the post-processing with the settings in force when it is called, so it has to run
    // after the step has made its change.
    auto layerWithPostProcessing = [&]
    {
        std::unique_ptr<XImage> image (new XImage (w, h, false));
        fillImage (*image, juce::Colour (colour), nullptr);
        pp.apply (image, nullptr);
        return image;
    };
    const auto halfOpaque = compositeByHand ({ { colour, blendNormal, 50, true } }, w, h);
    juce::ReferenceCountedObjectPtr<ColourFilter> second;

    // A step makes one change and tells whether the output should then share the layer's item, and
    // which pixels it should show.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool shares;
        std::function<std::unique_ptr<XImage>()> expected;
    };
    auto plain = [&] { return compositeByHand ({ { colour, blendNormal, 100, true } }, w, h); };
    // The steps build on each other: each starts from the state the one before it left. The
    // contrast steps and those with the second layer call invalidate themselves, while the opacity
    // steps rely on the setter alone. A hidden second layer does not prevent sharing, since only
    // the shown layers count.
    const std::vector<Step> steps {
        { "one layer at 100 %", [] {}, true, plain },
        { "at 50 %", [&] { r->setLayerOpacity (0, 50); }, false, [&] { return XImage::copy (halfOpaque.get(), nullptr); } },
        { "back at 100 %", [&] { r->setLayerOpacity (0, 100); }, true, plain },
        { "contrast 40", [&] { pp.getProperty (PostProcessing::contrast)->asIntProperty()->setValue (40); r->invalidate(); },
          false, layerWithPostProcessing },
        { "contrast 0", [&] { pp.getProperty (PostProcessing::contrast)->asIntProperty()->setValue (0); r->invalidate(); }, true, plain },
        { "a second layer, hidden", [&] { second = addColourLayer (*graph, 0xff808080u, w, h); r->setLayerVisible (1, false); r->invalidate(); },
          true, plain },
        { "both shown", [&] { r->setLayerVisible (1, true); r->invalidate(); }, false,
          [&] { return compositeByHand ({ { colour, blendNormal, 100, true }, { 0xff808080u, blendNormal, 100, true } }, w, h); } },
    };

    for (const auto& step : steps)
    {
        step.change();
        // The picture is requested in two halves of 10 rows, 0 to 4 and 5 to 9, so the sharing has
        // to hold when no single tile covers the whole. Taking h - h / 2 for the second one would
        // cover an odd height too.
        for (const auto tile : { Rect (0, 0, w, h / 2), Rect (0, h / 2, w, h - h / 2) })
            ASSERT_NE (renderResult (*r, tile), nullptr) << step.what;

        EXPECT_EQ (cache->isSharingItem (id), step.shares) << step.what;
        // Sharing is not enough by itself: the item shared must be the one that belongs to the
        // layer.
        if (step.shares)
            EXPECT_EQ (cache->getSharedId (id), layerId) << step.what;

        // Read back whole from the cache, as a display or a saved file reads it.
        const auto expected = step.expected();
        auto image = r->getOutputPin (0)->getImage();
        ASSERT_NE (image, nullptr) << step.what;
        EXPECT_EQ (comparePixels (*image, Rect (w, h), [&] (int x, int y) { return expected->getPixelWord (x, y); }), "")
            << step.what;
    }
}

#include "graph/result/PaintingLayers.h"

// A painting laid over another layer (its cloning source and, through a ground of its own or
// directly, its painted-on input fed by the picture of another layer) is named after the painting
// and shows the painting alone on the pages; a painting in a layer's own chain, or the same shape
// without a painting filter, is an ordinary layer.
TEST_F (ResultLayers, APaintingLaidOverAnotherLayerIsNamedAfterItAndShowsItsPaintingAlone)
{
    // The last number is how many filters feed the painting's layer, the source not counted. Over
    // a look and through a ground these are look, ground and painting, so 3; without either the
    // look or the ground it is 2.
    struct Case { const char* name; bool painting, throughGround, overPhoto, cloningFromBeneath; bool expected; const char* layerName; int feeding; };
    const Case cases[] = {
        { "over a look, through a ground", true, true, false, true, true, "Painting", 3 },
        { "over a look, directly", true, false, false, true, true, "Painting", 2 },
        { "over the plain photo", true, true, true, true, true, "Painting", 2 },
        { "a join of the same shape", false, true, false, true, false, "Complex Filter", 3 },
        { "a painting without a cloning source from beneath", true, true, false, false, false, "Look > Ground > Painting", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto graph = makeGraph();
        auto* r = resultOf (*graph);
        auto add = [&graph] (int inputs, const juce::String& name)
        {
            GenericFilter::Ptr f (new TestJoin (inputs, name));
            graph->addFilter (f.get());
            return f;
        };

        // The layer beneath: the look over the photo, or the photo itself.
        OutputPin* beneath = source->getOutputPin (0);
        GenericFilter::Ptr look;
        if (! c.overPhoto)
        {
            look = add (1, "Look");
            graph->connectPins (source->getOutputPin (0), look->getInputPin (0));
            beneath = look->getOutputPin (0);
        }
        r->getInputPinForInsert (beneath, 1, 0);

        // Input 0 is what is painted on and input 1 the cloning source; the third input stays open
        // in each case.
        auto painter = add (3, "Painting");
        // The type index makes it a painting. The name is "Painting" in each case, so the name
        // cannot be what decides.
        if (c.painting)
            painter->setTypeIndex (paintingFilterType);
        OutputPin* paintedOn = beneath;
        if (c.throughGround)
        {
            auto ground = add (1, "Ground");
            graph->connectPins (beneath, ground->getInputPin (0));
            paintedOn = ground->getOutputPin (0);
        }
        graph->connectPins (paintedOn, painter->getInputPin (0));
        // Without this connection the painting only continues the look's chain, so its layer gets
        // the ordinary caption "Look > Ground > Painting".
        if (c.cloningFromBeneath)
            graph->connectPins (beneath, painter->getInputPin (1));
        // Mode 2 at index 0 pushes the look or photo down to layer 1, which is the index expected
        // in under.
        r->getInputPinForInsert (painter->getOutputPin (0), 2, 0);           // the painting on top
        ASSERT_EQ (r->getNumInputPins(), 2);

        // Starts at -1, which is no layer, so 1 can only have been written by the search.
        int under = -1;
        EXPECT_EQ (findPaintingOverLayer (*r, 0, &under) != nullptr, c.expected);
        if (c.expected)
            EXPECT_EQ (under, 1);
        // The lower layer is no painting over another. The call also shows that the index of the
        // layer beneath need not be asked for.
        EXPECT_EQ (findPaintingOverLayer (*r, 1), nullptr);
        EXPECT_EQ (r->getLayerName (0), c.layerName);

        juce::ReferenceCountedArray<GenericFilter> shown, all;
        // The two lists differ on purpose: the pages show only the painting where it is laid over
        // a layer, while the layer's own list still holds the ground and the look.
        collectLayerPageFilters (*r, 0, shown);
        r->collectInputFilters (0, all);
        EXPECT_EQ (all.size(), c.feeding) << "the layer's own list keeps every filter that feeds it";
        EXPECT_EQ (shown.size(), c.expected ? 1 : c.feeding);
        // Holds for both outcomes, as the list starts with the filter nearest the layer.
        EXPECT_EQ (shown.getFirst().get(), painter.get());

        // A user's name wins.
        r->setLayerCustomName (0, "Mine");
        EXPECT_EQ (r->getLayerName (0), "Mine");
    }
}
