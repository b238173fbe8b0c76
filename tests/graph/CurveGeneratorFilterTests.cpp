/*
 * Checks two areas: which curve a bypassed curve generator publishes, and how the small objects
 * linking filters in the graph editor hold pins and nodes. The curve tests compare addresses on
 * the curve pin before and after processBypassed, and use a 256-entry lookup table to tell the
 * identity from a real bias. The link tests measure reference counts and busy counts around nested
 * scopes, so the order in which objects are created and destroyed is part of what they check.
 */
#include "graph/curves/Connection.h"
#include "graph/curves/CurveGeneratorFilter.h"
#include "graph/curves/FilterNodeBusyGuard.h"
#include "graph/curves/FilterNodePin.h"
#include "model/pins/CurveOutputPin.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/CurveTestFilter.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A curve filter whose own curve is a strong bias, far from the identity line. */
    struct BiasCurveFilter : CurveTestFilter<CurveGeneratorBias>
    {
        // The curve has to differ from the identity, otherwise isIdentity could not show which of
        // the two curves a table came from.
        BiasCurveFilter() : CurveTestFilter ("Bias") { curve.setBias (0.8, 0.0, 1.0, 0.2, 0.9, true); }
    };

    // Adds up reported units so that a test can see that a bypassed filter still reports progress.
    struct ProgressCount : public IRenderProgressListener
    {
        void progressUnits (juce::int64 units) override { total += units; }
        juce::int64 total = 0;
    };

    // Compares each table entry with its own index: entry 200 must hold 200, and one deviating
    // entry is enough for false.
    bool isIdentity (CurveGenerator& curve)
    {
        juce::uint8 table[256];
        curve.fillLookupTable (table);

        for (int i = 0; i < 256; ++i)
            if (table[i] != i)
                return false;

        return true;
    }
}

//==============================================================================
TEST (CurveGeneratorFilterTest, ABypassedCurveFilterWithoutFeedingInputIsTheIdentity)
{
    // The pointer owns the filter through its reference count; f is only a typed view and is valid
    // as long as keep holds the object.
    GenericFilter::Ptr keep (new BiasCurveFilter());
    auto& f = *static_cast<BiasCurveFilter*> (keep.get());
    EXPECT_EQ (f.getKind(), GenericFilter::generatorKind);
    ASSERT_NE (f.getBypassCurveGenerator(), nullptr);
    EXPECT_TRUE (isIdentity (*f.getBypassCurveGenerator()));

    // Without bypass the pin hands out the filter's own curve, which gives the later change of
    // address its meaning.
    EXPECT_EQ (f.curvePin()->getData(), &f.curve);
    EXPECT_FALSE (isIdentity (f.curve));

    f.setBypassMode (1);
    // The pin was already asked for its data above, so it is invalidated before it has to answer
    // for the new mode.
    f.curvePin()->invalidate ({});
    EXPECT_EQ (f.curvePin()->getData(), f.getBypassCurveGenerator());

    ProgressCount progress;
    RenderContext context;
    context.setProgressListener (&progress);
    // Bypassing must succeed with 0, report exactly one unit and leave the identity curve on the
    // pin.
    EXPECT_EQ (f.processBypassed (&context), 0);
    EXPECT_EQ (progress.total, 1);
    EXPECT_EQ (f.curvePin()->getCurve(), f.getBypassCurveGenerator());
}

TEST (CurveGeneratorFilterTest, ABypassedCurveFilterPassesItsFeedingCurveOn)
{
    // Both filters carry the same bias values, so only the addresses of their curves can show
    // whose curve comes out.
    GenericFilter::Ptr upstream (new BiasCurveFilter());
    GenericFilter::Ptr downstream (new BiasCurveFilter());
    auto& up = *static_cast<BiasCurveFilter*> (upstream.get());
    auto& down = *static_cast<BiasCurveFilter*> (downstream.get());

    // The feeding pin stands for a complex filter's virtual input; the generator takes no reference.
    InputPin::Ptr feeding (new InputPin (&down, "Feeding"));
    feeding->setType (PinType::curve, 8);
    ASSERT_EQ (up.curvePin()->connect (feeding.get()), 0);
    down.setGeneratorInput (feeding.get());

    down.setBypassMode (1);
    // A null context is accepted here: there is no listener to report to and nothing that could
    // cancel.
    EXPECT_EQ (down.processBypassed (nullptr), 0);
    // The pin publishes the upstream filter's own curve object, not a copy of it.
    EXPECT_EQ (down.curvePin()->getCurve(), &up.curve);

    // A feeding pin that delivers nothing gives the identity again.
    feeding->disconnect();
    EXPECT_EQ (down.processBypassed (nullptr), 0);
    EXPECT_EQ (down.curvePin()->getCurve(), down.getBypassCurveGenerator());
}

TEST (CurveGeneratorFilterTest, ACancelledBypassPublishesNothing)
{
    GenericFilter::Ptr keep (new BiasCurveFilter());
    auto& f = *static_cast<BiasCurveFilter*> (keep.get());
    // The last argument makes this context a cancelled one from the start.
    RenderContext context (nullptr, {}, true);
    // Cancelling is not reported as an error: the answer is still 0, and only the missing curve on
    // the pin shows it.
    EXPECT_EQ (f.processBypassed (&context), 0);
    EXPECT_EQ (f.curvePin()->getCurve(), nullptr);
}

