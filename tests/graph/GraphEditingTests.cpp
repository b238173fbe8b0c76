#include "tests/kit/ResultTestSupport.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/editing/IStyleFactory.h"
#include "tests/kit/ScriptedDialogService.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A filter with pins of given types; its output is its first input (or transparent). */
    class PinFilter : public CountingFilter
    {
    public:
        PinFilter (const juce::String& name, std::vector<PinType> in, std::vector<PinType> out, int kind = GenericFilter::filterKind)
            : CountingFilter (name, "test pins"), inputTypes (std::move (in)), outputTypes (std::move (out))
        {
            setKind (kind);
            initialize();
        }

        void createPins() override
        {
            for (size_t i = 0; i < inputTypes.size(); ++i)
            {
                InputPin::Ptr p (new InputPin (this, "In " + juce::String ((int) i)));
                p->setType (inputTypes[i].kind, inputTypes[i].format);
                addInputPin (p.get());
            }

            for (size_t i = 0; i < outputTypes.size(); ++i)
            {
                ImageOutputPin::Ptr p (new ImageOutputPin (this, "Out " + juce::String ((int) i)));
                p->setType (outputTypes[i].kind, outputTypes[i].format);
                addOutputPin (p.get());
            }
        }

        const std::vector<PinType> inputTypes, outputTypes;
    };

    const PinType image { PinType::image, 1 };
    const PinType image2 { PinType::image, 2 };
    const PinType curve { PinType::curve, 1 };

    GenericFilter::Ptr pinFilter (const juce::String& name, std::vector<PinType> in, std::vector<PinType> out,
                                  int kind = GenericFilter::filterKind)
    {
        return GenericFilter::Ptr (new PinFilter (name, std::move (in), std::move (out), kind));
    }

    GenericFilter::Ptr imageFilter (const juce::String& name, int inputs = 1)
    {
        return pinFilter (name, std::vector<PinType> ((size_t) inputs, image), { image });
    }

    GenericFilter* feederOf (InputPin* pin)
    {
        auto source = pin != nullptr ? pin->getSource() : nullptr;
        return source != nullptr ? source->getOwner() : nullptr;
    }

    class GraphEditing : public ResultTest
    {
    protected:
        void SetUp() override
        {
            ResultTest::SetUp();
            graph = makeGraph();
            result = resultOf (*graph);
        }

        /** Source -> filters... -> new layer at the end; the filters are added to the graph. */
        void chainToNewLayer (std::initializer_list<GenericFilter*> chain)
        {
            OutputPin* previous = source->getOutputPin (0);

            for (auto* f : chain)
            {
                graph->addFilter (f);
                graph->connectPins (previous, f->getInputPin (0));
                previous = f->getOutputPin (0);
            }

            result->getInputPinForInsert (previous, 1, 0);
        }

        juce::String messages() const
        {
            juce::StringArray texts;
            for (auto& call : dialogs.getCalls())
                texts.add (call.title + ": " + call.message);
            return texts.joinIntoString ("|");
        }

        GraphManager::Ptr graph;
        ResultFilter* result = nullptr;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };
}

//==============================================================================
TEST_F (GraphEditing, MatchingPinsByTypeAndOrdinal)
{
    auto a = pinFilter ("A", { curve, image, image2, image }, {});
    auto b = pinFilter ("B", { image2, curve, image, image }, {});
    juce::Array<Pin*> pa, pb;
    a->getInputPins (pa);
    b->getInputPins (pb);

    struct Case { int pin; bool sameOrdinal, strict; int expected; };
    const Case cases[] = {
        { 1, false, false, 0 },    // the first image of any format
        { 1, false, true,  2 },    // the first image of format 1
        { 3, true,  false, 3 },    // A's third image is B's third image
        { 3, true,  true,  3 },    // A's second format-1 image is B's second
        { 2, true,  false, 2 },    // A's second image is B's second
        { 2, true,  true,  0 },    // A's first format-2 image is B's first
        { 0, false, false, 1 },    // curves match curves
    };

    for (auto& c : cases)
        EXPECT_EQ (GraphManager::findMatchingPin (pa, pb, pa[c.pin], c.sameOrdinal, c.strict), pb[c.expected])
            << c.pin << " " << c.sameOrdinal << " " << c.strict;

    EXPECT_EQ (GraphManager::findMatchingPin (pa, pb, nullptr, false, false), nullptr);
    EXPECT_EQ (GraphManager::findMatchingPin (pa, pb, pb[0], false, false), nullptr);   // not in the first list
    juce::Array<Pin*> fewer { pb[1], pb[2] };
    EXPECT_EQ (GraphManager::findMatchingPin (pa, fewer, pa[3], true, false), nullptr);  // no third image
}

