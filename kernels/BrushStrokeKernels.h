#pragma once

#include "kernels/KernelConventions.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quill
{
    /*  Painting with scanned brush tips: a tip is grey artwork whose red channel is the paint's
        coverage; a stamp is a tip coloured with one colour. The rules of KernelConventions.h hold.
    */

    /** The brush tips a painting stamps from: loaded once, then only read, so that every tile of
        a render (and a tile still running after a reload) stamps from the same images. */
    using BrushTips = std::vector<std::unique_ptr<XImage>>;
    using SharedBrushTips = std::shared_ptr<const BrushTips>;

    /** Replaces what `out` holds with a new stamp of the source's size coloured by the colour
        (colorizeStamp): mode 1 gives the colour at alpha colour alpha x source red / 256,
        premultiplied; other modes an HSL tint. A null source leaves `out` empty. */
    void createColoredMask (std::unique_ptr<XImage>& out, juce::Colour colour, const XImage* source, int mode);

    /** Draws the stamp (premultiplied) source-over through a transform from stamp to global
        coordinates, the image's pixel (0, 0) lying at `origin`: every pixel is the bilinear
        sample at its centre mapped back, worked out in global coordinates, so a stamp comes out
        the same in every tile that shows it. */
    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin);

    /** The same, drawing only the pixels inside `clip` (image coordinates); each of them comes
        out as without the clip. */
    void drawStampTransformed (XImage& image, const XImage& stamp, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                               juce::Rectangle<int> clip);

    /** A brush tip's coverage (its red channel) with a transparent pixel around it: made once,
        stamped in any colour, mirrored or flipped, without a coloured copy per stamp. */
    class CoverageStamp
    {
    public:
        explicit CoverageStamp (const XImage& tip);

        /** The tip's size. */
        int getWidth() const noexcept                { return width; }
        int getHeight() const noexcept               { return height; }

        /** (width + 2) x (height + 2) coverage values, row by row, the tip's pixel (0, 0) at (1, 1),
            each the byte offset of its entry in StampColours::texels (the coverage x 16), so that a
            texel is read without a shift. */
        const uint16_t* getPaddedSlots() const noexcept { return slots.data(); }

    private:
        int width, height;
        std::vector<uint16_t> slots;
    };

    /** The premultiplied word of every coverage byte for one colour at an opacity: the words
        createColoredMask (mode 1) and then multiplyImageAlpha by the opacity give. */
    struct StampColours
    {
        StampColours (juce::Colour colour, float opacity) noexcept;
        uint32_t words[256];
        /** The same words in the drawer's own form. */
        alignas (16) unsigned char texels[256][16];
    };

    /** Draws the coverage in the colours exactly as drawStampTransformed draws the coloured
        stamp (mirrorHorizontal-ed and flipVertical-ed first, as asked), inside `clip`. */
    void drawCoverageStampTransformed (XImage& image, const CoverageStamp& stamp, const StampColours& colours, bool mirrored,
                                       bool flipped, const juce::AffineTransform& toGlobal, juce::Point<int> origin,
                                       juce::Rectangle<int> clip);

    /** Multiplies every stored channel (the alpha and the premultiplied colour) by the factor,
        clamped to 0..1. */
    void multiplyImageAlpha (XImage& image, float factor);

    /** The colour of the array nearest to the colour: squared RGB distance, or with useLuminosity
        3 x (difference of HSL lightness bytes) squared; the first of equal ones, and only one
        nearer than 195075 wins; transparent black for an empty array. */
    juce::Colour findNearestPaletteColour (juce::Colour colour, const juce::Array<juce::Colour>& colours, bool useLuminosity);

    /** The colour sample of a brush pass at factor k, aligned to the canvas: the pixel (i, j)
        is the mean (of the premultiplied bytes) of the k x k block of the image at global
        (i x k, j x k), so every tile sees the same samples whatever its origin. `origin` is the
        global position of the image's pixel (0, 0). The image is read as samples are asked
        for, so it must outlive the sample. */
    class AlignedPassSample : public ImageInterface
    {
    public:
        AlignedPassSample (const XImage& image, juce::Point<int> origin, int factor);

        /** The sample covering the image position (x, y), transparent beyond the image. */
        juce::Colour sampleAt (int x, int y) const;

        /** The sample grid index of an image position. */
        juce::Point<int> cellOf (int x, int y) const noexcept;

        juce::Colour getPixelAt (int x, int y) const override;
        juce::Colour getPixelAtClamped (int x, int y) const override;
        int getWidth() const override                                { return width; }
        int getHeight() const override                               { return height; }

    private:
        /** Works out the mean of block (i, j) the first time it is asked for: the strokes read
            only the blocks at their cells and around them. */
        void average (int i, int j) const noexcept;

        int k, width = 1, height = 1;
        juce::Point<int> first;     // the global block index of the sample grid's (0, 0)
        juce::Point<int> origin;
        const XImage& source;
        std::unique_ptr<XImage> samples;            // none at factor 1: the image is read
        mutable std::vector<uint8_t> ready;
    };

    /** The settings of paintSimpleBrushStrokes beyond its images. */
    struct SimpleBrushSettings
    {
        int brushWidth = 20, brushLength = 40;  ///< at pass factor 1, at least 1
        int colourCount = 0;                    ///< 0 when no palette is used
        float opacity = 0.8f;
        int passes = 2, coverage = 3;
        int detailThreshold = 0;                ///< later passes skip cells this close to the canvas
        bool usePaperColour = true;
        juce::Colour paperColour { 0xFFFFFFFFu };
        float inputBlendPercent = 0.0f;
        bool preserveTransparency = false, useLuminosity = false;
        int seed = 0;
        /** The part of the image the caller keeps (in the image's pixels; none: all of it). The
            strokes are drawn only there and as far around it as a later pass's stamps can reach
            from the canvas colours they compare with, so the kept pixels are the same bytes when
            the image holds simpleBrushStrokesMargin around them; the rest of the image keeps
            what it held. */
        std::optional<juce::Rectangle<int>> kept;
        /** With a kept part: the kept part's picture is handed over here, the image is left as it
            came, and once the strokes have read what they need of the image and the detail map
            (before they paint) whenRead is called and neither is read again: the caller may let
            them go, which spares a tile's margin pictures while it is painted. */
        std::unique_ptr<XImage>* keptPicture = nullptr;
        std::function<void()> whenRead;
    };

    /** The coverage stamps a simple brush painting draws: every tip resampled to each pass's
        brush size (and, for a detail map, to its half size). Made once for the tips and the brush
        sizes, then only read, so that the tiles of a render share them instead of each resampling
        the tips again. */
    class SimpleBrushStamps
    {
    public:
        /** The stamps of the tips at the settings' brush sizes and passes; halves with a detail map.
            Made in part when cancelled (isComplete then says no). */
        SimpleBrushStamps (SharedBrushTips tips, const SimpleBrushSettings& settings, bool withHalves, RenderContext* context);

        /** Whether these are the stamps paintSimpleBrushStrokes would make for the tips and settings. */
        bool matches (const BrushTips& tips, const SimpleBrushSettings& settings, bool withHalves) const noexcept;

        /** Whether every stamp was made. */
        bool isComplete() const noexcept        { return complete; }

        /** The stamps of a pass (0 the largest), one a tip (null for a null tip). */
        const std::vector<std::unique_ptr<CoverageStamp>>& getFull (int pass) const  { return full[(size_t) pass]; }
        const std::vector<std::unique_ptr<CoverageStamp>>& getHalf (int pass) const  { return half[(size_t) pass]; }

    private:
        SharedBrushTips source;
        int brushWidth, brushLength, passes;
        bool halves, complete = false;
        std::vector<std::vector<std::unique_ptr<CoverageStamp>>> full, half;
    };

    /** The margin a part painted with these settings needs around it to be the whole painting's
        bytes: from the second pass on a cell paints by the canvas colour it compares with, which
        earlier passes' cells painted from further out, so the margin holds every pass's reach. */
    int simpleBrushStrokesMargin (const SimpleBrushSettings& settings);

    /** Covers the image (the render area widened by the caller's margin, its pixel (0, 0) at the
        context's area origin) with rotated, jittered stamps on a grid of global cells, in passes
        from the largest strokes (factor passes) to the smallest (factor 1); each stamp takes the
        colour of the pass's aligned sample below it (snapped to the palette when one is given),
        turns along the field (or the sample's edge angle) and, from the second pass on, is left
        out where the earlier passes already painted that colour within the threshold (what the
        canvas showed before the pass, not its own strokes, so that a tile's cells choose as the
        whole painting's do). Dark cells of the
        detail map get extra half-size stamps. Then the input blended back over it and its
        transparency kept, as asked. Stamps are drawn bilinearly in global coordinates, so
        tiles agree with the whole painting pixel for pixel. Stamps made for the same tips and
        settings are drawn as given, else the tips are resampled here. Without tips nothing is stamped. 0 (also when cancelled:
        what is painted stays, blending and transparency are left out); 2 for a null image. */
    int paintSimpleBrushStrokes (XImage* image, const SimpleBrushSettings& settings, const BrushTips& tips,
                                 const XPalette* palette, const VectorField2D* directions,
                                 const XImage* detailMap, RenderContext* context, const SimpleBrushStamps* stamps = nullptr);
}
