/*
 * Holds the state common to both pin directions: name, direction and owner from construction, and
 * a type set afterwards.
 */
#include "model/pins/Pin.h"

namespace quill
{
    Pin::Pin (GenericFilter* o, const juce::String& n, int d)
        : name (n), direction (d), owner (o)
    {
    }

    Pin::~Pin() = default;

    int Pin::getPinInfo (PinInfo* info)
    {
        if (info == nullptr)
            return PinResult::nullArgument;

        // Null once clearOwner has run, so callers must check it.
        info->owner = getOwner();
        info->direction = direction;
        info->name = name;
        return PinResult::ok;
    }

    void Pin::setType (int newKind, int newFormat) noexcept
    {
        type.kind = newKind;
        type.format = newFormat;
    }

    int Pin::getType (PinType* out) const noexcept
    {
        if (out == nullptr)
            return PinResult::nullArgument;

        *out = type;
        return PinResult::ok;
    }

    PinType Pin::getType() const noexcept
    {
        return type;
    }

    bool Pin::isTypeCompatible (const PinType& other, bool strict) const noexcept
    {
        // Kind 3 format 9 against kind 3 format 2 passes when not strict and fails when strict.
        return strict ? type == other : type.kind == other.kind;
    }
}
