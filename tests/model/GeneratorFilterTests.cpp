/*
 * Checks how generator filters behave when data reaches them through a generator input and when
 * they must do without one. The usual path runs from an upstream filter's output pin into a
 * virtual input pin made by outerInput, through setGeneratorInput into the filter, and back out of
 * its output pin 0. Each test holds the Ptr from outerInput in a local while the filter is in use,
 * because setGeneratorInput is given a raw pointer. Status 0 stands for success and 2 for the
 * failures expected here. A small generator with a size-mode property drives the bypass tests;
 * VirtualSourceFilter is tested with images, vector fields and shared objects.
 */
#include "tests/kit/TypedPinTestSupport.h"
#include "model/generators/GeneratorFilter.h"
#include "model/generators/VirtualSourceFilter.h"
#include "model/generators/CurveGeneratorShapes.h"
#include "model/pins/VirtualInputPin.h"
#include "imagecache/ImageCacheManager.h"
#include "model/EnumProperty.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** An image generator whose first property is the size mode. */
    class SizedGenerator : public GeneratorFilter
    {
    public:
        explicit SizedGenerator (int sizeMode) : GeneratorFilter ("Sized", "test generator"), mode (sizeMode)
        {
            // Called from this constructor's body because mode is set by then and virtual calls
            // already reach the overrides below. From the base constructor, neither would hold.
            initialize();
        }

        void createPins() override { addImageOutput (*this); }

        void declareProperties() override
        {
            EnumProperty sizes;
            sizes.addItem ("Source image size", {}, -1);
            sizes.addItem ("Canvas size", {}, -1);
            sizes.addItem ("Image size", {}, -1);
            sizes.addItem ("Other", {}, -1);
            // The mode is the zero-based index of the items above: 0 takes the source's size, 1
            // the canvas, 2 the image size and 3 anything else. Reordering the items would change
            // what the tests' mode numbers mean.
            sizes.setSelected (mode);
            addProperty (std::make_unique<Property> (Property::enumType,
                                                     std::unique_ptr<FilterPropertyCommon> (new FilterProperty<EnumProperty> (sizes, sizes, sizes, "Size")),
                                                     true));
        }

        ImageOutputPin* out() { return dynamic_cast<ImageOutputPin*> (getOutputPin (0)); }

        // Read by declareProperties(), so it must have its value before initialize() runs.
        const int mode;
    };

    /** The outer end of an exported input: an input pin of nobody's, connected to a source. */
    InputPin::Ptr outerInput (GenericFilter* inner, PinType type, OutputPin* source)
    {
        // The pin has no owning filter, hence the nullptr, so the returned Ptr is what the caller
        // must keep. The type is set before connecting, so that connect() meets the pin with its
        // final kind and format.
        InputPin::Ptr pin (new VirtualInputPin (nullptr, inner, "Outer"));
        pin->setType (type.kind, type.format);

        // A null source leaves the pin unconnected, which the tests use for an outer input that
        // delivers nothing.
        if (source != nullptr)
            EXPECT_EQ (source->connect (pin.get()), 0);

        return pin;
    }

    // Adds up the reported units, so a test can tell one unit of work from none.
    struct ProgressCounter : IRenderProgressListener
    {
        void progressUnits (juce::int64 units) override { total += units; }
        juce::int64 total = 0;
    };

    bool allTransparent (const XImage& image)
    {
        // Compares the whole pixel word with 0, so leftover colour bits under a zero alpha fail
        // too. An image without pixels passes, as the loops find nothing to reject.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelWord (x, y) != 0)
                    return false;

        return true;
    }
}

