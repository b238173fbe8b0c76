#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** The modal colour chooser "Color Chooser", for callers below the colour widgets (the
        filters' actions, the preferences). The chooser itself lives with the colour widgets,
        above them; the shell's start-up installs it in the slot. */
    class QLMChooseColor
    {
    public:
        /** The installed chooser: shows the colour, true with the chosen one on OK. */
        struct Chooser : ServiceSlot<Chooser, std::function<bool (juce::Colour&)>> {};

        /** Shows the chooser with the colour; true and the chosen colour on OK, false (colour
            untouched) when cancelled, or when no chooser is installed (logged). Message thread. */
        static bool runModal (juce::Colour& colour);
    };
}