//==============================================================================
TEST (GraphLinkTest, AConnectionKeepsBothPinsAlive)
{
    GenericFilter::Ptr a (new TestJoin (1, "A"));
    GenericFilter::Ptr b (new TestJoin (1, "B"));
    OutputPin::Ptr out (a->getOutputPin (0));
    InputPin::Ptr in (b->getInputPin (0));
    // The filters hold references of their own, so the counts are taken as a baseline and the link
    // must add exactly one to each.
    const int outCount = out->getReferenceCount(), inCount = in->getReferenceCount();

    int nodeStandIn = 0;   // the graph editor's node is not needed: the link only keeps its address
    auto* fakeNode = reinterpret_cast<FilterNode*> (&nodeStandIn);
    auto link = std::make_unique<Connection> (fakeNode, 0, nullptr, 0, in.get(), out.get());
    EXPECT_EQ (link->getInputNode(), fakeNode);
    EXPECT_EQ (link->getOutputNode(), nullptr);
    EXPECT_EQ (link->getInputPin(), in.get());
    EXPECT_EQ (link->getOutputPin(), out.get());
    EXPECT_FALSE (link->getFlag());
    EXPECT_EQ (out->getReferenceCount(), outCount + 1);
    EXPECT_EQ (in->getReferenceCount(), inCount + 1);

    // The filters (and with them the nodes' pins) go; the link still holds both pins.
    a = nullptr;
    b = nullptr;
    EXPECT_EQ (out->getOwner(), nullptr);
    // Two references remain: the local pointer and the link.
    EXPECT_EQ (out->getReferenceCount(), 2);
    EXPECT_EQ (in->getReferenceCount(), 2);

    link.reset();
    EXPECT_EQ (out->getReferenceCount(), 1);
    EXPECT_EQ (in->getReferenceCount(), 1);
}

TEST (GraphLinkTest, ANewFilterNodePinAndItsFields)
{
    GenericFilter::Ptr a (new TestJoin (1, "A"));
    Pin::Ptr pin (a->getInputPin (0));
    const int count = pin->getReferenceCount();

    {
        // The inner scope ends the record before the final count, which must be back at the
        // baseline.
        FilterNodePin record (pin.get());
        EXPECT_EQ (record.getPin(), pin.get());
        EXPECT_EQ (record.getName(), "Input 0");
        EXPECT_EQ (record.getThumbnail(), nullptr);
        EXPECT_EQ (record.getThumbnailVersion(), 0);
        EXPECT_FALSE (record.isConnected());
        EXPECT_FALSE (record.isHighlighted());
        EXPECT_TRUE (record.getArea().isEmpty() && record.getArea().getPosition().isOrigin());
        EXPECT_EQ (record.getBounds(), juce::Rectangle<int>());
        EXPECT_EQ (record.getBaseRectangle(), juce::Rectangle<int>());
        EXPECT_EQ (pin->getReferenceCount(), count + 1);

        record.setThumbnail (std::make_unique<XImage> (56, 40, true));
        record.setThumbnail (std::make_unique<XImage> (30, 56, true));   // the previous one is deleted
        // A width of 30 shows that the second image is the one kept; the first was 56 wide.
        EXPECT_EQ (record.getThumbnail()->getWidth(), 30);
        record.setThumbnailVersion (7);
        record.setConnected (true);
        record.setHighlighted (true);
        // getBounds gives access to the stored rectangle itself, so changing it here is visible
        // when it is read again.
        record.getBounds().setBounds (1, 2, 3, 4);
        EXPECT_EQ (record.getThumbnailVersion(), 7);
        EXPECT_TRUE (record.isConnected() && record.isHighlighted());
        EXPECT_EQ (record.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    }

    EXPECT_EQ (pin->getReferenceCount(), count);
}

TEST (GraphLinkTest, BusyGuardsDoNotNest)
{
    FilterNodeBusyState node;

    {
        FilterNodeBusyGuard press (node);
        EXPECT_TRUE (press.isHeld());
        EXPECT_EQ (node.getBusyCount(), 1);
        EXPECT_TRUE (node.hasCurrentGuard());

        // This guard finds the node busy and does not take it, so its end must not release what
        // the first guard holds: the count goes 1, 1, 0 and never below zero.
        FilterNodeBusyGuard drag (node);    // a handler run from inside the first one
        EXPECT_FALSE (drag.isHeld());
        EXPECT_EQ (node.getBusyCount(), 1);
    }

    EXPECT_EQ (node.getBusyCount(), 0);
    EXPECT_FALSE (node.hasCurrentGuard());

    // Released on every way out, an exception included; a second release changes nothing.
    try
    {
        FilterNodeBusyGuard click (node);
        // The early release lets the guard named again take the node while click is still in
        // scope; when the exception unwinds, click's destructor must be harmless as well.
        click.release();
        click.release();
        EXPECT_EQ (node.getBusyCount(), 0);
        FilterNodeBusyGuard again (node);
        throw std::runtime_error ("handler failed");
    }
    catch (const std::runtime_error&) {}

    EXPECT_EQ (node.getBusyCount(), 0);
    EXPECT_FALSE (node.hasCurrentGuard());
}

TEST (GraphLinkTest, ABusyGuardOutlivingItsNodeChangesNothing)
{
    // Held by a unique_ptr so that the node can be destroyed while the guard is still in scope.
    auto node = std::make_unique<FilterNodeBusyState>();
    FilterNodeBusyGuard guard (*node);
    ASSERT_TRUE (guard.isHeld());

    node.reset();                            // the handler destroyed the node
    // The guard has to notice that its node is gone, because its destructor still runs at the end
    // of the test.
    EXPECT_FALSE (guard.isHeld());
    guard.release();                         // touches nothing
}
