/*
 * Checks traceHatchLines, which walks parallel lines over a picture and turns the dark stretches
 * into strokes. The tests feed it plain or patterned images and examine the strokes: their length,
 * straightness, coordinates and repeatability by seed. Helpers build filled images, read a
 * stroke's two ends and compare two stroke lists exactly. The last test cuts the walk into ranges
 * of lines, which must be joined in order to give the same list as a single call.
 */
#include "foundation/Strokes.h"
#include "tests/kit/RenderTargets.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace quill;
using namespace quill::test;

namespace
{
    // The image is created without clearing, so the loop has to write every line. The count passed
    // to fill_n is in pixels, not bytes.
    std::unique_ptr<XImage> filled (int w, int h, juce::uint32 word)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            std::fill_n (image->getLine (y), w, word);
        return image;
    }

    // Both helpers need a stroke with at least one point. They read the points after smoothing,
    // not the originals.
    juce::Point<float> firstPoint (const Stroke& s) { return { s.getPoint (0).x, s.getPoint (0).y }; }
    juce::Point<float> lastPoint (const Stroke& s)  { return { s.getPoints().back().x, s.getPoints().back().y }; }

    // Compares positions exactly and in order, so the same strokes in another order count as
    // different. Width and colour are not looked at. Two empty lists are the same, which is why
    // callers also check that there are strokes.
    bool sameStrokes (const Strokes& a, const Strokes& b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
        {
            const auto& p = a.getStroke (i).getPoints();
            const auto& q = b.getStroke (i).getPoints();
            if (p.size() != q.size())
                return false;
            for (size_t k = 0; k < p.size(); ++k)
                if (p[k].x != q[k].x || p[k].y != q[k].y)
                    return false;
        }
        return true;
    }
}

TEST (StrokeHatching, WhiteImageGivesNoStrokes)
{
    auto white = filled (80, 60, 0xFFFFFFFFu);
    Strokes strokes;
    // Three directions, including a quarter turn, so that a border pixel wrongly taken for dark in
    // one direction is noticed.
    for (float angle : { 0.0f, 0.7f, 1.5707964f })
        strokes.traceHatchLines (*white, { 0, 0, 80, 60 }, 4.0f, angle, 0.5f, 10, 1, nullptr);
    EXPECT_EQ (strokes.size(), 0);
}

TEST (StrokeHatching, BlackAreaGivesChainsOfCapLongStrokes)
{
    auto black = filled (64, 48, 0xFF000000u);
    Strokes strokes;
    strokes.traceHatchLines (*black, { 0, 0, 64, 48 }, 6.0f, 0.0f, 0.0f, 10, 3, nullptr);
    // About ten lines, 6 apart, cross the 64 pixels of width, and runs of some 10 steps cut each
    // line's 48 pixels into four or more pieces, so 20 is a low bar.
    ASSERT_GT (strokes.size(), 20);

    int atEdges = 0;
    for (int i = 0; i < strokes.size(); ++i)
    {
        const auto& s = strokes.getStroke (i);
        // A run is reduced to five points and then smoothed, so the originals number five whatever
        // the run's length, while the flattened points may number otherwise.
        EXPECT_EQ (s.getOriginals().size(), 5u);
        EXPECT_TRUE (s.isSmoothed());
        EXPECT_EQ (s.getSmoothingTolerance(), 10.0);
        const auto a = firstPoint (s), b = lastPoint (s);
        EXPECT_EQ (a.x, b.x);                     // vertical lines, no swing
        const float steps = b.y - a.y;
        // A run that touches the top or bottom of the area may have been cut short, so it has an
        // upper limit only. The other runs ended by their own length and must reach at least 8
        // steps for a setting of 10.
        if (b.y >= 47.0f || a.y <= 0.0f)
        {
            ++atEdges;                            // cut by the area's edge
            EXPECT_LE (steps, 11.0f);
        }
        else
        {
            EXPECT_GE (steps, 8.0f) << i;
            EXPECT_LE (steps, 11.0f) << i;
        }
        for (auto& p : s.getPoints())
        {
            EXPECT_EQ (p.colour.getARGB(), 0xFF000000u);
            EXPECT_EQ (p.width, 3.0f);
            EXPECT_EQ (p.z, 0.0f);
        }
        // Touching: the next run of the same line starts one step after this one ends.
        if (i + 1 < strokes.size() && firstPoint (strokes.getStroke (i + 1)).x == a.x)
            EXPECT_EQ (firstPoint (strokes.getStroke (i + 1)).y, b.y + 1.0f);
    }
    // Makes sure that the branch for cut runs was really taken.
    EXPECT_GT (atEdges, 0);
}

