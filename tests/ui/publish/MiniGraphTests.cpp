/*
 * Checks how a filter graph becomes a small picture of boxes in columns. Some tests build boxes
 * and links by hand and call layoutMiniGraph() directly, to check columns, positions and scale;
 * others let buildMiniGraphFromGraph() fill a widget from a graph and then look up the box of a
 * filter. The selection tests follow the marker that a widget moves between boxes, and paint one
 * into an image to see on which side its outline falls.
 */
#include "tests/ui/publish/PublishTestSupport.h"
#include "ui/editor/DrawingSurface.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Boxes over real filters, linked by hand, for the column layout. */
    struct Layout
    {
        // owned deletes the boxes; boxes is the plain list that layoutMiniGraph() takes.
        RectangleObject* box (GenericFilter* f)
        {
            auto* b = new RectangleObject (f, 0, 0, 22.5f, 30, juce::Colours::grey);
            owned.add (b);
            boxes.add (b);
            return b;
        }
        void link (RectangleObject* producer, RectangleObject* consumer, int consumerPin = 0)
        {
            connections.add (new MiniGraphConnection { consumer, producer, nullptr, nullptr, consumerPin, 0 });
        }
        float run (int w, int h)
        {
            float scale = 0.3f;
            layoutMiniGraph (boxes, connections, w, h, 22, &scale);
            return scale;
        }

        juce::OwnedArray<RectangleObject> owned;
        juce::Array<RectangleObject*> boxes;
        juce::OwnedArray<MiniGraphConnection> connections;
    };
}

TEST_F (PublishTest, MiniGraphOfSourceAndResultIsOneSourceBoxFillingTheStrip)
{
    GraphManager::Ptr plain (new GraphManager());
    auto s = make<StyleSource> (0);
    plain->addFilter (s.get());
    ASSERT_NE (nullptr, resultOf (*plain)->getInputPinForInsert (s->getOutputPin (0), 1, 0));

    MiniGraphWidget widget;
    widget.setSize (170, 200);
    buildMiniGraphFromGraph (&widget, plain.get());
    auto* box = widget.findBox (s.get());
    ASSERT_NE (box, nullptr);
    // The strip takes 180 of the widget's 200 pixels, and the one box covers all of that height.
    EXPECT_EQ (box->getScaledBox(), juce::Rectangle<float> (0, 0, 22.5f, 180));
    EXPECT_EQ (widget.findBox (plain->getResultFilter()), nullptr) << "the result is not drawn";
    ASSERT_NE (widget.getMarker(), nullptr);
}

TEST_F (PublishTest, MiniGraphPutsAGeneratorJustBeforeTheFilterItFeeds)
{
    Layout l;
    auto src = make (0), a = make (2), b = make (2), c = make (2), d = make (3), g = make (79);
    auto* S = l.box (src.get());
    auto* A = l.box (a.get());
    auto* B = l.box (b.get());
    auto* C = l.box (c.get());
    auto* D = l.box (d.get());
    auto* G = l.box (g.get());
    l.link (S, A);
    l.link (A, B);
    l.link (B, C);
    l.link (C, D);
    l.link (S, G);
    l.link (G, D, 1);
    l.run (300, 200);
    // The longest way from S to D has four links, so D is in column 4. G hangs directly on S and
    // by its depth would be in column 1, but as a generator it moves up to D: 4 - 1 = 3.
    EXPECT_EQ (D->column, 4);
    EXPECT_EQ (G->column, 3);
}

TEST_F (PublishTest, MiniGraphOrdersTheResultsInputsInThirds)
{
    Layout l;
    auto* result = l.box (graph->getResultFilter());
    result->inputPins.resize (3);
    juce::ReferenceCountedArray<GenericFilter> filters;
    juce::Array<RectangleObject*> middles;
    for (int i = 0; i < 3; ++i)
        middles.add (l.box (filters.add (make (2))));
    // Linked in reverse, so that the order comes from the pins, not from the list.
    for (int i = 2; i >= 0; --i)
        l.link (middles[i], result, i);
    EXPECT_FLOAT_EQ (l.run (150, 180), 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        // Each of the three has 180 / 3 = 60 pixels, which puts the centres at 30, 90 and 150.
        // Boxes of 30 fit, so the scale stays 1.
        EXPECT_FLOAT_EQ (middles[i]->getCentre().y, (i + 0.5f) * 60.0f) << i;
        EXPECT_FLOAT_EQ (middles[i]->getCentre().x, 64.0f) << "(150 - 22) / 2";
    }
}

TEST_F (PublishTest, MiniGraphBoxesShrinkButNeverBelowAThird)
{
    for (int count : { 1, 20 })
    {
        Layout l;
        auto src = make (0);
        auto* S = l.box (src.get());
        auto* result = l.box (graph->getResultFilter());
        juce::ReferenceCountedArray<GenericFilter> filters;
        for (int i = 0; i < count; ++i)
        {
            auto* m = l.box (filters.add (make (2)));
            l.link (S, m);
            l.link (m, result);
        }
        // One box of 30 fits into 100 pixels. Twenty would need 600 and a scale of about 0.17, so
        // the lower bound of 0.3 takes over.
        EXPECT_FLOAT_EQ (l.run (150, 100), count == 1 ? 1.0f : 0.3f) << count;
    }
}

TEST_F (PublishTest, MiniGraphSelectionKeepsThePreviousBoxForTheResult)
{
    MiniGraphWidget widget;
    widget.setSize (170, 200);
    buildMiniGraphFromGraph (&widget, graph.get());
    auto* marker = widget.getMarker();
    ASSERT_NE (marker, nullptr);
    widget.selectFilter (invert.get());
    ASSERT_EQ (marker->getTarget(), widget.findBox (invert.get()));
    EXPECT_TRUE (marker->getTarget()->hiddenBySelection);
    widget.selectFilter (graph->getResultFilter());
    // The result has no box, so the marker stays where it was.
    EXPECT_EQ (marker->getTarget(), widget.findBox (invert.get()));
    widget.selectFilter (nullptr);
    EXPECT_EQ (marker->getTarget(), nullptr);
    EXPECT_FALSE (widget.findBox (invert.get())->hiddenBySelection);
}

TEST_F (PublishTest, MiniGraphOutlinesSourcesInsideAndOthersOutside)
{
    // A box drawn alone at 1:1; the outline's extent shows on which side it lies.
    for (bool sourceBox : { true, false })
    {
        auto f = sourceBox ? make (0) : make (2);
        RectangleObject box (f.get(), 10, 10, 20, 20, juce::Colours::grey);
        SelectionMarker marker (juce::Colour (0xFFFFA500));
        marker.setTarget (&box);
        juce::Image picture (juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g (picture);
            marker.paint (g, {}, nullptr);
        }
        // The box covers x from 10 to 29, so 9 is just outside its left edge and 10 just inside.
        // The thresholds accept the orange, with red 255 and blue 0, and reject both grey and an
        // empty pixel.
        const bool orangeOutside = picture.getPixelAt (9, 20).getRed() > 200 && picture.getPixelAt (9, 20).getBlue() < 60;
        EXPECT_EQ (orangeOutside, ! sourceBox) << (sourceBox ? "source" : "filter");
        const auto inside = picture.getPixelAt (10, 20);
        EXPECT_EQ (inside.getRed() > 200 && inside.getBlue() < 60, sourceBox) << (sourceBox ? "source" : "filter");
    }
}
