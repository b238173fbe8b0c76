#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/InvalidationCache.h"
#include "model/generators/GeneratorFilter.h"
#include "foundation/XPalette.h"
#include <atomic>

namespace quill
{
    /** Replaces every pixel by the nearest colour of a palette, then simplifies the borders
        between the colour regions with a majority filter. The palette comes from the "Palette"
        input, else it is extracted once per invalidation from the whole input image. Each tile
        maps with its own counted reference to the palette, so an invalidation never pulls it away
        from a running tile. */
    class MapToPaletteTransFilter : public BuiltInFilter
    {
    public:
        MapToPaletteTransFilter (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        void invalidateArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        /** How many palettes were extracted from the input so far. */
        int getExtractionCount() const noexcept     { return extractions.load(); }

    private:
        /** The palette of the current invalidation: the connected one (a copy), else one
            extracted from the input; null when none could be had (nothing is cached then). */
        XPalette::Ptr obtainPalette (RenderContext* context, FilterWork* work);
        bool paletteInputSupplies();
        int simplification();

        IntHandle numberOfColours, paletteMethod, simplificationLevel;
        BoolHandle blurEdges;

        InvalidationCache<XPalette::Ptr> paletteCache;
        std::atomic<int> extractions { 0 };
    };

    //==============================================================================
    /** Puts a palette on its palette output: extracted from the input image (once per
        invalidation, then sorted as asked), or, once "locked", the hand-edited "Palette Colors".
        The palette editor opens from its commands with live preview and one undo step. */
    class PaletteExtractorTF : public BuiltInFilter
    {
    public:
        static constexpr int editManuallyAction = 18;
        static constexpr int editPaletteAction = 19;

        PaletteExtractorTF (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        bool validateProperties() override;
        int onPropertiesChanged (PropertyChangeContext* context) override;
        void invalidateArea (const Area& area, Pin* pin) override;
        int process (RenderContext* context) override;
        float getRenderCost (const Area& area) override;
        int runKernelOnTestImage (XImage& image) override;

        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        int loadFromXml (const juce::XmlElement* element) override;

        void getFilterActions (juce::Array<FilterActionEntry>& actions) override;
        bool performFilterAction (int actionId) override;

        bool isLocked() const noexcept              { return locked.load(); }

        /** Sets the lock and "Palette Colors" (what the edit command and its undo do), then
            revalidates and invalidates. */
        void applyEditedState (bool lock, const XPalette* colours);

        /** How many palettes were extracted from the input so far. */
        int getExtractionCount() const noexcept     { return extractions.load(); }

    private:
        /** The palette editor on "Palette Colors", seeded from the extracted palette while not
            locked; locks on confirm. */
        void editPalette();

        IntHandle numberOfColours, paletteMethod;
        PaletteHandle paletteColours;
        EnumHandle sortType;

        std::atomic<bool> locked { false };
        InvalidationCache<XPalette::Ptr> extracted;
        std::atomic<int> extractions { 0 };
    };

    //==============================================================================
    /** Delivers the hand-edited "Palette Colors", or the palette arriving at its generator input. */
    class PaletteGeneratorFilter : public PropertyDeclarer<GeneratorFilter>
    {
    public:
        static constexpr int editPaletteAction = 18;

        PaletteGeneratorFilter (const juce::String& name, const juce::String& description);

        void createPins() override;
        void declareProperties() override;
        int process (RenderContext* context) override;

        void getFilterActions (juce::Array<FilterActionEntry>& actions) override;
        bool performFilterAction (int actionId) override;

        /** Sets "Palette Colors" and invalidates (the edit command and its undo). */
        void applyPalette (const XPalette* colours);

    private:
        PaletteHandle paletteColours;
    };
}
