#include "filters/colour/DistortionFilter.h"
#include "kernels/DetailKernels.h"
#include "model/SparseImage.h"

namespace quill
{
    namespace
    {
        enum { distortionIndex, roughnessIndex, interpolateIndex, seedIndex, strengthIndex };
    }

    NoiseDistortionTF::NoiseDistortionTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 68)
    {
        setFailingAlgorithm ("NoiseDistortionTF");
        initialize();
    }

    void NoiseDistortionTF::declareProperties()
    {
        declareInt ("Distortion", 5, 0, 100, "Specifies the distortion amount in percent");
        declareInt ("Roughness", 0, 0, 15, "Specifies the roughness in percent");
        declareBool ("Interpolate", false, "Specifies whether the algorithm should interpolate");
        declareInt ("Seed value", 0, 0, 100000, "Selects a random variation");
        declareInt ("Effect strength", 100, 0, 200);
    }

    int NoiseDistortionTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        const auto area = RenderContext::getArea (context);
        auto sparse = SparseImage::createForSource (getInputPin (0)->getConnectedOutputPin());
        if (sparse == nullptr)
            return KernelResult::nullInput;
        if (! area.has_value())
            return noImage;

        auto buffer = pullInput (0, *area);
        if (buffer == nullptr)
        {
            notifyFilterMessage (0, noImage, "Cannot activate NoiseDistortionTF.");
            return noImage;
        }

        // Values from a file are held to the declared ranges: the roughness counts noise octaves.
        const double amount = (double) ((float) juce::jlimit (0, 100, intValue (distortionIndex, 5)) / 300.0f);
        const int roughness = juce::jlimit (0, 15, intValue (roughnessIndex));
        const float strength = (float) juce::jlimit (0, 200, intValue (strengthIndex, 100)) / 100.0f;

        const UnpremultipliedReader source (*sparse);
        const int code = distortWithNoise (&source, buffer.get(), amount, roughness, intValue (seedIndex),
                                           strength, boolValue (interpolateIndex), context);
        if (RenderContext::isCancelled (context))
            return 0;
        if (code != 0)
            return reportFailure (code);

        storeResult (buffer, *area);
        return 0;
    }

    int NoiseDistortionTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        const auto required = getRequiredArea (area, 0);
        return 2 * required.getWidth() * required.getHeight();
    }

    float NoiseDistortionTF::getRenderCost (const Area& area)
    {
        const float factor = ((float) intValue (roughnessIndex) * 3.5f + 11.0f) * (boolValue (interpolateIndex) ? 2.5f : 1.0f);
        return GenericFilter::getRenderCost (area) * factor;
    }

    int NoiseDistortionTF::runOnTestImage (XImage& image)
    {
        auto target = XImage::copy (&image, nullptr);
        if (target != nullptr)
            distortWithNoise (&image, target.get(), (double) ((float) juce::jlimit (0, 100, intValue (distortionIndex, 5)) / 300.0f),
                              juce::jlimit (0, 15, intValue (roughnessIndex)), intValue (seedIndex), 1.0f,
                              boolValue (interpolateIndex), nullptr);
        return 1;
    }
}
