// The high pass, edge-preserving blur, majority and motion blur kernels: the cases their rules
// pin, the fast edge-preserving blur and majority against the literal ones, and the majority's
// independence of where a block's rows begin.
#include "tests/kit/KernelTestSupport.h"
#include "kernels/DetailKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/SideBySide.h"
#include "kernels/SketchKernels.h"

using namespace quill;
using namespace quill::test;

TEST (DetailKernels, HighPassGivesMidGreyOnFlatAndWrapsNegativeDifferences)
{
    auto flat = makeFilledImage (9, 7, 0xff4080c0u);
    ASSERT_EQ (0, highPass (flat.get(), 3.0f, nullptr));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ (0xff7f7f7fu, flat->getPixelWord (x, y));

    // Red 0 under a blurred red of 200: (0 - 200 + 127) mod 256 = 183; green and blue are flat (127).
    auto row = makeFilledImage (5, 1, 0xfffa6464u);
    row->setPixelWord (2, 0, 0xff006464u);
    ASSERT_EQ (0, highPass (row.get(), 2.0f, nullptr));
    EXPECT_EQ (0xff000000u | (145u * 0x010101u), row->getPixelWord (2, 0));   // (183 + 127 + 127) / 3

    EXPECT_EQ (13, highPass (flat.get(), 0.0f, nullptr));
    EXPECT_EQ (2, highPass (nullptr, 1.0f, nullptr));
}

TEST (DetailKernels, EdgePreservingBlurMakesAThinLineTransparentAndKeepsRadiusZero)
{
    auto image = makeFilledImage (11, 9, 0xffffffffu);
    for (int y = 0; y < 9; ++y)
        image->setPixelWord (5, y, 0xff000000u);

    auto same = copyOf (*image);
    ASSERT_EQ (0, edgePreservingBlur (same.get(), 0, nullptr));
    EXPECT_TRUE (imagesEqual (*image, *same));

    ASSERT_EQ (0, edgePreservingBlur (image.get(), 1, nullptr));
    for (int y = 0; y < 9; ++y)
    {
        EXPECT_EQ (0u, image->getPixelWord (5, y)) << y;
        EXPECT_EQ (0xffffffffu, image->getPixelWord (2, y)) << y;
    }
    EXPECT_EQ (2, edgePreservingBlur (nullptr, 1, nullptr));
}

TEST (DetailKernels, FastEdgePreservingBlurEqualsTheLiteralOne)
{
    struct Case { int alphaMode; int radius; juce::Rectangle<int> area; };
    for (auto c : { Case { 1, 1, {} }, Case { 1, 3, {} }, Case { 2, 2, {} }, Case { 0, 4, {} },
                    Case { 1, 10, {} }, Case { 2, 3, { 5, 3, 30, 20 } } })
    {
        SCOPED_TRACE (juce::String (c.alphaMode) + " r " + juce::String (c.radius));
        auto fast = makeRandomImage (41, 33, (uint32_t) (c.radius * 7 + c.alphaMode), c.alphaMode);
        // Flat patches make ties between quadrants, noise makes spreads of every size.
        for (int y = 10; y < 20; ++y)
            for (int x = 8; x < 25; ++x)
                fast->setPixelWord (x, y, 0xff336699u);
        auto literal = copyOf (*fast), banded = copyOf (*fast);

        RenderContext context (nullptr, c.area.isEmpty() ? RenderContext::Area() : RenderContext::Area (c.area));
        ASSERT_EQ (0, edgePreservingBlur (fast.get(), c.radius, &context));
        ASSERT_EQ (0, edgePreservingBlurLiteral (literal.get(), c.radius, &context));
        EXPECT_TRUE (imagesEqual (*fast, *literal));

        // Bands of 4 rows on three threads, each reading its halo of rows (within the area).
        const int before = getSideBySideThreads();
        setSideBySideThreads (3);
        ASSERT_EQ (0, edgePreservingBlurInBands (banded.get(), c.radius, 4, &context));
        setSideBySideThreads (before);
        EXPECT_TRUE (imagesEqual (*banded, *literal));
    }
}

