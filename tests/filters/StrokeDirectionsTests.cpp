// The stroke directions filter through graphs: a field of zero vectors on a flat picture, vertical
// tangents along a vertical edge, tiles equal to the whole field at both scales, the largest
// gradient measured once per invalidation, and overlapping requests from many threads at once
// computing each vector once.
#include "tests/filters/StyleFixtures.h"
#include "filters/artistic/StrokeDirectionsTF.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <atomic>
#include <future>
#include <thread>

using namespace quill;

namespace
{
    /** A graph of the source and a stroke directions filter on it. */
    struct DirectionsGraph
    {
        // Connects the source's output 0 to the filter's input 0, then sets the given { index,
        // value } pairs: { 0, 3 } puts 3 into property 0. Properties that are not listed are left
        // alone.
        DirectionsGraph (const juce::File& photo, float scale = 1.0f, std::vector<std::pair<int, int>> values = {})
            : harness (std::initializer_list<int> {}, photo, scale)
        {
            // EXPECT rather than ASSERT, because a fatal assertion returns in a way that a
            // constructor does not allow.
            EXPECT_EQ (0, createFilter (30, &filter));
            harness.graph->addFilter (filter.get());
            EXPECT_EQ (0, harness.graph->connectPins (harness.filterOfType (0)->getOutputPin (0), filter->getInputPin (0)));
            for (auto [index, value] : values)
                test::FilterHarness::setValue (*filter, index, value);
        }

        // A cast to a reference throws std::bad_cast if output 0 is another kind of pin, so
        // callers have no null to check.
        VectorFieldOutputPin& pin()   { return dynamic_cast<VectorFieldOutputPin&> (*filter->getOutputPin (0)); }
        juce::Rectangle<int> area()   { return pin().getOutputArea().value_or (juce::Rectangle<int>()); }

        test::FilterHarness harness;
        GenericFilter::Ptr filter;
    };

    /** The part of the field under the rectangle (field coordinates). */
    VectorField2D::Ptr partOf (const VectorField2D& field, juce::Rectangle<int> r)
    {
        // The copy is indexed from 0: for r at (150, 0), part (0, 0) is field (150, 0). The
        // rectangle must lie inside the field, so callers intersect it with the area first.
        VectorField2D::Ptr part (new VectorField2D (r.getWidth(), r.getHeight(), true));
        for (int y = 0; y < part->getHeight(); ++y)
            for (int x = 0; x < part->getWidth(); ++x)
                part->set (x, y, field.get (r.getX() + x, r.getY() + y));
        return part;
    }

    // Compares components, not lengths: (1, 0) against (0.5, 0.25) gives 0.5. The loops follow the
    // size of a, so b must be at least as large, and whatever it has beyond a is not compared.
    float largestDifference (const VectorField2D& a, const VectorField2D& b)
    {
        float worst = 0.0f;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.get (x, y), q = b.get (x, y);
                worst = juce::jmax (worst, std::abs (p.x - q.x), std::abs (p.y - q.y));
            }
        return worst;
    }
}

TEST_F (FilterTest, StrokeDirectionsOfFlatAndOfAVerticalEdge)
{
    juce::Image flat (juce::Image::ARGB, 80, 60, false);
    flat.clear (flat.getBounds(), juce::Colour (0xff808080));
    DirectionsGraph plain (test::writeImageFile (flat, "flat-directions.png"));
    auto zero = plain.pin().getVectorField (plain.area(), nullptr);
    ASSERT_NE (zero, nullptr);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (0.0f, zero->get (x, y).x + std::abs (zero->get (x, y).y));

    juce::Image edge (juce::Image::ARGB, 80, 60, false);
    edge.clear (edge.getBounds(), juce::Colours::black);
    edge.clear ({ 40, 0, 40, 60 }, juce::Colours::white);
    // Black ends at column 39 and white starts at column 40, so the gradient runs along x and the
    // tangent, at right angles to it, along y.
    DirectionsGraph edged (test::writeImageFile (edge, "edge-directions.png"), 1.0f, { { 0, 2 }, { 1, 3 } });
    auto field = edged.pin().getVectorField (edged.area(), nullptr);
    ASSERT_NE (field, nullptr);
    // Only rows 10 to 49 are checked, away from the top and bottom borders.
    for (int y = 10; y < 50; ++y)
    {
        const auto v = field->get (40, y);
        EXPECT_NEAR (0.0f, v.x, 1.0e-4f) << y;
        // The sign is left open, as (0, 1) and (0, -1) follow the same edge.
        EXPECT_NEAR (1.0f, std::abs (v.y), 1.0e-4f) << y;
    }
}

