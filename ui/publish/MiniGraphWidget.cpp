/*
 * Draws a small picture of a filter graph: a grey box for each filter other than the result, and
 * an orange marker over the selected one. A builder fills the widget's surface once, either
 * computing positions from the pin connections or copying the node bounds of a graph editor, and
 * adds the marker last. In the computed case boxes are made first, then the connections between
 * them, and the layout writes column, centre and scale back into the boxes. After that,
 * selectFilter finds a box by its filter's global id and hands it to the marker, which draws the
 * box in its place.
 */
#include "ui/publish/MiniGraphWidget.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/FilterNode.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "model/pins/PinInfo.h"
#include <cmath>

namespace quill
{
    namespace
    {
        const juce::Colour boxGrey = juce::Colour (0xFF808080).withAlpha (0.8f);
        const juce::Colour markerOrange (0xFFFFA500);
        constexpr const char* markerName = "SelectionMarker";

        // True for a box that is not a source, generator or result. Only these boxes are shifted
        // out of column 0, ranked within their column and scaled by layoutMiniGraph.
        bool isMiddle (const RectangleObject* box)
        {
            const int kind = box->getFilterKind();
            return kind != GenericFilter::sourceKind && kind != GenericFilter::generatorKind && kind != GenericFilter::resultKind;
        }

        // 10^e by repeated squaring in float; a negative exponent gives the reciprocal.
        float powerOfTen (int e)
        {
            const bool negative = e < 0;
            unsigned n = (unsigned) (negative ? -e : e);
            float base = 10.0f, result = 1.0f;
            // For e = 5 (binary 101) result takes 10, base grows to 100 and then 10000, and result
            // ends at 100000. For e = 0 the loop does not run and the result is 1.
            while (n != 0)
            {
                if ((n & 1) != 0)
                    result *= base;
                base *= base;
                n >>= 1;
            }
            return negative ? 1.0f / result : result;
        }
    }

    //==============================================================================
    RectangleObject::RectangleObject (GenericFilter* f) : filter (f)
    {
        collectPins();
    }

    RectangleObject::RectangleObject (GenericFilter* f, float bx, float by, float w, float h, juce::Colour c)
        : x (bx), y (by), width (w), height (h), colour (c), filter (f)
    {
        collectPins();
    }

    // Keeps each pin at the same index it has in the filter. The connection code uses these
    // positions as pin indexes, so an entry is added even when the pin is null or its info cannot
    // be read; its name is then empty.
    void RectangleObject::collectPins()
    {
        if (filter == nullptr)
            return;
        auto nameOf = [] (Pin* pin)
        {
            PinInfo info;
            return pin != nullptr && pin->getPinInfo (&info) == 0 ? info.name : juce::String();
        };
        for (int i = 0; i < filter->getNumInputPins(); ++i)
            inputPins.add ({ filter->getInputPin (i), nameOf (filter->getInputPin (i)) });
        for (int i = 0; i < filter->getNumOutputPins(); ++i)
            outputPins.add ({ filter->getOutputPin (i), nameOf (filter->getOutputPin (i)) });
    }

    int RectangleObject::getFilterKind() const
    {
        // A box without a filter reports -1; such a box also has no pins.
        return filter != nullptr ? filter->getKind() : -1;
    }

    // Shrinks the box about its own centre and leaves x, y, width and height unscaled. A 22.5 x 30
    // box at 0, 0 with scale 0.3 gives 6.75 x 9 at 7.875, 10.5, so the centre set by the layout
    // holds at any scale.
    juce::Rectangle<float> RectangleObject::getScaledBox() const
    {
        const float sw = width * scale, sh = height * scale;
        return { x + width / 2 - sw / 2, y + height / 2 - sh / 2, sw, sh };
    }

    juce::Rectangle<float> RectangleObject::getBounds() const
    {
        return getScaledBox();
    }

