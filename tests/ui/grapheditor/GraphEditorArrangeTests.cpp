// Automatic arrangement and the frame: columns by depth, generators next to their use, the zoom
// fit, Ctrl keeping the sizes; the frame's buttons, slots and settings.

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"
#include "ui/grapheditor/GraphEditorFrame.h"

namespace quill::test
{
    namespace
    {
        /** Source -> A -> B -> result (layer 1 only). */
        void buildChain (EditorTest& t, GenericFilter::Ptr& a, GenericFilter::Ptr& b)
        {
            // Both filters go back through the reference parameters, so the test can find their
            // nodes later.
            a = makeFilter (2);
            b = makeFilter (12);
            // A failing ASSERT leaves this helper only; the calling test would carry on.
            ASSERT_EQ (0, t.graph().insertFilterAfter (&t.source(), 0, 0, a.get(), "A", 1));
            ASSERT_EQ (0, t.graph().insertFilterAfter (a.get(), 0, 0, b.get(), "B", 1));
            // B starts to the left of A and on another row, so correct columns can only come from
            // the links, not from the old positions.
            a->setPosition (0.5f, 0.05f);
            b->setPosition (0.2f, 0.7f);
        }
    }

    TEST_F (EditorTest, AChainGetsOneColumnPerDepthCentredVertically)
    {
        GenericFilter::Ptr a, b;
        buildChain (*this, a, b);
        show();
        editor.autoArrange (false);
        auto* na = nodeOf (a.get());
        auto* nb = nodeOf (b.get());
        EXPECT_EQ (na->depth, 1);
        EXPECT_EQ (nb->depth, 2);
        // The 900 pixels lose 95 at each side for the source and result columns. The remaining 710
        // are divided by three in integers, giving 236, so A is centred at 331 and B at 567.
        const int colWidth = (900 - 95 - 95) / 3;   // maxDepth 3 with the result node
        EXPECT_EQ (na->getBounds().getCentreX(), 95 + colWidth);
        EXPECT_EQ (nb->getBounds().getCentreX(), 95 + 2 * colWidth);
        // B slides towards layer 1's row (the only one: the middle), A towards B.
        EXPECT_EQ (nb->getBounds().getCentreY(), 250);
        // Half of the editor's height of 500.
        EXPECT_EQ (na->getBounds().getCentreY(), 250);
        EXPECT_FLOAT_EQ (na->getZoom(), 1.0f);   // without resizing the zoom stays
    }

    TEST_F (EditorTest, AGeneratorMovesIntoTheColumnJustLeftOfItsUse)
    {
        GenericFilter::Ptr a, b;
        buildChain (*this, a, b);
        auto gen = makeFilter (79);   // Color Generator: no inputs
        auto blend = makeFilter (3);  // Blend: two inputs
        ASSERT_EQ (0, graph().insertFilterAfter (b.get(), 0, 0, blend.get(), "Blend", 1));
        ASSERT_EQ (0, graph().addFilter (gen.get(), "Gen"));
        // Blend's first input already has B's output, so the generator goes to the second one.
        ASSERT_EQ (0, graph().connectPins (gen->getOutputPin (0), blend->getInputPin (1)));
        show();
        editor.autoArrange (false);
        // Nothing fed the generator, so every ordinary node moved one column right first.
        EXPECT_EQ (nodeOf (a.get())->depth, 2);
        // Source, A, B and Blend alone would put Blend at depth 3; the shift by one makes it 4.
        EXPECT_EQ (nodeOf (blend.get())->depth, 4);
        // One less than its user Blend. Without this step the generator would stay in the first
        // column, far from its use.
        EXPECT_EQ (nodeOf (gen.get())->depth, 3);
        // B has depth 3 as well, so the two share a column.
        EXPECT_EQ (nodeOf (gen.get())->getBounds().getCentreX(), nodeOf (b.get())->getBounds().getCentreX());
    }

