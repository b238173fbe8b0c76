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
        enum { detectorIndex, colourChannelsIndex, sensitivityIndex, minimumIndex, maximumIndex, bezierIndex, precisionIndex, colourIndex };
        enum Detector { sobel, gaussian, sketch, sketch2, centre };
    }

    EdgeDetectorTF::EdgeDetectorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 27)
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
        declareEnum ("Detector type", { "Sobel", "Gaussian", "Sketch", "Sketch 2", "Center (line art)" });
        declareBool ("Use color channels", false);
        declareInt ("Sensitivity", 90, 0, 99);
        declareInt ("Minimal stroke length", 20, 5, 100, {}, true);
        declareInt ("Maximal stroke length", 500, 10, 5000, {}, true);
        declareBool ("Convert to Bezier", false);
        declareInt ("Bezier precision", 5, 3, 100);
        declareColour ("Stroke color", juce::Colour (0xff000000));
    }

    EdgeDetectorTF::WorkingSize EdgeDetectorTF::workingSize (int w, int h) noexcept
    {
        w = juce::jmax (1, w);
        h = juce::jmax (1, h);
        float x = (float) juce::jmin (w, h) / 1000.0f;
        const double pixels = ((double) w / x) * ((double) h / x);
        if (pixels > maxWorkingPixels)
            x = (float) std::sqrt ((double) w * (double) h / maxWorkingPixels);
        return { juce::jmax (1, (int) ((float) w / x)), juce::jmax (1, (int) ((float) h / x)), x };
    }

    std::unique_ptr<ImageRowTable> EdgeDetectorTF::findEdges (XImage& copy, RenderContext* context) const
    {
        const int sensitivity = juce::jlimit (0, 99, intValue (sensitivityIndex, 90));
        const int t = edgeThreshold (sensitivity);
        const int s10 = sensitivity / 10;

        int detector = enumIndex (detectorIndex);
        if (! juce::isPositiveAndBelow (detector, 5))
            detector = sobel;

        switch (detector)
        {
            case gaussian:
                // A width of 0 would make an empty Gaussian: the narrowest one is used instead.
                detectEdges (&copy, (float) juce::jmax (1, s10), 1.2f, false, context);
                return ImageRowTable::build (copy);

            case sketch:
                extractSketchLines (&copy, s10, juce::jmin (s10 + 2, 10), true, 2.0f, context);
                return ImageRowTable::build (copy);

            case sketch2:
            {
                boxBlur (&copy, 3, context);
                highPass (&copy, (float) juce::jmax (1, s10 / 2), context);
                auto self = XImage::copy (&copy, nullptr);
                if (self != nullptr)
                    blendImageInto (&copy, self.get(), 0, 0, blendColorDodge, 100.0f, context);
                thresholdGreyRange (&copy, 250, 250, context);
                applyMajority (&copy, 4, false, context);
                return ImageRowTable::build (copy);
            }

            case centre:
                return ImageRowTable::build (copy);

            default:
                break;
        }

        if (! boolValue (colourChannelsIndex))
        {
            auto table = ImageRowTable::build (copy);
            if (table != nullptr)
                table->sobelEdges (t, false, context);
            return table;
        }

        // An edge in any channel is an edge: the channels' maps multiplied.
        std::unique_ptr<ImageRowTable> maps[3];
        for (int c = 0; c < 3; ++c)
        {
            maps[c] = ImageRowTable::build (copy, c + 1);
            if (maps[c] == nullptr)
                return nullptr;
            maps[c]->sobelEdges (t, false, context);
        }
        maps[0]->multiply (*maps[1], context);
        maps[0]->multiply (*maps[2], context);
        return std::move (maps[0]);
    }

    int EdgeDetectorTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;

        auto input = pullInput (0, *area);
        if (input == nullptr)
            return noImage;

        const int w = input->getWidth(), h = input->getHeight();
        const auto size = workingSize (w, h);
        std::unique_ptr<XImage> copy;
        if (resizeToSize (input.get(), size.width, size.height, copy, nullptr) != 0 || copy == nullptr)
            return KernelResult::failed;
        input.reset();

        const int minimum = scaleToTargetInt (juce::jlimit (5, 100, intValue (minimumIndex, 20)));
        const int maximum = scaleToTargetInt (juce::jlimit (10, 5000, intValue (maximumIndex, 500)));
        const double precision = (double) juce::jlimit (3, 100, intValue (precisionIndex, 5));

        auto table = findEdges (*copy, context);
        if (RenderContext::isCancelled (context))
            return 0;
        if (table == nullptr)
            return KernelResult::failed;

        table->thin (context);
        if (RenderContext::isCancelled (context))
            return 0;

        // A new list each run, published only when complete.
        Strokes::Ptr strokes (new Strokes());
        table->extractStrokes (minimum, maximum, *strokes, context);
        if (RenderContext::isCancelled (context))
            return 0;

        if (boolValue (bezierIndex))
        {
            strokes->smooth (precision, context);
            if (RenderContext::isCancelled (context))
                return 0;
        }

        strokes->scale (size.factor);
        strokes->setReferenceSize (w, h);
        const auto colour = colourValue (colourIndex, juce::Colour (0xff000000));
        strokes->setColours (colour, colour, colour);

        if (RenderContext::isCancelled (context))
            return 0;
        RenderContext::reportProgress (context, (juce::int64) size.width * size.height);
        if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
            out->setStrokes (strokes.get());
        return 0;
    }
}

