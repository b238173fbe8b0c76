/*
 * Renders small stroke scenes and checks the pixels, against golden images or by properties such
 * as painted bounds, alpha and equality of two renders. Scene builders hand over stroke lists,
 * render draws a list into a cleared image through renderInto, and drawStrokes is tried on juce
 * pictures. The fixture installs two test kernels, one that colours the stamps' mask and one that
 * counts blurs. The blur counters are shared by the tests, so SetUp clears them before a test
 * reads them. Cancellation comes from a CountingTarget, whose number is how many questions pass
 * before the answer turns to stop.
 */
#include "foundation/Strokes.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/GoldenImages.h"
#include "foundation/StrokeKernels.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    // The word of an untouched pixel in a cleared image, with alpha and colour channels all zero.
    constexpr juce::uint32 transparent = 0u;

    // The coloured mask of mode 1 as the stamp draw types rely on it: the colour, premultiplied,
    // with alpha = colour alpha x the tip's red / 256.
    std::unique_ptr<XImage> colouredMask (juce::Colour colour, const XImage& source, int)
    {
        auto out = std::make_unique<XImage> (source.getWidth(), source.getHeight(), true);
        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
            {
                const juce::uint32 red = (source.getPixelWord (x, y) >> 16) & 0xFF;
                // Integer division by 256 keeps a full tip just below the colour's alpha: alpha
                // 255 with red 255 gives 65025 / 256 = 254, and red 128 gives 127. The stamp
                // scenes' golden images depend on this rounding.
                const juce::uint32 a = colour.getAlpha() * red / 256;
                // The colour's own alpha bits are masked off and replaced by a before
                // premultiplying. The order matters, because premultiplying scales red, green and
                // blue by the alpha that is in the word at that moment.
                out->setPixelWord (x, y, premultiplyARGB ((colour.getARGB() & 0x00FFFFFFu) | (a << 24)));
            }
        return out;
    }

    // Both counters outlive a single test, so a test that checks them relies on the reset in
    // SetUp.
    int blurCalls = 0;
    float lastBlurRadius = 0;
    // Leaves the image untouched, so smeared scenes show the smear alone and the tests can still
    // tell how often, and with what radius, a blur was asked for.
    int countingBlur (XImage*, float radius, RenderContext*)
    {
        ++blurCalls;
        lastBlurRadius = radius;
        return 0;
    }

    // Keeps the two kernels installed from SetUp to TearDown, so that stamps can be drawn and
    // blurs counted without a test setting up anything itself.
    class StrokeDrawing : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            kernels.emplace (StrokeKernels::Functions { &colouredMask, &countingBlur });
            blurCalls = 0;
            lastBlurRadius = 0;
        }
        void TearDown() override { kernels.reset(); }

        // An optional lets a test swap the kernels midway: emplace destroys the old guard before
        // it constructs the new one, so the two installations do not overlap.
        std::optional<StrokeKernels::Installed::Scoped> kernels;
    };

    // Builds a stroke with nothing but positions. Width, colour and draw type stay at their
    // defaults (width 3, opaque black, ribbon) until the caller sets them.
    std::unique_ptr<Stroke> strokeThrough (std::initializer_list<std::pair<float, float>> xy)
    {
        auto s = std::make_unique<Stroke>();
        for (auto [x, y] : xy)
            s->addPoint ({ x, y });
        return s;
    }

    //==============================================================================
    // The scenes of the golden images (64 x 48 each).
    Strokes::Ptr ribbonScene()
    {
        Strokes::Ptr list = new Strokes();
        // A gentle arc: each point's sides follow the segment that leads to it.
        auto s = std::make_unique<Stroke>();
        // Eleven points, with t running from 0 to 1. They start at (6, 40), pass (32, 23) at t =
        // 0.5, where 40 - 14 - 3 = 23, and end at (58, 34), inside the 64 x 48 picture.
        for (int i = 0; i <= 10; ++i)
        {
            const float t = (float) i / 10.0f;
            s->addPoint ({ 6.0f + 52.0f * t, 40.0f - 56.0f * t * (1.0f - t) - 6.0f * t });
        }
        s->setWidths (2, 12, 4);
        // The end colour has alpha 0xC0, so the scene also covers a ribbon that fades from opaque
        // to partly transparent.
        s->setColours (juce::Colour (0xFFE02020), juce::Colour (0xFF20C020), juce::Colour (0xC02040E0));
        list->addStroke (std::move (s));
        return list;
    }

    Strokes::Ptr sprayScene()
    {
        Strokes::Ptr list = new Strokes();
        auto s = strokeThrough ({ { 8, 24 }, { 32, 12 }, { 56, 30 } });
        // Widths and colours come before makeBristles, because the bristles are scattered across
        // the width and take their colours from the stroke.
        s->setWidths (14, 14, 14);
        s->setColours (juce::Colour (0xFF803010), juce::Colour (0xFF803010), juce::Colour (0xFF803010));
        s->makeBristles (40, 1.5f);     // the spray tip's dot count and size
        s->setDrawType (Stroke::sprayStamps);
        list->addStroke (std::move (s));
        return list;
    }

    Strokes::Ptr softScene()
    {
        Strokes::Ptr list = new Strokes();
        auto s = strokeThrough ({ { 6, 30 }, { 30, 10 }, { 54, 34 } });
        s->setWidths (6, 16, 10);
        s->setColours (juce::Colour (0xFF2040C0), juce::Colour (0xFF20A0C0), juce::Colour (0xFF2040C0));
        s->setDrawType (Stroke::softStamps);
        list->addStroke (std::move (s));
        return list;
    }

    Strokes::Ptr polylineScene()
    {
        Strokes::Ptr list = new Strokes();
        auto s = strokeThrough ({ { 6, 38 }, { 20, 10 }, { 34, 38 }, { 48, 10 }, { 58, 30 } });
        s->setWidths (5, 5, 5);
        s->setColours (juce::Colours::black, juce::Colour (0xFF404080), juce::Colours::black);
        s->setDrawType (Stroke::polyline);
        list->addStroke (std::move (s));
        // This line keeps the default width 3 and opaque black. It covers y from 42.5 to 45.5, so
        // pixel row 44 lies wholly inside it, and DrawingKeepsWhatIsAroundTheStrokes relies on
        // that for an exact colour.
        auto t = strokeThrough ({ { 4, 44 }, { 60, 44 } });
        t->setDrawType (Stroke::polyline);
        list->addStroke (std::move (t));
        return list;
    }

    Strokes::Ptr smearScene()
    {
        // The same strokes as the polyline scene, so the two golden images differ by the smear
        // alone.
        auto list = polylineScene();
        list->setSmearLength (6);
        return list;
    }

    // Draws without a mask into a fresh cleared image, so a pixel that no stroke reaches stays
    // transparent. With a context, its area must have the size w x h, as renderInto refuses a
    // mismatch.
    std::unique_ptr<XImage> render (const Strokes& strokes, int w = 64, int h = 48, RenderContext* ctx = nullptr)
    {
        auto image = std::make_unique<XImage> (w, h, true);
        strokes.renderInto (*image, nullptr, ctx);
        return image;
    }

    //==============================================================================
    bool allWords (const XImage& image, juce::uint32 word)
    {
        // Stops at the first pixel that differs. Callers use it both ways: true shows that nothing
        // was drawn, false that at least one pixel was.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelWord (x, y) != word)
                    return false;
        return true;
    }
}

