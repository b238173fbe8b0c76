#include "filters/artistic/SimpleBrushStrokesTF.h"
#include "filters/PropertyDeclarations.h"
#include "filters/artistic/StrokeRenderFilters.h"
#include "model/FilterProperty.h"
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"

namespace quill
{
    namespace
    {
        enum Index { brushWidth, brushLength, usePalette, usePaletteLuminosity, numberOfColours, paletteMethod,
                     brushOpacity, numberOfPasses, coverageIndex, useLevelOfDetails, levelOfDetails, usePaperColour,
                     paperColour, blendingPercent, brushFamily, preserveTransparency, seedValue };

        void addInput (GenericFilter& filter, const juce::String& name, PinType::Kind kind, int format)
        {
            InputPin::Ptr in (new InputPin (&filter, name));
            in->setType (kind, format);
            filter.addInputPin (in.get());
        }
    }

    SimpleBrushStrokesTF::SimpleBrushStrokesTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 19)
    {
        setFailureText ("SimpleBrushStrokes algorithm failed.");
        initialize();
    }

    void SimpleBrushStrokesTF::createPins()
    {
        addImageInput ("Image");
        addInput (*this, "Stroke directions", PinType::vectorField, 3);
        addInput (*this, "Palette", PinType::palette, 9);
        addImageInput ("Detail map");
        addImageOutput ("Output");
    }

    void SimpleBrushStrokesTF::declareProperties()
    {
        declareInt ("Brush width", 20, 3, 100, {}, true);
        declareInt ("Brush length", 40, 3, 100, {}, true);
        declareBool ("Use palette", false);
        declareBool ("Use palette luminosity", false);
        declareInt ("Number of Colors", 6, 2, 25);
        declareInt ("Palette method", 1, 1, 4);
        addProperty (declared::floatProperty ("Brush opacity", 0.8f, 0.1f, 1.0f));
        declareInt ("Number of passes", 2, 1, 4);
        declareInt ("Coverage", 3, 1, 10);
        declareBool ("Use level of details", false);
        declareInt ("Level of details", 2, 1, 4, "D");
        declareBool ("Use paper color", true);
        declareColour ("Paper color", juce::Colour (0xFFFFFFFFu));
        declareInt ("Original blending percent", 0, 0, 100);
        addProperty (brushFamilyProperty ("Paint_Brush_01"));
        declareBool ("Preserve transparency", false);
        declareInt ("Seed value", 0, 0, 100000);
    }

    bool SimpleBrushStrokesTF::validateProperties()
    {
        const bool connected = isInputConnected (2);
        const bool on = boolValue (usePalette);
        setVisible (usePaletteLuminosity, connected || on);
        setVisible (numberOfColours, on && ! connected);
        setVisible (paletteMethod, on && ! connected);
        return true;
    }

    void SimpleBrushStrokesTF::validate (Pin* pin)
    {
        // A palette connected now is meant to be used; the user may switch it off again later.
        if (pin != nullptr && pin == getInputPin (2) && isInputConnected (2) && ! boolValue (usePalette))
            if (auto* b = getProperty (usePalette)->asBoolProperty())
            {
                b->setValue (true);
                propertiesChanged (nullptr);
            }
        BuiltInFilter::validate (pin);
    }

    void SimpleBrushStrokesTF::invalidateArea (const Area& area, Pin* pin)
    {
        paletteCache.invalidate();
        BuiltInFilter::invalidateArea (area, pin);
    }

    int SimpleBrushStrokesTF::margin()
    {
        auto length = [this] (int index, int fallback)
        {
            const int v = scaleToTargetInt (declared::boundedInt (*this, index, fallback));
            return v < 2 ? 1 : v;
        };
        return juce::jlimit (1, 4, intValue (numberOfPasses, 2)) * juce::jmax (length (brushWidth, 20), length (brushLength, 40));
    }

    XPalette::Ptr SimpleBrushStrokesTF::obtainPalette (RenderContext* context)
    {
        // Cached only when one was obtained: a cancelled extraction is tried again.
        return paletteCache.get ([this, context]
        {
            XPalette::Ptr obtained;
            if (auto* supplied = getInputPalette (getInputPin (2)))
                obtained = XPalette::createCopy (supplied);
            if (obtained == nullptr)
            {
                obtained = extractPaletteFromInputImage (context, getInputPin (0), declared::boundedInt (*this, numberOfColours, 6),
                                                         declared::boundedInt (*this, paletteMethod, 1));
                ++extractions;
            }
            return obtained;
        });
    }

    int SimpleBrushStrokesTF::process (RenderContext* context)
    {
        if (getInputPin (0) == nullptr)
            return missingInput;
        const auto area = RenderContext::getArea (context);
        if (! area.has_value())
            return noImage;

        auto length = [this] (int index, int fallback)
        {
            const int v = scaleToTargetInt (declared::boundedInt (*this, index, fallback));
            return v < 2 ? 1 : v;
        };
        SimpleBrushSettings s;
        s.brushWidth = length (brushWidth, 20);
        s.brushLength = length (brushLength, 40);
        s.passes = declared::boundedInt (*this, numberOfPasses, 2);
        s.coverage = declared::boundedInt (*this, coverageIndex, 3);
        s.opacity = juce::jlimit (0.1f, 1.0f, declared::floatValue (*this, brushOpacity, 0.8f));
        s.detailThreshold = boolValue (useLevelOfDetails) ? 2500 - 500 * declared::boundedInt (*this, levelOfDetails, 2) : 0;
        s.usePaperColour = boolValue (usePaperColour, true);
        s.paperColour = colourValue (paperColour, juce::Colour (0xFFFFFFFFu));
        s.inputBlendPercent = (float) declared::boundedInt (*this, blendingPercent, 0);
        s.preserveTransparency = boolValue (preserveTransparency);
        s.useLuminosity = boolValue (usePaletteLuminosity);
        s.seed = declared::boundedInt (*this, seedValue, 0);
        const bool paletteOn = boolValue (usePalette);
        const juce::String family = brushFamilyValue (*this, brushFamily, "Paint_Brush_01");

        XPalette::Ptr palette;
        if (paletteOn)
        {
            palette = obtainPalette (context);
            s.colourCount = palette != nullptr ? palette->getColours().size() : 0;
        }
        if (RenderContext::isCancelled (context))
            return 0;

        const auto required = getRequiredArea (*area, s.passes * juce::jmax (s.brushWidth, s.brushLength));
        auto image = pullInput (0, required);
        if (image == nullptr)
            return noImage;
        auto detail = isInputConnected (3) ? pullInput (3, required) : nullptr;
        auto sub = context != nullptr ? context->createSubContext (required) : RenderContext (nullptr, required);

        VectorField2D::Ptr field;
        if (auto* pin = getInputPin (1))
            if (auto* source = dynamic_cast<VectorFieldOutputPin*> (pin->getSource().get()))
                field = source->getVectorField (required, &sub);

        auto tips = tipSnapshot.get (family, s.passes * s.brushWidth, s.passes * s.brushLength, false, context);
        if (tips == nullptr || RenderContext::isCancelled (context))
            return 0;

        if (const int code = paintSimpleBrushStrokes (image.get(), s, *tips, palette.get(), field.get(), detail.get(), &sub); code != 0)
            return reportFailure (code);
        if (RenderContext::isCancelled (context))
            return 0;

        auto cut = required == *area ? std::move (image) : cropImageToArea (context, image.get(), required, *area);
        if (cut == nullptr)
            return noImage;
        RenderContext::reportProgress (context, (juce::int64) cut->getWidth() * cut->getHeight());
        storeResult (*cut, *area);
        return 0;
    }
}
