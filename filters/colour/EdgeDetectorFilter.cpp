/*
 * Turns a picture into strokes: the input is resized to a working size, an edge table is made from
 * it, the lines are thinned and traced, and the strokes are scaled back to input coordinates.
 * findEdges() picks the detector and may alter the working copy, while process() owns the order of
 * the steps and checks for cancellation between them. Strokes are handed to the output pin only at
 * the very end, so a cancelled or failed run publishes nothing.
 */
#include "filters/colour/EdgeDetectorFilter.h"
#include "foundation/BlendModes.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/DetailKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/ImageRowTable.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SketchKernels.h"
#include "model/pins/StrokesOutputPin.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // The order must match the texts given to the "Detector type" property, because the
        // selected index is compared with these values directly.
        enum Detector { sobel, gaussian, sketch, sketch2, centre };
    }

    EdgeDetectorTF::EdgeDetectorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void EdgeDetectorTF::createPins()
    {
        addImageInput ("Image");
        StrokesOutputPin::Ptr out (new StrokesOutputPin (this, "Strokes"));
        out->setType (PinType::strokes, 10);
        addOutputPin (out.get());
    }

    void EdgeDetectorTF::declareProperties()
    {
        detectorType = declareEnum ("Detector type", { "Sobel", "Gaussian", "Sketch", "Sketch 2", "Center (line art)" });
        useColourChannels = declareBool ("Use color channels", false);
        sensitivity = declareInt ("Sensitivity", 90, 0, 99);
        minimumLength = declareInt ("Minimal stroke length", 20, 5, 100, {}, true);
        maximumLength = declareInt ("Maximal stroke length", 500, 10, 5000, {}, true);
        convertToBezier = declareBool ("Convert to Bezier", false);
        bezierPrecision = declareInt ("Bezier precision", 5, 3, 100);
        strokeColour = declareColour ("Stroke color", juce::Colour (0xff000000));
    }

    // Picks the size at which edges are sought, so that the sensitivity and stroke lengths act
    // alike on small and large pictures. The returned factor leads from working coordinates back
    // to input coordinates.
    EdgeDetectorTF::WorkingSize EdgeDetectorTF::workingSize (int w, int h) noexcept
    {
        w = juce::jmax (1, w);
        h = juce::jmax (1, h);
        // The shorter side becomes about 1000: an input of 2000 x 1500 gives a factor of 1.5 and a
        // working size of 1333 x 1000. Inputs with a shorter side below 1000 are enlarged.
        float x = (float) juce::jmin (w, h) / 1000.0f;
        const double pixels = ((double) w / x) * ((double) h / x);
        // A long, narrow picture would grow far too large on this rule. The square root picks the
        // factor at which the area equals the cap and the proportions stay the same.
        if (pixels > maxWorkingPixels)
            x = (float) std::sqrt ((double) w * (double) h / maxWorkingPixels);
        return { juce::jmax (1, (int) ((float) w / x)), juce::jmax (1, (int) ((float) h / x)), x };
    }

    // Returns the edge table, or null when a table cannot be built. The copy is used as scratch
    // space, so its pixels are not preserved.
    std::unique_ptr<ImageRowTable> EdgeDetectorTF::findEdges (XImage& copy, RenderContext* context) const
    {
        const int t = edgeThreshold (sensitivity.value());
        // Whole tens of the sensitivity: 90 gives 9, and anything below 10 gives 0, which is why
        // some uses below set a floor of 1.
        const int s10 = sensitivity.value() / 10;

        int detector = detectorType.selected();
        // An index outside 0 to 4 falls back to Sobel. The 5 has to grow with the enum.
        if (! juce::isPositiveAndBelow (detector, 5))
            detector = sobel;

        switch (detector)
        {
            case gaussian:
                // A width of 0 would make an empty Gaussian: the narrowest one is used instead.
                detectEdges (&copy, (float) juce::jmax (1, s10), 1.2f, false, context);
                return ImageRowTable::build (copy);

            case sketch:
                // The second value lies two above the first but stops at 10: sensitivity 50 gives
                // 5 and 7, 90 gives 9 and 10.
                extractSketchLines (&copy, s10, juce::jmin (s10 + 2, 10), true, 2.0f, context);
                return ImageRowTable::build (copy);

            case sketch2:
            {
                boxBlur (&copy, 3, context);
                // The integer halving makes the radius 4 at sensitivity 90, and the floor keeps it
                // at 1 below 20.
                highPass (&copy, (float) juce::jmax (1, s10 / 2), context);
                // The blend writes into the copy, so its other operand has to be a separate image.
                auto self = XImage::copy (&copy, nullptr);
                if (self != nullptr)
                    blendImageInto (&copy, self.get(), 0, 0, blendColorDodge, 100.0f, context);
                thresholdGreyRange (&copy, 250, 250, context);
                applyMajority (&copy, 4, false, context);
                return ImageRowTable::build (copy);
            }

            case centre:
                // Line art is tabled as it is, with no edge search; the later thinning reduces the
                // drawn lines themselves.
                return ImageRowTable::build (copy);

            default:
                break;
        }

        if (! useColourChannels.value())
        {
            auto table = ImageRowTable::build (copy);
            if (table != nullptr)
                table->sobelEdges (t, false, context);
            return table;
        }

        // An edge in any channel is an edge: the channels' maps multiplied.
        std::unique_ptr<ImageRowTable> maps[3];
        // Channels are numbered from 1 in the table builder, hence c + 1. One missing map gives up
        // the whole search, since the product needs all three.
        for (int c = 0; c < 3; ++c)
        {
            maps[c] = ImageRowTable::build (copy, c + 1);
            if (maps[c] == nullptr)
                return nullptr;
            maps[c]->sobelEdges (t, false, context);
        }
        maps[0]->multiply (*maps[1], context);
        maps[0]->multiply (*maps[2], context);
        // An array element is not moved implicitly on return, and a unique_ptr cannot be copied,
        // so the move is spelled out.
        return std::move (maps[0]);
    }

    int EdgeDetectorTF::process (RenderContext* context)
    {
        return processFrame (context, {}, [this, context] (FilterWork& work)
        {
            // The strokes are published here; the frame stores no picture.
            work.stop();
            // Takes the pulled picture out of the frame, so it is held here until the callback
            // ends.
            const auto input = std::move (work.result);
            const int w = input->getWidth(), h = input->getHeight();
            const auto size = workingSize (w, h);
            std::unique_ptr<XImage> copy;
            if (resizeToSize (input.get(), size.width, size.height, copy, nullptr) != 0 || copy == nullptr)
            {
                work.stop (KernelResult::failed);
                return 0;
            }

            const int minimum = minimumLength.scaled();
            const int maximum = maximumLength.scaled();
            const double precision = (double) bezierPrecision.value();

            auto table = findEdges (*copy, context);
            // Tested before the null check so that a cancelled search is not reported as a
            // failure.
            if (RenderContext::isCancelled (context))
                return 0;
            if (table == nullptr)
            {
                work.stop (KernelResult::failed);
                return 0;
            }

            // Thinning comes before tracing, so that strokes are followed along narrow lines
            // instead of broad bands.
            table->thin (context);
            if (RenderContext::isCancelled (context))
                return 0;

            // A new list each run, published only when complete.
            Strokes::Ptr strokes (new Strokes());
            table->extractStrokes (minimum, maximum, *strokes, context);
            if (RenderContext::isCancelled (context))
                return 0;

            if (convertToBezier.value())
            {
                // Smoothing runs before the scaling, so the precision is applied in working
                // pixels, not input pixels.
                strokes->smooth (precision, context);
                if (RenderContext::isCancelled (context))
                    return 0;
            }

            // With a factor of 1.5, a point at 1000 in the working copy lands at 1500 in the
            // input. The reference size set next is the input's, matching the scaled points.
            strokes->scale (size.factor);
            strokes->setReferenceSize (w, h);
            const auto colour = strokeColour.value();
            strokes->setColours (colour, colour, colour);

            // The last chance to drop the result; past this point the strokes replace what the pin
            // held.
            if (RenderContext::isCancelled (context))
                return 0;
            RenderContext::reportProgress (context, (juce::int64) size.width * size.height);
            if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
                out->setStrokes (strokes.get());
            return 0;
        });
    }
}