TEST_F (StrokeDrawing, GoldenImagesOfTheDrawTypes)
{
    struct Scene { const char* name; Strokes::Ptr strokes; };
    const Scene scenes[] = {
        { "ribbon", ribbonScene() },
        { "spray", sprayScene() },
        { "soft", softScene() },
        { "polyline", polylineScene() },
        { "smear", smearScene() },
    };
    for (auto& scene : scenes)
    {
        // Names the scene in failure messages, since the checks below are shared by the five
        // scenes.
        SCOPED_TRACE (scene.name);
        auto image = render (*scene.strokes);
        test::expectMatchesGolden (*image, "strokes", scene.name);
        // The same strokes draw the same pixels again.
        auto again = render (*scene.strokes);
        // Compares whole lines, stride times the 48 rows that render uses by default. A draw type
        // with unseeded randomness, for instance in the spray's dots, would fail here.
        EXPECT_EQ (std::memcmp (image->getPixelData(), again->getPixelData(), (size_t) image->getLineStride() * 48), 0);
    }
}

TEST_F (StrokeDrawing, GoldenImageOfDrawStrokes)
{
    // Onto an opaque picture through the offscreen image.
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    {
        // The inner block ends the graphics context before the picture is read for the comparison.
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xFFE8E0C8));
        auto strokes = polylineScene();
        drawStrokes (*strokes, g, nullptr);
    }
    test::expectMatchesGolden (XImage (picture), "strokes", "drawstrokes");
    // The polyline scene has smear length 0, and without a smear no blur may be asked for.
    EXPECT_EQ (blurCalls, 0);
}

