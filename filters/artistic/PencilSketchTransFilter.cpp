#include "filters/artistic/PencilSketchTransFilter.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/PencilSketchKernel.h"
#include "kernels/SideBySide.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <atomic>
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int fieldInput = 1;

        /** The field of the input's source over the rectangle, placed so that its (0, 0) is the
            rectangle's corner (the pin gives only the part that overlaps its own area). */
        VectorField2D::Ptr fieldOver (InputPin* input, juce::Rectangle<int> rectangle, RenderContext* context)
        {
            auto source = input != nullptr ? input->getSource() : nullptr;
            auto* pin = dynamic_cast<VectorFieldOutputPin*> (source.get());
            if (pin == nullptr)
                return nullptr;

            auto field = pin->getVectorField (rectangle, context);
            const auto area = pin->getOutputArea();
            if (field == nullptr || ! area.has_value())
                return field;

            const auto overlap = rectangle.getIntersection (*area);
            if (overlap == rectangle)
                return field;

            VectorField2D::Ptr placed (new VectorField2D (rectangle.getWidth(), rectangle.getHeight(), true));
            for (int y = 0; y < field->getHeight(); ++y)
                for (int x = 0; x < field->getWidth(); ++x)
                    placed->setVector (x + overlap.getX() - rectangle.getX(), y + overlap.getY() - rectangle.getY(), field->get (x, y));
            return placed;
        }
    }

    namespace
    {
        /** Looked at in bands side by side: on a large picture this is a pass over all of it. */
        bool everyPixelOpaque (const XImage& image)
        {
            std::atomic<bool> opaque { true };
            runRowsSideBySideWhenLarge (image.getWidth(), image.getHeight(), 16, nullptr, [&] (int top, int bottom, RenderContext*)
            {
                for (int y = top; y < bottom && opaque.load (std::memory_order_relaxed); ++y)
                {
                    const auto* row = image.getLine (y);
                    juce::uint32 all = 0xFF000000u;
                    for (int x = 0; x < image.getWidth(); ++x)
                        all &= row[x];
                    if ((all >> 24) != 0xFF)
                        opaque = false;
                }
                return true;
            });
            return opaque;
        }
    }

    PencilSketchTransFilter::PencilSketchTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Pencil Sketch");
        initialize();
    }

    void PencilSketchTransFilter::createPins()
    {
        addImageInput ("Input");
        // The field is placed over the work area by the kernel (the pin gives only its overlap).
        addInput ("Stroke directions", PinType::vectorField, 3, InputPull::byKernel);
        addImageOutput ("Output");
    }

    void PencilSketchTransFilter::declareProperties()
    {
        lineLength = declareDouble ("Line length", 3.0, 1.0, 25.0, {}, true);
        lineWidth = declareDouble ("Line width", (double) 0.1f, (double) 0.01f, 2.0, {}, true);

        auto colour = [this] (const char* name, juce::uint32 value, juce::uint32 minimum, juce::uint32 maximum)
        {
            return declareColour (std::make_unique<Property> (Property::colourType,
                                                              std::make_unique<FilterProperty<juce::Colour>> (juce::Colour (minimum), juce::Colour (maximum),
                                                                                                              juce::Colour (value), name, juce::String(), false, name),
                                                              true),
                                  juce::Colour (value));
        };
        paperColour = colour ("Paper color", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        darkInk = colour ("Dark ink", 0xFF000000, 0xFF000000, 0x4C000000);
        lightInk = colour ("Light ink", 0x4CFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);

        passes = declareInt ("Number of passes", 5, 1, 10);
        contrast = declareInt ("Contrast", 50, 0, 100);
        density = declareInt ("Density", 100, 1, 100);
        coverage = declareInt ("Coverage", 5, 1, 5);
        colouredPencils = declareBool ("Colored Pencils", false);
        useLightInk = declareBool ("Use Light Ink", false);
        directionFiltering = declareInt ("Direction filtering", 50, 0, 100);
        curvature = declareInt ("Line Curvature", 0, -100, 100);
        seedValue = declareInt ("Seed value", 0, 0, 100000);
        validateProperties();
    }

    bool PencilSketchTransFilter::validateProperties()
    {
        setVisible (useLightInk.getIndex(), ! isInputConnected (fieldInput));
        return true;
    }

    int PencilSketchTransFilter::scaledLineLength()
    {
        const int l = (int) std::nearbyint (scaleToTarget (lineLength.raw()));
        return l < 2 ? 1 : l;
    }

    PencilSketchSettings PencilSketchTransFilter::settings (bool scaled)
    {
        PencilSketchSettings s;
        const double width = lineWidth.raw();
        s.lineWidth = juce::jmax ((float) (scaled ? scaleToTarget (width) : width), 0.01f);
        s.lineLength = scaledLineLength();
        s.paper = paperColour.value();
        s.darkInk = darkInk.value();
        s.lightInk = lightInk.value();
        // A file may hold any number: the passes and the grid control stay where the grid exists.
        s.passes = passes.value();
        s.contrast = contrast.raw();
        s.density = density.raw();
        s.coverage = coverage.value();
        s.colouredPencils = colouredPencils.value();
        s.useLightInk = useLightInk.value();
        s.directionFiltering = directionFiltering.value();
        s.curvature = (float) curvature.raw() / 200.0f;
        s.seed = seedValue.raw();
        return s;
    }

    int PencilSketchTransFilter::marginFor (const PencilSketchSettings& s)
    {
        // Longest stroke half, its width and the jitter, plus the blur the angles come from and
        // the edge angle's neighbour: summed, since a stroke's angle is read at its own point.
        const int reach = s.lineLength * s.passes / 2 + (int) std::ceil (s.lineWidth) + (int) std::ceil (5.0f * s.scale) + 1;
        const int blur = s.directions == nullptr ? (int) ((float) s.directionFiltering * s.scale) + 1 : 0;
        return reach + blur + 1;
    }

    int PencilSketchTransFilter::process (RenderContext* context)
    {
        auto s = settings (true);

        // The size scale follows the object's own picture: a 3000-pixel source gives 3.
        const auto object = objectArea();
        if (getInputPin (0) != nullptr && ! object.has_value())
            return ResultCode::nullArgument;
        s.scale = object.has_value() ? (float) juce::jmax (object->getWidth(), object->getHeight()) / 1000.0f : 0.0f;

        // Every 'process' is of the whole output (the filter does not render partially).
        FrameSteps steps;
        steps.margin = marginFor (s);
        return processFrame (context, steps, [&] (FilterWork& work)
        {
            auto* image = work.result.get();
            if (RenderContext::isCancelled (context))
                return 0;

            // On opaque paper every stroke leaves the drawing opaque, so an opaque input has no
            // transparency to give it: the copy of the input's alpha and the pass that multiplies
            // the drawing by it (both on one thread) are left out.
            std::unique_ptr<XImage> alpha;
            if (! (s.paper.isOpaque() && everyPixelOpaque (*image)))
            {
                alpha = XImage::copy (image, nullptr);
                if (alpha == nullptr)
                {
                    work.stop();
                    return 0;
                }
            }
            if (RenderContext::isCancelled (context))
                return 0;

            VectorField2D::Ptr field;
            if (isInputConnected (fieldInput))
                field = fieldOver (getInputPin (fieldInput), work.required, work.context);
            s.directions = field.get();

            if (const int code = drawPencilSketch (image, s, work.context); code != 0)
                return code;
            if (RenderContext::isCancelled (context))
                return 0;

            // The drawing takes the input's transparency.
            if (alpha != nullptr && multiplyAlphaByMaskAlpha (image, alpha.get(), 0, nullptr) != 0)
                work.stop();
            return 0;
        });
    }

    float PencilSketchTransFilter::getRenderCost (const Area& area)
    {
        const int n = coverage.raw();
        return BuiltInFilter::getRenderCost (area)
             * (float) (colouredPencils.value() ? n * 100 : n * 3 + 10);
    }

    int PencilSketchTransFilter::runKernelOnTestImage (XImage& image)
    {
        auto s = settings (false);
        s.scale = 0.0f;

        VectorField2D::Ptr field;
        if (isInputConnected (fieldInput))
            if (auto area = inputSourceArea (fieldInput))
                field = fieldOver (getInputPin (fieldInput), *area, nullptr);
        s.directions = field.get();

        drawPencilSketch (&image, s, nullptr);
        return 1;
    }
}
