/*
 * Blurs a picture in three ways: evenly, while keeping edges, or along a direction. The first two
 * hold their radius to its limits, scale it from canvas to target pixels and run a kernel on the
 * tile plus a margin that grows with that radius. The motion blur has no radius: its streak length
 * comes from the size of the whole output, and it reads its source through a sparse image. The
 * cost estimates follow the same settings, since a larger radius or distance makes a kernel
 * slower.
 */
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
        // Counted in the property's units, before scaling. validateProperties and workingRadius
        // both apply it, so the value shown and the value used agree.
        constexpr float gaussianRadiusLimit = 20.0f;
    }

    //==============================================================================
    BlurTransFilter::BlurTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Blur");
        initialize();
    }

    void BlurTransFilter::declareProperties()
    {
        radius = declareDouble ("Radius", 5.0, 0.1, 100.0, "Specifies the blur radius", true);
        gaussian = declareBool ("Gaussian Blur", false, "If not checked, fast blur is used instead");
        // Run once both handles exist, so that range and step match the starting state of
        // "Gaussian Blur".
        validateProperties();
    }

    bool BlurTransFilter::validateProperties()
    {
        auto* p = radius.property();
        auto* r = p != nullptr ? p->asDoubleProperty() : nullptr;
        if (r == nullptr)
            return true;

        if (gaussian.value())
        {
            // The value is lowered before the range shrinks around it. A radius of 35 becomes 20
            // when the Gaussian is switched on, and stays 20 when it is switched off again.
            if ((float) r->getValue() > gaussianRadiusLimit)
                r->setValue (gaussianRadiusLimit);
            r->setRange (r->getMinimum(), gaussianRadiusLimit);
            r->setStep (0.1);
        }
        else
        {
            // The upper end comes from the handle, as the property's own may still be 20 from an
            // earlier Gaussian.
            r->setRange (r->getMinimum(), radius.getMaximum());
            r->setStep (1.0);
        }
        return true;
    }

    double BlurTransFilter::workingRadius()
    {
        // A radius from a file is held to the declared range before it sizes the kernel.
        const double limit = gaussian.value() ? gaussianRadiusLimit : radius.getMaximum();
        // A NaN would pass through jlimit, whose comparisons are false for it, so a value that
        // isn't finite takes the default instead.
        const double stored = radius.raw();
        const double bounded = std::isfinite (stored) ? juce::jlimit (radius.getMinimum(), limit, stored) : radius.getDefault();
        // The floor is applied after scaling, because a much reduced target can bring even a valid
        // radius close to 0.
        return juce::jmax (scaleToTarget (bounded), 0.1);
    }

    int BlurTransFilter::runKernel (XImage& image, double r, RenderContext* context) const
    {
        // The box blur works in whole pixels: 5.9 becomes 5, and a radius below 1 becomes 0. The
        // Gaussian keeps the fraction.
        return gaussian.value() ? gaussianBlur (&image, (float) r, context)
                                : boxBlur (&image, (int) r, context);
    }

    int BlurTransFilter::process (RenderContext* context)
    {
        // Worked out once, so margin and kernel agree. The margin makes up for the fraction cut
        // off: 7.4 gives 8 pixels.
        const double r = workingRadius();
        return processWithMargin (context, (int) r + 1,
                                  [this, r] (XImage& image, RenderContext* sub) { return runKernel (image, r, sub); });
    }

    float BlurTransFilter::getRenderCost (const Area& area)
    {
        const float r = (float) scaleToTarget (radius.raw());
        // The Gaussian's cost grows with the square of the radius, the box blur's hardly at all:
        // at 10 the factors are 193 and 6.05.
        const float factor = gaussian.value() ? (float) (r * r) * 1.9f + 3.0f : r * 0.005f + 6.0f;
        return GenericFilter::getRenderCost (area) * factor;
    }

    int BlurTransFilter::runKernelOnTestImage (XImage& image)
    {
        const double r = workingRadius();
        for (int i = 0; i < 2; ++i)
            runKernel (image, r, nullptr);
        return 2;
    }

    //==============================================================================
    EdgePreservingBlurTF::EdgePreservingBlurTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("EdgePreservingBlur");
        initialize();
    }

    void EdgePreservingBlurTF::declareProperties()
    {
        radius = declareDouble ("Radius", 3.0, 1.0, 10.0, {}, true);
    }

    int EdgePreservingBlurTF::workingRadius()
    {
        // The conversion to int below needs a finite number, so NaN and infinity are replaced by
        // the default first.
        const double bounded = std::isfinite (radius.raw()) ? radius.value() : radius.getDefault();
        const int n = (int) std::nearbyint (scaleToTarget (bounded));
        return n < 2 ? 1 : n;
    }

    int EdgePreservingBlurTF::process (RenderContext* context)
    {
        // The same number serves as margin and as kernel radius, so pixels at the tile's border
        // find their neighbours.
        const int n = workingRadius();
        return processWithMargin (context, n, [n] (XImage& image, RenderContext* sub) { return edgePreservingBlur (&image, n, sub); });
    }

    float EdgePreservingBlurTF::getRenderCost (const Area& area)
    {
        const int n = workingRadius();
        // A radius of 3 gives a factor of 250, a radius of 10 one of 2525.
        return GenericFilter::getRenderCost (area) * (float) (n * n * 25 + 25);
    }

    int EdgePreservingBlurTF::runKernelOnTestImage (XImage& image)
    {
        const int n = workingRadius();
        for (int i = 0; i < 2; ++i)
            edgePreservingBlur (&image, n, nullptr);
        return 2;
    }

    //==============================================================================
    MotionBlurTF::MotionBlurTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Motion Blur");
        initialize();
    }

    void MotionBlurTF::declareProperties()
    {
        distance = declareInt ("Distance (%)", 50, 0, 100, "Specifies the distance of blur");
        direction = declareInt ("Direction (degrees)", 0, -180, 180, "Specifies the direction of blur");
        jitter = declareInt ("Jitter (%)", 0, 0, 100);
        wrapAround = declareBool ("Wrap around", false);
    }

    int MotionBlurTF::streakLength (int longerSide, int distancePercent) noexcept
    {
        // For a longer side of 2000 and 50 percent this is 200 * 50 / 100 = 100 pixels. Fractions
        // are cut off, so a small output with a low percentage gives 0.
        return (int) ((float) longerSide / 10.0f * (float) distancePercent / 100.0f);
    }

    int MotionBlurTF::process (RenderContext* context)
    {
        // Tested here, ahead of processFrame, because the sparse image below is made from this
        // pin's connection.
        if (! isInputConnected (0))
            return missingInput;

        const int percent = distance.value();
        const int angle = direction.value();
        const int spread = jitter.value();
        const bool wrap = wrapAround.value();

        auto* output = getOutputPin (0);
        const auto outputArea = output != nullptr ? output->getOutputArea() : Area();
        if (! outputArea.has_value() || ! RenderContext::getArea (context).has_value())
            return noImage;

        // The whole output is measured, not the tile, so that streaks have the same length in
        // every tile.
        const int length = streakLength (juce::jmax (outputArea->getWidth(), outputArea->getHeight()), percent);

        // The streaks read the source around the tile through a sparse image.
        auto source = SparseImage::createForSource (getInputPin (0)->getConnectedOutputPin());
        if (source == nullptr)
            return KernelResult::nullInput;

        FrameSteps steps;
        steps.noInputText = "Cannot activate MotionBlurTF.";
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            // The kernel reads the sparse image and writes the tile, so it never picks up pixels
            // it has already blurred.
            const UnpremultipliedReader reader (*source);
            return motionBlur (&reader, work.result.get(), length, angle, spread, wrap, context);
        });
    }

    float MotionBlurTF::getRenderCost (const Area& area)
    {
        const int percent = distance.raw();
        // Integer steps: 50 percent gives 40 * 30 + 20 = 1220, and 1 percent gives just 20.
        // Dividing before multiplying would lose every percentage below 100.
        return GenericFilter::getRenderCost (area) * (float) (percent * 800 / 1000 * 30 + 20);
    }

    int MotionBlurTF::runKernelOnTestImage (XImage& image)
    {
        const int length = streakLength (juce::jmax (image.getWidth(), image.getHeight()), distance.value());
        // Source and destination must differ here too; the copy provides an image of the right
        // size.
        auto destination = XImage::copy (&image, nullptr);
        if (destination == nullptr)
            return 5;
        for (int i = 0; i < 5; ++i)
            motionBlur (&image, destination.get(), length, direction.raw(), jitter.raw(), wrapAround.value(), nullptr);
        return 5;
    }
}