TEST_F (FilterTest, StrokeDirectionTilesEqualTheWholeFieldAndMeasureOnce)
{
    const auto photo = test::writeFilterPhoto ("directions.png", 600, 400);
    for (float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        const std::vector<std::pair<int, int>> values { { 0, 3 }, { 1, 4 }, { 2, 6 } };
        // Two graphs with equal settings: the tiled one is never asked for the whole field, so its
        // vectors cannot come from such a request.
        DirectionsGraph whole (photo, scale, values), tiled (photo, scale, values);
        auto expected = whole.pin().getVectorField (whole.area(), nullptr);
        ASSERT_NE (expected, nullptr);

        const auto area = tiled.area();
        std::vector<juce::Rectangle<int>> tiles;
        // A 600 x 400 area gives columns at 0, 256 and 512 and rows at 0 and 256: six tiles, the
        // last cut to 88 x 144. A 300 x 200 area gives two, the second 44 x 200.
        for (int y = 0; y < area.getHeight(); y += 256)
            for (int x = 0; x < area.getWidth(); x += 256)
                tiles.push_back (juce::Rectangle<int> (x, y, 256, 256).getIntersection (area));

        // Sized before the threads start: each writes only its own slot, and a resize while they
        // run would move the slots.
        std::vector<VectorField2D::Ptr> parts (tiles.size());
        std::vector<std::thread> pool;
        // The index is captured by value, since the loop variable changes while the threads run.
        for (size_t i = 0; i < tiles.size(); ++i)
            pool.emplace_back ([&, i] { parts[i] = tiled.pin().getVectorField (tiles[i], nullptr); });
        for (auto& t : pool)
            t.join();

        for (size_t i = 0; i < tiles.size(); ++i)
        {
            ASSERT_NE (parts[i], nullptr);
            VectorField2D part (tiles[i].getWidth(), tiles[i].getHeight(), true);
            for (int y = 0; y < part.getHeight(); ++y)
                for (int x = 0; x < part.getWidth(); ++x)
                    part.set (x, y, expected->get (tiles[i].getX() + x, tiles[i].getY() + y));
            // No tolerance: where the tile borders fall must not change a vector.
            EXPECT_EQ (0.0f, largestDifference (part, *parts[i])) << tiles[i].toString();
        }
        EXPECT_EQ (1, dynamic_cast<StrokeDirectionsTF&> (*tiled.filter).getMeasurements());

        // Property 2 goes from 6 to 2, which invalidates the measured gradient. One tile is then
        // enough to raise the count from 1 to 2.
        test::FilterHarness::setValue (*tiled.filter, 2, 2);
        ASSERT_NE (tiled.pin().getVectorField (tiles[0], nullptr), nullptr);
        EXPECT_EQ (2, dynamic_cast<StrokeDirectionsTF&> (*tiled.filter).getMeasurements());
    }
}

