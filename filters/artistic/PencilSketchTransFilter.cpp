#include "filters/artistic/PencilSketchTransFilter.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/PencilSketchKernel.h"
#include "model/pins/VectorFieldOutputPin.h"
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

    PencilSketchTransFilter::PencilSketchTransFilter (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, typeIndex)
    {
        setFailureText ("Pencil Sketch algorithm failed.");
        initialize();
    }

    void PencilSketchTransFilter::createPins()
    {
        addImageInput ("Input");
        InputPin::Ptr directions (new InputPin (this, "Stroke directions"));
        directions->setType (PinType::vectorField, 3);
        addInputPin (directions.get());
        addImageOutput ("Output");
    }

    void PencilSketchTransFilter::declareProperties()
    {
        declareDouble ("Line length", 3.0, 1.0, 25.0, {}, true);
        declareDouble ("Line width", (double) 0.1f, (double) 0.01f, 2.0, {}, true);

        auto colour = [this] (const char* name, juce::uint32 value, juce::uint32 minimum, juce::uint32 maximum)
        {
            addProperty (new Property (Property::colourType,
                                       new FilterProperty<juce::Colour> (juce::Colour (minimum), juce::Colour (maximum), juce::Colour (value),
                                                                         name, {}, false, name),
                                       true));
        };
        colour ("Paper color", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        colour ("Dark ink", 0xFF000000, 0xFF000000, 0x4C000000);
        colour ("Light ink", 0x4CFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);

        declareInt ("Number of passes", 5, 1, 10);
        declareInt ("Contrast", 50, 0, 100);
        declareInt ("Density", 100, 1, 100);
        declareInt ("Coverage", 5, 1, 5);
        declareBool ("Colored Pencils", false);
        declareBool ("Use Light Ink", false);
        declareInt ("Direction filtering", 50, 0, 100);
        declareInt ("Line Curvature", 0, -100, 100);
        declareInt ("Seed value", 0, 0, 100000);
        validateProperties();
    }

    bool PencilSketchTransFilter::validateProperties()
    {
        setVisible (useLightInkIndex, ! isInputConnected (fieldInput));
        return true;
    }

    int PencilSketchTransFilter::scaledLineLength()
    {
        const int l = (int) std::nearbyint (scaleToTarget (doubleValue (lineLengthIndex, 3.0)));
        return l < 2 ? 1 : l;
    }

    PencilSketchSettings PencilSketchTransFilter::settings (bool scaled)
    {
        PencilSketchSettings s;
        const double width = doubleValue (lineWidthIndex, 0.1);
        s.lineWidth = juce::jmax ((float) (scaled ? scaleToTarget (width) : width), 0.01f);
        s.lineLength = scaledLineLength();
        s.paper = colourValue (paperColourIndex, juce::Colour (0xFFFFFFFF));
        s.darkInk = colourValue (darkInkIndex, juce::Colour (0xFF000000));
        s.lightInk = colourValue (lightInkIndex, juce::Colour (0x4CFFFFFF));
        // A file may hold any number: the passes and the grid control stay where the grid exists.
        s.passes = juce::jlimit (1, 10, intValue (passesIndex, 5));
        s.contrast = intValue (contrastIndex, 50);
        s.density = intValue (densityIndex, 100);
        s.coverage = juce::jlimit (1, 5, intValue (coverageIndex, 5));
        s.colouredPencils = boolValue (colouredPencilsIndex);
        s.useLightInk = boolValue (useLightInkIndex);
        s.directionFiltering = juce::jlimit (0, 100, intValue (directionFilteringIndex, 50));
        s.curvature = (float) intValue (curvatureIndex, 0) / 200.0f;
        s.seed = intValue (seedIndex, 0);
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
        if (getInputPin (0) == nullptr)
            return missingInput;

        auto s = settings (true);

        // The size scale follows the object's own picture: a 3000-pixel source gives 3.
        const auto object = objectArea();
        if (! object.has_value())
            return ResultCode::nullArgument;
        s.scale = (float) juce::jmax (object->getWidth(), object->getHeight()) / 1000.0f;

        // Every 'process' is of the whole output (the filter does not render partially).
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;
        const auto required = getRequiredArea (*area, marginFor (s));
        if (required.isEmpty())
            return noImage;

        auto image = pullInput (0, required);
        if (image == nullptr)
            return noImage;
        if (RenderContext::isCancelled (context))
            return 0;
        auto alpha = XImage::copy (image.get(), nullptr);
        if (alpha == nullptr || RenderContext::isCancelled (context))
            return 0;

        auto sub = context != nullptr ? context->createSubContext (required) : RenderContext (nullptr, required);

        VectorField2D::Ptr field;
        if (isInputConnected (fieldInput))
            field = fieldOver (getInputPin (fieldInput), required, &sub);
        s.directions = field.get();

        if (const int code = drawPencilSketch (image.get(), s, &sub); code != 0)
            return reportFailure (code);
        if (RenderContext::isCancelled (context))
            return 0;

        // The drawing takes the input's transparency.
        if (multiplyAlphaByMaskAlpha (image.get(), alpha.get(), 0, nullptr) != 0 || RenderContext::isCancelled (context))
            return 0;

        auto cut = required == *area ? std::move (image) : cropImageToArea (context, image.get(), required, *area);
        if (cut == nullptr || RenderContext::isCancelled (context))
            return 0;

        storeResult (*cut, *area);
        return 0;
    }

    float PencilSketchTransFilter::getRenderCost (const Area& area)
    {
        const int coverage = intValue (coverageIndex, 5);
        return BuiltInFilter::getRenderCost (area)
             * (float) (boolValue (colouredPencilsIndex) ? coverage * 100 : coverage * 3 + 10);
    }

    int PencilSketchTransFilter::runOnTestImage (XImage& image)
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