    TEST_F (EditorTest, ALoneSourceToResultLinkMovesNothingAndUnlinkedNodesStackInTheMiddle)
    {
        show();
        // Called with resizing allowed, and still the source keeps its full-height bounds.
        editor.autoArrange (true);
        EXPECT_EQ (editor.getSourceColumn()[0]->getBounds(), juce::Rectangle<int> (0, 0, 95, 501));

        // Without any link, two unlinked nodes: maxDepth 2, one column in the middle of the free
        // area, two rows.
        auto lone1 = makeFilter (2), lone2 = makeFilter (12);
        ASSERT_EQ (0, graph().addFilter (lone1.get(), "Lone 1"));
        ASSERT_EQ (0, graph().addFilter (lone2.get(), "Lone 2"));
        // A fresh graph links the source straight to the result; that link must go, or the case
        // without links is not reached.
        ASSERT_EQ (0, result().getInputPin (0)->disconnect());
        // The nodes on show were built from the earlier graph, so they are dropped before show()
        // builds them again.
        editor.clearGraph();
        show();
        ASSERT_TRUE (editor.getConnections().isEmpty());
        editor.autoArrange (false);
        // 710 / 2 = 355, so the column is centred at 95 + 355 = 450, the middle of the editor.
        const int colWidth = (900 - 95 - 95) / 2;
        for (auto* f : { lone1.get(), lone2.get() })
            EXPECT_EQ (nodeOf (f)->getBounds().getCentreX(), 95 + colWidth);
        // The two rows are checked without regard to which node is in which: 500 / 3 = 166 for the
        // upper and 2 * 166 = 332, not 333, for the lower.
        EXPECT_EQ (juce::jmin (nodeOf (lone1.get())->getBounds().getCentreY(), nodeOf (lone2.get())->getBounds().getCentreY()), 500 / 3);
        EXPECT_EQ (juce::jmax (nodeOf (lone1.get())->getBounds().getCentreY(), nodeOf (lone2.get())->getBounds().getCentreY()), 2 * (500 / 3));
        // Equal keys: the one first in the list goes lower.
        EXPECT_GT (nodeOf (lone1.get())->getBounds().getCentreY(), nodeOf (lone2.get())->getBounds().getCentreY());
    }

    TEST_F (EditorTest, ResizingFitsTheZoomBetweenPointThreeAndOne)
    {
        GenericFilter::Ptr a, b;
        buildChain (*this, a, b);
        show();
        // Five wheel steps of 0.1 each take the zoom from 1 to 1.5. The sum is not exact in float,
        // hence the tolerance below.
        for (int i = 0; i < 5; ++i)
        {
            juce::MouseWheelDetails w { 0.0f, 1.0f, false, false, false };
            editor.mouseWheelMove (mouseOn (editor, { 10, 10 }, {}, { 10, 10 }, false), w);
        }
        editor.autoArrange (false);
        EXPECT_NEAR (nodeOf (a.get())->getZoom(), 1.5f, 1.0e-4f);   // Ctrl: sizes and zoom kept
        editor.autoArrange (true);
        EXPECT_FLOAT_EQ (editor.getZoom(), 1.0f);   // the wide editor would allow more: capped at 1
        // After the two side columns 300 - 190 = 110 pixels are left for three columns, about 36
        // each. The fitted zoom would fall below the lower limit, so it stops at 0.3.
        editor.setSize (300, 120);
        editor.autoArrange (true);
        EXPECT_FLOAT_EQ (editor.getZoom(), 0.3f);
        // The nodes take over the editor's new zoom.
        EXPECT_FLOAT_EQ (nodeOf (b.get())->getZoom(), 0.3f);
    }