// Brush tiles ask for their field with wide margins, eight at once: the parts they share are
// computed by one of them while the others wait, not side by side.
TEST_F (FilterTest, OverlappingRequestsFromManyThreadsComputeEachVectorOnce)
{
    const auto photo = test::writeFilterPhoto ("directions-together.png", 600, 400);
    const std::vector<std::pair<int, int>> values { { 0, 3 }, { 1, 4 }, { 2, 6 } };
    DirectionsGraph whole (photo, 1.0f, values);
    const auto expected = whole.pin().getVectorField (whole.area(), nullptr);
    ASSERT_NE (expected, nullptr);

    // 150: requests of 400 pixels, cut into the 256-pixel tiles of the area's grid; 40: requests
    // of 180 pixels, each one piece.
    for (int margin : { 150, 40 })
    {
        SCOPED_TRACE (margin);
        DirectionsGraph tiled (photo, 1.0f, values);
        const auto area = tiled.area();
        std::vector<juce::Rectangle<int>> requests;
        // A 600 x 400 area gives 6 x 4 = 24 requests. Those near the border shrink: with margin
        // 150 the first is (-150, -150, 400, 400), cut to (0, 0, 250, 250).
        for (int y = 0; y < area.getHeight(); y += 100)
            for (int x = 0; x < area.getWidth(); x += 100)
                requests.push_back (juce::Rectangle<int> (x, y, 100, 100).expanded (margin).getIntersection (area));

        std::vector<VectorField2D::Ptr> parts (requests.size());
        std::atomic<size_t> next { 0 };
        // Holds the threads back until all are launched. Without it the early ones could finish
        // before the late ones start, and little would overlap.
        std::atomic<bool> go { false };
        // Declared after everything the lambdas capture by reference: if an assertion leaves the
        // test early, the futures are destroyed first, and those of std::async wait for their
        // threads.
        std::vector<std::future<void>> threads;
        for (int t = 0; t < 8; ++t)
            threads.push_back (std::async (std::launch::async, [&]
            {
                while (! go.load())
                    std::this_thread::yield();
                // Each index goes to exactly one thread, so no two write the same slot; a thread
                // ends once it draws an index past the last request.
                for (size_t i; (i = next++) < requests.size();)
                    parts[i] = tiled.pin().getVectorField (requests[i], nullptr);
            }));
        go = true;
        for (auto& t : threads)
            ASSERT_EQ (t.wait_for (std::chrono::seconds (120)), std::future_status::ready);

        // For 600 x 400 the count must be 240,000, although the requests add up to 2,400,000
        // vectors with margin 150 and 640,000 with margin 40.
        EXPECT_EQ (tiled.pin().getPixelsCalculated(), (juce::int64) area.getWidth() * area.getHeight());
        EXPECT_EQ (1, dynamic_cast<StrokeDirectionsTF&> (*tiled.filter).getMeasurements());
        for (size_t i = 0; i < requests.size(); ++i)
        {
            ASSERT_NE (parts[i], nullptr);
            EXPECT_EQ (0.0f, largestDifference (*partOf (*expected, requests[i]), *parts[i])) << requests[i].toString();
        }
    }
}

// A reader holding the pin's lock (its picture's getResult) cannot wait for a tile another
// thread computes, since that thread stores under the lock: it computes the tile itself.
TEST_F (FilterTest, AReaderHoldingThePinLockGoesOnBesideThreadsComputingTiles)
{
    const auto photo = test::writeFilterPhoto ("directions-held.png", 600, 400);
    DirectionsGraph whole (photo), tiled (photo);
    const auto expected = whole.pin().getVectorField (whole.area(), nullptr);
    ASSERT_NE (expected, nullptr);

    const auto area = tiled.area();
    std::atomic<bool> go { false };
    std::vector<std::future<VectorField2D::Ptr>> askers;
    for (int t = 0; t < 4; ++t)
        askers.push_back (std::async (std::launch::async, [&, t]
        {
            while (! go.load())
                std::this_thread::yield();
            // Clipped to 600 x 400, the four requests span columns 0-349, 0-499, 100-599 and
            // 250-599 at full height, so all of them want columns 250-349.
            return tiled.pin().getVectorField (juce::Rectangle<int> (t * 150, 0, 150, 400).expanded (200).getIntersection (area), nullptr);
        }));
    auto holder = std::async (std::launch::async, [&]
    {
        while (! go.load())
            std::this_thread::yield();
        // The second call is made only if the first returns null; either picture will do.
        return tiled.pin().getResult (area) != nullptr || tiled.pin().getOwnedImage() != nullptr;
    });
    go = true;

    ASSERT_EQ (holder.wait_for (std::chrono::seconds (120)), std::future_status::ready);
    EXPECT_TRUE (holder.get()) << "the needle picture of the field";
    for (int t = 0; t < 4; ++t)
    {
        ASSERT_EQ (askers[(size_t) t].wait_for (std::chrono::seconds (120)), std::future_status::ready);
        auto part = askers[(size_t) t].get();
        ASSERT_NE (part, nullptr);
        // Must stay the same rectangle as the asker's, or different parts of the field are
        // compared.
        const auto r = juce::Rectangle<int> (t * 150, 0, 150, 400).expanded (200).getIntersection (area);
        EXPECT_EQ (0.0f, largestDifference (*partOf (*expected, r), *part)) << r.toString();
    }
    // Asked again after all threads have ended, to show that they left no wrong vector behind.
    EXPECT_EQ (0.0f, largestDifference (*expected, *tiled.pin().getVectorField (area, nullptr)));
}
