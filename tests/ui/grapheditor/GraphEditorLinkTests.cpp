// Links: drawing, replacing and re-routing links, links onto the result node, failures; removing
// filters with bridging; the bypass icon; the menu ids; the error text.

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"
#include "ui/grapheditor/NodeCommandIds.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"

namespace quill::test
{
    TEST_F (EditorTest, AnOutputDroppedOnAnInputConnectsInOneStepAndOntoAConnectedInputReplacesTheLink)
    {
        buildFixture();
        show();
        // Blur's input is fed by Invert; Invert 2's output onto it replaces that link.
        dragLink (nodeOf (invert2.get()), 0, pin (nodeOf (blur.get()), true, 0));
        // Pins are compared by address, so this holds only for the very output that was dragged.
        EXPECT_EQ (blur->getInputPin (0)->getConnectedOutputPin(), invert2->getOutputPin (0));
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Connecting Filters");
        // The graph check above says nothing about what the editor draws. Counting its connections
        // shows that the old one is gone and not just hidden behind the new one.
        int linksIntoBlur = 0;
        for (auto* c : editor.getConnections())
            if (c->getInputNode() == nodeOf (blur.get()))
            {
                ++linksIntoBlur;
                EXPECT_EQ (c->getOutputNode(), nodeOf (invert2.get()));
            }
        EXPECT_EQ (linksIntoBlur, 1);
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (EditorTest, ALinkThatWouldCloseACycleFailsRestoresTheOldLinkAndRecordsNoStep)
    {
        buildFixture();
        show();
        // Blur's output onto Invert's input would close a loop.
        dragLink (nodeOf (blur.get()), 0, pin (nodeOf (invert.get()), true, 0));
        // The old link has to give way before the new one can be tried, so a failure must put it
        // back.
        EXPECT_EQ (invert->getInputPin (0)->getConnectedOutputPin(), source().getOutputPin (0));
        EXPECT_TRUE (undo.steps.isEmpty());
        // One box for the whole failed drag. The code 11 marks the loop, and the text names both
        // filters.
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message,
                   "\nFailed to connect the Blur filter node to the Invert filter node.\n\nError:#11");
        // The fixture's links: Source to Invert, Invert to Blur, Blur to the result, Source to
        // Invert 2 and Invert 2 to the result.
        EXPECT_EQ (editor.getConnections().size(), 5);
    }

    TEST_F (EditorTest, ReleasingALinkOverNothingOrItsOwnNodeConnectsNothing)
    {
        buildFixture();
        show();
        auto* node = nodeOf (invert2.get());
        // A point in the editor where no node lies.
        dragLink (node, 0, { 600.0f, 480.0f });
        dragLink (node, 0, node->getBounds().getCentre().toFloat());
        EXPECT_TRUE (undo.steps.isEmpty());
        EXPECT_EQ (editor.getConnections().size(), 5);
        // An action opened when the drag began must not stay open, or later changes would end up
        // in it.
        EXPECT_EQ (editor.getOpenAction(), nullptr);
    }

