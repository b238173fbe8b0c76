/*
 * Takes a chain of filters apart from its consuming end: cuts the pin's connection, then walks
 * upstream and removes filters that fed nothing else, stopping at locked pins, shared filters and
 * source filters, and invalidates the result filter after each cut.
 */
#include "graph/result/ResultFilter.h"
#include "graph/GraphManager.h"

namespace quill
{
    int removeInputChain (ResultFilter* resultFilter, InputPin* pin)
    {
        if (pin == nullptr)
            return GraphErrorCode::nullArgument;

        if (pin->getLockValue() != 0)
            return GraphErrorCode::pinLocked;

        // Disconnecting can make the result filter drop the layer, and with it the pin, so a
        // reference is held until the end.
        InputPin::Ptr keepPin (pin);
        auto source = pin->getSource();

        if (source == nullptr)
            return GraphErrorCode::ok;

        GenericFilter::Ptr feeder (source->getOwner());

        auto invalidateResult = [resultFilter]
        {
            if (resultFilter != nullptr)
                resultFilter->invalidate();
        };

        if (feeder != nullptr && feeder->getKind() != GenericFilter::sourceKind)
        {
            // Counted before the cut, so this pin is included and 1 means no other reader. If two
            // inputs of a removed filter read one feeder, the first recursion counts 2 and only
            // cuts; the second counts 1 and removes it.
            int consumers = 0;

            for (int i = 0, n = feeder->getNumOutputPins(); i < n; ++i)
                if (auto* output = feeder->getOutputPin (i))
                    consumers += output->getConnectedInputs().size();

            pin->disconnect();

            if (consumers > 1)
            {
                // The feeder serves something else as well: only this connection goes.
                invalidateResult();
                return GraphErrorCode::ok;
            }

            juce::ReferenceCountedArray<InputPin> inputs;

            for (int i = 0, n = feeder->getNumInputPins(); i < n; ++i)
                inputs.add (feeder->getInputPin (i));

            for (auto* input : inputs)
                removeInputChain (resultFilter, input);

            if (auto* graph = dynamic_cast<GraphManager*> (feeder->getGraphManager()))
                graph->removeFilter (feeder.get());
        }
        else
        {
            pin->disconnect();   // source filters are never removed
        }

        invalidateResult();
        return GraphErrorCode::ok;
    }
}
