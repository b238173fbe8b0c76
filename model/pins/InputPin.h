#pragma once

#include "model/pins/Pin.h"

namespace quill
{
    /** The input side of a connection: connected to at most one source output pin.

        Data is pulled through it: getResult forwards the request to the source (outside this pin's
        lock, holding a counted reference to the source meanwhile). The downstream notices that its
        source passes it go on to the owner filter.
    */
    class InputPin : public Pin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<InputPin>;

        InputPin (GenericFilter* owner, const juce::String& name);
        ~InputPin() override;

        //==============================================================================
        int connect (InputPin* input) override;
        int connect (Pin* source) override;
        int disconnect() override;
        int getConnections (juce::Array<Pin*>* connections) override;
        int getDirection() const override { return inputDirection; }
        std::unique_ptr<XImage> getPreviewImage() override;
        bool hasArea() override;
        bool isConnected() override;
        int inputsChanged() override;
        int propertiesChanged() override;
        int activate() override;
        void invalidate (const Area& area) override;
        std::unique_ptr<XImage> getResult (const Area& rectangle) override;
        void reset() override;

        //==============================================================================
        /** The source output pin, or null. */
        OutputPin* getConnectedOutputPin();

        /** The source with a counted reference, so that it outlives a concurrent disconnect. */
        juce::ReferenceCountedObjectPtr<OutputPin> getSource();

    protected:
        /** The connect protocol once the pair's locks are held (steps 4 to 7). */
        int connectLocked (OutputPin* source);

    private:
        friend class OutputPin;

        std::atomic<OutputPin*> source { nullptr };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputPin)
    };
}