TEST (DetailKernels, MajorityFlattensRegionsAndBoundsItsRadius)
{
    auto image = makeFilledImage (30, 30, 0xff204060u);
    image->setPixelWord (10, 10, 0xffffffffu);                  // a lone dot disappears
    image->setPixelWord (20, 20, 0xff204067u);                  // within the key's dropped bits: the key is written
    for (int y = 0; y < 30; ++y)
        for (int x = 25; x < 30; ++x)
            image->setPixelWord (x, y, 0xff808080u);

    auto unchanged = copyOf (*image);
    ASSERT_EQ (0, applyMajority (unchanged.get(), 0, false, nullptr));
    EXPECT_TRUE (imagesEqual (*image, *unchanged));

    auto flattened = copyOf (*image);
    ASSERT_EQ (0, applyMajority (flattened.get(), 2, false, nullptr));
    EXPECT_EQ (0xff204060u, flattened->getPixelWord (10, 10));
    EXPECT_EQ (0xff204060u, flattened->getPixelWord (20, 20));
    EXPECT_EQ (0xff808080u, flattened->getPixelWord (28, 5));

    auto wide = makeRandomImage (50, 45, 3, 1), twenty = copyOf (*wide);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 50; ++x)
            if ((x / 7 + y / 9) % 3 == 0)
                wide->setPixelWord (x, y, 0xff112233u), twenty->setPixelWord (x, y, 0xff112233u);
    ASSERT_EQ (0, applyMajority (wide.get(), 50, false, nullptr));
    ASSERT_EQ (0, applyMajority (twenty.get(), 20, false, nullptr));
    EXPECT_TRUE (imagesEqual (*wide, *twenty));

    auto blurred = copyOf (*image);
    ASSERT_EQ (0, applyMajority (blurred.get(), 2, true, nullptr));
    // The border between the two regions is averaged; inside a region nothing changes.
    EXPECT_EQ (0xff506070u, blurred->getPixelWord (25, 5));
    EXPECT_EQ (0xff204060u, blurred->getPixelWord (5, 5));
    EXPECT_EQ (2, applyMajority (nullptr, 2, false, nullptr));
}

TEST (DetailKernels, MajorityOfABlockEqualsTheWholeImageInsideTheMargin)
{
    // Small patches of a few colours give many ties between equal counts.
    auto whole = std::make_unique<XImage> (60, 50, false);
    const uint32_t colours[] = { 0xff102030u, 0xff405060u, 0xff708090u };
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            whole->setPixelWord (x, y, colours[(x * 7 + y * 13 + (x * y) % 5) % 3]);
    const int r = 4;
    auto block = cropOf (*whole, { 20 - r - 1, 15 - r - 1, 20 + 2 * (r + 1), 18 + 2 * (r + 1) });

    for (bool blur : { false, true })
    {
        auto w = copyOf (*whole), b = copyOf (*block);
        ASSERT_EQ (0, applyMajority (w.get(), r, blur, nullptr));
        ASSERT_EQ (0, applyMajority (b.get(), r, blur, nullptr));
        EXPECT_TRUE (imagesEqual (*cropOf (*w, { 20, 15, 20, 18 }), *cropOf (*b, { r + 1, r + 1, 20, 18 }))) << blur;
    }
}

