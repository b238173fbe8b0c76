#include "filters/colour/OffsetFilter.h"
#include "kernels/ColourToneKernels.h"
#include <cmath>

namespace quill
{
    namespace
    {
        enum OffsetIndex { modeIndex, xPercentIndex, yPercentIndex, xDistanceIndex, yDistanceIndex, borderIndex };
        constexpr int distanceLimit = 65536;
    }

    OffsetTransFilter::OffsetTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 4)
    {
        initialize();
    }

    void OffsetTransFilter::declareProperties()
    {
        declareEnum ("Resize mode", { "Percent", "Pixel" });
        declareInt ("X percent", 0, -100, 100);
        declareInt ("Y percent", 0, -100, 100);
        // Declared symmetric so that a clamp keeps 0; validateProperties narrows them to the image.
        declareInt ("X Distance", 0, -distanceLimit, distanceLimit);
        declareInt ("Y Distance", 0, -distanceLimit, distanceLimit);
        declareEnum ("Border handling Mode", { "Leave unchanged", "Leave transparent", "Wrap around" });
        setVisible (xDistanceIndex, false);
        setVisible (yDistanceIndex, false);
    }

    bool OffsetTransFilter::validateProperties()
    {
        if (isInputConnected (0))
        {
            int W = 1000, H = 1000;
            if (const auto source = inputSourceArea (0))
            {
                W = source->getWidth();
                H = source->getHeight();
            }
            if (auto* x = getProperty (xDistanceIndex)->asIntProperty())
                x->setRange (-W, W);
            if (auto* y = getProperty (yDistanceIndex)->asIntProperty())
                y->setRange (-H, H);
        }

        const int mode = enumIndex (modeIndex);
        if (mode == 0 || mode == 1)
        {
            setVisible (xPercentIndex, mode == 0);
            setVisible (yPercentIndex, mode == 0);
            setVisible (xDistanceIndex, mode == 1);
            setVisible (yDistanceIndex, mode == 1);
        }
        return true;
    }

    juce::Point<int> OffsetTransFilter::computeOffset (int W, int H) const
    {
        if (enumIndex (modeIndex) == 0)
        {
            // Single precision, nearest with ties to even.
            const float px = (float) juce::jlimit (-100, 100, intValue (xPercentIndex));
            const float py = (float) juce::jlimit (-100, 100, intValue (yPercentIndex));
            return { (int) std::nearbyint (px * (float) W / 100.0f), (int) std::nearbyint (py * (float) H / 100.0f) };
        }
        return { juce::jlimit (-distanceLimit, distanceLimit, intValue (xDistanceIndex)),
                 juce::jlimit (-distanceLimit, distanceLimit, intValue (yDistanceIndex)) };
    }

    GenericFilter::Area OffsetTransFilter::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        auto mapped = BuiltInFilter::getInputAreaForOutputArea (area, pin);
        if (mapped.has_value())
            if (const auto source = inputSourceArea (0))
                return source;
        return mapped;
    }

    int OffsetTransFilter::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;

        auto* output = getOutputPin (0);
        const auto whole = output != nullptr ? output->getOutputArea() : Area();
        if (! whole.has_value())
            return 2;

        const auto area = RenderContext::getArea (context);
        if (! area.has_value() || area->isEmpty())
            return noImage;

        const int W = whole->getWidth(), H = whole->getHeight();
        const auto d = computeOffset (W, H);
        const int border = enumIndex (borderIndex);

        // The places the image is drawn at, in drawing order: later pieces replace earlier ones.
        std::vector<juce::Rectangle<int>> places;
        if (border == leaveUnchanged)
            places.push_back ({ 0, 0, W, H });
        if (border == leaveUnchanged || border == leaveTransparent)
            places.push_back ({ d.x, d.y, W, H });
        if (border == wrapAround)
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    places.push_back ({ d.x + i * W, d.y + j * H, W, H });

        XImage result (area->getWidth(), area->getHeight(), true);
        for (const auto& place : places)
        {
            const auto piece = place.getIntersection (*area);
            if (piece.isEmpty())
                continue;
            // A piece the input cannot deliver stays transparent.
            if (auto image = pullInput (0, piece - place.getPosition()))
                copyImageArea (&result, piece.getX() - area->getX(), piece.getY() - area->getY(), image.get(),
                               0, 0, piece.getWidth(), piece.getHeight(), nullptr);
            if (RenderContext::isCancelled (context))
                return 0;
        }

        RenderContext::reportProgress (context, (juce::int64) result.getWidth() * result.getHeight());
        storeResult (result, *area);
        return 0;
    }

    int OffsetTransFilter::runOnTestImage (XImage& image)
    {
        invertColours (&image, nullptr);
        return 1;
    }
}
