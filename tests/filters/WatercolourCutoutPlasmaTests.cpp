// The simple watercolour, cutout and plasma cloud filters through graphs: where their palettes
// and textures come from and how often they are made, their sizes, transparency and failures,
// and tiles in any order equal to the whole picture.
#include "tests/filters/PaletteGraph.h"
#include "filters/artistic/CutoutTF.h"
#include "filters/artistic/SimpleWatercolorTF.h"
#include "filters/colour/PaletteFilters.h"
#include "filters/generators/PlasmaCloudGenerator.h"
#include "kernels/ColouringKernels.h"
#include "kernels/CutoutKernels.h"
#include "kernels/WatercolourKernels.h"

using namespace quill;
using test::PaletteGraph;

namespace
{
    SimpleWatercolorTF& asWatercolour (GenericFilter& f)   { return static_cast<SimpleWatercolorTF&> (f); }

    juce::File flatPhoto (juce::Colour colour, int w = 300, int h = 200)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), colour);
        return test::writeImageFile (image, "flat-" + juce::String (w) + "x" + juce::String (h) + ".png");
    }
}

TEST_F (FilterTest, WatercolourExtractsBothPalettesOncePerRenderAndItsTilesEqualTheWhole)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& paint = g.addOnSource (20);
    test::setNumber (paint, 14, 1);   // blur edges
    test::setNumber (paint, 10, 2);   // edge darkening radius

    auto tiled = PaletteGraph::render (paint, 48, 4);
    ASSERT_NE (tiled, nullptr);
    EXPECT_EQ (2, asWatercolour (paint).getExtractionCount()) << "main and underpaint, once for all tiles";
    EXPECT_EQ (1, asWatercolour (paint).getTextureCount());

    paint.invalidate();
    auto whole = PaletteGraph::render (paint);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (4, asWatercolour (paint).getExtractionCount());
    EXPECT_EQ (1, asWatercolour (paint).getTextureCount()) << "the texture outlives invalidations of the same setting";
    EXPECT_TRUE (test::imagesEqual (*whole, *tiled));

    // The output takes the input's transparency.
    auto source = g.sourcePicture();
    for (auto [x, y] : { std::pair { 2, 2 }, std::pair { 150, 180 }, std::pair { 150, 20 } })
        EXPECT_NEAR ((int) (source->getPixelWord (x, y) >> 24), (int) (whole->getPixelWord (x, y) >> 24), 1) << x << "," << y;
    EXPECT_EQ (512, asWatercolour (paint).getTurbulenceTexture()->getWidth()) << "300 x 200 gives a 512 texture";
}

TEST_F (FilterTest, WatercolourPalettesFromInputsTextureSizesAndFailures)
{
    {   // Connected palettes hide their settings and are used as they are.
        PaletteGraph g (test::writeFilterPhoto());
        auto& paint = g.addOnSource (20);
        auto& main = g.add (24);
        auto& under = g.add (24);
        g.connect (main, paint, 1);
        EXPECT_TRUE (test::listed (paint, 0)) << "shown until the connected pin holds a palette";
        ASSERT_NE (PaletteGraph::paletteOf (main), nullptr);
        ASSERT_NE (PaletteGraph::paletteOf (under), nullptr);
        paint.validateProperties();
        EXPECT_FALSE (test::listed (paint, 0));
        EXPECT_TRUE (test::listed (paint, 1));
        EXPECT_TRUE (test::listed (paint, 2));
        g.connect (under, paint, 2);
        paint.validateProperties();
        EXPECT_FALSE (test::listed (paint, 1));
        EXPECT_FALSE (test::listed (paint, 2));
        ASSERT_NE (PaletteGraph::render (paint, 64, 2), nullptr);
        EXPECT_EQ (0, asWatercolour (paint).getExtractionCount());
    }

    {   // The palette sizes come from the properties: one colour each gives one flat wash.
        PaletteGraph g (test::writeFilterPhoto());
        auto& paint = g.addOnSource (20);
        for (auto [index, value] : { std::pair { 4, 0 }, std::pair { 9, 0 }, std::pair { 12, 0 }, std::pair { 13, 0 } })
            test::setNumber (paint, index, value);
        auto opaqueColours = [&]
        {
            std::set<uint32_t> colours;
            auto image = PaletteGraph::render (paint);
            for (int y = 0; y < 140; ++y)   // above the half-transparent band
                for (int x = 40; x < image->getWidth(); ++x)
                    colours.insert (image->getPixelWord (x, y));
            return colours.size();
        };
        test::setNumber (paint, 0, 1);
        test::setNumber (paint, 1, 1);
        EXPECT_EQ (1u, opaqueColours());
        test::setNumber (paint, 0, 4);
        test::setNumber (paint, 1, 3);
        EXPECT_GE (opaqueColours(), 4u);
    }

    {   // Turbulence off makes no texture.
        PaletteGraph g (test::writeFilterPhoto());
        auto& paint = g.addOnSource (20);
        test::setNumber (paint, 4, 0);
        ASSERT_NE (PaletteGraph::render (paint), nullptr);
        EXPECT_EQ (nullptr, asWatercolour (paint).getTurbulenceTexture());
        EXPECT_EQ (0, asWatercolour (paint).getTextureCount());
    }

    {   // A large source: the texture is capped at 1024 (one tile is enough to make it).
        PaletteGraph g (flatPhoto (juce::Colour (0xff406080u), 3000, 2000));
        auto& paint = g.addOnSource (20);
        ASSERT_NE (paint.getOutputPin (0)->getResult (juce::Rectangle<int> (0, 0, 32, 32)), nullptr);
        ASSERT_NE (asWatercolour (paint).getTurbulenceTexture(), nullptr);
        EXPECT_EQ (1024, asWatercolour (paint).getTurbulenceTexture()->getWidth());
    }

    {   // An empty turbulence palette fails with the filter's message instead of passing the input on.
        PaletteGraph g (test::writeFilterPhoto());
        auto& paint = g.addOnSource (20);
        auto& empty = g.add (24);
        static_cast<PaletteGeneratorFilter&> (empty).applyPalette (declared::namedPalette ("Empty", {}).get());
        g.connect (empty, paint, 3);
        paint.invalidate();
        EXPECT_EQ (nullptr, PaletteGraph::render (paint, 100, 1));
        EXPECT_TRUE (g.listener.log.joinIntoString ("\n").contains ("Simple Watercolor algorithm failed."));
    }
}