TEST (StrokeHatching, SameSeedSameStrokesOtherSeedOtherStrokes)
{
    auto image = filled (70, 50, 0xFFFFFFFFu);
    for (int y = 10; y < 40; ++y)
        for (int x = 5; x < 60; ++x)
            image->setPixelWord (x, y, (x / 7 + y / 5) % 3 == 0 ? 0xFFFFFFFFu : 0xFF202020u);

    // The pattern alternates cells of 7 x 5 pixels: at (5, 10) the sum is 0 + 2 = 2, dark, and at
    // (7, 10) it is 1 + 2 = 3, white. Runs therefore begin and end inside the picture, not just at
    // its edges.
    Strokes a, b, c;
    a.traceHatchLines (*image, { 0, 0, 70, 50 }, 5.0f, 0.6f, 0.8f, 12, 42, nullptr);
    b.traceHatchLines (*image, { 0, 0, 70, 50 }, 5.0f, 0.6f, 0.8f, 12, 42, nullptr);
    c.traceHatchLines (*image, { 0, 0, 70, 50 }, 5.0f, 0.6f, 0.8f, 12, 43, nullptr);
    // Without this, two empty lists would pass as equal.
    ASSERT_GT (a.size(), 0);
    EXPECT_TRUE (sameStrokes (a, b));
    EXPECT_FALSE (sameStrokes (a, c));

    // Seeds at the ends of the integer range stay usable.
    for (int seed : { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -17 })
    {
        // Repeatability is checked for the extreme seeds too, not only that they give strokes.
        Strokes x, y;
        x.traceHatchLines (*image, { 0, 0, 70, 50 }, 5.0f, 0.6f, 0.8f, 12, seed, nullptr);
        y.traceHatchLines (*image, { 0, 0, 70, 50 }, 5.0f, 0.6f, 0.8f, 12, seed, nullptr);
        EXPECT_GT (x.size(), 0);
        EXPECT_TRUE (sameStrokes (x, y));
    }
}

TEST (StrokeHatching, WithoutWavinessPointsLieOnTheRun)
{
    auto black = filled (60, 60, 0xFF000000u);
    for (float angle : { 0.3f, 1.0f, -0.8f })
    {
        Strokes strokes;
        strokes.traceHatchLines (*black, { 0, 0, 60, 60 }, 7.0f, angle, 0.0f, 15, 9, nullptr);
        ASSERT_GT (strokes.size(), 0);
        for (int i = 0; i < strokes.size(); ++i)
        {
            const auto& s = strokes.getStroke (i);
            const auto a = firstPoint (s), b = lastPoint (s);
            // A unit vector from the first to the last point. The two ends must differ, or this
            // divides by zero.
            const auto dir = (b - a) / a.getDistanceFrom (b);
            for (auto& p : s.getOriginals())
            {
                const auto v = juce::Point<float> (p.x, p.y) - a;
                // The cross product with a unit vector is the sideways distance from the line: for
                // a direction of (0, 1) and v = (2, 5) it is 2 x 1 - 5 x 0 = 2. The small
                // tolerance absorbs float rounding.
                EXPECT_NEAR (v.x * dir.y - v.y * dir.x, 0.0f, 1e-3) << angle;
            }
        }

        // With waviness the points swing off the segment.
        Strokes wavy;
        wavy.traceHatchLines (*black, { 0, 0, 60, 60 }, 7.0f, angle, 1.0f, 15, 9, nullptr);
        float largest = 0;
        for (int i = 0; i < wavy.size(); ++i)
        {
            const auto& s = wavy.getStroke (i);
            const auto a = firstPoint (s), b = lastPoint (s);
            const auto dir = (b - a) / a.getDistanceFrom (b);
            for (auto& p : s.getOriginals())
            {
                const auto v = juce::Point<float> (p.x, p.y) - a;
                largest = std::max (largest, std::abs (v.x * dir.y - v.y * dir.x));
            }
        }
        // Shows that waviness has a visible effect. The upper limit is twice the amplitude because
        // the line is drawn through the stroke's own ends, which may swing to one side while a
        // point between them swings to the other.
        EXPECT_GT (largest, 0.5f);
        EXPECT_LE (largest, 7.0f);    // twice the amplitude of 3.5
    }
}

