#pragma once

#include "model/pins/OutputPin.h"

namespace quill
{
    class FilterNode;   // the graph editor's node of a filter

    /** One link between two filter pins as the graph editor draws it: the nodes at both ends (not
        owned), counted references to both pins, and each pin's index among its node's input or
        output pins. The references keep both pins alive while the link is shown, even when the
        nodes have gone. */
    class Connection
    {
    public:
        /** Takes a reference to each pin; the flag starts false. */
        Connection (FilterNode* inputNode, int inputIndex, FilterNode* outputNode, int outputIndex,
                    InputPin* inputPin, OutputPin* outputPin);

        /** Forgets the nodes and indices and releases the pins. */
        virtual ~Connection();

        /** The node of the filter that owns the input pin (the end that receives the data). */
        FilterNode* getInputNode() const noexcept    { return inputNode; }
        /** The node of the filter that owns the output pin (the end that delivers the data). */
        FilterNode* getOutputNode() const noexcept   { return outputNode; }

        InputPin* getInputPin() const noexcept       { return inputPin.get(); }
        OutputPin* getOutputPin() const noexcept     { return outputPin.get(); }
        int getInputIndex() const noexcept           { return inputIndex; }
        int getOutputIndex() const noexcept          { return outputIndex; }

        bool getFlag() const noexcept                { return flag; }
        void setFlag (bool f) noexcept               { flag = f; }

    private:
        FilterNode* inputNode;
        FilterNode* outputNode;
        InputPin::Ptr inputPin;
        OutputPin::Ptr outputPin;
        int inputIndex;
        int outputIndex;
        bool flag = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Connection)
    };
}
