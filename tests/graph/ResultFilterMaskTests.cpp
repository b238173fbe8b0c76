/*
 * Checks how a result filter applies alpha maps, both the ones that belong to single layers and
 * the one for the whole result. The layer tests share a fixture that builds a graph, adds a colour
 * layer and asks the filter for that layer's map. They mask a solid image and compare its pixels
 * with words computed by the same mask multiplication. Counters on the test map tell how often a
 * mask was rendered or its painting replayed, so reuse is checked along with the pixels. The last
 * tests do the same for the result's own mask, its rebuilding after a size change and its XML
 * form.
 */
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/TestImages.h"
#include "kernels/ColourToneKernels.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using ResultMasks = ResultTest;

    // Alpha is the top byte and starts at 0xff, so masking shows as a lower value there. The three
    // colour bytes differ from each other, so a mixed-up channel would show too.
    constexpr juce::uint32 opaque = 0xff8040c0u;

    /** The word of the layer colour with its alpha multiplied by a grey level, as the mask
        multiplication writes it. */
    juce::uint32 masked (juce::uint32 grey)
    {
        // Runs the real multiplication on a single pixel, so the expected words follow its
        // rounding instead of repeating it here. The grey has to lie in 0 to 255, as a larger one
        // would spill into the next byte: 255 gives the mask word 0xffffffff, 0 gives 0xff000000.
        XImage one (1, 1, false);
        one.setPixelWord (0, 0, opaque);
        XImage mask (1, 1, false);
        mask.setPixelWord (0, 0, 0xff000000u | (grey << 16) | (grey << 8) | grey);
        multiplyAlphaByMask (one, mask, false);
        return one.getPixelWord (0, 0);
    }

    struct MaskedLayer
    {
        // The result below is a plain pointer into this graph, so the graph has to be held for as
        // long as the result is used. The layer and the map are counted references and can outlive
        // it.
        GraphManager::Ptr graph;
        ResultFilter* result = nullptr;
        juce::ReferenceCountedObjectPtr<ColourFilter> layer;
        TestAlphaMap::Ptr map;
    };

    class ResultMaskFixture : public ResultTest
    {
    protected:
        // Layer index 0 is the colour layer added here, and its map comes from the filter itself,
        // so the filter is already listening to it. The map is null if the cast to the test class
        // fails; a caller that touches it has to check first.
        MaskedLayer makeMaskedLayer (int w, int h, int kind)
        {
            MaskedLayer m;
            m.graph = makeGraph (0xff000000u, w, h);
            m.result = resultOf (*m.graph);
            m.layer = addColourLayer (*m.graph, opaque, w, h);
            m.map = dynamic_cast<TestAlphaMap*> (m.result->getOrCreateLayerAlphaMap (0));
            if (m.map != nullptr)
                m.map->setSourceKind (kind);
            return m;
        }
    };

    using LayerMasks = ResultMaskFixture;
}

//==============================================================================
TEST_F (LayerMasks, CasesThatLeaveTheLayerUnmasked)
{
    // Each row switches masking off by one condition: the kind, the use flag, a strength of 0, or
    // a painted kind that has no painted picture. The solid image must then come back unchanged.
    struct Case { const char* what; int kind; bool useMap; int strength; bool paintedImage; };
    const Case cases[] = { { "kind 0", AlphaMap::notMasked, true, 100, false },
                           { "use alpha map off", AlphaMap::paintedOverAuto, false, 100, false },
                           { "automatic at strength 0", AlphaMap::automatic, true, 0, false },
                           { "painted image kind without a painted mask", AlphaMap::paintedImage, true, 100, false } };

    for (auto& c : cases)
    {
        auto m = makeMaskedLayer (8, 6, c.kind);
        ASSERT_NE (m.map, nullptr);
        m.map->strength = c.strength;
        m.result->setUseLayerAlphaMap (0, c.useMap);

        auto image = makeFilledImage (8, 6, opaque);
        m.result->applyLayerAlphaMap (image.get(), 0, Rect (8, 6), nullptr);
        EXPECT_EQ (comparePixels (*image, Rect (8, 6), [] (int, int) { return opaque; }), "") << c.what;
    }

    // No map at all, and no image.
    auto m = makeMaskedLayer (8, 6, AlphaMap::paintedOverAuto);
    // Nothing can be compared after this call; it only has to return without touching the missing
    // image.
    m.result->applyLayerAlphaMap (nullptr, 0, Rect (8, 6), nullptr);
    auto image = makeFilledImage (8, 6, opaque);
    // Index 5 has no map, as the fixture made one for index 0 only, so the image keeps its full
    // alpha.
    m.result->applyLayerAlphaMap (image.get(), 5, Rect (8, 6), nullptr);
    EXPECT_EQ (comparePixels (*image, Rect (8, 6), [] (int, int) { return opaque; }), "");
}

