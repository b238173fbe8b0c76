#include "filters/artistic/StrokeDirectionsTF.h"
#include "kernels/ImageRowTable.h"
#include "kernels/NeighbourhoodKernels.h"
#include "model/pins/VectorFieldOutputPin.h"

namespace quill
{
    namespace
    {
        constexpr float magnitudeSharpness = 10.0f;
    }

    StrokeDirectionsTF::StrokeDirectionsTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void StrokeDirectionsTF::createPins()
    {
        addImageInput ("Input");
        VectorFieldOutputPin::Ptr out (new VectorFieldOutputPin (this, "Output"));
        out->setType (PinType::vectorField, 3);
        addOutputPin (out.get());
    }

    void StrokeDirectionsTF::declareProperties()
    {
        kernelSize = declareInt ("Kernel size", 1, 1, 5);
        iterations = declareInt ("Iterations", 1, 1, 20);
        smoothing = declareInt ("Smoothing", 5, 0, 20);
    }

    StrokeDirectionsTF::Settings StrokeDirectionsTF::settings() const
    {
        return { kernelSize.value(), iterations.value(), smoothing.value() };
    }

    void StrokeDirectionsTF::invalidateArea (const Area& area, Pin* pin)
    {
        ++generation;
        BuiltInFilter::invalidateArea (area, pin);
    }

    bool StrokeDirectionsTF::findLargestGradient (int smoothing, float& largest)
    {
        // The area is read before the measure lock is taken: a reader holding the output pin's
        // lock (its picture's getResult) may be waiting for the measure lock, so the measure must
        // not wait for the pin's. The generation is read first: an invalidation in between makes
        // the next tile measure again.
        const int current = generation.load();
        auto* out = getOutputPin (0);
        const auto whole = out != nullptr ? out->getOutputArea() : Area();

        const juce::ScopedLock sl (measureLock);   // other tiles wait for the first one's measure
        if (measured && measuredGeneration == current && measuredSmoothing == smoothing)
        {
            largest = largestGradient;
            return true;
        }

        if (! whole.has_value() || whole->isEmpty())
            return false;
        auto image = pullInput (0, *whole);
        if (image == nullptr)
            return false;

        // Every tile waits for this measure: the blur and the gradients go in bands side by side.
        if (boxBlurSideBySide (image.get(), smoothing) != 0)
            return false;

        ++measurements;
        largestGradient = ImageRowTable::largestGradientOfGrey (*image);
        measured = true;
        measuredGeneration = current;
        measuredSmoothing = smoothing;
        largest = largestGradient;
        return true;
    }

    int StrokeDirectionsTF::process (RenderContext* context)
    {
        const auto s = settings();
        float largest = 0.0f;
        if (getInputPin (0) != nullptr && RenderContext::getArea (context).has_value() && ! findLargestGradient (s.smoothing, largest))
            return noImage;

        // The blur reaches s, the gradient 1 more, every smoothing pass k more.
        FrameSteps steps;
        steps.margin = s.smoothing + 1 + s.iterations * s.kernel;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            auto& image = *work.result;
            boxBlur (&image, s.smoothing, work.context);
            if (RenderContext::isCancelled (context))
                return 0;

            auto table = ImageRowTable::build (image);
            const auto pixels = (juce::int64) image.getWidth() * image.getHeight();
            // The table holds what the flow reads: the blurred picture goes before the fields are made.
            work.result.reset();
            if (table == nullptr)
            {
                work.stop (KernelResult::failed);
                return 0;
            }
            // A flat input has no largest gradient: every vector stays zero whatever the divisor.
            work.fieldResult = table->edgeTangentFlow (s.iterations, s.kernel, magnitudeSharpness, false, work.context,
                                                       largest > 0.0f ? largest : 1.0f);
            if (work.fieldResult == nullptr)
                work.stop();
            else if (! RenderContext::isCancelled (context))
                RenderContext::reportProgress (context, pixels);
            return 0;
        });
    }

    float StrokeDirectionsTF::getRenderCost (const Area& area)
    {
        const auto s = settings();
        float power = 1.0f;
        for (int i = 1; i < s.kernel; ++i)
            power *= 2.0f;
        return GenericFilter::getRenderCost (area) * (((float) (s.iterations - 1) * 0.5f + 1.0f) * power * 31.5f);
    }

    int StrokeDirectionsTF::runKernelOnTestImage (XImage& image)
    {
        const auto s = settings();
        for (int i = 0; i < 3; ++i)
        {
            auto copy = XImage::copy (&image, nullptr);
            if (copy == nullptr)
                continue;
            boxBlur (copy.get(), s.smoothing, nullptr);
            if (auto table = ImageRowTable::build (*copy))
                table->edgeTangentFlow (s.iterations, s.kernel, magnitudeSharpness, false, nullptr);
        }
        return 3;
    }
}
