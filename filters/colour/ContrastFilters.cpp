/*
 * Runs three local-contrast effects whose pixels depend on their neighbours, so each process()
 * hands processWithMargin a border width and a callback that changes the image in place. The
 * settings are read before the callback is built, except in the emboss, whose callback calls
 * relief() and reads them there. The border has to grow with the reach of the kernel, which is why
 * the high pass and the emboss derive both from the same value. The test runs call the kernels
 * directly, without margin or context.
 */
#include "filters/colour/ContrastFilters.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/DetailKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"

namespace quill
{
    //==============================================================================
    SharpenTF::SharpenTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Sharpen");
        setCostConstant (11.22f);
        initialize();
    }

    void SharpenTF::declareProperties()
    {
        strength = declareInt ("Effect strength", 100, 0, 100, "Specifies the strength of the shapen effect");
    }

    int SharpenTF::process (RenderContext* context)
    {
        const float amount = (float) strength.value();
        // A 3 x 3 kernel reads one pixel beyond each side, hence the margin of 1.
        return processWithMargin (context, 1, [amount] (XImage& image, RenderContext* sub) { return sharpen3x3 (&image, amount, sub); });
    }

    int SharpenTF::runKernelOnTestImage (XImage& image)
    {
        // Strength 0 is passed whatever the setting, so the run does not depend on the user's
        // value.
        for (int i = 0; i < 10; ++i)
            sharpen3x3 (&image, 0.0f, nullptr);
        return 10;
    }

    //==============================================================================
    HighPassTF::HighPassTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("HighPass");
        initialize();
    }

    void HighPassTF::declareProperties()
    {
        radius = declareInt ("Radius", 10, 1, 30, {}, true);
    }

    float HighPassTF::workingRadius()
    {
        // Scaling down can bring a small radius to 0; the floor of 1 keeps the blur from becoming
        // empty.
        return (float) juce::jmax (radius.scaled(), 1);
    }

    int HighPassTF::process (RenderContext* context)
    {
        const float r = workingRadius();
        // The margin is one pixel wider than the radius: a working radius of 10 asks for 11. The
        // radius is captured by value so margin and kernel agree.
        return processWithMargin (context, (int) r + 1, [r] (XImage& image, RenderContext* sub)
        {
            const int code = highPass (&image, r, sub);
            // Progress is counted only for a run that succeeded; any other code goes back to the
            // caller without it.
            if (code == 0)
                RenderContext::reportProgress (sub, (juce::int64) image.getWidth() * image.getHeight());
            return code;
        });
    }

    float HighPassTF::getRenderCost (const Area& area)
    {
        // The radius hardly matters to the cost: a working radius of 10 gives a factor of 65.5,
        // and 30 gives 66.5.
        return GenericFilter::getRenderCost (area) * (workingRadius() / 20.0f + 65.0f);
    }

    int HighPassTF::runKernelOnTestImage (XImage& image)
    {
        const float r = workingRadius();
        for (int i = 0; i < 10; ++i)
            highPass (&image, r, nullptr);
        return 10;
    }

    //==============================================================================
    EmbossTF::EmbossTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("EmbossTF");
        setCostConstant (4.0f);
        initialize();
    }

    void EmbossTF::declareProperties()
    {
        depth = declareInt ("Depth of emboss", 1, 1, 10);
        strength = declareInt ("Effect strength", 5, 0, 10);
        invert = declareBool ("Invert", false);
        colourEmboss = declareBool ("Color emboss", true);
    }

    int EmbossTF::getWorkPixelCount (const Area& area)
    {
        return area.has_value() ? 1 : 0;
    }

    // Builds the relief in place, in a fixed order: emboss, contrast, inversion, then the optional
    // colour blend. The result is the code of the emboss step unless the run is cancelled or the
    // second copy fails.
    int EmbossTF::relief (XImage& image, int shift, RenderContext* context) const
    {
        const int amount = strength.value();
        const bool inverted = invert.value();
        const bool colour = colourEmboss.value();

        // Taken before the emboss overwrites the image, and only when the colours are needed
        // again.
        auto untouched = colour ? XImage::copy (&image, nullptr) : nullptr;
        // Inverting flips the sign of the shift: a shift of 6 becomes -6, so light seems to come
        // from the opposite side.
        const int code = emboss (&image, (inverted ? -1 : 1) * shift, context);
        // Strength 0 to 10 becomes a contrast of 0 to 100; the default 5 gives 50.
        adjustBrightnessContrast (&image, 0, amount * 10, context);
        invertColours (&image, context);
        if (RenderContext::isCancelled (context))
            return 0;

        if (colour && untouched != nullptr)
        {
            // The relief modulates the input's colours.
            auto reliefCopy = XImage::copy (&image, nullptr);
            if (reliefCopy == nullptr)
                return KernelResult::failed;
            // The image gets its input colours back first, because the blend writes into its first
            // argument and the relief is now held in the copy.
            copyPixels (&image, untouched.get(), nullptr);
            blendImageInto (&image, reliefCopy.get(), 0, 0, 13, 100.0f, context);
        }
        return code;
    }

    int EmbossTF::process (RenderContext* context)
    {
        // The same number serves as shift and margin, so the shifted read stays inside the border:
        // a scaled depth of 1 gives 2, and 10 gives 11.
        const int shift = shiftForDepth (depth.scaled());
        return processWithMargin (context, shift, [this, shift] (XImage& image, RenderContext* sub) { return relief (image, shift, sub); });
    }

    int EmbossTF::runKernelOnTestImage (XImage& image)
    {
        // Uses a fixed shift of 10 and the emboss kernel alone, so neither the settings nor the
        // contrast and colour steps play a part.
        for (int i = 0; i < 10; ++i)
            emboss (&image, 10, nullptr);
        return 10;
    }
}
