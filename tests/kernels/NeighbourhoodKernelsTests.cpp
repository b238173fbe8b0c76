/*
 * Checks blurs, percentile filter, sharpen, emboss and mosaic in three ways: against slow
 * reference forms, against pixel values worked out by hand, and for behaviour such as tiling,
 * threads, cancelling and bad parameters. A reference form changes its image in place inside a
 * region already clipped to the image. The kernel gets the same region through a RenderContext;
 * for the kernels compared this way, the area's size counts and its position does not, while the
 * mosaic uses the position to find its grid. Kernels return 0 on success, even when cancelled, and
 * 2 for a null image.
 */
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/BlendModes.h"
#include "tests/kit/KernelTestSupport.h"
#include "tests/kit/PixelDigest.h"
#include <algorithm>
#include <cmath>

using namespace quill;
using namespace quill::test;
using quill::test::ScopedSideBySideThreads;

namespace
{
    //==============================================================================
    // Straightforward forms of the kernels, written the way their definitions read: every sum
    // taken afresh for every pixel. The kernels must give exactly these pixels.

    uint32_t channelOf (uint32_t word, int c) { return (word >> (8 * c)) & 0xff; }

    // Blurs along the rows into a copy, then down the columns back into the image. Both passes
    // divide and drop the fraction, so the result differs from a single division by the full
    // square. With r 1, row sums of 5, 5 and 8 become 1, 1 and 2, and 4 / 3 gives 1, where 18 / 9
    // would give 2.
    void referenceBoxBlur (XImage& image, int r, juce::Rectangle<int> region)
    {
        if (r <= 0)
            return;
        const int w = image.getWidth(), h = image.getHeight(), d = 2 * r + 1;
        auto copy = copyOf (image);

        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                {
                    uint32_t sum = 0;
                    // The column is clamped to the image, not to the region, so the edge pixel
                    // repeats and the divisor stays d everywhere. At x 0 with r 2 the columns read
                    // are 0, 0, 0, 1, 2.
                    for (int k = -r; k <= r; ++k)
                        sum += channelOf (image.getPixelWord (juce::jlimit (0, w - 1, x + k), y), c);
                    out |= juce::jmin (255u, sum / (uint32_t) d) << (8 * c);
                }
                copy->setPixelWord (x, y, out);
            }

