#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** How a guide filter asks the user for a guide: the selector dialog of the user interface
        above the filters, installed by the program; with none installed nothing is chosen. */
    class IGuideSelector
    {
    public:
        virtual ~IGuideSelector() = default;

        /** Shows the guides with `name` chosen first; true with the chosen guide's name in `name`
            when the user confirms, false (name untouched) otherwise. Message thread. */
        virtual bool runGuideSelector (juce::String& name, bool showApply) = 0;
    };

    /** The installed selector. */
    struct GuideSelectorService : ServiceSlot<GuideSelectorService, IGuideSelector> {};
}