TEST_F (StrokeDrawing, DrawingKeepsWhatIsAroundTheStrokes)
{
    // Onto an opaque picture, drawStrokes changes only the pixels the strokes cover.
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xFF336699));
    drawStrokes (*polylineScene(), g, nullptr);
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // (2, 2) and (63, 47) are clear of both strokes and must keep the fill exactly. (30, 44) lies
    // on the horizontal black line, which proves that something was drawn at all.
    EXPECT_EQ (data.getPixelColour (2, 2).getARGB(), 0xFF336699u);
    EXPECT_EQ (data.getPixelColour (63, 47).getARGB(), 0xFF336699u);
    EXPECT_EQ (data.getPixelColour (30, 44).getARGB(), 0xFF000000u);

    // renderInto leaves valid premultiplied pixels, also on anti-aliased edges.
    for (auto& scene : { ribbonScene(), polylineScene(), softScene(), smearScene() })
    {
        auto image = render (*scene);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // In a premultiplied word no colour channel exceeds alpha: 0x80404040 is valid,
                // 0x40800000 is not, because red 0x80 is above alpha 0x40. Edges are where
                // blending mistakes would show first, as their alpha is partial.
                const auto w = image->getPixelWord (x, y);
                const auto a = w >> 24;
                ASSERT_LE ((w >> 16) & 0xFF, a);
                ASSERT_LE ((w >> 8) & 0xFF, a);
                ASSERT_LE (w & 0xFF, a);
            }
    }
}

TEST_F (StrokeDrawing, WhatDrawsNothing)
{
    // The cases hold factories rather than strokes, because a stroke is handed over to its list by
    // unique_ptr and so cannot sit copyable in an initialiser list.
    struct Case { const char* what; std::function<std::unique_ptr<Stroke>()> make; };
    const Case cases[] = {
        { "ribbon of two points", [] { return strokeThrough ({ { 5, 5 }, { 40, 30 } }); } },
        { "polyline without points", [] { auto s = std::make_unique<Stroke>(); s->setDrawType (Stroke::polyline); return s; } },
        { "unknown draw type", [] { auto s = strokeThrough ({ { 5, 5 }, { 20, 30 }, { 40, 5 } }); s->setDrawType (3); return s; } },
        { "stamps of one point", [] { auto s = strokeThrough ({ { 20, 20 } }); s->setWidths (8, 8, 8); s->setDrawType (Stroke::softStamps); return s; } },
        { "stamps thinner than a pixel", [] { auto s = strokeThrough ({ { 5, 5 }, { 40, 30 } }); s->setWidths (0.5f, 0.5f, 0.5f); s->setDrawType (Stroke::softStamps); return s; } },
    };
    for (auto& c : cases)
    {
        // A new list for each case, so a stroke that does paint is blamed on its own case and not
        // on a later one.
        Strokes list;
        list.addStroke (c.make());
        auto image = render (list);
        EXPECT_TRUE (allWords (*image, transparent)) << c.what;
    }
}

TEST_F (StrokeDrawing, StampsStartOnTheSegmentStart)
{
    for (int type : { (int) Stroke::sprayStamps, (int) Stroke::softStamps })
    {
        // A segment shorter than one step holds a single stamp: its top-left is the start minus
        // half the width, truncated.
        auto single = strokeThrough ({ { 20.7f, 20.2f }, { 20.75f, 20.2f } });
        // Half of width 8 is 4, so the stamp's corner is (20.7 - 4, 20.2 - 4) = (16.7, 16.2),
        // truncated to (16, 16). The single stamp must therefore stay within x and y from 16 up to
        // 24.
        single->setWidths (8, 8, 8);
        single->makeBristles (30, 2.0f);
        single->setDrawType (type);
        Strokes one;
        one.addStroke (std::move (single));
        const auto bounds = test::paintedBounds (*render (one));
        // An empty rectangle would make the checks that follow meaningless, so the test ends here
        // if nothing was painted.
        ASSERT_FALSE (bounds.isEmpty()) << type;
        EXPECT_TRUE (juce::Rectangle<int> (16, 16, 8, 8).contains (bounds)) << type << ": " << bounds.toString();

        // A long segment from the same start paints from the same place on.
        auto longer = strokeThrough ({ { 20.7f, 20.2f }, { 50.0f, 20.2f } });
        longer->setWidths (8, 8, 8);
        longer->makeBristles (30, 2.0f);
        longer->setDrawType (type);
        Strokes many;
        many.addStroke (std::move (longer));
        const auto longBounds = test::paintedBounds (*render (many));
        // Equal left edges show that the first stamp sits on the segment's start whatever the
        // segment's length. The right edge passes x = 50 because stamps near the end reach up to
        // half a width beyond it.
        EXPECT_EQ (longBounds.getX(), bounds.getX()) << type;
        EXPECT_GT (longBounds.getRight(), 50) << type;
    }
}

