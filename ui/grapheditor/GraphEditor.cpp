/*
 * Shows a filter graph as node components joined by links and lets the user edit it. The graph
 * manager holds the real filters and pins, while the editor keeps nodes, pin records and
 * Connection objects that must change in step with it. setGraph builds the nodes first and the
 * links after, because links are found through the nodes' pin records. A link drag goes from
 * connectFilters or reconnectFilters through updateLinkDrag to handleMouseUp, which calls
 * connectPins and ends the undo scope held in openAction. The dragSource fields carry the source
 * end between those steps.
 */
#include "ui/grapheditor/GraphEditor.h"
#include "model/pins/OutputPin.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "ui/grapheditor/SourceFilterNode.h"
#include "core/Log.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/DialogService.h"
#include "graph/RenderManager.h"
#include "graph/result/ResultFilter.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleDBItem.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyWrappers.h"

namespace quill
{
    namespace
    {
        const juce::Colour orange (0xFFFFA500);

        // The corner radius follows the width alone: a pin 10 pixels wide gets a radius of 3.5.
        // The outline is centred on the edge, so about one of its two pixels falls outside r.
        void drawHighlight (juce::Graphics& g, juce::Rectangle<float> r)
        {
            const float corner = 0.35f * r.getWidth();
            g.setColour (orange.withAlpha (0.5f));
            g.fillRoundedRectangle (r, corner);
            g.setColour (orange);
            g.drawRoundedRectangle (r, corner, 2.0f);
        }

        // All four edges are excluded, unlike Rectangle::contains, which accepts the left and top
        // ones. With x from 10 to 20, a point at 10 or 20 misses, so a point on an edge shared by
        // two pins belongs to neither. An empty rectangle contains nothing.
        bool strictlyContains (juce::Rectangle<int> r, juce::Point<float> p)
        {
            return (float) r.getX() < p.x && p.x < (float) r.getRight() && (float) r.getY() < p.y && p.y < (float) r.getBottom();
        }
    }

    GraphEditor::GraphEditor() : internals (std::make_unique<GraphEditorInternals>())
    {
        setName ("Container");
        setOpaque (false);
        setWantsKeyboardFocus (true);
        FilterNode::setSharedPinSize (10);
        // isDuplicate drops an event whose time is not later than the stored stamp. Starting all
        // three stamps a day back lets the first real event of each kind through.
        const auto earlier = juce::Time::getCurrentTime() - juce::RelativeTime::days (1);
        lastMove = lastDown = lastUp = earlier;
    }

    GraphEditor::~GraphEditor()
    {
        // Connection objects point at nodes, so they go before deleteAllChildren destroys the node
        // components. Resetting openAction at the end closes an undo scope that an unfinished drag
        // may have left open.
        internals->connections.clear();
        resultNode = nullptr;
        deleteAllChildren();
        openAction.reset();
    }

    //==============================================================================
    void GraphEditor::setGraph (GraphManager* graph, juce::ReferenceCountedObject* context)
    {
        // Nodes of an earlier graph are not removed here, so clearGraph has to run first, as it
        // does in reload. The context is stored before the null test, so a call with a null graph
        // still replaces it.
        internals->context = context;
        draggingLink = ctrlDown = false;
        hoverNode = dragSourceNode = nullptr;
        internals->graph = graph;
        if (graph == nullptr)
            return;

        // The result node is made ahead of the filter loop because the loop creates no node for
        // the result filter and only fills this one in. It sits in a fixed-width strip along the
        // right edge.
        auto* result = graph->getResultFilter();
        resultNode = new ResultFilterNode (result, "Layer #1", this);
        addAndMakeVisible (resultNode);
        internals->nodes.add (resultNode);
        resultNode->setBounds (getWidth() - sideNodeWidth, 0, sideNodeWidth, getHeight());

        juce::ReferenceCountedArray<GenericFilter> filters;
        // If the filters cannot be listed, the editor keeps the bare result node, without pin
        // records or links.
        if (const int code = graph->getAllFilters (filters); code != 0)
        {
            handleError (code, "Failed to getFilters");
            return;
        }
        for (auto* f : filters)
        {
            // The result filter is recognised by pointer. Its output pins are only announced to
            // listeners, while each input pin also gets a record, which becomes a layer row.
            if (f == result)
            {
                resultNode->setFilter (f);
                for (int i = 0; i < f->getNumOutputPins(); ++i)
                    callListeners ([&] (IGrapheditorCallbacks& l) { l.pinAdded (this, f->getOutputPin (i)); });
                for (int j = 0; j < f->getNumInputPins(); ++j)
                {
                    auto* pin = f->getInputPin (j);
                    callListeners ([&] (IGrapheditorCallbacks& l) { l.pinAdded (this, pin); });
                    // Rows are labelled from zero, so three input pins give Layer #0, Layer #1 and
                    // Layer #2.
                    resultNode->addInputPinRecord (pin, juce::String::formatted ("Layer #%d", j));
                }
                // Called once after the loop, so that the rectangles are worked out with the full
                // number of rows known.
                resultNode->updatePinRects();
            }
            else
                createNodeForFilter (f, context);
        }
        // Must follow the loop: a link is recorded only if both of its ends already have a node
        // with a pin record.
        rebuildConnections();
        repaint();
        draggingLink = false;
        dragSourceNode = nullptr;
    }

    // The lists and pointers are emptied before deleteAllChildren frees the nodes, so none of them
    // is left pointing at a deleted component. Listeners are told last, when the editor is already
    // empty.
    void GraphEditor::clearGraph()
    {
        internals->connections.clear();
        internals->graph = nullptr;
        internals->context = nullptr;
        internals->nodes.clear();
        internals->sourceColumn.clear();
        hoverNode = dragSourceNode = nullptr;
        dragSourcePin = nullptr;
        resultNode = nullptr;
        deleteAllChildren();
        callListeners ([&] (IGrapheditorCallbacks& l) { l.graphCleared (this); });
    }

    void GraphEditor::reset()
    {
        clearGraph();
        ctrlDown = false;
        repaint();
    }

    void GraphEditor::reload()
    {
        // clearGraph sets the stored graph and context to null. These counted references keep both
        // objects alive until setGraph stores them again.
        GraphManager::Ptr graph (getGraphManager());
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> context (getContext());
        clearGraph();
        setGraph (graph.get(), context.get());
        autoArrange (true);
    }

    // Compares pointers, not ids, and returns null when no node shows the filter. Callers such as
    // selectFilter rely on that null.
    FilterNode* GraphEditor::findNodeForFilter (const GenericFilter* filter) const
    {
        for (auto* n : internals->nodes)
            if (n->getFilter() == filter)
                return n;
        return nullptr;
    }

    // Searches by id instead of pointer, so the caller needs no live filter object. Nodes without
    // a filter are skipped, and null means that no node matched.
    GenericFilter* GraphEditor::findFilterByGlobalId (const juce::Uuid& id) const
    {
        for (auto* n : internals->nodes)
            if (auto* f = n->getFilter(); f != nullptr && f->getGlobalId() == id)
                return f;
        return nullptr;
    }

