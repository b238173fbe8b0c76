/*
 * Changes or tests the alpha byte, the top one, of 32-bit pixel words: keying by colour or
 * brightness, multiplying by another image, and finding or forcing opacity. The single-pixel
 * kernels run a lambda through forEachPixelWord and return its result; the banded ones work on
 * whole rows through runBandsSideBySide. A second image is brought to the first one's size before
 * pixels are touched, and a failed copy ends the call with the image unchanged.
 */
#include "kernels/AlphaKernels.h"
#include "kernels/ColourToneSupport.h"
#include "kernels/GreyKernels.h"
#include "kernels/SideBySide.h"
#include <atomic>
#include <cmath>

namespace quill
{
    using namespace colourtone;

    namespace
    {
        /** The mask at the image's size: itself, or a copy drawn to that size into `scaled`.
            False when the copy cannot be made. */
        bool maskAtImageSize (const XImage& image, const XImage*& mask, std::unique_ptr<XImage>& scaled)
        {
            if (mask->getWidth() == image.getWidth() && mask->getHeight() == image.getHeight())
                return true;
            // The caller owns the copy through scaled and must keep it while mask is in use, since
            // mask now points to it. After a failure mask is null, which multiplyAlphaInBands
            // would take as fully opaque, so callers stop on false.
            scaled = mask->createCopy (image.getWidth(), image.getHeight(), juce::Graphics::mediumResamplingQuality, nullptr);
            mask = scaled.get();
            return scaled != nullptr;
        }

