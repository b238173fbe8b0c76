#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/InvalidationCache.h"
#include "foundation/XPalette.h"
#include <atomic>

namespace quill
{
    /** Flat watercolour: washes of an underpaint and a main palette, simplified regions, darkened
        region borders, a colour lift and a plasma "paint turbulence" overlaid over the whole
        picture. The palettes come from the palette inputs or are extracted once per invalidation
        from the whole input; the turbulence texture is made once per source size and setting.
        Tiles hold counted references to the palettes and the texture they use, so neither an
        invalidation nor a new texture pulls them away, and tiles never wait on each other to
        sample. */
    class SimpleWatercolorTF : public BuiltInFilter
    {
    public:
        SimpleWatercolorTF (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        void invalidateArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** How many palettes were extracted and textures made so far. */
        int getExtractionCount() const noexcept     { return extractions.load(); }
        int getTextureCount() const noexcept        { return texturesMade.load(); }

        /** The turbulence texture now kept (null when none). */
        std::shared_ptr<const XImage> getTurbulenceTexture();

    private:
        using PaletteCache = InvalidationCache<XPalette::Ptr>;

        /** The cached palette of an input or extracted with `count` colours; null when cancelled. */
        XPalette::Ptr obtainPalette (PaletteCache& cache, FilterWork* work, int inputIndex, int count, RenderContext* context);
        /** The connected palette, or a copy of "Turbulence palette". */
        XPalette::Ptr turbulencePalette (FilterWork* work);
        /** The texture for a source of W x H, kept or made; null when cancelled. */
        std::shared_ptr<const XImage> obtainTexture (int width, int height, const XPalette& palette, RenderContext* context);
        bool inputSupplies (int inputIndex);
        int simplification();
        int darkeningRadius();

        IntHandle numberOfColours, underpaintColours, paletteMethod, simplificationLevel;
        BoolHandle useTurbulence;
        IntHandle turbulenceStrength, turbulenceRoughness;
        PaletteHandle turbulenceColours;
        BoolHandle colorizedTurbulence, useEdgeDarkening;
        IntHandle darkeningRadiusLevel, darkeningLevel, extraBrightness, extraSaturation;
        BoolHandle blurEdges;

        PaletteCache mainCache, underpaintCache;
        std::atomic<int> extractions { 0 }, texturesMade { 0 };

        juce::CriticalSection textureLock;
        std::shared_ptr<const XImage> turbulenceTexture;
        int textureRoughness = 0;
        bool textureColorized = true;
        XPalette texturePalette;
    };
}
