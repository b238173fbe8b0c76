// The shipped looks as a user gets them: each style of the shipped database, through its own
// factory, on small pictures. Goldens hold every look on the program's sample photograph, and a
// photograph-like fixture checks what the looks' names promise (hues kept, tones spread,
// outlines drawn).
#include "tests/shippedstyles/ShippedLooks.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "foundation/Premultiply.h"
#include "graph/GraphManager.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/pins/OutputPin.h"
#include "styledb/StyleFactories.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <map>
#include <set>

namespace quill::test
{
    namespace
    {
        /** A picture at a width, resampled by the class library (up or down). */
        std::unique_ptr<XImage> scaledToWidth (const juce::Image& image, int width)
        {
            const int height = width * image.getHeight() / image.getWidth();
            juce::Image sized (juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (sized);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
            }
            return std::make_unique<XImage> (sized);
        }

        /** A picture at a width: itself at its own, resampled at any other. */
        std::unique_ptr<XImage> atWidth (const juce::Image& image, int width)
        {
            return width == image.getWidth() ? std::make_unique<XImage> (image) : scaledToWidth (image, width);
        }

        /** The sample photograph at a width. */
        std::unique_ptr<XImage> samplePhotoAt (int width)
        {
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource ("sample.jpg", data, size))
                return nullptr;
            return scaledToWidth (juce::ImageFileFormat::loadFrom (data, (size_t) size), width);
        }

        /** One of python3-skimage's photographs; invalid when the package is missing. */
        juce::Image skimagePhoto (const char* name)
        {
            const auto file = juce::File ("/usr/lib/python3/dist-packages/skimage/data").getChildFile (name);
            return file.existsAsFile() ? juce::ImageFileFormat::loadFrom (file).convertedToFormat (juce::Image::ARGB) : juce::Image();
        }

        /** python3-skimage's night scene (640 x 427): a dark blue sky over a rocket. */
        juce::Image rocketPhoto()       { return skimagePhoto ("rocket.jpg"); }

        constexpr const char* needsSkimage = "python3-skimage's photographs are needed";