    // Appends to out without clearing it, and the result tells whether this call added something.
    // Nodes come in child order, which in JUCE runs from back to front, so with an empty array
    // out[0] is the rearmost selected node.
    bool GraphEditor::getSelectedNodes (juce::Array<FilterNode*>& out) const
    {
        const int before = out.size();
        for (auto* c : getChildren())
            if (auto* n = dynamic_cast<FilterNode*> (c); n != nullptr && n->isSelected())
                out.add (n);
        return out.size() > before;
    }

    //==============================================================================
    int GraphEditor::createNodeForFilter (GenericFilter* filter, juce::ReferenceCountedObject* context)
    {
        // Both queries act as a gate: a nonzero code from either is reported and returned before a
        // node exists, so the caller has nothing to take back.
        FilterInfo info;
        if (const int code = filter->getDescriptor (&info); code != 0)
        {
            handleError (code, "getFilterInfo");
            return code;
        }
        juce::Array<Property*> properties;
        if (const int code = filter->getProperties (&properties, false); code != 0)
        {
            handleError (code, "Failed to getProperties " + filter->getName());
            return code;
        }
        // Source nodes are kept in two lists, nodes and sourceColumn, and both must be updated
        // together. The whole column is laid out again because every box's height depends on how
        // many sources there are. Other nodes take their place from the position stored in the
        // filter.
        if (filter->getKind() == GenericFilter::sourceKind)
        {
            auto* node = new SourceFilterNode (filter, filter->getName(), this);
            addAndMakeVisible (node);
            internals->nodes.add (node);
            internals->sourceColumn.add (node);
            layOutSourceColumn();
        }
        else
        {
            auto* node = new FilterNode (context, filter, filter->getName(), zoom, filter->getPosX(), filter->getPosY(), this);
            addAndMakeVisible (node);
            node->createPinRecords();
            node->updateSize();
            internals->nodes.add (node);
        }
        // When addFilterNode is the caller, this runs before GraphManager::addFilter, so a
        // listener must not assume that the graph already holds the filter.
        callListeners ([&] (IGrapheditorCallbacks& l) { l.filterAdded (this, filter); });
        return 0;
    }

    // The node is built first and the graph is asked second. If the graph refuses, the node is
    // taken out again and the graph's code is returned; 0 means that both hold the filter.
    int GraphEditor::addFilterNode (GenericFilter* filter, juce::ReferenceCountedObject* context, int x, int y)
    {
        if (filter == nullptr || getGraphManager() == nullptr)
            return ResultCode::nullArgument;
        // A point outside the editor is replaced by the mouse position. createFilterFromStyle
        // passes on the -1, -1 from itemDropped, which is how a dropped style lands under the
        // pointer. In an editor 800 wide, x = 800 is still accepted and 801 is not.
        if (x < 0 || y < 0 || x > getWidth() || y > getHeight())
        {
            const auto mouse = getMouseXYRelative();
            x = mouse.x;
            y = mouse.y;
        }
        if (const int code = createNodeForFilter (filter, context); code != 0)
            return code;
        auto* node = internals->nodes.getLast();   // the one just made
        // The coordinates are tested again because the mouse may itself lie outside the editor. A
        // value of 0 or less leaves the node at the position it got from its filter. Side nodes
        // are skipped, as their place comes from the layout code.
        if (node != nullptr && node->isOrdinaryNode() && x > 0 && y > 0)
        {
            node->setTopLeftPosition (x, y);
            node->storePosition();
        }
        const int code = getGraphManager()->addFilter (filter);
        if (code != 0)
        {
            handleError (code, "Failed to add filter " + filter->getName());
            // The graph refused the filter: its node must not stay on screen.
            if (node != nullptr)
            {
                internals->nodes.removeFirstMatchingValue (node);
                // For a node that is not a source the cast gives null, which matches nothing in
                // the column. Both lists hold plain pointers, so they must drop the node before it
                // is deleted.
                internals->sourceColumn.removeFirstMatchingValue (dynamic_cast<SourceFilterNode*> (node));
                delete node;
                // Removing a source changes the share of the height that each remaining one gets.
                layOutSourceColumn();
            }
            return code;
        }
        return 0;
    }

    //==============================================================================
    void GraphEditor::layOutSourceColumn()
    {
        // With no sources there is nothing to place, and returning here also keeps h / n from
        // dividing by zero.
        const int n = internals->sourceColumn.size();
        if (n == 0)
            return;
        const int h = getHeight();
        // Integer division can leave a remainder, so each box is one pixel taller than its share
        // and overlaps the next instead of leaving a gap. With h = 100 and n = 3 the tops are 0,
        // 33 and 66, the height is 34, and the last box ends exactly at 100.
        for (int i = 0; i < n; ++i)
            internals->sourceColumn.getUnchecked (i)->setBounds (0, i * (h / n), sideNodeWidth, h / n + 1);
        for (auto* s : internals->sourceColumn)
            s->updatePinRects();
    }

    void GraphEditor::resized()
    {
        // A null resultNode means that no graph is loaded, so there are no nodes to place.
        if (resultNode == nullptr)
            return;
        layOutSourceColumn();
        resultNode->setBounds (getWidth() - sideNodeWidth, 0, sideNodeWidth, getHeight());
        // Filter positions are fractions of the editor size: 0.25 in an editor 800 wide gives x =
        // 200. Since the fraction itself is not rewritten here, repeated resizing does not add up
        // rounding errors.
        for (auto* n : internals->nodes)
            if (n->isOrdinaryNode())
                n->setTopLeftPosition ((int) (n->getFilter()->getPosX() * (float) getWidth()),
                                       (int) (n->getFilter()->getPosY() * (float) getHeight()));
        updatePinRects();
    }

    void GraphEditor::updatePinRects()
    {
        for (auto* n : internals->nodes)
            n->updatePinRects();
    }

    void GraphEditor::refreshAllPreviews()
    {
        for (auto* n : internals->nodes)
            n->refreshPreview();
    }

    //==============================================================================
    int GraphEditor::rebuildConnections()
    {
        // Walks the graph from the output side, so a link is met once, at its source. Existing
        // entries are not cleared, so internals->connections must be empty on entry or links would
        // be listed twice. The graph itself is only read.
        for (auto* node : internals->nodes)
        {
            auto& outs = node->getOutputPinRecords();
            for (int o = 0; o < outs.size(); ++o)
            {
                auto* out = dynamic_cast<OutputPin*> (outs[o]->getPin());
                if (out == nullptr || ! out->isConnected())
                    continue;
                juce::Array<Pin*> inputs;
                if (const int code = out->getConnections (&inputs); code != 0)
                {
                    handleError (code, "Failed to getFilters");
                    return code;
                }
                for (auto* in : inputs)
                    for (auto* dest : internals->nodes)
                    {
                        // The first node with a record for this input ends the search, and the
                        // break leaves only the loop over destination nodes. An input without a
                        // record in the editor gets no link.
                        int index = -1;
                        if (auto* record = dest->findInputRecord (in, &index))
                        {
                            // addConnection takes the output index from dragSourceIndex and not
                            // from a parameter, so the field has to be set before every call.
                            dragSourceIndex = o;
                            addConnection (node, outs[o], dest, record, index);
                            node->refreshPreview();
                            break;
                        }
                    }
            }
        }
        return 0;
    }