        /** The banded alpha multiplication over the image's extent; a null mask is an opaque one
            of the image's size. */
        void multiplyAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context)
        {
            const auto extent = getKernelExtent (*image, context);
            runBandsSideBySide (extent.rows, 64, context, [=] (int top, int bottom, RenderContext* own)
            {
                RenderProgressTally progress (own);
                for (int y = top; y < bottom; ++y)
                {
                    auto* line = image->getLine (y);
                    const auto* alpha = mask != nullptr ? mask->getLine (y) : nullptr;
                    const auto maskWord = [alpha] (int x) { return alpha != nullptr ? alpha[x] : 0xFFFFFFFFu; };
                    // Mode 1 can't use this shortcut: there an opaque mask inverts to 0 and clears
                    // the alpha.
                    if (mode == 0)
                    {
                        // A row opaque in both is left as it is (an opaque mask keeps an opaque
                        // pixel's word), and so is not written at all.
                        uint32_t both = 0xFFFFFFFFu;
                        // One alpha below 255 clears a bit in the top byte of both, as 0xFF & 0xFE
                        // gives 0xFE; the colour bits are mixed in too but shifted out below.
                        for (int x = 0; x < extent.columns; ++x)
                            both &= line[x] & maskWord (x);
                        if ((both >> 24) == 0xFFu)
                        {
                            progress.add (extent.columns);
                            continue;
                        }
                    }
                    for (int x = 0; x < extent.columns; ++x)
                    {
                        uint32_t m = maskWord (x) >> 24;
                        if (mode == 1)
                            m = 255 - m;
                        // The cast truncates: alpha 200 with mask alpha 128 gives 100.39, so 100;
                        // in mode 1 the mask becomes 127 and the result 99. With m at 255 the
                        // alpha value stays the same.
                        line[x] = withAlpha (line[x], (uint32_t) ((float) (line[x] >> 24) * (float) m / 255.0f));
                    }
                    progress.add (extent.columns);
                }
            });
        }
    }

    int applyChromaKey (XImage* image, juce::Colour key, int tolerancePercent, bool invert,
                        bool returnMask, RenderContext* context)
    {
        const int kr = key.getRed(), kg = key.getGreen(), kb = key.getBlue();

        return forEachPixelWord (image, context, CancelCadence::perRow, true,
                                 [=] (uint32_t& word, int, int)
                                 {
                                     // Compares the colour with alpha divided out, so a
                                     // half-transparent pixel of the key colour still matches.
                                     const auto straight = unpremultiplyARGB (word);
                                     const int dr = (int) ((straight >> 16) & 0xff) - kr;
                                     const int dg = (int) ((straight >> 8) & 0xff) - kg;
                                     const int db = (int) (straight & 0xff) - kb;
                                     // 196608 is 3 * 256 * 256, so d runs from 0 to 255/256. A red
                                     // difference of 64 alone gives 0.144: tolerance 15 keys the
                                     // pixel, 14 does not. Tolerance 0 keys exact matches, 100
                                     // keys everything, and invert swaps the two groups.
                                     const double d = std::sqrt ((dr * dr + dg * dg + db * db) / 196608.0);
                                     const bool keyed = (d * 100.0 <= tolerancePercent) != invert;

                                     if (! returnMask)
                                     {
                                         if (keyed)
                                             word = 0;
                                         return;
                                     }

                                     // In the mask a keyed pixel holds its distance from the key,
                                     // 0 for an exact match and 36 for the red difference of 64
                                     // above; the others hold their old alpha.
                                     word = greyWord (255, keyed ? juce::jmin (255, (int) (d * 256.0)) : (int) (word >> 24));
                                 });
    }

    int applyLuminanceKey (XImage* image, int minimum, int maximum, RenderContext* context)
    {
        return forEachPixelWord (image, context, CancelCadence::perRow, true,
                                 [=] (uint32_t& word, int, int)
                                 {
                                     const auto straight = unpremultiplyARGB (word);
                                     // The plain mean, rounded down: 200, 100 and 52 give 117.
                                     // Both limits are inside the kept range, and a minimum above
                                     // the maximum clears every pixel.
                                     const int level = (int) (((straight >> 16) & 0xff) + ((straight >> 8) & 0xff) + (straight & 0xff)) / 3;
                                     if (level < minimum || level > maximum)
                                         word = 0;
                                 });
    }

    int multiplyAlphaByLuminance (XImage* image, const XImage* second, int mode, bool greyFirst,
                                  RenderContext* context)
    {
        if (image == nullptr || second == nullptr)
            return KernelResult::nullInput;

        // Copied even when the sizes match, because second is const and desaturate works on the
        // copy in place.
        auto scaled = second->createCopy (image->getWidth(), image->getHeight(), juce::Graphics::mediumResamplingQuality, nullptr);
        if (scaled == nullptr)
            return KernelResult::failed;
        if (greyFirst)
            desaturate (*scaled);

        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, false,
                                 [&] (uint32_t& word, int x, int y)
                                 {
                                     const auto m = scaled->getPixelWord (x, y);
                                     // The red channel alone is read, with alpha divided out: in a
                                     // grey pixel it equals green and blue.
                                     uint32_t v = unpremultiplyChannel ((m >> 16) & 0xff, m >> 24);
                                     if (mode == 1)
                                         v = 255 - v;
                                     word = withAlpha (word, (uint32_t) ((float) (word >> 24) * (float) v / 255.0f));
                                 });
    }

    int multiplyAlphaByMaskAlpha (XImage* image, const XImage* mask, int mode, RenderContext* context)
    {
        if (image == nullptr || mask == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> scaled;
        if (! maskAtImageSize (*image, mask, scaled))
            return KernelResult::failed;

        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, true,
                                 [&] (uint32_t& word, int x, int y)
                                 {
                                     uint32_t m = mask->getPixelWord (x, y) >> 24;
                                     if (mode == 1)
                                         m = 255 - m;
                                     word = withAlpha (word, (uint32_t) ((float) (word >> 24) * (float) m / 255.0f));
                                 });
    }

    int multiplyAlphaByMaskAlphaInBands (XImage* image, const XImage* mask, int mode, RenderContext* context)
    {
        if (image == nullptr || mask == nullptr)
            return KernelResult::nullInput;

        std::unique_ptr<XImage> scaled;
        if (! maskAtImageSize (*image, mask, scaled))
            return KernelResult::failed;

        multiplyAlphaInBands (image, mask, mode, context);
        return KernelResult::ok;
    }

    int multiplyAlphaByOpaqueMaskInBands (XImage* image, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;
        // A null mask counts as alpha 255, so mode 0 works out the alpha each pixel already has
        // and skips rows that are opaque.
        multiplyAlphaInBands (image, nullptr, 0, context);
        return KernelResult::ok;
    }

    bool isOpaqueInBands (const XImage& image)
    {
        // Shared by the bands. It goes from true to false and never back, so the order in which
        // bands finish doesn't matter, and relaxed loads suffice for skipping rows early.
        std::atomic<bool> opaque { true };
        runBandsSideBySide (image.getHeight(), 64, nullptr, [&] (int top, int bottom, RenderContext*)
        {
            for (int y = top; y < bottom && opaque.load (std::memory_order_relaxed); ++y)
            {
                const auto* line = image.getLine (y);
                uint32_t all = 0xFFFFFFFFu;
                for (int x = 0; x < image.getWidth(); ++x)
                    all &= line[x];
                if ((all >> 24) != 0xFFu)
                    opaque = false;
            }
        });
        return opaque;
    }

    int makeOpaque (XImage* image, PixelRectangle rectangle)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto area = clipToImage (*image, rectangle);
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* line = image->getLine (y);
            // The OR leaves the colour bits alone: 0x80400000 becomes 0xFF400000, and a fully
            // clear 0 becomes opaque black.
            for (int x = area.getX(); x < area.getRight(); ++x)
                line[x] |= 0xff000000u;
        }
        return KernelResult::ok;
    }
}
