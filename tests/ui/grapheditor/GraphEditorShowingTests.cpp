// Showing a graph: one node per ordinary filter, the source column and the result node, positions
// from the filters' stored fractions; the nodes' sizes, names, zoom and magnification.

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"

namespace quill::test
{
    // Checks the layout against numbers worked out from the editor's size, first 900 by 500 and
    // then 1000 by 600. The same node pointers are used before and after the resize, so the nodes
    // have to be moved, not made anew.
    TEST_F (EditorTest, TheFixtureGivesOneNodePerFilterTheSourceColumnAndTheResultNode)
    {
        buildFixture();
        show();
        ASSERT_EQ (editor.getNumNodes(), 5);   // result, source and three filters
        auto* resultNode = editor.getResultNode();
        ASSERT_NE (resultNode, nullptr);
        EXPECT_EQ (resultNode->getBounds(), juce::Rectangle<int> (900 - 95, 0, 95, 500));
        // One input for each of the two layers that buildFixture() feeds.
        EXPECT_EQ (resultNode->getInputPinRecords().size(), 2);
        ASSERT_EQ (editor.getSourceColumn().size(), 1);
        // A single source takes the whole height plus one pixel: 500 / 1 + 1 = 501, and 601 after
        // the resize below.
        EXPECT_EQ (editor.getSourceColumn()[0]->getBounds(), juce::Rectangle<int> (0, 0, 95, 500 / 1 + 1));
        EXPECT_EQ (editor.getConnections().size(), 5);   // source-invert, invert-blur, blur-L1, source-invert2, invert2-L2

        auto* inv = nodeOf (invert.get());
        ASSERT_NE (inv, nullptr);
        // The stored fractions times the editor's size: 0.2 * 900 = 180 and 0.1 * 500 = 50. At
        // 1000 by 600 the same fractions give 200 and 60.
        EXPECT_EQ (inv->getPosition(), juce::Point<int> (180, 50));
        EXPECT_TRUE (inv->getInputPinRecords()[0]->isConnected());

        // Positions follow resizes; the side nodes are laid out from the size alone.
        editor.setSize (1000, 600);
        EXPECT_EQ (inv->getPosition(), juce::Point<int> (200, 60));
        EXPECT_EQ (resultNode->getBounds(), juce::Rectangle<int> (1000 - 95, 0, 95, 600));
        EXPECT_EQ (editor.getSourceColumn()[0]->getHeight(), 601);
    }

    TEST_F (EditorTest, AGraphWithoutOrdinaryFiltersShowsOnlyTheSourceAndTheResultNode)
    {
        // Without buildFixture() the graph holds just what a new image object brings along.
        show();
        ASSERT_EQ (editor.getNumNodes(), 2);
        EXPECT_NE (editor.getResultNode(), nullptr);
        EXPECT_EQ (editor.getSourceColumn().size(), 1);

        // The source's pins sit at its right edge: x = width - 15 with small pins, width - 20 with
        // large ones (the square one pixel to the left of that).
        auto* s = editor.getSourceColumn()[0];
        // The pin is centred on y = 250, half of the node's 501 pixels rounded down. That gives a
        // square at (79, 245) with small pins and at (74, 240) with large ones.
        EXPECT_EQ (s->getOutputPinRecords()[0]->getBounds(), juce::Rectangle<int> (95 - 15 - 1, 250 - 5, 10, 10));
        s->setLargePins (true);
        s->updatePinRects();
        EXPECT_EQ (s->getOutputPinRecords()[0]->getBounds(), juce::Rectangle<int> (95 - 20 - 1, 250 - 10, 20, 20));
        // The side node keeps its width with large pins, whereas an ordinary node grows by 20.
        EXPECT_EQ (s->getWidth(), 95);
    }

