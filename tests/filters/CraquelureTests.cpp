// The crack network: its seed counts, the Voronoi diagram against a brute-force one, the points
// of a crack, the full-size network at a preview scale, and the same network on every render.
#include "tests/filters/FilterHarness.h"
#include "filters/generators/CraquelureGenerator.h"
#include "kernels/GeneratorKernels.h"
#include "kernels/VoronoiGenerator.h"
#include "tests/filters/GeneratorStyles.h"

using namespace quill;

namespace
{
    // Values are (property index, value) pairs, set in the order given; a property not listed
    // keeps the default of the new filter.
    GenericFilter::Ptr craquelure (std::vector<std::pair<int, double>> values = {})
    {
        GenericFilter::Ptr filter;
        EXPECT_EQ (0, createFilter (74, &filter));
        for (auto [index, value] : values)
            test::setNumber (*filter, index, value);
        return filter;
    }

    // The cast is unchecked and holds only because craquelure() creates type 74. The non-const
    // reference refuses a temporary, so callers must keep the filter in a variable while they use
    // the result.
    CraquelureGenerator& as (GenericFilter::Ptr& f)   { return static_cast<CraquelureGenerator&> (*f); }

    /** The part of the bisector of sites a and b inside the box and closer to them than to any
        other site, by clipping the bisector line against every other site's half-plane. */
    std::optional<juce::Line<double>> bruteForceEdge (const std::vector<float>& xs, const std::vector<float>& ys, int a, int b, double w, double h)
    {
        const double ax = xs[(size_t) a], ay = ys[(size_t) a], bx = xs[(size_t) b], by = ys[(size_t) b];
        // The direction d is the vector from a to b turned by 90 degrees and not normalised, so t
        // counts in site distances. Sites (20, 40) and (60, 40) give m = (40, 40), d = (0, 40); a
        // box height of 80 then leaves t in -1..1. Equal sites would give d = 0, so the caller
        // skips them.
        const double mx = (ax + bx) / 2, my = (ay + by) / 2, dx = -(by - ay), dy = bx - ax;
        double lo = -1e9, hi = 1e9;
        auto keep = [&] (double nx, double ny, double c)   // n . p <= c along p = m + t d
        {
            // Putting p = m + t d into n . p <= c leaves t * k <= r.
            const double k = nx * dx + ny * dy, r = c - (nx * mx + ny * my);
            // A bisector parallel to the boundary gets no limit on t: it lies wholly inside or
            // wholly outside.
            if (std::abs (k) < 1e-12)
                return r >= 0;
            // Dividing by a negative k turns the inequality round, so r / k is then a lower limit.
            if (k > 0) hi = std::min (hi, r / k); else lo = std::max (lo, r / k);
            return true;
        };
        bool ok = keep (1, 0, w) && keep (-1, 0, 0) && keep (0, 1, h) && keep (0, -1, 0);
        for (size_t j = 0; ok && j < xs.size(); ++j)
            if ((int) j != a && (int) j != b)
            {
                const double jx = xs[j], jy = ys[j];
                // "Closer to a than to j" with the squares cancelled. Testing a alone is enough,
                // as points of the bisector are equally far from b. A site j equal to a gives k =
                // 0 and r = 0 and cuts nothing.
                ok = keep (jx - ax, jy - ay, (jx * jx + jy * jy - ax * ax - ay * ay) / 2);
            }
        // Also drops pairs that touch in one point: for the diagonal of a lattice square, the
        // other two corners set both lo and hi to 0.
        if (! ok || hi - lo < 1e-3)
            return {};
        return juce::Line<double> (mx + lo * dx, my + lo * dy, mx + hi * dx, my + hi * dy);
    }
}

TEST_F (FilterTest, CraquelureSeedCounts)
{
    struct Case { int mode, density, count; };
    for (auto c : { Case { 0, 10, 629 }, Case { 1, 10, 625 }, Case { 0, 1, 10 } })
    {
        auto f = craquelure ({ { 1, c.mode }, { 2, c.density } });
        PseudoRandomTable table (0, 1.0);
        EXPECT_EQ (c.count, (int) as (f).makeSeeds (1000, 1000, table).xs.size()) << c.mode << " " << c.density;
    }
    auto invalid = craquelure ({ { 1, 5 } });
    PseudoRandomTable table (0, 1.0);
    EXPECT_TRUE (as (invalid).makeSeeds (1000, 1000, table).xs.empty()) << "an unknown mode gives no points";
}