    //==============================================================================
    TEST_F (EditorTest, TheFrameLaysOutElevenButtonsInSixteenSlots)
    {
        GraphEditorFrame frame (editor);
        frame.setSize (800, 400);
        // The button strip takes 32 pixels at the bottom: 400 - 32 = 368.
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 368));
        // Slots are counted from the right edge. Slot 0 starts at x = 763, and slot n lies n * 32
        // pixels further left.
        EXPECT_EQ (frame.getButton (GraphEditorFrame::deleteNode)->getBounds(), juce::Rectangle<int> (800 - 37, 400 - 29, 32, 32));
        EXPECT_EQ (frame.getButton (GraphEditorFrame::insertAfter)->getX(), 800 - 37 - 2 * 32);
        // Slot 15, the leftmost of the sixteen: 763 - 480 = 283.
        EXPECT_EQ (frame.getButton (GraphEditorFrame::expandAll)->getX(), 800 - 37 - 15 * 32);
        EXPECT_EQ (frame.getButton (GraphEditorFrame::arrange)->getTooltip(),
                   "Auto Arrange \nCtrl+click to arrange without resizing the nodes");
        EXPECT_EQ (frame.getButton (GraphEditorFrame::replace)->getTooltip(), "Replace");
        // This test writes no settings, so these are the defaults.
        EXPECT_TRUE (frame.getButton (GraphEditorFrame::curved)->getToggleState());
        EXPECT_TRUE (frame.getButton (GraphEditorFrame::smallPins)->getToggleState());
    }

    TEST_F (EditorTest, TheFrameReadsAndWritesTheLinkStyleAndThePinSize)
    {
        // Both settings are written before the frame exists, because it takes its initial state
        // from them.
        AppSettings::set ("GraphEditor.PinSize", 20);
        AppSettings::set ("GraphEditor.ConnectionType", 1);
        GraphEditorFrame frame (editor);
        frame.setSize (800, 400);
        EXPECT_TRUE (frame.getButton (GraphEditorFrame::largePins)->getToggleState());
        EXPECT_TRUE (frame.getButton (GraphEditorFrame::straight)->getToggleState());
        EXPECT_EQ (editor.getConnectionType(), 1);
        buildFixture();
        show();
        // Pins of 20 give 180 and pins of 10 give 160 below: the width is 140 plus one pin size
        // per side.
        EXPECT_EQ (nodeOf (blur.get())->getWidth(), 180);

        frame.getButton (GraphEditorFrame::smallPins)->triggerClick();
        frame.getButton (GraphEditorFrame::curved)->triggerClick();
        // triggerClick only posts a message, so the handlers have not run until the message loop
        // has been given some time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (AppSettings::getInt ("GraphEditor.PinSize"), 10);
        EXPECT_EQ (AppSettings::getInt ("GraphEditor.ConnectionType"), 1 - 1);
        // The node already on show is resized; show() is not called again.
        EXPECT_EQ (nodeOf (blur.get())->getWidth(), 160);
        EXPECT_EQ (editor.getConnectionType(), 0);
    }

    TEST_F (EditorTest, ArrangeOnAnEmptyEditorRecordsNothingAndOnAGraphOneStep)
    {
        GraphEditorFrame frame (editor);
        // 532 less the strip of 32 leaves the editor the 500 pixels of height the fixture works
        // with.
        frame.setSize (900, 532);
        // Nothing has been shown yet, so there are no nodes to arrange and no undo step may
        // appear.
        frame.arrangeNodes (false);
        EXPECT_TRUE (undo.steps.isEmpty());
        buildFixture();
        show();
        frame.arrangeNodes (false);
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Auto arrange");
        EXPECT_TRUE (editor.getResultNode()->isSelected());
    }

    TEST_F (EditorTest, CollapseAllAndExpandAllChangeOnlyOrdinaryNodes)
    {
        GraphEditorFrame frame (editor);
        frame.setSize (900, 532);
        buildFixture();
        show();
        frame.getButton (GraphEditorFrame::collapseAll)->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (nodeOf (blur.get())->isCollapsed());
        // The state is held by the filter too, not just by its node.
        EXPECT_TRUE (blur->isCollapsed());
        EXPECT_EQ (nodeOf (blur.get())->getHeight(), 70);
        frame.getButton (GraphEditorFrame::expandAll)->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (nodeOf (blur.get())->getHeight(), 170);
    }
}