        // The first pass wrote only the region's rows, so near its lower edge this pass reads rows
        // of the copy that still hold the original, unblurred pixels. The kernel must match that
        // too.
        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                {
                    uint32_t sum = 0;
                    for (int k = -r; k <= r; ++k)
                        sum += channelOf (copy->getPixelWord (x, juce::jlimit (0, h - 1, y + k)), c);
                    out |= juce::jmin (255u, sum / (uint32_t) d) << (8 * c);
                }
                image.setPixelWord (x, y, out);
            }
    }

    /** The square kernel of side trunc (2 radius + 1) over every cell, in double precision. */
    void referenceGaussian (XImage& image, float radius, juce::Rectangle<int> region)
    {
        // The side can be even, and then the kernel leans left and up. Radius 1.7 gives 4.4, cut
        // to 4, with offsets -2 to 1. Radius 0.3 gives a side of 1, a single weight that leaves
        // the pixel as it is.
        const int n = (int) (2.0f * radius + 1.0f);
        std::vector<double> kernel ((size_t) (n * n));
        double total = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
            {
                const double di = i - n / 2, dj = j - n / 2;
                kernel[(size_t) (i * n + j)] = std::exp (-(di * di + dj * dj) / (2.0 * (double) radius * (double) radius));
                total += kernel[(size_t) (i * n + j)];
            }
        // Scales the weights to a sum of 1 for the full kernel. This is done once and not per
        // pixel, so cells cut off at the border lose their share.
        for (auto& k : kernel)
            k /= total;

        // The image is overwritten pixel by pixel, so the sums have to read from an untouched
        // copy.
        auto source = copyOf (image);
        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                {
                    double sum = 0.0;
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < n; ++j)
                        {
                            const int sx = x + j - n / 2, sy = y + i - n / 2;
                            // The limits are those of the image, so pixels outside the region but
                            // inside the image still contribute.
                            if (sx < 0 || sy < 0 || sx >= image.getWidth() || sy >= image.getHeight())
                                continue;
                            sum += kernel[(size_t) (i * n + j)] * channelOf (source->getPixelWord (sx, sy), c);
                        }
                    // The only rounding to a whole number in the whole sum. In the default mode
                    // ties go to the even number, so 2.5 becomes 2 and 3.5 becomes 4.
                    const double v = std::nearbyint (sum);
                    out |= (v >= 255.0 ? 255u : ((uint32_t) (int) v & 0xffu)) << (8 * c);
                }
                image.setPixelWord (x, y, out);
            }
    }

    // Tells which cells of a square of side 2r + 1 belong to the disc, indexed by row and then
    // column. The disc is drawn with the JUCE renderer and cut at half brightness, so its outline
    // follows the renderer's coverage and not a distance formula.
    std::vector<std::vector<bool>> discMask (int r)
    {
        const int side = 2 * r + 1;
        // Created without clearing, since the black fill covers every pixel. The inner block ends
        // the Graphics object before the pixels are read back.
        juce::Image scratch (juce::Image::ARGB, side, side, false);
        {
            juce::Graphics g (scratch);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.fillEllipse (0.0f, 0.0f, (float) side, (float) side);
        }
        std::vector<std::vector<bool>> mask ((size_t) side, std::vector<bool> ((size_t) side));
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                mask[(size_t) i][(size_t) j] = scratch.getPixelAt (j, i).getRed() > 128;
        return mask;
    }

    // For each pixel, collects the values under the disc channel by channel, sorts them and picks
    // one by rank. The channels are ranked separately, so the result can mix values from different
    // pixels and be a colour that the source doesn't contain.
    void referencePercentile (XImage& image, int r, int percentile, juce::Rectangle<int> region)
    {
        const auto mask = discMask (r);
        auto source = copyOf (image);

        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                std::vector<int> values[4];
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                    {
                        // Unlike the two blurs, neighbours outside the region are left out even
                        // when the image has pixels there, so the region's edge acts as the
                        // image's edge.
                        const int sx = x + dx, sy = y + dy;
                        if (! mask[(size_t) (dy + r)][(size_t) (dx + r)] || sx < 0 || sy < 0
                            || sx >= region.getWidth() || sy >= region.getHeight())
                            continue;
                        // Ranked as straight colour, so a faint pixel counts by its real colour
                        // and not by the darker premultiplied one.
                        const auto straight = unpremultiplyARGB (source->getPixelWord (sx, sy));
                        for (int c = 0; c < 4; ++c)
                            values[c].push_back ((int) channelOf (straight, c));
                    }

                const int count = (int) values[0].size();
                // A rank counted from 1. With 9 values, 50 percent gives 450 / 100 = 4, the fourth
                // smallest; 100 gives the ninth, the maximum. At 0 the product is 0, and the lower
                // limit of 1 turns it into the minimum.
                const int target = std::max (percentile * count / 100, 1);
                int level[4];
                for (int c = 0; c < 4; ++c)
                {
                    std::sort (values[c].begin(), values[c].end());
                    level[c] = values[c][(size_t) (target - 1)];
                }
                const uint32_t straight = ((uint32_t) level[3] << 24) | ((uint32_t) level[2] << 16)
                                        | ((uint32_t) level[1] << 8) | (uint32_t) level[0];
                // Alpha is ranked apart from the colours, so it can come out as 0 while they do
                // not. Such a pixel is written as all zero.
                image.setPixelWord (x, y, level[3] == 0 ? 0u : premultiplyARGB (straight));
            }
    }


    /** The Gaussian as two passes in double precision: each row's horizontal sums from the
        leftmost tap, then the rows from the top, products and sums rounded one by one. */
    void referenceGaussianPasses (XImage& image, float radius, juce::Rectangle<int> region)
    {
        // The squared distance is a sum of a column part and a row part, so its exponential is a
        // product of two. One line of weights used twice therefore stands for the whole square.
        const int n = (int) (2.0f * radius + 1.0f), centre = n / 2;
        std::vector<double> g ((size_t) n);
        double total = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double d = i - centre;
            g[(size_t) i] = std::exp (-(d * d) / (2.0 * (double) radius * (double) radius));
            total += g[(size_t) i];
        }
        for (auto& v : g)
            v /= total;

        const int w = image.getWidth(), h = image.getHeight();
        // Keeps four unrounded doubles per pixel. Rounding to bytes between the passes would give
        // different pixels than the square kernel.
        std::vector<double> horizontal ((size_t) w * (size_t) h * 4);
        // All rows of the image are summed, also those below the region, because the vertical taps
        // at the region's lower edge reach them. Columns beyond the region are not needed, as the
        // second pass never leaves its column.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < region.getWidth(); ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // Being volatile, the sum is stored as a double after each step. Adding the
                    // taps in another order could change its last bits.
                    volatile double sum = 0.0;      // no fused multiply-add
                    for (int j = 0; j < n; ++j)
                    {
                        const int sx = x + j - centre;
                        if (sx >= 0 && sx < w)
                        {
                            const double product = g[(size_t) j] * (double) channelOf (image.getPixelWord (sx, y), c);
                            sum = sum + product;
                        }
                    }
                    horizontal[((size_t) y * (size_t) w + (size_t) x) * 4 + (size_t) c] = sum;
                }

        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                {
                    volatile double sum = 0.0;
                    for (int i = 0; i < n; ++i)
                    {
                        const int sy = y + i - centre;
                        if (sy >= 0 && sy < h)
                        {
                            const double product = g[(size_t) i] * horizontal[((size_t) sy * (size_t) w + (size_t) x) * 4 + (size_t) c];
                            sum = sum + product;
                        }
                    }
                    // The last bits of the sum can matter here: exactly 100.5 rounds to 100, and
                    // the next larger double rounds to 101.
                    const double v = std::nearbyint (sum);
                    out |= (v >= 255.0 ? 255u : ((uint32_t) (int) v & 0xffu)) << (8 * c);
                }
                image.setPixelWord (x, y, out);
            }
    }

    /** The sharpen pixel by pixel in single precision, the whole region, then blended over. */
    void referenceSharpen (XImage& image, float strength, juce::Rectangle<int> region)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // Results go to an image of their own, because each pixel needs its neighbours' original
        // values and the final blend needs the original image.
        XImage sharpened (region.getWidth(), region.getHeight(), true);
        for (int y = 0; y < region.getHeight(); ++y)
            for (int x = 0; x < region.getWidth(); ++x)
            {
                volatile float sum[3] = { 0.0f, 0.0f, 0.0f };
                volatile float weights = 0.0f;
                // Up, left, right, down. Single-precision sums depend on the order of their terms,
                // so this order is part of the definition.
                const int neighbours[4][2] = { { x, y - 1 }, { x - 1, y }, { x + 1, y }, { x, y + 1 } };
                for (const auto& n : neighbours)
                {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                        continue;
                    const auto p = image.getPixelWord (n[0], n[1]);
                    const uint32_t a = p >> 24;
                    // The weight follows the neighbour's alpha: -1 when opaque, 0 when
                    // transparent, so the hidden colour of a transparent pixel has no effect.
                    const float wt = -(float) a / 255.0f;
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        const float product = wt * (float) unpremultiplyChannel ((p >> (16 - 8 * ch)) & 0xff, a);
                        sum[ch] = sum[ch] + product;
                    }
                    weights = weights + wt;
                }
                const auto centre = image.getPixelWord (x, y);
                const uint32_t a = centre >> 24;
                uint32_t c[3];
                for (int ch = 0; ch < 3; ++ch)
                {
                    // The weights sum to a negative number, so the centre gains what the
                    // neighbours take away. With four opaque neighbours it counts 5 times, and a
                    // flat area gives 5v - 4v = v.
                    const float product = (float) unpremultiplyChannel ((centre >> (16 - 8 * ch)) & 0xff, a) * (1.0f - weights);
                    const float v = sum[ch] + product;
                    // Clamped first, then cut to a whole number without rounding.
                    c[ch] = (uint32_t) juce::jlimit (0.0f, 255.0f, v);
                }
                // Only the colour is sharpened; the pixel keeps its own alpha.
                sharpened.setPixelWord (x, y, packPremultiplied (a, c[0], c[1], c[2]));
            }
        // The strength plays no part in the sums above. It is the opacity with which the sharpened
        // image is laid over the original.
        blendImageInto (&image, &sharpened, 0, 0, blendNormal, strength, nullptr);
    }

    // An image size together with the area handed to the kernel, which need not fit the image.
    struct RegionCase { int w, h; juce::Rectangle<int> area; };

    const RegionCase regionCases[] = {
        { 23, 17, { 0, 0, 23, 17 } },        // whole image
        { 23, 17, { 5, 3, 11, 9 } },         // an area smaller than the image: only its size counts
        { 9, 31, { 0, 0, 40, 40 } },         // an area larger than the image
        { 1, 1, { 0, 0, 1, 1 } },
    };
}

