/*
 * Checks GenericFilter's behaviour apart from threading: XML storage, pin lists, navigation,
 * change notices, bypass, scaling and cropping. Many tests call invalidate on a generator first,
 * which gives its output an area, and then link it to the filters under test. Pixel tests pull an
 * area with getResult and compare it with generatorPixel, while change tests mark an output valid
 * and look at which region turned invalid. TestGraph takes the place of the owning graph and
 * records what filters report to it. TestRenderEnvironment holds the target size, scale and
 * project state that the scaling tests alter between calls.
 */
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/RenderTargets.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/Property.h"
#include "model/PropertyChangeContext.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** The graph as a filter sees it, recording what filters tell it. */
    class TestGraph : public IFilterGraph
    {
    public:
        // The filter pointer owns nothing and serves for identity checks, so the test must keep
        // its own reference to the filter.
        struct Message { int severity, code; GenericFilter* filter; juce::String text; };

        // Repeats are not merged: the size of outputs is the number of notices received, which is
        // what the tests count.
        void notifyOutputChanged (GenericFilter* f, OutputPin* p) override { outputs.add ({ f, p }); }
        void notifyFilterMessage (int severity, int code, GenericFilter* f, const juce::String& text) override
        {
            messages.push_back ({ severity, code, f, text });
        }
        double getRenderScale() override                        { return scale; }
        void getTargetSize (int& w, int& h) override            { w = width; h = height; }
        GenericFilter* getSourceFilter() override               { return source; }

        std::vector<Message> messages;
        juce::Array<std::pair<GenericFilter*, OutputPin*>> outputs;
        // Tests set these answers directly. Left alone, they describe a graph at full scale with a
        // 0 x 0 target and no source filter.
        double scale = 1.0;
        int width = 0, height = 0;
        GenericFilter* source = nullptr;
    };

    /** A project and a render target of the test's choosing, while installed. */
    /** A filter with size-dependent properties. */
    class SizedFilter : public CountingFilter
    {
    public:
        // The call to initialize belongs in this constructor's body. By then the property pointers
        // below have had their nullptr defaults, so what declareProperties assigns is not
        // overwritten, and virtual calls reach this class's versions of createPins and
        // declareProperties.
        SizedFilter() : CountingFilter ("Sized", "with size-dependent properties") { initialize(); }

        void createPins() override { addImagePins (true); }

        void declareProperties() override
        {
            // The first three numbers are minimum, maximum and value. The last flag inside
            // FilterProperty makes the property follow the canvas size. Count has it off, as the
            // control that must keep its 7.
            width = addProperty (new Property (Property::intType, new FilterProperty<int> (1, 100, 5, "Width", {}, true), true));
            radius = addProperty (new Property (Property::doubleType, new FilterProperty<double> (0.5, 10.5, 2.0, "Radius", {}, true), true));
            fixed = addProperty (new Property (Property::intType, new FilterProperty<int> (1, 100, 7, "Count", {}, false), true));
        }

        Property* width = nullptr;
        Property* radius = nullptr;
        Property* fixed = nullptr;
    };

    GenericFilter::Ptr makeJoin (int inputs, const juce::String& name = "Join")
    {
        return GenericFilter::Ptr (new TestJoin (inputs, name));
    }

    // The cast is unchecked, so f must hold a TestJoin, such as one from makeJoin.
    TestJoin& join (const GenericFilter::Ptr& f) { return *static_cast<TestJoin*> (f.get()); }
}

//==============================================================================
TEST (Filter, XmlRoundTripKeepsTheFilterSettings)
{
    GenericFilter::Ptr f (new TestInvert (0, "Inverter"));
    // These values differ from what XmlDefaultsOfMissingAttributes expects for absent attributes,
    // so a setting that is not written or not read back shows up as a mismatch.
    f->setCollapsed (true);
    f->setPosition (0.25f, 0.75f);
    f->setBypassMode (1);
    f->setSourceOrGeneratorExportMode (1);
    f->setSourceOrGeneratorExportedName ("Exported input");
    f->setImplVersion (3);
    f->setTypeIndex (42);

    std::unique_ptr<juce::XmlElement> element;
    ASSERT_EQ (f->saveToXml (element), 0);
    // An assertion rather than an expectation, because the lines below dereference the element.
    ASSERT_NE (element, nullptr);
    EXPECT_TRUE (element->hasTagName ("filter"));
    EXPECT_EQ (element->getIntAttribute ("type"), 2);
    EXPECT_EQ (element->getStringAttribute ("name"), "Inverter");
    // The id attribute carries the number given to setTypeIndex above.
    EXPECT_EQ (element->getIntAttribute ("id"), 42);
    // Compared as text, which fixes the stored form of a flag as "1" and not, for example, "true".
    EXPECT_EQ (element->getStringAttribute ("collapsed"), "1");
    EXPECT_EQ (element->getStringAttribute ("bypassed"), "1");
    EXPECT_EQ (element->getStringAttribute ("implversion"), "3");
    EXPECT_NE (element->getChildByName ("propertySets"), nullptr);

    // The attributes in their order.
    const juce::StringArray expectedOrder { "type", "name", "id", "collapsed", "posX", "posY", "bypassed",
                                            "sourceOrGeneratorExportMode", "sourceOrGeneratorExportedName", "implversion" };
    // Past the last attribute, getAttributeName gives an empty string, so a missing attribute
    // fails the comparison instead of reading out of range.
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (element->getAttributeName (i), expectedOrder[i]);

    // Built with the default name "Invert", so finding "Inverter" afterwards proves that the name
    // came from the element.
    GenericFilter::Ptr g (new TestInvert());
    ASSERT_EQ (g->loadFromXml (element.get()), 0);
    EXPECT_EQ (g->getName(), "Inverter");
    EXPECT_TRUE (g->isCollapsed());
    EXPECT_FLOAT_EQ (g->getPosX(), 0.25f);
    EXPECT_FLOAT_EQ (g->getPosY(), 0.75f);
    EXPECT_EQ (g->getBypassMode(), 1);
    EXPECT_EQ (g->getSourceOrGeneratorExportMode(), 1);
    EXPECT_EQ (g->getSourceOrGeneratorExportedName(), "Exported input");
    EXPECT_EQ (g->getImplVersion(), 3);
    EXPECT_EQ (g->getGlobalId(), f->getGlobalId());
}

