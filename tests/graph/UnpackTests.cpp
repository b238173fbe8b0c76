/*
 * Checks that a style, a filter that wraps an inner graph, can be taken apart into the graph
 * around it without changing the picture. A typical test builds an inner graph, turns it into a
 * style through XML, places the style in an outer graph and renders that. It then unpacks or
 * dissolves the style, compares the wiring, and often renders again to compare pixels. The fixture
 * registers four small filter classes first, because both reading the XML and unpacking create
 * filters by type index. Refusals are checked by their return codes and by the graph staying as it
 * was.
 */
#include "tests/kit/ResultTestSupport.h"
#include "tests/kit/GraphXmlTestSupport.h"
#include "tests/kit/GraphTestSupport.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/editing/ComplexFilterUnpacking.h"
#include "graph/editing/IStyleFactory.h"
#include "graph/xml/ComplexFilterXml.h"
#include "foundation/BlendModes.h"
#include "tests/kit/ScriptedDialogService.h"
#include "model/generators/GeneratorFilter.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Shared by the source pattern and the colour filters, so that images from different branches
    // cover the same area.
    constexpr int w = 24, h = 16;

    /** The image source of the styles: a pattern, or what its generator input brings. */
    GenericFilter* makeUnpackSource (const juce::String& name, const juce::String& description)
    {
        return new StyleSource (name, description, w, h, false);
    }

    // Adapts the test inversion to the two-argument constructor that makeClass needs. Type index 2
    // must match the id registered in SetUp(), since a filter is made again from its index.
    class UnpackInvert : public TestInvert
    {
    public:
        UnpackInvert (const juce::String& name, const juce::String&) : TestInvert (0, name) { setTypeIndex (2); }
    };

    /** Blends input 0 (the layer) over input 1 (what lies under it, transparent when unconnected). */
    class UnpackBlend : public CountingFilter
    {
    public:
        // initialize() is called from this body because virtual calls reach this class's overrides
        // only once the base constructors have finished.
        UnpackBlend (const juce::String& name, const juce::String&) : CountingFilter (name, "blend")
        {
            setTypeIndex (3);
            initialize();
        }

        // The order is fixed: process() and the tests address the layer as pin 0 and what lies
        // under it as pin 1.
        void createPins() override
        {
            for (auto* n : { "Layer", "Under" })
                addImageInput (*this, n);

            addImageOutput (*this);
        }

        // Mode must stay property 0 and opacity property 1, because mode(), opacity() and the
        // tests look them up by index.
        void declareProperties() override
        {
            auto modes = makeBlendModeEnumeration();
            addProperty (new Property (Property::enumType, new FilterProperty<EnumProperty> (modes, modes, modes, "Blending Mode"), true));
            addProperty (new Property (Property::intType, new FilterProperty<int> (0, 100, 100, "Opacity (%)"), true));
        }

        // The selection counts from 0 and the blend mode constants from 1, so the first entry,
        // index 0, gives mode 1.
        int mode() const    { return getProperty (0)->asEnumProperty()->getValue().getSelectedIndex() + 1; }
        int opacity() const { return getProperty (1)->asIntProperty()->getValue(); }

        int process (RenderContext* context) override
        {
            Rect area;

            if (! begin (context, area))
                return 0;

            // The result is owned here, so it can serve as the canvas: the layer is blended into
            // it in place and it is then stored as the output.
            auto under = getInputPin (1)->isConnected() ? getInputPin (1)->getResult (area) : nullptr;

            // Covers both an unconnected pin and a connected one that yields no image, so the
            // blend has an image of the requested size to write to.
            if (under == nullptr)
                under = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);

            // Without a layer image the under image goes out unchanged. Opacity is passed on as a
            // percentage from 0 to 100, not as a fraction.
            if (auto layer = getInputPin (0)->getResult (area))
                blendImages (under.get(), layer.get(), 0, 0, mode(), (float) opacity());

            getImageOutput()->storeImage (under.get(), area);
            return 0;
        }
    };

    /** One colour over the graph source's size. */
    class UnpackColour : public GeneratorFilter
    {
    public:
        UnpackColour (const juce::String& name, const juce::String& description) : GeneratorFilter (name, description)
        {
            setTypeIndex (79);
            initialize();
        }

        void createPins() override { addImageOutput (*this); }

        bool isImageGenerator() override { return true; }

        // The default is an opaque blue, so a test that finds colour 0 knows that the unpacking
        // set it.
        void declareProperties() override
        {
            addProperty (new Property (Property::colourType,
                                       new FilterProperty<juce::Colour> ({}, juce::Colour (0xffffffffu), juce::Colour (0xff336699u), "Color"), true));
        }

        juce::Colour colour() const { return getProperty (0)->asColourProperty()->getValue(); }

        // Ignores the requested area and reports the output area of the graph's source. The fixed
        // 24 by 16 applies when the filter is in no graph, or the graph has no source or the
        // source no output pin.
        Area getInputAreaForOutputArea (const Area&, Pin*) override
        {
            if (auto* g = getGraphManager())
                if (auto* s = g->getSourceFilter())
                    if (auto* out = s->getOutputPin (0))
                        return out->getOutputArea();
            return Rect (w, h);
        }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            // An absent or empty area counts as success with nothing stored, not as an error.
            if (! area.has_value() || area->isEmpty())
                return 0;

            XImage image (area->getWidth(), area->getHeight(), false);
            fillImage (image, colour(), nullptr);
            dynamic_cast<ImageOutputPin*> (getOutputPin (0))->storeImage (&image, *area);
            return 0;
        }
    };

    // Gives each class a plain function with the same signature as makeUnpackSource, so that all
    // of them fit the registration table.
    template <typename T>
    GenericFilter* makeClass (const juce::String& n, const juce::String& d) { return new T (n, d); }

    class UnpackTest : public ResultTest
    {
    protected:
        void SetUp() override
        {
            ResultTest::SetUp();

            // Each id equals the type index that the class's constructor sets. If the two
            // differed, a filter written to XML would come back as another class or not at all.
            static const FilterClassRegistration classes[] = {
                {  0, "ImageSourceFilter", makeUnpackSource },
                {  2, "InvertTransFilter", makeClass<UnpackInvert> },
                {  3, "BlendTransFilter",  makeClass<UnpackBlend> },
                { 79, "ColorGenerator",    makeClass<UnpackColour> },
            };

            ASSERT_EQ (registerFilterClasses (classes, (int) std::size (classes)), 0);
        }

        // Undoes SetUp() in reverse order, so no class stays registered for the next test. One
        // test has already removed 79 when this runs, so removing an id twice has to be harmless.
        void TearDown() override
        {
            for (int id : { 0, 2, 3, 79 })
                unregisterFilterClass (id);

            ResultTest::TearDown();
        }

        // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failure
        // is reported, but the caller still gets whatever the pointer holds and carries on.
        static GenericFilter::Ptr make (int type)
        {
            GenericFilter::Ptr f;
            EXPECT_EQ (createFilter (type, &f), 0) << type;
            return f;
        }

        /** An inner graph with a source; `build` adds its filters and layers. */
        struct Inner
        {
            // A new graph brings its own result filter, which is why result() works although
            // nothing here adds one.
            GraphManager::Ptr graph { new GraphManager() };
            GenericFilter::Ptr source { make (0) };
            ResultFilter* result() const { return dynamic_cast<ResultFilter*> (graph->getResultFilter()); }
            // The source joins before any layer, so the add methods can connect to it straight
            // away.
            Inner() { graph->addFilter (source.get()); }

            /** An inversion of the source as the next layer (its class's name when none is given). */
            void addInvertLayer (const juce::String& name = {})
            {
                auto invert = make (2);
                graph->addFilter (invert.get(), name);
                graph->connectPins (source->getOutputPin (0), invert->getInputPin (0));
                // Successive calls stack downwards: the first layer added is layer 0, the top one,
                // and the next is layer 1 beneath it.
                result()->getInputPinForInsert (invert->getOutputPin (0), 1, 0);
            }

            /** The source itself as the next layer. */
            void addSourceLayer() { result()->getInputPinForInsert (source->getOutputPin (0), 1, 0); }
        };

        /** The style made from an inner graph, as the program reads styles. */
        static ComplexFilter::Ptr styleOf (Inner& inner)
        {
            // The trip through XML makes new filters, so the style shares none with `inner`.
            // Changes to `inner` after this call don't reach the style; a test that needs them
            // goes through getInnerGraph().
            auto element = writeGraph (*inner.graph);
            GenericFilter::Ptr style;
            EXPECT_EQ (createComplexFilterFromXml (element.get(), -1, &style, nullptr), 0);
            // Null when the created filter is not a ComplexFilter. The returned pointer takes its
            // own reference before the local one is released, so the style survives the return.
            return dynamic_cast<ComplexFilter*> (style.get());
        }

        /** The outer graph: its source feeds the style's input 0, the style fills layer 0. */
        GraphManager::Ptr outerWith (ComplexFilter& style)
        {
            GraphManager::Ptr outer (new GraphManager());
            // Kept in the fixture so that tests can check which filter a pin leads to after
            // unpacking. A second call in the same test replaces it.
            outerSource = make (0);
            outer->addFilter (outerSource.get());
            outerSource->invalidate();
            outer->addFilter (&style);
            EXPECT_EQ (outer->connectPins (outerSource->getOutputPin (0), style.getInputPin (0)), 0);
            EXPECT_NE (resultOf (*outer)->getInputPinForInsert (style.getOutputPin (0), 1, 0), nullptr);
            return outer;
        }

        // Invalidates the result filter first, so that the picture is worked out from the present
        // wiring and not taken from an earlier result. The whole output area is requested, and the
        // image may be null.
        static std::unique_ptr<XImage> render (GraphManager& graph)
        {
            auto* output = graph.getResultFilter()->getOutputPin (0);
            graph.getResultFilter()->invalidate();
            return output->getResult (output->getOutputArea());
        }

        // Lists names in graph order, the result filter included, so a position in this list is
        // also a filter index. Equal lists before and after a call show that no filter was added,
        // removed or moved, as far as names can tell.
        static juce::StringArray namesOf (GraphManager& graph)
        {
            juce::StringArray names;
            for (int i = 0; i < graph.getNumFilters(); ++i)
                names.add (graph.getFilter (i)->getName());
            return names;
        }

        // Keeps the graph's order, which lets a test tell the blend made first from the one made
        // second. The pointers hold no reference and are good only while something else keeps the
        // filters.
        template <typename T>
        static juce::Array<T*> filtersOf (GraphManager& graph)
        {
            juce::Array<T*> found;
            for (int i = 0; i < graph.getNumFilters(); ++i)
                if (auto* f = dynamic_cast<T*> (graph.getFilter (i)))
                    found.add (f);
            return found;
        }

        /** The largest difference of any channel of any pixel. */
        static int maxDifference (const XImage& a, const XImage& b)
        {
            // Images of different size give 1000, beyond the largest channel difference of 255, so
            // each limit used in the tests fails and the pixel loops are skipped.
            int worst = a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() ? 0 : 1000;

            for (int y = 0; worst < 1000 && y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    for (int shift = 0; shift < 32; shift += 8)
                        worst = juce::jmax (worst, std::abs ((int) ((a.getPixelWord (x, y) >> shift) & 0xff)
                                                             - (int) ((b.getPixelWord (x, y) >> shift) & 0xff)));
            return worst;
        }

        GenericFilter::Ptr outerSource;
        // Must be declared before dialogScope, which refers to it: members are built in this order
        // and destroyed in reverse, so the service outlives the scope.
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };
}

