/*
 * Turns the properties into the hatching kernel's units, lets the kernel fill a stroke list and
 * hands that list to output pin 0. The render and the test run go through the same settings and
 * the same kernel call, so they differ only in what becomes of the list: the render publishes it,
 * the test run drops it.
 */
#include "filters/artistic/HatchStrokesExtractorTF.h"
#include "filters/artistic/HatchFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/HatchingKernels.h"
#include "model/pins/StrokesOutputPin.h"

namespace quill
{
    HatchStrokesExtractorTF::HatchStrokesExtractorTF (const juce::String& name, const juce::String& description)
        : HatchStrokeFilter (name, description)
    {
        setFailingAlgorithm ("HatchStrokesExtractor");
        setCostConstant (6.0f);
        initialize();
    }

    void HatchStrokesExtractorTF::createPins()
    {
        addImageInput ("Image");
        StrokesOutputPin::Ptr out (new StrokesOutputPin (this, "Strokes"));
        out->setType (PinType::strokes, 10);
        addOutputPin (out.get());
    }

    void HatchStrokesExtractorTF::declareProperties()
    {
        declareHatchStrokeProperties();
        angle = declareInt ("Angle", 45, 0, 360);
        wobble = declareInt ("Wobble", 0, 0, 100);
        convertToBezier = declareBool ("Convert to Bezier", false);
    }

    HatchStrokesExtractorTF::Settings HatchStrokesExtractorTF::settings()
    {
        Settings s {};
        // Percent to the 0 to 255 scale, cut to a whole number: 50 gives 127.
        s.threshold = threshold1.value() * 255 / 100;
        s.automatic = autoThreshold.value();
        // Spacing and thickness stay at least 1 however small the scaled value gets.
        s.distance = juce::jmax (lineDistance.scaled(), 1);
        s.thickness = juce::jmax (lineThickness.scaled(), 1);
        s.maxLength = maxLineLength.scaled();
        // Degrees to radians: 45 gives 90 * 3.1415927 / 360 = 0.785.
        s.angle = (float) (2 * angle.value()) * 3.1415927f / 360.0f;
        s.wobble = (float) wobble.value() / 100.0f;
        s.bezier = convertToBezier.value();
        return s;
    }

    int HatchStrokesExtractorTF::extract (const XImage& image, Strokes& into, RenderContext* context)
    {
        const auto s = settings();
        return extractHatchStrokes (&image, into, s.automatic, s.threshold, s.distance, s.thickness, s.maxLength,
                                    s.angle, s.wobble, s.bezier, context);
    }

    int HatchStrokesExtractorTF::process (RenderContext* context)
    {
        return processInPlace (context, [this] (XImage& image, RenderContext* ctx)
        {
            // A new list each run, published only when complete.
            Strokes::Ptr strokes (new Strokes());
            if (const int code = extract (image, *strokes, ctx); code != 0)
                return code;
            if (RenderContext::isCancelled (ctx))
                return 0;

            // The whole picture is reported in one step; widening the width first keeps the
            // product from overflowing int.
            RenderContext::reportProgress (ctx, (juce::int64) image.getWidth() * image.getHeight());
            // If pin 0 is of another kind, the run still ends with 0 and publishes nothing.
            if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
                out->setStrokes (strokes.get());
            return 0;
        });
    }

    int HatchStrokesExtractorTF::runKernelOnTestImage (XImage& image)
    {
        Strokes strokes;
        // Without a context the run cannot be cancelled. The kernel's code is ignored and the
        // result is 1 either way.
        extract (image, strokes, nullptr);
        return 1;
    }
}