//==============================================================================
TEST_F (GraphEditing, InsertFilterRefusals)
{
    auto f = imageFilter ("F");
    EXPECT_EQ (graph->insertFilter (f.get(), 8, 0), 13);
    EXPECT_EQ (graph->indexOfFilter (f.get()), -1);
    EXPECT_EQ (graph->insertFilter (nullptr, 0, 0), 2);

    // A filter that refuses to join is not wired into the graph.
    auto* refusingFilter = new PinFilter ("Refusing", { image }, { image });
    refusingFilter->refuseGraphWith = 3;
    GenericFilter::Ptr refusing (refusingFilter);
    EXPECT_EQ (graph->insertFilter (refusing.get(), 1, 0), 3);
    EXPECT_EQ (result->getNumInputPins(), 0);
    EXPECT_FALSE (refusing->getInputPin (0)->isConnected());

    // Mode 5 on a layer input without a source: 6, and the layers are no longer kept.
    result->addLayers (1);
    auto g = imageFilter ("G");
    EXPECT_EQ (graph->insertFilter (g.get(), 5, 0), 6);
    EXPECT_FALSE (result->isLayerRemovalSuspended());
    EXPECT_EQ (graph->insertFilter (g.get(), 5, 3), 6);   // no such layer
    EXPECT_EQ (graph->insertFilter (g.get(), 6, 0), 6);   // nothing feeds layer 0

    // Mode 7 and negative modes pass the range test, but no layer input accepts them.
    EXPECT_EQ (graph->insertFilter (g.get(), 7, 0), 6);
    EXPECT_EQ (graph->insertFilter (g.get(), -1, 0), 6);
    EXPECT_EQ (result->getNumInputPins(), 1);
}

TEST_F (GraphEditing, InsertFilterModes)
{
    auto a = imageFilter ("A");
    chainToNewLayer ({ a.get() });                                 // layer 0: source > A

    // Modes 0 to 4 feed the new filter from the source (strict match) and make or replace a layer.
    auto top = imageFilter ("Top");
    EXPECT_EQ (graph->insertFilter (top.get(), 0, 0), 0);         // Top, A
    EXPECT_EQ (result->getInputFilter (0), top.get());
    EXPECT_EQ (top->getInputFilter (0), source.get());

    auto other = pinFilter ("Other format", { image2 }, { image });
    EXPECT_EQ (graph->insertFilter (other.get(), 1, 0), 0);       // Top, A, Other
    EXPECT_FALSE (other->getInputPin (0)->isConnected());           // format 2 does not strictly match
    EXPECT_EQ (result->getInputFilter (2), other.get());

    // Mode 5: in front of layer 1's input (behind A).
    auto front = imageFilter ("Front");
    EXPECT_EQ (graph->insertFilter (front.get(), 5, 1), 0);
    EXPECT_EQ (result->getInputFilter (1), front.get());
    EXPECT_EQ (front->getInputFilter (0), a.get());
    EXPECT_EQ (result->getNumInputPins(), 3);

    // Mode 6: right behind the source in layer 1's chain.
    auto behind = imageFilter ("Behind");
    EXPECT_EQ (graph->insertFilter (behind.get(), 6, 1), 0);
    EXPECT_EQ (behind->getInputFilter (0), source.get());
    EXPECT_EQ (a->getInputFilter (0), behind.get());
    EXPECT_EQ (result->getInputCaption (1), "Behind > A > Front");

    // Mode 6 on a layer the source feeds directly goes in front of that layer's own input.
    result->getInputPinForInsert (source->getOutputPin (0), 1, 0);   // layer 3
    auto direct = imageFilter ("Direct");
    EXPECT_EQ (graph->insertFilter (direct.get(), 6, 3), 0);
    EXPECT_EQ (result->getInputFilter (3), direct.get());
    EXPECT_EQ (result->getInputFilter (0), top.get());
    EXPECT_EQ (result->getNumInputPins(), 4);

    // Mode 4 replaces the content of a layer and keeps its settings.
    result->setLayerOpacity (1, 25);
    auto replacement = imageFilter ("Replacement");
    EXPECT_EQ (graph->insertFilter (replacement.get(), 4, 1), 0);
    EXPECT_EQ (result->getInputFilter (1), replacement.get());
    EXPECT_EQ (result->getLayerOpacity (1), 25);
    for (auto* gone : { a.get(), front.get(), behind.get() })
        EXPECT_EQ (graph->indexOfFilter (gone), -1) << gone->getName();
}