TEST_F (FilterTest, VoronoiMatchesABruteForceDiagram)
{
    // The fixed seed repeats the same sites on every run, so a reported round number can be
    // reproduced.
    juce::Random random (77);
    for (int round = 0; round < 30; ++round)
    {
        const int n = 2 + round % 12;
        std::vector<float> xs, ys;
        for (int i = 0; i < n; ++i)
        {
            // Some sites on a coarse lattice, so that equal and aligned sites occur.
            const bool lattice = round % 3 == 0;
            xs.push_back (lattice ? (float) (random.nextInt (5) * 20) : random.nextFloat() * 100.0f);
            ys.push_back (lattice ? (float) (random.nextInt (4) * 20) : random.nextFloat() * 80.0f);
        }
        VoronoiGenerator voronoi;
        // The y bounds go in as 80, 0 here and as 0, 80 in the two-site case below; both orders
        // must give the same box.
        ASSERT_TRUE (voronoi.generate (xs.data(), ys.data(), n, 0.0f, 100.0f, 80.0f, 0.0f, 0.0f));

        std::map<std::pair<int, int>, juce::Line<double>> expected;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (xs[(size_t) a] != xs[(size_t) b] || ys[(size_t) a] != ys[(size_t) b])
                    if (auto e = bruteForceEdge (xs, ys, a, b, 100, 80))
                        expected[{ a, b }] = *e;

        // Equal sites stand as their first one: map the pair to the first equal index.
        auto first = [&] (int i) { for (int k = 0; k < i; ++k) if (xs[(size_t) k] == xs[(size_t) i] && ys[(size_t) k] == ys[(size_t) i]) return k; return i; };
        std::map<std::pair<int, int>, juce::Line<double>> found;
        // Edges of almost no length are left out, as the brute-force side has none. The key keeps
        // the generator's order, so siteA must map to a lower index than siteB to be found.
        for (auto& e : voronoi.getEdges())
            if (std::hypot (e.x2 - e.x1, e.y2 - e.y1) >= 1e-3)
                found[{ first (e.siteA), first (e.siteB) }] = juce::Line<double> (e.x1, e.y1, e.x2, e.y2);
        // Brute force finds an edge once per copy of a site: if sites 1 and 4 coincide, {1, 3} and
        // {3, 4} are the same edge, and only {1, 3} stays.
        std::map<std::pair<int, int>, juce::Line<double>> expectedFirst;
        for (auto& [pair, line] : expected)
            if (first (pair.first) == pair.first && first (pair.second) == pair.second)
                expectedFirst[pair] = line;

        // Equal sizes, together with the lookup of each expected pair, also rule out surplus
        // edges.
        ASSERT_EQ (expectedFirst.size(), found.size()) << "round " << round;
        for (auto& [pair, line] : expectedFirst)
        {
            ASSERT_TRUE (found.count (pair)) << round << ": " << pair.first << "-" << pair.second;
            const auto& got = found[pair];
            const double same = std::max (got.getStart().getDistanceFrom (line.getStart()), got.getEnd().getDistanceFrom (line.getEnd()));
            // An edge may run in either direction, so the better of the two pairings of its ends
            // counts.
            const double swapped = std::max (got.getStart().getDistanceFrom (line.getEnd()), got.getEnd().getDistanceFrom (line.getStart()));
            EXPECT_LT (std::min (same, swapped), 1e-2) << round << ": " << pair.first << "-" << pair.second;
        }
    }

    // Two sites: one edge, their bisector across the box.
    const float xs[] = { 20, 60 }, ys[] = { 40, 40 };
    VoronoiGenerator two;
    ASSERT_TRUE (two.generate (xs, ys, 2, 0, 100, 0, 80, 0));
    ASSERT_EQ (1u, two.getEdges().size());
    EXPECT_FLOAT_EQ (40.0f, two.getEdges()[0].x1);
    EXPECT_FLOAT_EQ (40.0f, two.getEdges()[0].x2);
    EXPECT_FLOAT_EQ (80.0f, std::abs (two.getEdges()[0].y2 - two.getEdges()[0].y1));
}