TEST_F (LayerMasks, EachKindMasksByItsOwnRule)
{
    const int w = 16, h = 8;
    // These are layer words after masking, not greys of the mask: black is the layer colour under
    // a mask of 0, white the same colour under 255.
    const auto black = masked (0), white = masked (255);

    struct Case
    {
        const char* what;
        int kind;
        bool inverted;
        // Takes coordinates of the layer, not of the tile, so one function serves the whole image
        // and the tile cut from it.
        std::function<juce::uint32 (int, int)> expected;
    };

    // A quarter of each side, 16 / 4 = 4 columns and 8 / 4 = 2 rows. The numbers have to change
    // together with w and h.
    auto painted = [] (int x, int y) { return x < 4 && y < 2; };   // the replayed quarter square

    const Case cases[] {
        // Painted over the automatic mask: left half black except the painted corner.
        { "kind 1", AlphaMap::paintedOverAuto, false,
          [&] (int x, int y) { return (x >= w / 2 || painted (x, y)) ? white : black; } },
        { "kind 1 inverted", AlphaMap::paintedOverAuto, true,
          [&] (int x, int y) { return (x >= w / 2 || painted (x, y)) ? black : white; } },
        // Automatic: drawn with the inversion applied inside, multiplied by luminance.
        { "kind 2", AlphaMap::automatic, false, [&] (int x, int) { return x >= w / 2 ? white : black; } },
        { "kind 2 inverted", AlphaMap::automatic, true, [&] (int x, int) { return x >= w / 2 ? black : white; } },
    };

    for (auto& c : cases)
    {
        auto m = makeMaskedLayer (w, h, c.kind);
        m.map->inverted = c.inverted;

        auto image = makeFilledImage (w, h, opaque);
        m.result->applyLayerAlphaMap (image.get(), 0, Rect (w, h), nullptr);
        EXPECT_EQ (comparePixels (*image, Rect (w, h), c.expected), "") << c.what;
        // The mask is rendered at the size of the whole layer. Strokes are replayed just for the
        // kind that paints over the automatic mask; the automatic kind must leave the replay count
        // at 0.
        EXPECT_EQ (m.map->lastRenderSize, juce::Point<int> (w, h)) << c.what;
        EXPECT_EQ (m.map->replayCount, c.kind == AlphaMap::paintedOverAuto ? 1 : 0) << c.what;

        // A tile of the layer is cut out of the mask at its own position.
        auto tile = makeFilledImage (4, 3, opaque);
        // Columns 6 to 9 straddle the edge at w / 2 = 8, so without inversion two columns come out
        // black and two white. A mask read from its own corner would supply columns 0 to 3, where
        // no such edge exists.
        m.result->applyLayerAlphaMap (tile.get(), 0, Rect (6, 1, 4, 3), nullptr);
        EXPECT_EQ (comparePixels (*tile, Rect (6, 1, 4, 3), c.expected), "") << c.what << " tile";
        EXPECT_EQ (m.map->renderCount, 1) << c.what << ": the mask is built once";
    }
}

