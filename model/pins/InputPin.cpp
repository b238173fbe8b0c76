/*
 * Implements the receiving end of a wire in the filter graph. Requests for pixels go upstream,
 * from getResult to the connected source, while change notices go the other way and end at the
 * owner filter. A full connection starts at the output side: OutputPin::connect calls connect here
 * and lists the input only after that answers ok, and disconnect takes the input off that list
 * again. The source is a raw atomic pointer, so code that calls into it first turns it into a
 * counted reference.
 */
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"
#include "model/pins/ChangeWave.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    InputPin::InputPin (GenericFilter* o, const juce::String& n)
        : Pin (o, n, inputDirection)
    {
    }

    InputPin::~InputPin() = default;

    //==============================================================================
    int InputPin::connect (InputPin*)
    {
        return PinResult::wrongDirection;
    }

    int InputPin::connect (Pin* newSource)
    {
        if (newSource == nullptr)
            return PinResult::nullArgument;

        Ptr self (this);

        // An old source is let go before the pair below is locked, and also before the direction
        // check, so a refusal further down leaves the input unconnected.
        if (isConnected())
            disconnect();

        if (newSource->getDirection() != outputDirection)
            return PinResult::wrongDirection;

        // A pin of output direction that is no OutputPin gives null here; the pair then gets no
        // second lock and connectLocked answers nullArgument.
        auto* output = dynamic_cast<OutputPin*> (newSource);

        // Both locks in one fixed order: the output side takes the same pair when it connects.
        ScopedPinPairLock pair (&lock, output != nullptr ? &output->getLock() : nullptr);
        return connectLocked (output);
    }

    int InputPin::connectLocked (OutputPin* output)
    {
        if (output == nullptr)
            return PinResult::nullArgument;

        if (! isTypeCompatible (output->getType(), false))
            return PinResult::incompatibleKinds;

        // Set before the owner hears of it, so a pull made from validate or invalidate already
        // reaches the new source. The area passed on has no value while the source has none.
        source.store (output);

        if (auto* o = getOwner())
        {
            o->validate (this);
            o->invalidate (output->getOutputArea(), this);
        }

        return PinResult::ok;
    }

    int InputPin::disconnect()
    {
        // Declared outside the locked block, so the source and its lock still exist when the pair
        // is released.
        OutputPin::Ptr current (source.load());

        if (current == nullptr)
            return PinResult::notConnected;

        Ptr self (this);   // the source releases its reference to us below

        {
            ScopedPinPairLock pair (&lock, &current->getLock());

            if (source.load() != current.get())
                return PinResult::notPossible;   // dropped or replaced while we waited

            auto removed = current->removeConnection (this);

            if (removed != PinResult::ok)
                return removed;

            // Cleared only once the output has taken this input off its list, so a refused removal
            // leaves the connection as it was. The owner is told afterwards, with both locks still
            // held, and finds the input unconnected.
            source.store (nullptr);

            if (auto* o = getOwner())
            {
                o->onInputConnectionChanged (this);
                o->pinDisconnected (this);
            }
        }

        return PinResult::ok;
    }

    int InputPin::getConnections (juce::Array<Pin*>* connections)
    {
        if (connections == nullptr)
            return PinResult::nullArgument;

        ScopedPinLock sl (lock);

        if (auto* s = source.load())
        {
            connections->add (s);
            return PinResult::ok;
        }

        return PinResult::notConnected;
    }

    std::unique_ptr<XImage> InputPin::getPreviewImage()
    {
        if (auto s = getSource())
            return s->getPreviewImage();

        return {};
    }

    bool InputPin::hasArea()
    {
        if (auto s = getSource())
            return s->hasArea();

        return false;
    }

    bool InputPin::isConnected()
    {
        return source.load() != nullptr;
    }

    //==============================================================================
    int InputPin::inputsChanged()
    {
        if (auto* o = getOwner())
            o->inputsChanged (this);

        // Zero lets OutputPin::inputsChanged go on to its next input; another code would end its
        // loop.
        return 0;
    }

    int InputPin::propertiesChanged()
    {
        if (auto* o = getOwner())
            o->propertiesChanged (nullptr);

        return 0;
    }

    int InputPin::activate()
    {
        if (auto* o = getOwner())
            o->activate (this);

        return 0;
    }

    void InputPin::invalidate (const Area& area)
    {
        if (auto* o = getOwner())
            o->invalidate (area, this);
    }

    std::unique_ptr<XImage> InputPin::getResult (const Area& rectangle)
    {
        if (! rectangle.has_value())
            return {};

        // The pull runs outside this pin's lock: many tile workers read through one input at once.
        if (auto s = getSource())
            return s->getResult (rectangle);

        return {};
    }

    void InputPin::reset()
    {
        // A reset of the source reaches the owner as a changed connection, although `source`
        // itself stays set.
        if (auto* o = getOwner())
            o->onInputConnectionChanged (this);
    }

    //==============================================================================
    OutputPin* InputPin::getConnectedOutputPin()
    {
        juce::Array<Pin*> list;
        getConnections (&list);
        // This pointer carries no reference of its own; code that goes on using the pin while it
        // could be disconnected needs getSource.
        return list.isEmpty() ? nullptr : dynamic_cast<OutputPin*> (list.getFirst());
    }

    juce::ReferenceCountedObjectPtr<OutputPin> InputPin::getSource()
    {
        ScopedPinLock sl (lock);
        // disconnect clears the pointer under the same lock, so it cannot do so between the load
        // and the counting.
        return OutputPin::Ptr (source.load());
    }
}