//==============================================================================
TEST_F (UnpackTest, OneFullLayerUnpacksIntoItsFiltersAlone)
{
    Inner inner;
    inner.addInvertLayer ("Inner invert");

    auto style = styleOf (inner);
    ASSERT_NE (style, nullptr);
    auto outer = outerWith (*style);
    auto before = render (*outer);
    ASSERT_NE (before, nullptr);
    // Proves that the style really inverts before it is taken apart; otherwise two equally wrong
    // pictures would pass the comparison below.
    EXPECT_EQ (before->getPixelWord (5, 3), invertPixel (generatorPixel (5, 3)));

    EXPECT_EQ (unpackComplexFilter (style.get(), false), 0);

    // The local pointer keeps the style alive after it has left the graph, so looking it up is
    // still valid and gives -1.
    EXPECT_EQ (outer->indexOfFilter (style.get()), -1);
    // One visible layer at full opacity in Normal mode needs nothing to be blended over, so
    // neither a blend nor a colour is made.
    EXPECT_TRUE (filtersOf<UnpackBlend> (*outer).isEmpty());
    EXPECT_TRUE (filtersOf<UnpackColour> (*outer).isEmpty());
    EXPECT_EQ (filtersOf<StyleSource> (*outer).size(), 1);        // the style's own source went

    auto* result = resultOf (*outer);
    ASSERT_EQ (result->getNumInputPins(), 1);
    auto* layerFilter = result->getInputFilter (0);
    ASSERT_NE (layerFilter, nullptr);
    EXPECT_EQ (layerFilter->getName(), "Inner invert");
    // The inversion now reads directly from the filter that used to feed the style's input 0.
    EXPECT_EQ (layerFilter->getInputFilter (0), outerSource.get());

    auto after = render (*outer);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (maxDifference (*before, *after), 0);
    EXPECT_TRUE (dialogs.getCalls().empty());
}

