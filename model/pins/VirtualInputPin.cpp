/*
 * Passes changes at an exported input on to two filters, the owner outside and the inner filter
 * that feeds the inner graph. Either may be null, so both are tested before use, and the two
 * change notifications answer 0 whatever the filters do.
 */
#include "model/pins/VirtualInputPin.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    VirtualInputPin::VirtualInputPin (GenericFilter* o, GenericFilter* inner, const juce::String& n)
        : InputPin (o, n), innerFilter (inner)
    {
    }

    int VirtualInputPin::disconnect()
    {
        if (innerFilter != nullptr)
        {
            // Told before the base class disconnects, so the inner filter hears of the change
            // while the pin is not yet disconnected.
            innerFilter->onInputConnectionChanged (this);
            innerFilter->invalidate();
        }

        auto result = InputPin::disconnect();

        // Kept as callers know it: without an inner filter even a successful disconnect answers 2.
        if (result == PinResult::ok && innerFilter == nullptr)
            return PinResult::nullArgument;

        return result;
    }

    int VirtualInputPin::inputsChanged()
    {
        auto* o = getOwner();

        if (o != nullptr)
            o->inputsChanged (this);

        // The inner filter is invalidated before the owner is.
        if (innerFilter != nullptr)
            innerFilter->invalidate();

        if (o != nullptr)
            o->invalidate();

        return 0;
    }

    int VirtualInputPin::propertiesChanged()
    {
        if (auto* o = getOwner())
            o->propertiesChanged (nullptr);

        if (innerFilter != nullptr)
            innerFilter->propertiesChanged (nullptr);

        return 0;
    }

    void VirtualInputPin::reset()
    {
        if (innerFilter != nullptr)
            innerFilter->onInputConnectionChanged (this);

        if (auto* o = getOwner())
            o->onInputConnectionChanged (this);
    }
}