//==============================================================================
TEST_F (GraphEditing, DroppingOntoALayer)
{
    chainToNewLayer ({});                                          // layer 0: the source itself

    // A generator on a layer whose chain is empty replaces the layer's content.
    juce::ReferenceCountedObjectPtr<ColourFilter> gen (new ColourFilter (0xff000000u, 8, 8, GenericFilter::generatorKind, "Gen"));
    EXPECT_EQ (graph->dropFilter (0, gen.get(), nullptr, 0, 2, 0), 0);
    EXPECT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (result->getInputFilter (0), gen.get());
    EXPECT_TRUE (dialogs.getCalls().empty());

    // A filter whose output is no image is refused with a message.
    auto curveMaker = pinFilter ("Curve", { image }, { curve });
    EXPECT_EQ (graph->dropFilter (0, curveMaker.get(), nullptr, 0, 0, 0), 1);
    EXPECT_EQ (graph->indexOfFilter (curveMaker.get()), -1);
    EXPECT_EQ (messages(), "Quillmont: This filter does not accept image input/output.\nIt cannot be directly dropped on objects/layers.");
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].icon, juce::MessageBoxIconType::InfoIcon);
    dialogs.clear();

    // A plain filter without an image input on a layer is refused too.
    auto curveInput = pinFilter ("CurveIn", { curve }, { image });
    EXPECT_EQ (graph->dropFilter (0, curveInput.get(), nullptr, 0, 0, 0), 1);
    dialogs.clear();

    // No such layer: refused silently.
    EXPECT_EQ (graph->dropFilter (4, imageFilter ("Far").get(), nullptr, 0, 0, 0), 1);
    EXPECT_TRUE (dialogs.getCalls().empty());

    // Placement 1 on a layer with a chain goes in front of the layer input, placement 2 behind
    // the source of the chain; replace 1 replaces the content whatever the placement.
    auto blur = imageFilter ("Blur");
    chainToNewLayer ({ blur.get() });                              // layer 1: source > Blur
    auto sharpen = imageFilter ("Sharpen");
    EXPECT_EQ (graph->dropFilter (1, sharpen.get(), nullptr, 0, 1, 0), 0);
    EXPECT_EQ (result->getInputCaption (1), "Blur > Sharpen");
    auto grain = imageFilter ("Grain");
    EXPECT_EQ (graph->dropFilter (1, grain.get(), nullptr, 0, 2, 0), 0);
    EXPECT_EQ (result->getInputCaption (1), "Grain > Blur > Sharpen");
    auto whole = imageFilter ("Whole");
    EXPECT_EQ (graph->dropFilter (1, whole.get(), nullptr, 0, 1, 1), 0);
    EXPECT_EQ (result->getInputCaption (1), "Whole");
}

TEST_F (GraphEditing, DroppingAsANewLayer)
{
    chainToNewLayer ({});
    chainToNewLayer ({});

    auto above = imageFilter ("Above");
    EXPECT_EQ (graph->dropFilter (1, above.get(), nullptr, 1, 0, 0), 0);    // mode 3: at 2
    EXPECT_EQ (result->getInputFilter (2), above.get());

    auto at = imageFilter ("At");
    EXPECT_EQ (graph->dropFilter (1, at.get(), nullptr, -1, 0, 0), 0);      // mode 2: at 1
    EXPECT_EQ (result->getInputFilter (1), at.get());

    auto first = imageFilter ("First");
    EXPECT_EQ (graph->dropFilter (0, first.get(), nullptr, -1, 0, 0), 0);   // mode 0
    EXPECT_EQ (result->getInputFilter (0), first.get());
    EXPECT_EQ (result->getNumInputPins(), 5);

    // An empty result filter gets the source as its layer 0 first.
    auto fresh = makeGraph();
    auto* r = resultOf (*fresh);
    EXPECT_EQ (fresh->dropFilter (0, imageFilter ("X").get(), nullptr, 1, 0, 0), 0);
    EXPECT_EQ (r->getNumInputPins(), 2);
    EXPECT_EQ (r->getInputFilter (0), source.get());
}

