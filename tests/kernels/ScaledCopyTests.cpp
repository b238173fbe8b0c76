#include "kernels/ScaledCopy.h"
#include "kernels/GeometricKernels.h"
#include "tests/kit/KernelTestSupport.h"
#include <cstring>

using namespace quill;
using namespace quill::test;

namespace
{
    /** The first pixel where the copy departs from the drawing, as text, or empty when none
        does. The drawing covers its last column only 254/256, the copy fully: there the drawn
        bytes are (254 * copy) >> 8; every other pixel is the same bytes. */
    std::string firstDifference (const XImage& copy, const XImage& drawn)
    {
        if (copy.getWidth() != drawn.getWidth() || copy.getHeight() != drawn.getHeight())
            return "sizes differ";
        const int last = copy.getWidth() - 1;
        for (int y = 0; y < copy.getHeight(); ++y)
            for (int x = 0; x <= last; ++x)
            {
                uint32_t expected = copy.getPixelWord (x, y);
                if (x == last)
                {
                    uint32_t covered = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        covered |= ((254u * ((expected >> shift) & 255u)) >> 8) << shift;
                    expected = covered;
                }
                if (expected != drawn.getPixelWord (x, y))
                {
                    char text[96];
                    std::snprintf (text, sizeof (text), "(%d, %d): %08x, drawn %08x", x, y, copy.getPixelWord (x, y), drawn.getPixelWord (x, y));
                    return text;
                }
            }
        return {};
    }

    /** How many pixels have alpha below 255. */
    int translucentPixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += (image.getPixelWord (x, y) >> 24) < 255 ? 1 : 0;
        return n;
    }
}

// The separable copy is the class library's drawing, byte for byte but for the drawing's partly
// covered last column: halves and doubles (exact and of odd sizes), shrinking and growing by
// uneven factors, single rows and columns, on opaque, transparent and mixed pixels. An opaque
// picture stays opaque to its edges.
TEST (ScaledCopy, SameBytesAsTheDrawing)
{
    struct Case { int sw, sh, dw, dh; };
    const Case cases[] = {
        { 64, 48, 32, 24 }, { 65, 47, 32, 23 }, { 33, 17, 66, 34 }, { 32, 24, 64, 48 },
        { 2, 2, 1, 1 }, { 1, 1, 4, 3 }, { 1, 9, 2, 18 }, { 9, 1, 18, 2 }, { 1, 40, 1, 20 }, { 40, 1, 20, 1 },
        { 37, 23, 50, 31 }, { 50, 31, 37, 23 }, { 100, 100, 3, 7 }, { 7, 3, 100, 100 }, { 128, 96, 96, 128 },
        { 3, 3, 2, 2 }, { 5, 4, 40, 32 }, { 41, 29, 41, 57 }, { 41, 29, 13, 29 },
    };

    const juce::Graphics::ResamplingQuality qualities[] = { juce::Graphics::lowResamplingQuality,
                                                            juce::Graphics::mediumResamplingQuality,
                                                            juce::Graphics::highResamplingQuality };

    int separable = 0;
    for (auto quality : qualities)
        for (int alphaMode = 0; alphaMode < 3; ++alphaMode)
            for (auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.sw) + "x" + juce::String (c.sh) + " to " + juce::String (c.dw) + "x" + juce::String (c.dh)
                              + " alpha mode " + juce::String (alphaMode) + " quality " + juce::String ((int) quality));
                auto image = makeRandomImage (c.sw, c.sh, (uint32_t) (c.sw * 131 + c.dw * 7 + alphaMode), alphaMode);
                auto drawn = image->createCopy (c.dw, c.dh, quality, nullptr);
                auto fast = makeSeparableScaledCopy (*image, c.dw, c.dh, quality);
                if (fast == nullptr)
                    continue;
                ++separable;
                EXPECT_EQ (firstDifference (*fast, *drawn), "");
                if (alphaMode == 1)
                    EXPECT_EQ (translucentPixels (*fast), 0);
            }
    EXPECT_EQ (separable, 3 * 3 * (int) std::size (cases)) << "every case takes the separable path";

    // A transparent picture stays transparent.
    auto clear = makeFilledImage (30, 20, 0);
    auto fast = makeSeparableScaledCopy (*clear, 15, 40);
    ASSERT_NE (fast, nullptr);
    EXPECT_EQ (firstDifference (*fast, *clear->createCopy (15, 40, juce::Graphics::mediumResamplingQuality, nullptr)), "");
}

// The kernels that scale take the separable path and still give what createCopy draws, but for
// its last column.
TEST (ScaledCopy, KernelsGiveTheDrawnPixels)
{
    auto image = makeRandomImage (81, 60, 5, 2);
    for (auto [w, h] : { std::pair { 40, 30 }, std::pair { 162, 120 }, std::pair { 17, 99 } })
    {
        std::unique_ptr<XImage> resized;
        ASSERT_EQ (resizeToSize (image.get(), w, h, resized, nullptr), 0);
        auto drawn = image->createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
        EXPECT_EQ (firstDifference (*resized, *drawn), "") << w << "x" << h;

        ASSERT_EQ (resizeKeepingAspect (image.get(), w, h, AspectMode::asGiven, resized, juce::Graphics::highResamplingQuality), 0);
        drawn = image->createCopy (w, h, juce::Graphics::highResamplingQuality, nullptr);
        EXPECT_EQ (firstDifference (*resized, *drawn), "") << w << "x" << h << " high quality";

        ASSERT_EQ (resizeKeepingAspect (image.get(), w, h, AspectMode::asGiven, resized, juce::Graphics::lowResamplingQuality), 0);
        drawn = image->createCopy (w, h, juce::Graphics::lowResamplingQuality, nullptr);
        EXPECT_EQ (firstDifference (*resized, *drawn), "") << w << "x" << h << " low quality";
    }
}

// A copy that is an exact halving is said to be one, and row pairs halved one at a time give
// its bytes; anything else (odd sizes, other sizes, the nearest pixel) is not a halving.
TEST (ScaledCopy, HalvingRowByRowIsTheWholeCopy)
{
    using Q = juce::Graphics;
    struct Case { int sw, sh, w, h; Q::ResamplingQuality quality; bool halves; };
    const Case cases[] = {
        { 82, 60, 41, 30, Q::highResamplingQuality, true },
        { 82, 60, 41, 30, Q::mediumResamplingQuality, true },
        { 82, 60, 41, 30, Q::lowResamplingQuality, false },
        { 81, 60, 40, 30, Q::highResamplingQuality, false },
        { 82, 60, 40, 30, Q::highResamplingQuality, false },
        { 82, 60, 82, 60, Q::highResamplingQuality, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (scaledCopyHalves (c.sw, c.sh, c.w, c.h, c.quality), c.halves) << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h;

        if (! c.halves)
            continue;

        auto image = makeRandomImage (c.sw, c.sh, 7, 2);
        auto whole = makeSeparableScaledCopy (*image, c.w, c.h, c.quality);
        ASSERT_NE (whole, nullptr);
        XImage rows (c.w, c.h, true);
        for (int y = 0; y < c.h; ++y)
            halveRowPair (image->getLine (2 * y), image->getLine (2 * y + 1), rows.getLine (y), c.w);
        EXPECT_TRUE (std::memcmp (rows.getPixelData(), whole->getPixelData(), (size_t) c.w * (size_t) c.h * 4) == 0);
    }
}