TEST_F (LayerMasks, APaintedImageIsScaledToTheLayer)
{
    auto m = makeMaskedLayer (10, 10, AlphaMap::paintedImage);
    // Columns 0 and 1 are black, 2 and 3 white. Stretched from 4 to 10 pixels the edge falls near
    // column 5, so the samples at columns 1 and 7 lie clear of the blended zone.
    m.map->painted = std::make_unique<XImage> (4, 4, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            m.map->painted->setPixelWord (x, y, x < 2 ? 0xff000000u : 0xffffffffu);

    auto image = makeFilledImage (10, 10, opaque);
    m.result->applyLayerAlphaMap (image.get(), 0, Rect (10, 10), nullptr);

    auto mask = m.result->getLayerMaskImage (0);
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->getWidth(), 10);
    EXPECT_EQ (mask->getHeight(), 10);

    // Resampled, so only well inside each half is the mask exactly black or white.
    EXPECT_LT (image->getPixelWord (1, 5) >> 24, 0x10u);
    EXPECT_GT (image->getPixelWord (7, 5) >> 24, 0xf0u);
    // A painted image replaces the automatic mask altogether, so that one is never rendered.
    EXPECT_EQ (m.map->renderCount, 0);
}

TEST_F (LayerMasks, AResizedLayerRebuildsItsMaskWithThePaintingReplayed)
{
    auto m = makeMaskedLayer (12, 8, AlphaMap::paintedOverAuto);
    auto image = makeFilledImage (12, 8, opaque);
    m.result->applyLayerAlphaMap (image.get(), 0, Rect (12, 8), nullptr);
    EXPECT_EQ (m.map->replayCount, 1);

    // Drops the test's own reference to the first layer before another one takes over its pin.
    m.layer = nullptr;
    auto bigger = addColourLayer (*m.graph, opaque, 20, 16);   // a new bottom layer 1
    // The map has to survive the exchange of its layer, because the counts below are read from the
    // map made for the first one. The guard is therefore in place before the pins are connected.
    ResultFilter::ScopedLayerKeeping keep (m.result);
    m.graph->connectPins (bigger->getOutputPin (0), m.result->getInputPin (0));

    auto larger = makeFilledImage (20, 16, opaque);
    m.result->applyLayerAlphaMap (larger.get(), 0, Rect (20, 16), nullptr);
    EXPECT_EQ (m.map->replayCount, 2);
    EXPECT_EQ (m.map->lastReplaySize, juce::Point<int> (20, 16));
    EXPECT_EQ (m.result->getLayerMaskImage (0)->getWidth(), 20);
    // At 20 x 16 the painted corner covers 5 columns and 4 rows. Row 15 lies below it, so column 0
    // shows the black left half and column 19 the white right half.
    EXPECT_EQ (larger->getPixelWord (19, 15), masked (255));
    EXPECT_EQ (larger->getPixelWord (0, 15), masked (0));
}

TEST_F (LayerMasks, ACancelLeavesTheImageAndKeepsNoHalfBuiltMask)
{
    auto m = makeMaskedLayer (8, 8, AlphaMap::paintedOverAuto);
    TestPipelineState state;
    state.cancelled = true;

    auto image = makeFilledImage (8, 8, opaque);
    // The state is already cancelled when the context is made and handed over, so the mask is
    // given up before it can be applied.
    RenderContext context (m.result, Rect (8, 8));
    m.result->applyLayerAlphaMap (image.get(), 0, Rect (8, 8), &context);
    EXPECT_EQ (comparePixels (*image, Rect (8, 8), [] (int, int) { return opaque; }), "");
    // A partial mask left in the map would be taken for a finished one by the next call. The retry
    // below, without a context, has to build it from the start.
    EXPECT_EQ (m.map->getImage(), nullptr);

    state.cancelled = false;
    m.result->applyLayerAlphaMap (image.get(), 0, Rect (8, 8), nullptr);
    EXPECT_NE (m.map->getImage(), nullptr);
}

