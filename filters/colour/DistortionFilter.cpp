/*
 * Displaces pixels by seeded noise, reading from a sparse image over the connected source and
 * writing into the frame's result buffer. Source and target are separate because a displaced read
 * may land outside the requested rectangle or on a pixel already written. process() opens the
 * source first, turns the settings into kernel units and then lets processFrame run the kernel.
 * The cost functions mirror this work, counting both reads and writes and weighting them by the
 * settings.
 */
#include "filters/colour/DistortionFilter.h"
#include "kernels/DetailKernels.h"
#include "model/SparseImage.h"

namespace quill
{
    namespace
    {
    }

    NoiseDistortionTF::NoiseDistortionTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("NoiseDistortionTF");
        initialize();
    }

    void NoiseDistortionTF::declareProperties()
    {
        distortion = declareInt ("Distortion", 5, 0, 100, "Specifies the distortion amount in percent");
        roughness = declareInt ("Roughness", 0, 0, 15, "Specifies the roughness in percent");
        interpolate = declareBool ("Interpolate", false, "Specifies whether the algorithm should interpolate");
        seedValue = declareInt ("Seed value", 0, 0, 100000, "Selects a random variation");
        strength = declareInt ("Effect strength", 100, 0, 200);
    }

    int NoiseDistortionTF::process (RenderContext* context)
    {
        // The noise moves pixels from around the tile: the source is read through a sparse image.
        auto* input = getInputPin (0);
        auto sparse = input != nullptr ? SparseImage::createForSource (input->getConnectedOutputPin()) : nullptr;
        // An existing pin without a readable source ends the run here, before a frame is set up.
        if (input != nullptr && sparse == nullptr)
            return KernelResult::nullInput;

        // Values from a file are held to the declared ranges: the roughness counts noise octaves.
        const double amount = (double) ((float) distortion.value() / 300.0f);
        const int octaves = roughness.value();
        // 100 percent is 1.0; the declared range allows up to 2.0, twice the normal effect.
        const float effect = (float) strength.value() / 100.0f;

        FrameSteps steps;
        steps.noInputText = "Cannot activate NoiseDistortionTF.";
        // The callback captures by reference, so the sparse image and the settings above must stay
        // alive until processFrame returns.
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            const UnpremultipliedReader source (*sparse);
            const int code = distortWithNoise (&source, work.result.get(), amount, octaves, seedValue.raw(),
                                               effect, interpolate.value(), context);
            // A cancelled run returns 0, so the kernel's code is not reported for it.
            return RenderContext::isCancelled (context) ? 0 : code;
        });
    }

    int NoiseDistortionTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        const auto required = getRequiredArea (area, 0);
        // A required area of 200 by 100 counts as 40000 work pixels.
        return 2 * required.getWidth() * required.getHeight();
    }

    float NoiseDistortionTF::getRenderCost (const Area& area)
    {
        // Each step of roughness adds 3.5 to a base of 11, and interpolation multiplies the sum by
        // 2.5: roughness 0 gives 11, roughness 15 gives 63.5, or 158.75 when interpolating.
        const float factor = ((float) roughness.raw() * 3.5f + 11.0f) * (interpolate.value() ? 2.5f : 1.0f);
        return GenericFilter::getRenderCost (area) * factor;
    }

    int NoiseDistortionTF::runKernelOnTestImage (XImage& image)
    {
        auto target = XImage::copy (&image, nullptr);
        // The copy serves only as a buffer to draw into; the given image is the source and the
        // result is dropped.
        if (target != nullptr)
            distortWithNoise (&image, target.get(), (double) ((float) distortion.value() / 300.0f),
                              roughness.value(), seedValue.raw(), 1.0f, interpolate.value(), nullptr);
        return 1;
    }
}
