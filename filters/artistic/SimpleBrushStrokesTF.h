#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/InvalidationCache.h"
#include "filters/artistic/BrushTipSnapshot.h"
#include "foundation/XPalette.h"
#include <memory>

namespace quill
{
    /** Repaints an image with scanned brush tips stamped in passes from large to small strokes:
        coloured from the image (optionally snapped to a palette from the "Palette" input or
        extracted from the image), turned along the "Stroke directions" or the image's edges,
        refined where the "Detail map" is dark, painted over a paper colour and blended with the
        source. The tips and the palette are immutable counted snapshots: tiles keep theirs
        while a change loads new ones. */
    class SimpleBrushStrokesTF : public BuiltInFilter
    {
    public:
        SimpleBrushStrokesTF (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        void invalidateArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;

        /** Connecting the "Palette" input switches "Use palette" on (message thread). */
        void validate (Pin* pin) override;

        /** How many palettes were extracted from the image so far (for tests). */
        int getExtractionCount() const noexcept     { return extractions.load(); }

        /** How often the tips were loaded (for tests). */
        int getTipLoads() const noexcept            { return tipSnapshot.getLoads(); }

        /** The margin fetched around a requested rectangle (simpleBrushStrokesMargin). */
        int margin();

    private:
        /** A picture of the area holding the input's pixels on the given rows (in the area's
            rows) alone; null when the input gives nothing there. */
        std::unique_ptr<XImage> pullRows (int pin, juce::Rectangle<int> area, const juce::SparseSet<int>& rows);

        /** The cached palette: the "Palette" input's (from the work, or the pin without one), else
            one extracted from the image. */
        XPalette::Ptr obtainPalette (RenderContext* context, FilterWork* work);

        IntHandle brushWidth, brushLength;
        BoolHandle usePalette, usePaletteLuminosity;
        IntHandle numberOfColours, paletteMethod;
        FloatHandle brushOpacity;
        IntHandle numberOfPasses, coverage;
        BoolHandle useLevelOfDetails;
        IntHandle levelOfDetails;
        BoolHandle usePaperColour;
        ColourHandle paperColour;
        IntHandle blendingPercent;
        TextHandle brushFamily;
        BoolHandle preserveTransparency;
        IntHandle seedValue;

        BrushTipSnapshot tipSnapshot;
        /** The tips resampled for the passes, made by the first tile that needs them and shared by
            the later ones (made again when the tips or the brush sizes change). */
        InvalidationCache<std::shared_ptr<const SimpleBrushStamps>> stampCache;
        InvalidationCache<XPalette::Ptr> paletteCache;
        std::atomic<int> extractions { 0 };
    };
}