TEST_F (GraphEditing, ADropThatCannotBeConnectedRemovesTheFilter)
{
    // Layer 0's chain is one filter whose input nothing feeds: accepted behind the chain's source
    // (placement 2), but there is no source to go behind.
    auto head = imageFilter ("Head");
    graph->addFilter (head.get());
    result->getInputPinForInsert (head->getOutputPin (0), 1, 0);

    auto late = imageFilter ("Late");
    EXPECT_EQ (graph->dropFilter (0, late.get(), nullptr, 0, 2, 0), 1);
    EXPECT_EQ (graph->indexOfFilter (late.get()), -1);
    EXPECT_EQ (messages(), "Quillmont: This filter/style could not be connected.\nIt can't be dropped here.");
    EXPECT_EQ (result->getInputFilter (0), head.get());
}

/** A style of one image filter named "Style"; `code` other than 0 makes it fail. */
struct StyleFactoryOfOneFilter : public IStyleFactory
{
    int create (GenericFilter::Ptr& f, FilterInfo* info, const juce::var&) override
    {
        ++calls;
        if (code != 0)
            return code;
        f = imageFilter ("Style");
        if (info != nullptr)
            info->name = "Style";
        return 0;
    }
    bool needsPostProcessing() override { return false; }
    int code = 0, calls = 0;
};

TEST_F (GraphEditing, ApplyingAStyleToALayer)
{
    StyleFactoryOfOneFilter factory;

    GenericFilter::Ptr created;
    EXPECT_EQ (graph->applyStyleToLayer (&factory, 0, 0, 0, &created), 5);   // no layer yet
    EXPECT_EQ (factory.calls, 0);

    chainToNewLayer ({ imageFilter ("Old").get() });
    factory.code = 7;
    EXPECT_EQ (graph->applyStyleToLayer (&factory, 0, 0, 0, &created), 7);
    EXPECT_EQ (created, nullptr);

    factory.code = 0;
    EXPECT_EQ (graph->applyStyleToLayer (&factory, 0, 0, 2, &created), 0);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (result->getInputCaption (0), "Style");   // replaced, whatever the placement
}