    // Records a link that the graph already holds; it makes no connection in the graph itself. The
    // caller must set dragSourceIndex first. For the result node it returns before recording
    // anything if the input turns out not to be fed.
    int GraphEditor::addConnection (FilterNode* sourceNode, FilterNodePin* outputPin, FilterNode* destNode,
                                    FilterNodePin* inputPin, int inputIndex)
    {
        // A normal destination redraws its own preview, while the result node refreshes just the
        // one layer, using the output pin that feeds it.
        if (destNode != resultNode)
            destNode->refreshPreview();
        else if (auto* in = dynamic_cast<InputPin*> (inputPin->getPin()))
        {
            auto* fed = in->getConnectedOutputPin();
            if (fed == nullptr)
                return ResultCode::nullArgument;
            resultNode->refreshLayerPreview (inputIndex, fed);
        }
        inputPin->setConnected (true);
        outputPin->setConnected (true);
        // The array owns the Connection and deletes it on removal, so a Connection pointer must
        // not be used after its entry has gone.
        internals->connections.add (new Connection (destNode, inputIndex, sourceNode, dragSourceIndex,
                                                    dynamic_cast<InputPin*> (inputPin->getPin()),
                                                    dynamic_cast<OutputPin*> (outputPin->getPin())));
        // A new row in the result node may have pushed later rows down, which makes the indices
        // stored in their links out of date.
        if (destNode == resultNode)
            reindexResultConnections();
        return 0;
    }

    void GraphEditor::reindexResultConnections()
    {
        if (resultNode == nullptr)
            return;
        // Each link is matched to its row again by input pin, and one with a changed index is
        // replaced by a fresh Connection. If a row is inserted at 1, the link that had index 1
        // finds its pin at 2 and is rebuilt with 2. Passing true to set deletes the old object, so
        // Connection pointers held by a caller become invalid.
        for (int i = 0; i < internals->connections.size(); ++i)
        {
            auto* c = internals->connections.getUnchecked (i);
            if (c->getInputNode() != resultNode)
                continue;
            int index = -1;
            if (resultNode->findInputRecord (c->getInputPin(), &index) != nullptr && index != c->getInputIndex())
                internals->connections.set (i, new Connection (resultNode, index, c->getOutputNode(), c->getOutputIndex(),
                                                               c->getInputPin(), c->getOutputPin()), true);
        }
    }

    //==============================================================================
    juce::Point<float> GraphEditor::pinEnd (FilterNode* node, FilterNodePin* record, bool rightEdge) const
    {
        // Record bounds are relative to the node, so adding the node's position gives editor
        // coordinates. For a node at (100, 50) with a 10 by 10 pin at (0, 20), the left end is
        // (100, 75) and the right end (110, 75).
        auto r = record->getBounds().toFloat() + node->getPosition().toFloat();
        return { rightEdge ? r.getRight() : r.getX(), r.getCentreY() };
    }

    // Type 0 gives a single Bezier curve; any other value gives three straight segments with 5
    // pixel steps at both ends.
    juce::Path GraphEditor::makeLinkPath (juce::Point<float> start, juce::Point<float> end, int type)
    {
        juce::Path path;
        path.startNewSubPath (start);
        if (type == 0)
        {
            // d is the vertical distance capped at 50, and it decides the shape. From (0, 0) to
            // (200, 30), d is 30 and half the width is 100, so both control points sit at x = 100.
            // From (0, 0) to (40, 80), d is 50 and half the width only 20, so they go to 50 and
            // -10, and the curve swings out past both pins. An end to the left of the start always
            // takes this second form.
            const int d = (int) juce::jmin (50.0f, std::abs (end.y - start.y));
            if ((end.x - start.x) / 2.0f > (float) d)
            {
                const float midX = (start.x + end.x) / 2.0f;
                path.cubicTo (midX, start.y, midX, end.y, end.x, end.y);
            }
            else
                path.cubicTo (start.x + (float) d, start.y, end.x - (float) d, end.y, end.x, end.y);
        }
        else
        {
            // The short steps take the line away from the pins before and after the slanted middle
            // part. They are not quite level, because the middle segment alone carries the change
            // in height only between these two points.
            path.lineTo (start.x + 5.0f, start.y);
            path.lineTo (end.x - 5.0f, end.y);
            path.lineTo (end);
        }
        return path;
    }

    // JUCE calls this after the child components have been painted, which is why links and
    // highlights appear on top of the nodes.
    void GraphEditor::paintOverChildren (juce::Graphics& g)
    {
        if (draggingLink)
        {
            g.drawArrow ({ dragStart, dragEnd }, 1.0f, 8.0f, 10.0f);
            // The break leaves only the pin loop, so this flag stops the search in the remaining
            // nodes and at most one pin lights up. The hit test is the same strict one that
            // handleMouseUp applies to the drop.
            bool found = false;
            for (auto* c : getChildren())
                if (auto* n = dynamic_cast<FilterNode*> (c); n != nullptr && ! found)
                    for (auto* r : n->getInputPinRecords())
                    {
                        auto screen = r->getBounds() + n->getPosition();
                        if (strictlyContains (screen, dragEnd))
                        {
                            drawHighlight (g, screen.toFloat());
                            found = true;
                            break;
                        }
                    }
        }

        g.setColour (juce::Colours::black.withAlpha (0.2f));
        for (auto* c : internals->connections)
        {
            auto* src = c->getOutputNode();
            auto* dst = c->getInputNode();
            // Indices were stored when the link was recorded, and rows may have changed since. A
            // link with a missing node or an index out of range is not drawn, which protects the
            // two record lookups below.
            if (src == nullptr || dst == nullptr
                 || ! juce::isPositiveAndBelow (c->getOutputIndex(), src->getOutputPinRecords().size())
                 || ! juce::isPositiveAndBelow (c->getInputIndex(), dst->getInputPinRecords().size()))
                continue;
            // Links leave from the right edge of an output pin and arrive at the left edge of an
            // input pin.
            const auto start = pinEnd (src, src->getOutputPinRecords()[c->getOutputIndex()], true);
            const auto end = pinEnd (dst, dst->getInputPinRecords()[c->getInputIndex()], false);
            g.strokePath (makeLinkPath (start, end, connectionType), juce::PathStrokeType (connectionType == 0 ? 2.0f : 1.5f));
        }

        if (pinHighlightShown)
            drawHighlight (g, pinHighlight.toFloat());
    }

    // rect is relative to the node and is stored in editor coordinates, so paintOverChildren can
    // draw it without knowing the node.
    void GraphEditor::showPinHighlight (juce::Rectangle<int> rect, FilterNode* node)
    {
        pinHighlight = rect + node->getPosition();
        pinHighlightShown = true;
        repaint();
    }

    void GraphEditor::hidePinHighlight()
    {
        // mouseMove calls this for each move it accepts, so the test avoids a repaint when no
        // highlight is showing.
        if (pinHighlightShown)
        {
            pinHighlightShown = false;
            repaint();
        }
    }

