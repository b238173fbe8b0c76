#pragma once

namespace quill
{
    class OutputPin;

    /** Something that renders an output pin (a render request) and must hear when the pin's
        result becomes void, for instance because its filter is destroyed. */
    class PinListener
    {
    public:
        virtual ~PinListener() = default;

        /** The pin's result is void. Called outside the pin's listener lock, so a listener may
            remove itself from the pin from here. */
        virtual void pinInvalidated (OutputPin* pin) = 0;
    };
}
