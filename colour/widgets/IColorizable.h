#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Something that has a colour the colour tools can read and set (the canvas page's
        background, the painting editor's brush colour). */
    class IColorizable
    {
    public:
        virtual ~IColorizable() = default;

        /** The chosen colour. */
        virtual juce::Colour getColour() const = 0;

        /** Stores the colour and shows it. */
        virtual void setColour (juce::Colour colour) = 0;
    };
}