TEST_F (StrokeDrawing, StampStepsOfZeroStillEnd)
{
    // A bristle width of 0 caps the spray step at 0 (and makes dots of no size).
    auto spray = strokeThrough ({ { 4, 4 }, { 60, 40 } });
    spray->setWidths (6, 6, 6);
    spray->makeBristles (10, 0.0f);
    spray->setDrawType (Stroke::sprayStamps);

    // No minimum step and no step factor.
    auto soft = strokeThrough ({ { 4, 40 }, { 60, 4 } });
    soft->setWidths (6, 6, 6);
    soft->setMinStep (0.0f);
    soft->setStepFactor (0.0f);
    soft->setDrawType (Stroke::softStamps);

    // With a step of 0 a naive walk would never move along its segment. Both strokes go into one
    // list, so the test passes only if both walks come to an end.
    Strokes list;
    list.addStroke (std::move (spray));
    list.addStroke (std::move (soft));
    auto image = render (list);
    // The spray's dots have no size, so it is the soft stroke that must leave paint: a zero step
    // may not be answered by skipping the stroke.
    EXPECT_FALSE (allWords (*image, transparent));
}

TEST_F (StrokeDrawing, StampsNeedTheColouredMaskKernel)
{
    // Replaces the fixture's kernels for the rest of this test. TearDown resets whichever guard is
    // held at that time.
    kernels.emplace (nullptr);
    auto image = render (*softScene());
    EXPECT_TRUE (allWords (*image, transparent));
    // The other draw types do not need it.
    EXPECT_FALSE (allWords (*render (*polylineScene()), transparent));
}

TEST_F (StrokeDrawing, FarAwayStampsAreSkippedQuickly)
{
    // A segment of a billion pixels that crosses the target: only the stamps near it are walked.
    auto s = strokeThrough ({ { -1.0e6f, 24 }, { 1.0e6f, 24 } });
    // The segment runs from x = -1000000 to 1000000, two million pixels, while stamps of width 6
    // can touch a 64 pixel wide target over only about 70 of them. Walking the rest one by one
    // would make the test very slow.
    s->setWidths (6, 6, 6);
    s->setDrawType (Stroke::softStamps);
    Strokes list;
    list.addStroke (std::move (s));
    auto image = render (list);
    const auto bounds = test::paintedBounds (*image);
    // The stamps must span the picture from edge to edge. One pixel of slack on either side allows
    // for where the steps happen to fall.
    EXPECT_LE (bounds.getX(), 1);
    EXPECT_GE (bounds.getRight(), 63);
}

TEST_F (StrokeDrawing, RenderIntoRefusesMismatchedSizes)
{
    auto strokes = polylineScene();
    // The target starts cleared and is reused for the three refusals. That works because each
    // check proves it is still empty before the next call.
    XImage target (64, 48, true);
    RenderContext wrongArea (nullptr, juce::Rectangle<int> (0, 0, 32, 48));
    strokes->renderInto (target, nullptr, &wrongArea);
    EXPECT_TRUE (allWords (target, 0u));

    XImage smallMask (10, 10, true);
    strokes->renderInto (target, &smallMask, nullptr);
    EXPECT_TRUE (allWords (target, 0u));

    // Stroke::draw likewise.
    strokes->getStroke (0).draw (target, &wrongArea);
    EXPECT_TRUE (allWords (target, 0u));
}