TEST_F (LayerMasks, TheCompositeUsesTheLayerMask)
{
    auto m = makeMaskedLayer (8, 4, AlphaMap::automatic);
    // Renders the result instead of calling applyLayerAlphaMap, so it fails if compositing skips
    // the mask. At width 8 the automatic mask turns from black to white at column 4.
    auto result = renderResult (*m.result, Rect (8, 4));
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (comparePixels (*result, Rect (8, 4), [] (int x, int) { return x >= 4 ? masked (255) : masked (0); }), "");
}

//==============================================================================
TEST_F (LayerMasks, LayerMapsAndTheirListeners)
{
    auto m = makeMaskedLayer (8, 8, AlphaMap::automatic);
    auto* r = m.result;
    // The one listener is the result filter, which registers itself when it makes the map.
    EXPECT_EQ (m.map->getNumListeners(), 1);
    EXPECT_TRUE (r->getUseLayerAlphaMap (0));
    EXPECT_EQ (r->getOrCreateLayerAlphaMap (0), m.map.get());

    struct Recorder : public IResultFilterListener
    {
        void resultFilterLayerChanged (GenericFilter*, int layer) override { layers.add (layer); }
        juce::Array<int> layers;
    } recorder;
    r->addResultFilterListener (&recorder);

    // A change of the layer's map invalidates the output; a foreign map's does not.
    renderResult (*r, Rect (8, 8));
    // The render has cleared the dirty flag; without that the two notifications below could not be
    // told apart.
    EXPECT_FALSE (r->getOutputPin (0)->isDirty());
    TestAlphaMap::Ptr foreign (new TestAlphaMap());
    // The filter does receive this map's notice, but the map belongs to none of its layers, so it
    // has to look at the sender before invalidating.
    foreign->addListener (r);
    foreign->notifyChanged();
    EXPECT_FALSE (r->getOutputPin (0)->isDirty());
    m.map->notifyChanged();
    EXPECT_TRUE (r->getOutputPin (0)->isDirty());

    TestAlphaMap::Ptr other (new TestAlphaMap());
    r->setLayerAlphaMap (0, other.get());
    EXPECT_EQ (m.map->getNumListeners(), 0);
    EXPECT_EQ (other->getNumListeners(), 1);
    EXPECT_EQ (r->getLayerAlphaMap (0), other.get());

    r->clearLayerAlphaMap (0);
    EXPECT_EQ (other->getNumListeners(), 0);
    EXPECT_EQ (r->getLayerAlphaMap (0), nullptr);
    // The map's change notice, the replacement and the clearing have together produced one report
    // for layer 0. The list keeps repeats, so a second report would fail here.
    EXPECT_EQ (recorder.layers, juce::Array<int> ({ 0 }));

    r->setUseLayerAlphaMap (0, false);
    EXPECT_EQ (recorder.layers, juce::Array<int> ({ 0, 0 }));
    EXPECT_TRUE (environment.log.contains ("refreshPreview"));
    // The recorder is a local declared after the graph's holder and is destroyed before it, so the
    // filter must let go of its address first.
    r->removeResultFilterListener (&recorder);

    // Without an installed alpha map class no map can be made.
    alphaMaps.emplace (nullptr);
    // The layer's map was cleared above, so this call has to make a new one and answers null when
    // the factory is empty.
    EXPECT_EQ (r->getOrCreateLayerAlphaMap (0), nullptr);
}

TEST_F (LayerMasks, AMapDoesNotCallADestroyedResultFilter)
{
    TestAlphaMap::Ptr map;
    {
        auto m = makeMaskedLayer (8, 8, AlphaMap::automatic);
        map = m.map;
        EXPECT_EQ (map->getNumListeners(), 1);
    }
    EXPECT_EQ (map->getNumListeners(), 0);
    // The call itself is the check: a registration left behind would reach the destroyed filter.
    map->notifyChanged();
}