TEST (Filter, XmlDefaultsOfMissingAttributes)
{
    GenericFilter::Ptr f (new TestInvert (0, "Named"));
    EXPECT_FLOAT_EQ (f->getPosX(), 0.1f);   // the constructor's position
    EXPECT_EQ (f->getImplVersion(), 0);

    juce::XmlElement bare ("filter");
    // Loading replaces the settings and does not merge them: an absent attribute resets its value.
    // The name "Named" becomes empty and the x position goes from 0.1 to 0.
    ASSERT_EQ (f->loadFromXml (&bare), 0);
    EXPECT_EQ (f->getName(), juce::String());
    EXPECT_FALSE (f->isCollapsed());
    EXPECT_FLOAT_EQ (f->getPosX(), 0.0f);
    EXPECT_FLOAT_EQ (f->getPosY(), 0.0f);
    EXPECT_EQ (f->getBypassMode(), 0);
    EXPECT_EQ (f->getSourceOrGeneratorExportMode(), 0);
    EXPECT_EQ (f->getImplVersion(), 1);   // stored before the attribute existed

    // Code 2 is also the answer to a null pin, a null descriptor and a null vendor record in the
    // tests below.
    EXPECT_EQ (f->loadFromXml (nullptr), 2);
}

TEST (Filter, BypassedAttributeReadsAsYesNo)
{
    // The table agrees with juce's XmlElement::getBoolAttribute, which skips leading white space
    // and then looks for 1, t or y in either case as the first character. The text is not read as
    // a number, so "2" means no, as does an empty value.
    const std::pair<const char*, int> cases[] = {
        { "1", 1 }, { "true", 1 }, { "True", 1 }, { "yes", 1 }, { "Y", 1 }, { "  1", 1 },
        { "0", 0 }, { "false", 0 }, { "no", 0 }, { "", 0 }, { "2", 0 }
    };

    for (auto& [text, expected] : cases)
    {
        juce::XmlElement element ("filter");
        element.setAttribute ("bypassed", text);

        GenericFilter::Ptr f (new TestInvert());
        f->loadFromXml (&element);
        // The text is streamed in quotes so that a failure names its case, including the empty one
        // and the one with leading spaces.
        EXPECT_EQ (f->getBypassMode(), expected) << "\"" << text << "\"";
    }
}

TEST (Filter, PinListOperations)
{
    GenericFilter::Ptr f (new TestJoin (2));

    EXPECT_EQ (f->getNumInputPins(), 2);
    // With two inputs the valid indices are 0 and 1. The positions just outside on either side
    // give nullptr rather than an error.
    EXPECT_EQ (f->getInputPin (-1), nullptr);
    EXPECT_EQ (f->getInputPin (2), nullptr);
    EXPECT_EQ (f->getOutputPin (1), nullptr);
    EXPECT_EQ (f->addInputPin (nullptr), 2);
    EXPECT_EQ (f->addOutputPin (nullptr), 2);
    EXPECT_EQ (f->removeInputPin (nullptr), 2);

    // This reference keeps the pin alive after it leaves the filter's list, so the second removal
    // below still passes a valid pointer.
    InputPin::Ptr extra (new InputPin (f.get(), "Extra"));
    // Insertion takes positions from 0 up to the count. With two pins, -1 and 3 are refused with
    // 11 and must leave the list as it was.
    EXPECT_EQ (f->insertInputPin (-1, extra.get()), 11);
    EXPECT_EQ (f->insertInputPin (3, extra.get()), 11);
    EXPECT_EQ (f->getNumInputPins(), 2);
    EXPECT_EQ (f->insertInputPin (2, extra.get()), 0);   // at the count: appended
    EXPECT_EQ (f->getInputPin (2), extra.get());
    // The position is valid here, so the answer 2 is about the null pin.
    EXPECT_EQ (f->insertInputPin (0, nullptr), 2);

    juce::Array<Pin*> pins;
    EXPECT_EQ (f->getInputPins (pins), 0);
    EXPECT_EQ (pins.size(), 3);
    EXPECT_EQ (pins.getLast(), extra.get());

    EXPECT_EQ (f->removeInputPin (extra.get()), 0);
    EXPECT_EQ (f->removeInputPin (extra.get()), 0);   // not listed: still 0
    EXPECT_EQ (f->getNumInputPins(), 2);
}

