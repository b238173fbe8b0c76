/*
 * Paints an image as a watercolour from a main and an underpaint palette, then blends a plasma
 * texture over it and applies the source's alpha. Each palette comes from its connected input, or
 * is extracted from the image or, for turbulence, taken from a property. Tiles share the two
 * cached palettes, which invalidateArea drops, and one texture under its own lock, which is remade
 * when its settings differ. The work for a tile runs in order: copy the input, obtain palettes and
 * texture, paint, overlay, restore alpha.
 */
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
        // The enumerators are input indices, so their order must match the order in which
        // createPins adds the pins.
        enum Input { imageInput, mainInput, underpaintInput, turbulenceInput };
    }

    SimpleWatercolorTF::SimpleWatercolorTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        setFailingAlgorithm ("Simple Watercolor");
        initialize();
    }

    void SimpleWatercolorTF::createPins()
    {
        addImageInput ("Image");
        // These take indices 1 to 3 after the image at 0; reordering the names would feed a
        // palette to the wrong role.
        for (auto* name : { "Palette", "Underpaint Palette", "Turbulence Palette" })
            addInput (name, PinType::palette, 9);
        addImageOutput ("Output");
    }

    void SimpleWatercolorTF::declareProperties()
    {
        numberOfColours = declareInt ("Number of colors", 4, 1, 10);
        underpaintColours = declareInt ("Underpaint colors", 2, 1, 10);
        paletteMethod = declareInt ("Palette method", 1, 1, 4);
        // This level and the darkening radius are the two declared with a final true, and the two
        // read through scaled().
        simplificationLevel = declareInt ("Simplification level", 5, 1, 10, {}, true);
        useTurbulence = declareBool ("Use paint turbulence", true);
        turbulenceStrength = declareInt ("Turbulence Strength", 50, 0, 100);
        turbulenceRoughness = declareInt ("Turbulence Roughness", 40, 0, 100);
        // These four colours serve as the turbulence palette as long as the "Turbulence Palette"
        // input supplies none.
        auto colours = declared::namedPalette ("Default Palette", { 0xff0000ffu, 0xffff0000u, 0xff008000u, 0xffffff00u });
        turbulenceColours = declarePalette ("Turbulence palette", colours.get());
        colorizedTurbulence = declareBool ("Colorized Turbulence", false);
        useEdgeDarkening = declareBool ("Use edge darkening", true);
        darkeningRadiusLevel = declareInt ("Edge darkening radius", 1, 1, 10, {}, true);
        darkeningLevel = declareInt ("Edge darkening level", 10, 1, 100);
        extraBrightness = declareInt ("Extra brightness", 10, 0, 50);
        extraSaturation = declareInt ("Extra saturation", 10, 0, 100);
        blurEdges = declareBool ("Blur edges", false);
        // Hidden only at first: validateProperties shows it whenever the scaled simplification is
        // not zero.
        setVisible (blurEdges.getIndex(), false);
    }

    int SimpleWatercolorTF::simplification()
    {
        // The declared minimum is 1, so a zero here can only come from scaling.
        return juce::jmax (0, simplificationLevel.scaled());
    }

    int SimpleWatercolorTF::darkeningRadius()
    {
        return juce::jmax (0, darkeningRadiusLevel.scaled());
    }

    // True only when the connected source really holds a palette. A connected pin without one
    // counts as not supplying, which keeps the controls for the fallback visible.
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
        setVisible (numberOfColours.getIndex(), ! main);
        setVisible (underpaintColours.getIndex(), ! under);
        // The method matters while either palette is still extracted. With only the main palette
        // supplied, the colour count hides but the method stays for the underpaint.
        setVisible (paletteMethod.getIndex(), ! (main && under));
        setVisible (turbulenceColours.getIndex(), ! inputSupplies (turbulenceInput));
        setVisible (blurEdges.getIndex(), simplification() != 0);
        return true;
    }

    void SimpleWatercolorTF::invalidateArea (const Area& area, Pin* pin)
    {
        // Both palettes are built again; the texture is checked against its settings instead.
        mainCache.invalidate();
        underpaintCache.invalidate();
        BuiltInFilter::invalidateArea (area, pin);
    }

    // Uses a copy of the supplied palette, in which case count and method play no part, or else
    // extracts count colours from the image. Without a work the palette is read from the pin
    // itself.
    XPalette::Ptr SimpleWatercolorTF::obtainPalette (PaletteCache& cache, FilterWork* work, int inputIndex, int count, RenderContext* context)
    {
        // The cache does not compare count or method, so a change to them shows only once
        // invalidateArea has emptied it.
        return cache.get ([this, work, inputIndex, count, context]
        {
            if (auto* supplied = work != nullptr ? work->palette (inputIndex) : getInputPalette (getInputPin (inputIndex)))
                return XPalette::createCopy (supplied);
            ++extractions;
            return extractPaletteFromInputImage (context, getInputPin (imageInput), count, paletteMethod.value());
        });
    }

    // Not cached: a supplied palette is copied on each call, otherwise the property's own value is
    // returned.
    XPalette::Ptr SimpleWatercolorTF::turbulencePalette (FilterWork* work)
    {
        if (auto* supplied = work != nullptr ? work->palette (turbulenceInput) : getInputPalette (getInputPin (turbulenceInput)))
            return XPalette::createCopy (supplied);
        return turbulenceColours.value();
    }

    // Returns the shared texture for the whole source, or null when cancelled. Callers pass the
    // source's size rather than a tile's, so that neighbouring tiles sample the same picture.
    std::shared_ptr<const XImage> SimpleWatercolorTF::obtainTexture (int width, int height, const XPalette& palette,
                                                                      RenderContext* context)
    {
        const int roughness = turbulenceRoughness.value();
        const bool colorized = colorizedTurbulence.value();
        const int side = plasmaSide (width, height);

        // Held while the texture is generated too, so tiles arriving together wait and then find
        // it made instead of each making their own.
        const juce::ScopedLock sl (textureLock);
        // The palette is compared by content, since turbulencePalette may hand over a new copy
        // each time. Only the side is compared, not width and height, so sources of different
        // sizes with equal plasmaSide share a texture.
        if (turbulenceTexture != nullptr && textureRoughness == roughness && textureColorized == colorized
            && texturePalette == palette && turbulenceTexture->getWidth() == side)
            return turbulenceTexture;

        std::shared_ptr<XImage> made = generatePlasmaCloud (width, height, &palette, roughness, 0, context);
        // Leaving before the fields are set keeps the previous texture together with the settings
        // it was made from.
        if (RenderContext::isCancelled (context))
            return nullptr;
        // Must come before the texture is published, because tiles read it afterwards without the
        // lock.
        if (! colorized)
            desaturate (*made);
        ++texturesMade;

        // The texture and its three settings change together under the lock; a setting stored
        // alone would make the test above accept the wrong texture.
        turbulenceTexture = made;
        textureRoughness = roughness;
        textureColorized = colorized;
        texturePalette = palette;
        return turbulenceTexture;
    }

    std::shared_ptr<const XImage> SimpleWatercolorTF::getTurbulenceTexture()
    {
        // The returned pointer keeps its texture alive even if another replaces it; it is null
        // until one has been made.
        const juce::ScopedLock sl (textureLock);
        return turbulenceTexture;
    }

    int SimpleWatercolorTF::process (RenderContext* context)
    {
        const int s = simplification(), r = darkeningRadius();
        const bool turbulence = useTurbulence.value(), edges = useEdgeDarkening.value();
        const bool blur = blurEdges.value();

        FrameSteps steps;
        // The margin is computed from the same s, blur, edges and r that the kernel receives; keep
        // the two in step.
        steps.margin = simpleWatercolourReach (s, blur, edges, r);
        return processFrame (context, steps, [=, this] (FilterWork& work)
        {
            auto& image = *work.result;
            auto* sub = work.context;
            const auto required = work.required;
            // Taken before the kernel paints over the image in place, because the last step needs
            // the original alpha.
            auto input = XImage::copy (&image, nullptr);

            auto main = obtainPalette (mainCache, &work, mainInput, numberOfColours.value(), sub);
            if (RenderContext::isCancelled (sub))
                return 0;
            auto under = obtainPalette (underpaintCache, &work, underpaintInput, underpaintColours.value(), sub);
            if (RenderContext::isCancelled (sub))
                return 0;

            const auto turbulenceSet = turbulencePalette (&work);
            // An empty turbulence palette is no palette: the kernel then reports the failure.
            const auto source = inputSourceArea (imageInput);
            std::shared_ptr<const XImage> texture;
            if (turbulence && source.has_value() && ! source->isEmpty() && turbulenceSet != nullptr
                && ! turbulenceSet->getColours().isEmpty())
            {
                texture = obtainTexture (source->getWidth(), source->getHeight(), *turbulenceSet, sub);
                if (texture == nullptr)
                    return 0;
            }
            if (RenderContext::isCancelled (sub))
                return 0;

            const int code = paintSimpleWatercolour (&image, main.get(), under.get(), turbulenceSet.get(), s, edges, r,
                                                     darkeningLevel.value(), extraBrightness.value(), extraSaturation.value(), blur, sub);
            if (RenderContext::isCancelled (sub))
                return 0;
            if (code != 0)
                return code;

            if (texture != nullptr)
            {
                XImage overlay (image.getWidth(), image.getHeight(), true);
                // The offset places the tile within the source: a required area at (300, 200) over
                // a source at (100, 50) samples from (200, 150). Dereferencing source is valid
                // here, as a texture exists only when the source was found above.
                sampleTextureInto (&overlay, *texture, required.getPosition() - source->getPosition(),
                                   source->getWidth(), source->getHeight(), sub);
                if (RenderContext::isCancelled (sub))
                    return 0;
                blendImageInto (&image, &overlay, 0, 0, 11, (float) turbulenceStrength.value(), sub);
            }
            if (RenderContext::isCancelled (sub))
                return 0;

            // Comes last so that the overlay is masked by the input's alpha as well.
            return multiplyAlphaByMaskAlpha (&image, input.get(), 0, sub);
        });
    }

    float SimpleWatercolorTF::getRenderCost (const Area& area)
    {
        const float n = (float) numberOfColours.raw(), u = (float) underpaintColours.raw();
        const float s = (float) simplification(), r = (float) darkeningRadius();
        // With 4 colours, 2 underpaint colours, s = 5, r = 1 and both options on, this is 12 + 133
        // + 6 + 30 + 15 + 30 = 226. Supplied palettes do not lower it.
        const float factor = n * 30.0f / 10.0f + 133.0f + u * 30.0f / 10.0f + s * 60.0f / 10.0f
                             + (useTurbulence.value() ? 15.0f : 0.0f) + (useEdgeDarkening.value() ? r * 30.0f : 0.0f);
        return GenericFilter::getRenderCost (area) * factor;
    }

    int SimpleWatercolorTF::runKernelOnTestImage (XImage& image)
    {
        // The null work makes the palettes come from the pins, through the same caches process
        // uses. Only the painting kernel runs here, without the texture overlay or the alpha step.
        auto main = obtainPalette (mainCache, nullptr, mainInput, numberOfColours.value(), nullptr);
        auto under = obtainPalette (underpaintCache, nullptr, underpaintInput, underpaintColours.value(), nullptr);
        const auto turbulenceSet = turbulencePalette (nullptr);
        paintSimpleWatercolour (&image, main.get(), under.get(), turbulenceSet.get(), simplification(),
                                useEdgeDarkening.value(), darkeningRadius(), darkeningLevel.raw(),
                                extraBrightness.raw(), extraSaturation.raw(), blurEdges.value(), nullptr);
        return 1;
    }
}