    //==============================================================================
    bool GraphEditor::discardStaleActions()
    {
        // Returns true only if the editor's own gesture action was dropped. With no undo manager
        // or no open saver there is nothing to do.
        auto* undo = ProjectLevelUndo::getLiveInstance();
        if (undo == nullptr || undo->hasNoOpenSaver())
            return false;
        // Only the editor's own gesture action can be known to be orphaned; the open scopes of
        // running operations (a slider drag, a dialog) belong to their owners and stay open.
        if (openAction != nullptr && ! openingAction)
        {
            // The action has to be marked as no change while it still exists, because reset
            // destroys the saver and thereby ends its scope.
            openAction->setNoChange();
            openAction.reset();
            return true;
        }
        writeToLog ("GraphEditor: " + juce::String (ProjectStateSaver::getDepth()) + " undo scope(s) of other operations still open; left to their owners");
        return false;
    }

    bool GraphEditor::beginUndoableAction (const juce::String& name, bool suspendRendering, const char* sourceFile, int line)
    {
        // A call made while a scope is open joins that scope, and its own name is ignored.
        // reconnectFilters depends on this: it opens its scope and then calls connectFilters, so
        // detaching and reattaching form one undo step.
        if (openAction != nullptr)
            return true;
        discardStaleActions();
        // While this flag is set, the mouse handlers return at once, so events that arrive during
        // the saver's construction cannot start or end a gesture. cancelRequested is cleared
        // before construction and read after it, so a cancel asked for in between is noticed.
        openingAction = true;
        cancelRequested = false;
        juce::ignoreUnused (sourceFile, line);
        openAction = std::make_unique<ProjectStateSaver> (name, suspendRendering);
        openingAction = false;
        // A cancelled start leaves openAction null and returns false, and the callers then begin
        // no drag.
        if (cancelRequested)
        {
            openAction->setNoChange();
            openAction.reset();
            return false;
        }
        return true;
    }

    bool GraphEditor::beginMoveFilter()
    {
        // The scope stays open for the whole move; handleMouseUp closes it by resetting
        // openAction.
        return beginUndoableAction (TRANS ("Move Filter"), false, "GraphEditor", __LINE__);
    }

    // Starts a link drag from an output pin. Returns false, with no drag begun, if the node, pin
    // or index is unusable or the undo scope was cancelled.
    bool GraphEditor::connectFilters (FilterNode* node, FilterNodePin* outputPin, int index)
    {
        // The source fields are written before the checks, so even a refused call replaces the
        // previous values. What marks a running drag is draggingLink, which is set last.
        dragSourceNode = node;
        dragSourcePin = outputPin;
        dragSourceIndex = index;
        if (node == nullptr || outputPin == nullptr || ! juce::isPositiveAndBelow (index, node->getOutputPinRecords().size()))
            return false;
        if (! beginUndoableAction (TRANS ("Connecting Filters"), true, "GraphEditor", __LINE__))
            return false;
        // The drag starts at the pin's centre in editor coordinates. Setting dragEnd to the same
        // point gives the arrow zero length until the first move, instead of drawing it to the end
        // of an earlier drag.
        dragStart = (outputPin->getBounds() + node->getPosition()).getCentre().toFloat();
        dragEnd = dragStart;
        draggingLink = true;
        return true;
    }

    void GraphEditor::updateLinkDrag (int x, int y, FilterNode* node)
    {
        // x and y are relative to node when one is given, otherwise to the editor; dragEnd is
        // always kept in editor coordinates.
        const auto p = (node != nullptr ? juce::Point<int> (x, y) + node->getPosition() : juce::Point<int> (x, y)).toFloat();
        if (resultNode != nullptr)
        {
            // Past the left edge of the result strip, the marker follows the pointer with y
            // measured from the top of the result node. Moving back out clears it.
            if (p.x > (float) resultNode->getX())
                resultNode->showDropMarker ((int) p.y - resultNode->getY());
            else
                resultNode->clearDropMarker();
        }
        dragEnd = p;
        repaint();
    }

    // Picks up an existing link by its input end and turns it into a drag from its output. Returns
    // false, leaving the link alone, if none ends at this pin or the undo scope is cancelled.
    bool GraphEditor::reconnectFilters (FilterNode* node, FilterNodePin* inputPin)
    {
        Connection* link = nullptr;
        for (auto* c : internals->connections)
            if (c->getInputNode() == node && c->getInputPin() == inputPin->getPin())
                link = c;
        if (link == nullptr || ! juce::isPositiveAndBelow (link->getOutputIndex(), link->getOutputNode()->getOutputPinRecords().size()))
            return false;
        if (node == resultNode)
            hidePinHighlight();
        // The scope must be open before the disconnect below, so that the undo step includes the
        // state with the link still in place.
        if (! beginUndoableAction (TRANS ("Reconnecting Filters"), true, "GraphEditor", __LINE__))
            return false;
        auto* src = link->getOutputNode();
        auto* srcRecord = src->getOutputPinRecords()[link->getOutputIndex()];
        // The counted reference keeps the input pin alive through the disconnect and the listener
        // calls.
        InputPin::Ptr in (link->getInputPin());
        in->disconnect();
        inputPin->setConnected (false);
        // An output may feed several inputs, so its flag is read back from the pin and not simply
        // cleared.
        srcRecord->setConnected (link->getOutputPin()->isConnected());
        connectFilters (src, srcRecord, link->getOutputIndex());
        callListeners ([&] (IGrapheditorCallbacks& l) { l.inputPinDetached (this, in.get()); });
        showFilterProperties (node->getFilter());
        // Removed last because removeObject deletes the Connection, and the lines above still read
        // its source node, index and output pin.
        internals->connections.removeObject (link);
        return true;
    }