//==============================================================================
TEST (GeneratorFilter, IsAGeneratorWithoutInput)
{
    GenericFilter::Ptr gen (new SizedGenerator (2));
    auto& g = *static_cast<SizedGenerator*> (gen.get());

    EXPECT_EQ (g.getKind(), GenericFilter::generatorKind);
    // Having an image output pin and the generator kind does not make this filter an image
    // generator.
    EXPECT_FALSE (g.isImageGenerator());
    EXPECT_EQ (g.getGeneratorInput(), nullptr);
    EXPECT_EQ (g.getNumInputPins(), 0);
    EXPECT_EQ (g.process (nullptr), 0);

    g.invalidate (Rect (200, 100));
    // Unfed, the filter counts the requested area as its work: 10 x 10 gives 100, not the 20000
    // pixels of the whole 200 x 100 area.
    EXPECT_EQ (g.getWorkPixelCount (Rect (10, 10)), 100);

    // fed from outside, its own work counts nothing
    GenericFilter::Ptr source (new TestGenerator (200, 100));
    source->invalidate();
    auto outer = outerInput (gen.get(), { 1, 1 }, source->getOutputPin (0));
    g.setGeneratorInput (outer.get());
    EXPECT_EQ (g.getWorkPixelCount (Rect (10, 10)), 0);
    EXPECT_EQ (g.getNumInputPins(), 0) << "the generator input is not one of the filter's inputs";

    // The pin stays set as the generator input and just loses its connection. The count returns to
    // 100, so it depends on being connected rather than on having a pin.
    outer->disconnect();
    EXPECT_EQ (g.getWorkPixelCount (Rect (10, 10)), 100);
}

TEST (GeneratorFilter, BypassPassesTheGeneratorInputThrough)
{
    // Runs through all four size modes to show that the mode has no influence while a connected
    // input supplies the image.
    for (int mode : { 0, 1, 2, 3 })
    {
        GenericFilter::Ptr source (new TestGenerator (200, 100));
        source->invalidate();
        GenericFilter::Ptr gen (new SizedGenerator (mode));
        auto& g = *static_cast<SizedGenerator*> (gen.get());
        auto outer = outerInput (gen.get(), { 1, 1 }, source->getOutputPin (0));
        g.setGeneratorInput (outer.get());
        g.invalidate (Rect (200, 100));
        g.setBypassMode (1);

        // The request covers x 10 to 59 and y 20 to 59 of the 200 x 100 image. The area at (100,
        // 50) tested below lies outside it and so must still be invalid.
        auto image = g.out()->getResult (Rect (10, 20, 50, 40));
        ASSERT_NE (image, nullptr) << "mode " << mode;
        EXPECT_EQ (comparePixels (*image, Rect (10, 20, 50, 40), generatorPixel), juce::String()) << "mode " << mode;
        EXPECT_TRUE (g.out()->isInvalidWithin (Rect (100, 50, 10, 10))) << "only the requested area was passed";
    }
}

TEST (GeneratorFilter, BypassWithoutInputMakesAnEmptyImageOfTheSizeMode)
{
    RecordingGraph graph;
    graph.width = 80;
    graph.height = 60;

    struct Case { int mode; int w, h; };
    // Mode 1 follows the graph's 80 x 60, while modes 2 and 3 give 320 x 320 whatever the graph's
    // size. Mode 0 is left out because it needs a source, which the next test supplies.
    const Case cases[] = { { 1, 80, 60 }, { 2, 320, 320 }, { 3, 320, 320 } };

    for (auto& c : cases)
    {
        GenericFilter::Ptr gen (new SizedGenerator (c.mode));
        auto& g = *static_cast<SizedGenerator*> (gen.get());
        g.setGraphManager (&graph, "Generator");
        g.invalidate (Rect (c.w, c.h));
        g.setBypassMode (1);

        // Asks for the full expected size, so an empty image smaller than that would leave part of
        // the output dirty and fail the check below.
        auto image = g.out()->getResult (Rect (c.w, c.h));
        ASSERT_NE (image, nullptr) << c.mode;
        EXPECT_TRUE (allTransparent (*image)) << c.mode;
        EXPECT_FALSE (g.out()->isDirty()) << "mode " << c.mode << ": the empty image covers the area";

        g.setGraphManager (nullptr, {});
    }
}