    TEST_F (EditorTest, ClearingDropsEveryNodeAndTellsTheListeners)
    {
        struct Listener : IGrapheditorCallbacks
        {
            void filterAdded (GraphEditor*, GenericFilter* f) override   { log.add ("added " + f->getName()); }
            void graphCleared (GraphEditor*) override                   { log.add ("cleared"); }
            juce::StringArray log;
        } listener;
        buildFixture();
        // Registered before show(), because the "added" calls come while the graph is being shown.
        editor.addListener (&listener);
        editor.addListener (&listener);   // listed once
        show();
        editor.clearGraph();
        // The result and the source node go as well, not only the ordinary ones.
        EXPECT_EQ (editor.getNumNodes(), 0);
        EXPECT_EQ (editor.getNumChildComponents(), 0);
        // Four "added" entries for five nodes: the result node is not reported. The exact text
        // also proves the order, that the second addListener() had no effect, and that show()
        // itself does not report a clearing.
        EXPECT_EQ (listener.log.joinIntoString ("|"), "added " + source().getName() + "|added Invert|added Blur|added Invert 2|cleared");
        editor.removeListener (&listener);   // the fixture's editor outlives it
    }

    //==============================================================================
    /** A filter with any number of image inputs and outputs, for the size rules. */
    struct PinsFilter : GenericFilter
    {
        // initialize() is called in the body, when inputs and outputs are already set, because
        // createPins() reads both.
        PinsFilter (int ins, int outs) : GenericFilter ("Pins", {}), inputs (ins), outputs (outs)
        {
            setKind (filterKind);
            initialize();
        }
        void createPins() override
        {
            for (int i = 0; i < inputs; ++i)
            {
                auto* p = new InputPin (this, "In " + juce::String (i));
                p->setType (PinType::image, 1);
                addInputPin (p);
            }
            for (int i = 0; i < outputs; ++i)
            {
                auto* p = new ImageOutputPin (this, "Out " + juce::String (i));
                p->setType (PinType::image, 1);
                addOutputPin (p);
            }
        }
        void declareProperties() override {}
        int process (RenderContext*) override { return 0; }
        int inputs, outputs;
    };

    TEST_F (EditorTest, NodeSizesFollowThePinCountThePinSizeAndCollapsing)
    {
        show();
        // With small pins the heights fit a base of 50 collapsed or 150 open, plus 20 for each pin
        // on the fuller side: 50 + 20 = 70 for one pin, 150 + 3 * 20 = 210 for three. Large pins
        // make the node 20 wider, 180 instead of 160.
        struct Case { int ins, outs, pinSize; bool collapsed; int width, height; };
        const Case cases[] = {
            { 0, 0, 10, true,  160, 50 },  { 0, 0, 10, false, 160, 150 },
            { 1, 1, 10, true,  160, 70 },  { 3, 1, 10, false, 160, 210 },
            { 2, 1, 20, true,  180, 150 }, { 2, 3, 20, false, 180, 240 },
        };
        for (const auto& c : cases)
        {
            // The pin size is shared by all nodes, so it is set before the node is made. The last
            // case leaves it at 20; the fixture's destructor puts it back to 10.
            FilterNode::setSharedPinSize (c.pinSize);
            GenericFilter::Ptr f (new PinsFilter (c.ins, c.outs));
            f->setCollapsed (c.collapsed);
            // Built directly and not through the graph, so only the size rules are at work. The
            // filter is declared earlier and therefore outlives the node.
            FilterNode node (object.get(), f.get(), "Pins", 1.0f, 0.1f, 0.1f, &editor);
            // The pin records have to exist before updateSize(), which is to take their number
            // into account.
            node.createPinRecords();
            node.updateSize();
            EXPECT_EQ (node.getWidth(), c.width) << c.ins << " " << c.outs << " " << c.pinSize;
            EXPECT_EQ (node.getHeight(), c.height) << c.ins << " " << c.outs << " " << c.pinSize << " " << c.collapsed;
        }
    }

