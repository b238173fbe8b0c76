// Mirror, flip, resize, offset, tile, frame and mosaic through graphs: where each reads its
// input, the sizes it makes, and tiles that agree with the whole picture.
#include "tests/filters/StyleFixtures.h"
#include "filters/colour/FrameMosaicFilters.h"
#include "filters/colour/MirrorFlipResizeFilters.h"
#include "filters/colour/OffsetFilter.h"
#include "filters/colour/TileFilter.h"
#include "kernels/GeometricKernels.h"
#include "kernels/NeighbourhoodKernels.h"

using namespace quill;
using test::FilterHarness;

namespace
{
    void selectItem (GenericFilter& filter, int index, int item)
    {
        auto* e = filter.getProperty (index)->asEnumProperty();
        auto value = e->getValue();
        value.setSelected (item);
        e->setValue (value);
        filter.propertiesChanged (nullptr);
    }

    /** The filter's own output over a rectangle. */
    std::unique_ptr<XImage> outputOver (GenericFilter& filter, juce::Rectangle<int> r)
    {
        return filter.getOutputPin (0)->getResult (r);
    }

    std::unique_ptr<XImage> wholeOutput (GenericFilter& filter)
    {
        const auto area = filter.getOutputPin (0)->getOutputArea();
        return area.has_value() ? outputOver (filter, *area) : nullptr;
    }

    int intRangeMaximum (GenericFilter& filter, int index)  { return filter.getProperty (index)->asIntProperty()->getMaximum(); }
    int intRangeMinimum (GenericFilter& filter, int index)  { return filter.getProperty (index)->asIntProperty()->getMinimum(); }
}

TEST_F (FilterTest, MirrorAndFlipReadTheReflectedRectangle)
{
    const auto photo = test::writeFilterPhoto ("square.png", 1000, 1000);
    FilterHarness mirror ({ 57 }, photo), flip ({ 58 }, photo);
    auto source = mirror.sourcePicture();

    // The first tile of the mirror is the input's last 256 columns, reversed.
    auto left = outputOver (*mirror.filterOfType (57), { 0, 0, 256, 256 });
    ASSERT_NE (left, nullptr);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (source->getPixelWord (999 - x, y), left->getPixelWord (x, y)) << x << "," << y;

    // A strip at the top of the flip is the input's last 100 rows, upside down.
    auto top = outputOver (*flip.filterOfType (58), { 0, 0, 256, 100 });
    ASSERT_NE (top, nullptr);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ (source->getPixelWord (x, 999 - y), top->getPixelWord (x, y)) << x << "," << y;

    // Ten runs of the calibration.
    auto test = BuiltInFilter::createCalibrationImage();
    EXPECT_EQ (10, dynamic_cast<BuiltInFilter&> (*mirror.filterOfType (57)).runOnTestImage (*test));
}

TEST_F (FilterTest, GeometricFiltersGiveTheWholePictureTileByTileAtBothScales)
{
    struct Case
    {
        const char* name;
        int typeIndex;
        std::function<void (GenericFilter&)> setUp;
    };
    const Case cases[] = {
        { "mirror", 57, [] (GenericFilter&) {} },
        { "flip", 58, [] (GenericFilter&) {} },
        { "resize 50 %", 59, [] (GenericFilter& f) { FilterHarness::setValue (f, 2, 50); } },
        { "offset wrap", 4, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, -35); FilterHarness::setValue (f, 2, 20); selectItem (f, 5, 2); } },
        { "offset unchanged", 4, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, 45); FilterHarness::setValue (f, 2, -10); } },
        { "tile", 83, [] (GenericFilter& f) { FilterHarness::setValue (f, 6, 30); } },
        { "frame", 73, [] (GenericFilter& f) { FilterHarness::setValue (f, 0, 30); } },
        { "rounded frame", 73, [] (GenericFilter& f) { FilterHarness::setValue (f, 1, 1); FilterHarness::setValue (f, 2, 40); } },
        { "mosaic", 69, [] (GenericFilter& f) { FilterHarness::setValue (f, 0, 14); } },
    };

    const auto photo = test::writeFilterPhoto ("tiles.png", 600, 400);
    for (const auto& c : cases)
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            FilterHarness whole ({ c.typeIndex }, photo, scale), tiled ({ c.typeIndex }, photo, scale);
            c.setUp (*whole.filterOfType (c.typeIndex));
            c.setUp (*tiled.filterOfType (c.typeIndex));
            auto a = whole.render();
            auto b = tiled.render (256, 4);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (0, test::maxChannelDifference (*a, *b));
            EXPECT_TRUE (whole.messages().joinIntoString ("\n").indexOf ("message") < 0) << whole.messages().joinIntoString ("\n");
        }
}