TEST_F (UnpackTest, LayersBecomeBlendsOverATransparentColour)
{
    // Layer 0: the inverted source; layer 1: the source itself at 50 %, Multiply.
    Inner inner;
    inner.addInvertLayer ("Inner invert");
    inner.addSourceLayer();
    // Layer 1 keeps its default mode, which shows up as Normal on its blend below, while layer 0
    // gets Screen at 70 %. Different values on each layer reveal a swap.
    inner.result()->setLayerOpacity (1, 50);
    inner.result()->setLayerOpacity (0, 70);
    inner.result()->setLayerBlendMode (0, blendScreen);

    auto style = styleOf (inner);
    auto outer = outerWith (*style);
    auto before = render (*outer);
    ASSERT_NE (before, nullptr);
    // Together these two checks rule out an empty picture and one in which the top layer alone is
    // seen.
    EXPECT_NE (before->getPixelWord (5, 3) >> 24, 0u);
    EXPECT_NE (before->getPixelWord (5, 3), invertPixel (generatorPixel (5, 3)));   // both layers count

    ASSERT_EQ (unpackComplexFilter (style.get(), false), 0);

    auto blends = filtersOf<UnpackBlend> (*outer);
    auto colours = filtersOf<UnpackColour> (*outer);
    // One blend per layer, chained from the bottom up: the transparent colour feeds the blend of
    // layer 1, that one feeds the blend of layer 0, and the last feeds the result.
    ASSERT_EQ (blends.size(), 2);
    ASSERT_EQ (colours.size(), 1);
    EXPECT_EQ (colours[0]->getName(), "Color Generator");
    // Zero is fully transparent and differs from the class's own default, so the value must have
    // been set during unpacking.
    EXPECT_EQ (colours[0]->colour().getARGB(), 0u);

    auto* bottom = blends[0];   // layer 1, made first
    auto* top = blends[1];      // layer 0
    EXPECT_EQ (bottom->getName(), "Blend");
    EXPECT_EQ (bottom->opacity(), 50);
    EXPECT_EQ (bottom->mode(), blendNormal);
    EXPECT_EQ (top->opacity(), 70);
    EXPECT_EQ (top->mode(), blendScreen);

    EXPECT_EQ (bottom->getInputFilter (0), outerSource.get());      // layer 1 over the transparent colour
    EXPECT_EQ (bottom->getInputFilter (1), colours[0]);
    EXPECT_EQ (top->getInputFilter (0)->getName(), "Inner invert");  // layer 0 over the bottom blend
    EXPECT_EQ (top->getInputFilter (1), bottom);
    EXPECT_EQ (resultOf (*outer)->getInputFilter (0), top);

    // Blending over transparent rounds its way, scaling the alphas its own: the same picture to a step.
    auto after = render (*outer);
    ASSERT_NE (after, nullptr);
    // Two steps out of 255 are allowed per channel, because the blends round at other points than
    // the layer compositing does.
    EXPECT_LE (maxDifference (*before, *after), 2);
}