//==============================================================================
TEST (BoxBlur, MatchesTheDirectSumsForEveryRadiusAndRegion)
{
    // Radius 40 is larger than any side in the list, so each window then reaches past the image on
    // both sides.
    for (const auto& rc : regionCases)
        for (int r : { 1, 2, 5, 13, 40 })
        {
            auto image = makeRandomImage (rc.w, rc.h, (uint32_t) (r * 31 + rc.w));
            auto expected = copyOf (*image);
            // Moves the area to the origin and cuts it to the image. The area 5, 3, 11 x 9 becomes
            // 0, 0, 11 x 9, and 40 x 40 on the 9 x 31 image becomes 9 x 31.
            const auto region = juce::Rectangle<int> (rc.area.getWidth(), rc.area.getHeight()).getIntersection (image->getBounds());
            referenceBoxBlur (*expected, r, region);

            // The context gets the area with its offset still in place, so a kernel that used the
            // position would fail.
            RenderContext context (nullptr, rc.area);
            ASSERT_EQ (boxBlur (image.get(), r, &context), 0);
            EXPECT_TRUE (imagesEqual (*image, *expected)) << "radius " << r << ", image " << rc.w << "x" << rc.h;
        }
}

TEST (BoxBlur, ImpulseSpreadsIntoASquareOfSide2rPlus1)
{
    for (int r : { 1, 2, 3, 7 })
    {
        // The impulse sits 2r + 2 pixels from the edge and spreads by r, so r + 2 blank pixels
        // remain on each side and edge repetition has no influence.
        const int size = 4 * r + 5, centre = size / 2;
        XImage image (size, size, true);
        image.setPixelWord (centre, centre, 0xffffffffu);

        ASSERT_EQ (boxBlur (&image, r, nullptr), 0);

        // Divided once per pass, as the kernel does. With r 2, 255 / 5 gives 51 and 51 / 5 gives
        // 10. The factor 0x01010101 below copies that level into all four bytes.
        const uint32_t level = (255u / (uint32_t) (2 * r + 1)) / (uint32_t) (2 * r + 1);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const bool inSquare = std::abs (x - centre) <= r && std::abs (y - centre) <= r;
                EXPECT_EQ (image.getPixelWord (x, y), inSquare ? level * 0x01010101u : 0u)
                    << "r " << r << " at " << x << ", " << y;
            }
    }
}

TEST (BoxBlur, RepeatsTheEdgePixelInsteadOfReadingTransparency)
{
    // With 7 rows and a window of 11, every column sum runs past an edge. Repeated edge pixels
    // make each sum 11 times the same value, so the division is exact.
    auto image = makeFilledImage (12, 7, 0xff3080c0u);
    ASSERT_EQ (boxBlur (image.get(), 5, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *makeFilledImage (12, 7, 0xff3080c0u)));
}

TEST (BoxBlur, SideBySideGivesTheOneThreadBytesOnAnyNumberOfThreads)
{
    // Large enough to be split; widths and heights that are multiples of no band or column
    // block; radii past the picture's height and past the single-precision quotient's reach.
    struct Case { int w, h, r; };
    // At radius 300 the window is 601 wide and lies wholly inside the picture for just 13 of the
    // 613 columns; at 500 it does so for none.
    const Case cases[] = { { 613, 437, 1 }, { 613, 437, 40 }, { 613, 437, 300 }, { 613, 437, 500 },
                           { 97, 2711, 13 }, { 2711, 97, 60 }, { 613, 437, 9000 } };
    for (const auto& c : cases)
    {
        auto source = makeRandomImage (c.w, c.h, (uint32_t) (c.r * 7 + c.w));
        auto expected = copyOf (*source);
        {
            // The expected pixels come from the plain kernel held to one thread. The inner block
            // ends this setting before the loop below sets its own counts.
            ScopedSideBySideThreads one (1);
            ASSERT_EQ (boxBlur (expected.get(), c.r, nullptr), 0);
        }
        // One thread is in the list as well, so the side-by-side form is also compared when there
        // is nobody to share the work with.
        for (int threads : { 1, 2, 3, 8 })
        {
            ScopedSideBySideThreads scoped (threads);
            auto image = copyOf (*source);
            ASSERT_EQ (boxBlurSideBySide (image.get(), c.r), 0);
            EXPECT_TRUE (imagesEqual (*image, *expected)) << c.w << "x" << c.h << ", radius " << c.r << ", " << threads << " threads";
        }
    }
    EXPECT_EQ (boxBlurSideBySide (nullptr, 3), 2);
}

TEST (BoxBlur, RadiusZeroOrNegativeAndEmptyInputsChangeNothing)
{
    auto image = makeRandomImage (8, 8, 7);
    auto original = copyOf (*image);
    // A radius of zero or less counts as success with nothing to do. The Gaussian blur, by
    // contrast, answers it with 13.
    EXPECT_EQ (boxBlur (image.get(), 0, nullptr), 0);
    EXPECT_EQ (boxBlur (image.get(), -3, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *original));

    RenderContext emptyArea (nullptr, juce::Rectangle<int> (0, 0, 0, 5));
    EXPECT_EQ (boxBlur (image.get(), 2, &emptyArea), 0);
    EXPECT_TRUE (imagesEqual (*image, *original));

    XImage empty (0, 0, true);
    // An image without pixels is valid input and gives 0; only the missing image on the next line
    // is an error.
    EXPECT_EQ (boxBlur (&empty, 3, nullptr), 0);
    EXPECT_EQ (boxBlur (nullptr, 3, nullptr), 2);
}

