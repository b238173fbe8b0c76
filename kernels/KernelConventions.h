#pragma once

#include <vector>

#include "foundation/XImage.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/PseudoRandomTable.h"
#include "base/ResultCodes.h"
#include <cstdint>
#include <optional>

namespace quill
{
    /*  What every pixel kernel shares.

        - Pixels are XImage words, premultiplied 0xAARRGGBB. A kernel changes the image it is given
          in place (unless it hands back a new image through an out-argument, which the caller then
          owns); it never deletes its input.
        - Arguments: the image first, then the kernel's parameters, then the RenderContext last.
          The context may be null: no area (whole image), nothing cancels, progress goes nowhere.
        - The image a kernel gets is its filter's input over the render area, with the image's own
          origin at the area's corner; row-loop kernels therefore only use the area's size, clipped
          to the image (see getKernelExtent).
        - Colour is worked on un-premultiplied (min (255, c x 255 / a), 0 at alpha 0) and written
          back premultiplied ((c x a + 127) >> 8); at alpha 0 the pixel becomes 0.
        - A cancelled kernel stops at once and returns KernelResult::ok, leaving what it finished.
        - Kernels keep no state between calls: several run at once on different images.
    */

    /** Result codes of the kernels. */
    namespace KernelResult
    {
        enum : int
        {
            ok              = ResultCode::ok,              ///< done, or stopped because the render was cancelled
            failed          = ResultCode::failed,          ///< an allocation or an intermediate step failed
            nullInput       = ResultCode::nullArgument,    ///< a required image or input is null
            noPixelMemory   = ResultCode::noPixelMemory,   ///< a produced image has no pixel memory
            badSize         = ResultCode::emptyPath        ///< a radius or size parameter is not positive
        };

        static_assert (ok == 0);
        static_assert (failed == 1);
        static_assert (nullInput == 2);
        static_assert (noPixelMemory == 3);
        static_assert (badSize == 13);
    }

    /** A rectangle in absolute image coordinates; none for the whole image. */
    using PixelRectangle = std::optional<juce::Rectangle<int>>;

    /** How often a kernel asks its context whether the render was cancelled. */
    enum class CancelCadence
    {
        perRow,                     ///< before each row
        everyTenthRowAndPixel,      ///< at pixels whose row and column are both multiples of 10
        everyTenthPixel             ///< at pixels whose column is a multiple of 10, in every row
    };

    /** The columns and rows a row-loop kernel processes. */
    struct KernelExtent
    {
        int columns = 0;
        int rows = 0;
    };

    /** The area's size clipped to the image (the image's size without an area). */
    KernelExtent getKernelExtent (const XImage& image, const RenderContext* context) noexcept;

    /** Whether the cancel check is due at (column, row) under a cadence; for perRow only column 0
        of each row is due. */
    constexpr bool isCancelCheckDue (CancelCadence cadence, int column, int row) noexcept
    {
        switch (cadence)
        {
            case CancelCadence::perRow:                 return column == 0;
            case CancelCadence::everyTenthRowAndPixel:  return row % 10 == 0 && column % 10 == 0;
            case CancelCadence::everyTenthPixel:        return column % 10 == 0;
        }
        return false;
    }

    /** The word of four stored bytes, blue in the lowest. */
    constexpr uint32_t packBytes (uint32_t b, uint32_t g, uint32_t r, uint32_t a) noexcept
    {
        return b | (g << 8) | (r << 16) | (a << 24);
    }

    /** The premultiplied word of un-premultiplied components with alpha a (0 at alpha 0). */
    constexpr uint32_t packPremultiplied (uint32_t a, uint32_t r, uint32_t g, uint32_t b) noexcept
    {
        return a == 0 ? 0u
                      : (a << 24) | ((uint32_t) premultiplyChannel (r, a) << 16)
                                  | ((uint32_t) premultiplyChannel (g, a) << 8)
                                  |  (uint32_t) premultiplyChannel (b, a);
    }

    /** The un-premultiplied grey level that desaturate gives a pixel: (r + g + b) / 3 of the
        stored bytes for opaque and transparent pixels, of the un-premultiplied level otherwise. */
    constexpr int greyLevelOf (uint32_t word) noexcept
    {
        const int a = (int) (word >> 24);
        const int sum = (int) ((word >> 16) & 0xff) + (int) ((word >> 8) & 0xff) + (int) (word & 0xff);
        return a < 255 && a > 0 ? std::min (255, 255 * sum / (3 * a)) : sum / 3;
    }