TEST_F (UnpackTest, AHiddenLayerGivesItsBlendOpacityZero)
{
    Inner inner;
    inner.addInvertLayer();
    inner.addSourceLayer();
    // Hides the top layer. Its filters still have to arrive in the outer graph, so it can't simply
    // be left out.
    inner.result()->setLayerVisible (0, false);

    auto style = styleOf (inner);
    auto outer = outerWith (*style);
    auto before = render (*outer);
    ASSERT_EQ (unpackComplexFilter (style.get(), false), 0);

    auto blends = filtersOf<UnpackBlend> (*outer);
    ASSERT_EQ (blends.size(), 1);                    // the bottom layer at 100 % Normal was simplified
    EXPECT_EQ (blends[0]->opacity(), 0);
    // With its blend gone, the bottom layer's filter feeds the Under pin directly, which also
    // leaves the transparent colour without a use.
    EXPECT_EQ (blends[0]->getInputFilter (1), outerSource.get());
    EXPECT_TRUE (filtersOf<UnpackColour> (*outer).isEmpty());
    // An exact match is expected here: at opacity 0 the layer adds nothing and the under image
    // passes through.
    EXPECT_EQ (maxDifference (*before, *render (*outer)), 0);
}

TEST_F (UnpackTest, RefusedStylesLeaveEverythingAsItWas)
{
    // A coded style.
    ComplexFilter::Ptr coded (new ComplexFilter());
    // The type index alone marks this style as coded; both operations turn it down with 11.
    coded->setTypeIndex (100);
    EXPECT_EQ (unpackComplexFilter (coded.get(), false), 11);
    EXPECT_EQ (dissolveComplexFilter (coded.get()), 11);

    // A style outside a graph.
    Inner inner;
    // The style is valid in itself; 11 comes from its not being in a graph, and a null style gives
    // the same code.
    inner.addSourceLayer();
    auto loose = styleOf (inner);
    EXPECT_EQ (unpackComplexFilter (loose.get(), false), 11);
    EXPECT_EQ (unpackComplexFilter (nullptr, false), 11);

    // Without a "Color Generator" class: 1, and the graph is as it was.
    Inner twoLayers;
    // Two layers are needed, as a single full layer unpacks without asking for a colour.
    twoLayers.addSourceLayer();
    twoLayers.addSourceLayer();
    auto style = styleOf (twoLayers);
    auto outer = outerWith (*style);
    const auto names = namesOf (*outer);
    // Removed only after the style and the outer graph are built, so the failure falls within the
    // unpacking itself.
    unregisterFilterClass (79);

    EXPECT_EQ (unpackComplexFilter (style.get(), false), 1);
    EXPECT_EQ (namesOf (*outer), names);
    // Names alone would miss a lost connection, so both sides of the style are checked too.
    EXPECT_EQ (resultOf (*outer)->getInputFilter (0), style.get());
    EXPECT_EQ (style->getInputFilter (0), outerSource.get());
}