TEST (Filter, NavigationThroughConnections)
{
    GenericFilter::Ptr source (new TestGenerator (20, 20, GenericFilter::sourceKind));
    auto blur = makeJoin (2, "Blur"), sharpen = makeJoin (1, "Sharpen"), other = makeJoin (1, "Other");
    source->invalidate();

    EXPECT_EQ (sharpen->getInputFilter (0), nullptr);
    EXPECT_EQ (sharpen->findChainSourceFilter (0), nullptr);   // unconnected

    ASSERT_EQ (link (*source, 0, *blur, 0), 0);
    ASSERT_EQ (link (*blur, 0, *sharpen, 0), 0);
    EXPECT_EQ (sharpen->getInputFilter (0), blur.get());
    EXPECT_EQ (sharpen->findChainSourceFilter (0), source.get());

    // Two inputs fed by one filter list it once.
    ASSERT_EQ (link (*source, 0, *blur, 1), 0);
    juce::ReferenceCountedArray<GenericFilter> inputs;
    blur->getDistinctInputFilters (inputs);
    EXPECT_EQ (inputs.size(), 1);
    // Both inputs of the blur are connected, but they lead to one distinct filter, so the chain
    // does not count as branched.
    EXPECT_EQ (sharpen->findChainSourceFilter (0), source.get());

    // A second, different input of the blur makes the chain branch.
    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    gen->invalidate();
    // Linking an input that is already connected replaces its connection. The source still feeds
    // input 0, which is why it goes on listing the blur as an output below.
    ASSERT_EQ (link (*gen, 0, *blur, 1), 0);
    EXPECT_EQ (sharpen->findChainSourceFilter (0), nullptr);

    juce::ReferenceCountedArray<GenericFilter> list;
    source->getOutputFilters (0, list);
    EXPECT_EQ (list.size(), 1);
    EXPECT_EQ (source->getOutputFilter (0, 0), blur.get());
    EXPECT_EQ (source->getOutputFilter (1, 0), nullptr);
    // The list still holds the blur from the call before. An output index out of range must
    // therefore clear it, not just add nothing.
    source->getOutputFilters (5, list);
    EXPECT_TRUE (list.isEmpty());

    ASSERT_EQ (link (*blur, 0, *other, 0), 0);
    // The three are blur, sharpen and other. The starting filter is not part of its own result,
    // and the nearest filter comes first.
    source->collectDownstreamFilters (list);
    EXPECT_EQ (list.size(), 3);
    EXPECT_EQ (list[0].get(), blur.get());

    // The list is reused and must not keep the downstream filters. Source and gen both feed the
    // blur, and their order is left open, so only their presence is checked.
    sharpen->collectUpstreamFilters (list);
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0].get(), blur.get());
    EXPECT_TRUE (list.contains (source.get()));
    EXPECT_TRUE (list.contains (gen.get()));

    // Detaching disconnects every pin of the filter, both sides.
    blur->disconnectAllPins();
    EXPECT_EQ (sharpen->getInputFilter (0), nullptr);
    EXPECT_EQ (blur->getInputFilter (0), nullptr);
    EXPECT_FALSE (source->getOutputPin (0)->isConnected());
}

TEST (Filter, PropertiesUpdatedReachesEveryFilterOfADiamondOnce)
{
    auto top = makeJoin (1, "Top"), left = makeJoin (1, "Left"), right = makeJoin (1, "Right"), bottom = makeJoin (2, "Bottom");

    ASSERT_EQ (link (*top, 0, *left, 0), 0);
    ASSERT_EQ (link (*top, 0, *right, 0), 0);
    ASSERT_EQ (link (*left, 0, *bottom, 0), 0);
    ASSERT_EQ (link (*right, 0, *bottom, 1), 0);

    // Bottom can be reached through left and through right, yet must hear of the update once.
    // TestJoin's upstreamPropertiesUpdated does not pass the call on, so reaching the filters
    // further down cannot depend on the notified filter. Top, where the update starts, is told as
    // well.
    top->propertiesUpdated (1);

    for (auto* f : { &join (top), &join (left), &join (right), &join (bottom) })
    {
        EXPECT_EQ (f->updatedCount.load(), 1) << f->getName();
        EXPECT_EQ (f->lastUpdateCode, 1);
    }
}

TEST (Filter, InvalidationAndActivationReachEachFilterOnce)
{
    // A chain of diamonds: without care the notices double at every diamond.
    auto top = makeJoin (1, "Top");
    GenericFilter::Ptr gen (new TestGenerator (50, 50));
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *top, 0), 0);

    // Keeps a reference to each filter made in the loop, whose own pointers end with each turn.
    juce::ReferenceCountedArray<GenericFilter> all;
    GenericFilter::Ptr previous = top;

    // Each turn doubles the number of paths from top to the last filter: after 12 turns there are
    // 4096. A walk that followed every path would raise the counters by thousands instead of by
    // one.
    for (int level = 0; level < 12; ++level)
    {
        auto left = makeJoin (1), right = makeJoin (1), bottom = makeJoin (2);
        ASSERT_EQ (link (*previous, 0, *left, 0), 0);
        ASSERT_EQ (link (*previous, 0, *right, 0), 0);
        ASSERT_EQ (link (*left, 0, *bottom, 0), 0);
        ASSERT_EQ (link (*right, 0, *bottom, 1), 0);
        all.add (left);
        all.add (right);
        all.add (bottom);
        previous = bottom;
    }

    auto* last = &join (previous);
    // Read after the linking and compared by growth only, so notices sent while the graph was
    // being built do not matter.
    auto versionBefore = last->getOutputPin (0)->getVersion();
    auto activationsBefore = last->propertiesChangedCount.load();

    top->invalidate();
    EXPECT_EQ (last->getOutputPin (0)->getVersion(), versionBefore + 1);

    // A property change activates each filter once and also invalidates it once. Together with the
    // invalidate call above, the version has then grown by 2.
    top->propertiesChanged (nullptr);
    EXPECT_EQ (last->propertiesChangedCount.load(), activationsBefore + 1);
    EXPECT_EQ (last->getOutputPin (0)->getVersion(), versionBefore + 2);

    for (auto* f : all)
        EXPECT_TRUE (f->getOutputPin (0)->isDirty());
}