TEST (StrokeHatching, TransparentPixelsCountAsDark)
{
    // The word 0 has the same colour channels as black and differs in alpha alone, so darkness has
    // to come from the colour.
    auto clear = filled (40, 40, 0u);
    Strokes strokes;
    strokes.traceHatchLines (*clear, { 0, 0, 40, 40 }, 5.0f, 0.0f, 0.0f, 10, 1, nullptr);
    EXPECT_GT (strokes.size(), 0);
}

TEST (StrokeHatching, PointsAreRelativeToTheArea)
{
    // The lower-right quarter of a 64 x 64 picture, dark.
    auto tile = filled (32, 32, 0xFF000000u);
    RenderContext context (nullptr, juce::Rectangle<int> (32, 32, 32, 32));
    // The area starts at (32, 32) of the picture. Points given in picture coordinates would lie
    // between 32 and 64 and break the upper bound of 33 below.
    Strokes strokes;
    strokes.traceHatchLines (*tile, { 0, 0, 64, 64 }, 4.0f, 0.4f, 0.0f, 10, 5, &context);
    ASSERT_GT (strokes.size(), 0);
    for (int i = 0; i < strokes.size(); ++i)
        for (auto& p : strokes.getStroke (i).getOriginals())
        {
            // A run ends at the first step outside the area, less than a pixel beyond it.
            EXPECT_GT (p.x, -1.0f);
            EXPECT_GT (p.y, -1.0f);
            EXPECT_LT (p.x, 33.0f);
            EXPECT_LT (p.y, 33.0f);
        }
}

TEST (StrokeHatching, DegenerateSettingsStillGiveSoundStrokes)
{
    auto black = filled (50, 40, 0xFF000000u);
    // Degenerate values must be raised to something usable: a run length below 1 or a spacing of 0
    // could otherwise keep a walk from advancing.
    struct Case { const char* what; juce::Rectangle<int> full; float spacing, angle; int runLength; };
    const Case cases[] = {
        { "run length 0", { 0, 0, 50, 40 }, 5.0f, 0.0f, 0 },
        { "negative run length", { 0, 0, 50, 40 }, 5.0f, 0.5f, -3 },
        { "spacing 0", { 0, 0, 50, 40 }, 0.0f, 0.2f, 10 },
        { "negative spacing", { 0, 0, 50, 40 }, -2.0f, 0.2f, 10 },
    };
    for (auto& c : cases)
    {
        Strokes strokes;
        RenderContext context (nullptr, juce::Rectangle<int> (0, 0, 50, 40));
        strokes.traceHatchLines (*black, c.full, c.spacing, c.angle, 0.7f, c.runLength, 2, &context);
        EXPECT_GT (strokes.size(), 0) << c.what;
        // The run length counts as at least 1 and the spacing as at least 0.5. For run length 0
        // with spacing 5 this allows 1 + 2 + 3.5 = 6.5 pixels; for spacing 0 with run length 10 it
        // allows 10 + 2 + 0.35 = 12.35. The last term is the swing of both ends together.
        const float longest = (float) std::max (1, c.runLength) + 2.0f + 0.7f * std::max (c.spacing, 0.5f);
        for (int i = 0; i < strokes.size(); ++i)
        {
            const auto& s = strokes.getStroke (i);
            // Stops at the first point that is not a number or is infinite, as distances taken
            // from it would say nothing.
            for (auto& p : s.getPoints())
                ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y)) << c.what;
            EXPECT_LE (firstPoint (s).getDistanceFrom (lastPoint (s)), longest) << c.what << " stroke " << i;
        }
    }
}