//==============================================================================
TEST (GaussianBlur, SeparablePassesGiveTheSquareKernelsPixels)
{
    // The radii give sides of 1, 2, 3, 4, 7 and 14, so both centred kernels and those that lean to
    // one side are covered.
    for (const auto& rc : regionCases)
        for (float radius : { 0.3f, 0.5f, 1.0f, 1.7f, 3.0f, 6.5f })
        {
            auto image = makeRandomImage (rc.w, rc.h, (uint32_t) (radius * 100 + rc.h), 2);
            auto expected = copyOf (*image);
            const auto region = juce::Rectangle<int> (rc.area.getWidth(), rc.area.getHeight()).getIntersection (image->getBounds());
            referenceGaussian (*expected, radius, region);

            RenderContext context (nullptr, rc.area);
            ASSERT_EQ (gaussianBlur (image.get(), radius, &context), 0);
            EXPECT_TRUE (imagesEqual (*image, *expected)) << "radius " << radius << ", image " << rc.w << "x" << rc.h;
        }
}

TEST (GaussianBlur, NonPositiveRadiusIsRejectedWithTheImageUnchanged)
{
    auto image = makeRandomImage (6, 6, 3);
    auto original = copyOf (*image);

    // NaN is in the list because every ordering comparison with it is false: a check written as
    // radius <= 0 would let it through.
    for (float radius : { 0.0f, -1.0f, std::nanf ("") })
        EXPECT_EQ (gaussianBlur (image.get(), radius, nullptr), 13);
    EXPECT_TRUE (imagesEqual (*image, *original));
    EXPECT_EQ (gaussianBlur (nullptr, 2.0f, nullptr), 2);
}

TEST (GaussianBlur, CellsBeyondTheImageAreLeftOutNotRenormalised)
{
    // A uniform opaque image keeps its colour in the middle and darkens toward the border,
    // where part of the kernel falls outside the image.
    auto image = makeFilledImage (41, 41, 0xffffffffu);
    // Radius 4 gives a side of 9. At (20, 20) all taps lie inside; at (0, 20) only 5 of the 9
    // columns do, and at (0, 0) only 5 columns and 5 rows. That puts the corner below the edge,
    // and the edge below 255.
    ASSERT_EQ (gaussianBlur (image.get(), 4.0f, nullptr), 0);
    EXPECT_EQ (image->getPixelWord (20, 20), 0xffffffffu);
    EXPECT_LT (image->getPixelWord (0, 0) >> 24, 255u);
    EXPECT_LT (image->getPixelWord (0, 0) >> 24, image->getPixelWord (0, 20) >> 24);
}

//==============================================================================
TEST (PercentileFilter, MatchesTheSortedDiscForEveryRadiusAndPercentile)
{
    // With radius 0 the disc is the pixel itself, which leaves just the trip to straight colour
    // and back.
    for (const auto& rc : regionCases)
        for (int r : { 0, 1, 2, 4 })
            for (int percentile : { 0, 25, 50, 75, 100 })
            {
                // Opaque regions take a path of their own (no alpha histogram).
                auto image = makeRandomImage (rc.w, rc.h, (uint32_t) (r * 7 + percentile + rc.w), percentile % 2 == 0 ? 2 : 1);
                // The even percentiles 0, 50 and 100 run on mixed alpha, while 25 and 75 run on
                // opaque images.
                auto expected = copyOf (*image);
                const auto region = juce::Rectangle<int> (rc.area.getWidth(), rc.area.getHeight()).getIntersection (image->getBounds());
                referencePercentile (*expected, r, percentile, region);

                RenderContext context (nullptr, rc.area);
                ASSERT_EQ (percentileFilter (image.get(), r, percentile, &context), 0);
                EXPECT_TRUE (imagesEqual (*image, *expected))
                    << "radius " << r << ", percentile " << percentile << ", image " << rc.w << "x" << rc.h;
            }
}

TEST (PercentileFilter, UniformImageKeepsItsColourForAnyRadiusAndPercentile)
{
    for (uint32_t word : { 0xff20a0e0u, 0x80406010u })
        for (int r : { 0, 1, 3 })
            for (int percentile : { 0, 50, 100 })
            {
                // The expected word goes through the same conversion as the kernel's pixels,
                // because a translucent word need not survive the trip to straight colour and back
                // unchanged.
                auto image = makeFilledImage (9, 9, word);
                ASSERT_EQ (percentileFilter (image.get(), r, percentile, nullptr), 0);
                EXPECT_TRUE (imagesEqual (*image, *makeFilledImage (9, 9, premultiplyARGB (unpremultiplyARGB (word)))));
            }
}

TEST (PercentileFilter, MinimumAndMaximumOfASinglePixel)
{
    XImage image (7, 7, false);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixelWord (x, y, 0xff808080u);
    image.setPixelWord (3, 3, 0xffffffffu);

    // The percentiles 100 and 0 pick the last and the first value of the sorted disc, which makes
    // the filter a maximum and a minimum.
    auto maximum = copyOf (image), minimum = copyOf (image);
    ASSERT_EQ (percentileFilter (maximum.get(), 1, 100, nullptr), 0);
    ASSERT_EQ (percentileFilter (minimum.get(), 1, 0, nullptr), 0);

    EXPECT_EQ (maximum->getPixelWord (3, 2), 0xffffffffu);  // the bright pixel spreads into its disc
    EXPECT_EQ (maximum->getPixelWord (3, 5), 0xff808080u);
    EXPECT_EQ (minimum->getPixelWord (3, 3), 0xff808080u);  // and vanishes under the minimum
}

TEST (PercentileFilter, OutOfRangeParametersAreSafe)
{
    auto image = makeRandomImage (10, 6, 5);
    auto original = copyOf (*image);
    EXPECT_EQ (percentileFilter (image.get(), -2, 50, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *original));

    // A percentile above 100 has to act as 100; taken as it is, the rank would lie past the last
    // value.
    auto clampedHigh = copyOf (*original), maximum = copyOf (*original);
    EXPECT_EQ (percentileFilter (clampedHigh.get(), 2, 250, nullptr), 0);
    EXPECT_EQ (percentileFilter (maximum.get(), 2, 100, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*clampedHigh, *maximum));

    // A disc far larger than the image covers all of it.
    auto huge = copyOf (*original), large = copyOf (*original);
    EXPECT_EQ (percentileFilter (huge.get(), 100000, 50, nullptr), 0);
    // The two pixels farthest apart in a 10 x 6 image differ by 9 columns and 5 rows, about 10.3
    // pixels. Radius 16 therefore already takes in the whole image from any pixel.
    EXPECT_EQ (percentileFilter (large.get(), 16, 50, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*huge, *large));

    EXPECT_EQ (percentileFilter (nullptr, 2, 50, nullptr), 2);
}