    TEST_F (EditorTest, LongNamesAreCutTo22CharactersAndAnEllipsis)
    {
        EXPECT_EQ (FilterNode::shortenName ("Short"), "Short");
        // The limit is 25 because 22 characters and three dots are just as long; from 26 on,
        // cutting makes the name shorter.
        EXPECT_EQ (FilterNode::shortenName ("abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqrstuvwxy");   // 25: whole
        EXPECT_EQ (FilterNode::shortenName ("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrstuv...");
    }

    TEST_F (EditorTest, LargePinsMoveANodeTenPixelsLeftAndWidenItByTwenty)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        const auto before = node->getBounds();
        node->setLargePins (true);
        // Moving left by half of the added width keeps the node's centre where it was. Switching
        // back has to restore the bounds exactly, without drift from rounding.
        EXPECT_EQ (node->getX(), before.getX() - 10);
        EXPECT_EQ (node->getWidth(), before.getWidth() + 20);
        node->setLargePins (false);
        EXPECT_EQ (node->getBounds(), before);
    }

    TEST_F (EditorTest, TheWheelZoomsOrdinaryNodesBetweenPointThreeAndOnePointEightAndCtrlMagnifiesTheSelected)
    {
        buildFixture();
        show();
        auto wheel = [&] (float dy, juce::ModifierKeys mods)
        {
            juce::MouseWheelDetails w { 0.0f, dy, false, false, false };
            editor.mouseWheelMove (mouseOn (editor, { 400, 400 }, mods, { 400, 400 }, false), w);
        };
        // Only the end value is checked, not the size of a step. The number of turns has to be
        // large enough to reach the limit, here and in the loops below.
        for (int i = 0; i < 20; ++i)
            wheel (1.0f, {});
        EXPECT_NEAR (editor.getZoom(), 1.8f, 1.0e-4f);
        EXPECT_NEAR (nodeOf (blur.get())->getZoom(), 1.8f, 1.0e-4f);
        // The side nodes do not take part in the zoom and keep their 95 pixels.
        EXPECT_EQ (editor.getResultNode()->getWidth(), 95);
        EXPECT_EQ (editor.getSourceColumn()[0]->getWidth(), 95);
        for (int i = 0; i < 30; ++i)
            wheel (-1.0f, {});
        EXPECT_NEAR (editor.getZoom(), 0.3f, 1.0e-4f);

        // Ctrl and the wheel act on the selected node alone, so the selection has to come first.
        // Magnification runs from 1 to 5 and is separate from the editor's zoom.
        editor.selectFilter (blur.get());
        for (int i = 0; i < 12; ++i)
            wheel (1.0f, juce::ModifierKeys::ctrlModifier);
        EXPECT_FLOAT_EQ (nodeOf (blur.get())->getMagnification(), 5.0f);
        EXPECT_FLOAT_EQ (nodeOf (invert.get())->getMagnification(), 1.0f);   // not selected
        for (int i = 0; i < 12; ++i)
            wheel (-1.0f, juce::ModifierKeys::ctrlModifier);
        EXPECT_FLOAT_EQ (nodeOf (blur.get())->getMagnification(), 1.0f);
    }

    TEST_F (EditorTest, RepaintingNeverRebuildsANodesDrawing)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        const int before = node->getDrawingRebuildCount();
        juce::Image canvas (juce::Image::ARGB, 900, 500, true);
        for (int i = 0; i < 3; ++i)
        {
            juce::Graphics g (canvas);
            // Paints the editor together with its child nodes, so the node's own painting is
            // covered.
            editor.paintEntireComponent (g, false);
        }
        node->setZoom (0.5f);
        EXPECT_EQ (node->getDrawingRebuildCount(), before);
        editor.selectNode (node);
        // The counterpart to the check above: a counter that never moved would pass that one as
        // well. Selecting changes the drawing, so here a rebuild is due.
        EXPECT_GT (node->getDrawingRebuildCount(), before);
    }
}