TEST (StrokeHatching, RunsOpenAtTheEndOfALineCloseThere)
{
    // Lines three heights long, nearly horizontal, in a picture far wider than tall: those that
    // cross the top or bottom edge end inside the picture with a run still open.
    auto black = filled (1000, 10, 0xFF000000u);
    // The run length of 100 is far above the 30 pixels of a line, so a run cannot close by
    // reaching its length. It has to close where the line or the dark area ends.
    Strokes strokes;
    strokes.traceHatchLines (*black, { 0, 0, 1000, 10 }, 2.0f, 1.5f, 0.0f, 100, 4, nullptr);
    ASSERT_GT (strokes.size(), 0);
    for (int i = 0; i < strokes.size(); ++i)
    {
        const auto& s = strokes.getStroke (i);
        // Every run pairs with its own end: no stroke is longer than a line.
        EXPECT_LE (firstPoint (s).getDistanceFrom (lastPoint (s)), 30.0f) << i;
        // A run closed without an end of its own could collapse to a single place, which would
        // show as length 0.
        EXPECT_GT (firstPoint (s).getDistanceFrom (lastPoint (s)), 0.0f) << i;
        EXPECT_GT (firstPoint (s).x, 400.0f) << i;
    }
}

TEST (StrokeHatching, CancelledTracingAddsNothing)
{
    auto black = filled (40, 40, 0xFF000000u);
    Strokes strokes;
    auto existing = std::make_unique<Stroke>();
    existing->addPoint ({ 1, 1 });
    strokes.addStroke (std::move (existing));

    // Five questions pass, so the walk is stopped after it has begun. The list must keep the
    // stroke it had and take no partial result, unlike getStrokesInRect, which returns what it
    // found so far.
    CountingTarget target (5);
    RenderContext context (&target);
    strokes.traceHatchLines (*black, { 0, 0, 40, 40 }, 4.0f, 0.0f, 0.0f, 10, 1, &context);
    EXPECT_EQ (strokes.size(), 1);
}

// Ranges of the walk's lines, joined in order, give the whole walk's strokes, on the whole picture
// and on a tile of it; the count is the walk's own (a range past it adds nothing).
TEST (StrokeHatching, RangesOfLinesJoinIntoTheWholeWalk)
{
    auto image = filled (90, 70, 0xFFFFFFFFu);
    for (int y = 5; y < 65; ++y)
        for (int x = 3; x < 88; ++x)
            image->setPixelWord (x, y, (x / 6 + y / 4) % 3 == 0 ? 0xFFFFFFFFu : 0xFF303030u);
    const juce::Rectangle<int> full (0, 0, 90, 70);
    RenderContext tile (nullptr, juce::Rectangle<int> (30, 20, 40, 30));
    auto tileImage = std::make_unique<XImage> (40, 30, false);
    // Copies the 40 x 30 pixels under the tile's area, from column 30 and row 20 on, so the tile
    // sees the same dark cells as the whole picture.
    for (int y = 0; y < 30; ++y)
        std::copy_n (image->getLine (20 + y) + 30, 40, tileImage->getLine (y));

    for (auto* context : { (RenderContext*) nullptr, &tile })
        for (float spacing : { 3.0f, 0.7f })
        {
            SCOPED_TRACE (testing::Message() << (context != nullptr ? "tile" : "whole") << ", spacing " << spacing);
            const auto& picture = context != nullptr ? *tileImage : *image;
            Strokes whole, joined;
            whole.traceHatchLines (picture, full, spacing, 0.9f, 0.5f, 9, 7, context);
            const int count = Strokes::countHatchLines (picture, full, spacing, context);
            // The lines are spread over three times the larger side, 3 x 90 = 270. Spacing 3 gives
            // 90 lines, and 0.7 gives 385.7, rounded up to 386. The tile must get the same count,
            // or its ranges would mean other lines.
            EXPECT_EQ (count, (int) std::ceil (270.0f / spacing));
            // Pieces of 13 lines do not divide 90 or 386, so the last range starts inside the walk
            // and runs past its end: for 90 it begins at 78 and asks for lines up to 90, one more
            // than there are.
            for (int first = 0; first <= count; first += 13)
            {
                Strokes piece;
                piece.traceHatchLines (picture, full, spacing, 0.9f, 0.5f, 9, 7, context, first, 13);
                // Moves the strokes over and leaves the piece empty. Taking the pieces in rising
                // order is essential, because sameStrokes compares by position in the list.
                joined.takeStrokesFrom (piece);
                EXPECT_EQ (0, piece.size());
            }
            ASSERT_GT (whole.size(), 0);
            EXPECT_TRUE (sameStrokes (whole, joined));
        }
}
