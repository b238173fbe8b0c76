/*
 * Builds a layer's caption by walking upstream from the result filter, one input filter at a time,
 * and putting each name in front of those already gathered. The walk stops at a source, a
 * generator, a branching or an unconnected input, and the code after the loop turns that ending
 * into the final text.
 */
#include "model/result/LayerCaption.h"
#include "model/filter/GenericFilter.h"
#include <set>

namespace quill
{
    juce::String getInputCaption (GenericFilter& resultFilter, int layer)
    {
        const auto complexFilter = TRANS ("Complex Filter");

        juce::String caption;
        GenericFilter::Ptr current (&resultFilter);
        juce::ReferenceCountedArray<GenericFilter> list;
        std::set<GenericFilter*> visited { &resultFilter };
        bool firstStep = true;

        for (;;)
        {
            list.clear();

            // The first step looks at the chosen layer's input alone; the result filter's other
            // layers would otherwise count as a branching.
            if (firstStep)
            {
                if (auto* input = resultFilter.getInputFilter (layer))
                    list.add (input);
            }
            else
            {
                current->getDistinctInputFilters (list);
            }

            firstStep = false;

            if (list.size() > 1)
                caption = complexFilter;

            auto next = current;

            // With source > Blur > Sharpen > layer 0, the steps give "Sharpen", then "Blur >
            // Sharpen"; the source is not taken, so next stays equal to current and the loop ends.
            if (list.size() == 1 && list.getUnchecked (0)->getKind() != GenericFilter::sourceKind)
            {
                next = list.getUnchecked (0);

                if (caption.isNotEmpty())
                    caption = " > " + caption;

                caption = next->getName() + caption;
            }

            // A generator ends the chain: it has no input pins at all.
            if (list.isEmpty() && current->getNumInputPins() == 0)
                return caption;

            // Graphs hold no cycles; the visited set only keeps a damaged one from looping.
            if (next == current || ! visited.insert (next.get()).second)
                break;

            current = next;
        }

        if (list.size() == 1 && list.getUnchecked (0)->getKind() == GenericFilter::sourceKind)
        {
            if (caption.isEmpty())
                caption = TRANS ("Layer") + " #" + juce::String (layer + 1);

            return caption;
        }

        if (caption != complexFilter)
        {
            if (caption.isNotEmpty())
                caption = " > " + caption;

            caption = TRANS ("Input Not Connected") + caption;
        }

        return caption;
    }
}