TEST_F (StrokeDrawing, MaskMultipliesTheDrawnAlpha)
{
    Strokes list;
    // The line covers y from 6 to 14 over the full width in opaque black, so the alpha found in
    // row 10 is the mask's level itself.
    auto s = strokeThrough ({ { 0, 10 }, { 64, 10 } });
    s->setWidths (8, 8, 8);
    s->setDrawType (Stroke::polyline);
    list.addStroke (std::move (s));

    // Three vertical bands: white up to x = 19, mid grey from 20 to 39, black from 40 on. With
    // stroke alpha 255 they leave 255, 255 x 128 / 255 = 128, and 0.
    XImage mask (64, 48, false);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            mask.setPixelWord (x, y, x < 20 ? 0xFFFFFFFFu : x < 40 ? 0xFF808080u : 0xFF000000u);

    XImage target (64, 48, true);
    list.renderInto (target, &mask, nullptr);
    EXPECT_EQ (target.getPixelWord (10, 10) >> 24, 255u);
    EXPECT_EQ (target.getPixelWord (30, 10) >> 24, 128u);
    EXPECT_EQ (target.getPixelWord (50, 10) >> 24, 0u);
    // The mask is grey here too, but no stroke passes, so the mask alone must not add paint.
    EXPECT_EQ (target.getPixelWord (30, 40), transparent);
}

TEST_F (StrokeDrawing, SmearIsTheSameWhateverTheTile)
{
    // Lines on whole pixels, so that drawing them shifted by a tile's origin covers exactly the
    // same pixels (anti-aliased edges may move by a level when shifted).
    Strokes::Ptr strokes = new Strokes();
    const std::pair<juce::Point<float>, juce::Point<float>> lines[] = {
        { { 2, 10 }, { 62, 10 } }, { { 40, 2 }, { 40, 46 } }, { { 10, 30 }, { 60, 30 } }, { { 50, 20 }, { 50, 44 } } };
    // Two of the colours are translucent (alpha 0xC0 and 0x80), so crossings depend on blending
    // and on drawing order, which the tile has to reproduce as well.
    const juce::Colour colours[] = { juce::Colour (0xFF203040), juce::Colour (0xC0A03020), juce::Colour (0xFF20A040), juce::Colour (0x80202080) };
    for (int i = 0; i < 4; ++i)
    {
        auto s = strokeThrough ({ { lines[i].first.x, lines[i].first.y }, { lines[i].second.x, lines[i].second.y } });
        // An even width around a whole coordinate puts the edges on pixel borders: width 4 at y =
        // 10 covers rows 8 to 11 exactly.
        s->setWidths (4, 4, 4);
        s->setColours (colours[i], colours[i], colours[i]);
        s->setEndCapStyle (0);
        s->setDrawType (Stroke::polyline);
        strokes->addStroke (std::move (s));
    }
    strokes->setSmearLength (6);
    auto whole = render (*strokes);
    // One smeared render asks for one blur, whatever the number of strokes.
    EXPECT_EQ (blurCalls, 1);
    EXPECT_EQ (lastBlurRadius, 0.5f);

    // The right half rendered as a tile of its own: pixels farther than the smear from the
    // tile's edge come out the same.
    RenderContext tileContext (nullptr, juce::Rectangle<int> (32, 0, 32, 48));
    // The tile is as large as the context's area, which renderInto demands. Its pixel (x - 32, y)
    // shows the picture's pixel (x, y).
    XImage tile (32, 48, true);
    strokes->renderInto (tile, nullptr, &tileContext);

    const int L = strokes->getSmearLength();
    int compared = 0;
    // With L = 6 the comparison starts at x = 39 and takes in 25 columns of 48 rows. Only the left
    // margin is left out, because the tile's other three edges are also edges of the whole
    // picture.
    for (int y = 0; y < 48; ++y)
        for (int x = 32 + L + 1; x < 64; ++x)
        {
            ASSERT_EQ (tile.getPixelWord (x - 32, y), whole->getPixelWord (x, y)) << x << "," << y;
            ++compared;
        }
    // Guards against a smear length that grows until the loop above compares nothing.
    EXPECT_GT (compared, 0);

    // The smear changed the picture.
    strokes->setSmearLength (0);
    auto plain = render (*strokes);
    EXPECT_NE (std::memcmp (plain->getPixelData(), whole->getPixelData(), (size_t) whole->getLineStride() * 48), 0);
}

