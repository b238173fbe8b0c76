/*
 * Draws the input image into the output at one or more shifted positions. The process method works
 * out the shift once per tile from the size of the whole output, so that tiles agree on it, lists
 * the places where the image lands, and pulls from the input just the parts that overlap the tile.
 * The border mode decides which places are listed, and their order decides what ends up on top.
 * The property methods keep the pixel distances within the image size and show the controls of the
 * chosen mode.
 */
#include "filters/colour/OffsetFilter.h"
#include "kernels/ColourToneKernels.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int distanceLimit = 65536;
    }

    OffsetTransFilter::OffsetTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void OffsetTransFilter::createPins()
    {
        addImageInput ("Input", InputPull::byKernel);
        addImageOutput ("Output");
    }

    void OffsetTransFilter::declareProperties()
    {
        resizeMode = declareEnum ("Resize mode", { "Percent", "Pixel" });
        xPercent = declareInt ("X percent", 0, -100, 100);
        yPercent = declareInt ("Y percent", 0, -100, 100);
        // Declared symmetric so that a clamp keeps 0; validateProperties narrows them to the image.
        xDistance = declareInt ("X Distance", 0, -distanceLimit, distanceLimit);
        yDistance = declareInt ("Y Distance", 0, -distanceLimit, distanceLimit);
        borderMode = declareEnum ("Border handling Mode", { "Leave unchanged", "Leave transparent", "Wrap around" });
        setVisible (xDistance.getIndex(), false);
        setVisible (yDistance.getIndex(), false);
    }

    bool OffsetTransFilter::validateProperties()
    {
        // Without a connected input the ranges stay as they were last set. A connected input that
        // cannot tell its area counts as 1000 x 1000; an 800 x 600 source gives X from -800 to 800
        // and Y from -600 to 600.
        if (isInputConnected (0))
        {
            int W = 1000, H = 1000;
            if (const auto source = inputSourceArea (0))
            {
                W = source->getWidth();
                H = source->getHeight();
            }
            if (auto* x = xDistance.property()->asIntProperty())
                x->setRange (-W, W);
            if (auto* y = yDistance.property()->asIntProperty())
                y->setRange (-H, H);
        }

        const int mode = resizeMode.selected();
        if (mode == 0 || mode == 1)
        {
            setVisible (xPercent.getIndex(), mode == 0);
            setVisible (yPercent.getIndex(), mode == 0);
            setVisible (xDistance.getIndex(), mode == 1);
            setVisible (yDistance.getIndex(), mode == 1);
        }
        return true;
    }

    juce::Point<int> OffsetTransFilter::computeOffset (int W, int H) const
    {
        if (resizeMode.selected() == 0)
        {
            // Single precision, nearest with ties to even.
            const float px = (float) xPercent.value();
            const float py = (float) yPercent.value();
            // 50 percent of a width of 333 is 166.5 and gives 166, while 50 percent of 335 is
            // 167.5 and gives 168.
            return { (int) std::nearbyint (px * (float) W / 100.0f), (int) std::nearbyint (py * (float) H / 100.0f) };
        }
        return { xDistance.value(), yDistance.value() };
    }

    GenericFilter::Area OffsetTransFilter::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        // The base mapping decides whether the area matters at all; an area it maps is then
        // widened to the whole source, or kept as mapped when the source area is unknown.
        auto mapped = BuiltInFilter::getInputAreaForOutputArea (area, pin);
        if (mapped.has_value())
            if (const auto source = inputSourceArea (0))
                return source;
        return mapped;
    }

    int OffsetTransFilter::process (RenderContext* context)
    {
        auto* output = getOutputPin (0);
        const auto whole = output != nullptr ? output->getOutputArea() : Area();
        const auto area = RenderContext::getArea (context);
        if (getInputPin (0) != nullptr)
        {
            // Tested before the frame starts, because the tile code below reads the whole area
            // without asking again.
            if (! whole.has_value())
                return nullArgument;
            if (area.has_value() && area->isEmpty())
                return noImage;
        }

        FrameSteps steps;
        steps.reportPixelsAsProgress = true;
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            const int W = whole->getWidth(), H = whole->getHeight();
            const auto d = computeOffset (W, H);
            const int border = borderMode.selected();

            // The places the image is drawn at, in drawing order: later pieces replace earlier ones.
            std::vector<juce::Rectangle<int>> places;
            if (border == leaveUnchanged)
                places.push_back ({ 0, 0, W, H });
            if (border == leaveUnchanged || border == leaveTransparent)
                places.push_back ({ d.x, d.y, W, H });
            // Nine copies cover the image as long as the shift is no larger than the image in
            // either direction. With W = 100 and d.x = 30 the columns start at -70, 30 and 130, so
            // 0 to 29 come from the first and 30 to 99 from the second.
            if (border == wrapAround)
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        places.push_back ({ d.x + i * W, d.y + j * H, W, H });

            const auto tile = work.area;
            work.result = std::make_unique<XImage> (tile.getWidth(), tile.getHeight(), true);
            for (const auto& place : places)
            {
                // The piece is in output coordinates; taking off the position of its place turns
                // it into input coordinates. For a tile over x 0 to 49 and a place at x = 30, the
                // piece is 30 to 49 and the input is asked for 0 to 19.
                const auto piece = place.getIntersection (tile);
                if (piece.isEmpty())
                    continue;
                // A piece the input cannot deliver stays transparent.
                if (auto image = pullInput (0, piece - place.getPosition()))
                    copyImageArea (work.result.get(), piece.getX() - tile.getX(), piece.getY() - tile.getY(), image.get(),
                                   0, 0, piece.getWidth(), piece.getHeight(), nullptr);
                // Asked after each piece, so a cancel costs at most one more pull.
                if (RenderContext::isCancelled (context))
                    return 0;
            }
            return 0;
        });
    }

    int OffsetTransFilter::runKernelOnTestImage (XImage& image)
    {
        invertColours (&image, nullptr);
        return 1;
    }
}
