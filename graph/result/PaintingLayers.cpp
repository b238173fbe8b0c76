/*
 * Recognises a painting layer laid over another result layer and lets the look beneath it be
 * replaced while the painting stays. The recognition rests on links alone: the painting's input 1
 * must take the same output pin that feeds another result input. Both the page filter list and the
 * style replacement start from that test. The replacement detaches the painting from the old
 * picture, applies the style to the layer beneath, then links the painting to the resulting
 * picture.
 */
#include "graph/result/PaintingLayers.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    namespace
    {
        // Null for an index out of range as well as for an unconnected input, so callers may probe
        // input 1 of a filter without checking its pin count.
        OutputPin* feedingPin (GenericFilter& filter, int input)
        {
            auto* pin = juce::isPositiveAndBelow (input, filter.getNumInputPins()) ? filter.getInputPin (input) : nullptr;
            return pin != nullptr ? pin->getConnectedOutputPin() : nullptr;
        }

        /** True when `pin` feeds the filter's input directly or through filters upstream of it. */
        bool reaches (OutputPin* pin, GenericFilter& filter, int input)
        {
            auto* fed = feedingPin (filter, input);
            if (fed == nullptr)
                return false;
            if (fed == pin)
                return true;
            auto* owner = fed->getOwner();
            if (owner == nullptr || owner->getKind() == GenericFilter::sourceKind)
                return false;
            juce::ReferenceCountedArray<GenericFilter> upstream;
            owner->collectUpstreamFilters (upstream);
            // The owner's own inputs must be searched too, and it is added only if the collected
            // list lacks it.
            upstream.addIfNotAlreadyThere (owner);
            for (auto* f : upstream)
                for (int i = 0; i < f->getNumInputPins(); ++i)
                    if (feedingPin (*f, i) == pin)
                        return true;
            return false;
        }
    }

    GenericFilter* findPaintingOverLayer (ResultFilter& result, int layer, int* beneath)
    {
        auto* painter = result.getInputFilter (layer);
        if (painter == nullptr || painter->getKind() == GenericFilter::complexKind || painter->getTypeIndex() != paintingFilterType)
            return nullptr;
        auto* cloning = feedingPin (*painter, 1);
        if (cloning == nullptr)
            return nullptr;
        // Example: result inputs 0 and 1 are fed by picture P and by a painter whose input 1 also
        // takes P. For layer 1, j = 0 matches if P reaches the painter's input 0, and beneath
        // becomes 0.
        for (int j = 0; j < result.getNumInputPins(); ++j)
            if (j != layer && feedingPin (result, j) == cloning && reaches (cloning, *painter, 0))
            {
                if (beneath != nullptr)
                    *beneath = j;
                return painter;
            }
        return nullptr;
    }

    void collectLayerPageFilters (ResultFilter& result, int layer, juce::ReferenceCountedArray<GenericFilter>& out)
    {
        if (auto* painter = findPaintingOverLayer (result, layer))
        {
            out.clear();
            out.add (painter);
            return;
        }
        result.collectInputFilters (layer, out);
    }

    int applyStyleBeneathPainting (GraphManager& graph, IStyleFactory* factory, int paintingLayer, GenericFilter::Ptr* created)
    {
        auto* result = dynamic_cast<ResultFilter*> (graph.getResultFilter());
        int beneath = -1;
        if (result == nullptr || findPaintingOverLayer (*result, paintingLayer, &beneath) == nullptr)
            return GraphErrorCode::layerOutOfRange;

        // The painting layer's own filters: the painting and its helpers, none of another layer.
        auto* painter = result->getInputFilter (paintingLayer);
        // Walking upstream from the painter also runs into the look beneath, so own alone is too
        // wide. With look L, ground G and painter P, own holds L, G and P while others holds L,
        // which leaves the inputs of G and P to detach.
        juce::ReferenceCountedArray<GenericFilter> own, others;
        painter->collectUpstreamFilters (own);
        own.addIfNotAlreadyThere (painter);
        for (int j = 0; j < result->getNumInputPins(); ++j)
            if (j != paintingLayer)
            {
                juce::ReferenceCountedArray<GenericFilter> chain;
                result->collectInputFilters (j, chain);
                others.addArray (chain);
            }

        // Their links to the old look's picture are taken off first, so that replacing the look
        // removes all of it.
        juce::ReferenceCountedObjectPtr<OutputPin> old (feedingPin (*result, beneath));
        // Inputs are gathered before any is disconnected, because disconnecting changes the
        // connections being walked. The old pin is held by reference so that it outlives the
        // replacement of its filter.
        juce::ReferenceCountedArray<InputPin> taken;
        for (auto* input : old->getConnectedInputs())
            if (auto* owner = input->getOwner(); own.contains (owner) && ! others.contains (owner))
                taken.add (input);
        for (auto* input : taken)
            input->disconnect();

        const int code = graph.applyStyleToLayer (factory, beneath, 0, 0, created);
        // On failure the detached inputs go back to the old pin, which restores the painting's
        // links; on success they take whatever pin now feeds the layer beneath.
        auto* picture = code == 0 ? feedingPin (*result, beneath) : old.get();
        for (auto* input : taken)
            graph.connectPins (picture, input);
        return code;
    }
}