//==============================================================================
TEST_F (FilterTest, CutoutWorksOnAboutFiveHundredPixelsAndCapsExtremeShapes)
{
    const struct { int w, h, workW, workH; } cases[] { { 300, 200, 768, 512 }, { 1024, 1024, 512, 512 }, { 512, 2048, 512, 2048 } };
    for (auto c : cases)
    {
        float d = 0.0f;
        const auto size = CutoutTF::workingSize (c.w, c.h, d);
        EXPECT_EQ (juce::Point<int> (c.workW, c.workH), size) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ ((float) juce::jmin (c.w, c.h) / 512.0f, d);
    }

    for (auto [w, h] : { std::pair { 10, 10000 }, std::pair { 20000, 3 }, std::pair { 0, 500 }, std::pair { 1, 1 } })
    {
        float d = 0.0f;
        const auto size = CutoutTF::workingSize (w, h, d);
        EXPECT_GE (size.x, 1);
        EXPECT_GE (size.y, 1);
        EXPECT_LE ((juce::int64) size.x * size.y, CutoutTF::maximumWorkingPixels + 1024) << w << "x" << h;
        EXPECT_GT (d, 0.0f);
    }
}

TEST_F (FilterTest, CutoutOfAFlatColourCoversTheCanvasInOneColour)
{
    PaletteGraph g (flatPhoto (juce::Colour (0xff3366ccu)));
    auto& cut = g.addOnSource (99);
    auto image = PaletteGraph::render (cut);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 300, 200), image->getBounds());

    // The learnt colour: close to the picture's, opaque, the same everywhere, the border too.
    const auto centre = image->getPixelWord (150, 100);
    const auto c = juce::Colour (centre);
    EXPECT_EQ (255, c.getAlpha());
    EXPECT_NEAR (0x33, c.getRed(), 24);
    EXPECT_NEAR (0x66, c.getGreen(), 24);
    EXPECT_NEAR (0xcc, c.getBlue(), 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ (centre, image->getPixelWord (x, y)) << x << "," << y;

    // A patch whose rim is too short for the simplification is dissolved into what surrounds it.
    auto dotted = test::makeFilledImage (200, 200, 0xffffffffu);
    for (int y = 90; y < 96; ++y)
        for (int x = 90; x < 96; ++x)
            dotted->setPixelWord (x, y, 0xff000000u);
    const auto regions = findCutoutRegions (*dotted, CutoutTF::minimumRim (2), nullptr);
    EXPECT_EQ (2, regions.regionCount);
    EXPECT_EQ (1, regions.keptCount);
    EXPECT_EQ (regions.index[0], regions.index[93 * 200 + 93]) << "the dot takes the white around it";
    const auto kept = findCutoutRegions (*dotted, 20, nullptr);
    EXPECT_EQ (2, kept.keptCount);
    EXPECT_NE (kept.index[0], kept.index[93 * 200 + 93]);
}

