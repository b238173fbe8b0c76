#pragma once

#include "kernels/KernelConventions.h"
#include "kernels/StampKernels.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include "foundation/XPalette.h"
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quill
{
    /*  The simple brush strokes: passes of rotated, jittered stamps on a grid of global cells, from
        the largest strokes to the smallest, each coloured by its pass's aligned sample. The rules
        of BrushStrokeKernels.h hold.
    */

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

    /** The rows of its pictures that a painting of the settings' kept part reads, in the image's
        rows: of the image, the kept part's and those of each pass's colour samples around its
        cells; of the detail map, its cells' corners. `image` is the image's area in global
        coordinates (the context's area of the painting). Without a kept part, every row. Rows
        outside these are never read, so a caller may fetch these alone (the rest of a picture
        of the image's size may hold anything) and get the same bytes. */
    struct SimpleBrushRowsRead
    {
        juce::SparseSet<int> image, detailMap;
    };

    SimpleBrushRowsRead simpleBrushStrokesRowsRead (const SimpleBrushSettings& settings, juce::Rectangle<int> image, bool withDetailMap);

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