        /** A colour as an opaque pixel, each channel moved by noise of up to `spread` levels
            either way. */
        juce::uint32 noisyPixel (juce::Colour c, juce::Random& noise, int spread)
        {
            auto jitter = [&] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + noise.nextInt (2 * spread + 1) - spread); };
            return 0xff000000u | (juce::uint32) jitter (c.getRed()) << 16 | (juce::uint32) jitter (c.getGreen()) << 8 | jitter (c.getBlue());
        }

        // A photograph-like picture: a light grey-blue wall, an orange suit, a green eye and a
        // blue badge, under noise and a light falling from the top. Each pixel's region is known.
        struct LookFixture
        {
            static constexpr int w = 300, h = 200;
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, false);
            std::vector<int> region = std::vector<int> ((size_t) (w * h));
            const juce::Colour colours[4] { juce::Colour (0xffb8c4d0u), juce::Colour (0xffe8701cu),
                                            juce::Colour (0xff3c9a32u), juce::Colour (0xff2850c8u) };

            LookFixture()
            {
                juce::Random noise (11);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        const float ex = (float) (x - 90) / 38.0f, ey = (float) (y - 70) / 30.0f;
                        int r = 0;
                        if (ex * ex + ey * ey < 1.0f)
                            r = 2;
                        else if (x > 160 && x < 280 && y > 40)
                            r = (x > 200 && x < 240 && y > 110 && y < 150) ? 3 : 1;
                        region[(size_t) (y * w + x)] = r;
                        image->setPixelWord (x, y, noisyPixel (colours[r].withMultipliedBrightness (1.05f - 0.15f * (float) y / (float) h), noise, 10));
                    }
            }
        };

        // A tabby's head: two small yellow-green eyes in a large orange-brown coat, with noise.
        // The eyes are 1 % of the picture, too few pixels for a palette of a few colours to give
        // them a colour of their own.
        struct SmallColoursFixture
        {
            static constexpr int w = 300, h = 200;
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, false);
            std::vector<bool> eye = std::vector<bool> ((size_t) (w * h));
            const juce::Colour eyeColour { 0xff9a8c3cu }, coatColour { 0xffa06e3cu };

            SmallColoursFixture()
            {
                juce::Random noise (5);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        auto inEye = [&] (int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < 81; };
                        const bool e = inEye (120, 100) || inEye (180, 100);
                        eye[(size_t) (y * w + x)] = e;
                        image->setPixelWord (x, y, noisyPixel (e ? eyeColour : coatColour, noise, 6));
                    }
            }
        };

        // A portrait's black helmet before a pink-beige wall and an orange suit, with noise. The
        // helmet is near black, whose hue is noise, so the looks' hue layer leaves it out.
        struct DarksFixture
        {
            static constexpr int w = 300, h = 200;
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, false);

            DarksFixture()
            {
                juce::Random noise (7);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        const bool inHelmet = (x - 200) * (x - 200) + (y - 110) * (y - 110) < 55 * 55;
                        const auto c = inHelmet ? juce::Colour (0xff060408u)
                                                : (x < 130 && y > 70 ? juce::Colour (0xffe8701cu) : juce::Colour (0xffdcbcb0u));
                        image->setPixelWord (x, y, noisyPixel (c, noise, 4));
                    }
            }
        };

        // A night sky at a photograph's size: a navy gradient from near black at the top corners
        // to a lighter blue low in the middle, in rings as a sky lit from below the horizon, with
        // noise.
        std::unique_ptr<XImage> nightSky()
        {
            constexpr int w = 640, h = 420;
            auto image = std::make_unique<XImage> (w, h, false);
            juce::Random noise (3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const float d = std::hypot ((float) (x - 320), (float) (y - 550)) / 640.0f;   // 0.2 to 1.2
                    const float t = juce::jlimit (0.0f, 1.0f, 1.2f - d);
                    auto channel = [&] (float dark, float light)
                    { return (juce::uint32) juce::jlimit (0, 255, (int) (dark + (light - dark) * t) + noise.nextInt (5) - 2); };
                    image->setPixelWord (x, y, 0xff000000u | channel (8, 60) << 16 | channel (14, 90) << 8 | channel (30, 150));
                    // A white rocket and orange lights take some of the palette's colours.
                    if (std::abs (x - 420) < 12 && y > 120)
                        image->setPixelWord (x, y, 0xffe8e4dcu);
                    if ((x - 80) * (x - 80) + (y - 390) * (y - 390) < 144 || (x - 540) * (x - 540) + (y - 380) * (y - 380) < 144)
                        image->setPixelWord (x, y, 0xfff0a040u);
                }
            return image;
        }

        // A street scene's greys beside its colours: a light grey wall, a mid-grey door and a dark
        // grey tyre (a grey a shade red, 89, 84, 84, as a photograph's greys are) beside a red
        // car and a blue sign, under a light falling from the top, with each channel's own noise.
        // Each pixel's region is known; the greys are near-neutral (largest channel less smallest
        // under 20).
        struct GreysFixture
        {
            static constexpr int w = 400, h = 260;
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, false);
            std::vector<int> region = std::vector<int> ((size_t) (w * h));
            const juce::Colour colours[5] { juce::Colour (0xffc8c6c4u), juce::Colour (0xff80808au), juce::Colour (0xff595454u),
                                            juce::Colour (0xffc02820u), juce::Colour (0xff2860c0u) };
            static constexpr int greys = 3;   // regions 0 to 2

            GreysFixture()
            {
                juce::Random noise (13);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        const float tx = (float) (x - 120) / 50.0f, ty = (float) (y - 190) / 50.0f;
                        int r = 0;
                        if (tx * tx + ty * ty < 1.0f)
                            r = 2;
                        else if (x >= 20 && x < 90 && y >= 40 && y < 150)
                            r = 1;
                        else if (x >= 190 && x < 380 && y >= 120 && y < 230)
                            r = 3;
                        else if (x >= 250 && x < 340 && y >= 20 && y < 80)
                            r = 4;
                        region[(size_t) (y * w + x)] = r;
                        image->setPixelWord (x, y, noisyPixel (colours[r].withMultipliedBrightness (1.04f - 0.1f * (float) y / (float) h), noise, 4));
                    }
            }

            /** Whether the pixel lies `margin` pixels or more inside its region. */
            bool inside (int x, int y, int margin) const
            {
                const int r = region[(size_t) (y * w + x)];
                for (int d = -margin; d <= margin; d += margin)
                    for (int e = -margin; e <= margin; e += margin)
                    {
                        const int px = juce::jlimit (0, w - 1, x + d), py = juce::jlimit (0, h - 1, y + e);
                        if (region[(size_t) (py * w + px)] != r)
                            return false;
                    }
                return true;
            }
        };

        // A night sky with stars: a dark navy gradient with noise, 80 small bright points (a
        // Gaussian of 1 to 3 pixels, 250 at its peak) and 5 larger ones (5 to 8 pixels). The
        // points' cores are the pixels at grey 200 or above (their mean about 224).
        std::unique_ptr<XImage> starrySky()
        {
            constexpr int w = 640, h = 420;
            juce::Random random (17);
            struct Point { float x, y, sigma; };
            std::vector<Point> points;
            for (int i = 0; i < 85; ++i)
            {
                const bool large = i >= 80;
                const float margin = large ? 30.0f : 10.0f;
                points.push_back ({ margin + random.nextFloat() * ((float) w - 2.0f * margin), margin + random.nextFloat() * ((float) h - 2.0f * margin),
                                    large ? 5.0f + 3.0f * random.nextFloat() : 1.0f + 2.0f * random.nextFloat() });
            }
            auto image = std::make_unique<XImage> (w, h, false);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    float star = 0.0f;
                    for (auto& p : points)
                    {
                        const float dx = (float) x - p.x, dy = (float) y - p.y;
                        if (std::abs (dx) < 6.0f * p.sigma && std::abs (dy) < 6.0f * p.sigma)
                            star = std::max (star, 250.0f * std::exp (-(dx * dx + dy * dy) / (2.0f * p.sigma * p.sigma)));
                    }
                    const float t = (float) y / (float) h;
                    const int n = random.nextInt (7) - 3;
                    auto channel = [&] (float sky) { return (juce::uint32) juce::jlimit (0, 255, (int) std::max (sky + (float) n, star)); };
                    image->setPixelWord (x, y, 0xff000000u | channel (8.0f + 10.0f * t) << 16 | channel (12.0f + 14.0f * t) << 8
                                              | channel (28.0f + 30.0f * t));
                }
            return image;
        }

        /** The distance of two hues in degrees (0 to 180). */
        float hueDistance (float a, float b)
        {
            const float move = std::abs (a - b);
            return 360.0f * std::min (move, 1.0f - move);
        }

        float luminance (uint32_t word)
        {
            const auto c = juce::Colour (unpremultiplyARGB (word));
            // Over white, as the look shows on a white canvas.
            const float a = c.getFloatAlpha();
            auto over = [a] (juce::uint8 v) { return (float) v * a + 255.0f * (1.0f - a); };
            return 0.299f * over (c.getRed()) + 0.587f * over (c.getGreen()) + 0.114f * over (c.getBlue());
        }

        /** A pixel's colour, un-premultiplied. */
        juce::Colour colourAt (const XImage& image, int x, int y)
        {
            return juce::Colour (unpremultiplyARGB (image.getPixelWord (x, y)));
        }

        /** A colour's chroma: its largest channel less its smallest. */
        int chroma (juce::Colour c)
        {
            return std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) - std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
        }

        /** The mean of a colour's three channels. */
        double channelMean (juce::Colour c)
        {
            return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }

        const auto everywhere = [] (int, int) { return true; };

        /** Calls `f (x, y)` on the pixels of the area for which `where (x, y)` holds, row by row. */
        template <typename Where, typename F>
        void forPixels (juce::Rectangle<int> area, Where&& where, F&& f)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (where (x, y))
                        f (x, y);
        }

        /** A sum of values and their count. */
        struct Mean
        {
            double sum = 0.0;
            int count = 0;

            void add (double value)     { sum += value; ++count; }
            double value() const        { return sum / count; }
        };

        /** The mean of `value (x, y)` over the pixels of the area for which `where (x, y)` holds. */
        template <typename Where, typename Value>
        Mean meanOver (juce::Rectangle<int> area, Where&& where, Value&& value)
        {
            Mean mean;
            forPixels (area, where, [&] (int x, int y) { mean.add (value (x, y)); });
            return mean;
        }

        /** The values `value (x, y)` of the pixels of the area for which `where (x, y)` holds, for
            their percentiles. */
        template <typename Where, typename Value>
        std::vector<float> valuesOver (juce::Rectangle<int> area, Where&& where, Value&& value)
        {
            std::vector<float> values;
            forPixels (area, where, [&] (int x, int y) { values.push_back ((float) value (x, y)); });
            return values;
        }

        /** Expects a mean level (as `level (x, y)` gives a pixel's) and a mean chroma of at most
            the largest ones over the picture's pixels for which `where (x, y)` holds, and that
            there are such pixels. */
        template <typename Where, typename Level>
        void expectDarkAndNeutral (const XImage& image, Where&& where, Level&& level, double largestLevel, double largestChroma)
        {
            const auto levels = meanOver (image.getBounds(), where, level);
            const auto chromas = meanOver (image.getBounds(), where, [&] (int x, int y) { return chroma (colourAt (image, x, y)); });
            ASSERT_GT (levels.count, 0);
            EXPECT_LE (levels.value(), largestLevel);
            EXPECT_LE (chromas.value(), largestChroma);
        }

        float meanGrey (const XImage& image)
        {
            return (float) meanOver (image.getBounds(), everywhere, [&] (int x, int y) { return luminance (image.getPixelWord (x, y)); }).value();
        }

        float percentile (std::vector<float> values, float p)
        {
            std::sort (values.begin(), values.end());
            return values[(size_t) ((float) (values.size() - 1) * p)];
        }

        float median (std::vector<float> values)    { return percentile (std::move (values), 0.5f); }

        // A face as small as a portrait's on a 512-pixel picture: two dark eyes and a mouth, a
        // few pixels high, on lit skin with noise.
        struct FaceFixture
        {
            static constexpr int w = 480, h = 320;
            std::unique_ptr<XImage> image = std::make_unique<XImage> (w, h, false);

            struct Feature
            {
                float x, y, rx, ry;

                /** The squared elliptic distance from the feature's centre (1 on its outline). */
                float distance (int px, int py) const
                {
                    const float dx = ((float) px - x) / rx, dy = ((float) py - y) / ry;
                    return dx * dx + dy * dy;
                }
            };
            const Feature features[3] { { 210.0f, 130.0f, 6.0f, 3.0f }, { 270.0f, 130.0f, 6.0f, 3.0f },
                                        { 240.0f, 190.0f, 16.0f, 3.0f } };

            FaceFixture()
            {
                juce::Random noise (3);
                const juce::Colour skin (0xffdcae90u), eye (0xff3c2818u), mouth (0xff8c3c3cu);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        auto c = skin.withMultipliedBrightness (1.0f - 0.12f * (float) y / (float) h);
                        if (features[0].distance (x, y) < 1.0f || features[1].distance (x, y) < 1.0f)
                            c = eye;
                        else if (features[2].distance (x, y) < 1.0f)
                            c = mouth;
                        image->setPixelWord (x, y, noisyPixel (c, noise, 6));
                    }
            }

            /** How much darker a feature is than the skin around it: the mean grey of a ring
                from 1.5 to 2.5 times its size minus the mean grey inside it. */
            float contrast (const XImage& picture, const Feature& f) const
            {
                const auto grey = [&] (int x, int y) { return luminance (picture.getPixelWord (x, y)); };
                const auto inside = meanOver (picture.getBounds(), [&] (int x, int y) { return f.distance (x, y) < 1.0f; }, grey);
                const auto ring = meanOver (picture.getBounds(), [&] (int x, int y)
                                            { const float d = f.distance (x, y); return d >= 1.5f * 1.5f && d < 2.5f * 2.5f; }, grey);
                return (float) (ring.value() - inside.value());
            }
        };
    }

    class ShippedLookTest : public ShippedLooksFixture
    {
    protected:
        /** The style through its factory onto a graph of the picture, rendered whole at once or
            (with a tile size) pulled tile by tile, as the render workers pull the preview's and
            the saved file's tiles. */
        static std::unique_ptr<XImage> render (StyleDBGraphicsStyle* style, const XImage& picture, int tileSize = 0)
        {
            if (style == nullptr)
                return nullptr;
            TestRenderEnvironment env (picture.getWidth(), picture.getHeight());
            const ThreadRenderTargetRegistry::Scope scope (&env.target);
            GraphManager::Ptr graph (new GraphManager());
            graph->setRenderTargetContext (&env.target);
            GenericFilter::Ptr source;
            if (createFilter (0, &source) != 0)
                return nullptr;
            graph->addFilter (source.get());
            const auto file = writeImageFile (picture.getImage(), "picture.png");
            if (dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (file.getFullPathName(), {}, {}, 0, nullptr) != 0)
                return nullptr;
            auto factory = style->createStyleFactory();
            const int code = factory == nullptr ? -1 : graph->applyStyleFromFactory (factory.get(), nullptr, {});
            if (code != 0)
                return nullptr;
            auto* pin = graph->getResultFilter()->getOutputPin (0);
            if (tileSize > 0)
                return renderInTiles (*pin, picture.getBounds(), tileSize, 1);
            return pin->getResult (picture.getBounds());
        }

        /** A row's look: a name, or a pair of a name and the look's own bound. */
        static const char* nameOf (const char* row)     { return row; }

        template <typename Bound>
        static const char* nameOf (const std::pair<const char*, Bound>& row)    { return row.first; }

        /** Renders each look of the rows (names, or pairs of a name and the look's own bound) on
            the picture and hands the row and the look's picture to `check`, under the look's
            name. A fatal failure ends the run, as it ends the test. */
        template <typename Row, typename Check>
        static void forEachLook (std::initializer_list<Row> rows, const XImage& picture, Check&& check)
        {
            for (auto& row : rows)
            {
                if (HasFatalFailure())
                    return;
                SCOPED_TRACE (nameOf (row));
                const auto image = render (look (nameOf (row)), picture);
                ASSERT_NE (image, nullptr);
                check (row, *image);
            }
        }
    };

    // One run a look, for the tests that render every look large or often, so that ctest renders
    // the looks side by side.
    class ShippedLookByLookTest : public ShippedLookTest,
                                  public ::testing::WithParamInterface<const char*>
    {
    };

    INSTANTIATE_TEST_SUITE_P (Looks, ShippedLookByLookTest, ::testing::ValuesIn (shippedLookNames), lookRunName);

    TEST_F (ShippedLookTest, TheLooksRunOneByOneAreTheShippedOnes)
    {
        std::set<juce::String> shipped, run (std::begin (shippedLookNames), std::end (shippedLookNames));
        for (auto& [category, style] : looks())
            shipped.insert (style->getNameCopy());
        EXPECT_EQ (shipped, run) << "the looks run one by one are the shipped ones";
    }

    TEST_F (ShippedLookTest, EveryShippedLookMatchesItsGoldenOnTheSamplePhotograph)
    {
        auto photo = samplePhoto();
        ASSERT_NE (photo, nullptr);
        const auto all = looks();
        ASSERT_GE (all.size(), 25u);

        std::map<juce::String, int> perCategory;
        for (auto& [category, style] : all)
        {
            const auto name = style->getNameCopy();
            SCOPED_TRACE (name.toStdString());
            ++perCategory[category];
            auto image = render (style, *photo);
            ASSERT_NE (image, nullptr);
            ASSERT_EQ (photo->getBounds(), image->getBounds());

            // The looks draw strokes and dots whose antialiasing may move by a few levels between
            // builds; a spoilt look moves far more than that. Stated bound: every channel within
            // 6 levels, except at most 0.5 % of the pixels.
            const auto file = juce::File (QUILL_TEST_DATA).getChildFile ("looks").getChildFile (name + ".png");
            if (juce::SystemStats::getEnvironmentVariable ("QUILL_UPDATE_GOLDENS", {}) == "1")
            {
                expectMatchesGolden (*image, "looks", name);
                continue;
            }
            ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
            const auto golden = juce::ImageFileFormat::loadFrom (file);
            const auto actual = roundTripThroughPng (image->getImage());
            ASSERT_EQ (golden.getBounds(), actual.getBounds());
            int off = 0;
            for (int y = 0; y < golden.getHeight(); ++y)
                for (int x = 0; x < golden.getWidth(); ++x)
                {
                    const auto a = actual.getPixelAt (x, y).getPixelARGB(), b = golden.getPixelAt (x, y).getPixelARGB();
                    const int d = std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                              std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                    off += d > 6 ? 1 : 0;
                }
            EXPECT_LE (off, golden.getWidth() * golden.getHeight() / 200) << off << " pixels differ from the golden";
        }

        // A user finds at least three looks in every category.
        for (auto& [category, count] : perCategory)
            EXPECT_GE (count, 3) << category;
    }

    TEST_P (ShippedLookByLookTest, IsTheSamePictureOnEveryTiling)
    {
        // The thumbnail, the preview and the saved file are rendered in tiles of different sizes:
        // a look whose strokes near a tile's edge depend on where the edge lies gives three
        // different pictures. Stated bound: byte-equal to the look rendered as one tile, at each
        // tiling. The sample photograph 520 pixels wide (a 512 tile leaves a narrow last
        // column), its middle 200 rows: the renders' cost goes with the area.
        const auto wide = samplePhotoAt (520);
        ASSERT_NE (wide, nullptr);
        const auto photo = copyToXImage (wide->getImage().getClippedImage ({ 0, (wide->getHeight() - 200) / 2, 520, 200 }));
        ASSERT_NE (photo, nullptr);
        auto* style = look (GetParam());
        ASSERT_NE (style, nullptr);
        const auto whole = render (style, *photo);
        ASSERT_NE (whole, nullptr);
        for (int tile : { 64, 100, 128, 192, 256, 512 })
        {
            const auto tiled = render (style, *photo, tile);
            ASSERT_NE (tiled, nullptr) << tile;
            int differing = 0, farthest = 0;
            forPixels (photo->getBounds(), [&] (int x, int y) { return whole->getPixelWord (x, y) != tiled->getPixelWord (x, y); },
                       [&] (int x, int y)
                       {
                           ++differing;
                           farthest = std::max (farthest, std::min ({ x % tile, tile - 1 - x % tile, y % tile, tile - 1 - y % tile }));
                       });
            EXPECT_EQ (0, differing) << "at " << tile << "-pixel tiles, up to " << farthest << " pixels from a tile's edge";
        }
    }

    TEST_P (ShippedLookByLookTest, ToneIsTheSameAtTheStripsSizeAndAtACamerasSize)
    {
        // The pencils' lines thinned with the picture while their grid could not pack closer,
        // and the hatches' whole-pixel spacing rounded to solid black on small pictures: the
        // strip showed a light sketch of what saved as dark charcoal. Stated bound: the mean grey
        // over white of each look at the strip's size (the picture fitted into 300 x 300) and at
        // 1500 pixels wide differ by at most 12 levels.
        const auto strip = samplePhotoAt (300), large = samplePhotoAt (1500);
        ASSERT_NE (strip, nullptr);
        ASSERT_NE (large, nullptr);
        auto* style = look (GetParam());
        ASSERT_NE (style, nullptr);
        const auto small = render (style, *strip);
        const auto big = render (style, *large);
        ASSERT_NE (small, nullptr);
        ASSERT_NE (big, nullptr);
        EXPECT_NEAR (meanGrey (*small), meanGrey (*big), 12.0f);
    }

    TEST_F (ShippedLookTest, WatercolourLooksKeepThePhotographsHues)
    {
        // Posterised to a duotone the washes turned an orange suit pink and a green eye brown.
        // Stated bound: in each saturated region the median hue of the washes moves by at most
        // 15 degrees, and they stay coloured (median saturation at least 0.25).
        LookFixture fixture;
        forEachLook ({ "Watercolour", "Crisp Watercolour" }, *fixture.image, [&] (auto, const XImage& image)
        {
            for (int r = 1; r < 4; ++r)
            {
                const auto inRegion = [&] (int x, int y) { return fixture.region[(size_t) (y * fixture.w + x)] == r; };
                const float hue = fixture.colours[r].getHue();
                const auto moves = valuesOver (image.getBounds(), inRegion, [&] (int x, int y) { return hueDistance (colourAt (image, x, y).getHue(), hue); });
                const auto saturations = valuesOver (image.getBounds(), inRegion, [&] (int x, int y) { return colourAt (image, x, y).getSaturation(); });
                EXPECT_LE (median (moves), 15.0f) << "region " << r;
                EXPECT_GE (median (saturations), 0.25f) << "region " << r;
            }
        });
    }

    TEST_F (ShippedLookTest, PaletteLooksKeepSmallRegionsOfStrongColour)
    {
        // A palette of a few colours follows the large regions: the cat's yellow-green eyes took
        // the coat's orange-brown (12 to 21 degrees off here). Stated bound: the median hue of
        // the eyes in each look is within 8 degrees of the picture's.
        SmallColoursFixture fixture;
        forEachLook ({ "Watercolour", "Crisp Watercolour", "Cutout", "Smooth Cutout", "Dabbed", "Cartoon", "Bold Cartoon", "Comic Print" },
                     *fixture.image, [&] (auto, const XImage& image)
        {
            const auto moves = valuesOver (image.getBounds(), [&] (int x, int y) { return fixture.eye[(size_t) (y * fixture.w + x)]; },
                                           [&] (int x, int y) { return hueDistance (colourAt (image, x, y).getHue(), fixture.eyeColour.getHue()); });
            EXPECT_LE (median (moves), 8.0f);
        });
    }

    TEST_F (ShippedLookTest, ColourLooksKeepAPhotographsGreysGrey)
    {
        // Under a Hue layer of the smoothed photograph alone a grey took the look's own
        // saturation with the hue of the grey's noise: a grey tyre (89, 84, 84) came out as
        // (94, 71, 93), and here every pixel of the mid-grey door came out coloured in the
        // watercolours and Cartoon, and of the dark grey tyre in Crisp Watercolour and Cartoon. Stated
        // bounds: inside each grey region (6 pixels or more from its border) at most 5 % of the
        // pixels have a chroma (largest channel less smallest) over 30, and the red and the blue
        // region keep a median chroma of at least 60 (a look cannot pass by greying everything).
        GreysFixture fixture;
        for (auto& [category, style] : looks())
        {
            if (category != "Painted" && category != "Cartoon")
                continue;
            SCOPED_TRACE (style->getNameCopy().toStdString());
            auto image = render (style, *fixture.image);
            ASSERT_NE (image, nullptr);
            for (int r = 0; r < 5; ++r)
            {
                const auto inRegion = [&] (int x, int y) { return fixture.inside (x, y, 6) && fixture.region[(size_t) (y * fixture.w + x)] == r; };
                const auto chromaAt = [&] (int x, int y) { return chroma (colourAt (*image, x, y)); };
                const auto coloured = meanOver (image->getBounds(), inRegion, [&] (int x, int y) { return chromaAt (x, y) > 30 ? 1.0 : 0.0; });
                ASSERT_GT (coloured.count, 0);
                if (r < GreysFixture::greys)
                    EXPECT_LE (coloured.value(), 0.05) << "grey region " << r;
                else
                    EXPECT_GE (median (valuesOver (image->getBounds(), inRegion, chromaAt)), 60.0f) << "coloured region " << r;
            }
        }
    }

    TEST_F (ShippedLookTest, WatercolourLooksKeepABlackRegionDarkAndNeutral)
    {
        // Left out of the hue layer, a black helmet kept the palette's nearest colour, a light
        // violet (here a mean level of 40 and 74, with a chroma up to 21). Stated bound: inside
        // the helmet (away from its rim) the mean level is at most 30 and the mean chroma (largest
        // channel less smallest) at most 10.
        DarksFixture fixture;
        forEachLook ({ "Watercolour", "Crisp Watercolour" }, *fixture.image, [&] (auto, const XImage& image)
        {
            const auto inHelmet = [] (int x, int y) { return (x - 200) * (x - 200) + (y - 110) * (y - 110) < 45 * 45; };
            expectDarkAndNeutral (image, inHelmet, [&] (int x, int y) { return channelMean (colourAt (image, x, y)); }, 30.0, 10.0);
        });
    }

    TEST_F (ShippedLookTest, PaintedLooksGradeANightSkyWithoutSteps)
    {
        // Dabbed's palette of fourteen broke a dark sky into bands that showed as large concentric
        // arcs: down the middle the dabs stepped by 5.5 levels from one row to the next here, where
        // the sky's own gradient moves about 0.1 a row. Stated bound: the mean luminance of a strip
        // 9 pixels wide down the middle steps by at most 2 levels between neighbouring rows.
        const auto sky = nightSky();
        forEachLook ({ "Dabbed" }, *sky, [&] (auto, const XImage& image)
        {
            float largest = 0.0f, previous = 0.0f;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                float sum = 0.0f;
                for (int x = 316; x <= 324; ++x)
                    sum += luminance (image.getPixelWord (x, y));
                if (y > 0)
                    largest = std::max (largest, std::abs (sum / 9.0f - previous));
                previous = sum / 9.0f;
            }
            EXPECT_LE (largest, 2.0f);
        });

        // The watercolours' washes stepped down the rocket's sky in bands that showed as soft
        // concentric arcs: along a column of it (x = 260 of 640, the top 300 rows) the luminance
        // stepped by up to 6.9 and 7.7 levels between neighbouring rows at the photograph's size
        // and 7.9 at 1500 pixels wide. Stated bound: 4.5 levels at both sizes.
        const auto rocket = rocketPhoto();
        ASSERT_TRUE (rocket.isValid()) << needsSkimage;
        for (int width : { rocket.getWidth(), 1500 })
        {
            SCOPED_TRACE ("at " + juce::String (width));
            const auto photo = atWidth (rocket, width);
            const int x = 260 * width / 640, rows = 300 * photo->getHeight() / 427;
            forEachLook ({ "Watercolour", "Crisp Watercolour" }, *photo, [&] (auto, const XImage& image)
            {
                float largest = 0.0f;
                for (int y = 1; y < rows; ++y)
                    largest = std::max (largest, std::abs (luminance (image.getPixelWord (x, y)) - luminance (image.getPixelWord (x, y - 1))));
                EXPECT_LE (largest, 4.5f);
            });
        }
    }

    // The paper cuts and the cartoons on the rocket and the astronaut up to 1500 pixels wide, one
    // run a look.
    class CutoutAndCartoonLookTest : public ShippedLookByLookTest
    {
    };

    const char* const cutoutsAndCartoons[] { "Cutout", "Smooth Cutout", "Cartoon", "Bold Cartoon", "Comic Print" };

    INSTANTIATE_TEST_SUITE_P (Looks, CutoutAndCartoonLookTest, ::testing::ValuesIn (cutoutsAndCartoons), lookRunName);

    TEST_P (CutoutAndCartoonLookTest, GradesANightSkyWithoutBands)
    {
        // Six or eight flat colours broke the rocket's sky into a few wide bands, large concentric
        // arcs across the frame. Measured down three columns of the sky (x = 160, 260 and 400 of
        // 640, the top 300 rows): the mean luminance of a strip (13 pixels wide at 640) over as
        // many rows as it is wide, against the same mean as many rows lower. Such a difference
        // follows the sky's own gradient in the photograph; at a band's edge it jumps. The looks
        // departed from the photograph's difference by 15 to 27 levels at the photograph's size
        // and at 1500 pixels wide (Comic Print's dots, several to a strip, cancel out of the means).
        // Stated bound: 6 levels.
        const auto rocket = rocketPhoto();
        ASSERT_TRUE (rocket.isValid()) << needsSkimage;
        for (int width : { rocket.getWidth(), 1500 })
        {
            SCOPED_TRACE ("at " + juce::String (width));
            const auto photo = atWidth (rocket, width);
            const int half = std::max (3, 6 * width / 640), span = 2 * half + 1, rows = 300 * photo->getHeight() / 427;
            const auto differences = [&] (const XImage& image, int x)
            {
                std::vector<float> means ((size_t) rows, 0.0f), out;
                for (int y = 0; y < rows; ++y)
                {
                    for (int dx = -half; dx <= half; ++dx)
                        means[(size_t) y] += luminance (image.getPixelWord (x + dx, y));
                    means[(size_t) y] /= (float) span;
                }
                std::vector<float> over ((size_t) (rows - span + 1), 0.0f);
                for (size_t y = 0; y < over.size(); ++y)
                    over[y] = std::accumulate (means.begin() + (std::ptrdiff_t) y, means.begin() + (std::ptrdiff_t) y + span, 0.0f) / (float) span;
                for (size_t y = 0; y + (size_t) span < over.size(); ++y)
                    out.push_back (over[y + (size_t) span] - over[y]);
                return out;
            };
            forEachLook ({ GetParam() }, *photo, [&] (auto, const XImage& image)
            {
                float largest = 0.0f;
                for (int column : { 160, 260, 400 })
                {
                    const int x = column * width / 640;
                    const auto look = differences (image, x), own = differences (*photo, x);
                    for (size_t y = 0; y < look.size(); ++y)
                        largest = std::max (largest, std::abs (look[y] - own[y]));
                }
                EXPECT_LE (largest, 6.0f);
            });
        }
    }

    TEST_P (CutoutAndCartoonLookTest, KeepsThePhotographsBlacks)
    {
        // Where the astronaut's photograph is near black (luminance under 30: the sweater, the
        // helmet, the backdrop; mean level about 5, chroma about 9 at 1500 pixels wide) the
        // palettes gave their nearest dark colour, a violet: Cutout a mean level of 22 and chroma
        // 26, Smooth Cutout 36 and 19, Cartoon 15 and 18, Bold Cartoon 20 and 14 (Comic Print kept
        // them). Stated bounds: a mean level of at most 12 and a mean chroma (largest channel less
        // smallest) of at most 12.
        const auto astronaut = skimagePhoto ("astronaut.png");
        ASSERT_TRUE (astronaut.isValid()) << needsSkimage;
        const auto photo = scaledToWidth (astronaut, 1500);
        ASSERT_NE (photo, nullptr);
        forEachLook ({ GetParam() }, *photo, [&] (auto, const XImage& image)
        {
            const auto black = [&] (int x, int y) { return luminance (photo->getPixelWord (x, y)) < 30.0f; };
            expectDarkAndNeutral (image, black, [&] (int x, int y) { return luminance (image.getPixelWord (x, y)); }, 12.0, 12.0);
        });
    }

    TEST_F (ShippedLookTest, PaletteLooksGiveANightSkysPatchesTheSkysBlue)
    {
        // The palettes gave a night sky's patches a blue-grey, and a hue laid over a grey keeps
        // its greyness: on python3-skimage's rocket (640 x 427) the sky's median chroma (largest
        // channel less smallest) was 15 in Smooth Cutout against the photograph's 49. Dark blue
        // gradients drawn here kept their blue in the palette, so the photograph shows the fault. Stated
        // bounds: in the sky either side of the rocket the median hue is within 10 degrees of
        // the photograph's and the median chroma at least 30.
        const auto loaded = rocketPhoto();
        ASSERT_TRUE (loaded.isValid()) << needsSkimage;
        const XImage photo (loaded);
        forEachLook ({ "Cutout", "Smooth Cutout", "Bold Cartoon", "Comic Print" }, photo, [&] (auto, const XImage& image)
        {
            // Rows 0 to 250, columns 95 to 170 and 350 to 425.
            const juce::Rectangle<int> sky (95, 0, 331, 251);
            const auto besideTheRocket = [] (int x, int) { return x <= 170 || x >= 350; };
            const auto moves = valuesOver (sky, besideTheRocket, [&] (int x, int y)
                                           { return hueDistance (colourAt (image, x, y).getHue(), juce::Colour (photo.getPixelWord (x, y)).getHue()); });
            const auto chromas = valuesOver (sky, besideTheRocket, [&] (int x, int y) { return chroma (colourAt (image, x, y)); });
            EXPECT_LE (median (moves), 10.0f);
            EXPECT_GE (median (chromas), 30.0f);
        });
    }

    TEST_F (ShippedLookTest, ColourLooksKeepSmallBrightPointsBright)
    {
        // A palette spends none of its colours on a few small bright points, and a smoothed
        // picture spreads them into the dark around them: the stars' cores came out at a mean
        // grey of 50 (Bold Cartoon) to 93 (Impasto), the largest stars dark patches inside
        // coloured rims, where the watercolours kept 180 and 185. Stated bound:
        // a mean grey of at least 128 over the photograph's cores (its own about 224).
        const auto sky = starrySky();
        forEachLook ({ "Watercolour", "Crisp Watercolour", "Cutout", "Smooth Cutout", "Impasto", "Cartoon", "Bold Cartoon", "Comic Print" },
                     *sky, [&] (auto, const XImage& image)
        {
            const auto core = [&] (int x, int y)
            {
                const auto p = juce::Colour (sky->getPixelWord (x, y));
                return p.getRed() + p.getGreen() + p.getBlue() >= 600;
            };
            const auto cores = meanOver (sky->getBounds(), core, [&] (int x, int y) { return channelMean (colourAt (image, x, y)); });
            ASSERT_GT (cores.count, 500);
            EXPECT_GE (cores.value(), 128.0);
        });
    }

    TEST_F (ShippedLookTest, PencilLooksSpanTheTonalRange)
    {
        // Stated bound: the darkest 2 % of the drawing reach 64 or below, the lightest 2 % 235
        // or above (the factory pencil stayed above 80 on every photograph).
        LookFixture fixture;
        auto photo = samplePhoto();
        ASSERT_NE (photo, nullptr);
        for (auto* picture : { fixture.image.get(), photo.get() })
            forEachLook ({ "Pencil Sketch", "Grey Pencil" }, *picture, [&] (auto, const XImage& image)
            {
                const auto tones = valuesOver (image.getBounds(), everywhere, [&] (int x, int y) { return luminance (image.getPixelWord (x, y)); });
                EXPECT_LE (percentile (tones, 0.02f), 64.0f);
                EXPECT_GE (percentile (tones, 0.98f), 235.0f);
            });
    }

    TEST_F (ShippedLookTest, DarkPicturesKeepTheirSubjectInTheScreensAndThePencils)
    {
        // A night scene: a dark blue sky lighter towards the horizon, a black tower standing in
        // it. The one-ink screens printed such a sky solid black like the tower (6 and 19 levels
        // apart), and Pencil Sketch scribbled it to within 70 levels of the tower. Stated
        // bounds: the sky's mean grey above the tower's by at least 40 levels in the screens (the
        // picture's own difference is about 45) and 100 in the pencil drawing.
        constexpr int w = 300, h = 200;
        XImage night (w, h, false);
        juce::Random noise (5);
        const auto inTower = [] (int x, int y) { return x >= 120 && x < 160 && y >= 30; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float t = (float) y / (float) h;
                const int n = noise.nextInt (7) - 3;
                const int r = inTower (x, y) ? 4 : (int) (10.0f + 25.0f * t) + n;
                const int g = inTower (x, y) ? 4 : (int) (18.0f + 40.0f * t) + n;
                const int b = inTower (x, y) ? 6 : (int) (50.0f + 55.0f * t) + n;
                night.setPixelWord (x, y, 0xff000000u | (juce::uint32) juce::jlimit (0, 255, r) << 16
                                          | (juce::uint32) juce::jlimit (0, 255, g) << 8 | (juce::uint32) juce::jlimit (0, 255, b));
            }

        // Away from the picture's edges: the tower's middle, and the sky clear of it.
        const juce::Rectangle<int> measured (10, 40, w - 20, h - 50);
        forEachLook ({ std::pair { "Manga Lines", 40.0 }, std::pair { "Dot Halftone", 40.0 }, std::pair { "Pencil Sketch", 100.0 } }, night,
                     [&] (auto row, const XImage& image)
        {
            const auto grey = [&] (int x, int y) { return luminance (image.getPixelWord (x, y)); };
            const auto tower = meanOver (measured, [] (int x, int) { return x >= 125 && x < 155; }, grey);
            const auto sky = meanOver (measured, [] (int x, int) { return x < 100 || x >= 180; }, grey);
            EXPECT_GE (sky.value() - tower.value(), row.second) << sky.value() << " against " << tower.value();
        });
    }

    TEST_F (ShippedLookTest, PencilsDrawTheRocketsTowersOutOfACalmSky)
    {
        // On python3-skimage's rocket the pencils covered the sky with dense scribble and drew
        // the towers' thin lattices as little more than the sky's own grey: the towers' pixels
        // (those of the photograph darker than the sky beside them) were 48 and 31 levels darker
        // than the sky in Pencil Sketch at 400 and 1500 pixels wide, 22 and 17 in Grey Pencil,
        // the sky's grey deviating by 45 and 63, 57 and 75 within a square of a fiftieth of the
        // width. Stated bounds: the towers 40 levels darker than the sky at both sizes, and the
        // sky's deviation at most 40 at 400 pixels and 60 at 1500.
        const auto rocket = rocketPhoto();
        ASSERT_TRUE (rocket.isValid()) << needsSkimage;
        for (int width : { 400, 1500 })
        {
            SCOPED_TRACE ("at " + juce::String (width));
            const auto photo = atWidth (rocket, width);
            const int h = photo->getHeight();
            const auto x = [width] (int at) { return at * width / 640; };
            const auto y = [h] (int at) { return at * h / 427; };

            // Rectangles of the photograph's 640 x 427: open sky between the towers, and the towers.
            const std::vector<juce::Rectangle<int>> skies { { 100, 20, 60, 280 }, { 220, 20, 70, 280 }, { 360, 20, 60, 280 }, { 480, 20, 60, 280 } };
            const std::vector<juce::Rectangle<int>> towers { { 0, 0, 90, 360 }, { 560, 0, 80, 360 }, { 170, 130, 40, 230 }, { 435, 120, 35, 240 } };
            const auto inAny = [&] (const std::vector<juce::Rectangle<int>>& rs, int px, int py)
            {
                for (auto r : rs)
                    if (px >= x (r.getX()) && px < x (r.getRight()) && py >= y (r.getY()) && py < y (r.getBottom()))
                        return true;
                return false;
            };

            // The photograph's sky level row by row, so that a tower's pixel is one darker than the
            // sky at its own height (the sky lightens towards the horizon).
            std::vector<float> skyRow ((size_t) h, 0.0f);
            for (int py = 0; py < h; ++py)
            {
                float sum = 0.0f;
                int count = 0;
                for (int px = 0; px < width; ++px)
                    if (inAny (skies, px, py))
                        sum += luminance (photo->getPixelWord (px, py)), ++count;
                skyRow[(size_t) py] = count > 0 ? sum / (float) count : 0.0f;
            }
            const auto inSky = [&] (int px, int py) { return inAny (skies, px, py); };
            const auto inTower = [&] (int px, int py)
            {
                return ! inAny (skies, px, py) && inAny (towers, px, py) && luminance (photo->getPixelWord (px, py)) < skyRow[(size_t) py] - 12.0f;
            };

            forEachLook ({ "Pencil Sketch", "Grey Pencil" }, *photo, [&] (auto, const XImage& image)
            {
                const auto grey = [&] (int px, int py) { return luminance (image.getPixelWord (px, py)); };
                const auto sky = meanOver (image.getBounds(), inSky, grey), tower = meanOver (image.getBounds(), inTower, grey);
                ASSERT_GT (tower.count, 0);
                EXPECT_GE (sky.value() - tower.value(), 40.0) << sky.value() << " against " << tower.value();

                // The deviation of the grey within squares of the sky, on average.
                const int side = std::max (4, width / 50);
                Mean deviation;
                for (auto r : skies)
                    for (int top = y (r.getY()); top + side <= y (r.getBottom()); top += side)
                        for (int left = x (r.getX()); left + side <= x (r.getRight()); left += side)
                        {
                            const auto square = meanOver ({ left, top, side, side }, everywhere, grey);
                            const auto squares = meanOver ({ left, top, side, side }, everywhere, [&] (int px, int py) { return (double) grey (px, py) * grey (px, py); });
                            deviation.add (std::sqrt (std::max (0.0, squares.value() - square.value() * square.value())));
                        }
                ASSERT_GT (deviation.count, 0);
                EXPECT_LE (deviation.value(), width < 1000 ? 40.0 : 60.0);
            });
        }
    }

    TEST_F (ShippedLookTest, PaintedLooksKeepTheEyesAndMouthOfAFace)
    {
        // The painters' finest strokes were longer than an eye, and their detail map marked every
        // cell, so the eyes merged into the skin: Dabbed kept a third of their contrast against
        // the skin around them, Brush Strokes a fifth to a quarter. Stated bound: each eye and
        // the mouth keep at least 60 % of the photograph's contrast.
        FaceFixture fixture;
        forEachLook ({ "Dabbed", "Brush Strokes" }, *fixture.image, [&] (auto, const XImage& image)
        {
            for (auto& f : fixture.features)
            {
                const float photo = fixture.contrast (*fixture.image, f), painted = fixture.contrast (image, f);
                EXPECT_GE (painted, 0.6f * photo) << painted << " against the photograph's " << photo;
            }
        });
    }

    TEST_F (ShippedLookTest, ImpastoPaintsThePicturesEdgesLikeItsInside)
    {
        // Fewer strokes reach the picture's edges, and the canvas they leave clear showed the
        // white page: a light frame a few pixels wide where the picture has detail (on squares
        // of unlike colours, which keep the strokes short, the outer three pixels were 9 levels
        // lighter against the picture than the inside, and 6 % clear). Stated bounds: the outer
        // three pixels all round are covered (mean alpha at least 254) and, against the picture,
        // at most 6 levels lighter than a ring 20 to 40 pixels in.
        constexpr int w = 1500, h = 1000;
        auto photo = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                juce::Random cell ((x / 8) * 7919 + (y / 8));
                const int r = cell.nextInt (200), g = cell.nextInt (200), b = cell.nextInt (200);
                photo->setPixelWord (x, y, 0xff000000u | (juce::uint32) r << 16 | (juce::uint32) g << 8 | (juce::uint32) b);
            }
        auto image = render (look ("Impasto"), *photo);
        ASSERT_NE (image, nullptr);

        // The mean alpha, and the mean grey over white less the picture's, from `from` to `to`
        // pixels in from the edges.
        const auto ring = [&] (int from, int to)
        {
            const auto inRing = [&] (int x, int y) { const int in = std::min ({ x, y, w - 1 - x, h - 1 - y }); return in >= from && in < to; };
            const auto alpha = meanOver (photo->getBounds(), inRing, [&] (int x, int y) { return image->getPixelWord (x, y) >> 24; });
            const auto lighter = meanOver (photo->getBounds(), inRing, [&] (int x, int y)
                                           { return luminance (image->getPixelWord (x, y)) - luminance (photo->getPixelWord (x, y)); });
            return std::pair { alpha.value(), lighter.value() };
        };
        const auto [frameAlpha, frameLighter] = ring (0, 3);
        const auto [insideAlpha, insideLighter] = ring (20, 40);
        EXPECT_GE (frameAlpha, 254.0) << insideAlpha;
        EXPECT_LE (frameLighter - insideLighter, 6.0) << frameLighter << " at the edges, " << insideLighter << " inside";
    }

    TEST_F (ShippedLookTest, CartoonsDrawDarkOutlinesWhereSmoothCutoutHasNone)
    {
        // Ink: a luminance below 50, darker than any region of the fixture (its darkest, the
        // blue badge, stays above 60). Stated bounds: on the pixels within 2 of a region border
        // at least 15 % are ink in the cartoons, under 3 % in the paper cut; away from the
        // borders under 3 % in all of them (the inks draw outlines, not shading).
        LookFixture fixture;
        const auto regionAt = [&] (int x, int y) { return fixture.region[(size_t) (juce::jlimit (0, fixture.h - 1, y) * fixture.w + juce::jlimit (0, fixture.w - 1, x))]; };
        // How far the pixel is from another region along its row or column, 99 beyond 8.
        const auto fromBorder = [&] (int x, int y)
        {
            int nearest = 99;
            for (int d = -8; d <= 8; ++d)
                if (regionAt (x, y + d) != regionAt (x, y) || regionAt (x + d, y) != regionAt (x, y))
                    nearest = std::min (nearest, std::abs (d));
            return nearest;
        };
        const juce::Rectangle<int> measured (3, 3, fixture.w - 6, fixture.h - 6);
        forEachLook ({ std::pair { "Cartoon", true }, std::pair { "Bold Cartoon", true }, std::pair { "Comic Print", true },
                       std::pair { "Smooth Cutout", false } }, *fixture.image, [&] (auto row, const XImage& image)
        {
            const auto ink = [&] (int x, int y) { return luminance (image.getPixelWord (x, y)) < 50.0f ? 1.0 : 0.0; };
            const auto atBorder = meanOver (measured, [&] (int x, int y) { return fromBorder (x, y) <= 2; }, ink);
            const auto away = meanOver (measured, [&] (int x, int y) { return fromBorder (x, y) > 8; }, ink);
            if (row.second)
                EXPECT_GE (atBorder.value(), 0.15);
            else
                EXPECT_LT (atBorder.value(), 0.03);
            EXPECT_LT (away.value(), 0.03);
        });
    }
}