TEST (GeneratorFilter, SourceSizeModeNeedsASource)
{
    GenericFilter::Ptr gen (new SizedGenerator (0));
    auto& g = *static_cast<SizedGenerator*> (gen.get());
    g.invalidate (Rect (64, 48));
    RenderContext context (gen.get());

    // From here on the test adds one missing piece at a time: a graph, then a source, then the
    // source's area. Each result of 2 therefore has a single cause, and the order of the steps
    // matters.
    EXPECT_EQ (g.processBypassed (&context), 2) << "outside a graph";

    RecordingGraph graph;
    g.setGraphManager (&graph, "Generator");
    EXPECT_EQ (g.processBypassed (&context), 2) << "a graph without source";

    GenericFilter::Ptr source (new TestGenerator (64, 48, GenericFilter::sourceKind));
    graph.source = source.get();
    EXPECT_EQ (g.processBypassed (&context), 2) << "a source without area";
    // The failed attempts must not mark the output as done, or a later request would find nothing
    // left to render.
    EXPECT_TRUE (g.out()->isDirty());

    // Gives the source its 64 x 48 area, the last piece missing, and the same call with the same
    // context now succeeds.
    source->invalidate();
    EXPECT_EQ (g.processBypassed (&context), 0);
    EXPECT_FALSE (g.out()->isDirty());
    auto image = g.out()->getResult (Rect (64, 48));
    ASSERT_NE (image, nullptr);
    EXPECT_TRUE (allTransparent (*image));

    // The graph was declared after the filter and is destroyed before it, so the filter is
    // detached while the graph still exists.
    g.setGraphManager (nullptr, {});
}

//==============================================================================
TEST (VirtualSourceFilter, OnePinOfTheExportedKind)
{
    struct Case { PinType type; const char* name; };
    // Kind 1 appears twice, with formats 1 and 7, to show that the kind picks the pin's class and
    // name while the format is carried along unchanged.
    const Case cases[] = {
        { { 1, 1 }, "Output" }, { { 2, 8 }, "Curve" }, { { 3, 9 }, "Palette" },
        { { 5, 10 }, "Strokes" }, { { 6, 3 }, "VectorField" }, { { 7, 4 }, "Mesh" }, { { 1, 7 }, "Output" },
    };

    for (auto& c : cases)
    {
        GenericFilter::Ptr filter (new VirtualSourceFilter (c.type, "Exported", {}));
        ASSERT_EQ (filter->getNumOutputPins(), 1) << c.name;
        auto* pin = filter->getOutputPin (0);
        EXPECT_EQ (pin->getName(), juce::String (c.name));
        EXPECT_EQ (pin->getType(), c.type) << c.name;
        EXPECT_EQ (filter->getNumProperties(), 0);
        EXPECT_EQ (filter->getKind(), GenericFilter::generatorKind);
        // Counts as one unit however large the area is, here 500 x 500, since the filter passes on
        // the work of others. The progress test at the end expects the same 1.
        EXPECT_EQ (filter->getWorkPixelCount (Rect (500, 500)), 1);

        // Starts as false, so a kind added to the table without a case in the switch fails instead
        // of passing unnoticed.
        bool rightClass = false;

        switch (c.type.kind)
        {
            case 1: rightClass = dynamic_cast<ImageOutputPin*> (pin) != nullptr; break;
            case 2: rightClass = dynamic_cast<CurveOutputPin*> (pin) != nullptr; break;
            case 3: rightClass = dynamic_cast<PaletteOutputPin*> (pin) != nullptr; break;
            case 5: rightClass = dynamic_cast<StrokesOutputPin*> (pin) != nullptr; break;
            case 6: rightClass = dynamic_cast<VectorFieldOutputPin*> (pin) != nullptr; break;
            case 7: rightClass = dynamic_cast<MeshOutputPin*> (pin) != nullptr; break;
        }

        EXPECT_TRUE (rightClass) << c.name;
    }

    for (int kind : { 4, 0, 8, -1 })
    {
        GenericFilter::Ptr filter (new VirtualSourceFilter ({ kind, 0 }, "Nothing", {}));
        EXPECT_EQ (filter->getNumOutputPins(), 0) << kind;
        // A generator input is set although it is unconnected, because a missing one also makes
        // process() return 2. This way the failure comes from the kind: for supported kinds an
        // unconnected input gives 0.
        auto outer = outerInput (filter.get(), { kind, 0 }, nullptr);
        static_cast<GeneratorFilter*> (filter.get())->setGeneratorInput (outer.get());
        EXPECT_EQ (filter->process (nullptr), 2) << kind;
    }
}