    void RectangleObject::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        // While selected, the box is painted by the marker. The grey is translucent, so painting
        // it here as well would make it darker.
        if (hiddenBySelection)
            return;
        juce::Path p;
        p.addRoundedRectangle (getScaledBox(), width / 10);
        g.setColour (colour);
        g.fillPath (p, viewTransform);
    }

    //==============================================================================
    SelectionMarker::SelectionMarker (juce::Colour c) : colour (c)
    {
        setName (markerName);
    }

    void SelectionMarker::setTarget (RectangleObject* newTarget)
    {
        // The old target is released before the new one is hidden. Selecting the same box again
        // therefore leaves it hidden; in the other order it would be shown and painted twice. The
        // target is dereferenced here and in paint, so a box must stay alive for as long as it is
        // the target.
        if (target != nullptr)
            target->hiddenBySelection = false;
        if (newTarget != nullptr)
            newTarget->hiddenBySelection = true;
        target = newTarget;
    }

    void SelectionMarker::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        if (target == nullptr)
            return;
        const auto box = target->getScaledBox();
        juce::Path filled;
        filled.addRoundedRectangle (box, target->width / 10);
        g.setColour (target->colour);
        g.fillPath (filled, viewTransform);

        // The outline is 2 wide and centred on its path. One unit outward puts it just outside the
        // box; for a source, one unit inward keeps it within the box, which matters because
        // buildMiniGraphFromGraph places sources at x = 0.
        const float a = target->getFilterKind() != GenericFilter::sourceKind ? 1.0f : -1.0f;
        juce::Path outline;
        outline.addRoundedRectangle (box.expanded (a), target->width / 10);
        g.setColour (colour);
        g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), viewTransform);
    }

    //==============================================================================
    MiniGraphWidget::MiniGraphWidget()
    {
        auto surface = std::make_unique<DrawingSurface> (editor, layerId);
        surface->setWantsKeyboardFocus (true);
        // Ownership passes to the editor here, so the surface is set up before the move and
        // reached through getSurface afterwards.
        editor.addSurface (std::move (surface));
        editor.addListener (this);
        editor.setBackgroundColour (juce::Colour (0xFFD3D3D3));
    }

    MiniGraphWidget::~MiniGraphWidget() = default;

    DrawingSurface* MiniGraphWidget::getSurface() const
    {
        for (int i = 0; i < editor.getSurfaceCount(); ++i)
            if (auto* s = editor.getSurface (i); s != nullptr && s->getLayerId() == layerId)
                return s;
        return nullptr;
    }

    // Looks the marker up by name on each call, so no pointer to it has to be kept valid. The
    // result is null when there is no surface or the object of that name is not a marker.
    SelectionMarker* MiniGraphWidget::getMarker() const
    {
        auto* s = getSurface();
        return s != nullptr ? dynamic_cast<SelectionMarker*> (s->findDisplayObject (markerName)) : nullptr;
    }

    // Compares filter pointers, whereas selectFilter compares global ids.
    RectangleObject* MiniGraphWidget::findBox (GenericFilter* filter) const
    {
        if (auto* s = getSurface())
            for (int i = 0; i < s->getNumDisplayObjects(); ++i)
                if (auto* box = dynamic_cast<RectangleObject*> (s->getDisplayObject (i)); box != nullptr && box->getFilter() == filter)
                    return box;
        return nullptr;
    }

    void MiniGraphWidget::resized()
    {
        // The tool buttons are not placed: the picture is too small for them.
        const int w = getWidth(), h = getHeight(), t = 20;
        verticalScrollBar.setBounds (w - t, 0, t, h - t);
        horizontalScrollBar.setBounds (0, h - t, w - t, t);
        // The editor gets what the two 20-wide bars leave: 180 x 130 in a 200 x 150 widget.
        // buildMiniGraphFromGraph subtracts the same 20 for its canvas, so the two must change
        // together.
        editor.setBounds (0, 0, w - t, h - t);
    }

    void MiniGraphWidget::selectFilter (HasProperties* filter)
    {
        auto* surface = getSurface();
        auto* marker = getMarker();
        // Without a marker there is nothing to select with, so a call made before a builder has
        // run has no effect.
        if (surface == nullptr || marker == nullptr)
            return;
        if (filter == nullptr)
        {
            // Null clears the selection, and the box that was marked paints itself again.
            marker->setTarget (nullptr);
            repaint();
            editor.repaint();
            return;
        }
        // An id that no box carries leaves the marker on its present target.
        const auto id = filter->getGlobalId();
        for (int i = 0; i < surface->getNumDisplayObjects(); ++i)
            if (auto* box = dynamic_cast<RectangleObject*> (surface->getDisplayObject (i)); box != nullptr && box->filterId == id)
            {
                marker->setTarget (box);
                repaint();
                surface->repaint();
                return;
            }
    }

    void selectPanTool (EditorControl* control)
    {
        if (control != nullptr)
            control->invokeCommand (EditorControl::panToolCommand);
    }

    //==============================================================================
    void addMiniGraphConnection (RectangleObject* producer, Pin* producerPin, int j, RectangleObject* consumer, Pin* consumerPin,
                                 int k, juce::OwnedArray<MiniGraphConnection>& connections)
    {
        if (consumer->getFilterKind() == GenericFilter::resultKind)
        {
            // For the result box the producer's pin is read back from the result's own input
            // instead of being taken from the argument. An input that reports no connected output
            // adds no connection.
            auto* input = dynamic_cast<InputPin*> (consumer->inputPins[k].pin);
            auto* feeding = input != nullptr ? input->getConnectedOutputPin() : nullptr;
            if (feeding == nullptr)
                return;
            connections.add (new MiniGraphConnection { consumer, producer, input, feeding, k, j });
            resolveResultPinIndexes (connections);
            return;
        }
        connections.add (new MiniGraphConnection { consumer, producer, consumerPin, producerPin, k, j });
    }

    // Sets the consumer pin index of connections into the result by finding the pin among the
    // result box's inputs. The layout takes both vertical order and row from this index. Running
    // it repeatedly is harmless, and a pin that is not found keeps its index.
    void resolveResultPinIndexes (juce::OwnedArray<MiniGraphConnection>& connections)
    {
        for (auto* c : connections)
            if (c->consumer->getFilterKind() == GenericFilter::resultKind)
                for (int i = 0; i < c->consumer->inputPins.size(); ++i)
                    if (c->consumer->inputPins.getReference (i).pin == c->consumerPin)
                    {
                        c->consumerPinIndex = i;
                        break;
                    }
    }

    // Follows each connected output to its inputs and matches those by pointer against the pins of
    // all boxes. An output that feeds two inputs gives two connections, and an input whose filter
    // has no box gives none.
    void collectMiniGraphConnections (const juce::Array<RectangleObject*>& boxes, juce::OwnedArray<MiniGraphConnection>& connections)
    {
        for (auto* producer : boxes)
            for (int j = 0; j < producer->outputPins.size(); ++j)
            {
                auto* output = producer->outputPins.getReference (j).pin;
                if (output == nullptr || ! output->isConnected())
                    continue;
                juce::Array<Pin*> inputs;
                // A failed query ends the whole collection, unlike an unconnected output, which is
                // just skipped. Connections already added stay.
                if (output->getConnections (&inputs) != 0)
                    return;
                for (auto* p : inputs)
                    for (auto* consumer : boxes)
                        for (int k = 0; k < consumer->inputPins.size(); ++k)
                            if (consumer->inputPins.getReference (k).pin == p)
                                addMiniGraphConnection (producer, output, j, consumer, p, k, connections);
            }
    }

    // Works in a fixed order, since each step reads the one before: columns from the connections,
    // order keys from the columns, centres from the keys, then the scale, and last a pass that
    // pulls producers towards their consumers. W and H are the drawing area, and c is the margin
    // kept for sources on the left and the result on the right.
    void layoutMiniGraph (const juce::Array<RectangleObject*>& boxes, const juce::OwnedArray<MiniGraphConnection>& connections,
                          int W, int H, int c, float* scaleOut)
    {
        const int passes = boxes.size();

        for (auto* b : boxes)
        {
            if (isMiddle (b))
                b->scale = 1.0f;
            b->column = 0;
            b->orderKey = 0;
        }

        // A consumer stands at least one column after its producer. One pass per box is enough for
        // the longest chain in whatever order the connections are listed: with source, A, B,
        // result listed backwards, the result gets column 1, then 2, then 3. The fixed number of
        // passes also makes the loop end if the connections form a cycle.
        int maxColumn = 0;
        for (int pass = 0; pass < passes; ++pass)
            for (auto* k : connections)
            {
                k->consumer->column = juce::jmax (k->consumer->column, k->producer->column + 1);
                maxColumn = juce::jmax (maxColumn, k->consumer->column);
            }

        bool middleInColumnZero = false;
        for (auto* b : boxes)
            middleInColumnZero = middleInColumnZero || (isMiddle (b) && b->column == 0);
        // Column 0 has no x of its own, so if a middle box has ended up there, all middle boxes
        // move one column right together and keep their relative order.
        if (middleInColumnZero)
        {
            for (auto* b : boxes)
                if (isMiddle (b))
                    ++b->column;
            ++maxColumn;
        }

        // Generators stand just before the filter they feed.
        for (auto* k : connections)
            if (k->producer->getFilterKind() == GenericFilter::generatorKind)
            {
                const int f = k->consumer->column - 1;
                if (k->producer->column == 1 ? f > 1 : f < k->producer->column)
                    k->producer->column = f;
            }

        // With a single column the boxes keep their positions and scaleOut is not written. The
        // return also keeps a maxColumn of 0 from reaching the division below.
        if (maxColumn <= 1)
            return;

        bool anySource = false, anyResult = false;
        for (auto* b : boxes)
        {
            anySource = anySource || b->getFilterKind() == GenericFilter::sourceKind;
            anyResult = anyResult || b->getFilterKind() == GenericFilter::resultKind;
        }
        const int left = anySource ? c : 0, right = anyResult ? c : 0;
        const int innerW = W - left - right;
        // With W = 180, c = 22 on both sides and maxColumn = 4, innerW is 136 and step is 34, so
        // column 2 is centred at 22 + 68 = 90.
        const int step = innerW / maxColumn;
        auto columnX = [&] (int k) { return k >= 1 && k <= maxColumn ? (float) (left + k * step) : 0.0f; };

        juce::Array<int> count;
        count.insertMultiple (0, 0, maxColumn + 1);
        for (auto* b : boxes)
            if (isMiddle (b) && b->column >= 1 && b->column <= maxColumn)
                count.set (b->column, count[b->column] + 1);
        int maxCount = 0;
        for (auto n : count)
            maxCount = juce::jmax (maxCount, n);
        auto countOf = [&] (int k) { return k >= 1 && k <= maxColumn ? count[k] : 0; };

        // The key works like a decimal number whose leading digits belong to the pins nearest the
        // end of the graph. If B in column 2 feeds pin 1 of a result in column 3, its key is 100;
        // boxes feeding pins 0 and 1 of B get 100 and 110. Repeated passes carry the keys back
        // along the chain. If a producer has several connections, the last one in the list sets
        // its key.
        for (int pass = 0; pass < passes; ++pass)
            for (auto* k : connections)
                k->producer->orderKey = (float) k->consumerPinIndex * powerOfTen (k->consumer->column - 1) + k->consumer->orderKey;

        for (auto* m : boxes)
        {
            if (! isMiddle (m))
                continue;
            // Spaces the column evenly with a free band at the top and bottom: for H = 130 and two
            // boxes the band is 43 and the centres are 43 and 86.
            const int band = H / (countOf (m->column) + 1);
            int rank = 0;
            for (auto* other : boxes)
                if (other != m && other->column == m->column && other->orderKey < m->orderKey)
                    ++rank;
            m->setCentre (columnX (m->column), (float) ((rank + 1) * band));
        }

        int maxW = 0, maxH = 0;
        for (auto* m : boxes)
            if (isMiddle (m))
            {
                maxW = juce::jmax (maxW, (int) m->width);
                maxH = juce::jmax (maxH, (int) m->height);
            }
        float s = 1.0f;
        // Takes the tighter of the width and height shares. With innerW = 136, maxColumn = 9 and
        // boxes 22 wide (22.5 cut to int), the width share is 13.6 / 22, about 0.62.
        if (maxW > 0 && maxH > 0)
            s = juce::jmin (((float) innerW / (float) (maxColumn + 1)) / (float) maxW, ((float) H / (float) (maxCount + 1)) / (float) maxH);
        // Boxes are never enlarged, and never shrunk below 0.3 however crowded the graph is.
        s = juce::jlimit (0.3f, 1.0f, s);
        if (scaleOut != nullptr)
            *scaleOut = s;
        for (auto* m : boxes)
            if (isMiddle (m))
                m->scale = s;

        RectangleObject* result = nullptr;
        for (auto* b : boxes)
            if (b->getFilterKind() == GenericFilter::resultKind)
                result = b;
        // At least 1, because H is divided by it below.
        const int resultInputs = result != nullptr ? juce::jmax (1, result->inputPins.size()) : 1;

        for (int pass = 0; pass < passes; ++pass)
            for (auto* k : connections)
            {
                auto* producer = k->producer;
                // Sources are left out here; buildMiniGraphFromGraph stacks them itself after the
                // layout.
                if (producer->getFilterKind() == GenericFilter::sourceKind)
                    continue;
                if (k->consumer->getFilterKind() == GenericFilter::resultKind)
                {
                    // A box feeding the result is centred on the row of that input: for H = 130
                    // and two inputs, at 32.5 or 97.5.
                    producer->setCentre (columnX (producer->column), ((float) k->consumerPinIndex + 0.5f) * (float) (H / resultInputs));
                    continue;
                }
                // The first pass only places the boxes that feed the result, so that the others
                // are then drawn towards rows already set.
                if (pass == 0)
                    continue;
                const int D = juce::roundToInt (producer->getCentre().y);
                const int Dc = juce::roundToInt (k->consumer->getCentre().y);
                // Moves the producer towards its consumer's row in ten steps and keeps the last
                // step that is free. From 30 to 80 the step is 5; if 75 and 80 are taken, it stays
                // at 70. A collision does not stop the loop, so a free place beyond another box
                // can still be reached.
                const float L = (float) (Dc - D) / 10.0f;
                for (int E = 1; E <= 10; ++E)
                {
                    const int yy = (int) ((float) D + (float) E * L);
                    bool collides = false;
                    for (auto* g : boxes)
                        if (g != producer && g->column == producer->column
                             && producer->height / 2 + g->height / 2 > (float) (int) (0.9f * std::abs ((float) yy - (g->y + g->height / 2))))
                            collides = true;
                    if (! collides)
                        producer->setCentre (columnX (producer->column), (float) yy);
                }
            }
    }

    //==============================================================================
    void buildMiniGraphFromGraph (MiniGraphWidget* widget, GraphManager* graph)
    {
        if (widget == nullptr || graph == nullptr)
            return;
        auto* surface = widget->getSurface();
        const int w = widget->getWidth(), h = widget->getHeight();
        // The size is read once, so the widget must have its bounds before this call. The canvas
        // is kept at least 1 x 1 for a widget of 20 or less.
        widget->getEditor().setCanvasSize (juce::jmax (1, w - 20), juce::jmax (1, h - 20), false);

        juce::ReferenceCountedArray<GenericFilter> all;
        graph->getAllFilters (all);

        // The result box takes part in the layout but is never drawn.
        std::unique_ptr<RectangleObject> resultBox;
        juce::Array<RectangleObject*> boxes, sources;
        // The layout needs this box for the right margin and the result rows. It is local, as are
        // the connections that point to it, so nothing on the surface refers to it after the
        // return.
        if (auto* result = graph->getResultFilter())
        {
            resultBox = std::make_unique<RectangleObject> (result);
            resultBox->x = (float) (w - 20);
            resultBox->width = 20;
            resultBox->height = 30;
            boxes.add (resultBox.get());
        }

        for (auto* f : all)
        {
            // The result already has its box in the list; a second one would be drawn and laid out
            // twice.
            if (dynamic_cast<ResultFilter*> (f) != nullptr)
                continue;
            auto* box = new RectangleObject (f, 0, 0, 22.5f, 30, boxGrey);
            // selectFilter matches on this id, so it must be set for the box to be selectable.
            box->filterId = f->getGlobalId();
            surface->addDisplayObject (box);
            boxes.add (box);
            if (box->getFilterKind() == GenericFilter::sourceKind)
                sources.add (box);
        }

        juce::OwnedArray<MiniGraphConnection> connections;
        collectMiniGraphConnections (boxes, connections);
        float scale = 0.3f;
        layoutMiniGraph (boxes, connections, w - 20, h - 20, 22, &scale);

        if (! sources.isEmpty())
        {
            // Sources fill the left margin as stacked bands, replacing the 30 height they were
            // made with: two sources in a height of 130 are 65 high each, at y = 0 and 65.
            const float band = (float) (h - 20) / (float) sources.size();
            for (int i = 0; i < sources.size(); ++i)
            {
                auto* s = sources.getUnchecked (i);
                s->scale = 1.0f;
                s->x = 0;
                s->y = (float) i * band;
                s->height = band;
            }
        }

        // The builders only add to the surface, so they expect one without boxes or a marker from
        // an earlier build.
        surface->addDisplayObject (new SelectionMarker (markerOrange));
        selectPanTool (widget);
    }

    void buildMiniGraphFromEditor (MiniGraphWidget* widget, GraphEditor* graphEditor)
    {
        if (widget == nullptr || graphEditor == nullptr)
            return;
        auto* surface = widget->getSurface();
        for (int i = 0; i < graphEditor->getNumNodes(); ++i)
        {
            auto* node = graphEditor->getNode (i);
            auto* f = node != nullptr ? node->getFilter() : nullptr;
            if (f == nullptr || dynamic_cast<ResultFilter*> (f) != nullptr)
                continue;
            // Positions and sizes are taken over from the editor's nodes unchanged, so this
            // builder needs neither connections nor a layout, and it leaves the canvas size alone.
            const auto b = node->getBounds().toFloat();
            auto* box = new RectangleObject (f, b.getX(), b.getY(), b.getWidth(), b.getHeight(), boxGrey);
            box->filterId = f->getGlobalId();
            surface->addDisplayObject (box);
        }
        surface->addDisplayObject (new SelectionMarker (markerOrange));
        selectPanTool (widget);
    }
}
