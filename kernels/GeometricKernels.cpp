/*
 * Builds resized copies of images, mirrors, flips, turns and shifts their pixels, and paints a
 * checkerboard. The three resizing functions settle a target size and then share makeScaledCopy,
 * which decides between two resamplers and maps their outcome to a result code. Mirroring and
 * flipping rewrite the image in place within the extent from getKernelExtent, so they save the
 * source pixels they would otherwise overwrite. A cancel inside the loops here still ends with the
 * ok code and leaves the work partly done, so a caller that needs to know must ask the context
 * itself.
 */
#include "kernels/GeometricKernels.h"
#include "foundation/BlendModes.h"
#include "kernels/ScaledCopy.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace quill
{
    namespace
    {
        /** Truncates a single-precision size toward zero, giving 0 for anything not finite or
            below 1 and never more than an int holds. */
        int truncateSize (float value) noexcept
        {
            // The negated finiteness test catches NaN, which would pass the comparison with 1 and
            // reach the cast.
            if (! std::isfinite (value) || value < 1.0f)
                return 0;
            // 2147483520 is the largest float below 2^31; converting anything larger to int would
            // be undefined, so values from there on saturate.
            return value >= 2147483520.0f ? std::numeric_limits<int>::max() : (int) value;
        }

        // Shared last step of the resizing functions: tries the separable copy, then falls back to
        // the image's own createCopy. The result is non-null exactly when ok is returned, provided
        // the caller has reset it beforehand, because the first return leaves it untouched.
        int makeScaledCopy (const XImage& image, int width, int height, juce::Graphics::ResamplingQuality quality,
                            std::unique_ptr<XImage>& result)
        {
            if (width < 1 || height < 1)
                return KernelResult::failed;

            // The separable copy gives the drawing's pixels at a fraction of its time, and
            // covers the last column fully.
            result = makeSeparableScaledCopy (image, width, height, quality);
            if (result == nullptr)
                result = image.createCopy (width, height, quality, nullptr);
            if (result == nullptr)
                return KernelResult::failed;
            // An image object can exist without pixels; it is dropped here so that callers never
            // receive one.
            if (! result->hasData())
            {
                result.reset();
                return KernelResult::noPixelMemory;
            }
            return KernelResult::ok;
        }

        // Division by 8 rounding toward minus infinity, where plain int division rounds toward
        // zero: -1 gives -(8 / 8) = -1 and -9 gives -(16 / 8) = -2.
        int floorDiv8 (int v) noexcept   { return v >= 0 ? v / 8 : -((7 - v) / 8); }
    }

    //==============================================================================
    int resizeKeepingAspect (const XImage* image, int width, int height, AspectMode mode,
                             std::unique_ptr<XImage>& result, juce::Graphics::ResamplingQuality quality)
    {
        result.reset();
        if (image == nullptr)
            return KernelResult::nullInput;

        const int w = image->getWidth(), h = image->getHeight();
        if (w < 1 || h < 1)
            return KernelResult::failed;

        // The dimension being derived overwrites its argument, so the value passed for it is
        // ignored. A 300 x 200 image with width 100 gets height 66 (66.67 truncated). A result
        // below 1 becomes 0, which makeScaledCopy refuses.
        if (mode == AspectMode::heightFromWidth)
            height = truncateSize ((float) h * (float) width / (float) w);
        else if (mode == AspectMode::widthFromHeight)
            width = truncateSize ((float) w * (float) height / (float) h);

        return makeScaledCopy (*image, width, height, quality, result);
    }

    int createThumbnail (const XImage* image, int size, std::unique_ptr<XImage>& thumbnail, RenderContext* context)
    {
        thumbnail.reset();
        if (image == nullptr)
            return KernelResult::nullInput;

        const int w = image->getWidth(), h = image->getHeight();
        int tw = size, th = size;

        // A 400 x 300 image at size 100 becomes 100 x 75. A very long one can lose its short side:
        // 1000 x 5 at size 100 gives 0.5, truncated to 0, and ends as failed. The h > 0 test keeps
        // an empty image from dividing by zero before the size check below.
        if (w > h)
            th = truncateSize ((float) h * (float) size / (float) w);
        else if (h > 0)
            tw = truncateSize ((float) w * (float) size / (float) h);

        RenderContext::reportProgress (context, 1);

        if (w < 1 || h < 1)
            return KernelResult::failed;
        // Folds the missing-memory code into failed, so callers see only one kind of copying
        // failure.
        return makeScaledCopy (*image, tw, th, juce::Graphics::mediumResamplingQuality, thumbnail) == KernelResult::ok
                 ? KernelResult::ok : KernelResult::failed;
    }

    int resizeToSize (const XImage* image, int width, int height, std::unique_ptr<XImage>& result, RenderContext* context)
    {
        result.reset();
        if (image == nullptr)
            return KernelResult::nullInput;

        RenderContext::reportProgress (context, 1);

        if (image->getWidth() < 1 || image->getHeight() < 1)
            return KernelResult::failed;
        return makeScaledCopy (*image, width, height, juce::Graphics::mediumResamplingQuality, result) == KernelResult::ok
                 ? KernelResult::ok : KernelResult::failed;
    }

    //==============================================================================
    int mirrorHorizontal (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int w = image->getWidth();
        const auto extent = getKernelExtent (*image, context);
        std::vector<uint32_t> original ((size_t) w);

        for (int y = 0; y < extent.rows; ++y)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            auto* line = image->getLine (y);

            // A full-width row can be reversed in place. A narrower extent still reads from the
            // right end of the whole row, and those pixels may already be overwritten: with width
            // 10 and 8 columns, x = 7 needs original pixel 2, which x = 2 has replaced. Hence the
            // saved row.
            if (extent.columns == w)
            {
                std::reverse (line, line + w);
            }
            else
            {
                std::memcpy (original.data(), line, (size_t) w * 4);
                for (int x = 0; x < extent.columns; ++x)
                    line[x] = original[(size_t) (w - 1 - x)];
            }

            RenderContext::reportProgress (context, extent.columns);
        }

        return KernelResult::ok;
    }

    int flipVertical (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int h = image->getHeight();
        const auto extent = getKernelExtent (*image, context);
        const auto rowBytes = (size_t) extent.columns * 4;

        // Row i reads the original row h - 1 - i; keep the original rows the extent reads from
        // (h - rows .. h - 1) so that rows written earlier never feed later ones.
        const int firstSourceRow = h - extent.rows;
        if (extent.rows <= 0 || extent.columns <= 0)
            return KernelResult::ok;   // nothing to flip (an empty image or area has no rows to copy)

        std::vector<uint32_t> original ((size_t) extent.rows * (size_t) extent.columns);

        for (int i = 0; i < extent.rows; ++i)
            std::memcpy (original.data() + (size_t) i * (size_t) extent.columns,
                         image->getLine (firstSourceRow + i), rowBytes);

        for (int y = 0; y < extent.rows; ++y)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            // Index into the saved rows, not the image. With height 10 and 4 rows, the saved rows
            // are 6 to 9, and y = 0 takes index 3, which is original row 9.
            const int sourceRow = h - 1 - y - firstSourceRow;
            std::memcpy (image->getLine (y), original.data() + (size_t) sourceRow * (size_t) extent.columns, rowBytes);
            RenderContext::reportProgress (context, extent.columns);
        }

        return KernelResult::ok;
    }

    // Source row y becomes destination column h - 1 - y, so the top row ends up at the right edge.
    // The two images must be distinct, since pixels are written while others are still to be read.
    void copyRotatedClockwise (const XImage& source, XImage& destination)
    {
        const int w = source.getWidth(), h = source.getHeight();
        if (destination.getWidth() != h || destination.getHeight() != w)
            return;

        for (int y = 0; y < h; ++y)
        {
            const auto* s = source.getLine (y);
            const int dx = h - 1 - y;

            for (int x = 0; x < w; ++x)
                destination.getLine (x)[dx] = premultiplyARGB (unpremultiplyARGB (s[x]));
        }
    }

    int offsetImage (std::unique_ptr<XImage>& holder, float dx, float dy, RenderContext* context)
    {
        if (holder == nullptr)
            return KernelResult::nullInput;

        const int w = holder->getWidth(), h = holder->getHeight();
        // Only the overlap is copied below, so uncovered pixels keep what the new image starts
        // with. On failure the holder keeps its old image.
        auto shifted = std::make_unique<XImage> (w, h, true);
        if (! shifted->hasData())
            return KernelResult::failed;

        // Whole pixels only; anything beyond the image shifts everything out.
        const auto clampShift = [] (float v, int limit)
        {
            // A shift that is not finite counts as a full shift, leaving no overlap. Clamping
            // before the cast keeps huge values within int range.
            if (! std::isfinite (v))
                return limit;
            return (int) juce::jlimit (-(float) limit, (float) limit, std::trunc (v));
        };

        const int sx = clampShift (dx, w), sy = clampShift (dy, h);
        const int columns = w - std::abs (sx), rows = h - std::abs (sy);

        if (columns > 0 && rows > 0)
        {
            // For width 100 and dx = -30.7, sx is -30: 70 columns are copied from source column 30
            // to column 0. Vertically the signs are swapped, so dy = 20 reads from row 20 and
            // writes from row 0.
            const int srcX = sx >= 0 ? 0 : -sx, dstX = sx >= 0 ? sx : 0;
            const int srcY = sy >= 0 ? sy : 0,  dstY = sy >= 0 ? 0 : -sy;   // positive dy moves up

            for (int i = 0; i < rows; ++i)
            {
                if (i % 10 == 0 && RenderContext::isCancelled (context))
                    break;

                std::memcpy (shifted->getLine (dstY + i) + dstX, holder->getLine (srcY + i) + srcX, (size_t) columns * 4);
            }
        }

        // Replaces the image even after a cancel and destroys the old one, so pointers to it or
        // its rows must not be used afterwards.
        holder = std::move (shifted);
        return KernelResult::ok;
    }

    int blendImageInto (XImage* destination, const XImage* source, int x, int y,
                        int blendMode, float opacityPercent, RenderContext* context)
    {
        if (destination == nullptr || source == nullptr)
            return KernelResult::nullInput;
        return blendImages (destination, source, x, y, blendMode, opacityPercent, context, -1, -1);
    }

    int drawCheckerboard (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto area = RenderContext::getArea (context).value_or (image->getBounds());
        if (area.isEmpty())
            return KernelResult::ok;

        // Image pixel (0, 0) lies at (ax, ay) on the canvas. Square positions stay in canvas
        // coordinates and are converted by subtracting ax and ay, which makes separately drawn
        // areas line up.
        const int ax = area.getX(), ay = area.getY();
        // Squares start below the area's end; those beyond the image draw nothing.
        const int right = juce::jmin (area.getRight(), ax + image->getWidth());
        const int bottom = juce::jmin (area.getBottom(), ay + image->getHeight());
        const uint32_t colours[2] = { 0xffd3d3d3u, 0xffffffffu };

        // Rounding down finds the square that covers the area's first pixel even at negative
        // positions. With ay = -3 the first row of squares starts at -8 and fills image rows 0 to
        // 2; rounding toward zero would start at 0 and skip them.
        const int firstRow = floorDiv8 (ay) * 8, firstColumn = floorDiv8 (ax) * 8;

        for (int squareY = firstRow; squareY < bottom; squareY += 8)
        {
            if (RenderContext::isCancelled (context))
                return KernelResult::ok;

            const int y0 = juce::jmax (0, squareY - ay), y1 = juce::jmin (image->getHeight(), squareY + 8 - ay);
            // squareY is a multiple of 8, so this division is exact for negative values too.
            const int rowIndex = squareY / 8;

            for (int y = y0; y < y1; ++y)
            {
                auto* line = image->getLine (y);

                for (int squareX = firstColumn; squareX < right; squareX += 8)
                {
                    // Squares are clipped to the image, not to the area: with ax = 0, an area 10
                    // wide and an image 20 wide, the square starting at 8 is painted up to column
                    // 15.
                    const int x0 = juce::jmax (0, squareX - ax), x1 = juce::jmin (image->getWidth(), squareX + 8 - ax);
                    // Masking with 1 gives 0 or 1 for negative sums as well, where a remainder
                    // could give -1 and index outside the array.
                    const uint32_t colour = colours[(rowIndex + squareX / 8) & 1];

                    for (int x = x0; x < x1; ++x)
                        line[x] = colour;
                }
            }
        }

        return KernelResult::ok;
    }
}