    // For the result node a new input pin and row are created, so inputPin is not used and may be
    // null; for other nodes it must be an existing record. A negative index means that no layer
    // was chosen and puts the new row at the end. Returns 0 on success.
    int GraphEditor::connectPins (FilterNode* sourceNode, FilterNodePin* outputPin, FilterNode* destNode,
                                  FilterNodePin* inputPin, int index, bool strict)
    {
        draggingLink = false;
        auto* graph = getGraphManager();
        auto* out = dynamic_cast<OutputPin*> (outputPin->getPin());
        if (graph == nullptr || out == nullptr)
            return ResultCode::nullArgument;

        if (destNode == resultNode)
        {
            PinType type;
            if (out->getType (&type) != 0)
                type.kind = 1;
            // The result node takes image outputs only. With strict set the format must match as
            // well; handleMouseUp passes false, so a drop is checked by kind alone.
            if (type.kind != PinType::image || (strict && type.format != 1))
                return GraphErrorCode::pinTypesDiffer;
            auto* result = dynamic_cast<ResultFilter*> (resultNode->getFilter());
            int mode = index < 0 ? 0 : resultNode->getDropKind();
            int layer = index < 0 ? 0 : index;
            juce::OwnedArray<Property> saved;
            // True if the drop refers to an existing layer. Its properties are copied now, before
            // the replace branch disconnects the pin they are read from.
            const bool hadLayer = result != nullptr && juce::isPositiveAndBelow (layer, result->getNumInputPins()) && index >= 0;
            if (hadLayer)
                result->collectLayerPropertyCopies (result->getInputPin (layer), saved);
            // Replacing is done as a removal followed by an insert at the same place. With four
            // rows and layer 2 replaced, three rows remain and the new one goes in at min(3, 2) =
            // 2, so the other layers keep their order.
            if (mode == ResultFilterNode::dropReplace && hadLayer)
            {
                if (const int code = disconnectPin (result->getInputPin (layer)); code != 0)
                    return code;
                resultNode->getInputPinRecords().remove (layer);
                // Rows below the removed one have moved up, so their links need new indices before
                // the next insert shifts them again.
                reindexResultConnections();
                mode = ResultFilterNode::dropBefore;
            }
            auto* pin = resultNode->getFilter()->getInputPinForInsert (out, mode == 0 ? 1 : mode, layer);
            if (pin == nullptr)
                return GraphErrorCode::refused;
            // The row index has to agree with where the pin was inserted. Dropping after layer 1
            // of three gives min(3, 1 + 1) = 2, and the minimum keeps the index within the list.
            const int at = index < 0 ? resultNode->getInputPinRecords().size()
                                     : juce::jmin (resultNode->getInputPinRecords().size(), layer + (mode == ResultFilterNode::dropAfter ? 1 : 0));
            resultNode->getInputPinRecords().insert (at, new FilterNodePin (pin));
            // Must be set before addConnection, which stores it as the output index of the new
            // link.
            dragSourceIndex = sourceNode->getOutputPinRecords().indexOf (outputPin);
            addConnection (sourceNode, outputPin, resultNode, resultNode->getInputPinRecords()[at], at);
            if (hadLayer && result != nullptr)
            {
                // Blend mode, opacity, visibility and lock carry over; name, custom name and the
                // alpha map stay the new layer's own.
                juce::Array<Property*> fresh;
                result->getLayerProperties (pin, fresh);
                // Properties are paired by position, skipping indices 4 to 7, and the smaller size
                // bounds the loop if the lists differ in length. This also runs for drops before
                // or after a layer, so the new layer takes over the settings of the one it was
                // dropped on.
                for (int i = 0; i < juce::jmin (fresh.size(), saved.size()); ++i)
                    if (i < 4 || i > 7)
                        fresh[i]->assignValueFrom (saved[i]);
            }
            resultNode->updatePinRects();
            callListeners ([&] (IGrapheditorCallbacks& l) { l.pinAdded (this, pin); });
            return 0;
        }

        auto* in = dynamic_cast<InputPin*> (inputPin->getPin());
        if (in == nullptr)
            return ResultCode::nullArgument;
        // The input's present link is cut before the new one is tried. Its source is remembered
        // here so that the link can be put back if the graph refuses.
        FilterNode* oldSourceNode = nullptr;
        FilterNodePin* oldSourceRecord = nullptr;
        int oldIndex = 0;
        if (inputPin->isConnected())
            for (auto* c : internals->connections)
                if (c->getInputPin() == in)
                {
                    // These values are copied out first because disconnectInput deletes c. The
                    // break is needed for the same reason: the array being walked has just
                    // changed.
                    oldSourceNode = c->getOutputNode();
                    oldIndex = c->getOutputIndex();
                    oldSourceRecord = oldSourceNode->getOutputPinRecords()[oldIndex];
                    disconnectInput (destNode, inputPin);
                    break;
                }
        const int code = graph->connectPins (out, in);
        if (code == 0)
        {
            dragSourceIndex = sourceNode->getOutputPinRecords().indexOf (outputPin);
            addConnection (sourceNode, outputPin, destNode, inputPin, destNode->getInputPinRecords().indexOf (inputPin));
            if (destNode->isSelected())
                showFilterProperties (destNode->getFilter());
            return 0;
        }
        // The new link was refused, so the earlier one is made again in the graph and recorded
        // again. The caller still receives the code of the failed attempt.
        if (oldSourceRecord != nullptr)
            if (auto* oldOut = dynamic_cast<OutputPin*> (oldSourceRecord->getPin()); oldOut != nullptr && graph->connectPins (oldOut, in) == 0)
            {
                dragSourceIndex = oldIndex;
                addConnection (oldSourceNode, oldSourceRecord, destNode, inputPin, destNode->getInputPinRecords().indexOf (inputPin));
            }
        return code;
    }

    int GraphEditor::disconnectInput (FilterNode* node, FilterNodePin* inputPin)
    {
        // Removing the link deletes c and changes the array, so the method returns from inside the
        // loop. An input without a recorded link gives notFound.
        for (auto* c : internals->connections)
            if (c->getInputNode() == node && c->getInputPin() == inputPin->getPin())
            {
                InputPin::Ptr in (c->getInputPin());
                in->disconnect();
                inputPin->setConnected (false);
                if (auto* src = c->getOutputNode(); src != nullptr)
                    if (auto* r = src->getOutputPinRecords()[c->getOutputIndex()])
                        r->setConnected (c->getOutputPin()->isConnected());
                internals->connections.removeObject (c);
                repaint();
                return 0;
            }
        return GraphErrorCode::notFound;
    }

    // Accepts either end of a link: an input pin loses its own link, while an output pin feeding
    // three inputs loses all three.
    int GraphEditor::disconnectPin (Pin* pin)
    {
        if (pin == nullptr)
            return ResultCode::nullArgument;
        // Links are collected and removed after the loop, because removing them here would shift
        // the array being walked.
        juce::Array<Connection*> gone;
        for (auto* c : internals->connections)
        {
            if (c->getInputPin() != pin && c->getOutputPin() != pin)
                continue;
            InputPin::Ptr in (c->getInputPin());
            if (const int code = in->disconnect(); code != 0)
                return code;
            if (auto* r = c->getInputNode()->findInputRecord (in.get()))
                r->setConnected (false);
            // The output may still feed other inputs, so its flag follows the pin's real state.
            if (auto* r = c->getOutputNode()->getOutputPinRecords()[c->getOutputIndex()])
                r->setConnected (c->getOutputPin()->isConnected());
            // The property page is refreshed only when the pin passed in is the input of a
            // selected node other than the result node.
            if (c->getInputPin() == pin && c->getInputNode()->isSelected() && c->getInputNode() != resultNode)
                showFilterProperties (c->getInputNode()->getFilter());
            gone.add (c);
        }
        for (auto* c : gone)
            internals->connections.removeObject (c);
        repaint();
        return 0;
    }

    void GraphEditor::removeConnectionsOf (FilterNode* node)
    {
        // Runs backwards so that removing an entry does not move those still to be visited. Only
        // the editor's records go; the pins in the graph are not touched.
        for (int i = internals->connections.size(); --i >= 0;)
        {
            auto* c = internals->connections.getUnchecked (i);
            if (c->getInputNode() == node || c->getOutputNode() == node)
                internals->connections.remove (i);
        }
    }