TEST_F (FilterTest, CrackPointsFollowTheNoiseLevelAndTheCrackLength)
{
    // Level 0: the start, one displaced middle point, the end.
    auto f = craquelure ({ { 3, 0 } });
    auto cracks = as (f).makeCracks (400, 400, nullptr);
    ASSERT_FALSE (cracks.empty());
    for (auto& c : cracks)
        ASSERT_EQ (3u, c.size());

    // Strength 0: straight lines.
    auto straight = craquelure ({ { 4, 0 } });
    for (auto& c : as (straight).makeCracks (400, 400, nullptr))
        for (auto& p : c)
        {
            juce::Point<float> foot;
            ASSERT_LT (juce::Line<float> (c.front(), c.back()).getDistanceFromPoint (p, foot), 1e-3f);
        }

    // The level is bounded by its range and by the crack's length (a pixel between points).
    struct Case { int level; float length; int levels; };
    // The expected values fit the largest L with 2^L <= length, held to the requested level and to
    // 0..16: length 100 gives 6, as 64 fits and 128 does not.
    for (auto c : { Case { 16, 100.0f, 6 }, Case { 16, 1.0e6f, 16 }, Case { 3, 5.0f, 2 }, Case { -4, 50.0f, 0 },
                    Case { 40, 1.0e9f, 16 }, Case { 3, 0.0f, 0 } })
        EXPECT_EQ (c.levels, CraquelureGenerator::levelsForLength (c.level, c.length)) << c.level << " " << c.length;

    std::vector<juce::Point<float>> points;
    PseudoRandomTable table (0, 1.0);
    ASSERT_TRUE (crackPolyline ({ 0, 0, 300, 0 }, points, 5, 0.2f, table, nullptr));
    // 2^5 + 2 points, thus 33 steps; the same sum gives the 3 points of level 0 above.
    EXPECT_EQ (34u, points.size());
    EXPECT_EQ (juce::Point<float> (300, 0), points.back());
    // The crack lies along x, so displacement across it leaves x evenly spaced: point 7 is at 7 *
    // 300 / 33, about 63.64.
    EXPECT_NEAR (300.0 / 33.0 * 7, points[7].x, 1e-3);
}

TEST_F (FilterTest, CraquelureIsTheSameNetworkAtEveryScaleAndRender)
{
    auto render = [] (int w, int h, float scale, int seed)
    {
        // Declared before the graph, which is given a pointer to env.target, so that the target
        // outlives it.
        test::TestRenderEnvironment env;
        env.target.width = w;
        env.target.height = h;
        env.target.scale = scale;
        GraphManager::Ptr graph (new GraphManager());
        graph->setRenderTargetContext (&env.target);
        auto f = craquelure ({ { 0, 1 }, { 6, seed } });
        graph->addFilter (f.get());
        f->invalidate();
        return f->getOutputPin (0)->getResult (juce::Rectangle<int> (w, h));
    };

    auto once = render (600, 300, 1.0f, 3), again = render (600, 300, 1.0f, 3), other = render (600, 300, 1.0f, 4);
    ASSERT_NE (once, nullptr);
    EXPECT_EQ (0, test::maxChannelDifference (*once, *again));
    // Two blank pictures would pass the equality above; a clear difference for another seed shows
    // that cracks are drawn.
    EXPECT_GT (test::maxChannelDifference (*once, *other), 100);

    // At scale 0.5 a 1000 x 500 picture shows the cracks of a full-size 2000 x 1000 render.
    auto full = render (2000, 1000, 1.0f, 3), half = render (1000, 500, 0.5f, 3);
    ASSERT_NE (half, nullptr);
    int inked = 0, matched = 0;
    // The one-pixel margin keeps the lookups below inside the full picture: x = 998 reaches 2 *
    // 998 + 3 = 1999.
    for (int y = 1; y < 499; ++y)
        for (int x = 1; x < 999; ++x)
            if ((half->getPixelWord (x, y) >> 24) > 100)
            {
                ++inked;
                bool near = false;
                // Half-size pixel x covers full-size pixels 2x and 2x + 1; -2..3 adds two pixels
                // on either side.
                for (int dy = -2; dy <= 3 && ! near; ++dy)
                    for (int dx = -2; dx <= 3 && ! near; ++dx)
                        near = (full->getPixelWord (2 * x + dx, 2 * y + dy) >> 24) > 0;
                matched += near ? 1 : 0;
            }
    // Requires a large sample, so that the 98 per cent below does not rest on a few pixels.
    EXPECT_GT (inked, 2000);
    EXPECT_GT (matched, inked * 98 / 100);
}