TEST (DetailKernels, FastMajorityGivesTheLiteralBytes)
{
    // Few colours make ties between equal counts (the literal form's row-order rule decides);
    // many colours leave most counts below 2; alpha takes part in the key; cancels after any
    // number of questions must leave the same pixels done.
    const auto fewColours = [] (int w, int h, uint32_t seed, bool halfAlpha)
    {
        auto image = makeRandomImage (w, h, seed, 1);
        const uint32_t colours[] = { 0xff102030u, 0xff405060u, 0xff708090u, 0x80302010u, 0xff17263fu };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = image->getPixelWord (x, y);
                image->setPixelWord (x, y, colours[(v >> 8) % (halfAlpha ? 5u : 3u)] ^ (v & 0x00070707u));
            }
        return image;
    };

    struct ImageCase { const char* name; std::unique_ptr<XImage> image; juce::Rectangle<int> area; };
    std::vector<ImageCase> images;
    images.push_back ({ "three colours", fewColours (57, 43, 1, false), {} });
    images.push_back ({ "five colours, alpha", fewColours (48, 61, 2, true), {} });
    images.push_back ({ "random opaque", makeRandomImage (45, 37, 3, 1), {} });
    images.push_back ({ "random alpha", makeRandomImage (39, 29, 4, 2), {} });
    images.push_back ({ "1 x N", fewColours (1, 31, 5, false), {} });
    images.push_back ({ "N x 1", fewColours (33, 1, 6, false), {} });
    images.push_back ({ "region past the edges", fewColours (50, 40, 7, true), { 6, 4, 80, 80 } });
    images.push_back ({ "large", fewColours (140, 110, 8, false), {} });

    for (const auto& image : images)
        for (const int radius : { 1, 2, 3, 7, 20, 50 })
            for (const bool blur : { false, true })
            {
                SCOPED_TRACE (juce::String (image.name) + " r " + juce::String (radius) + (blur ? " blurred" : ""));
                auto fast = copyOf (*image.image), literal = copyOf (*image.image);
                const auto area = image.area.isEmpty() ? RenderContext::Area() : RenderContext::Area (image.area);
                RenderContext fastContext (nullptr, area), literalContext (nullptr, area);
                ASSERT_EQ (0, applyMajority (fast.get(), radius, blur, &fastContext));
                ASSERT_EQ (0, applyMajorityLiteral (literal.get(), radius, blur, &literalContext));
                ASSERT_TRUE (imagesEqual (*fast, *literal));
            }

    for (const int questions : { 0, 1, 9, 10, 11, 57, 400, 3000 })
    {
        SCOPED_TRACE (questions);
        auto fast = fewColours (30, 24, 9, false), literal = copyOf (*fast);
        CountingTarget fastTarget (questions), literalTarget (questions);
        RenderContext fastContext (&fastTarget), literalContext (&literalTarget);
        ASSERT_EQ (0, applyMajority (fast.get(), 5, false, &fastContext));
        ASSERT_EQ (0, applyMajorityLiteral (literal.get(), 5, false, &literalContext));
        EXPECT_TRUE (imagesEqual (*fast, *literal));
        EXPECT_EQ (fastTarget.questions.load(), literalTarget.questions.load());
    }
}

TEST (DetailKernels, MotionBlurLengthDirectionAndWrap)
{
    // A vertical edge: black left half, white right half.
    auto source = makeFilledImage (40, 20, 0xffffffffu);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            source->setPixelWord (x, y, 0xff000000u);

    const auto run = [&] (int distance, int angle, bool wrap, int variation = 0)
    {
        auto out = std::make_unique<XImage> (40, 20, true);
        EXPECT_EQ (0, motionBlur (source.get(), out.get(), distance, angle, variation, wrap, nullptr));
        return out;
    };

    EXPECT_TRUE (imagesEqual (*source, *run (0, 30, false)));     // one sample at the pixel itself
    EXPECT_TRUE (imagesEqual (*run (6, 180, false), *run (6, -180, false)));
    EXPECT_TRUE (imagesEqual (*run (6, 0, false, 40), *run (6, 0, false, 40)));

    auto vertical = run (6, 90, false);                               // along the edge: the edge stays sharp
    for (int y = 0; y < 20; ++y)
    {
        EXPECT_EQ (0xff000000u, vertical->getPixelWord (19, y));
        EXPECT_GE (vertical->getPixelWord (20, y) & 255u, 250u);      // overlays of white round a little down
    }

    auto horizontal = run (6, 0, false), wrapped = run (6, 0, true);
    EXPECT_NE (0xff000000u, horizontal->getPixelWord (18, 10));       // white smears over the edge
    EXPECT_EQ (0xff000000u, horizontal->getPixelWord (2, 10));        // the left border clamps to black
    EXPECT_NE (0xff000000u, wrapped->getPixelWord (2, 10));           // wrapped samples bring the right side's white
    EXPECT_EQ (horizontal->getPixelWord (18, 10), wrapped->getPixelWord (18, 10));

    EXPECT_EQ (2, motionBlur (source.get(), nullptr, 3, 0, 0, false, nullptr));
}

