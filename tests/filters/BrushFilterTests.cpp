// The brush painting filters through graphs: tiles agree with the whole painting at both scales,
// the margin the passes fetch, the fallback family and plain family names, the palette switch
// and the transparency the painting keeps.
#include "tests/filters/StyleFixtures.h"
#include "filters/artistic/SimpleBrushStrokesTF.h"
#include "model/FilterProperty.h"

using namespace quill;

namespace
{
    void setFamily (GenericFilter& filter, int index, const juce::String& family)
    {
        filter.getProperty (index)->asStringProperty()->setValue (family);
        filter.propertiesChanged (nullptr);
    }

    int transparentPixels (const XImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += (image.getPixelWord (x, y) >> 24) == 0 ? 1 : 0;
        return n;
    }
}

TEST_F (FilterTest, SimpleStrokesTilesEqualTheWholePaintingAtBothScales)
{
    const auto photo = test::writeFilterPhoto ("brush-tiles.png", 600, 400);
    for (float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        test::FilterHarness whole ({ 19 }, photo, scale), tiled ({ 19 }, photo, scale);
        test::FilterHarness again ({ 19 }, photo, scale);
        auto a = whole.render();
        auto b = tiled.render (256, 4);
        auto c = again.render();
        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ ((int) (600 * scale), a->getWidth());
        EXPECT_EQ (0, test::maxChannelDifference (*a, *c));         // one seed, one painting
        EXPECT_EQ (0, test::maxChannelDifference (*a, *b));
        EXPECT_TRUE (whole.messages().joinIntoString ("\n").indexOf ("message") < 0) << whole.messages().joinIntoString ("\n");
    }
}

TEST_F (FilterTest, SimpleStrokesMarginFamiliesAndTransparency)
{
    const auto photo = test::writeFilterPhoto ("brush-cases.png");

    {
        test::FilterHarness h ({ 19 }, photo);
        auto* filter = dynamic_cast<SimpleBrushStrokesTF*> (h.filterOfType (19));
        ASSERT_NE (filter, nullptr);
        test::FilterHarness::setValue (*filter, 7, 4);
        test::FilterHarness::setValue (*filter, 0, 100);
        test::FilterHarness::setValue (*filter, 1, 100);
        EXPECT_EQ (400, filter->margin());
        test::FilterHarness::setValue (*filter, 0, 3);
        test::FilterHarness::setValue (*filter, 1, 3);
        test::FilterHarness::setValue (*filter, 7, 1);
        EXPECT_EQ (3, filter->margin());
    }

    // A family without tips, and names that are not plain, paint with "Chalk_01".
    test::FilterHarness chalk ({ 19 }, photo);
    setFamily (*chalk.filterOfType (19), 14, "Chalk_01");
    auto expected = chalk.render();
    ASSERT_NE (expected, nullptr);
    for (auto* family : { "No_Such_Family", "../Chalk_01", "Chalk_01/..", "a\\b" })
    {
        SCOPED_TRACE (family);
        test::FilterHarness h ({ 19 }, photo);
        setFamily (*h.filterOfType (19), 14, family);
        auto painted = h.render();
        ASSERT_NE (painted, nullptr);
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *painted));
    }
    test::FilterHarness paintBrush ({ 19 }, photo);
    auto other = paintBrush.render();
    EXPECT_GT (test::maxChannelDifference (*expected, *other), 0);

    // The paper is opaque; with "Preserve transparency" the photo's transparent corner stays.
    EXPECT_EQ (0, transparentPixels (*other));
    test::FilterHarness keep ({ 19 }, photo);
    test::FilterHarness::setValue (*keep.filterOfType (19), 15, 1);
    auto kept = keep.render();
    ASSERT_NE (kept, nullptr);
    EXPECT_GE (transparentPixels (*kept), 30 * 20);
    EXPECT_EQ (0u, kept->getPixelWord (5, 5) >> 24);

    // "Use palette" off extracts nothing; on, one palette per invalidation.
    auto* brushes = dynamic_cast<SimpleBrushStrokesTF*> (paintBrush.filterOfType (19));
    EXPECT_EQ (0, brushes->getExtractionCount());
    test::FilterHarness::setValue (*brushes, 2, 1);
    auto snapped = paintBrush.render (128);
    ASSERT_NE (snapped, nullptr);
    EXPECT_EQ (1, brushes->getExtractionCount());
    EXPECT_GT (test::maxChannelDifference (*snapped, *other), 0);
}
