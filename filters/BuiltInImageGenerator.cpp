/*
 * Gives image generators their shared output pin, cost scaling, calibration and storing. The
 * processing templates ask passThrough first and draw only when it answers false. Both storeResult
 * forms write to output pin 0, so createPins must have run or the picture is dropped silently.
 */
#include "filters/BuiltInImageGenerator.h"
#include "filters/BuiltInFilter.h"

namespace quill
{
    BuiltInImageGenerator::BuiltInImageGenerator (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<ImageGeneratorFilter> (name, description)
    {
    }

    void BuiltInImageGenerator::createPins()
    {
        ImageOutputPin::Ptr out (new ImageOutputPin (this, "Output"));
        out->setType (PinType::image, 1);
        addOutputPin (out.get());
    }

    float BuiltInImageGenerator::getRenderCost (const Area& area)
    {
        return GenericFilter::getRenderCost (area) * costFactor;
    }

    // The answer divides the measured time: an override that draws 5 times but answers 1 makes the
    // ratio five times too high.
    int BuiltInImageGenerator::runKernelOnTestImage (XImage&)   { return 1; }

    int BuiltInImageGenerator::runOnTestImage()
    {
        auto image = BuiltInFilter::createCalibrationImage();
        return runOnTestImage (*image);
    }

    double BuiltInImageGenerator::measureCostConstant()
    {
        return BuiltInFilter::measureCostConstantOf ([this] (XImage& image) { return runOnTestImage (image); });
    }

    bool BuiltInImageGenerator::passThrough (RenderContext* context)
    {
        if (! isGeneratorInputConnected())
            return false;

        const auto area = getFetchArea (context);
        if (area.has_value() && ! area->isEmpty())
            if (auto image = getGeneratorInput()->getResult (*area))
                storeResult (*image, *area);
        // Also true when the area was empty or no image arrived, so the caller still skips its
        // drawing and ends with 0.
        return true;
    }

    void BuiltInImageGenerator::storeResult (const XImage& image, juce::Rectangle<int> rectangle)
    {
        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            out->storeImage (&image, rectangle);
    }

    void BuiltInImageGenerator::storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle)
    {
        // The call may empty the caller's pointer, which is why processRequestedArea reads the
        // size for its progress report beforehand.
        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)); out != nullptr && image != nullptr)
            out->storeImageTakingPixels (image, rectangle);
    }
}
