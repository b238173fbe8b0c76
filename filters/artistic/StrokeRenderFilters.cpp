#include "filters/artistic/StrokeRenderFilters.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/CurvedStrokeKernels.h"
#include "foundation/PseudoRandomTable.h"
#include "model/FilterProperty.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <cmath>

namespace quill
{
    namespace
    {
        void addStrokesInput (GenericFilter& filter, const juce::String& name)
        {
            InputPin::Ptr in (new InputPin (&filter, name));
            in->setType (PinType::strokes, 10);
            filter.addInputPin (in.get());
        }

        StrokesOutputPin* strokesSource (GenericFilter& filter, int input)
        {
            auto* pin = filter.getInputPin (input);
            return pin != nullptr ? dynamic_cast<StrokesOutputPin*> (pin->getSource().get()) : nullptr;
        }
    }

    std::unique_ptr<Property> brushFamilyProperty (const juce::String& family)
    {
        return std::make_unique<Property> (Property::brushFamilyType,
                                           std::make_unique<FilterProperty<juce::String>> (family, family, family, "Brush family",
                                                                                           juce::String(), false, "Brush family"),
                                           true);
    }

    juce::String brushFamilyValue (GenericFilter& filter, int index, const juce::String& fallback)
    {
        auto* p = filter.getProperty (index);
        auto* value = p != nullptr ? p->asStringProperty() : nullptr;
        return value != nullptr ? value->getValue() : fallback;
    }

