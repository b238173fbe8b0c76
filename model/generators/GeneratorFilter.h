#pragma once

#include "model/filter/GenericFilter.h"

namespace quill
{
    /** The base of every filter that produces data without an image input of its own: texture,
        shape, curve, palette and stroke generators, the image generators and, through them, every
        source filter.

        It adds an optional generator input pin, through which the owner of the graph (a complex
        filter) feeds the generator from outside. The pin is not one of the filter's own inputs and
        is not saved; it is set while the graph is built, before rendering starts. When it is
        connected, a bypassed generator passes the incoming image through instead of producing an
        empty one, and the generator's work estimate drops to nothing.
    */
    class GeneratorFilter : public GenericFilter
    {
    public:
        /** Result codes of the generators' processing. */
        enum { missingInput = ResultCode::nullArgument };
        static_assert (missingInput == 2);

        /** The kind is set to generator; no generator input. */
        GeneratorFilter (const juce::String& name, const juce::String& description);
        ~GeneratorFilter() override;

        /** 0 while the generator input is connected to an output pin, else the filter's own count. */
        int getWorkPixelCount (const Area& area) override;

        /** False: only the image generators say so. */
        bool isImageGenerator() override;

        /** The image that arrives on the generator input for the context's area, or else an empty
            image of the size the first property (the size mode) gives: 0 the graph's source size
            (2 without one), 1 the render target's size, any other value 320 x 320. */
        int processBypassed (RenderContext* context) override;

        /** Nothing; concrete generators compute here. 0. */
        int process (RenderContext* context) override;

        /** Stores the pin (no reference is taken, nothing is connected). */
        virtual void setGeneratorInput (InputPin* pin);

        /** The generator input, or null. */
        InputPin* getGeneratorInput() const noexcept { return generatorInput; }

        /** True when the generator input is set and connected to an output pin. */
        bool isGeneratorInputConnected();

        /** The size modes of the first property of image generators. */
        enum SizeMode { sourceImageSize = 0, canvasSize = 1, imageSize = 2 };

    protected:
        /** The rectangle to fetch from the generator input: the context's area, else the whole of
            output pin 0, else the whole output of the input's source; none when nothing has an area. */
        Area getFetchArea (RenderContext* context);

        /** The output size by the first property ("Image size") as the rectangle (0, 0, w, h):
            0 the area of the graph's source filter's output pin 0 (none without graph, source, pin
            or area), 1 the render target's size, any other selection 320 x 320. */
        Area computeOutputSize();

    private:
        /** The selected index of the first property when it is an enumeration, -1 otherwise. */
        int getSizeMode();

        InputPin* generatorInput = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneratorFilter)
    };
}
