#include "filters/colour/BlurFilters.h"
#include "kernels/DetailKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SketchKernels.h"
#include "model/SparseImage.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr float gaussianRadiusLimit = 20.0f;
    }

    //==============================================================================
    BlurTransFilter::BlurTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 12)
    {
        setFailingAlgorithm ("Blur");
        initialize();
    }

    void BlurTransFilter::declareProperties()
    {
        declareDouble ("Radius", 5.0, 0.1, 100.0, "Specifies the blur radius", true);
        declareBool ("Gaussian Blur", false, "If not checked, fast blur is used instead");
        validateProperties();
    }

    bool BlurTransFilter::validateProperties()
    {
        auto* radius = getProperty (0) != nullptr ? getProperty (0)->asDoubleProperty() : nullptr;
        if (radius == nullptr)
            return true;

        if (boolValue (1))
        {
            if ((float) radius->getValue() > gaussianRadiusLimit)
                radius->setValue (gaussianRadiusLimit);
            radius->setRange (radius->getMinimum(), gaussianRadiusLimit);
            radius->setStep (0.1);
        }
        else
        {
            radius->setRange (radius->getMinimum(), 100.0);
            radius->setStep (1.0);
        }
        return true;
    }

    double BlurTransFilter::workingRadius()
    {
        // A radius from a file is held to the declared range before it sizes the kernel.
        const double limit = boolValue (1) ? gaussianRadiusLimit : 100.0;
        const double declared = doubleValue (0, 5.0);
        const double bounded = std::isfinite (declared) ? juce::jlimit (0.1, limit, declared) : 5.0;
        return juce::jmax (scaleToTarget (bounded), 0.1);
    }

    int BlurTransFilter::runKernel (XImage& image, double radius, RenderContext* context) const
    {
        return boolValue (1) ? gaussianBlur (&image, (float) radius, context)
                             : boxBlur (&image, (int) radius, context);
    }

    int BlurTransFilter::process (RenderContext* context)
    {
        const double r = workingRadius();
        return processWithMargin (context, (int) r + 1,
                                  [this, r] (XImage& image, RenderContext* sub) { return runKernel (image, r, sub); });
    }

    float BlurTransFilter::getRenderCost (const Area& area)
    {
        const float r = (float) scaleToTarget (doubleValue (0, 5.0));
        const float factor = boolValue (1) ? (float) (r * r) * 1.9f + 3.0f : r * 0.005f + 6.0f;
        return GenericFilter::getRenderCost (area) * factor;
    }

    int BlurTransFilter::runOnTestImage (XImage& image)
    {
        const double r = workingRadius();
        for (int i = 0; i < 2; ++i)
            runKernel (image, r, nullptr);
        return 2;
    }

    //==============================================================================
    EdgePreservingBlurTF::EdgePreservingBlurTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 13)
    {
        setFailingAlgorithm ("EdgePreservingBlur");
        initialize();
    }

    void EdgePreservingBlurTF::declareProperties()
    {
        declareDouble ("Radius", 3.0, 1.0, 10.0, {}, true);
    }

    int EdgePreservingBlurTF::workingRadius()
    {
        const double declared = doubleValue (0, 3.0);
        const double bounded = std::isfinite (declared) ? juce::jlimit (1.0, 10.0, declared) : 3.0;
        const int n = (int) std::nearbyint (scaleToTarget (bounded));
        return n < 2 ? 1 : n;
    }

    int EdgePreservingBlurTF::process (RenderContext* context)
    {
        const int n = workingRadius();
        return processWithMargin (context, n, [n] (XImage& image, RenderContext* sub) { return edgePreservingBlur (&image, n, sub); });
    }

    float EdgePreservingBlurTF::getRenderCost (const Area& area)
    {
        const int n = workingRadius();
        return GenericFilter::getRenderCost (area) * (float) (n * n * 25 + 25);
    }

    int EdgePreservingBlurTF::runOnTestImage (XImage& image)
    {
        const int n = workingRadius();
        for (int i = 0; i < 2; ++i)
            edgePreservingBlur (&image, n, nullptr);
        return 2;
    }

    //==============================================================================
    MotionBlurTF::MotionBlurTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 95)
    {
        setFailingAlgorithm ("Motion Blur");
        initialize();
    }

    void MotionBlurTF::declareProperties()
    {
        declareInt ("Distance (%)", 50, 0, 100, "Specifies the distance of blur");
        declareInt ("Direction (degrees)", 0, -180, 180, "Specifies the direction of blur");
        declareInt ("Jitter (%)", 0, 0, 100);
        declareBool ("Wrap around", false);
    }

    int MotionBlurTF::streakLength (int longerSide, int distancePercent) noexcept
    {
        return (int) ((float) longerSide / 10.0f * (float) distancePercent / 100.0f);
    }

    int MotionBlurTF::process (RenderContext* context)
    {
        if (! isInputConnected (0))
            return missingInput;

        const int distance = juce::jlimit (0, 100, intValue (0, 50));
        const int angle = juce::jlimit (-180, 180, intValue (1));
        const int jitter = juce::jlimit (0, 100, intValue (2));
        const bool wrap = boolValue (3);

        auto* output = getOutputPin (0);
        const auto outputArea = output != nullptr ? output->getOutputArea() : Area();
        const auto area = RenderContext::getArea (context);
        if (! outputArea.has_value() || ! area.has_value())
            return noImage;

        const int length = streakLength (juce::jmax (outputArea->getWidth(), outputArea->getHeight()), distance);

        auto source = SparseImage::createForSource (getInputPin (0)->getConnectedOutputPin());
        if (source == nullptr)
            return KernelResult::nullInput;

        auto destination = pullInput (0, *area);
        if (destination == nullptr)
        {
            notifyFilterMessage (0, noImage, "Cannot activate MotionBlurTF.");
            return noImage;
        }

        const UnpremultipliedReader reader (*source);
        if (const int code = motionBlur (&reader, destination.get(), length, angle, jitter, wrap, context); code != 0)
            return reportFailure (code);

        if (! RenderContext::isCancelled (context))
            storeResult (destination, *area);
        return 0;
    }

    float MotionBlurTF::getRenderCost (const Area& area)
    {
        const int distance = intValue (0, 50);
        return GenericFilter::getRenderCost (area) * (float) (distance * 800 / 1000 * 30 + 20);
    }

    int MotionBlurTF::runOnTestImage (XImage& image)
    {
        const int length = streakLength (juce::jmax (image.getWidth(), image.getHeight()), juce::jlimit (0, 100, intValue (0, 50)));
        auto destination = XImage::copy (&image, nullptr);
        if (destination == nullptr)
            return 5;
        for (int i = 0; i < 5; ++i)
            motionBlur (&image, destination.get(), length, intValue (1), intValue (2), boolValue (3), nullptr);
        return 5;
    }
}