TEST (VirtualSourceFilter, WritesAndReadsNothing)
{
    GenericFilter::Ptr filter (new VirtualSourceFilter ({ 1, 1 }, "Exported", {}));
    std::unique_ptr<juce::XmlElement> out;
    // Reports success and still leaves the element null, so a caller has to check the pointer as
    // well as the status.
    EXPECT_EQ (filter->saveToXml (out), 0);
    EXPECT_EQ (out, nullptr);

    juce::XmlElement element ("filter");
    // Both attributes differ from the filter's current state, so reading either of them would show
    // up in the checks below.
    element.setAttribute ("name", "Renamed");
    element.setAttribute ("bypassed", 1);
    EXPECT_EQ (filter->loadFromXml (&element), 0);
    EXPECT_EQ (filter->getName(), juce::String ("Exported"));
    EXPECT_EQ (filter->getBypassMode(), 0);

    EXPECT_EQ (filter->process (nullptr), 2) << "no generator input";
}

TEST (VirtualSourceFilter, HandsOnWhatTheOuterInputDelivers)
{
    // image
    {
        GenericFilter::Ptr source (new TestGenerator (120, 80));
        source->invalidate();
        GenericFilter::Ptr filter (new VirtualSourceFilter ({ 1, 1 }, "Image", {}));
        auto outer = outerInput (filter.get(), { 1, 1 }, source->getOutputPin (0));
        static_cast<GeneratorFilter*> (filter.get())->setGeneratorInput (outer.get());
        filter->invalidate (Rect (120, 80));

        // The requested square ends exactly at the lower right corner of the 120 x 80 image, as
        // 100 + 20 = 120 and 60 + 20 = 80.
        auto image = filter->getOutputPin (0)->getResult (Rect (100, 60, 20, 20));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (comparePixels (*image, Rect (100, 60, 20, 20), generatorPixel), juce::String());

        // The same pixels: read from the source's cache item, with no copy of their own; an
        // area of another size than the source's keeps its own copy.
        auto* cache = ImageCacheManager::getInstance();
        EXPECT_EQ (cache->getSharedId (filter->getOutputPin (0)->getCacheId()), source->getOutputPin (0)->getCacheId());
        ASSERT_NE (filter->getOutputPin (0)->getResult (Rect (120, 80)), nullptr);
        auto whole = filter->getOutputPin (0)->getImage();
        ASSERT_NE (whole, nullptr);
        EXPECT_EQ (comparePixels (*whole, Rect (120, 80), generatorPixel), juce::String());

        // At 60 x 40 the filter no longer matches the 120 x 80 source, so it has to stop sharing
        // the cache item it used until now and fill its own.
        filter->invalidate (Rect (60, 40));
        image = filter->getOutputPin (0)->getResult (Rect (60, 40));
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (comparePixels (*image, Rect (60, 40), generatorPixel), juce::String());
        EXPECT_FALSE (cache->isSharingItem (filter->getOutputPin (0)->getCacheId()));
        whole = filter->getOutputPin (0)->getImage();
        ASSERT_NE (whole, nullptr);
        EXPECT_EQ (comparePixels (*whole, Rect (60, 40), generatorPixel), juce::String());
    }

    // curve, palette, strokes and mesh: the same objects
    CurveGeneratorLinear curve;
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colours::orange }));
    Strokes::Ptr strokes (new Strokes());
    TestMesh::Ptr mesh (new TestMesh());

    // One row per kind of object: publish puts it on the upstream filter's pin, read fetches it
    // from the tested filter's pin, and expected is its address. Comparing addresses means that a
    // copy with equal contents fails.
    struct Payload
    {
        PinType type;
        std::function<void (PayloadFilter&, RenderContext*)> publish;
        std::function<void* (OutputPin*)> read;
        void* expected;
    };

    // The lambdas capture the objects above by reference, so those must stay alive until the loop
    // over this table has ended.
    const Payload payloads[] = {
        { { 2, 8 }, [&] (PayloadFilter& f, RenderContext* c) { f.pin<CurveOutputPin>()->setCurve (&curve, c); },
          [] (OutputPin* p) -> void* { return dynamic_cast<CurveOutputPin*> (p)->getData(); }, &curve },
        { { 3, 9 }, [&] (PayloadFilter& f, RenderContext*) { f.pin<PaletteOutputPin>()->setPalette (palette.get()); },
          [] (OutputPin* p) -> void* { return dynamic_cast<PaletteOutputPin*> (p)->getData(); }, palette.get() },
        { { 5, 10 }, [&] (PayloadFilter& f, RenderContext*) { f.pin<StrokesOutputPin>()->setStrokes (strokes.get()); },
          [] (OutputPin* p) -> void* { return dynamic_cast<StrokesOutputPin*> (p)->getData(); }, strokes.get() },
        { { 7, 4 }, [&] (PayloadFilter& f, RenderContext*) { f.pin<MeshOutputPin>()->setMesh (mesh.get()); },
          [] (OutputPin* p) -> void* { return dynamic_cast<MeshOutputPin*> (p)->getData(); }, mesh.get() },
    };

    for (auto& p : payloads)
    {
        GenericFilter::Ptr upstream (new PayloadFilter (p.type.kind, p.publish));
        GenericFilter::Ptr filter (new VirtualSourceFilter (p.type, "Exported", {}));
        auto outer = outerInput (filter.get(), p.type, upstream->getOutputPin (0));
        static_cast<GeneratorFilter*> (filter.get())->setGeneratorInput (outer.get());

        // No process() call comes first: reading the output pin has to be enough to bring the
        // object through from upstream.
        EXPECT_EQ (p.read (filter->getOutputPin (0)), p.expected) << "kind " << p.type.kind;

        // an outer input that delivers nothing passes none on, without an error
        GenericFilter::Ptr lonely (new VirtualSourceFilter (p.type, "Unfed", {}));
        auto unconnected = outerInput (lonely.get(), p.type, nullptr);
        static_cast<GeneratorFilter*> (lonely.get())->setGeneratorInput (unconnected.get());
        EXPECT_EQ (lonely->process (nullptr), 0);
        EXPECT_EQ (p.read (lonely->getOutputPin (0)), nullptr) << "kind " << p.type.kind;
    }

    // vector field over the requested area
    {
        GenericFilter::Ptr source (new FieldFilter (100, 50));
        source->invalidate();
        GenericFilter::Ptr filter (new VirtualSourceFilter ({ 6, 3 }, "Directions", {}));
        auto outer = outerInput (filter.get(), { 6, 3 }, source->getOutputPin (0));
        static_cast<GeneratorFilter*> (filter.get())->setGeneratorInput (outer.get());
        filter->invalidate (Rect (100, 50));

        auto field = dynamic_cast<VectorFieldOutputPin*> (filter->getOutputPin (0))->getVectorField (Rect (90, 40, 10, 10), nullptr);
        ASSERT_NE (field, nullptr);
        // Indices count from the corner of the requested area: 90 + 3 = 93 for x, and 40 + 4 plus
        // a half gives 44.5 for y. A field read from the wrong origin would give other values.
        EXPECT_EQ (field->get (3, 4).x, 93.0f);
        EXPECT_EQ (field->get (3, 4).y, 44.5f);
    }
}