//==============================================================================
using ImageMask = ResultMaskFixture;

TEST_F (ImageMask, BuiltAtTheResultSizeAndAppliedToObjectTiles)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    addColourLayer (*graph, opaque, 12, 8);

    // No mask, or a disabled one: nothing happens.
    auto tile = makeFilledImage (12, 8, opaque);
    EXPECT_EQ (r->applyAlphaMap (tile.get(), Rect (12, 8), nullptr), 0);
    EXPECT_FALSE (r->isAlphaMapEnabled());
    EXPECT_EQ (r->applyAlphaMap (nullptr, Rect (12, 8), nullptr), 0);

    auto* mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateAlphaMap());
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (r->getOrCreateAlphaMap(), mask);
    // Making the mask also enables it; the same question was answered with false before it
    // existed.
    EXPECT_TRUE (r->isAlphaMapEnabled());

    r->setAlphaMapEnabled (false);
    // The answer 0 means no error, not that a mask was applied. The replay count shows that a
    // disabled mask is not even built.
    EXPECT_EQ (r->applyAlphaMap (tile.get(), Rect (12, 8), nullptr), 0);
    EXPECT_EQ (mask->replayCount, 0);
    r->setAlphaMapEnabled (true);

    // White with the painting replayed: the painted corner keeps its alpha, so does the rest.
    mask->paintColour = 0xff000000u;
    auto part = makeFilledImage (6, 4, opaque);
    dynamic_cast<IRenderAlphaMapSource*> (r)->applyAlphaMap (*part, Rect (0, 0, 6, 4), nullptr);
    EXPECT_EQ (mask->lastReplaySize, juce::Point<int> (12, 8));
    // The black painting covers 12 / 4 = 3 columns and 8 / 4 = 2 rows, so those pixels take mask 0
    // and the others 255. The tile is smaller than the result, yet the mask was built at 12 x 8.
    EXPECT_EQ (comparePixels (*part, Rect (6, 4), [] (int x, int y) { return x < 3 && y < 2 ? masked (0) : masked (255); }), "");

    r->applyAlphaMap (part.get(), Rect (6, 4, 6, 4), nullptr);
    EXPECT_EQ (mask->replayCount, 1);

    r->clearAlphaMap();
    EXPECT_EQ (r->getAlphaMap(), nullptr);
}

TEST_F (ImageMask, RebuiltWhenTheResultSizeChanges)
{
    auto graph = makeGraph();
    auto* r = resultOf (*graph);
    auto layer = addColourLayer (*graph, opaque, 12, 8);
    auto* mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateAlphaMap());
    mask->paintColour = 0xff000000u;

    auto tile = makeFilledImage (12, 8, opaque);
    r->applyAlphaMap (tile.get(), Rect (12, 8), nullptr);
    EXPECT_EQ (mask->replayCount, 1);

    // The bottom layer grows: the result's size follows, and so must the mask.
    {
        ResultFilter::ScopedLayerKeeping keep (r);
        juce::ReferenceCountedObjectPtr<ColourFilter> big (new ColourFilter (opaque, 24, 16, GenericFilter::generatorKind));
        graph->addFilter (big.get());
        big->invalidate();
        graph->connectPins (big->getOutputPin (0), r->getInputPin (0));
    }
    EXPECT_EQ (r->getOutputPin (0)->getOutputArea(), std::optional<Rect> (Rect (24, 16)));

    auto corner = makeFilledImage (6, 4, opaque);
    // This tile is the bottom right corner of 24 x 16 and lies wholly outside the old 12 x 8 mask,
    // so a stale mask could not serve it.
    r->applyAlphaMap (corner.get(), Rect (18, 12, 6, 4), nullptr);
    EXPECT_EQ (mask->replayCount, 2);
    EXPECT_EQ (mask->getImage()->getWidth(), 24);
    EXPECT_EQ (comparePixels (*corner, Rect (6, 4), [] (int, int) { return masked (255); }), "");

    auto topLeft = makeFilledImage (6, 4, opaque);
    r->applyAlphaMap (topLeft.get(), Rect (0, 0, 6, 4), nullptr);
    EXPECT_EQ (topLeft->getPixelWord (0, 0), masked (0));     // the painting at its new size (a quarter of 24)
    // The painting now covers 24 / 4 = 6 columns and 16 / 4 = 4 rows, which is this whole tile. At
    // the old size it ended after 3 columns and 2 rows, and this last pixel would be white.
    EXPECT_EQ (topLeft->getPixelWord (5, 3), masked (0));
}

