#include "filters/artistic/SimpleWatercolorTF.h"
#include "filters/PropertyDeclarations.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "kernels/WatercolourKernels.h"
#include "model/pins/PaletteOutputPin.h"

namespace quill
{
    namespace
    {
        enum Index
        {
            numberOfColours, underpaintColours, paletteMethod, simplificationLevel, useTurbulence, turbulenceStrength,
            turbulenceRoughness, turbulencePaletteIndex, colorizedTurbulence, useEdgeDarkening, darkeningRadiusIndex,
            darkeningLevel, extraBrightness, extraSaturation, blurEdges
        };

        enum Input { imageInput, mainInput, underpaintInput, turbulenceInput };
    }

    SimpleWatercolorTF::SimpleWatercolorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description, 20)
    {
        setFailureText ("Simple Watercolor algorithm failed.");
        initialize();
    }

    void SimpleWatercolorTF::createPins()
    {
        addImageInput ("Image");
        for (auto* name : { "Palette", "Underpaint Palette", "Turbulence Palette" })
        {
            InputPin::Ptr in (new InputPin (this, name));
            in->setType (PinType::palette, 9);
            addInputPin (in.get());
        }
        addImageOutput ("Output");
    }

    void SimpleWatercolorTF::declareProperties()
    {
        declareInt ("Number of colors", 4, 1, 10);
        declareInt ("Underpaint colors", 2, 1, 10);
        declareInt ("Palette method", 1, 1, 4);
        declareInt ("Simplification level", 5, 1, 10, {}, true);
        declareBool ("Use paint turbulence", true);
        declareInt ("Turbulence Strength", 50, 0, 100);
        declareInt ("Turbulence Roughness", 40, 0, 100);
        auto colours = declared::namedPalette ("Default Palette", { 0xff0000ffu, 0xffff0000u, 0xff008000u, 0xffffff00u });
        addProperty (declared::paletteProperty ("Turbulence palette", colours.get()));
        declareBool ("Colorized Turbulence", false);
        declareBool ("Use edge darkening", true);
        declareInt ("Edge darkening radius", 1, 1, 10, {}, true);
        declareInt ("Edge darkening level", 10, 1, 100);
        declareInt ("Extra brightness", 10, 0, 50);
        declareInt ("Extra saturation", 10, 0, 100);
        declareBool ("Blur edges", false);
        setVisible (blurEdges, false);
    }

    int SimpleWatercolorTF::simplification()
    {
        return juce::jmax (0, scaleToTargetInt (juce::jlimit (1, 10, intValue (simplificationLevel, 5))));
    }

    int SimpleWatercolorTF::darkeningRadius()
    {
        return juce::jmax (0, scaleToTargetInt (juce::jlimit (1, 10, intValue (darkeningRadiusIndex, 1))));
    }

    bool SimpleWatercolorTF::inputSupplies (int inputIndex)
    {
        auto* pin = getInputPin (inputIndex);
        auto source = pin != nullptr && pin->isConnected() ? pin->getSource() : nullptr;
        auto* palettePin = dynamic_cast<PaletteOutputPin*> (source.get());
        return palettePin != nullptr && palettePin->getPalette() != nullptr;
    }

    bool SimpleWatercolorTF::validateProperties()
    {
        const bool main = inputSupplies (mainInput), under = inputSupplies (underpaintInput);
        setVisible (numberOfColours, ! main);
        setVisible (underpaintColours, ! under);
        setVisible (paletteMethod, ! (main && under));
        setVisible (turbulencePaletteIndex, ! inputSupplies (turbulenceInput));
        setVisible (blurEdges, simplification() != 0);
        return true;
    }

    void SimpleWatercolorTF::invalidateArea (const Area& area, Pin* pin)
    {
        // Both palettes are built again; the texture is checked against its settings instead.
        mainCache.invalidate();
        underpaintCache.invalidate();
        BuiltInFilter::invalidateArea (area, pin);
    }

    XPalette::Ptr SimpleWatercolorTF::obtainPalette (PaletteCache& cache, int inputIndex, int count, RenderContext* context)
    {
        return cache.get ([this, inputIndex, count, context]
        {
            if (auto* supplied = getInputPalette (getInputPin (inputIndex)))
                return XPalette::createCopy (supplied);
            ++extractions;
            return extractPaletteFromInputImage (context, getInputPin (imageInput), count,
                                                 juce::jlimit (1, 4, intValue (paletteMethod, 1)));
        });
    }

    XPalette::Ptr SimpleWatercolorTF::turbulencePalette()
    {
        if (auto* supplied = getInputPalette (getInputPin (turbulenceInput)))
            return XPalette::createCopy (supplied);
        return declared::paletteValue (*this, turbulencePaletteIndex);
    }

    std::shared_ptr<const XImage> SimpleWatercolorTF::obtainTexture (int width, int height, const XPalette& palette,
                                                                      RenderContext* context)
    {
        const int roughness = juce::jlimit (0, 100, intValue (turbulenceRoughness, 40));
        const bool colorized = boolValue (colorizedTurbulence);
        const int side = plasmaSide (width, height);

        const juce::ScopedLock sl (textureLock);
        if (turbulenceTexture != nullptr && textureRoughness == roughness && textureColorized == colorized
            && texturePalette == palette && turbulenceTexture->getWidth() == side)
            return turbulenceTexture;

        std::shared_ptr<XImage> made = generatePlasmaCloud (width, height, &palette, roughness, 0, context);
        if (RenderContext::isCancelled (context))
            return nullptr;
        if (! colorized)
            desaturate (*made);
        ++texturesMade;

        turbulenceTexture = made;
        textureRoughness = roughness;
        textureColorized = colorized;
        texturePalette = palette;
        return turbulenceTexture;
    }

    std::shared_ptr<const XImage> SimpleWatercolorTF::getTurbulenceTexture()
    {
        const juce::ScopedLock sl (textureLock);
        return turbulenceTexture;
    }

    int SimpleWatercolorTF::process (RenderContext* context)
    {
        if (getInputPin (imageInput) == nullptr)
            return missingInput;

        const int s = simplification(), r = darkeningRadius();
        const bool turbulence = boolValue (useTurbulence, true), edges = boolValue (useEdgeDarkening, true);
        const bool blur = boolValue (blurEdges);
        const int margin = simpleWatercolourReach (s, blur, edges, r);

        return processWithMargin (context, margin, [=, this] (XImage& image, RenderContext* sub)
        {
            const auto required = RenderContext::getArea (sub).value_or (image.getBounds());
            auto input = XImage::copy (&image, nullptr);

            auto main = obtainPalette (mainCache, mainInput, juce::jlimit (1, 10, intValue (numberOfColours, 4)), sub);
            if (RenderContext::isCancelled (sub))
                return 0;
            auto under = obtainPalette (underpaintCache, underpaintInput, juce::jlimit (1, 10, intValue (underpaintColours, 2)), sub);
            if (RenderContext::isCancelled (sub))
                return 0;

            const auto turbulenceColours = turbulencePalette();
            // An empty turbulence palette is no palette: the kernel then reports the failure.
            const auto source = inputSourceArea (imageInput);
            std::shared_ptr<const XImage> texture;
            if (turbulence && source.has_value() && ! source->isEmpty() && turbulenceColours != nullptr
                && ! turbulenceColours->getColours().isEmpty())
            {
                texture = obtainTexture (source->getWidth(), source->getHeight(), *turbulenceColours, sub);
                if (texture == nullptr)
                    return 0;
            }
            if (RenderContext::isCancelled (sub))
                return 0;

            const int code = paintSimpleWatercolour (&image, main.get(), under.get(), turbulenceColours.get(), s, edges, r,
                                                     juce::jlimit (1, 100, intValue (darkeningLevel, 10)),
                                                     juce::jlimit (0, 50, intValue (extraBrightness, 10)),
                                                     juce::jlimit (0, 100, intValue (extraSaturation, 10)), blur, sub);
            if (RenderContext::isCancelled (sub))
                return 0;
            if (code != 0)
                return code;

            if (texture != nullptr)
            {
                XImage overlay (image.getWidth(), image.getHeight(), true);
                sampleTextureInto (&overlay, *texture, required.getPosition() - source->getPosition(),
                                   source->getWidth(), source->getHeight(), sub);
                if (RenderContext::isCancelled (sub))
                    return 0;
                blendImageInto (&image, &overlay, 0, 0, 11, (float) juce::jlimit (0, 100, intValue (turbulenceStrength, 50)), sub);
            }
            if (RenderContext::isCancelled (sub))
                return 0;

            return multiplyAlphaByMaskAlpha (&image, input.get(), 0, sub);
        });
    }

    float SimpleWatercolorTF::getRenderCost (const Area& area)
    {
        const float n = (float) intValue (numberOfColours, 4), u = (float) intValue (underpaintColours, 2);
        const float s = (float) simplification(), r = (float) darkeningRadius();
        const float factor = n * 30.0f / 10.0f + 133.0f + u * 30.0f / 10.0f + s * 60.0f / 10.0f
                             + (boolValue (useTurbulence, true) ? 15.0f : 0.0f) + (boolValue (useEdgeDarkening, true) ? r * 30.0f : 0.0f);
        return GenericFilter::getRenderCost (area) * factor;
    }

    int SimpleWatercolorTF::runOnTestImage (XImage& image)
    {
        auto main = obtainPalette (mainCache, mainInput, juce::jlimit (1, 10, intValue (numberOfColours, 4)), nullptr);
        auto under = obtainPalette (underpaintCache, underpaintInput, juce::jlimit (1, 10, intValue (underpaintColours, 2)), nullptr);
        const auto turbulenceColours = turbulencePalette();
        paintSimpleWatercolour (&image, main.get(), under.get(), turbulenceColours.get(), simplification(),
                                boolValue (useEdgeDarkening, true), darkeningRadius(), intValue (darkeningLevel, 10),
                                intValue (extraBrightness, 10), intValue (extraSaturation, 10), boolValue (blurEdges), nullptr);
        return 1;
    }
}