TEST (Filter, ActivationFailureGoesToTheGraph)
{
    // Declared before the filters, so it is destroyed after them and the pointer held by below
    // stays valid for its whole life.
    TestGraph graph;
    auto top = makeJoin (1, "Top"), below = makeJoin (1, "Below");
    ASSERT_EQ (link (*top, 0, *below, 0), 0);
    below->setGraphManager (&graph, {});
    // A code other than 0 makes TestJoin's onPropertiesChanged return it without calling the base.
    // Setting it on below alone, the only filter in the graph, shows that a failure further down
    // is reported with the failing filter and not with top, where the change began.
    join (below).activationCode = 7;

    top->propertiesChanged (nullptr);

    ASSERT_EQ (graph.messages.size(), 1u);
    EXPECT_EQ (graph.messages[0].severity, 0);
    EXPECT_EQ (graph.messages[0].code, 7);
    EXPECT_EQ (graph.messages[0].filter, below.get());
    EXPECT_EQ (graph.messages[0].text, "Cannot activate filter.");
    EXPECT_EQ (below->getGraphManager(), &graph);

    // Outside a graph a message goes nowhere.
    below->setGraphManager (nullptr, {});
    below->notifyFilterMessage (0, 1, "nobody hears this");
    EXPECT_EQ (graph.messages.size(), 1u);
}

TEST (Filter, OnlyTheFirstOutputReachesTheGraph)
{
    TestGraph graph;
    GenericFilter::Ptr gen (new TestGenerator (30, 30));
    gen->setGraphManager (&graph, "Renamed");
    EXPECT_EQ (gen->getName(), "Renamed");
    gen->invalidate();

    gen->getOutputPin (0)->getResult (Rect (10, 10));
    ASSERT_EQ (graph.outputs.size(), 1);
    EXPECT_EQ (graph.outputs[0].first, gen.get());

    ImageOutputPin::Ptr second (new ImageOutputPin (gen.get(), "Second"));
    second->setType (PinType::image, 1);
    gen->addOutputPin (second.get());
    // The call is made directly for the pin at index 1. The count must stay at the one notice
    // caused by the pull above.
    gen->outputUpdated (second.get());
    EXPECT_EQ (graph.outputs.size(), 1);
}

TEST (Filter, RequiredAreaOfATile)
{
    struct Case { Rect tile; int margin; bool partial; Rect expected; };
    // In the first case the tile spans 100 to 356. Grown by 8 it spans 92 to 364, and clipped to
    // the 300 x 300 output it runs from 92 to 300, a width of 208. Without partial rendering the
    // tile does not matter and the whole output is needed. The tile at 400 still starts at 392
    // once grown, beyond the output, so nothing is left. The last one loses its margin on the left
    // and top only.
    const Case cases[] = {
        { { 100, 100, 256, 256 }, 8, true,  { 92, 92, 208, 208 } },
        { { 100, 100, 256, 256 }, 8, false, { 0, 0, 300, 300 } },
        { { 400, 400, 50, 50 },   8, true,  {} },
        { { 0, 0, 64, 64 },       4, true,  { 0, 0, 68, 68 } },
    };

    for (auto& c : cases)
    {
        GenericFilter::Ptr gen (new TestGenerator (300, 300));
        gen->invalidate();
        gen->setPartialRendering (c.partial);
        EXPECT_EQ (gen->getRequiredArea (c.tile, c.margin), c.expected) << c.tile.toString();
    }

    GenericFilter::Ptr noArea (new TestInvert());
    // The filter was never linked, so its output has no area to clip to, and the result is empty
    // rather than the grown tile.
    EXPECT_EQ (noArea->getRequiredArea (Rect (10, 10), 2), Rect());
}

TEST (Filter, WorkAndCostEstimates)
{
    GenericFilter::Ptr gen (new TestGenerator (300, 300));
    gen->invalidate();

    // The tile runs from 250 to 350 but the output ends at 300, so 50 columns of 100 rows count.
    EXPECT_EQ (gen->getWorkPixelCount (Rect (250, 0, 100, 100)), 50 * 100);
    EXPECT_EQ (gen->getWorkPixelCount (std::nullopt), 0);
    // The cost is in millions of pixels: 1000 x 2000 gives 2. Unlike the pixel count above, it is
    // not clipped to the 300 x 300 output.
    EXPECT_FLOAT_EQ (gen->getRenderCost (Rect (0, 0, 1000, 2000)), 2.0f);
    EXPECT_FLOAT_EQ (gen->getRenderCost (std::nullopt), 0.0f);
}

