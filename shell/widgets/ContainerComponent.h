#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A plain component that holds child components (pages, browsers, panels); it adds nothing. */
    class ContainerComponent : public juce::Component
    {
    public:
        ContainerComponent() = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerComponent)
    };
}