TEST_F (StrokeDrawing, RenderIntoWithoutSmearDoesNotBlur)
{
    // The image returned is dropped; the blur counter is what this test looks at.
    render (*polylineScene());
    EXPECT_EQ (blurCalls, 0);
}

TEST_F (StrokeDrawing, RenderIntoStopsWhenCancelled)
{
    Strokes list;
    for (int i = 0; i < 30; ++i)
    {
        // Stroke i runs along y = i + 5, so the strokes fill y = 5 to 34 and a row tells which
        // strokes were reached.
        auto s = strokeThrough ({ { 2, (float) i + 5 }, { 60, (float) i + 5 } });
        s->setDrawType (Stroke::polyline);
        list.addStroke (std::move (s));
    }
    list.setSmearLength (3);

    // Asked before strokes 0, 10 and 20: stopped at the second question, after ten strokes.
    CountingTarget target (1);
    RenderContext context (&target);
    XImage image (64, 48, true);
    list.renderInto (image, nullptr, &context);
    // Row 9 belongs to strokes drawn before the stop. Row 25 is covered by strokes around number
    // 20, and the last one drawn, number 9 at y = 14, reaches down to 15.5 at most.
    EXPECT_NE (image.getPixelWord (30, 9) >> 24, 0u);
    EXPECT_EQ (image.getPixelWord (30, 25), transparent);
    // The list has a smear length of 3, yet a cancelled render must not go on to smear and blur
    // what it has.
    EXPECT_EQ (blurCalls, 0);
}

TEST_F (StrokeDrawing, DrawStrokesSmearsAndBlursOnlyWhenAsked)
{
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    juce::Graphics g (picture);

    drawStrokes (*polylineScene(), g, nullptr);
    EXPECT_EQ (blurCalls, 0);

    auto smeared = smearScene();
    drawStrokes (*smeared, g, nullptr);
    EXPECT_EQ (blurCalls, 1);
    EXPECT_EQ (lastBlurRadius, 0.5f);

    // The reference size is far larger than the picture: the smear keeps to the offscreen image.
    smeared->setReferenceSize (5000, 5000);
    drawStrokes (*smeared, g, nullptr);
    RenderContext bigArea (nullptr, juce::Rectangle<int> (-100, -100, 4000, 4000));
    drawStrokes (*smeared, g, &bigArea);
    // The count runs on from the 1 above: one more for the draw without a context and one for the
    // draw with the large area.
    EXPECT_EQ (blurCalls, 3);
}

TEST_F (StrokeDrawing, DrawStrokesDrawsNothingWhenCancelled)
{
    juce::Image picture (juce::Image::ARGB, 64, 48, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xFF102030));
        // Zero means that the very first question is answered with stop.
        CountingTarget target (0);
        RenderContext context (&target);
        drawStrokes (*smearScene(), g, &context);
    }
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // The fill was opaque and uniform, so a partly drawn offscreen image would show as a changed
    // pixel somewhere.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (data.getPixelColour (x, y).getARGB(), 0xFF102030u);
    EXPECT_EQ (blurCalls, 0);
}

TEST_F (StrokeDrawing, BristlesDrawInsteadOfTheStroke)
{
    auto s = strokeThrough ({ { 6, 20 }, { 30, 14 }, { 58, 26 } });
    s->setWidths (14, 14, 14);
    s->makeBristles (5, 1.5f);

    // Drawn with bristles: the same as the bristles drawn as ribbons of their own.
    Strokes withBristles;
    Strokes separately;
    for (int b = 0; b < s->getNumBristles(); ++b)
    {
        auto copy = std::make_unique<Stroke>();
        // Copies complete points, so width and colour come along with the position. The copies
        // keep the default draw type, ribbon.
        for (auto& p : s->getBristle (b).getPoints())
            copy->addPoint (p);
        separately.addStroke (std::move (copy));
    }
    // The stroke is moved into its list only after the loop has read its bristles; s is null from
    // here on.
    withBristles.addStroke (std::move (s));

    auto a = render (withBristles);
    auto b = render (separately);
    // Two blank images would also be equal, so first make sure that there is something to compare.
    EXPECT_FALSE (allWords (*a, transparent));
    EXPECT_EQ (std::memcmp (a->getPixelData(), b->getPixelData(), (size_t) a->getLineStride() * 48), 0);
}