TEST_F (FilterTest, CutoutPatchesKeepTheirColoursAtEveryOutputScale)
{
    // On an output smaller than the regions (a picture under the working copy's 512 pixels) with
    // plain borders, no pixel counted as inside its patch: every one was blended a third with
    // another colour, and a small picture's cutout came out a fifth darker. Stated bound: away
    // from the border (3 output pixels and one region pixel) every pixel is its patch's colour.
    auto mapped = test::makeFilledImage (200, 120, 0xffe8e0d0u);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x)
            mapped->setPixelWord (x, y, 0xff301008u);
    const auto regions = findCutoutRegions (*mapped, CutoutTF::minimumRim (6), nullptr);
    for (const float scale : { 0.39f, 0.59f, 1.0f, 2.5f })
        for (const float smoothing : { 0.75f, 3.0f })
        {
            SCOPED_TRACE (juce::String (scale) + " " + juce::String (smoothing));
            const int W = (int) (200.0f * scale), H = (int) (120.0f * scale);
            XImage out (W, H, false);
            ASSERT_TRUE (fillCutoutRegions (out, regions, smoothing, scale, 1, nullptr));
            const float border = 80.0f * scale, margin = 3.0f + scale + smoothing * scale;
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (std::abs ((float) x + 0.5f - border) > margin)
                        wrong += out.getPixelWord (x, y) != ((float) x < border ? 0xff301008u : 0xffe8e0d0u) ? 1 : 0;
            EXPECT_EQ (0, wrong);
        }
}

namespace
{
    // A photograph-like picture: a lit background, a head, a shirt and a small bright badge
    // under sensor noise. Each pixel's region is known.
    struct RegionPhoto
    {
        static constexpr int w = 360, h = 240;
        juce::Image image { juce::Image::ARGB, w, h, false };
        std::vector<int> region = std::vector<int> ((size_t) (w * h));
        const juce::Colour colours[4] { juce::Colour (0xff8fb8deu), juce::Colour (0xffc08a64u),
                                        juce::Colour (0xff2a3a6cu), juce::Colour (0xfff2d23au) };

        RegionPhoto()
        {
            juce::Random noise (7);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const float hx = (float) (x - 180) / 60.0f, hy = (float) (y - 90) / 75.0f;
                    int r = 0;
                    if (hx * hx + hy * hy < 1.0f)
                        r = 1;
                    else if (y > 160 && x > 70 && x < 290)
                        r = 2;
                    if (r == 2 && x > 210 && x < 250 && y > 185 && y < 215)
                        r = 3;
                    region[(size_t) (y * w + x)] = r;
                    const auto c = colours[r];
                    auto jitter = [&] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + noise.nextInt (25) - 12 - y / 40); };
                    image.setPixelAt (x, y, juce::Colour (jitter (c.getRed()), jitter (c.getGreen()), jitter (c.getBlue())));
                }
        }
    };
}

TEST_F (FilterTest, CutoutPatchesFollowThePictureAndCoverTheCanvas)
{
    // The rim walk this replaces zig-zagged across its regions and left the canvas bare between
    // its polygons: on this picture 5 % of the pixels came out transparent, 8 % in another
    // region's colour, and the mean error was 19 levels.
    RegionPhoto photo;
    PaletteGraph g (test::writeImageFile (photo.image, "regions.png"));
    auto& cut = g.addOnSource (99);
    test::setNumber (cut, 0, 4);
    test::setNumber (cut, 1, 3);
    test::setNumber (cut, 2, 10);
    cut.invalidate();
    auto image = PaletteGraph::render (cut);
    ASSERT_NE (image, nullptr);

    // Stated bounds: every pixel opaque; at least 97 % take their own region's colour (the rest
    // lie on the rounded borders); the mean colour error against the region colours within 16
    // levels a channel.
    int opaque = 0, own = 0;
    double error = 0.0;
    for (int y = 0; y < photo.h; ++y)
        for (int x = 0; x < photo.w; ++x)
        {
            const auto c = juce::Colour (unpremultiplyARGB (image->getPixelWord (x, y)));
            opaque += c.getAlpha() == 255 ? 1 : 0;
            int nearest = 0, nearestDistance = 1 << 30;
            for (int r = 0; r < 4; ++r)
            {
                const auto& p = photo.colours[r];
                const int dr = c.getRed() - p.getRed(), dg = c.getGreen() - p.getGreen(), db = c.getBlue() - p.getBlue();
                if (dr * dr + dg * dg + db * db < nearestDistance)
                {
                    nearestDistance = dr * dr + dg * dg + db * db;
                    nearest = r;
                }
            }
            const int truth = photo.region[(size_t) (y * photo.w + x)];
            own += nearest == truth ? 1 : 0;
            const auto& t = photo.colours[truth];
            error += (std::abs (c.getRed() - t.getRed()) + std::abs (c.getGreen() - t.getGreen()) + std::abs (c.getBlue() - t.getBlue())) / 3.0;
        }
    const int pixels = photo.w * photo.h;
    EXPECT_EQ (pixels, opaque) << "the canvas is covered";
    EXPECT_GE ((double) own / pixels, 0.97);
    EXPECT_LE (error / pixels, 16.0);

    // The tiles equal the whole.
    cut.invalidate();
    EXPECT_TRUE (test::imagesEqual (*image, *PaletteGraph::render (cut, 64, 4)));
}