TEST_F (UnpackTest, AnInputFeedingAGeneratorIsRefusedWithAMessage)
{
    // The style feeds a generator of its own from a second input.
    Inner inner;
    auto gen = make (79);
    inner.graph->addFilter (gen.get(), "Inner colour");
    // Bit 0 of the export mode turns the generator into an input of the style. The source gives
    // input 0 and this generator input 1, hence the two pins expected below.
    gen->setSourceOrGeneratorExportMode (1);
    auto blend = make (3);
    inner.graph->addFilter (blend.get());
    inner.graph->connectPins (inner.source->getOutputPin (0), blend->getInputPin (0));
    inner.graph->connectPins (gen->getOutputPin (0), blend->getInputPin (1));
    inner.result()->getInputPinForInsert (blend->getOutputPin (0), 1, 0);

    auto style = styleOf (inner);
    ASSERT_EQ (style->getNumInputPins(), 2);
    auto outer = outerWith (*style);
    juce::ReferenceCountedObjectPtr<ColourFilter> feed (new ColourFilter (0xff00ff00u, w, h, GenericFilter::generatorKind));
    outer->addFilter (feed.get());
    outer->connectPins (feed->getOutputPin (0), style->getInputPin (1));
    // Taken after the feed has been added, so that the list describes the graph exactly as the
    // refused call finds it.
    const auto names = namesOf (*outer);

    // A generator has no input pin that the feed could be connected to once the style is gone, so
    // the connection would be lost. The call refuses with 6 and shows one message.
    EXPECT_EQ (unpackComplexFilter (style.get(), false), 6);
    EXPECT_EQ (namesOf (*outer), names);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");

    // The style's inner graph keeps its export marks.
    int exportedInputs = 0;
    // Counts the filters that have bit 0 set: the source and the generator, one for each input pin
    // of the style.
    for (int i = 0; i < style->getInnerGraph()->getNumFilters(); ++i)
        if ((style->getInnerGraph()->getFilter (i)->getSourceOrGeneratorExportMode() & 1) != 0)
            ++exportedInputs;
    EXPECT_EQ (exportedInputs, 2);

    // Unconnected, nothing is lost: the unpack goes ahead.
    style->getInputPin (1)->disconnect();
    // Uses the same style again, which also shows that the refusal left it in working order.
    EXPECT_EQ (unpackComplexFilter (style.get(), false), 0);
    EXPECT_EQ (outer->indexOfFilter (style.get()), -1);
}

