#pragma once

#include "model/generators/GeneratorFilter.h"

namespace quill
{
    /** The inside end of an input of a complex filter: it sits in the inner graph with one output
        pin of the exported input's kind, and on every evaluation hands on whatever the complex
        filter's outer input pin (its generator input) delivers. It has no properties and writes
        nothing to XML; the complex filter makes it anew whenever the style is loaded.
    */
    class VirtualSourceFilter : public GeneratorFilter
    {
    public:
        /** The output pin takes the type; the filter is initialised at once. A kind without a pin
            class (4, or outside 1 to 7) gives no pin, and every evaluation answers 2. */
        VirtualSourceFilter (PinType pinType, const juce::String& name, const juce::String& description);
        ~VirtualSourceFilter() override;

        /** The one output pin of the kind, named as the graph editor shows it: "Output", "Curve",
            "Palette", "Strokes", "VectorField" or "Mesh". */
        void createPins() override;

        /** No properties. */
        void declareProperties() override;

        /** Write and read nothing: 0. */
        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        int loadFromXml (const juce::XmlElement* element) override;

        /** Always 1. */
        int getWorkPixelCount (const Area& area) override;

        /** Fetches the payload from the generator input and stores it on output pin 0 (a missing
            payload passes on as none), then reports one unit unless cancelled. 2 without output pin
            or generator input. */
        int process (RenderContext* context) override;

        PinType getPinType() const noexcept { return pinType; }

    private:
        const PinType pinType;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualSourceFilter)
    };
}