// The running sums against the per-sample overlays, on a picture with smooth shading and hard
// edges, whole and for a part placed on the canvas, along the axes and across them, for odd and
// even distances; a picture that is not opaque goes the per-sample way unchanged.
TEST (DetailKernels, MotionBlurBySumsStaysWithinItsBoundOfTheSamples)
{
    constexpr int w = 160, h = 120;
    auto source = makeSmoothImage (w, h);
    for (int y = 30; y < 80; ++y)
        for (int x = 50; x < 110; ++x)
            if ((x - 80) * (x - 80) + (y - 55) * (y - 55) < 600)
                source->setPixelWord (x, y, (x / 6 + y / 6) % 2 ? 0xff101820u : 0xfff0e8d0u);

    const auto worst = [] (const XImage& p, const XImage& q)
    {
        int most = 0;
        for (int y = 0; y < p.getHeight(); ++y)
            for (int x = 0; x < p.getWidth(); ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    most = juce::jmax (most, std::abs ((int) ((p.getPixelWord (x, y) >> shift) & 255) - (int) ((q.getPixelWord (x, y) >> shift) & 255)));
        return most;
    };

    // The mean of the samples in double precision, the bilinear blend unrounded.
    const auto meanOfSamples = [&] (int distance, int angle, juce::Rectangle<int> area)
    {
        auto out = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
        const float a = (float) angle / 180.0f * 3.1415927f;
        const double sn = std::sin (a), cs = std::cos (a);
        const auto channel = [&] (int x, int y, int shift)
        {
            return (double) ((source->getPixelWord (juce::jlimit (0, w - 1, x), juce::jlimit (0, h - 1, y)) >> shift) & 255);
        };
        for (int row = 0; row < area.getHeight(); ++row)
            for (int column = 0; column < area.getWidth(); ++column)
            {
                uint32_t word = 0;
                for (int shift = 0; shift < 32; shift += 8)
                {
                    double sum = 0.0;
                    for (int l = distance; l <= 2 * distance; ++l)
                    {
                        const double t = l - 1.5 * distance;
                        const double sx = area.getX() + column + t * cs, sy = area.getY() + row - t * sn;
                        const int x0 = (int) std::floor (sx), y0 = (int) std::floor (sy);
                        const double fx = sx - x0, fy = sy - y0;
                        sum += (channel (x0, y0, shift) * (1 - fx) + channel (x0 + 1, y0, shift) * fx) * (1 - fy)
                             + (channel (x0, y0 + 1, shift) * (1 - fx) + channel (x0 + 1, y0 + 1, shift) * fx) * fy;
                    }
                    word |= (uint32_t) std::lround (sum / (distance + 1)) << shift;
                }
                out->setPixelWord (column, row, word);
            }
        return out;
    };

    // The overlays compute the mean of the samples from the heaviest one on (it covers all
    // before it) but round down at every blend and every overlay and weigh with 8-bit alphas:
    // on this picture they come up to 12 levels below the mean, more for longer streaks. The
    // sums give the mean itself: short streaks sample by sample, long ones as the integral
    // along the line, which on the hard edges here differs from the point samples by a little.
    struct Case { int distance, angle; int fromSamples, fromMean; };
    const Case cases[] = { { 7, 0, 5, 1 }, { 8, 0, 5, 1 }, { 15, 90, 12, 1 }, { 12, -90, 12, 1 }, { 9, 180, 12, 1 },
                           { 11, 30, 7, 1 }, { 10, 45, 7, 1 }, { 13, -135, 9, 1 }, { 16, 100, 9, 1 }, { 1, 60, 7, 1 },
                           { 41, 0, 24, 1 }, { 40, 90, 24, 3 }, { 41, 30, 24, 6 }, { 44, -120, 24, 6 } };
    const juce::Rectangle<int> part (37, 21, 70, 55);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.distance) + " px at " + juce::String (c.angle));
        for (const bool placed : { false, true })
        {
            SCOPED_TRACE (placed ? "placed" : "whole");
            auto sums = std::make_unique<XImage> (placed ? part.getWidth() : w, placed ? part.getHeight() : h, true);
            auto samples = std::make_unique<XImage> (sums->getWidth(), sums->getHeight(), true);
            RenderContext context (nullptr, part);
            auto* at = placed ? &context : nullptr;
            ASSERT_EQ (0, motionBlur (source.get(), sums.get(), c.distance, c.angle, 0, false, at));
            ASSERT_EQ (0, motionBlurBySamples (source.get(), samples.get(), c.distance, c.angle, 0, false, at));
            EXPECT_LE (worst (*sums, *samples), c.fromSamples);
            EXPECT_LE (worst (*sums, *meanOfSamples (c.distance, c.angle, placed ? part : juce::Rectangle<int> (w, h))), c.fromMean);
        }
    }

    // A word that is not opaque: the pixels whose streaks come near it are overlaid sample by
    // sample (so a tile gives what the whole does), those far from it keep the sums.
    auto translucent = copyOf (*source);
    translucent->setPixelWord (80, 60, 0x80402010u);
    auto opaque = std::make_unique<XImage> (w, h, true), a = std::make_unique<XImage> (w, h, true), b = std::make_unique<XImage> (w, h, true);
    ASSERT_EQ (0, motionBlur (source.get(), opaque.get(), 30, 20, 0, false, nullptr));
    ASSERT_EQ (0, motionBlur (translucent.get(), a.get(), 30, 20, 0, false, nullptr));
    ASSERT_EQ (0, motionBlurBySamples (translucent.get(), b.get(), 30, 20, 0, false, nullptr));
    for (const auto p : { juce::Point<int> (80, 60), juce::Point<int> (70, 62), juce::Point<int> (92, 57) })
        EXPECT_EQ (a->getPixelWord (p.x, p.y), b->getPixelWord (p.x, p.y)) << p.toString();
    for (const auto p : { juce::Point<int> (0, 0), juce::Point<int> (20, 100), juce::Point<int> (150, 10) })
        EXPECT_EQ (a->getPixelWord (p.x, p.y), opaque->getPixelWord (p.x, p.y)) << p.toString();
    auto tile = std::make_unique<XImage> (40, 30, true);
    RenderContext tileContext (nullptr, juce::Rectangle<int> (64, 48, 40, 30));
    ASSERT_EQ (0, motionBlur (translucent.get(), tile.get(), 30, 20, 0, false, &tileContext));
    EXPECT_TRUE (imagesEqual (*tile, *cropOf (*a, { 64, 48, 40, 30 })));
}

