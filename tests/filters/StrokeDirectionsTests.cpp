// The stroke directions filter through graphs: a field of zero vectors on a flat picture, vertical
// tangents along a vertical edge, tiles equal to the whole field at both scales, and the largest
// gradient measured once per invalidation.
#include "tests/filters/StyleFixtures.h"
#include "filters/artistic/StrokeDirectionsTF.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/pins/VectorFieldOutputPin.h"
#include <thread>

using namespace quill;

namespace
{
    /** A graph of the source and a stroke directions filter on it. */
    struct DirectionsGraph
    {
        DirectionsGraph (const juce::File& photo, float scale = 1.0f, std::vector<std::pair<int, int>> values = {})
            : harness (std::initializer_list<int> {}, photo, scale)
        {
            EXPECT_EQ (0, createFilter (30, &filter));
            harness.graph->addFilter (filter.get());
            EXPECT_EQ (0, harness.graph->connectPins (harness.filterOfType (0)->getOutputPin (0), filter->getInputPin (0)));
            for (auto [index, value] : values)
                test::FilterHarness::setValue (*filter, index, value);
        }

        VectorFieldOutputPin& pin()   { return dynamic_cast<VectorFieldOutputPin&> (*filter->getOutputPin (0)); }
        juce::Rectangle<int> area()   { return pin().getOutputArea().value_or (juce::Rectangle<int>()); }

        test::FilterHarness harness;
        GenericFilter::Ptr filter;
    };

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
    DirectionsGraph edged (test::writeImageFile (edge, "edge-directions.png"), 1.0f, { { 0, 2 }, { 1, 3 } });
    auto field = edged.pin().getVectorField (edged.area(), nullptr);
    ASSERT_NE (field, nullptr);
    for (int y = 10; y < 50; ++y)
    {
        const auto v = field->get (40, y);
        EXPECT_NEAR (0.0f, v.x, 1.0e-4f) << y;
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
        DirectionsGraph whole (photo, scale, values), tiled (photo, scale, values);
        auto expected = whole.pin().getVectorField (whole.area(), nullptr);
        ASSERT_NE (expected, nullptr);

        const auto area = tiled.area();
        std::vector<juce::Rectangle<int>> tiles;
        for (int y = 0; y < area.getHeight(); y += 256)
            for (int x = 0; x < area.getWidth(); x += 256)
                tiles.push_back (juce::Rectangle<int> (x, y, 256, 256).getIntersection (area));

        std::vector<VectorField2D::Ptr> parts (tiles.size());
        std::vector<std::thread> pool;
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
            EXPECT_EQ (0.0f, largestDifference (part, *parts[i])) << tiles[i].toString();
        }
        EXPECT_EQ (1, dynamic_cast<StrokeDirectionsTF&> (*tiled.filter).getMeasurements());

        test::FilterHarness::setValue (*tiled.filter, 2, 2);
        ASSERT_NE (tiled.pin().getVectorField (tiles[0], nullptr), nullptr);
        EXPECT_EQ (2, dynamic_cast<StrokeDirectionsTF&> (*tiled.filter).getMeasurements());
    }
}