TEST_F (ImageMask, WithoutAResultNothingIsBuilt)
{
    ResultFilter::Ptr r (new ResultFilter());
    auto* mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateAlphaMap());
    auto tile = makeFilledImage (4, 4, opaque);
    // The filter has no layers and so no size to build a mask at; it reports no error and leaves
    // the tile alone.
    EXPECT_EQ (r->applyAlphaMap (tile.get(), Rect (4, 4), nullptr), 0);
    EXPECT_EQ (mask->replayCount, 0);
    EXPECT_EQ (comparePixels (*tile, Rect (4, 4), [] (int, int) { return opaque; }), "");
    EXPECT_EQ (r->getResultImageOrBlank(), nullptr);

    // With a source size known, the filter can answer with a blank picture of 5 x 3, its pixels
    // wholly transparent, instead of null.
    environment.sourceSize = juce::Point<int> (5, 3);
    auto blank = r->getResultImageOrBlank();
    ASSERT_NE (blank, nullptr);
    EXPECT_EQ (blank->getWidth(), 5);
    EXPECT_EQ (blank->getPixelWord (2, 2), 0u);
}

TEST_F (ImageMask, SavedAndReadBackAsTheAlphamapChild)
{
    ResultFilter::Ptr r (new ResultFilter());
    r->addLayers (1);
    auto* mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateAlphaMap());
    mask->strength = 42;

    std::unique_ptr<juce::XmlElement> element;
    ASSERT_EQ (r->saveToXml (element), 0);
    auto* child = element->getChildByName ("alphamap");
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getIntAttribute ("strength"), 42);

    ResultFilter::Ptr loaded (new ResultFilter());
    loaded->addLayers (1);
    ASSERT_EQ (loaded->loadFromXml (element.get()), 0);
    auto* read = dynamic_cast<TestAlphaMap*> (loaded->getAlphaMap());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->strength, 42);

    // A mask that cannot be saved now, or whose writing fails, leaves no child.
    mask->serializable = false;
    // Saves into the same element pointer as before, so the child of the first save must not
    // linger. A mask that cannot be written does not make the filter's own save fail.
    ASSERT_EQ (r->saveToXml (element), 0);
    EXPECT_EQ (element->getChildByName ("alphamap"), nullptr);
    mask->serializable = true;
    mask->saveResult = 3;
    ASSERT_EQ (r->saveToXml (element), 0);
    EXPECT_EQ (element->getChildByName ("alphamap"), nullptr);

    // A mask that fails to read is the loader's answer.
    juce::XmlElement withMask ("filter");
    withMask.createNewChildElement ("alphamap");
    alphaMaps.emplace ([]
    {
        TestAlphaMap::Ptr failing (new TestAlphaMap());
        failing->loadResult = 16;
        return AlphaMap::Ptr (failing.get());
    });
    ResultFilter::Ptr failed (new ResultFilter());
    // The mask's own error code comes through unchanged, and the half-read mask is not kept.
    EXPECT_EQ (failed->loadFromXml (&withMask), 16);
    EXPECT_EQ (failed->getAlphaMap(), nullptr);
}
