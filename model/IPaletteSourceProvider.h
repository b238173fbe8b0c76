#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Something that supplies the colours of a palette it keeps (the painting editor implements
        it), so that a palette value holding fewer than two colours can be refilled from it. */
    class IPaletteSourceProvider
    {
    public:
        virtual ~IPaletteSourceProvider() = default;

        /** Appends the provided palette's colours, at most `count` of them (-1 = all). */
        virtual void getPaletteColours (juce::Array<juce::Colour>& colours, int count) = 0;
    };
}
