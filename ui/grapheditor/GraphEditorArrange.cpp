/*
 * Places the node widgets of the graph editor in columns between the source nodes and the result
 * node, and optionally scales them to fit. The link list is swept repeatedly, each sweep spreading
 * a value held in the nodes themselves: first the column (depth), then the sort key for the rows
 * (orderKey). The stages depend on their order, since keys use final depths, rows use keys, and
 * the closing slide starts from the row positions. Source and result nodes take part in the sweeps
 * but are not moved here.
 */
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "ui/grapheditor/SourceFilterNode.h"

namespace quill
{
    namespace
    {
        // A node without a filter gives -1, so callers can compare kinds without a null test of
        // their own.
        int kindOf (FilterNode* n)
        {
            auto* f = n->getFilter();
            return f != nullptr ? f->getKind() : -1;
        }
    }

    // Columns by the longest path from the sources, rows by where each node's results are used,
    // then a vertical slide towards the inputs fed. The relaxations stop at a fixed point, which
    // gives the positions of running all N passes.
    void GraphEditor::autoArrange (bool resize)
    {
        auto& nodes = internals->nodes;
        auto& links = internals->connections;
        // Also the pass limit of the sweeps below: a path without a cycle has at most N - 1 links,
        // and a cycle, which would raise depths forever, is cut off.
        const int N = nodes.size();
        juce::Array<FilterNode*> ordinary;
        for (auto* n : nodes)
            if (n->isOrdinaryNode())
                ordinary.add (n);

        // Widths and heights are measured further down to find the zoom, so nodes must first be
        // back at full size or an earlier zoom would be counted in.
        if (resize)
            for (auto* n : ordinary)
                n->setZoom (1.0f);

        // These values live on in the nodes between calls. The depth sweep only raises depth, so a
        // leftover from an earlier layout would never shrink.
        for (auto* n : nodes)
        {
            n->depth = 0;
            n->orderKey = 0;
            n->hasOutgoingLink = false;
        }

        int maxDepth = 0;
        // Links may come in any order. With source->A->B->result listed back to front, the result
        // gets depth 1, then 2, then 3 in successive passes, and the fourth pass changes nothing.
        for (int pass = 0; pass < N; ++pass)
        {
            bool changed = false;
            for (auto* c : links)
            {
                auto* src = c->getOutputNode();
                auto* dst = c->getInputNode();
                src->hasOutgoingLink = true;
                if (dst->depth < src->depth + 1)
                {
                    dst->depth = src->depth + 1;
                    changed = true;
                }
                maxDepth = juce::jmax (maxDepth, dst->depth);
            }
            if (! changed)
                break;
        }

        // An ordinary node without incoming links still has depth 0, the sources' depth. Shifting
        // all ordinary nodes by one keeps their relative order and frees column 1 for it.
        bool anyUnfed = false;
        for (auto* n : ordinary)
            anyUnfed = anyUnfed || n->depth == 0;
        if (anyUnfed)
        {
            for (auto* n : ordinary)
                ++n->depth;
            ++maxDepth;
        }

        for (int pass = 0; pass < N; ++pass)
        {
            bool changed = false;
            for (auto* c : links)
            {
                auto* src = c->getOutputNode();
                auto* dst = c->getInputNode();
                if (kindOf (src) != GenericFilter::generatorKind)
                    continue;
                // A generator moves next to the node it feeds instead of staying far left: at
                // depth 1, feeding a node of depth 4, it goes to 3. Once away from 1 it only moves
                // left, towards a nearer consumer.
                const int target = dst->depth - 1;
                if ((src->depth == 1 && target > 1) || (src->depth != 1 && src->depth > target))
                    if (src->depth != target)
                    {
                        src->depth = target;
                        changed = true;
                    }
            }
            if (! changed)
                break;
        }

        // The last column falls on the result node's left edge. A node with no outgoing link could
        // be the deepest one and land there, so one more column is added.
        bool anyWithoutOutgoing = false;
        for (auto* n : ordinary)
            anyWithoutOutgoing = anyWithoutOutgoing || ! n->hasOutgoingLink;
        if (anyWithoutOutgoing)
            ++maxDepth;

        // Any ordinary node brings maxDepth to at least 2 by now, so this skips only graphs that
        // have no ordinary node to place.
        if (maxDepth > 1)
        {
            int leftWidth = 0, rightWidth = 0;
            for (auto* n : nodes)
            {
                if (kindOf (n) == GenericFilter::sourceKind) leftWidth = n->getWidth();
                if (kindOf (n) == GenericFilter::resultKind) rightWidth = n->getWidth();
            }
            const int colWidth = (getWidth() - rightWidth - leftWidth) / maxDepth;
            juce::Array<int> columnX, columnCount;
            for (int c = 0; c < maxDepth; ++c)
            {
                columnX.add (leftWidth + (c + 1) * colWidth);
                columnCount.add (0);
            }
            int maxCount = 0;
            for (auto* n : ordinary)
            {
                const int c = n->depth - 1;
                if (c < 0)
                    continue;
                while (columnCount.size() <= c)
                    columnCount.add (0);
                columnCount.set (c, columnCount[c] + 1);
                maxCount = juce::jmax (maxCount, columnCount[c]);
            }

            // Order keys: an input index weighted by the consumer's column, in doubles so that
            // deep graphs keep their tie-breaks.
            for (int pass = 0; pass < N; ++pass)
            {
                bool changed = false;
                for (auto* c : links)
                {
                    auto* src = c->getOutputNode();
                    auto* dst = c->getInputNode();
                    // The keys sort like decimal digits, the consumer's place outranking the input
                    // index. Input 1 of a result at depth 3 gives its feeder 100; that feeder, at
                    // depth 2, gives the nodes on its inputs 0 and 1 the keys 100 and 110. For a
                    // node with several consumers, the last link in the list decides.
                    const double key = (double) c->getInputIndex() * std::pow (10.0, (double) (dst->depth - 1)) + dst->orderKey;
                    if (src->orderKey != key)
                    {
                        src->orderKey = key;
                        changed = true;
                    }
                }
                if (! changed)
                    break;
            }

            // Rows: ascending key; equal keys are told apart by list order (the earlier one lower).
            for (int xi = 0; xi < ordinary.size(); ++xi)
            {
                auto* x = ordinary[xi];
                const int c = x->depth - 1;
                const int rowHeight = juce::isPositiveAndBelow (c, columnCount.size()) ? getHeight() / (columnCount[c] + 1) : getHeight();
                int rank = 0;
                for (int yi = 0; yi < ordinary.size(); ++yi)
                {
                    auto* y = ordinary[yi];
                    if (y == x || y->depth != x->depth)
                        continue;
                    // The tie rule gives the nodes of a column distinct ranks, so no two share a
                    // row. Two nodes in a height of 600 are centred at 200 and 400.
                    if (x->orderKey == y->orderKey ? xi < yi : x->orderKey > y->orderKey)
                        ++rank;
                }
                const int cx = juce::isPositiveAndBelow (c, columnX.size()) ? columnX[c] : 0;
                x->setCentrePosition (cx, (rank + 1) * rowHeight);
            }

            if (resize && ! ordinary.isEmpty())
            {
                const float yFit = (float) getHeight() / (float) (maxCount + 1);
                const float xFit = (float) (getWidth() - rightWidth - leftWidth) / (float) (maxDepth + 1);
                int maxWidth = 1, maxHeight = 1;
                for (auto* n : ordinary)
                {
                    maxWidth = juce::jmax (maxWidth, n->getWidth());
                    maxHeight = juce::jmax (maxHeight, n->getHeight());
                }
                // The tighter direction wins: 200 pixels per column for a widest node of 160 gives
                // 1.25, 200 per row for a tallest of 250 gives 0.8, so 0.8 is used. The limits
                // never enlarge nodes, and at 0.3 they may still not fit.
                const float s = juce::jmin (xFit / (float) maxWidth, yFit / (float) maxHeight);
                zoom = juce::jlimit (0.3f, 1.0f, s);
                for (auto* n : ordinary)
                {
                    n->setZoom (zoom);
                    n->refreshPreview();
                }
            }

            // Vertical alignment, with the column's nodes indexed once.
            std::map<int, juce::Array<FilterNode*>> byDepth;
            // Depths are final here, so this grouping stays valid while nodes slide vertically.
            for (auto* n : ordinary)
                byDepth[n->depth].add (n);
            const int resultInputs = resultNode != nullptr && resultNode->getFilter() != nullptr
                                         ? juce::jmax (1, resultNode->getFilter()->getNumInputPins()) : 1;
            for (int pass = 0; pass < N; ++pass)
            {
                bool moved = false;
                for (auto* link : links)
                {
                    auto* src = link->getOutputNode();
                    auto* dst = link->getInputNode();
                    if (kindOf (src) == GenericFilter::sourceKind || ! src->isOrdinaryNode())
                        continue;
                    // The result node's height is split into equal bands, one per input, and the
                    // aim is the band's middle: 150 and 450 for two inputs in a height of 600.
                    const int target = dst == resultNode ? (int) (((double) link->getInputIndex() + 0.5) * (getHeight() / resultInputs))
                                                         : dst->getBounds().getCentreY();
                    const int c0 = src->getBounds().getCentreY();
                    const double step = (double) (target - c0) / 10.0;
                    const int c = src->depth - 1;
                    const int cx = juce::isPositiveAndBelow (c, columnX.size()) ? columnX[c] : 0;
                    auto& column = byDepth[src->depth];
                    // Ten evenly spaced stops lead to the target, each tested on its own. A
                    // blocked stop does not end the walk, so a node can pass a neighbour and rests
                    // at the last free stop.
                    for (int k = 1; k <= 10; ++k)
                    {
                        const int y = (int) (k * step + c0);
                        bool free = true;
                        // The factor 0.9 demands some air between nodes: two nodes 90 high need
                        // centres 100 apart, as 99 gives 89, which is below 90.
                        for (auto* z : column)
                            if (z != src && (int) (0.9 * std::abs (y - z->getBounds().getCentreY())) < src->getHeight() / 2 + z->getHeight() / 2)
                            {
                                free = false;
                                break;
                            }
                        if (free && (src->getBounds().getCentreY() != y || src->getBounds().getCentreX() != cx))
                        {
                            src->setCentrePosition (cx, y);
                            moved = true;
                        }
                    }
                }
                // A node pulled towards several consumers may move in each pass; the limit of N
                // then ends the loop.
                if (! moved)
                    break;
            }
        }

        // Runs after the last node has been moved, and also when no columns were laid out.
        updatePinRects();
        repaint();
    }
}