    //==============================================================================
    DirectedCurvesTF::DirectedCurvesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 76)
    {
        initialize();
    }

    void DirectedCurvesTF::createPins()
    {
        InputPin::Ptr directions (new InputPin (this, "Directions"));
        directions->setType (PinType::vectorField, 0);
        addInputPin (directions.get());
        InputPin::Ptr image (new InputPin (this, "Image"));
        image->setType (PinType::image, 0);
        addInputPin (image.get());
        StrokesOutputPin::Ptr out (new StrokesOutputPin (this, "Output"));
        out->setType (PinType::strokes, 10);
        addOutputPin (out.get());
    }

    void DirectedCurvesTF::declareProperties()
    {
        addProperty (declared::doubleProperty ("Density", 3.0, 1.0, 10.0, true));
        addProperty (declared::doubleProperty ("Smoothing radius", 10.0, 1.0, 10.0, true));
        declareInt ("Stroke Liberty", 10, 0, 100);
        addProperty (declared::doubleProperty ("Min. stroke length", 10.0, 1.0, 100.0, true));
        addProperty (declared::doubleProperty ("Max. stroke length", 70.0, 1.0, 100.0, true));
        declareInt ("Sampling radius", 10, 0, 20, {}, true);
        declareBool ("Convert to Bezier", false);
        addProperty (declared::floatProperty ("Precision", 5.0f, 1.0f, 10.0f));
        declareEnum ("Colorization mode", { "From image", "Use single color" });
        declareColour ("Color", juce::Colour (0xFF000000u));
    }

    bool DirectedCurvesTF::validateProperties()
    {
        const bool modeShown = isInputConnected (1);
        setVisible (8, modeShown);
        setVisible (9, ! (modeShown && enumIndex (8) == 0));
        return true;
    }

    bool DirectedCurvesTF::coloursFromImage()
    {
        return isInputConnected (1) && enumIndex (8) == 0;
    }

    int DirectedCurvesTF::seedSpacing (int fieldWidth, int fieldHeight)
    {
        const double a = scaleToTarget (juce::jlimit (1.0, 10.0, doubleValue (0, 3.0)));
        const double b = scaleToTarget (10.0);
        const double raw = (1.0 - (b > 0.0 ? a / b : 1.0)) * 20.0 * (juce::jmin (fieldWidth, fieldHeight) / 1000.0);
        int s = juce::jmax (1, std::isfinite (raw) ? (int) raw : 1);
        // The densest settings would seed every pixel of a large field: widen to the cap.
        while ((juce::int64) (fieldWidth / s) * (fieldHeight / s) > maximumSeeds)
            ++s;
        return s;
    }

    int DirectedCurvesTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        auto* pin = getInputPin (0);
        auto* source = pin != nullptr ? dynamic_cast<VectorFieldOutputPin*> (pin->getSource().get()) : nullptr;
        if (source == nullptr)
            return 1000;
        const int s = seedSpacing (area->getWidth(), area->getHeight());
        return (int) ((juce::int64) area->getWidth() * area->getHeight() / ((juce::int64) s * s));
    }

    int DirectedCurvesTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        auto* source = dynamic_cast<VectorFieldOutputPin*> (getInputPin (0)->getSource().get());
        if (! isInputConnected (0) || source == nullptr)
            return noImage;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;
        auto field = source->getVectorField (*area, context);
        if (field == nullptr || ! field->hasData())
            return missingInput;

        DirectedCurveSettings s;
        s.stepX = s.stepY = seedSpacing (field->getWidth(), field->getHeight());
        s.liberty = libertyFraction (declared::boundedInt (*this, 2, 10));
        s.minLength = (float) std::nearbyint (scaleToTarget (juce::jlimit (1.0, 100.0, doubleValue (3, 10.0))));
        s.maxLength = (float) std::nearbyint (scaleToTarget (juce::jlimit (1.0, 100.0, doubleValue (4, 70.0))));
        s.stepLength = (int) std::nearbyint (scaleToTargetInt (declared::boundedInt (*this, 5, 10)) * 0.5) + 2;
        s.fitBezier = boolValue (6);
        s.bezierTolerance = juce::jlimit (1.0f, 10.0f, declared::floatValue (*this, 7, 5.0f));
        s.colour = colourValue (9, juce::Colour (0xFF000000u));
        s.colourFromImage = coloursFromImage();
        s.smoothingRadius = (float) std::nearbyint (scaleToTarget (juce::jlimit (1.0, 10.0, doubleValue (1, 10.0))));

        std::unique_ptr<XImage> image;
        if (s.colourFromImage)
        {
            image = pullInput (1, *area);
            if (image == nullptr)
                return noImage;
        }

        // A new list per run, published only when complete: renderers downstream keep reading
        // the previous one meanwhile.
        Strokes::Ptr strokes (new Strokes());
        strokes->setReferenceSize (field->getWidth(), field->getHeight());
        traceDirectedCurves (*field, *strokes, s, image.get(), context);
        if (RenderContext::isCancelled (context))
            return 0;
        if (auto* out = dynamic_cast<StrokesOutputPin*> (getOutputPin (0)))
            out->setStrokes (strokes.get());
        return 0;
    }

    //==============================================================================
    CurvedStrokesTF::CurvedStrokesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 70)
    {
        setFailureText ("CurvedStrokesTF algorithm failed.");
        initialize();
    }

    void CurvedStrokesTF::createPins()
    {
        addStrokesInput (*this, "Strokes");
        addImageOutput ("Output");
    }

    void CurvedStrokesTF::declareProperties()
    {
        addProperty (brushFamilyProperty ("Chalk_01"));
        declareInt ("Brush width", 10, 3, 100, {}, true);
        declareBool ("Reproduce hue differences", false);
        declareInt ("Seed value", 0, 0, 100000);
    }

    int CurvedStrokesTF::getWorkPixelCount (const Area&)
    {
        auto* source = strokesSource (*this, 0);
        auto* strokes = source != nullptr ? source->getCurrentStrokes() : nullptr;
        return strokes != nullptr ? strokes->size() : 0;
    }

    int CurvedStrokesTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr || ! isInputConnected (0))
            return missingInput;
        auto* source = strokesSource (*this, 0);
        if (source == nullptr)
            return noImage;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;

        const juce::String family = brushFamilyValue (*this, 0, "Chalk_01");
        int w = scaleToTargetInt (declared::boundedInt (*this, 1, 10));
        w = w < 2 ? 1 : w;
        const int seed = declared::boundedInt (*this, 3, 0);
        // With hue differences each stamp follows the colours along its stroke, else one colour.
        const bool hueDifferences = boolValue (2);

        const auto required = getRequiredArea (*area, w + 1);
        if (required.isEmpty())
            return noImage;
        auto sub = context != nullptr ? context->createSubContext (required) : RenderContext (nullptr, required);
        auto strokes = source->getStrokes (required, &sub);
        if (strokes == nullptr)
            return noImage;

        XImage canvas (required.getWidth(), required.getHeight(), true);
        strokes->simplify (3);

        auto tips = tipSnapshot.get (family, 100, 100, false, context);
        if (tips == nullptr || RenderContext::isCancelled (context))
            return 0;

        PseudoRandomTable table (seed, 1.0);
        int result = 0;
        const int tipCount = (int) tips->size();
        for (int i = 0; i < strokes->size() && tipCount > 0; ++i)
        {
            if (RenderContext::isCancelled (context))
                return 0;
            const auto& stroke = strokes->getStroke (i);
            if (stroke.getNumPoints() == 0)
                continue;
            const auto& first = stroke.getPoint (0);
            const int index = juce::jlimit (0, tipCount - 1, (int) (table.floatAt ((int) first.x, (int) first.y) * (float) tipCount));
            std::unique_ptr<XImage> stamp;
            if (hueDifferences && (*tips)[(size_t) index] != nullptr)
                colourStampAlongStroke (stamp, *(*tips)[(size_t) index], stroke);
            else
                createColoredMask (stamp, stroke.getColours()[1], (*tips)[(size_t) index].get(), 1);
            if (stamp != nullptr)
                result = paintCurvedStroke (*stamp, canvas, stroke, (float) w, &sub);
        }
        if (RenderContext::isCancelled (context))
            return 0;
        RenderContext::reportProgress (context, strokes->size());
        if (result != 0)
            return reportFailure (result);

        auto cut = required == *area ? XImage::copy (&canvas, nullptr) : cropImageToArea (context, &canvas, required, *area);
        if (cut == nullptr)
            return noImage;
        if (! RenderContext::isCancelled (context))
            storeResult (*cut, *area);
        return 0;
    }

    //==============================================================================
    namespace
    {
        enum RendererIndex { renderType, strokeWidth, startWidth, endWidth, strokeColoring, colourIndex,
                             startColour, middleColour, endColour, bristleCount, bristleWidth, diffusion };
    }

    GenericStrokeRendererTF::GenericStrokeRendererTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 29)
    {
        initialize();
    }

    void GenericStrokeRendererTF::createPins()
    {
        addStrokesInput (*this, "Strokes");
        addImageInput ("Texture");
        addImageOutput ("Output");
    }

    void GenericStrokeRendererTF::declareProperties()
    {
        declareEnum ("Render type", { "Render input strokes unchanged", "Standard stroke", "Bristles", "Simple line", "Airbrush" });
        declareInt ("Stroke width", 3, 0, 100, {}, true);
        addProperty (declared::doubleProperty ("Start width (%)", 75.0, 0.0, 100.0));
        addProperty (declared::doubleProperty ("End width (%)", 50.0, 0.0, 100.0));
        declareEnum ("Stroke coloring", { "Single color", "Color gradient", "Stroke color" });
        for (auto* n : { "Color", "Start color", "Middle color", "End color" })
            declareColour (n, juce::Colour (0xFF000000u));
        declareInt ("Bristle count", 25, 0, 200);
        addProperty (declared::doubleProperty ("Bristle width", 1.0, 0.5, 5.0, true));
        declareInt ("Diffusion", 0, 0, 5);
    }

    int GenericStrokeRendererTF::drawTypeFor (int type) noexcept
    {
        switch (type)
        {
            case 1:  return Stroke::ribbon;
            case 2:  return Stroke::sprayStamps;
            case 3:  return Stroke::polyline;
            case 4:  return Stroke::softStamps;
            default: return -1;
        }
    }

    bool GenericStrokeRendererTF::validateProperties()
    {
        const int type = juce::jmax (0, enumIndex (renderType));
        const int coloring = juce::jmax (0, enumIndex (strokeColoring));
        const bool unchanged = type == 0, line = type == 3;
        setVisible (strokeColoring, ! unchanged && ! line);
        setVisible (colourIndex, line || (! unchanged && coloring == 0));
        for (int i : { startColour, middleColour, endColour })
            setVisible (i, ! unchanged && ! line && coloring == 1);
        setVisible (renderType, true);
        setVisible (strokeWidth, ! unchanged);
        setVisible (startWidth, ! unchanged && ! line);
        setVisible (endWidth, ! unchanged && ! line);
        setVisible (bristleCount, type == 2);
        setVisible (bristleWidth, type == 2);
        setVisible (diffusion, true);
        return true;
    }

    int GenericStrokeRendererTF::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value())
            return 0;
        const auto r = getRequiredArea (area, 0);
        return 2 * r.getWidth() * r.getHeight();
    }

    int GenericStrokeRendererTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;

        const float w = juce::jmax (1.0f, (float) scaleToTargetInt (declared::boundedInt (*this, strokeWidth, 3)));
        const float ws = juce::jmax (1.0f, (float) (juce::jlimit (0.0, 100.0, doubleValue (startWidth, 75.0)) * w / 100.0));
        const float we = juce::jmax (1.0f, (float) (juce::jlimit (0.0, 100.0, doubleValue (endWidth, 50.0)) * w / 100.0));
        const int d = declared::boundedInt (*this, diffusion, 0);

        auto* source = strokesSource (*this, 0);
        const auto sourceArea = source != nullptr ? source->getOutputArea() : Area();
        if (source == nullptr || ! sourceArea.has_value())
            return noImage;

        const int reach = d + (int) std::ceil (juce::jmax (ws, w, we)) + 2;
        auto strokes = source->getStrokes (getRequiredArea (*area, reach), context);
        if (RenderContext::isCancelled (context))
            return 0;
        if (strokes == nullptr)
            return noImage;

        const auto drawing = getRequiredArea (*area, d + 1);
        if (drawing.isEmpty())
            return noImage;
        auto sub = context != nullptr ? context->createSubContext (drawing) : RenderContext (nullptr, drawing);
        XImage canvas (drawing.getWidth(), drawing.getHeight(), true);

        // The texture repeats over the whole picture from its origin.
        std::unique_ptr<XImage> texture;
        const auto textureArea = inputSourceArea (1);
        if (textureArea.has_value() && ! textureArea->isEmpty())
            if (auto whole = pullInput (1, *textureArea); whole != nullptr && whole->getWidth() > 0 && whole->getHeight() > 0)
            {
                texture = std::make_unique<XImage> (drawing.getWidth(), drawing.getHeight(), false);
                for (int y = 0; y < drawing.getHeight(); ++y)
                {
                    if ((y & 1) == 0 && RenderContext::isCancelled (context))
                        return 0;
                    const auto* from = whole->getLine ((drawing.getY() + y) % whole->getHeight());
                    auto* to = texture->getLine (y);
                    for (int x = 0; x < drawing.getWidth(); ++x)
                        to[x] = from[(drawing.getX() + x) % whole->getWidth()];
                }
            }

        const int type = juce::jmax (0, enumIndex (renderType));
        if (type != 0)
        {
            strokes->setWidths (ws, w, we);
            const int coloring = juce::jmax (0, enumIndex (strokeColoring));
            const auto single = colourValue (colourIndex, juce::Colour (0xFF000000u));
            if (coloring == 0)
                strokes->setColours (single, single, single);
            else if (coloring == 1)
                strokes->setColours (colourValue (startColour), colourValue (middleColour), colourValue (endColour));

            if (type == 2)
                strokes->makeBristles (declared::boundedInt (*this, bristleCount, 25),
                                       (float) juce::jmax (1.0, scaleToTarget (juce::jlimit (0.5, 5.0, doubleValue (bristleWidth, 1.0)))));
            if (type == 3)
                strokes->setColours (single, single, single);
            strokes->setDrawType (drawTypeFor (type));
        }

        if (RenderContext::isCancelled (context))
            return 0;
        strokes->setSmearLength (d);
        strokes->renderInto (canvas, texture.get(), &sub);
        if (RenderContext::isCancelled (context))
            return 0;

        auto cut = drawing == *area ? XImage::copy (&canvas, nullptr) : cropImageToArea (context, &canvas, drawing, *area);
        if (cut == nullptr)
            return noImage;
        if (! RenderContext::isCancelled (context))
            storeResult (*cut, *area);
        return 0;
    }
}