//==============================================================================
TEST (Sharpen3x3, FlatOpaqueAreaIsUnchangedAndAnEdgeGetsSteeper)
{
    // The border stays flat too: a corner gives 3v - 2v and a side pixel 4v - 3v.
    auto flat = makeFilledImage (8, 8, 0xff608040u);
    ASSERT_EQ (sharpen3x3 (flat.get(), 100.0f, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*flat, *makeFilledImage (8, 8, 0xff608040u)));

    // Left half 0x40, right half 0x80: across the edge the dark side gets darker, the light side lighter.
    XImage step (8, 3, false);
    // Three rows give the middle row all four neighbours, so the sums below use the full centre
    // weight of 5.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            step.setPixelWord (x, y, x < 4 ? 0xff404040u : 0xff808080u);
    ASSERT_EQ (sharpen3x3 (&step, 100.0f, nullptr), 0);
    EXPECT_EQ (step.getPixelWord (3, 1), 0xff000000u);           // 5 x 64 - (64 + 64 + 64 + 128)
    EXPECT_EQ (step.getPixelWord (4, 1), 0xffc0c0c0u);           // 5 x 128 - (128 x 3 + 64)
    EXPECT_EQ (step.getPixelWord (1, 1), 0xff404040u);
}

TEST (Sharpen3x3, BorderPixelsLeaveTheirMissingNeighboursOut)
{
    // At a corner only two neighbours count: 3 x centre - the two.
    XImage image (3, 3, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixelWord (x, y, 0xff202020u);
    // Among opaque pixels the centre counts once plus once for each neighbour present: 3 times in
    // a corner, 4 times on a side, 5 times inside.
    image.setPixelWord (0, 0, 0xff404040u);

    ASSERT_EQ (sharpen3x3 (&image, 100.0f, nullptr), 0);
    EXPECT_EQ (image.getPixelWord (0, 0), 0xff808080u);          // 3 x 64 - 32 - 32
    EXPECT_EQ (image.getPixelWord (1, 0), 0xff000000u);          // 4 x 32 - 64 - 32 - 32
}

TEST (Sharpen3x3, StrengthZeroLeavesTheImage)
{
    auto image = makeRandomImage (9, 9, 11, 1);
    auto original = copyOf (*image);
    ASSERT_EQ (sharpen3x3 (image.get(), 0.0f, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *original));
    EXPECT_EQ (sharpen3x3 (nullptr, 50.0f, nullptr), 2);
}

//==============================================================================
TEST (Emboss, IsInvertedBlendedWithTheShiftedOriginalThenDesaturated)
{
    // Halving drops the fraction toward zero, so depth 7 shifts by 3. Depth 0 shifts nothing but
    // still inverts, blends and removes the colour.
    for (int depth : { 0, 4, -4, 7 })
    {
        auto image = makeRandomImage (12, 10, (uint32_t) (40 + depth), 1);

        // The same steps one by one.
        auto expected = copyOf (*image);
        // The shifted copy is taken from the original pixels, not from the inverted ones.
        std::unique_ptr<XImage> shifted = copyOf (*image);
        invertColours (expected.get(), nullptr);
        // The vertical offset is negated: a positive depth moves the copy down, which the next
        // test checks.
        offsetImage (shifted, (float) (depth / 2), (float) -(depth / 2), nullptr);
        blendImages (expected.get(), shifted.get(), 0, 0, blendNormal, 50.0f, nullptr);
        desaturate (*expected);

        ASSERT_EQ (emboss (image.get(), depth, nullptr), 0);
        EXPECT_TRUE (imagesEqual (*image, *expected)) << "depth " << depth;
    }
    EXPECT_EQ (emboss (nullptr, 3, nullptr), 2);
}

TEST (Emboss, PositiveDepthShiftsTheCopyRightAndDown)
{
    // A single white pixel on black: the shifted copy puts its light at (x + 2, y + 2), the
    // inverted image its dark hole at (x, y); everything else mid grey.
    auto image = makeFilledImage (9, 9, 0xff000000u);
    image->setPixelWord (3, 3, 0xffffffffu);
    ASSERT_EQ (emboss (image.get(), 4, nullptr), 0);

    // One byte is enough, as the last step leaves the colour channels equal.
    const auto grey = [&] (int x, int y) { return (int) (image->getPixelWord (x, y) & 0xff); };
    // Plain ground mixes inverted white with the copy's black in equal parts, about 128. At (5, 5)
    // both layers are white, at (3, 3) both are black.
    EXPECT_GT (grey (5, 5), grey (7, 7));
    EXPECT_LT (grey (3, 3), grey (7, 7));
    EXPECT_EQ (grey (1, 6), 255);       // the copy left the first two columns and rows uncovered
    EXPECT_EQ (grey (6, 0), 255);
    EXPECT_EQ (grey (7, 7), grey (6, 4));
}

//==============================================================================
TEST (Mosaic, GapZeroCoversTheRegionWithTileMeans)
{
    XImage image (8, 4, false);
    // The left tile alternates black columns with 0x20, 0x40, 0x60, so its mean is 0x10, 0x20,
    // 0x30. The right tile is plain white and must not mix with it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelWord (x, y, x < 4 ? (x % 2 == 0 ? 0xff000000u : 0xff204060u) : 0xffffffffu);

    // Red appears nowhere in the expected pixels, so any background showing through at gap 0 would
    // be noticed.
    ASSERT_EQ (mosaic (&image, 4, 0.0f, juce::Colours::red, nullptr), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (image.getPixelWord (x, y), x < 4 ? 0xff102030u : 0xffffffffu) << x << ", " << y;
}

TEST (Mosaic, GapHundredLeavesOnlyTheBackground)
{
    // The side of 10 is no multiple of 3, so the cut cells at the right and bottom must be filled
    // with background as well.
    auto image = makeRandomImage (10, 10, 4);
    ASSERT_EQ (mosaic (image.get(), 3, 100.0f, juce::Colour (0xff336699u), nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *makeFilledImage (10, 10, 0xff336699u)));
}

TEST (Mosaic, GapLiesRightOfAndBelowEachTile)
{
    auto image = makeFilledImage (8, 8, 0xffffffffu);
    // The gap is a percentage of the cell: 50 percent of 4 leaves a 2 x 2 square at the cell's top
    // left.
    ASSERT_EQ (mosaic (image.get(), 4, 50.0f, juce::Colours::black, nullptr), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (image->getPixelWord (x, y), (x % 4 < 2 && y % 4 < 2) ? 0xffffffffu : 0xff000000u) << x << ", " << y;
}

TEST (Mosaic, TilesAreAnchoredToTheCanvasGridAndAveragedInsideTheArea)
{
    // Canvas columns 0..11 hold the value of their column (x 16). The area starts at canvas
    // (5, 3): its first tile column is the canvas tile 4..7, cut to 5..7 by the area.
    XImage image (7, 5, false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
        {
            // The largest value is 11 x 16 = 176, so it fits in a byte, and the factor 0x010101
            // sets all three colours to it.
            const uint32_t v = (uint32_t) (5 + x) * 16;
            image.setPixelWord (x, y, 0xff000000u | v * 0x010101u);
        }

    RenderContext context (nullptr, juce::Rectangle<int> (5, 3, 7, 5));
    ASSERT_EQ (mosaic (&image, 4, 0.0f, juce::Colours::black, &context), 0);

    // This gives 288 / 3 = 96 and 608 / 4 = 152. The first mean takes only the three columns
    // inside the area; column 4 of the canvas tile has no part in it.
    const uint32_t first = (5 + 6 + 7) * 16 / 3, second = (8 + 9 + 10 + 11) * 16 / 4;
    EXPECT_EQ (image.getPixelWord (0, 0), 0xff000000u | first * 0x010101u);
    EXPECT_EQ (image.getPixelWord (2, 4), 0xff000000u | first * 0x010101u);
    EXPECT_EQ (image.getPixelWord (3, 0), 0xff000000u | second * 0x010101u);
    EXPECT_EQ (image.getPixelWord (6, 4), 0xff000000u | second * 0x010101u);
}

TEST (Mosaic, PartlyTransparentTilesKeepTheirMeanAndTransparentPixelsDoNotCount)
{
    XImage image (4, 4, true);
    image.setPixelWord (0, 0, 0x80402010u);
    image.setPixelWord (1, 0, 0x80402010u);

    // If the 14 transparent pixels counted, the mean alpha would fall from 128 to 16. They don't
    // count, yet they are painted with the mean like the rest of the tile.
    ASSERT_EQ (mosaic (&image, 4, 0.0f, juce::Colours::transparentBlack, nullptr), 0);
    EXPECT_TRUE (imagesEqual (image, *makeFilledImage (4, 4, premultiplyARGB (unpremultiplyARGB (0x80402010u)))));
}

TEST (Mosaic, BadParametersAreSafe)
{
    auto image = makeRandomImage (5, 5, 9, 1);
    auto original = copyOf (*image);
    EXPECT_EQ (mosaic (image.get(), 0, 0.0f, juce::Colours::black, nullptr), 0);   // taken as 1: every pixel its own tile
    EXPECT_TRUE (imagesEqual (*image, *original));
    // A negative gap is taken as 0 and a negative size as 1, so again every pixel is its own tile.
    EXPECT_EQ (mosaic (image.get(), -5, -20.0f, juce::Colours::black, nullptr), 0);
    EXPECT_TRUE (imagesEqual (*image, *original));
    EXPECT_EQ (mosaic (nullptr, 4, 0.0f, juce::Colours::black, nullptr), 2);
}

TEST (Mosaic, TilesPaintedFromTheCellsTheyMeetGiveTheWholePicturesPixels)
{
    // A picture whose sides are multiples of neither the cells nor the tiles, partly transparent
    // and opaque (whose squares the ground is not painted under); each tile reads only the cells
    // it meets (cut to the canvas) and paints only itself, every pixel of it.
    const juce::Rectangle<int> canvas (203, 157);
    // Cell 125 is larger than its 64 x 64 tiles, so several tiles must arrive at the same mean for
    // one cell. With gap 100 no squares are left at all.
    struct Case { int cell; float gap; int tileW, tileH; };
    for (const int alphaMode : { 2, 1 })
    for (const auto& c : { Case { 7, 10.0f, 64, 48 }, Case { 20, 13.0f, 50, 50 }, Case { 3, 0.0f, 31, 17 },
                           Case { 125, 10.0f, 64, 64 }, Case { 1, 50.0f, 40, 40 }, Case { 9, 100.0f, 64, 64 },
                           Case { 16, 0.0f, 64, 64 }, Case { 11, 0.5f, 30, 40 } })
    {
        SCOPED_TRACE (juce::String (c.cell) + " / " + juce::String (c.gap) + (alphaMode == 1 ? ", opaque" : ""));
        const auto source = makeRandomImage (203, 157, 77, alphaMode);
        auto whole = copyOf (*source);
        ASSERT_EQ (0, mosaic (whole.get(), c.cell, c.gap, juce::Colour (0xffd3d3d3u), nullptr));

        for (int top = 0; top < canvas.getHeight(); top += c.tileH)
            for (int left = 0; left < canvas.getWidth(); left += c.tileW)
            {
                const auto tile = juce::Rectangle<int> (left, top, c.tileW, c.tileH).getIntersection (canvas);
                // Rounded outward to whole cells, because a tile that cuts a cell still needs all
                // of its pixels for the mean, then cut to the canvas, where the whole picture ends
                // too.
                const auto cells = mosaicCellsAround (tile, c.cell).getIntersection (canvas);
                ASSERT_TRUE (cells.contains (tile));
                // Neither image is cleared: the input is filled completely just below, and the
                // painted one gets a marker value.
                XImage input (cells.getWidth(), cells.getHeight(), false), painted (tile.getWidth(), tile.getHeight(), false);
                for (int y = 0; y < cells.getHeight(); ++y)
                    for (int x = 0; x < cells.getWidth(); ++x)
                        input.setPixelWord (x, y, source->getPixelWord (cells.getX() + x, cells.getY() + y));

                // The marker makes a pixel that the kernel forgot to paint show up as a mismatch.
                for (int y = 0; y < tile.getHeight(); ++y)
                    std::fill (painted.getLine (y), painted.getLine (y) + tile.getWidth(), 0x12345678u);
                // Both images come with their place on the canvas, so the kernel can line up the
                // cells although each image starts at its own origin.
                ASSERT_EQ (0, mosaicInto (input, cells, painted, tile, c.cell, c.gap, juce::Colour (0xffd3d3d3u), nullptr));
                for (int y = 0; y < tile.getHeight(); ++y)
                    for (int x = 0; x < tile.getWidth(); ++x)
                        ASSERT_EQ (whole->getPixelWord (tile.getX() + x, tile.getY() + y), painted.getPixelWord (x, y))
                            << tile.toString() << " at " << x << ", " << y;
            }
    }
}

TEST (Mosaic, TheCellsAroundAnAreaFollowTheCanvasGrid)
{
    // Left and top round down, right and bottom round up. Here 3 goes to 0 and the right edge 17
    // to 20; in the next case 256 goes to 250 and the edge 512 to 625, which makes 375.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 20, 10), mosaicCellsAround ({ 3, 2, 14, 5 }, 10));
    EXPECT_EQ (juce::Rectangle<int> (250, 250, 375, 375), mosaicCellsAround ({ 256, 256, 256, 256 }, 125));
    // The left edge -5 has to go to -8; plain integer division would cut toward zero and give -4.
    EXPECT_EQ (juce::Rectangle<int> (-8, -4, 12, 8), mosaicCellsAround ({ -5, -1, 6, 4 }, 4));   // floors below zero too
    EXPECT_EQ (juce::Rectangle<int> (5, 5, 3, 2), mosaicCellsAround ({ 5, 5, 3, 2 }, 0));        // a size below 1 is 1
    // An empty area stays empty and is not widened to a cell.
    EXPECT_TRUE (mosaicCellsAround ({ 5, 5, 0, 4 }, 8).isEmpty());
}

//==============================================================================
TEST (NeighbourhoodKernels, TilesWithTheirMarginGiveTheWholeImagesPixels)
{
    const auto source = makeRandomImage (61, 47, 2024, 2);

    // The margin is how many pixels beyond a tile the kernel reads.
    struct Case { const char* name; int margin; std::function<void (XImage&, RenderContext*)> run; };
    // Gaussian 2.5 has 6 taps at offsets -3 to 2, so it needs 3. Emboss reads half its depth away,
    // without the fraction: 3 for depth 6 and 2 for depth -5.
    const Case cases[] = {
        { "box blur r 3",      3, [] (XImage& i, RenderContext* c) { boxBlur (&i, 3, c); } },
        { "box blur r 9",      9, [] (XImage& i, RenderContext* c) { boxBlur (&i, 9, c); } },
        { "gaussian 2.5",      3, [] (XImage& i, RenderContext* c) { gaussianBlur (&i, 2.5f, c); } },
        { "gaussian 6",        6, [] (XImage& i, RenderContext* c) { gaussianBlur (&i, 6.0f, c); } },
        { "median r 3",        3, [] (XImage& i, RenderContext* c) { percentileFilter (&i, 3, 50, c); } },
        { "minimum r 2",       2, [] (XImage& i, RenderContext* c) { percentileFilter (&i, 2, 0, c); } },
        { "sharpen",           1, [] (XImage& i, RenderContext* c) { sharpen3x3 (&i, 70.0f, c); } },
        { "emboss 6",          3, [] (XImage& i, RenderContext* c) { emboss (&i, 6, c); } },
        { "emboss -5",         2, [] (XImage& i, RenderContext* c) { emboss (&i, -5, c); } },
    };

    // Neither 16 nor 25 divides 61 or 47, so narrower tiles at the right and bottom are included.
    for (const auto& c : cases)
        for (int tile : { 16, 25 })
            EXPECT_TRUE (tiledEqualsWhole (*source, tile, c.margin, c.run)) << c.name << ", tiles of " << tile;
}

TEST (NeighbourhoodKernels, CancelStopsPromptlyAndReturnsZero)
{
    const auto source = makeRandomImage (64, 64, 77, 1);

    struct Case { const char* name; std::function<int (XImage&, RenderContext*)> run; };
    const Case cases[] = {
        { "box blur",    [] (XImage& i, RenderContext* c) { return boxBlur (&i, 4, c); } },
        { "gaussian",    [] (XImage& i, RenderContext* c) { return gaussianBlur (&i, 3.0f, c); } },
        { "percentile",  [] (XImage& i, RenderContext* c) { return percentileFilter (&i, 3, 50, c); } },
        { "sharpen",     [] (XImage& i, RenderContext* c) { return sharpen3x3 (&i, 100.0f, c); } },
        { "emboss",      [] (XImage& i, RenderContext* c) { return emboss (&i, 4, c); } },
        { "mosaic",      [] (XImage& i, RenderContext* c) { return mosaic (&i, 4, 10.0f, juce::Colours::black, c); } },
    };

    for (const auto& c : cases)
    {
        // Cancelled before it starts: nothing is written.
        auto image = copyOf (*source);
        RenderContext cancelled;
        cancelled.setCancelled();
        // A cancelled run returns 0 just like a finished one, so the return value doesn't tell a
        // caller which of them happened.
        EXPECT_EQ (c.run (*image, &cancelled), 0) << c.name;
        EXPECT_TRUE (imagesEqual (*image, *source)) << c.name;

        // Cancelled after a few questions: it stops there, short of the finished result.
        auto finished = copyOf (*source);
        c.run (*finished, nullptr);

        // The kernel may go on after three questions, and the fourth one stops it.
        CountingTarget target (3);
        RenderContext context (&target);
        auto partial = copyOf (*source);
        EXPECT_EQ (c.run (*partial, &context), 0) << c.name;
        // Exactly four questions: fewer would mean that it hardly asks on a 64 x 64 image, more
        // that it went on after being told to stop.
        EXPECT_EQ (target.questions, 4) << c.name;
        EXPECT_FALSE (imagesEqual (*partial, *finished)) << c.name;
    }
}

//==============================================================================
TEST (NeighbourhoodKernels, FastFormsGiveTheLiteralFormsBytes)
{
    // The vector forms take shortcuts (single-precision sums checked against the rounding
    // boundary, selection networks, whole-number sharpening of opaque pixels); every byte must
    // still be the literal form's.
    const auto halfTransparent = [] (int w, int h, uint32_t seed)
    {
        // The random image is opaque, so its colours are straight; they must be premultiplied once
        // the alpha is set to 0x80, as pixel words hold premultiplied colour.
        auto image = makeRandomImage (w, h, seed, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, premultiplyARGB ((image->getPixelWord (x, y) & 0x00ffffffu) | 0x80000000u));
        return image;
    };

    // The area is what the kernel receives; the reference gets it moved to the origin and cut to
    // the image.
    struct ImageCase { const char* name; std::unique_ptr<XImage> image; juce::Rectangle<int> area; };
    std::vector<ImageCase> images;
    images.push_back ({ "odd size, mixed alpha", makeRandomImage (37, 29, 1, 2), { 0, 0, 37, 29 } });
    images.push_back ({ "odd size, opaque", makeRandomImage (93, 71, 2, 1), { 0, 0, 93, 71 } });
    images.push_back ({ "1 x N", makeRandomImage (1, 23, 3, 2), { 0, 0, 1, 23 } });
    images.push_back ({ "N x 1", makeRandomImage (41, 1, 4, 1), { 0, 0, 41, 1 } });
    images.push_back ({ "transparent", makeFilledImage (19, 17, 0u), { 0, 0, 19, 17 } });
    images.push_back ({ "half-transparent", halfTransparent (33, 27, 5), { 0, 0, 33, 27 } });
    images.push_back ({ "region at the top-left, opaque", makeRandomImage (61, 47, 6, 1), { 8, 5, 40, 30 } });
    images.push_back ({ "region past the edges", makeRandomImage (45, 39, 7, 2), { 3, 2, 80, 80 } });
    images.push_back ({ "large, opaque", makeRandomImage (203, 157, 8, 1), { 0, 0, 203, 157 } });
    {
        // Opaque but for a band of rows: rows whose disc misses the band keep no alpha histogram.
        auto banded = makeRandomImage (71, 83, 9, 1);
        // Alpha climbs by 3 per column, from 0 to 210 at column 70, so it fits in its byte and the
        // band begins fully transparent. A disc of radius 10 meets the band from rows 30 to 52,
        // one of radius 1 only from rows 39 to 43.
        for (int y = 40; y < 43; ++y)
            for (int x = 0; x < 71; ++x)
                banded->setPixelWord (x, y, premultiplyARGB ((banded->getPixelWord (x, y) & 0x00ffffffu) | ((uint32_t) (x * 3) << 24)));
        images.push_back ({ "opaque with a translucent band", std::move (banded), { 0, 0, 71, 83 } });
    }

    // Pairs a kernel with its reference form. The two differ in how they learn the region: one
    // from the context, the other from a rectangle that must already lie inside the image.
    struct KernelCase
    {
        juce::String name;
        std::function<int (XImage&, RenderContext*)> fast;
        std::function<void (XImage&, juce::Rectangle<int>)> literal;
    };
    std::vector<KernelCase> kernels;
    // The loop values are captured by copy, because the functions run only after these loops have
    // ended.
    for (int r : { 0, 1, 3, 10, 50 })
        kernels.push_back ({ "box blur r " + juce::String (r),
                             [r] (XImage& i, RenderContext* c) { return boxBlur (&i, r, c); },
                             [r] (XImage& i, juce::Rectangle<int> region) { referenceBoxBlur (i, r, region); } });
    // Compared with the two-pass form, which is also far quicker than the square: at radius 20 it
    // needs 41 + 41 taps per channel instead of 1681.
    for (float radius : { 0.4f, 1.5f, 2.5f, 3.0f, 5.0f, 8.0f, 20.0f })
        kernels.push_back ({ "gaussian " + juce::String (radius),
                             [radius] (XImage& i, RenderContext* c) { return gaussianBlur (&i, radius, c); },
                             [radius] (XImage& i, juce::Rectangle<int> region) { referenceGaussianPasses (i, radius, region); } });
    for (int r : { 0, 1, 2, 3, 10 })
        for (int percentile : { 0, 37, 50, 100 })
        {
            if (r == 10 && (percentile == 0 || percentile == 100))
                continue;   // the extremes walk as for the narrow discs, and the wide disc is slow to check
            kernels.push_back ({ "percentile r " + juce::String (r) + " at " + juce::String (percentile),
                                 [r, percentile] (XImage& i, RenderContext* c) { return percentileFilter (&i, r, percentile, c); },
                                 [r, percentile] (XImage& i, juce::Rectangle<int> region) { referencePercentile (i, r, percentile, region); } });
        }
    // Strength 100 shows the sharpened pixels alone, while 30 also tests the blend with the
    // original.
    for (float strength : { 30.0f, 100.0f })
        kernels.push_back ({ "sharpen " + juce::String (strength),
                             [strength] (XImage& i, RenderContext* c) { return sharpen3x3 (&i, strength, c); },
                             [strength] (XImage& i, juce::Rectangle<int> region) { referenceSharpen (i, strength, region); } });

    for (const auto& k : kernels)
        for (const auto& ic : images)
        {
            // Both forms work in place, so each starts from its own copy and the stored image
            // stays intact for the next kernel.
            auto fast = copyOf (*ic.image), literal = copyOf (*ic.image);
            const auto region = juce::Rectangle<int> (ic.area.getWidth(), ic.area.getHeight()).getIntersection (ic.image->getBounds());
            k.literal (*literal, region);

            RenderContext context (nullptr, ic.area);
            // A wrong return code ends the test at once, while differing pixels are reported and
            // the remaining pairs still run.
            ASSERT_EQ (k.fast (*fast, &context), 0) << k.name << ", " << ic.name;
            EXPECT_TRUE (imagesEqual (*fast, *literal)) << k.name << ", " << ic.name;
        }
}