namespace quill::test
{
    namespace
    {
        // A photograph that uses every level but few of them much: a lit orange shape before a
        // grey-blue wall, in the middle tones, with noise, and a strip of every grey along the
        // bottom.
        std::unique_ptr<XImage> midTonePhoto()
        {
            constexpr int w = 240, h = 160;
            auto image = std::make_unique<XImage> (w, h, false);
            juce::Random noise (9);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const bool subject = (x - 150) * (x - 150) + (y - 70) * (y - 70) < 50 * 50;
                    const auto base = subject ? juce::Colour (0xffc07840u) : juce::Colour (0xff8890a0u);
                    auto c = base.withMultipliedBrightness (0.85f + 0.3f * (float) x / (float) w);
                    if (y >= h - 8)
                        c = juce::Colour::greyLevel ((float) (((y - (h - 8)) * w + x) % 256) / 255.0f);
                    image->setPixelWord (x, y, noisyPixel (c, noise, 4));
                }
            return image;
        }

        /** How far the picture's grey levels are from spread evenly: the largest difference
            between the share of pixels at or below a level and that level's share of the range
            (0 for a flat histogram, near 1 for a picture of one grey). */
        double distanceFromFlat (const XImage& image)
        {
            std::vector<int> counts (256, 0);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ++counts[(size_t) juce::jlimit (0, 255, (int) luminance (image.getPixelWord (x, y)))];
            const double n = (double) image.getWidth() * image.getHeight();
            double below = 0.0, largest = 0.0;
            for (int level = 0; level < 256; ++level)
            {
                below += counts[(size_t) level];
                largest = std::max (largest, std::abs (below / n - (level + 1) / 256.0));
            }
            return largest;
        }
    }

    TEST_F (ShippedLookTest, EqualizedSpreadsAPhotographsTonesThoughItUsesEveryLevel)
    {
        // The equaliser spreads the levels a picture uses, not its pixels, so a photograph that
        // uses every level passed it unchanged (here 0.44 from flat before and after). Stated
        // bound: the look's grey levels are at most two thirds as far from flat as the photograph's,
        // and the photograph's colours keep their hues (median within 10 degrees).
        const auto photo = midTonePhoto();
        std::set<int> used;
        for (int y = 0; y < photo->getHeight(); ++y)
            for (int x = 0; x < photo->getWidth(); ++x)
                used.insert (juce::Colour (photo->getPixelWord (x, y)).getBrightness() * 255.0f + 0.5f);
        ASSERT_EQ (256u, used.size()) << "the photograph uses every level";
        const auto image = render (look ("Equalized"), *photo);
        ASSERT_NE (image, nullptr);
        const double before = distanceFromFlat (*photo), after = distanceFromFlat (*image);
        EXPECT_LE (after, 0.67 * before) << before;

        // Above the strip of greys.
        const auto moves = valuesOver ({ 0, 0, photo->getWidth(), 150 }, [&] (int x, int y) { return juce::Colour (photo->getPixelWord (x, y)).getSaturation() > 0.25f; },
                                       [&] (int x, int y) { return hueDistance (colourAt (*image, x, y).getHue(), juce::Colour (photo->getPixelWord (x, y)).getHue()); });
        ASSERT_FALSE (moves.empty());
        EXPECT_LE (median (moves), 10.0f);
    }
}