    /** How much of a row to work before a cancel stops the kernel. */
    struct RowStop
    {
        int columns = 0;          ///< the pixels of the row to work
        bool cancelled = false;   ///< a check answered "cancelled": return after them
    };

    /** A row's cancel checks under a cadence, asked in their order up to the first that answers
        "cancelled": the pixels before that check are worked, the rest not. Asking the checks
        before the row is worked gives the same questions and the same pixels done as asking
        them between the pixels, and lets the row run in one piece. */
    inline RowStop cancelStopInRow (RenderContext* context, CancelCadence cadence, int row, int columns)
    {
        if (context == nullptr)
            return { columns, false };

        if (cadence == CancelCadence::perRow)
            return RenderContext::isCancelled (context) ? RowStop { 0, true } : RowStop { columns, false };

        if (cadence == CancelCadence::everyTenthRowAndPixel && row % 10 != 0)
            return { columns, false };

        // Nothing can have been cancelled since the context's hint was last lowered: every
        // question of the row would be answered "no" without being asked.
        if (RenderContext::wouldAnswerNoUnasked (context))
            return { columns, false };

        for (int x = 0; x < columns; x += 10)
            if (RenderContext::isCancelled (context))
                return { x, true };

        return { columns, false };
    }

    /** Runs `fn (uint32_t& word, int x, int y)` over the kernel extent of an image, with cancel
        checks at the given cadence and, when `reportProgress`, the columns count of each finished
        row as progress (in batches: RenderProgressTally). Returns KernelResult::nullInput for a null image, else ok. */
    template <typename WordFunction>
    int forEachPixelWord (XImage* image, RenderContext* context, CancelCadence cadence,
                          bool reportProgress, WordFunction&& fn)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto extent = getKernelExtent (*image, context);
        RenderProgressTally progress (reportProgress ? context : nullptr);

        for (int y = 0; y < extent.rows; ++y)
        {
            auto* line = image->getLine (y);
            const auto stop = cancelStopInRow (context, cadence, y, extent.columns);

            for (int x = 0; x < stop.columns; ++x)
                fn (line[x], x, y);

            if (stop.cancelled)
                return KernelResult::ok;

            progress.add (extent.columns);
        }

        return KernelResult::ok;
    }

    /** Like forEachPixelWord, but hands `fn (int& r, int& g, int& b, int a)` the un-premultiplied
        components and writes them back premultiplied with the pixel's alpha kept. */
    template <typename ColourFunction>
    int forEachPixelColour (XImage* image, RenderContext* context, CancelCadence cadence,
                            bool reportProgress, ColourFunction&& fn)
    {
        return forEachPixelWord (image, context, cadence, reportProgress,
                                 [&fn] (uint32_t& word, int, int)
                                 {
                                     const uint32_t a = word >> 24;
                                     int r = unpremultiplyChannel ((word >> 16) & 0xff, a);
                                     int g = unpremultiplyChannel ((word >> 8) & 0xff, a);
                                     int b = unpremultiplyChannel (word & 0xff, a);
                                     fn (r, g, b, (int) a);
                                     word = packPremultiplied (a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
                                 });
    }

    //==============================================================================
    /** An opaque colour drawn from a table seeded with `seed` (scale 1): blue, green, then red,
        each nextInt (256). The same seed always gives the same colour. */
    juce::Colour randomColourFromSeed (int seed);

    /** Fractal midpoint displacement of values[lo..hi] in place, in single precision: the
        midpoint moves by u x amplitude - amplitude / 2 (u from the table), the quarter points are
        set halfway between their ends and the midpoint, and both halves follow with the amplitude
        times factor, the left half first (depth first). Runs of 2 or less stop after their
        midpoint, and so does everything once the render is cancelled. */
    void displaceMidpoints (float* values, int lo, int hi, float factor, float amplitude,
                            PseudoRandomTable& table, RenderContext* context);

    /** The disc of a radius as the class library draws it: a white ellipse filling a (2r + 1)²
        black square, a cell inside when its red is above 128; row by row, (2r + 1)² flags. The
        rank and majority kernels take their windows from it. */
    std::vector<bool> drawnDisc (int radius);
}
