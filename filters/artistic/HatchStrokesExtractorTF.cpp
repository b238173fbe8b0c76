#include "filters/artistic/HatchStrokesExtractorTF.h"
#include "filters/artistic/HatchFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/HatchingKernels.h"
#include "model/pins/StrokesOutputPin.h"

namespace quill
{
    HatchStrokesExtractorTF::HatchStrokesExtractorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 26)
    {
        setFailureText ("HatchStrokesExtractor algorithm failed.");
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
        for (auto& p : hatchStrokeProperties())
            addProperty (std::move (p));
        declareInt ("Angle", 45, 0, 360);
        declareInt ("Wobble", 0, 0, 100);
        declareBool ("Convert to Bezier", false);
    }

    HatchStrokesExtractorTF::Settings HatchStrokesExtractorTF::settings()
    {
        Settings s {};
        s.threshold = declared::boundedInt (*this, 0, 33) * 255 / 100;
        s.automatic = boolValue (2);
        s.distance = juce::jmax (scaleToTargetInt (declared::boundedInt (*this, 3, 3)), 1);
        s.thickness = juce::jmax (scaleToTargetInt (declared::boundedInt (*this, 4, 1)), 1);
        s.maxLength = scaleToTargetInt (declared::boundedInt (*this, 5, 20));
        s.angle = (float) (2 * declared::boundedInt (*this, 6, 45)) * 3.1415927f / 360.0f;
        s.wobble = (float) declared::boundedInt (*this, 7, 0) / 100.0f;
        s.bezier = boolValue (8);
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
        if (getInputPin (0) == nullptr)
            return missingInput;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;
        auto image = pullInput (0, *area);
        if (image == nullptr)
            return noImage;

        // A new list each run, published only when complete.
        Strokes::Ptr strokes (new Strokes());
        if (const int code = extract (*image, *strokes, context); code != 0)
            return reportFailure (code);
        if (RenderContext::isCancelled (context))
            return 0;

        RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());
        if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
            out->setStrokes (strokes.get());
        return 0;
    }

    int HatchStrokesExtractorTF::runOnTestImage (XImage& image)
    {
        Strokes strokes;
        extract (image, strokes, nullptr);
        return 1;
    }
}
