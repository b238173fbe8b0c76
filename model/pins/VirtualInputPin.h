#pragma once

#include "model/pins/InputPin.h"

namespace quill
{
    /** An exported input of a complex filter whose inner graph is assembled in code: its data
        reaches the inner graph through the inner filter (a virtual source filter), which it tells
        about connection changes as well as its owner. */
    class VirtualInputPin : public InputPin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<VirtualInputPin>;

        VirtualInputPin (GenericFilter* owner, GenericFilter* innerFilter, const juce::String& name);

        /** Tells the inner filter first, then disconnects. A successful disconnect of a pin without
            inner filter answers 2 (the pin is unconnected afterwards all the same). */
        int disconnect() override;

        int inputsChanged() override;
        int propertiesChanged() override;
        void reset() override;

        /** The inner filter, or null. */
        GenericFilter* getInnerFilter() const noexcept { return innerFilter; }

    private:
        GenericFilter* innerFilter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualInputPin)
    };
}