//==============================================================================
TEST_F (GraphEditing, InsertingBeforeAndAfterAFilter)
{
    auto a = imageFilter ("A");
    chainToNewLayer ({ a.get() });

    // Kinds and missing pins.
    EXPECT_EQ (graph->insertFilterBefore (nullptr, 0, a.get(), {}), 2);
    EXPECT_EQ (graph->insertFilterBefore (source.get(), 0, imageFilter ("X").get(), {}), 6);
    EXPECT_EQ (graph->insertFilterBefore (a.get(), 0, source.get(), {}), 6);
    EXPECT_EQ (graph->insertFilterBefore (a.get(), 3, imageFilter ("X").get(), {}), 2);
    EXPECT_EQ (graph->insertFilterBefore (a.get(), 0, pinFilter ("C", { image }, { curve }).get(), {}), 2);
    EXPECT_EQ (graph->insertFilterAfter (result, 0, 0, imageFilter ("X").get(), {}, 0), 6);
    EXPECT_EQ (graph->insertFilterAfter (a.get(), 0, 0, pinFilter ("Gen", {}, { image }, GenericFilter::generatorKind).get(), {}, 0), 6);
    EXPECT_EQ (graph->insertFilterAfter (a.get(), 0, 5, imageFilter ("X").get(), {}, 1), 2);

    // Before A: source > B > A.
    auto b = imageFilter ("B");
    EXPECT_EQ (graph->insertFilterBefore (a.get(), 0, b.get(), "Before"), 0);
    EXPECT_EQ (b->getName(), "Before");
    EXPECT_EQ (a->getInputFilter (0), b.get());
    EXPECT_EQ (b->getInputFilter (0), source.get());

    // Before the result filter's layer input: layers are kept while it is rewired.
    auto c = imageFilter ("C");
    EXPECT_EQ (graph->insertFilterBefore (result, 0, c.get(), {}), 0);
    EXPECT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (result->getInputFilter (0), c.get());
    EXPECT_EQ (c->getInputFilter (0), a.get());

    // After the source, for every consumer: the source's other layer moves behind D as well.
    result->getInputPinForInsert (source->getOutputPin (0), 1, 0);   // layer 1: source
    auto d = imageFilter ("D");
    EXPECT_EQ (graph->insertFilterAfter (source.get(), 0, -1, d.get(), {}, 0), 0);
    EXPECT_EQ (b->getInputFilter (0), d.get());
    EXPECT_EQ (result->getInputFilter (1), d.get());
    EXPECT_EQ (d->getInputFilter (0), source.get());

    // After D for one consumer only.
    auto e = imageFilter ("E");
    auto consumers = d->getOutputPin (0)->getConnectedInputs();
    const int toLayer = consumers.indexOf (result->getInputPin (1));
    ASSERT_GE (toLayer, 0);
    EXPECT_EQ (graph->insertFilterAfter (d.get(), 0, toLayer, e.get(), {}, 1), 0);
    EXPECT_EQ (result->getInputFilter (1), e.get());
    EXPECT_EQ (b->getInputFilter (0), d.get());
    EXPECT_EQ (result->getNumInputPins(), 2);
}

TEST_F (GraphEditing, AttachingAPaintingFilter)
{
    struct Painter : public PinFilter
    {
        Painter (const juce::String& n, const juce::String&) : PinFilter (n, { image }, { image }) {}
        static GenericFilter* make (const juce::String& n, const juce::String& d) { return new Painter (n, d); }
    };

    const FilterClassRegistration painter { 22, getFilterClassName (22), &Painter::make };
    ASSERT_EQ (registerFilterClasses (&painter, 1), 0);

    auto a = imageFilter ("A");
    chainToNewLayer ({ a.get() });
    result->getInputPinForInsert (source->getOutputPin (0), 1, 0);

    EXPECT_EQ (graph->attachBitmapEditorFilter (a.get(), nullptr, true), nullptr);
    EXPECT_EQ (messages(), "Quillmont: Destination Pin is not specified.");

    // Behind an output: it takes over every consumer.
    auto p1 = graph->attachBitmapEditorFilter (source.get(), source->getOutputPin (0), true);
    ASSERT_NE (p1, nullptr);
    EXPECT_EQ (p1->getName(), "Bitmap Editor");
    EXPECT_EQ (a->getInputFilter (0), p1.get());
    EXPECT_EQ (result->getInputFilter (1), p1.get());
    EXPECT_EQ (environment.log, juce::StringArray ({ "rebuildAllLayers" }));

    // In front of one input: only that connection goes through it.
    auto p2 = graph->attachBitmapEditorFilter (p1.get(), result->getInputPin (1), false);
    ASSERT_NE (p2, nullptr);
    EXPECT_EQ (result->getInputFilter (1), p2.get());
    EXPECT_EQ (a->getInputFilter (0), p1.get());

    // A pin that is not the filter's: nothing.
    EXPECT_EQ (graph->attachBitmapEditorFilter (a.get(), source->getOutputPin (0), true), nullptr);

    unregisterFilterClass (22);
    EXPECT_EQ (graph->attachBitmapEditorFilter (source.get(), source->getOutputPin (0), true), nullptr);
}