TEST_F (UnpackTest, ExportedInputsAndOutputsAreCarriedOver)
{
    // The inner blend takes what lies under its layer from an exported input pin, and an inner
    // inversion's output is exported as a further output of the style.
    Inner inner;
    auto invert = make (2);
    auto blend = make (3);
    inner.graph->addFilter (invert.get(), "Inner invert");
    inner.graph->addFilter (blend.get(), "Inner blend");
    inner.graph->connectPins (inner.source->getOutputPin (0), invert->getInputPin (0));
    inner.graph->connectPins (invert->getOutputPin (0), blend->getInputPin (0));
    // At 40 % the inverted layer lets what lies under it show through, so the exported input has
    // an effect on the picture.
    blend->getProperty (1)->asIntProperty()->setValue (40);
    blend->getInputPin (1)->setExported (true);
    blend->getInputPin (1)->setExportedName ("Texture");
    invert->getOutputPin (0)->setExported (true);
    invert->getOutputPin (0)->setExportedName ("Inverted");
    inner.result()->getInputPinForInsert (blend->getOutputPin (0), 1, 0);

    auto style = styleOf (inner);
    // Input 0 belongs to the source and input 1 is the exported pin; output 0 is the style's
    // picture and output 1 the exported inversion.
    ASSERT_EQ (style->getNumInputPins(), 2);
    ASSERT_EQ (style->getNumOutputPins(), 2);

    auto outer = outerWith (*style);
    juce::ReferenceCountedObjectPtr<ColourFilter> texture (new ColourFilter (0xff2080c0u, w, h, GenericFilter::generatorKind, "Texture"));
    outer->addFilter (texture.get());
    texture->invalidate();
    ASSERT_EQ (outer->connectPins (texture->getOutputPin (0), style->getInputPin (1)), 0);
    resultOf (*outer)->getInputPinForInsert (style->getOutputPin (1), 1, 0);   // layer 1: the exported output
    // Layer 0 is made partly transparent so that layer 1, fed by the exported output, counts in
    // the picture as well.
    resultOf (*outer)->setLayerOpacity (0, 60);

    auto before = render (*outer);
    ASSERT_NE (before, nullptr);

    // The texture shows in the picture: without it the blend would go over transparency.
    texture->colour = 0xff000000u;
    // The colour is a plain field, and writing to it tells nobody; without this call a cached
    // image could be used again.
    texture->invalidate();
    auto withBlackTexture = render (*outer);
    // With Normal blending the texture weighs 0.6 in the style and 0.6 again in layer 0, so 0.36
    // in all. Its blue of 192 turning to 0 then moves the picture by about 69, well above 10.
    EXPECT_GT (maxDifference (*before, *withBlackTexture), 10);
    // The colour goes back to its first value because `before` was rendered with it and is
    // compared again at the end.
    texture->colour = 0xff2080c0u;
    texture->invalidate();

    ASSERT_EQ (unpackComplexFilter (style.get(), false), 0);

    auto* result = resultOf (*outer);
    ASSERT_EQ (result->getNumInputPins(), 2);
    // Each outer layer now leads to the inner filter behind the output it used, and the former
    // exported input is fed by the texture.
    EXPECT_EQ (result->getInputFilter (0)->getName(), "Inner blend");
    EXPECT_EQ (result->getInputFilter (1)->getName(), "Inner invert");
    EXPECT_EQ (result->getInputFilter (0)->getInputFilter (1), texture.get());
    EXPECT_EQ (maxDifference (*before, *render (*outer)), 0);
}