    // Takes a filter out and, where the types allow, joins its source directly to the inputs it
    // fed: A to F to B and C becomes A to B and A to C. Only input pin 0 and output pin 0 take
    // part in this bridging.
    int GraphEditor::removeFilterNode (FilterNode* node)
    {
        if (node == nullptr || node->getParentComponent() != this)
            return 7;
        auto* graph = getGraphManager();
        // The counted reference keeps the filter alive until the end of the method, even once the
        // graph has let go of it. The neighbours are read now because bridgeFilter may rewire
        // them.
        GenericFilter::Ptr filter (node->getFilter());
        OutputPin::Ptr upstream;
        juce::ReferenceCountedArray<InputPin> downstream;
        if (filter->getNumInputPins() > 0)
            upstream = filter->getInputPin (0)->getSource();
        if (filter->getNumOutputPins() > 0)
            downstream = filter->getOutputPin (0)->getConnectedInputs();

        // The old links are only noted and their pin flags cleared here; the Connection objects
        // are deleted after the bridged ones have been built.
        juce::Array<Connection*> links;
        for (auto* c : internals->connections)
            if (c->getInputNode() == node || c->getOutputNode() == node)
            {
                links.add (c);
                if (c->getInputNode() == node)
                {
                    if (auto* r = c->getOutputNode()->getOutputPinRecords()[c->getOutputIndex()]) r->setConnected (false);
                }
                else if (auto* r = c->getInputNode()->findInputRecord (c->getInputPin()))
                    r->setConnected (false);
            }

        // Owns the new links until they are handed over one by one below; removeAndReturn gives up
        // ownership, so each Connection has a single owner at any time.
        juce::OwnedArray<Connection> bridged;
        const bool bridgeable = upstream != nullptr && ! downstream.isEmpty()
                                && filter->getInputPin (0)->isTypeCompatible (filter->getOutputPin (0)->getType(), false);
        // The order of the operands matters: bridgeFilter is called even if bridgeable is false,
        // and swapping the two would skip it. bridgeable is worked out earlier because it reads
        // the filter's pins before the graph changes them.
        if (graph->bridgeFilter (filter.get()) == 0 && bridgeable)
        {
            FilterNode* upNode = findNodeForFilter (upstream->getOwner());
            int upIndex = upNode != nullptr ? upstream->getOwner()->indexOfOutputPin (upstream.get()) : -1;
            for (auto* in : downstream)
                if (auto* downNode = findNodeForFilter (in->getOwner()); downNode != nullptr && upNode != nullptr)
                {
                    int downIndex = -1;
                    auto* record = downNode->findInputRecord (in, &downIndex);
                    // A downstream input without a record, or an output index that was not found,
                    // gets no link on screen. This also guards the record lookup with upIndex
                    // below.
                    if (record == nullptr || upIndex < 0)
                        continue;
                    record->setConnected (true);
                    upNode->getOutputPinRecords()[upIndex]->setConnected (true);
                    bridged.add (new Connection (downNode, downIndex, upNode, upIndex, in, upstream.get()));
                }
        }
        for (auto* c : links)
            internals->connections.removeObject (c);
        while (! bridged.isEmpty())
            internals->connections.add (bridged.removeAndReturn (0));

        // The property page and the listeners are told before the graph drops the filter, so they
        // can still look at it in its graph.
        if (propertyPage != nullptr)
            propertyPage->filterRemoving (this, filter.get());
        callListeners ([&] (IGrapheditorCallbacks& l) { l.filterRemoving (this, filter.get()); });
        if (const int code = graph->removeFilter (filter.get()); code != 0)
            return code;

        removeChildComponent (node);
        internals->nodes.removeFirstMatchingValue (node);
        internals->sourceColumn.removeFirstMatchingValue (dynamic_cast<SourceFilterNode*> (node));
        if (hoverNode == node) hoverNode = nullptr;
        layOutSourceColumn();
        repaint();
        return 0;
    }

    //==============================================================================
    void GraphEditor::handleMouseUp (const juce::MouseEvent& e, FilterNode* node)
    {
        // A right click that did not move opens the menu, unless suppressNextPopup swallows this
        // one. Returning here leaves the drag state and the undo scope as they are.
        if (e.mods.isPopupMenu() && e.getDistanceFromDragStart() == 0)
        {
            if (suppressNextPopup)
                suppressNextPopup = false;
            else
                showEmptyAreaMenu (e.getEventRelativeTo (this).getPosition());
            return;
        }
        if (resultNode != nullptr)
            resultNode->clearDropMarker();
        bool triedLink = false;
        // JUCE sends the release to the component where the press began, so node is not the drop
        // target. The target has to be looked up by position.
        if (draggingLink && node != nullptr)
        {
            draggingLink = false;
            triedLink = true;
            const auto at = e.getEventRelativeTo (this).position;
            FilterNode* target = nullptr;
            // The topmost node under the release point (front children last).
            for (int i = getNumChildComponents(); --i >= 0 && target == nullptr;)
                if (auto* n = dynamic_cast<FilterNode*> (getChildComponent (i)); n != nullptr && n->isVisible()
                                                                                 && n->getBounds().contains (at.toInt()))
                    target = n;
            if (target == nullptr && resultNode != nullptr && resultNode->getBounds().contains (at.toInt()))
                target = resultNode;
            if (target != nullptr && target != dragSourceNode && dragSourceNode != nullptr && dragSourcePin != nullptr)
            {
                // Stays at -1 if no pin was hit. Afterwards, 0 keeps the undo step, a positive
                // code drops it and shows a message, and a negative one drops it silently.
                int code = -1;
                if (target != resultNode)
                {
                    for (auto* r : target->getInputPinRecords())
                        if (strictlyContains (r->getBounds() + target->getPosition(), dragEnd))
                        {
                            code = connectPins (dragSourceNode, dragSourcePin, target, r, 0, false);
                            break;
                        }
                    showFilterProperties (dragSourceNode->getFilter());
                }
                else if (dragEnd.x > (float) resultNode->getX())
                {
                    // No pin record is passed because connectPins creates the result node's input
                    // pin itself.
                    code = connectPins (dragSourceNode, dragSourcePin, resultNode, nullptr, resultNode->getDropIndex(), false);
                    selectNode (resultNode);
                }
                if (code > 0)
                {
                    if (openAction != nullptr)
                        openAction->setNoChange();
                    juce::String message = "Failed to connect the " + dragSourceNode->getNodeName() + " filter node to the "
                                           + target->getNodeName() + " filter node";
                    if (code == GraphErrorCode::pinTypesDiffer)
                        message << ".\nReason: incompatible input/output pins";
                    handleError (code, message);
                }
                else if (code < 0 && openAction != nullptr)
                    openAction->setNoChange();
            }
            else if (openAction != nullptr && dragSourceNode != nullptr)
                openAction->setNoChange();   // released over nothing: the detached end stays loose only on a re-route
            hidePinHighlight();
            repaint();
        }
        // Reset on every release that gets this far, whether or not a link was being dragged, so
        // no state is carried into the next gesture.
        draggingLink = false;
        hoverNode = dragSourceNode = nullptr;
        dragSourcePin = nullptr;
        if (resultNode != nullptr)
            resultNode->pruneUnconnectedRows();   // a layer whose link went has gone from the result filter
        // Ends the undo scope of a link drag or a node move. It comes after the pruning, so
        // changes to the result rows still belong to the same step.
        openAction.reset();
        // Previews are requested only after a link attempt, and a render manager is not created
        // just for that.
        if (triedLink)
            if (auto* rm = RenderManager::getInstanceWithoutCreating())
                rm->requestNodePreviews();
        repaint();
    }

    //==============================================================================
    bool GraphEditor::isDuplicate (const juce::MouseEvent& e, juce::Time& last)
    {
        // An event with the same or an earlier time than the last one counts as a repeat. Move,
        // down and up each keep their own stamp, so a press and a release with equal times do not
        // cancel each other.
        if (e.eventTime <= last)
            return true;
        last = e.eventTime;
        return false;
    }