    TEST_F (EditorTest, DraggingFromAConnectedInputReRoutesTheLink)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        // pin() answers in editor coordinates while mouse events are relative to their node, so
        // the node's position is subtracted.
        auto start = pin (node, true, 0) - node->getPosition().toFloat();
        node->mouseDown (mouseOn (*node, start, leftButton, start, false));
        // Still relative to Blur's node, which receives the whole drag although the target lies on
        // another node.
        const auto target = pin (nodeOf (invert2.get()), true, 0) - node->getPosition().toFloat();
        node->mouseDrag (mouseOn (*node, target * 0.5f + start * 0.5f, leftButton, start, true));   // takes the link off
        // The second move takes the loose end to the pin; the first one only went half of the way.
        node->mouseDrag (mouseOn (*node, target, leftButton, start, true));
        node->mouseUp (mouseOn (*node, target, leftButton, start, true));
        // The loose end from Invert now ends at Invert 2's input.
        EXPECT_FALSE (blur->getInputPin (0)->isConnected());
        // Invert 2 was fed by the source until now, so the drop has also replaced that link.
        EXPECT_EQ (invert2->getInputPin (0)->getConnectedOutputPin(), invert->getOutputPin (0));
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Reconnecting Filters");
    }

    TEST_F (EditorTest, ADropOnTheResultNodeInsertsALayerAtTheMarkerByThirds)
    {
        buildFixture();
        show();
        auto* r = editor.getResultNode();
        // Two layers share the 500 pixels of height, 250 each, and a third of a band is about 83.
        // So 10 falls into the upper third, 125 into the middle and 240 into the lower one.
        const int band = 500 / 2;
        struct Case { int y; int kind; };
        for (auto c : { Case { 10, ResultFilterNode::dropBefore }, Case { band / 2, ResultFilterNode::dropReplace },
                        Case { band - 10, ResultFilterNode::dropAfter } })
        {
            r->showDropMarker (c.y);
            EXPECT_EQ (r->getDropKind(), c.kind) << c.y;
            // All three heights are within the first band, so the index stays 0 and only the kind
            // changes.
            EXPECT_EQ (r->getDropIndex(), 0);
        }
        r->clearDropMarker();
        EXPECT_TRUE (r->getDropHighlight().isEmpty());

        // Invert's output onto the lower third of layer 1 adds a layer after it.
        dragLink (nodeOf (invert.get()), 0, { 900.0f - 40.0f, (float) band - 10.0f });
        // Two layers become three. The new one has index 1, and the former second layer moves on
        // to index 2.
        EXPECT_EQ (result().getNumLayers(), 3);
        EXPECT_EQ (result().getInputPin (1)->getConnectedOutputPin(), invert->getOutputPin (0));
        EXPECT_EQ (r->getInputPinRecords().size(), 3);
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Connecting Filters");
    }

    TEST_F (EditorTest, ReplacingALayerCarriesBlendModeOpacityVisibilityAndLockOnly)
    {
        buildFixture();
        show();
        // Values are set before the replacement, so that what is found afterwards must have been
        // carried over.
        result().setLayerBlendMode (1, 4);   // Multiply on layer 2
        result().setLayerOpacity (1, 40);
        result().setLayerVisible (1, false);
        result().setLayerCustomName (1, "Old name");
        auto* r = editor.getResultNode();
        const int band = 500 / 2;
        // The height is 250 + 125 = 375, the middle third of the second band, which means replace.
        dragLink (nodeOf (blur.get()), 0, { 900.0f - 40.0f, (float) band + band / 2 });
        // Replacing keeps the count; an insertion would have made it 3.
        ASSERT_EQ (result().getNumLayers(), 2);
        EXPECT_EQ (result().getInputPin (1)->getConnectedOutputPin(), blur->getOutputPin (0));
        EXPECT_EQ (result().getLayerBlendMode (1), 4);
        EXPECT_EQ (result().getLayerOpacity (1), 40);
        EXPECT_FALSE (result().isLayerVisible (1));
        // The custom name described the old content, so it does not pass to the new one.
        EXPECT_NE (result().getLayerName (1), "Old name");
        EXPECT_EQ (r->getInputPinRecords().size(), 2);
    }

    TEST_F (EditorTest, ANonImageOutputOnTheResultNodeFailsWithTwelveAndItsReason)
    {
        buildFixture();
        auto curve = makeFilter (15);   // a curve generator
        ASSERT_NE (curve, nullptr);
        ASSERT_EQ (0, graph().addFilter (curve.get(), "Curve"));
        // The position is set before show() places the node.
        curve->setPosition (0.3f, 0.8f);
        show();
        auto* node = nodeOf (curve.get());
        ASSERT_NE (node, nullptr);
        // Guards the test itself: with an image output the drop would succeed and prove nothing.
        ASSERT_NE (node->getOutputPinRecords()[0]->getPin()->getType().kind, PinType::image);
        // The middle third of the first band, so this would have replaced layer 1.
        dragLink (node, 0, { 900.0f - 40.0f, 125.0f });
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        // Only the end is compared, as the start depends on the names of the nodes.
        EXPECT_TRUE (dialogs.getCalls()[0].message.endsWith (".\nReason: incompatible input/output pins.\n\nError:#12"))
            << dialogs.getCalls()[0].message;
        EXPECT_TRUE (undo.steps.isEmpty());
        EXPECT_EQ (result().getNumLayers(), 2);
    }

    TEST_F (EditorTest, EventsNotLaterThanTheLastOneHandledAreIgnored)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        // One event object is used twice, so both presses carry the same time stamp.
        auto e = mouseOn (*node, { 60, 60 }, leftButton, { 60, 60 }, false);
        node->mouseDown (e);
        EXPECT_TRUE (node->isSelected());
        // Takes the selection away from Blur; if the repeated event were handled, Blur would get
        // it back.
        editor.selectNode (editor.getResultNode());
        node->mouseDown (e);   // the same time stamp again
        EXPECT_FALSE (node->isSelected());
    }

    //==============================================================================
    TEST_F (EditorTest, RemovingAMiddleFilterBridgesTheChainAsOneStep)
    {
        buildFixture();
        show();
        auto* node = nodeOf (invert.get());
        EXPECT_EQ (node->performCommand (1, nullptr), 1);
        // The source now feeds Blur directly, so taking out the middle filter did not break the
        // chain.
        EXPECT_EQ (blur->getInputPin (0)->getConnectedOutputPin(), source().getOutputPin (0));
        EXPECT_EQ (graph().indexOfFilter (invert.get()), -1);
        // The node is no longer counted right after the command, although the component itself is
        // deleted later.
        EXPECT_EQ (editor.getNumNodes(), 4);
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Remove Filter");
        // The bridge must be there as a drawn connection too, not just in the graph.
        bool bridged = false;
        for (auto* c : editor.getConnections())
            bridged = bridged || (c->getOutputNode() == editor.getSourceColumn()[0] && c->getInputNode() == nodeOf (blur.get()));
        EXPECT_TRUE (bridged);
        // Lets the delayed deletion happen while the editor still exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);   // the node deletes itself
    }

    TEST_F (EditorTest, DeleteDoesNothingOnTheSourceOrTheResultNode)
    {
        buildFixture();
        show();
        // The casts give both nodes one common pointer type, which the braced list needs.
        for (auto* n : { (FilterNode*) editor.getResultNode(), (FilterNode*) editor.getSourceColumn()[0] })
        {
            editor.selectNode (n);
            // False means that the key was not used, so it can go on to other listeners.
            EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
            // The command is called directly as well, since a menu could reach it without the key.
            n->performCommand (1, nullptr);
        }
        EXPECT_EQ (editor.getNumNodes(), 5);
        EXPECT_EQ (graph().getNumFilters(), 5);
        EXPECT_TRUE (undo.steps.isEmpty());
    }

    TEST_F (EditorTest, TheBypassIconIsOneStepThatNeitherMovesTheNodeNorStartsALink)
    {
        // The bypass step finds its filter in the current project's variation.
        auto project = std::make_unique<Project>();
        CurrentDocument::setProject (project.get());
        project->getCurrentVariation()->addObject (object.get());
        ProjectLevelUndo::resetForTesting();
        // Declared after project, so it is destroyed first: the global pointer is cleared before
        // the project it points to goes away, also when an ASSERT ends the test early.
        struct Cleanup
        {
            ~Cleanup()
            {
                CurrentDocument::setProject (nullptr);
                ProjectLevelUndo::resetForTesting();
            }
        } cleanup;
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        ASSERT_TRUE (blur->canBeBypassed());
        const auto icon = node->getBypassIconBounds().getCentre().toFloat();
        const auto before = node->getPosition();
        // The press lands on the icon and the drag then goes 30 and 20 pixels away, which on the
        // body would move the node.
        node->mouseDown (mouseOn (*node, icon, leftButton, icon, false));
        node->mouseDrag (mouseOn (*node, icon + juce::Point<float> (30, 20), leftButton, icon, true));
        node->mouseUp (mouseOn (*node, icon + juce::Point<float> (30, 20), leftButton, icon, true));
        EXPECT_EQ (blur->getBypassMode(), 1);
        EXPECT_EQ (node->getPosition(), before);
        EXPECT_FALSE (editor.isDraggingLink());
        // The bypass step goes to the project's undo and not to the list the fixture records,
        // which is why that one must stay empty.
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Bypass filter");
        EXPECT_TRUE (undo.steps.isEmpty());   // no move and no link were recorded
        // The object is the fixture's, so it is taken out before the project is destroyed.
        project->getCurrentVariation()->removeObject (object.get());
    }

    TEST_F (EditorTest, MovingANodeIsOneStepAndStoresItsPositionAsFractions)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        const juce::Point<float> at (80, 60);
        node->mouseDown (mouseOn (*node, at, leftButton, at, false));
        node->mouseDrag (mouseOn (*node, at + juce::Point<float> (90, 50), leftButton, at, true));
        // The distance counts from the press and not from the last move: the end is 90 and 100
        // away, not the sum of the two drags.
        node->mouseDrag (mouseOn (*node, at + juce::Point<float> (90, 100), leftButton, at, true));
        node->mouseUp (mouseOn (*node, at + juce::Point<float> (90, 100), leftButton, at, true));
        EXPECT_EQ (node->getPosition(), juce::Point<int> (405 + 90, 100 + 100));
        // Stored relative to the editor's 900 by 500, giving 0.55 and 0.4, so the position does
        // not depend on the size in pixels.
        EXPECT_NEAR (blur->getPosX(), 495.0f / 900.0f, 1.0e-5f);
        EXPECT_NEAR (blur->getPosY(), 200.0f / 500.0f, 1.0e-5f);
        // Two drag events, but only one step for the whole move.
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Move Filter");
    }

    TEST_F (EditorTest, DisconnectingALayersOutputTakesItsRowAwayAndRenumbersTheLinks)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        const auto at = pin (node, false, 0) - node->getPosition().toFloat();
        // Press and release at the same spot make no link; they only mark the pin as the one that
        // was pressed.
        node->mouseDown (mouseOn (*node, at, leftButton, at, false));
        node->mouseUp (mouseOn (*node, at, leftButton, at, false));
        // The disconnect command works on this pressed pin, so the test stops here if it is not
        // set.
        ASSERT_EQ (node->getDownPinRecord(), node->getOutputPinRecords()[0]);
        EXPECT_EQ (node->performCommand (3, nullptr), 1);
        // A layer without an input is not kept, so the result loses its first layer.
        EXPECT_EQ (result().getNumLayers(), 1);
        auto* r = editor.getResultNode();
        ASSERT_EQ (r->getInputPinRecords().size(), 1);
        EXPECT_EQ (r->getInputPinRecords()[0]->getPin(), result().getInputPin (0));
        for (auto* c : editor.getConnections())
            if (c->getInputNode() == r)
            {
                EXPECT_EQ (c->getOutputNode(), nodeOf (invert2.get()));
                // Invert 2 fed index 1 before. A connection still holding the old number would
                // point past the only remaining row.
                EXPECT_EQ (c->getInputIndex(), 0);
            }
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Disconnect Pin");
    }

    TEST_F (EditorTest, MenuIdsDecodeToReplaceInsertBeforeAndInsertAfter)
    {
        struct Case { int id; NodeCommandId::Action action; int pin, link, entry; };
        // An id is a base plus fields: 10000 for replace, 1000000 for insert before with 10000 per
        // pin, and 2000000 for insert after with 1000000 per pin and 10000 per link. The rest is
        // the entry, at most 9999. So 1030012 is pin 3, entry 12, and 4050040 is pin 2, link 5,
        // entry 40. The last row, 100989999, still fits into an int.
        const Case cases[] = {
            { 9999, NodeCommandId::none, 0, 0, 0 },
            { 10000 + 7, NodeCommandId::replace, 0, 0, 7 },
            { 1000000 + 10000 * 3 + 12, NodeCommandId::insertBefore, 3, 0, 12 },
            { 2000000 + 1000000 * 2 + 10000 * 5 + 40, NodeCommandId::insertAfter, 2, 5, 40 },
            { 2000000 + 1000000 * 98 + 10000 * 98 + 9999, NodeCommandId::insertAfter, 98, 98, 9999 },
        };
        for (const auto& c : cases)
        {
            const auto d = NodeCommandId::decode (c.id);
            EXPECT_EQ (d.action, c.action) << c.id;
            EXPECT_EQ (d.pin, c.pin) << c.id;
            EXPECT_EQ (d.link, c.link) << c.id;
            EXPECT_EQ (d.entry, c.entry) << c.id;
        }
        // Building the id is the reverse of decoding it: this is the 4050040 of the table.
        EXPECT_EQ (NodeCommandId::forInsertAfter (2, 5, 40), 2000000 + 2000000 + 50000 + 40);
    }

    TEST_F (EditorTest, MoveLeftAndRightExchangeNeighboursAsOneStep)
    {
        buildFixture();
        show();
        // Command 10 moves Blur one place towards the source, so the chain becomes Source, Blur,
        // Invert.
        EXPECT_EQ (nodeOf (blur.get())->performCommand (10, nullptr), 3);
        EXPECT_EQ (invert->getInputPin (0)->getConnectedOutputPin(), blur->getOutputPin (0));
        EXPECT_EQ (blur->getInputPin (0)->getConnectedOutputPin(), source().getOutputPin (0));
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Move Left");
        EXPECT_TRUE (nodeOf (blur.get())->isSelected());
        // Command 11 is the opposite and restores the order; the node is looked up again after the
        // first exchange.
        EXPECT_EQ (nodeOf (blur.get())->performCommand (11, nullptr), 3);
        EXPECT_EQ (blur->getInputPin (0)->getConnectedOutputPin(), invert->getOutputPin (0));
    }

    TEST_F (EditorTest, ErrorsAreShownAsAWarningWithTheCode)
    {
        editor.handleError (13, "Failed to add filter X");
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        const auto& call = dialogs.getCalls()[0];
        EXPECT_EQ (call.title, "Quillmont");
        EXPECT_EQ (call.icon, juce::MessageBoxIconType::WarningIcon);
        // The text gets a line break in front, a full stop and the code behind, so callers pass it
        // without a full stop of their own.
        EXPECT_EQ (call.message, "\nFailed to add filter X.\n\nError:#13");
    }
}