//==============================================================================
TEST_F (GraphEditing, BridgingAFilterOutOfItsChain)
{
    auto a = imageFilter ("A");
    auto b = imageFilter ("B");
    chainToNewLayer ({ a.get(), b.get() });
    auto side = imageFilter ("Side");
    graph->addFilter (side.get());
    graph->connectPins (a->getOutputPin (0), side->getInputPin (0));

    EXPECT_EQ (graph->bridgeFilter (nullptr), 2);
    EXPECT_EQ (graph->bridgeFilter (a.get()), 0);
    EXPECT_EQ (b->getInputFilter (0), source.get());
    EXPECT_EQ (side->getInputFilter (0), source.get());
    EXPECT_FALSE (a->getOutputPin (0)->isConnected());
    ASSERT_EQ (graph->removeFilter (a.get()), 0);

    // Bridging the filter that feeds a layer keeps the layer.
    EXPECT_EQ (graph->bridgeFilter (b.get()), 0);
    EXPECT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (result->getInputFilter (0), source.get());

    // Nothing to link: 0, nothing changed.
    auto loose = imageFilter ("Loose");
    graph->addFilter (loose.get());
    EXPECT_EQ (graph->bridgeFilter (loose.get()), 0);
}

TEST_F (GraphEditing, SwappingNeighbours)
{
    auto a = imageFilter ("A");
    auto b = imageFilter ("B");
    chainToNewLayer ({ b.get(), a.get() });                        // source > B > A > layer 0

    EXPECT_EQ (graph->swapFilters (a.get(), nullptr, false), 2);
    EXPECT_EQ (graph->swapFilters (a.get(), source.get(), true), 6);
    EXPECT_EQ (graph->swapFilters (result, a.get(), true), 6);
    EXPECT_EQ (graph->swapFilters (a.get(), pinFilter ("C", { curve }, { curve }).get(), true), 12);

    EXPECT_EQ (graph->swapFilters (a.get(), b.get(), true), 0);
    EXPECT_EQ (result->getInputCaption (0), "B > A");             // unchanged

    EXPECT_EQ (graph->swapFilters (a.get(), b.get(), false), 0);
    EXPECT_EQ (result->getInputCaption (0), "A > B");
    EXPECT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (a->getInputFilter (0), source.get());
    EXPECT_EQ (result->getInputFilter (0), b.get());
}

TEST_F (GraphEditing, ReplacingAFilter)
{
    auto two = imageFilter ("Two", 2);
    graph->addFilter (two.get());
    auto second = imageFilter ("Second");
    graph->addFilter (second.get());
    graph->connectPins (source->getOutputPin (0), second->getInputPin (0));
    graph->connectPins (source->getOutputPin (0), two->getInputPin (0));
    graph->connectPins (second->getOutputPin (0), two->getInputPin (1));
    result->getInputPinForInsert (two->getOutputPin (0), 1, 0);

    EXPECT_EQ (graph->replaceFilter (result, two.get(), {}), 11);
    EXPECT_EQ (graph->replaceFilter (two.get(), nullptr, {}), 2);

    auto one = imageFilter ("One");
    EXPECT_EQ (graph->replaceFilter (two.get(), one.get(), "Renamed"), 0);
    EXPECT_EQ (one->getName(), "Renamed");
    EXPECT_EQ (one->getInputFilter (0), source.get());            // only the first input's source
    EXPECT_EQ (result->getInputFilter (0), one.get());
    EXPECT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (graph->indexOfFilter (two.get()), -1);
    EXPECT_FALSE (second->getOutputPin (0)->isConnected());
}

//==============================================================================
TEST_F (GraphEditing, ResettingTheGraph)
{
    chainToNewLayer ({ imageFilter ("A").get() });
    GenericFilter::Ptr oldResult (result);

    EXPECT_EQ (graph->reset (true), 0);
    ASSERT_EQ (graph->getNumFilters(), 2);
    EXPECT_EQ (graph->getFilter (0), source.get());
    EXPECT_FALSE (source->getOutputPin (0)->isConnected());
    auto* fresh = dynamic_cast<ResultFilter*> (graph->getFilter (1));
    ASSERT_NE (fresh, nullptr);
    EXPECT_NE (fresh, oldResult.get());
    EXPECT_EQ (oldResult->getGraphManager(), nullptr);
    EXPECT_EQ (fresh->getName(), "Result");
    EXPECT_EQ (fresh->getNumInputPins(), 0);

    EXPECT_EQ (graph->reset (false), 0);
    ASSERT_EQ (graph->getNumFilters(), 1);
    EXPECT_EQ (graph->getFilter (0)->getKind(), GenericFilter::resultKind);
}