    void GraphEditor::mouseMove (const juce::MouseEvent& e)
    {
        // isDuplicate is evaluated first and stores the event time even if openingAction then
        // causes the event to be dropped.
        if (isDuplicate (e, lastMove) || openingAction)
            return;
        hidePinHighlight();
    }

    void GraphEditor::mouseDown (const juce::MouseEvent& e)
    {
        if (isDuplicate (e, lastDown) || openingAction)
            return;
        // Pressing on the empty area clears the selection: the nodes are told that the selected
        // one is null, just as selectNode tells them which one is chosen.
        for (auto* c : getChildren())
            if (auto* n = dynamic_cast<FilterNode*> (c))
                n->setSelected (nullptr);
    }

    void GraphEditor::mouseUp (const juce::MouseEvent& e)
    {
        if (isDuplicate (e, lastUp) || openingAction)
            return;
        handleMouseUp (e, nullptr);
    }

    void GraphEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
    {
        if (openingAction || w.deltaY == 0)
            return;
        // With Ctrl the wheel changes only the selected ordinary nodes, each from its own zoom.
        // Without it the editor's shared zoom changes and is given to all ordinary nodes,
        // including those sized separately before.
        if (e.mods.isCtrlDown())
        {
            for (auto* n : internals->nodes)
                if (n->isOrdinaryNode() && n->isSelected())
                {
                    n->changeMagnification (w.deltaY);
                    n->setZoom (n->getZoom());
                    n->refreshPreview();
                }
        }
        else
        {
            // Only the sign of the wheel movement counts; each event moves zoom by 0.1 between 0.3
            // and 1.8. Repeated float additions may stop at something like 1.7999999, and without
            // the small margin one more step would then reach 1.9.
            if (w.deltaY > 0 && zoom < 1.8f - 1.0e-4f)
                zoom += 0.1f;
            else if (w.deltaY < 0 && zoom > 0.3f + 1.0e-4f)
                zoom -= 0.1f;
            for (auto* n : internals->nodes)
                if (n->isOrdinaryNode())
                {
                    n->setZoom (zoom);
                    n->refreshPreview();
                }
        }
        // Pin rectangles are worked out again before the repaint, because links and hit tests read
        // their positions.
        updatePinRects();
        repaint();
    }

    bool GraphEditor::keyPressed (const juce::KeyPress& key)
    {
        if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
            return false;
        juce::Array<FilterNode*> chosen;
        // Returning false leaves the key unhandled, so JUCE can offer it to the parent component.
        // The selection test comes first, as chosen[0] exists only if it succeeded. Of several
        // selected nodes, only the first gets the command.
        if (! getSelectedNodes (chosen) || ! chosen[0]->isOrdinaryNode())
            return false;
        chosen[0]->performCommand (1, nullptr);
        return true;
    }

    void GraphEditor::modifierKeysChanged (const juce::ModifierKeys& mods)
    {
        ctrlDown = mods.isCtrlDown();
    }

    //==============================================================================
    void GraphEditor::showFilterProperties (GenericFilter* filter)
    {
        if (propertyPage != nullptr && filter != nullptr)
            propertyPage->setTargetFilter (filter, 0);
    }

    void GraphEditor::selectNode (FilterNode* node)
    {
        // Rejects null and nodes that are not in the list. selectFilter relies on this when a
        // filter has no node.
        if (! internals->nodes.contains (node))
            return;
        for (auto* c : getChildren())
            if (auto* n = dynamic_cast<FilterNode*> (c))
                n->setSelected (node);
        // Only ordinary nodes are raised, so the result and source strips do not cover them.
        // Passing false raises the node without taking the keyboard focus.
        for (auto* c : getChildren())
            if (auto* n = dynamic_cast<FilterNode*> (c); n != nullptr && n->isSelected() && n != resultNode
                                                           && dynamic_cast<SourceFilterNode*> (n) == nullptr)
                n->toFront (false);
        repaint();
        if (propertyPage != nullptr)
        {
            if (node == resultNode)
            {
                // For the result node the page shows the chosen layer through a wrapper, not the
                // filter as a whole. If no row is selected, the page keeps what it was showing.
                if (auto* result = dynamic_cast<ResultFilter*> (resultNode->getFilter()); result != nullptr && resultNode->getSelectedLayerRow() >= 0)
                {
                    auto* layer = new PropertySetWrapper (result, resultNode->getSelectedLayerRow());
                    wrapper = layer;
                    propertyPage->setTargetFilter (layer, 0);
                }
            }
            else
                propertyPage->setTargetFilter (node->getFilter(), 0);
        }
        // Listeners receive the filter's first output pin, or null if there is no filter or it has
        // no outputs, so they must accept null.
        auto* f = node->getFilter();
        auto* pin = f != nullptr && f->getNumOutputPins() > 0 ? f->getOutputPin (0) : nullptr;
        callListeners ([&] (IGrapheditorCallbacks& l) { l.pinSelected (this, pin); });
    }

    void GraphEditor::selectFilter (GenericFilter* filter)
    {
        selectNode (findNodeForFilter (filter));
    }

    void GraphEditor::selectPin (FilterNodePin* record)
    {
        // Only output pins are announced; selecting an input pin or null just repaints.
        if (record != nullptr)
            if (auto* out = dynamic_cast<OutputPin*> (record->getPin()))
                callListeners ([&] (IGrapheditorCallbacks& l) { l.pinSelected (this, out); });
        repaint();
    }

    //==============================================================================
    bool GraphEditor::isInterestedInDragSource (const SourceDetails& d)
    {
        // The drag source must use exactly these texts as its description. JUCE delivers
        // itemDropped only to a target that returned true here.
        const auto text = d.description.toString();
        return text == "Style from StyleDB" || text == "Preset from StyleDB";
    }

    void GraphEditor::itemDropped (const SourceDetails& d)
    {
        // sourceComponent is a weak reference and may have become null; the cast then gives null
        // and the drop is ignored.
        if (auto* provider = dynamic_cast<IStyleFactoryProvider*> (d.sourceComponent.get()))
        {
            createFilterFromStyle (provider, -1, -1);
            if (auto* rm = RenderManager::getInstanceWithoutCreating())
                rm->requestNodePreviews();
        }
    }

    // A null return means the caller has nothing more to report: the error was already shown here,
    // or the user cancelled, which stays silent.
    GenericFilter::Ptr GraphEditor::makeFilter (IStyleFactory& factory)
    {
        GenericFilter::Ptr filter;
        FilterInfo info;
        const int code = factory.create (filter, &info, {});
        if (code == 0 && filter != nullptr)
            return filter;
        if (code != GenericFilter::cancelled)
            handleError (code, "Failed to create Filter: ");
        return {};
    }

    GenericFilter::Ptr GraphEditor::createFilterFromStyle (IStyleFactoryProvider* provider, int x, int y)
    {
        if (provider == nullptr || getGraphManager() == nullptr)
            return {};
        auto factory = provider->getStyleFactory();
        if (factory == nullptr)
            return {};
        const auto itemName = factory->getItem() != nullptr ? factory->getItem()->getName() : juce::String();
        // Opened before the filter is made, so that creating and adding it form one undo step. The
        // returns above it come early enough that no step exists yet.
        ProjectStateSaver step (TRANS ("Drop {0} to Style Editor").replace ("{0}", itemName));
        auto filter = makeFilter (*factory);
        if (filter == nullptr || addFilterNode (filter.get(), getContext(), x, y) != 0)
        {
            step.setNoChange();
            return {};
        }
        filter->invalidate();
        // Runs only now because the command is carried out by the node, which exists once
        // addFilterNode has succeeded.
        if (factory->needsPostProcessing())
            if (auto* node = findNodeForFilter (filter.get()))
                node->performCommand (16, nullptr);
        return filter;
    }