TEST_F (FilterTest, CutoutFillIsTheSameWhateverTheNumberOfWorkers)
{
    // A working copy of ragged patches in five colours, scaled up and down.
    auto mapped = test::makeFilledImage (160, 110, 0xff202020u);
    const uint32_t words[] { 0xffe0e0e0u, 0xff8040c0u, 0xff40c080u, 0xffc08040u, 0xff202020u };
    juce::Random random (3);
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 160; ++x)
            mapped->setPixelWord (x, y, words[((x / 23 + y / 17) + (int) (std::sin (x * 0.1f + y * 0.07f) * 2.0f) + 5) % 5]);

    for (auto [d, smoothing] : { std::pair { 3.3f, 30 }, std::pair { 0.6f, 30 }, std::pair { 1.0f, 2 } })
    {
        const int W = (int) (160 * d), H = (int) (110 * d);
        auto one = CutoutTF::cut (*mapped, smoothing, d, W, H, 1, nullptr);
        ASSERT_NE (one, nullptr);
        for (int workers : { 2, 8 })
            EXPECT_TRUE (test::imagesEqual (*one, *CutoutTF::cut (*mapped, smoothing, d, W, H, workers, nullptr)))
                << workers << " workers at " << d;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ (255u, one->getPixelWord (x, y) >> 24) << x << "," << y << " at " << d;
    }

    RenderContext cancelled;
    cancelled.setCancelled();
    EXPECT_EQ (nullptr, CutoutTF::cut (*mapped, 30, 2.0f, 320, 220, 4, &cancelled));
}

//==============================================================================
TEST_F (FilterTest, PlasmaShowsItsTextureAtItsOwnScaleOrSqueezedAndAnyTileOrderGivesOnePicture)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& plasma = g.add (66);
    g.show (plasma);
    test::setNumber (plasma, 1, 35);
    test::setNumber (plasma, 4, 12);
    plasma.invalidate();

    const auto palette = declared::paletteValue (plasma, 2);
    ASSERT_EQ (4, palette->getColours().size());
    const auto texture = generatePlasmaCloud (300, 200, palette.get(), 35, 12, nullptr);
    ASSERT_EQ (512, texture->getWidth());

    auto whole = PaletteGraph::render (plasma);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 300, 200), whole->getBounds());
    EXPECT_TRUE (test::imagesEqual (*test::cropOf (*texture, whole->getBounds()), *whole)) << "the top-left of the texture";

    plasma.invalidate();
    auto tiled = PaletteGraph::render (plasma, 37, 4);
    ASSERT_NE (tiled, nullptr);
    EXPECT_TRUE (test::imagesEqual (*whole, *tiled));
    EXPECT_EQ (1, static_cast<PlasmaCloudGenerator&> (plasma).getTextureCount());

    test::setNumber (plasma, 3, 1);   // "Resize": the whole texture squeezed to 300 x 200
    plasma.invalidate();
    auto squeezed = PaletteGraph::render (plasma, 64, 3);
    ASSERT_NE (squeezed, nullptr);
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 150, 100 }, std::pair { 299, 199 }, std::pair { 77, 31 } })
        EXPECT_EQ (premultiplyARGB (sampleBilinear (*texture, 512.0f * ((float) x / 300.0f), 512.0f * ((float) y / 200.0f)).getARGB()),
                   squeezed->getPixelWord (x, y)) << x << "," << y;
    EXPECT_EQ (2, static_cast<PlasmaCloudGenerator&> (plasma).getTextureCount());

    // An empty palette is no palette: a picture, no failure.
    auto& empty = g.add (66);
    g.show (empty);
    empty.getProperty (2)->asPaletteProperty()->setValue (PaletteProperty (declared::namedPalette ("Empty", {}).get()));
    empty.invalidate();
    auto drawn = PaletteGraph::render (empty);
    ASSERT_NE (drawn, nullptr);
    EXPECT_EQ (0xffu, drawn->getPixelWord (10, 10) >> 24);
}