TEST (Filter, BypassedFilterWithUnconnectedInputLeavesItsOutputInvalid)
{
    TestGraph graph;
    GenericFilter::Ptr gen (new TestGenerator (40, 40));
    auto inv = new TestInvert();
    GenericFilter::Ptr f (inv);
    f->setGraphManager (&graph, {});
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);
    f->getInputPin (0)->disconnect();

    // Still has its area from the connection; bypassed, nothing can pass through.
    f->getOutputPin (0)->invalidate (Rect (40, 40));
    f->setBypassMode (1);

    // The calculation answers 0 and sends no message although nothing could be passed on. What
    // tells the caller is that the area stays invalid.
    EXPECT_EQ (f->calculate (Rect (10, 10)), 0);
    EXPECT_EQ (inv->getProcessCount(), 0);
    EXPECT_TRUE (f->getOutputPin (0)->isInvalidWithin (Rect (10, 10)));
    EXPECT_TRUE (graph.messages.empty());

    RenderContext context (f.get(), Rect (10, 10));
    // Called directly, processBypassed does give a code for the unconnected input, which calculate
    // did not hand on.
    EXPECT_EQ (f->processBypassed (&context), 1);

    // The filter has one input, so index 3 names no pin. That gets a code of its own, different
    // from the one for a pin without a connection.
    f->setBypassInputIndex (3);
    EXPECT_EQ (f->processBypassed (&context), 9);
}

TEST (Filter, BypassedFilterPassesItsInputThrough)
{
    GenericFilter::Ptr gen (new TestGenerator (64, 64));
    auto* inv = new TestInvert();
    GenericFilter::Ptr f (inv);
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);
    f->setBypassMode (1);
    f->invalidate();

    auto image = f->getOutputPin (0)->getResult (Rect (8, 8, 32, 32));
    ASSERT_NE (image, nullptr);
    // The pixels are those of the generator, not inverted. The pulled area is passed along so that
    // image pixel (0, 0) is checked against canvas position (8, 8).
    EXPECT_EQ (comparePixels (*image, Rect (8, 8, 32, 32), generatorPixel), juce::String());
    EXPECT_EQ (inv->getProcessCount(), 0);
}

TEST (Filter, BypassedImageGeneratorShowsATransparentCanvas)
{
    TestGraph graph;
    GenericFilter::Ptr source (new TestGenerator (640, 480, GenericFilter::sourceKind));
    source->invalidate();
    // The graph's own target size stays 0 x 0 in this test, so the 640 x 480 canvas cannot come
    // from getTargetSize.
    graph.source = source.get();

    auto* gen = new TestGenerator (640, 480);
    GenericFilter::Ptr g (gen);
    g->setGraphManager (&graph, {});
    g->invalidate();
    g->setBypassMode (1);

    auto image = g->getOutputPin (0)->getResult (Rect (640, 480));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 640);
    EXPECT_EQ (image->getHeight(), 480);
    // Generator pixels are opaque, with 0xff in the top byte, so a word of 0 proves that none of
    // them got through.
    EXPECT_EQ (image->getPixelWord (0, 0), 0u);
    EXPECT_EQ (image->getPixelWord (639, 479), 0u);
    EXPECT_EQ (gen->getProcessCount(), 0);
    // The transparent canvas counts as a stored result, unlike a bypassed filter whose input is
    // unconnected, which stays invalid.
    EXPECT_FALSE (g->getOutputPin (0)->isDirty());

    // Outside a graph there is no canvas to show.
    g->setGraphManager (nullptr, {});
    RenderContext context (g.get(), Rect (10, 10));
    EXPECT_EQ (g->processBypassed (&context), 1);
}

TEST (Filter, BypassMapsChangesOfTheBypassInputOnly)
{
    GenericFilter::Ptr a (new TestGenerator (100, 100)), b (new TestGenerator (100, 100));
    auto f = makeJoin (2);
    a->invalidate();
    b->invalidate();
    ASSERT_EQ (link (*a, 0, *f, 0), 0);
    ASSERT_EQ (link (*b, 0, *f, 1), 0);
    f->setBypassMode (1);

    auto* out = f->getOutputPin (0);
    // A failed ASSERT_FALSE leaves only the lambda, so the test records it and goes on.
    auto makeValid = [&] { out->markValid (Rect (100, 100)); ASSERT_FALSE (out->isDirty()); };

    makeValid();
    // While bypassed, the output copies input 0, so only a change there can be mapped part to
    // part. A change on input 1 invalidates the whole 100 x 100.
    f->invalidate (Rect (10, 20, 30, 40), f->getInputPin (1));   // a change on another input
    EXPECT_TRUE (sameRegion (out->getInvalidRegion(), Rect (100, 100)));

    makeValid();
    f->invalidate (Rect (10, 20, 30, 40), f->getInputPin (0));   // on the bypass input
    EXPECT_TRUE (sameRegion (out->getInvalidRegion(), Rect (10, 20, 30, 40)));
    // Invalidating a part must not shrink the output's area to that part.
    EXPECT_EQ (out->getOutputArea(), std::optional<Rect> (Rect (100, 100)));

    // Not bypassed, the base mapping makes a change on input 1 invalidate everything as well.
    f->setBypassMode (0);
    makeValid();
    f->invalidate (Rect (10, 20, 30, 40), f->getInputPin (1));
    EXPECT_TRUE (sameRegion (out->getInvalidRegion(), Rect (100, 100)));
}