TEST (DetailKernels, NoiseDistortionCopiesWithoutDisplacementAndRepeatsForASeed)
{
    auto source = makeRandomImage (48, 40, 9, 1);
    const auto run = [&] (double distortion, int roughness, int seed, float strength, bool interpolate, RenderContext* context = nullptr)
    {
        auto out = std::make_unique<XImage> (48, 40, true);
        EXPECT_EQ (0, distortWithNoise (source.get(), out.get(), distortion, roughness, seed, strength, interpolate, context));
        return out;
    };

    EXPECT_TRUE (imagesEqual (*source, *run (0.0, 0, 5, 1.0f, false)));
    EXPECT_TRUE (imagesEqual (*source, *run (0.0, 0, 5, 1.0f, true)));
    EXPECT_TRUE (imagesEqual (*source, *run (0.3, 0, 5, 0.0f, false)));     // strength 0 without roughness

    auto moved = run (0.3, 4, 5, 1.0f, false);
    EXPECT_FALSE (imagesEqual (*source, *moved));
    EXPECT_TRUE (imagesEqual (*moved, *run (0.3, 4, 5, 1.0f, false)));
    EXPECT_FALSE (imagesEqual (*moved, *run (0.3, 4, 6, 1.0f, false)));

    // A tile at its canvas position gives the whole image's pixels there.
    auto tile = std::make_unique<XImage> (20, 16, true);
    RenderContext context (nullptr, juce::Rectangle<int> (17, 11, 20, 16));
    ASSERT_EQ (0, distortWithNoise (source.get(), tile.get(), 0.3, 4, 5, 1.0f, true, &context));
    EXPECT_TRUE (imagesEqual (*cropOf (*run (0.3, 4, 5, 1.0f, true), { 17, 11, 20, 16 }), *tile));

    EXPECT_EQ (2, distortWithNoise (source.get(), nullptr, 0.1, 0, 0, 1.0f, false, nullptr));
}
