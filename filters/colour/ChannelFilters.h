#pragma once

#include "filters/BuiltInFilter.h"

namespace quill
{
    /** Splits its input into "Red", "Green" and "Blue" images, as colours or ("Color output" off)
        as greys; each keeps the input's alpha. */
    class ExtractRGBTF : public BuiltInFilter
    {
    public:
        ExtractRGBTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        /** False when cancelled. */
        static bool extract (const XImage& input, XImage& red, XImage& green, XImage& blue, bool colour, RenderContext* context);

        BoolHandle colourOutput;
    };

    /** Joins the red of "Red", the green of "Green" and the blue of "Blue"; alpha is the mean of
        the three alphas. */
    class AssembleRGBTF : public BuiltInFilter
    {
    public:
        AssembleRGBTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override {}
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        static bool assemble (const XImage& red, const XImage& green, const XImage& blue, XImage& out, RenderContext* context);
    };

    /** Multiplies the alpha of "Source Image" by the grey or the alpha of "Alpha Image". */
    class SetAlphaTF : public BuiltInFilter
    {
    public:
        SetAlphaTF (const juce::String& name, const juce::String& description);
        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        EnumHandle method;
        BoolHandle invert;
    };

    /** Makes the pixels near "Key color" transparent, or returns the alpha map. */
    class ChromaKeyTF : public BuiltInFilter
    {
    public:
        ChromaKeyTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        ColourHandle keyColour;
        IntHandle tolerance;
        BoolHandle invert, returnAlpha;
    };

    /** Keeps only the pixels whose grey lies in "Range Minimum" .. "Range Maximum". */
    class LuminanceKeyTF : public BuiltInFilter
    {
    public:
        LuminanceKeyTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

    private:
        IntHandle rangeMinimum, rangeMaximum;
    };
}