TEST (Filter, PartChangeUpstreamInvalidatesThatPartDownstream)
{
    GenericFilter::Ptr gen (new TestGenerator (128, 128));
    auto* inv = new TestInvert();
    GenericFilter::Ptr f (inv);
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);

    auto* out = static_cast<CountingFilter*> (f.get())->getImageOutput();
    // The first pull computes the whole output and leaves it valid, so the invalid region checked
    // below comes from the generator's change alone.
    ASSERT_NE (out->getResult (Rect (128, 128)), nullptr);
    ASSERT_FALSE (out->isDirty());
    EXPECT_EQ (inv->getProcessCount(), 1);

    // The generator's pixels change in one part: only that part is computed again.
    gen->getOutputPin (0)->invalidate (Rect (64, 32, 16, 16));
    EXPECT_TRUE (sameRegion (out->getInvalidRegion(), Rect (64, 32, 16, 16)));

    auto image = out->getResult (Rect (128, 128));
    ASSERT_NE (image, nullptr);
    // The pull asks for 128 x 128, but process runs just once more and only for the invalid 16 x
    // 16. The remaining pixels come from what the first pull stored.
    EXPECT_EQ (inv->getProcessCount(), 2);
    EXPECT_EQ (inv->getProcessedAreas().getLast(), Rect (64, 32, 16, 16));
    EXPECT_EQ (comparePixels (*image, Rect (128, 128), [] (int x, int y) { return invertPixel (generatorPixel (x, y)); }),
               juce::String());
}

TEST (Filter, InputConnectionChangesResetOnlyOutputsThatDependOnTheInput)
{
    GenericFilter::Ptr gen (new TestGenerator (50, 50));
    gen->invalidate();
    ASSERT_TRUE (gen->getOutputPin (0)->hasArea());

    // Generators ignore it.
    gen->onInputConnectionChanged (nullptr);
    EXPECT_TRUE (gen->getOutputPin (0)->hasArea());

    auto one = makeJoin (1);
    ASSERT_EQ (link (*gen, 0, *one, 0), 0);
    ASSERT_TRUE (one->getOutputPin (0)->hasArea());
    // The output took its area through this single input, so a new connection state there makes
    // the area unknown again.
    one->onInputConnectionChanged (one->getInputPin (0));
    EXPECT_FALSE (one->getOutputPin (0)->hasArea());

    auto two = makeJoin (2);
    ASSERT_EQ (link (*gen, 0, *two, 0), 0);
    ASSERT_TRUE (two->getOutputPin (0)->hasArea());
    // The area came in through input 0. Input 1 is not connected, and a change there leaves the
    // area alone.
    two->onInputConnectionChanged (two->getInputPin (1));
    EXPECT_TRUE (two->getOutputPin (0)->hasArea());
}

TEST (Filter, DisconnectingAnInputInvalidatesAndReactivatesTheOwner)
{
    GenericFilter::Ptr gen (new TestGenerator (50, 50));
    gen->invalidate();
    auto f = makeJoin (1);
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);
    f->getOutputPin (0)->markValid (Rect (50, 50));

    // Read after linking, so only the activation caused by the disconnection is counted.
    auto activations = join (f).propertiesChangedCount.load();
    EXPECT_EQ (f->getInputPin (0)->disconnect(), 0);
    EXPECT_EQ (join (f).propertiesChangedCount.load(), activations + 1);
    EXPECT_FALSE (f->getOutputPin (0)->hasArea());   // reset: its only input mattered
}

TEST (Filter, SizeDependentPropertiesAdaptToTheCanvas)
{
    TestRenderEnvironment env;
    env.target.width = 1600;
    env.target.height = 1200;

    auto* sized = new SizedFilter();
    GenericFilter::Ptr f (sized);
    f->adaptToReferenceCanvasSize();   // against 800 x 600: factor 2

    auto* width = sized->width->asIntProperty();
    auto* radius = sized->radius->asDoubleProperty();
    // The limits and the default scale along with the value. Otherwise a large canvas could push a
    // value out of its range: 5 in 1 to 100 becomes 10 in 2 to 200.
    EXPECT_EQ (width->getValue(), 10);
    EXPECT_EQ (width->getMinimum(), 2);
    EXPECT_EQ (width->getMaximum(), 200);
    EXPECT_EQ (width->getDefault(), 10);
    EXPECT_DOUBLE_EQ (radius->getValue(), 4.0);
    EXPECT_DOUBLE_EQ (radius->getMinimum(), 1.0);
    EXPECT_DOUBLE_EQ (radius->getMaximum(), 21.0);
    EXPECT_EQ (sized->fixed->asIntProperty()->getValue(), 7);

    // 1200 x 900 against 800 x 600: factor 1.5; 7.5 rounds to the even 8.
    auto* sized2 = new SizedFilter();
    GenericFilter::Ptr g (sized2);
    env.target.width = 1200;
    env.target.height = 900;
    // A new filter is used for each size because scaling starts from the present values and would
    // add up over repeated calls.
    g->adaptToCanvasSize (800, 600);
    EXPECT_EQ (sized2->width->asIntProperty()->getValue(), 8);
    // Limits of double properties widen to whole numbers: 0.5 x 1.5 = 0.75 goes down to 0, and
    // 10.5 x 1.5 = 15.75 goes up to 16. The value itself is not rounded: 2 x 1.5 = 3.
    EXPECT_DOUBLE_EQ (sized2->radius->asDoubleProperty()->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (sized2->radius->asDoubleProperty()->getMaximum(), 16.0);
    EXPECT_DOUBLE_EQ (sized2->radius->asDoubleProperty()->getValue(), 3.0);
    // Value, limits and default all moved, but this counts as one change.
    EXPECT_EQ (sized2->width->asIntProperty()->getChangeCounter(), 1);

    // The target's scale is taken out: a half-scale preview of the same canvas.
    auto* sized3 = new SizedFilter();
    GenericFilter::Ptr h (sized3);
    env.target.width = 600;
    env.target.height = 450;
    env.target.scale = 0.5f;
    // 600 / 0.5 = 1200 and 450 / 0.5 = 900, the same canvas as before, so the factor is again 1.5
    // and the width again becomes 8.
    h->adaptToCanvasSize (800, 600);
    EXPECT_EQ (sized3->width->asIntProperty()->getValue(), 8);

    // Without a project, or with a scale of 0, nothing happens.
    auto* sized4 = new SizedFilter();
    GenericFilter::Ptr k (sized4);
    env.target.scale = 0.0f;
    k->adaptToCanvasSize (800, 600);
    EXPECT_EQ (sized4->width->asIntProperty()->getValue(), 5);
    env.target.scale = 1.0f;
    env.project = false;
    k->adaptToCanvasSize (800, 600);
    EXPECT_EQ (sized4->width->asIntProperty()->getValue(), 5);
}

TEST (Filter, ScaleSizePropertiesInvalidatesWhenAnyWasScaled)
{
    auto* sized = new SizedFilter();
    GenericFilter::Ptr f (sized);
    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);
    // Marked valid first, so that a dirty output afterwards can only come from the scaling.
    f->getOutputPin (0)->markValid (Rect (20, 20));

    f->scaleSizeProperties (3.0);
    EXPECT_EQ (sized->width->asIntProperty()->getValue(), 15);
    EXPECT_TRUE (f->getOutputPin (0)->isDirty());

    // A filter without size-dependent properties is not invalidated.
    auto plain = makeJoin (1);
    ASSERT_EQ (link (*gen, 0, *plain, 0), 0);
    plain->getOutputPin (0)->markValid (Rect (20, 20));
    plain->scaleSizeProperties (3.0);
    EXPECT_FALSE (plain->getOutputPin (0)->isDirty());
}