TEST_F (UnpackTest, ASkippedElementShiftsNoConnection)
{
    // A filter that cannot be made again stands between two that can: its connections go, the
    // others still join the filters made from their own elements.
    Inner inner;
    auto first = make (2);
    auto middle = make (2);
    auto second = make (2);
    inner.graph->addFilter (first.get(), "First");
    inner.graph->addFilter (middle.get(), "Middle");
    inner.graph->addFilter (second.get(), "Second");
    inner.graph->connectPins (inner.source->getOutputPin (0), first->getInputPin (0));
    inner.graph->connectPins (first->getOutputPin (0), middle->getInputPin (0));
    // First feeds both Middle and Second, and the layer takes Second. Middle is a dead end, so
    // losing it leaves a complete chain from the source to the layer.
    inner.graph->connectPins (first->getOutputPin (0), second->getInputPin (0));
    inner.result()->getInputPinForInsert (second->getOutputPin (0), 1, 0);

    auto style = styleOf (inner);
    ASSERT_NE (style, nullptr);
    // Works because a position in namesOf() is the filter's index in the graph.
    auto* innerMiddle = style->getInnerGraph()->getFilter (namesOf (*style->getInnerGraph()).indexOf ("Middle"));
    ASSERT_NE (innerMiddle, nullptr);
    // Done on the finished style: had the index been changed on `inner`, the filter would already
    // have been missing after styleOf().
    innerMiddle->setTypeIndex (7);                  // no class is installed for 7

    auto outer = outerWith (*style);
    // A filter that can't be made again doesn't make the whole unpacking fail.
    ASSERT_EQ (unpackComplexFilter (style.get(), false), 0);

    auto* layerFilter = resultOf (*outer)->getInputFilter (0);
    ASSERT_NE (layerFilter, nullptr);
    // Going back from the layer shows that each connection found its own filter: Second, then
    // First, then the outer source.
    EXPECT_EQ (layerFilter->getName(), "Second");
    ASSERT_NE (layerFilter->getInputFilter (0), nullptr);
    EXPECT_EQ (layerFilter->getInputFilter (0)->getName(), "First");
    EXPECT_EQ (layerFilter->getInputFilter (0)->getInputFilter (0), outerSource.get());
    EXPECT_FALSE (namesOf (*outer).contains ("Middle"));
}

//==============================================================================
TEST_F (UnpackTest, StylesInsideStylesUnpackOneLevelOrAll)
{
    for (bool recursive : { false, true })
    {
        // Built from scratch in each pass, since unpacking uses up the style.
        Inner deep;
        deep.addInvertLayer ("Deep invert");
        auto nested = styleOf (deep);
        nested->setName ("Nested style");

        Inner inner;
        inner.graph->addFilter (nested.get(), "Nested style");
        inner.graph->connectPins (inner.source->getOutputPin (0), nested->getInputPin (0));
        inner.result()->getInputPinForInsert (nested->getOutputPin (0), 1, 0);

        auto style = styleOf (inner);
        auto outer = outerWith (*style);
        auto before = render (*outer);
        ASSERT_EQ (unpackComplexFilter (style.get(), recursive), 0);

        auto styles = filtersOf<ComplexFilter> (*outer);
        // One level removes the outer style and leaves the nested one as a filter of the outer
        // graph; the recursive call takes that apart as well.
        EXPECT_EQ (styles.size(), recursive ? 0 : 1) << recursive;
        // The size is checked again because a failed EXPECT doesn't stop the test, and an empty
        // array has no first element.
        if (! recursive && styles.size() == 1)
            EXPECT_EQ (styles[0]->getInputFilter (0), outerSource.get());
        if (recursive)
            EXPECT_TRUE (namesOf (*outer).contains ("Deep invert"));

        EXPECT_EQ (maxDifference (*before, *render (*outer)), 0) << recursive;
    }
}

TEST_F (UnpackTest, DissolvingAddsTheInnerLayersToTheGraph)
{
    Inner inner;
    inner.addInvertLayer ("Inner invert");
    inner.addSourceLayer();
    // Opacity, mode, visibility and name are spread over the two layers so that each can be found
    // again after the move.
    inner.result()->setLayerOpacity (0, 40);
    inner.result()->setLayerBlendMode (0, blendMultiply);
    inner.result()->setLayerVisible (1, false);
    inner.result()->setLayerCustomName (1, "Hidden original");

    auto style = styleOf (inner);
    auto outer = outerWith (*style);
    auto* result = resultOf (*outer);
    // Gives the graph a layer of its own beneath the style, to show where the moved layers end up
    // and that its settings follow it.
    result->getInputPinForInsert (outerSource->getOutputPin (0), 1, 0);   // layer 1: the outer source
    result->setLayerOpacity (1, 90);

    RecordingListener listener;
    outer->addListener (&listener);

    ASSERT_EQ (dissolveComplexFilter (style.get()), 0);
    // Nothing may be reported while the graph is being rebuilt, and notifications must be switched
    // on again afterwards.
    EXPECT_TRUE (listener.log.isEmpty());
    EXPECT_TRUE (outer->areNotificationsEnabled());
    // The listener is declared after the graph and is destroyed before it, so it has to be removed
    // first.
    outer->removeListener (&listener);

    EXPECT_EQ (outer->indexOfFilter (style.get()), -1);
    // Two layers minus the style's own plus its two inner ones make three. The remaining layer
    // moves up from 1 to 0, and the inner layers follow as 1 and 2 in their old order.
    ASSERT_EQ (result->getNumInputPins(), 3);                   // the style's layer went with it
    EXPECT_EQ (result->getInputFilter (0), outerSource.get());
    EXPECT_EQ (result->getLayerOpacity (0), 90);

    EXPECT_EQ (result->getInputFilter (1)->getName(), "Inner invert");
    EXPECT_EQ (result->getInputFilter (1)->getInputFilter (0), outerSource.get());
    EXPECT_EQ (result->getLayerOpacity (1), 40);
    EXPECT_EQ (result->getLayerBlendMode (1), blendMultiply);
    EXPECT_TRUE (result->isLayerVisible (1));

    EXPECT_EQ (result->getInputFilter (2), outerSource.get());
    EXPECT_FALSE (result->isLayerVisible (2));
    EXPECT_EQ (result->getLayerCustomName (2), "Hidden original");
    // Dissolving keeps the layers as layers, with their settings, so no blend is needed to stand
    // in for them.
    EXPECT_TRUE (filtersOf<UnpackBlend> (*outer).isEmpty());
}

