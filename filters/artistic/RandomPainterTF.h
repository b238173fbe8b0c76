#pragma once

#include "filters/BuiltInFilter.h"
#include "filters/artistic/BrushTipSnapshot.h"
#include "foundation/PseudoRandomTable.h"
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace quill
{
    /** Paints a picture from scratch with brush tips at pseudo-random places, in layers from
        large to small brushes: each stroke takes its colour from the source, turns where the
        colour stays most alike and grows while it stays within the tolerance. Every tile draws
        the strokes of the whole picture that reach it, so tiles join without seams. */
    class RandomPainterTF : public BuiltInFilter
    {
    public:
        RandomPainterTF (const juce::String& name, const juce::String& description);
        void declareProperties() override;
        float getRenderCost (const Area& area) override;
        int process (RenderContext* context) override;
        int runKernelOnTestImage (XImage& image) override;

        /** One layer's settings. */
        struct Layer
        {
            int smallest = 30, largest = 100;   ///< a, b: the layer's brush sizes
            int strokes = 3000;
            float opacity = 0.8f;
            int seed = 0, samplingRadius = 3, widthPercent = 100, tolerance = 40000;
            bool first = true;
            int directions = 30, rotation = 0;
            float hueJitter = 0, saturationJitter = 0, brightnessJitter = 0;
            bool monochrome = false;
            float contrast = 1.5f;
            juce::Colour monochromeColour { 0xFF000000u };
        };

        /** The settings of layer i (0 the first) from the filter's values: sizes divided by 1.5^i,
            strokes x 1.5^i x 0.5, seed + 7 i; the smallest size at least 3 before the division. */
        Layer layerSettings (int index);

        /** One layer's stroke centres in drawing order, with their indices by cell, made once
            for every tile of a picture. */
        struct LayerCentres
        {
            /** The centres the seed gives for that many strokes on a W x H source. */
            static std::shared_ptr<const LayerCentres> make (int seed, int strokes, int W, int H);

            /** The indices of the centres inside the rectangle, in drawing order. */
            std::vector<int> within (juce::Rectangle<int> rectangle) const;

            static constexpr int cellSide = 128;
            std::vector<juce::Point<int>> centres;
            int columns = 1, rows = 1;
            std::vector<std::vector<int>> cells;    ///< centres beyond the source go to the edge cells

        private:
            int cellColumn (int x) const noexcept;
            int cellRow (int y) const noexcept;
        };

        /** Paints one layer of strokes from the source (the whole picture, W x H) onto the canvas,
            whose pixel (0, 0) lies at the rectangle's origin. A window of the source's pixels
            (its area in the source's coordinates) is read instead of the source where it covers
            the point: the same words, without a lookup per pixel. Without centres the layer's
            are made for this call. */
        static void paintLayer (const ImageInterface& source, XImage& canvas, juce::Rectangle<int> rectangle,
                                const Layer& layer, const BrushTips& tips, RenderContext* context,
                                const XImage* window = nullptr, juce::Rectangle<int> windowArea = {},
                                const LayerCentres* centres = nullptr);

        /** How far beyond a painted rectangle a layer's strokes read the source. */
        static int sourceReach (const Layer& layer);

        /** The colour jittered in HSL by one draw u (the entry after the table's position): hue by
            (2u - 1) x amount x 0.2 (wrapped), saturation and lightness by (2u - 1) x amount
            (clamped); amounts of 0.01 or less leave their part alone, none above it the colour. */
        static juce::Colour jitterColour (juce::Colour c, PseudoRandomTable table, float hue, float saturation, float brightness);

        /** The monochrome stroke colour: the colour with alpha max (0, 1 - brightness x k). */
        static juce::Colour monochromeColourFor (juce::Colour colour, juce::Colour sample, float k);

        /** How often the tips were loaded (for tests). */
        int getTipLoads() const noexcept     { return tipSnapshot.getLoads(); }

    private:
        /** The layer's centres on a W x H source, made once and shared by the tiles. */
        std::shared_ptr<const LayerCentres> centresFor (const Layer& layer, int W, int H);

        IntHandle layerCount, strokeCount;
        TextHandle brushFamily;
        IntHandle minBrushSize, maxBrushSize, brushWidthPercent, samplingRadius, colourTolerance, brushOpacity;
        IntHandle strokeDirections, directionRotation, sharpenAmount, hueJitter, saturationJitter, brightnessJitter;
        BoolHandle monochromeMode;
        IntHandle monochromeContrast;
        ColourHandle monochromeColour;
        IntHandle seedValue;

        BrushTipSnapshot tipSnapshot;
        std::mutex centresLock;
        std::vector<std::pair<std::array<int, 4>, std::shared_ptr<const LayerCentres>>> centresCache;
    };
}