TEST (VirtualSourceFilter, ACancelledRenderStoresButReportsNoProgress)
{
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colours::orange }));
    GenericFilter::Ptr upstream (new PayloadFilter (PinType::palette, [&] (PayloadFilter& f, RenderContext*)
    {
        f.pin<PaletteOutputPin>()->setPalette (palette.get());
    }));

    for (bool cancelled : { false, true })
    {
        // A new filter for each pass, so the palette stored by the first run cannot satisfy the
        // check in the cancelled one.
        GenericFilter::Ptr filter (new VirtualSourceFilter ({ 3, 9 }, "Palette", {}));
        auto outer = outerInput (filter.get(), { 3, 9 }, upstream->getOutputPin (0));
        static_cast<GeneratorFilter*> (filter.get())->setGeneratorInput (outer.get());

        ProgressCounter progress;
        RenderContext context (filter.get());
        context.setProgressListener (&progress);

        if (cancelled)
            context.setCancelled();

        // Cancelling is not an error here: the status stays 0 and the palette is still stored. The
        // difference lies in the progress total, 1 for the normal run and 0 for the cancelled one.
        EXPECT_EQ (filter->process (&context), 0);
        EXPECT_EQ (dynamic_cast<PaletteOutputPin*> (filter->getOutputPin (0))->getPalette(), palette.get()) << cancelled;
        EXPECT_EQ (progress.total, cancelled ? 0 : 1);
    }
}