TEST_F (UnpackTest, InstallingStyles)
{
    struct Factory : public IStyleFactory
    {
        explicit Factory (std::function<ComplexFilter::Ptr()> m) : make (std::move (m)) {}
        int create (GenericFilter::Ptr& f, FilterInfo*, const juce::var&) override { f = make(); return 0; }
        // This answer decides whether the graph keeps the new style as one filter or dissolves it
        // right after it is made.
        bool needsPostProcessing() override { return dissolve; }
        std::function<ComplexFilter::Ptr()> make;
        bool dissolve = false;
    };

    // Builds a new style on each call, because the factory is used twice and the second style is
    // dissolved.
    auto makeStyle = []
    {
        Inner inner;
        inner.addInvertLayer ("Inner invert");
        inner.result()->setLayerOpacity (0, 55);
        return styleOf (inner);
    };

    Factory factory (makeStyle);
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr source (make (0));
    graph->addFilter (source.get());

    GenericFilter::Ptr created;
    ASSERT_EQ (graph->applyStyleFromFactory (&factory, &created, {}), 0);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (resultOf (*graph)->getInputFilter (0), created.get());
    EXPECT_EQ (created->getInputFilter (0), source.get());
    // Adding the style doesn't displace the result filter from index 0.
    EXPECT_EQ (graph->getFilter (0), resultOf (*graph));

    // A style that asks for it is dissolved: its layers become the graph's.
    factory.dissolve = true;
    ASSERT_EQ (graph->applyStyleFromFactory (&factory, &created, {}), 0);
    // `created` still points to the dissolved style, so it can be looked up and found missing.
    EXPECT_EQ (graph->indexOfFilter (created.get()), -1);
    // A single layer remains, so the style applied before was replaced and not added to.
    ASSERT_EQ (resultOf (*graph)->getNumInputPins(), 1);
    EXPECT_EQ (resultOf (*graph)->getInputFilter (0)->getName(), "Inner invert");
    // The 55 % was set inside the style and is now the opacity of the graph's own layer.
    EXPECT_EQ (resultOf (*graph)->getLayerOpacity (0), 55);

    // From a "complexFilter" element.
    Inner inner;
    inner.addSourceLayer();
    std::unique_ptr<juce::XmlElement> element;
    ASSERT_EQ (createComplexFilterXml (*inner.graph, element, true, nullptr, nullptr), 0);
    const juce::Rectangle<int> canvas (800, 600);
    EXPECT_EQ (graph->loadStyleFromXml (element.get(), &canvas), 0);
    auto* layer0 = resultOf (*graph)->getInputFilter (0);
    // The loaded element becomes one style in layer 0, in place of the dissolved layers, and its
    // input is connected to the graph's source.
    ASSERT_NE (dynamic_cast<ComplexFilter*> (layer0), nullptr);
    EXPECT_EQ (layer0->getInputFilter (0), source.get());

    juce::XmlElement wrong ("style");
    // An element with another tag name and a null element are both turned down with 1.
    EXPECT_EQ (graph->loadStyleFromXml (&wrong, nullptr), 1);
    EXPECT_EQ (graph->loadStyleFromXml (nullptr, nullptr), 1);
}