    // where is -1 to insert before the selected node and 1 to insert after it. Exactly one node
    // must be selected; other input returns 1 without changing the graph.
    int GraphEditor::insertFilter (IStyleFactory* factory, int where)
    {
        juce::Array<FilterNode*> chosen;
        getSelectedNodes (chosen);
        if (chosen.size() != 1 || (where != -1 && where != 1) || factory == nullptr || getGraphManager() == nullptr)
            return 1;
        GenericFilter::Ptr made;
        FilterInfo info;
        // The filter is created before the undo step is opened, so a failure or a cancel needs no
        // cleanup. Unlike makeFilter, this shows no message and leaves the code to the caller.
        if (const int code = factory->create (made, &info, {}); code != 0 || made == nullptr)
            return code != 0 ? code : 1;
        ProjectStateSaver step (TRANS ("Insert Filter"));
        auto* selected = chosen[0]->getFilter();
        // The layer matters only for inserting before the result node. With no row selected, a
        // value such as -1 becomes 0, the first layer.
        const int layer = chosen[0] == resultNode ? juce::jmax (0, resultNode->getSelectedLayerRow()) : 0;
        const int code = where == -1 ? getGraphManager()->insertFilterBefore (selected, layer, made.get(), info.name)
                                     : getGraphManager()->insertFilterAfter (selected, 0, 0, made.get(), info.name, 1);
        if (code != 0)
        {
            step.setNoChange();
            return code;
        }
        // The graph has rewired the pins by itself, so all nodes and links are rebuilt from it.
        // This deletes the nodes in chosen, which is why the new one is selected through its
        // filter.
        reload();
        selectFilter (made.get());
        return 0;
    }

    int GraphEditor::replaceSelectedFilter (IStyleFactoryProvider* provider)
    {
        juce::Array<FilterNode*> chosen;
        if (! getSelectedNodes (chosen) || provider == nullptr)
            return ResultCode::doesNotExist;
        auto factory = provider->getStyleFactory();
        if (factory == nullptr)
            return ResultCode::doesNotExist;
        // Of several selected nodes only the first is replaced, and its result code is passed on
        // unchanged.
        return chosen[0]->replaceFilter (factory.get(), factory->getItem());
    }

    int GraphEditor::createStyleFromOutput (Pin* pin)
    {
        auto* output = dynamic_cast<OutputPin*> (pin);
        if (output == nullptr)
            return ResultCode::nullArgument;
        auto* publishing = StylePublishing::get();
        // Both the pointer and the callable behind it are tested before the call. The ok below
        // means that publishing was started; it says nothing about the outcome.
        if (publishing == nullptr || ! *publishing)
            return ResultCode::notPossible;
        (*publishing) (output, getGraphManager(), this);
        return ResultCode::ok;
    }

    //==============================================================================
    void showFilterCommandError (int code, const juce::String& message, juce::Component* parent)
    {
        // A full stop is added after the message, so callers pass their text without one.
        getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                           "\n" + message + ".\n\n" + "Error:#" + juce::String (code), TRANS ("OK"), parent);
    }

    void GraphEditor::handleError (int code, const juce::String& message)
    {
        showFilterCommandError (code, message, this);
    }

    void GraphEditor::showEmptyAreaMenu (juce::Point<int> at)
    {
        juce::PopupMenu menu;
        menu.addItem (100, TRANS ("Save Style"));
        menu.addItem (101, TRANS ("Save Style As..."));
        menu.addSeparator();
        // The builder must live until the command has run, because performEmptyAreaCommand asks it
        // which style belongs to the chosen id.
        CategoryMenuBuilder builder;
        builder.addCategoryTree (menu, 200, false, {}, nullptr, false, nullptr);
        menu.addSeparator();
        auto* rm = RenderManager::getInstanceWithoutCreating();
        // One of the two entries is offered: cancel while rendering may run and the user has not
        // paused it, otherwise render.
        if (rm != nullptr && rm->mayRender() && ! userPausedRendering)
            menu.addItem (103, TRANS ("Cancel Rendering"));
        else
            menu.addItem (102, TRANS ("Render"));
        if (auto* undo = ProjectLevelUndo::getLiveInstance(); undo != nullptr && ! undo->hasNoOpenSaver())
        {
            menu.addSeparator();
            menu.addItem (105, TRANS ("Clean undo buffer"));
        }
        // show blocks until the menu closes and returns 0 if nothing was chosen, which the command
        // handler ignores.
        performEmptyAreaCommand (menu.show(), &builder, at);
    }

    void GraphEditor::performEmptyAreaCommand (int id, CategoryMenuBuilder* builder, juce::Point<int> at)
    {
        // Fixed commands use ids from 100 to 105, and style entries use ids above 200, which are
        // handled after the switch.
        switch (id)
        {
            case 0:
                return;
            case 100:
            case 101:
                // The callback gets true for Save Style As. Without a callback both commands
                // create a style from the result filter's first output.
                if (onSaveStyle)
                    onSaveStyle (id == 101);
                else if (auto* result = getGraphManager() != nullptr ? getGraphManager()->getResultFilter() : nullptr)
                    createStyleFromOutput (result->getOutputPin (0));
                return;
            case 102:
            {
                // The user's own pause: the suspend counter stays with the guards that hold it.
                userPausedRendering = false;
                // The user asked for rendering, so the manager is created here if there is none,
                // unlike in the cancel branch.
                auto* rm = RenderManager::getInstance();
                rm->enableRendering();
                juce::Array<FilterNode*> chosen;
                if (getSelectedNodes (chosen))
                    chosen[0]->refreshPreview();
                rm->requestNodePreviews();
                return;
            }
            case 103:
                // The flag stays set after the abort, so the menu offers Render until that command
                // clears it.
                userPausedRendering = true;
                if (auto* rm = RenderManager::getInstanceWithoutCreating())
                    rm->abortAll();
                return;
            case 105:
                discardStaleActions();
                return;
            default:
                break;
        }
        // 200 is the base passed to addCategoryTree and does not count as a style. Without a
        // builder an id cannot be resolved.
        if (id <= 200 || builder == nullptr)
            return;
        // The step covers making the factory, the filter and the node. Both failure exits mark it
        // as no change, so a cancelled choice adds nothing to undo.
        ProjectStateSaver step (TRANS ("Insert Filter"));
        auto factory = builder->createStyleFactoryForItemId (id);
        if (factory == nullptr)
        {
            step.setNoChange();
            return;
        }
        auto filter = makeFilter (*factory);
        // The node goes where the menu was opened, not where the mouse is after an entry has been
        // picked.
        if (filter == nullptr || addFilterNode (filter.get(), getContext(), at.x, at.y) != 0)
        {
            step.setNoChange();
            return;
        }
        filter->invalidate();
    }
}