TEST (Filter, ScaleToTargetRoundsTiesToEven)
{
    TestRenderEnvironment env;
    GenericFilter::Ptr f (new TestInvert());

    struct Case { int length; float scale; int expected; };
    // The products are 1.25, 2.5, 1.5, 3.5 and 10. The three ties go to the even neighbour: 2.5
    // down to 2, 1.5 up to 2 and 3.5 up to 4.
    const Case cases[] = { { 5, 0.25f, 1 }, { 5, 0.5f, 2 }, { 3, 0.5f, 2 }, { 7, 0.5f, 4 }, { 10, 1.0f, 10 } };

    for (auto& c : cases)
    {
        env.target.scale = c.scale;
        EXPECT_EQ (f->scaleToTargetInt (c.length), c.expected) << c.length << " at " << c.scale;
        // The double version applies the same factor but does not round.
        EXPECT_DOUBLE_EQ (f->scaleToTarget (c.length), c.length * (double) c.scale);
    }

    env.target.scale = 0.5f;
    // A final render works at full size, so the target's scale of 0.5 is ignored and lengths stay
    // as they are.
    env.finalRender = true;
    EXPECT_EQ (f->scaleToTargetInt (5), 5);
    EXPECT_DOUBLE_EQ (f->scaleToTarget (5.0), 5.0);
    EXPECT_DOUBLE_EQ (f->getRenderScale(), 1.0);

    env.finalRender = false;
    env.project = false;
    EXPECT_EQ (f->scaleToTargetInt (5), 5);

    // The graph's answer comes first.
    TestGraph graph;
    graph.scale = 0.25;
    f->setGraphManager (&graph, {});
    env.project = true;
    // The environment still says 0.5, which would give 4. The answer 2 shows that the graph's 0.25
    // was used.
    EXPECT_EQ (f->scaleToTargetInt (8), 2);
}