TEST_F (GraphEditing, AStyleKeepsTheMaskOfLayerZero)
{
    chainToNewLayer ({ imageFilter ("Old").get() });
    auto* mask = result->getOrCreateLayerAlphaMap (0);
    ASSERT_NE (mask, nullptr);
    AlphaMap::Ptr keepMask (mask);

    auto style = imageFilter ("Style");
    EXPECT_EQ (graph->setStyleFilter (style.get()), 0);

    auto* fresh = resultOf (*graph);
    EXPECT_EQ (graph->getFilter (0), fresh);                       // the result filter first again
    ASSERT_EQ (fresh->getNumInputPins(), 1);
    EXPECT_EQ (fresh->getInputFilter (0), style.get());
    EXPECT_EQ (style->getInputFilter (0), source.get());
    EXPECT_EQ (fresh->getLayerAlphaMap (0), mask);
    EXPECT_EQ (mask->getNumListeners(), 1);                        // the new result filter's
    EXPECT_EQ (graph->getNumFilters(), 3);
}

#include "graph/result/PaintingLayers.h"

// A style applied beneath a painting layer takes the place of the look the painting lies over:
// the old look leaves the graph, the painting's ground and cloning source take the new look's
// picture, and another layer fed by the same photo keeps its own; a failing style changes nothing.
TEST_F (GraphEditing, AStyleAppliedBeneathAPaintingReplacesTheLookItLiesOver)
{
    using Factory = StyleFactoryOfOneFilter;

    for (const bool overPhoto : { false, true })
    {
        SCOPED_TRACE (overPhoto ? "over the plain photo" : "over a look");
        graph = makeGraph();
        result = resultOf (*graph);
        GenericFilter::Ptr old;
        if (overPhoto)
            chainToNewLayer ({});
        else
            chainToNewLayer ({ (old = imageFilter ("Old")).get() });
        auto* beneath = result->getInputPin (0)->getConnectedOutputPin();
        chainToNewLayer ({ imageFilter ("Other").get() });                    // a layer of its own

        auto ground = imageFilter ("Ground");
        auto painter = imageFilter ("Painting", 2);
        painter->setTypeIndex (paintingFilterType);
        graph->addFilter (ground.get());
        graph->addFilter (painter.get());
        graph->connectPins (beneath, ground->getInputPin (0));
        graph->connectPins (ground->getOutputPin (0), painter->getInputPin (0));
        graph->connectPins (beneath, painter->getInputPin (1));
        result->getInputPinForInsert (painter->getOutputPin (0), 2, 0);     // 0 the painting, 1 the look, 2 the other
        ASSERT_NE (findPaintingOverLayer (*result, 0), nullptr);

        Factory factory;
        EXPECT_EQ (applyStyleBeneathPainting (*graph, &factory, 1), 5) << "no painting layer";
        factory.code = 7;
        EXPECT_EQ (applyStyleBeneathPainting (*graph, &factory, 0), 7);
        EXPECT_EQ (painter->getInputPin (1)->getConnectedOutputPin(), beneath) << "a failure keeps the look beneath";
        EXPECT_EQ (ground->getInputPin (0)->getConnectedOutputPin(), beneath);

        factory.code = 0;
        GenericFilter::Ptr created;
        ASSERT_EQ (applyStyleBeneathPainting (*graph, &factory, 0, &created), 0);
        ASSERT_NE (created, nullptr);
        EXPECT_EQ (feederOf (result->getInputPin (1)), created.get());
        EXPECT_EQ (feederOf (painter->getInputPin (1)), created.get());
        EXPECT_EQ (feederOf (ground->getInputPin (0)), created.get());
        EXPECT_EQ (feederOf (result->getInputPin (0)), painter.get());
        if (old != nullptr)
            EXPECT_LT (graph->indexOfFilter (old.get()), 0) << "the old look is gone";
        auto* other = feederOf (result->getInputPin (2));
        ASSERT_NE (other, nullptr);
        EXPECT_EQ (other->getName(), "Other");
        EXPECT_EQ (feederOf (other->getInputPin (0)), source.get()) << "the other layer keeps the photo";
        EXPECT_NE (findPaintingOverLayer (*result, 0), nullptr);
    }
}