TEST (Filter, DescriptorAndPropertyIndexMapping)
{
    // Held in an optional so that reset can take the lookup out before the end of the test.
    std::optional<GenericFilter::TypeGuidLookup::Scoped> lookup;
    lookup.emplace ([] (int type) { return type == 7 ? juce::Uuid ("0123456789abcdef0123456789abcdef") : juce::Uuid::null(); });

    GenericFilter::Ptr f (new TestJoin (3, "Mapped"));
    f->setTypeIndex (7);

    FilterInfo info;
    EXPECT_EQ (f->getDescriptor (&info), 0);
    EXPECT_EQ (info.name, "Mapped");
    EXPECT_EQ (info.description, "test join");
    EXPECT_EQ (info.typeIndex, 7);
    EXPECT_TRUE (info.firstFlag);
    EXPECT_FALSE (info.secondFlag);
    EXPECT_EQ (info.typeGuid.toString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (f->getDescriptor (nullptr), 2);

    // The same info is filled again, so the identifier found for type 7 has to be overwritten by
    // the null one.
    f->setTypeIndex (8);
    f->getDescriptor (&info);
    EXPECT_TRUE (info.typeGuid.isNull());
    lookup.reset();

    EXPECT_EQ (f->mapPropertyIndex (7), 2);
    GenericFilter::Ptr gen (new TestGenerator (4, 4));
    EXPECT_EQ (gen->mapPropertyIndex (7), 7);

    EXPECT_TRUE (f->canBeBypassed());
    // A negative bypass index means that there is no input to pass through, so the filter cannot
    // be bypassed.
    f->setBypassInputIndex (-1);
    EXPECT_FALSE (f->canBeBypassed());
}

TEST (Filter, ListenersAreToldInOrderWithoutDuplicates)
{
    struct Listener : FilterListener
    {
        void filterPropertyChanged (GenericFilter* f, Property* p, PropertyChangeContext*) override { log.add ("property " + f->getName() + (p == nullptr ? "" : p->getName())); }
        void filterMovedBy (GenericFilter*, float, float) override {}
        void filterMovedTo (GenericFilter*, float, float) override {}
        void filterSourceReplaced (GenericFilter* f) override { log.add ("source " + f->getName()); }
        juce::StringArray log;
    };

    // Declared before the filter, which is given their addresses, so they outlive it.
    Listener a, b;
    GenericFilter::Ptr f (new TestInvert (0, "F"));
    f->addFilterListener (&a);
    f->addFilterListener (&b);
    f->addFilterListener (&a);

    // With a null property the listener logs the filter's name alone, giving "property F".
    f->notifyListenersPropertyChanged (nullptr, nullptr);
    f->notifyListenersSourceChanged();
    // Listener a was added twice. Had the second addition counted, each entry would appear twice.
    EXPECT_EQ (a.log, juce::StringArray ({ "property F", "source F" }));
    EXPECT_EQ (b.log, juce::StringArray ({ "property F", "source F" }));

    f->removeFilterListener (&a);
    f->notifyListenersSourceChanged();
    // The log of a stays at 2 after its removal while b goes on to 3, so removing one listener
    // leaves the other in place.
    EXPECT_EQ (a.log.size(), 2);
    EXPECT_EQ (b.log.size(), 3);
}

TEST (Filter, RenderNowUsesTheInstalledPipelineOrTheCallingThread)
{
    GenericFilter::Ptr gen (new TestGenerator (32, 16));
    gen->invalidate();

    auto direct = gen->getOutputPin (0)->renderNow();
    ASSERT_NE (direct, nullptr);
    EXPECT_EQ (comparePixels (*direct, Rect (32, 16), generatorPixel), juce::String());

    TestRenderEnvironment env;
    // The direct render above used up the invalid state. Invalidating again gives the second call
    // something to render.
    gen->invalidate();
    auto rendered = gen->getOutputPin (0)->renderNow();
    // The count shows that the call went through the installed environment this time.
    EXPECT_EQ (env.syncRenders, 1);
    ASSERT_NE (rendered, nullptr);
    EXPECT_EQ (comparePixels (*rendered, Rect (32, 16), generatorPixel), juce::String());
}

TEST (Filter, CropImageToArea)
{
    XImage source (20, 10, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            source.setPixelWord (x, y, generatorPixel (100 + x, 50 + y));

    // The source covers canvas x 100 to 120 and y 50 to 60, the wanted area 110 to 125 and 55 to
    // 65. They share 10 x 5 pixels, so (9, 4) is the last one copied and holds canvas position
    // (119, 59).
    auto crop = GenericFilter::cropImageToArea (nullptr, &source, Rect (100, 50, 20, 10), Rect (110, 55, 15, 10));
    ASSERT_NE (crop, nullptr);
    EXPECT_EQ (crop->getWidth(), 15);
    EXPECT_EQ (crop->getPixelWord (0, 0), generatorPixel (110, 55));
    EXPECT_EQ (crop->getPixelWord (9, 4), generatorPixel (119, 59));
    EXPECT_EQ (crop->getPixelWord (10, 0), 0u);   // outside the source: cleared
    EXPECT_EQ (crop->getPixelWord (0, 5), 0u);

    EXPECT_EQ (GenericFilter::cropImageToArea (nullptr, nullptr, Rect (10, 10), Rect (10, 10)), nullptr);
    // An area without width gives no image at all, not an empty one.
    EXPECT_EQ (GenericFilter::cropImageToArea (nullptr, &source, Rect (10, 10), Rect (0, 0, 0, 5)), nullptr);

    VectorField2D field (20, 10, true);
    field.set (12, 6, { 1.0f, -2.0f });
    auto part = GenericFilter::cropVectorFieldToArea (&field, Rect (100, 50, 20, 10), Rect (110, 55, 15, 10), nullptr);
    ASSERT_NE (part, nullptr);
    EXPECT_EQ (part->getWidth(), 15);
    // The crop starts 10 columns and 5 rows into the field, so the vector set at (12, 6) is found
    // at (2, 1). Position (12, 8) lies outside the field and reads as zero.
    EXPECT_FLOAT_EQ (part->get (2, 1).y, -2.0f);
    EXPECT_FLOAT_EQ (part->get (12, 8).x, 0.0f);
    EXPECT_EQ (GenericFilter::cropVectorFieldToArea (nullptr, Rect (10, 10), Rect (10, 10), nullptr), nullptr);
}

TEST (Filter, RenderSpeedIsMeasured)
{
    // The speed depends on the machine, so nothing more than its sign can be expected.
    EXPECT_GT (GenericFilter::measureRenderSpeed(), 0.0);
}

TEST (Filter, VendorDefaults)
{
    VendorStrings vendor;
    EXPECT_EQ (fillDefaultVendorInfo (&vendor), 0);
    EXPECT_EQ (vendor.vendorName, "Marvek");
    EXPECT_TRUE (vendor.vendorComment.isEmpty());
    EXPECT_FALSE (vendor.vendorContact.isEmpty());
    EXPECT_FALSE (vendor.vendorCopyright.isEmpty());
    EXPECT_EQ (fillDefaultVendorInfo (nullptr), 2);
}
