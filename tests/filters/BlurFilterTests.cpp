// The blur, local-contrast and rank filters through graphs: each equals its kernel with the
// values its properties turn into, and the cases the filters promise (the Gaussian's radius limit,
// the edge-preserving radius rounding, identities, the rank family's ends, a dot grown into a disc).
#include "tests/filters/StyleFixtures.h"
#include "filters/colour/BlurFilters.h"
#include "filters/colour/EdgeDetectorFilter.h"
#include "model/pins/StrokesOutputPin.h"
#include "kernels/DetailKernels.h"
#include "kernels/EdgeKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/SketchKernels.h"
#include "graph/catalogue/FilterFactory.h"
#include <functional>

using namespace quill;

namespace
{
    /** Sets an int, bool or double property and tells the filter, as the panels do. */
    void setNumber (GenericFilter& filter, int index, double value)
    {
        // The pointer is null for a property that is not a double. Those go through the harness as
        // an int, so a fraction meant for one is cut off: 1.9 would arrive as 1.
        if (auto* d = filter.getProperty (index)->asDoubleProperty())
        {
            d->setValue (value);
            filter.propertiesChanged (nullptr);
        }
        else
            test::FilterHarness::setValue (filter, index, (int) value);
    }

    // One render's input and output, owned here so that they outlive the graph that made them.
    // Both pointers are null when the filter was not found, hence the checks on `result` in the
    // tests.
    struct Rendered
    {
        std::unique_ptr<XImage> source, result;
    };

    // Builds a fresh graph for each call, so no setting or cached picture passes from one render
    // to the next. The values are applied one by one in list order, which counts where one
    // property limits another, as the Gaussian type does with the radius.
    Rendered renderWith (int typeIndex, const juce::File& photo, std::vector<std::pair<int, double>> values, int tileSize = 128)
    {
        test::FilterHarness h ({ typeIndex }, photo);
        auto* filter = h.filterOfType (typeIndex);
        EXPECT_NE (filter, nullptr);
        if (filter == nullptr)
            return {};
        for (auto [index, value] : values)
            setNumber (*filter, index, value);
        // Braced values are evaluated left to right, so the source is fetched before the render
        // runs. The render uses two threads; with the default tiles of 128, a 300 x 200 photo
        // takes 3 x 2 of them.
        return { h.sourcePicture(), h.render (tileSize, 2) };
    }
}

// The kernel works on the whole picture at once while the filter renders in tiles, so a difference
// of 0 also shows that the tiles meet without seams and that each one fetched enough of its
// surroundings.
TEST_F (FilterTest, EachBlurAndRankFilterGivesItsKernelsResult)
{
    struct Case
    {
        const char* what;
        int typeIndex;
        std::vector<std::pair<int, double>> values;   // property index, value
        // Changes the picture in place and returns 0 on success.
        std::function<int (XImage&)> kernel;
    };
    // The kernel arguments spell out what each property value must turn into. The box radius 7.6
    // is cut to 7, while the edge-preserving radius rounds halves to the even number: 2.5 gives 2
    // but 3.5 gives 4. "min" sets nothing and so pins its default radius of 3, and a majority
    // radius of 60 is held at 20.
    const std::vector<Case> cases {
        { "box", 12, { { 0, 7.6 } }, [] (XImage& i) { return boxBlur (&i, 7, nullptr); } },
        { "gaussian", 12, { { 1, 1 }, { 0, 3.5 } }, [] (XImage& i) { return gaussianBlur (&i, 3.5f, nullptr); } },
        { "edge-preserving 1.4", 13, { { 0, 1.4 } }, [] (XImage& i) { return edgePreservingBlur (&i, 1, nullptr); } },
        { "edge-preserving 2.5", 13, { { 0, 2.5 } }, [] (XImage& i) { return edgePreservingBlur (&i, 2, nullptr); } },
        { "edge-preserving 3.5", 13, { { 0, 3.5 } }, [] (XImage& i) { return edgePreservingBlur (&i, 4, nullptr); } },
        { "sharpen", 80, { { 0, 60 } }, [] (XImage& i) { return sharpen3x3 (&i, 60.0f, nullptr); } },
        { "high pass", 72, { { 0, 4 } }, [] (XImage& i) { return highPass (&i, 4.0f, nullptr); } },
        { "median", 98, { { 0, 3 }, { 1, 30 } }, [] (XImage& i) { return percentileFilter (&i, 3, 30, nullptr); } },
        { "min", 63, {}, [] (XImage& i) { return percentileFilter (&i, 3, 0, nullptr); } },
        { "max", 64, { { 0, 2 } }, [] (XImage& i) { return percentileFilter (&i, 2, 100, nullptr); } },
        { "majority", 65, { { 0, 4 }, { 1, 1 } }, [] (XImage& i) { return applyMajority (&i, 4, true, nullptr); } },
        { "majority beyond its range", 65, { { 0, 60 } }, [] (XImage& i) { return applyMajority (&i, 20, false, nullptr); } },
    };

    const auto photo = test::writeFilterPhoto();
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto r = renderWith (c.typeIndex, photo, c.values);
        ASSERT_NE (r.result, nullptr);
        // This overwrites the source, which from here on holds the expected picture and no longer
        // the photo, so it has to come after the render.
        ASSERT_EQ (0, c.kernel (*r.source));
        EXPECT_EQ (0, test::maxChannelDifference (*r.source, *r.result));
    }
}

TEST_F (FilterTest, GaussianBlurLimitsItsRadiusToTwenty)
{
    // No graph or picture is needed: the limits are applied when the filter is told of a property
    // change, not when it renders.
    GenericFilter::Ptr filter;
    ASSERT_EQ (0, createFilter (12, &filter));
    auto* radius = filter->getProperty (0)->asDoubleProperty();
    radius->setValue (35.0);
    filter->propertiesChanged (nullptr);
    EXPECT_EQ (35.0, radius->getValue());

    // Property 1 chooses the kind of blur. Switching to the Gaussian lowers the maximum and pulls
    // the stored 35 down with it.
    setNumber (*filter, 1, 1);
    EXPECT_EQ (20.0, radius->getValue());
    EXPECT_EQ (20.0, radius->getMaximum());
    EXPECT_DOUBLE_EQ (0.1, radius->getStep());

    // Going back restores the range up to 100 but not the earlier value: the 35 was replaced, not
    // hidden, so the radius stays at 20.
    setNumber (*filter, 1, 0);
    EXPECT_EQ (20.0, radius->getValue());
    EXPECT_EQ (100.0, radius->getMaximum());
    EXPECT_EQ (0.1, radius->getMinimum());
}

TEST_F (FilterTest, NeutralSettingsAndFlatPicturesGiveTheirKnownResults)
{
    const auto photo = test::writeFilterPhoto();

    // Sharpen 0 and motion blur distance 0 leave the opaque part of the picture (premultiplied
    // rounding apart; the motion blur overlays a pixel with itself, which raises partial alpha).
    for (auto [type, index] : { std::pair { 80, 0 }, std::pair { 95, 0 } })
    {
        SCOPED_TRACE (type);
        auto r = renderWith (type, photo, { { index, 0 } });
        ASSERT_NE (r.result, nullptr);
        // Columns 30 to 299 and rows 20 to 149. This leaves out the photo's transparent top left
        // corner and everything from row 150 down.
        const juce::Rectangle<int> opaque (30, 20, 270, 130);
        auto a = GenericFilter::cropImageToArea (nullptr, r.source.get(), { 300, 200 }, opaque);
        auto b = GenericFilter::cropImageToArea (nullptr, r.result.get(), { 300, 200 }, opaque);
        EXPECT_LE (test::maxChannelDifference (*a, *b), 1);
    }

    // High pass of a flat picture is mid-grey; a partial alpha is kept (and the grey, written
    // through the alpha twice, reads a little darker).
    juce::Image flat (juce::Image::ARGB, 64, 48, false);
    flat.clear (flat.getBounds(), juce::Colour (0xff336699));
    // Clearing replaces pixels instead of blending, so rows 24 to 47 really hold alpha 0xc0 (192)
    // with the same colour as the opaque rows above.
    flat.clear ({ 0, 24, 64, 24 }, juce::Colour (0xc0336699));
    auto r = renderWith (72, test::writeImageFile (flat, "flat.png"), {});
    ASSERT_NE (r.result, nullptr);
    // Rows 12 and 36 each lie 12 rows from the step at row 24. Rows 0 and 47 are there to show
    // that the picture's own border does not disturb the grey.
    for (int y : { 0, 5, 12, 36, 40, 47 })     // rows beyond the blur's reach of the alpha step
        for (int x = 0; x < 64; ++x)
        {
            const auto c = r.result->getPixelAt (x, y);
            ASSERT_EQ (y < 24 ? 0xff : 0xc0, c.getAlpha());
            ASSERT_NEAR (127, c.getRed(), y < 24 ? 0 : 3);
            ASSERT_EQ (c.getRed(), c.getGreen());
            ASSERT_EQ (c.getRed(), c.getBlue());
        }
}

TEST_F (FilterTest, EmbossIsGreyWithoutColourAndShowsColoursWithIt)
{
    const auto photo = test::writeFilterPhoto();
    // Property 3 is the colour switch. The second render leaves it alone, so the test also relies
    // on colour being on by default.
    auto grey = renderWith (77, photo, { { 3, 0 } });
    auto coloured = renderWith (77, photo, {});
    ASSERT_NE (grey.result, nullptr);
    ASSERT_NE (coloured.result, nullptr);

    int colouredPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
        {
            // A pixel word holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Red
            // and blue are each compared with green, which makes all three equal.
            const auto g = grey.result->getPixelWord (x, y);
            ASSERT_TRUE (((g >> 16) & 255) == ((g >> 8) & 255) && (g & 255) == ((g >> 8) & 255)) << x << ", " << y;
            const auto c = coloured.result->getPixelWord (x, y);
            // Comparing only red with blue misses pixels that differ in green alone, so this is a
            // lower bound on the coloured pixels. More than 30000 of the 60000 must still count.
            colouredPixels += ((c >> 16) & 255) != (c & 255) ? 1 : 0;
        }
    EXPECT_GT (colouredPixels, 300 * 200 / 2);

    // Depth 1 and 2 both shift by one pixel; depth 3 shifts by two.
    auto depth1 = renderWith (77, photo, { { 0, 1 } }), depth2 = renderWith (77, photo, { { 0, 2 } }),
         depth3 = renderWith (77, photo, { { 0, 3 } });
    EXPECT_EQ (0, test::maxChannelDifference (*depth1.result, *depth2.result));
    EXPECT_NE (0, test::maxChannelDifference (*depth1.result, *depth3.result));
}

TEST_F (FilterTest, RankFiltersAtTheirEndsAndADotGrownIntoADisc)
{
    const auto photo = test::writeFilterPhoto();
    // The minimum and maximum filters run on their defaults here, so equality with a median of
    // radius 3 at 0 and 100 percent also fixes both default radii at 3.
    auto median0 = renderWith (98, photo, { { 0, 3 }, { 1, 0 } }), min = renderWith (63, photo, {});
    auto median100 = renderWith (98, photo, { { 0, 3 }, { 1, 100 } }), max = renderWith (64, photo, {});
    EXPECT_EQ (0, test::maxChannelDifference (*median0.result, *min.result));
    EXPECT_EQ (0, test::maxChannelDifference (*median100.result, *max.result));

    juce::Image dot (juce::Image::ARGB, 21, 21, false);
    dot.clear (dot.getBounds(), juce::Colours::black);
    dot.setPixelAt (10, 10, juce::Colours::white);
    // Tiles of 8 put the dot in the middle tile (8 to 15), while its disc of radius 3 spans 7 to
    // 13. Column 7 and row 7 belong to other tiles, which turn white only if they look beyond
    // their own border.
    auto grown = renderWith (64, test::writeImageFile (dot, "dot.png"), { { 0, 3 } }, 8);
    ASSERT_NE (grown.result, nullptr);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
        {
            // Squared distances avoid a root. (13, 10) gives 9 and must be white, (14, 11) gives
            // 17 and must not be. From 10 to 16, as at (12, 13) with 13, either answer passes,
            // which leaves the exact rim of the disc open.
            const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            const bool white = grown.result->getPixelWord (x, y) == 0xffffffffu;
            if (d2 <= 9)
                EXPECT_TRUE (white) << x << ", " << y;
            else if (d2 > 16)
                EXPECT_FALSE (white) << x << ", " << y;
        }
}

TEST_F (FilterTest, MotionBlurDirectionsAndWrap)
{
    const auto photo = test::writeFilterPhoto();
    // 180 and -180 degrees are the same direction, so both signs of the angle must give the same
    // streak, give or take one level of rounding.
    auto a = renderWith (95, photo, { { 0, 20 }, { 1, 180 } }), b = renderWith (95, photo, { { 0, 20 }, { 1, -180 } });
    ASSERT_NE (a.result, nullptr);
    ASSERT_NE (b.result, nullptr);
    EXPECT_LE (test::maxChannelDifference (*a.result, *b.result), 1);

    // A streak of a tenth of 300 x 20 % = 6 pixels, as the kernel draws it on the whole picture.
    for (bool wrap : { false, true })
    {
        auto r = renderWith (95, photo, { { 0, 20 }, { 1, 30 }, { 3, wrap ? 1 : 0 } });
        ASSERT_NE (r.result, nullptr);
        // This kernel reads one picture and writes another, so the source stays intact and the
        // expected result needs a picture of its own.
        auto expected = XImage::copy (r.source.get(), nullptr);
        ASSERT_EQ (0, motionBlur (r.source.get(), expected.get(), 6, 30, 0, wrap, nullptr));
        EXPECT_EQ (0, test::maxChannelDifference (*expected, *r.result)) << wrap;
    }
    EXPECT_EQ (6, MotionBlurTF::streakLength (300, 20));
}

TEST_F (FilterTest, BlurAndRankFiltersRunTheirTestImageTheirNumberOfTimes)
{
    struct Case { int typeIndex; int runs; };
    for (auto c : { Case { 12, 2 }, Case { 13, 2 }, Case { 95, 5 }, Case { 80, 10 }, Case { 72, 10 }, Case { 77, 10 },
                    Case { 98, 2 }, Case { 63, 10 }, Case { 64, 10 }, Case { 65, 10 }, Case { 68, 1 }, Case { 30, 3 } })
    {
        GenericFilter::Ptr filter;
        ASSERT_EQ (0, createFilter (c.typeIndex, &filter));
        // A new picture for each case, so that what one filter paints cannot reach the next. The
        // filters run here without a graph or any connected input.
        XImage image (40, 30, true);
        EXPECT_EQ (c.runs, dynamic_cast<BuiltInFilter&> (*filter).runOnTestImage (image)) << c.typeIndex;
    }
}

TEST_F (FilterTest, NoiseDistortionWithoutDisplacementCopiesAndOtherwiseEqualsItsKernel)
{
    const auto photo = test::writeFilterPhoto();
    auto still = renderWith (68, photo, { { 0, 0 } });
    ASSERT_NE (still.result, nullptr);
    EXPECT_LE (test::maxChannelDifference (*still.source, *still.result), 1);

    auto moved = renderWith (68, photo, { { 0, 40 }, { 1, 6 }, { 3, 77 } });
    ASSERT_NE (moved.result, nullptr);
    auto expected = std::make_unique<XImage> (300, 200, true);
    // The displacement of 40 reaches the kernel as a share of the width, 40 / 300 or about 0.133.
    // The division is done in float and only then widened, which gives slightly different digits
    // from a division in double.
    ASSERT_EQ (0, distortWithNoise (moved.source.get(), expected.get(), (double) (40.0f / 300.0f), 6, 77, 1.0f, false, nullptr));
    EXPECT_LE (test::maxChannelDifference (*expected, *moved.result), 1);
    // Without this check, a filter and a kernel that both merely copied the picture would pass the
    // comparison above.
    EXPECT_GT (test::maxChannelDifference (*moved.source, *moved.result), 10);
}

namespace
{
    /** The strokes an edge detector finds on a picture, with the property values set first. */
    Strokes::Ptr detectStrokes (const juce::File& photo, std::vector<std::pair<int, int>> values)
    {
        // The empty list gives a graph with just the photo's source. The detector is added and
        // connected by hand, since its output is a list of strokes and not a picture.
        test::FilterHarness h (std::initializer_list<int> {}, photo);
        GenericFilter::Ptr detector;
        EXPECT_EQ (0, createFilter (27, &detector));
        h.graph->addFilter (detector.get());
        EXPECT_EQ (0, h.graph->connectPins (h.filterOfType (0)->getOutputPin (0), detector->getInputPin (0)));
        for (auto [index, value] : values)
        {
            if (auto* e = detector->getProperty (index)->asEnumProperty())
            {
                // `items` is a copy, so the selection reaches the property only when `setValue`
                // hands it back.
                auto items = e->getValue();
                items.setSelected (value);
                e->setValue (items);
                detector->propertiesChanged (nullptr);
            }
            else
                test::FilterHarness::setValue (*detector, index, value);
        }
        auto* pin = dynamic_cast<StrokesOutputPin*> (detector->getOutputPin (0));
        EXPECT_NE (pin, nullptr);
        // Nothing is rendered here: asking the pin for its data is what runs the detector. The
        // returned pointer holds its own reference, so the list survives the graph and the
        // detector, which go when this function ends. It may be null, and callers have to allow
        // for that.
        return pin != nullptr ? Strokes::Ptr (pin->getData()) : Strokes::Ptr();
    }
}

TEST_F (FilterTest, EdgeDetectorTracesLinesAtTheInputsSize)
{
    // A 2000 x 1500 drawing is worked at 1333 x 1000 and its strokes scaled back by 1.5.
    const auto size = EdgeDetectorTF::workingSize (2000, 1500);
    EXPECT_EQ (1333, size.width);
    EXPECT_EQ (1000, size.height);
    // The factor leads from working pixels back to the input's: 1333 x 1.5 is 1999.5, the full
    // width but for rounding.
    EXPECT_FLOAT_EQ (1.5f, size.factor);

    juce::Image drawing (juce::Image::ARGB, 2000, 1500, false);
    drawing.clear (drawing.getBounds(), juce::Colours::white);
    // Covers columns 200 to 1799 and rows 747 to 752, so the line is centred on 750 and is 4
    // pixels thick at the working size.
    drawing.clear ({ 200, 747, 1600, 6 }, juce::Colours::black);
    const auto photo = test::writeImageFile (drawing, "line-art.png");

    auto strokes = detectStrokes (photo, { { 0, 4 }, { 7, 0 } });
    ASSERT_NE (strokes, nullptr);
    ASSERT_GE (strokes->size(), 2);        // 1067 working pixels: longer than the 500 points a stroke holds
    // The reference width is the input's 2000 and not the working 1333, so the points below can be
    // checked in input pixels.
    EXPECT_EQ (2000, strokes->getReferenceWidth());
    float right = 0.0f;
    for (int i = 0; i < strokes->size(); ++i)
        for (auto& p : strokes->getStroke (i).getPoints())
        {
            EXPECT_NEAR (750.0f, p.y, 4.0f);
            EXPECT_GE (p.x, 195.0f);
            right = juce::jmax (right, p.x);
        }
    // One full stroke of 500 points covers about 500 x 1.5 = 750 pixels, from 200 to around 950.
    // Getting past 1750 takes the strokes that follow it, so this shows that the line is traced on
    // after the first is full.
    EXPECT_GT (right, 1750.0f);

    // Sobel finds both sides of the line.
    auto sobel = detectStrokes (photo, {});
    ASSERT_NE (sobel, nullptr);
    bool above = false, below = false;
    for (int i = 0; i < sobel->size(); ++i)
        for (auto& p : sobel->getStroke (i).getPoints())
            (p.y < 750.0f ? above : below) = true;
    EXPECT_TRUE (above && below);
}

TEST_F (FilterTest, EdgeDetectorSensitivityAndWorkingSizeBounds)
{
    // The three values agree with 255 x (100 - sensitivity) / 100 with the fraction cut off: 99
    // gives 2.55 and so 2, 90 gives 25.5 and so 25.
    EXPECT_EQ (2, EdgeDetectorTF::edgeThreshold (99));
    EXPECT_EQ (255, EdgeDetectorTF::edgeThreshold (0));
    EXPECT_EQ (25, EdgeDetectorTF::edgeThreshold (90));

    // A grey step of 100 is an edge at the highest sensitivity and none at the lowest.
    juce::Image step (juce::Image::ARGB, 400, 300, false);
    step.clear (step.getBounds(), juce::Colour (0xff646464));
    step.clear ({ 200, 0, 200, 300 }, juce::Colour (0xffc8c8c8));
    const auto photo = test::writeImageFile (step, "step.png");
    auto many = detectStrokes (photo, { { 2, 99 } }), none = detectStrokes (photo, { { 2, 0 } });
    ASSERT_NE (many, nullptr);
    EXPECT_GT (many->size(), 0);
    // Finding nothing may show as no list at all or as an empty one; both are accepted.
    EXPECT_TRUE (none == nullptr || none->size() == 0);

    // Extreme aspect ratios stay within the pixel cap; a zero side counts as 1.
    for (auto [w, h] : { std::pair { 10, 10000 }, std::pair { 0, 500 }, std::pair { 1, 1 } })
    {
        const auto s = EdgeDetectorTF::workingSize (w, h);
        // The cast makes the product a double, so it cannot overflow an int. The extra 1.0 leaves
        // room for rounding at the cap.
        EXPECT_LE ((double) s.width * s.height, EdgeDetectorTF::maxWorkingPixels + 1.0) << w << "x" << h;
        EXPECT_GE (s.width, 1);
        EXPECT_GE (s.height, 1);
    }
}

TEST_F (FilterTest, EdgeDetectorPublishesANewListEachRunAndLeavesTheOldOneAlone)
{
    juce::Image drawing (juce::Image::ARGB, 300, 200, false);
    drawing.clear (drawing.getBounds(), juce::Colours::white);
    drawing.clear ({ 30, 100, 240, 3 }, juce::Colours::black);
    drawing.clear ({ 150, 20, 3, 160 }, juce::Colours::black);

    test::FilterHarness h (std::initializer_list<int> {}, test::writeImageFile (drawing, "cross.png"));
    GenericFilter::Ptr detector;
    ASSERT_EQ (0, createFilter (27, &detector));
    h.graph->addFilter (detector.get());
    ASSERT_EQ (0, h.graph->connectPins (h.filterOfType (0)->getOutputPin (0), detector->getInputPin (0)));
    auto& pin = dynamic_cast<StrokesOutputPin&> (*detector->getOutputPin (0));

    // Holding this reference through the second run also makes the pointer comparison below
    // meaningful: while the first list lives, a new one cannot be given its address.
    Strokes::Ptr first (pin.getData());
    ASSERT_NE (first, nullptr);
    const int firstCount = first->size();
    ASSERT_GT (firstCount, 0);
    // The count and the point are copied before the second run, so the checks at the end compare
    // with the old values and not with the list itself.
    const auto firstPoint = first->getStroke (0).getPoint (0);

    test::FilterHarness::setValue (*detector, 3, 100);      // a longer minimum: fewer strokes
    // The changed property has made the earlier result out of date, so asking the pin again runs
    // the detector a second time.
    Strokes::Ptr second (pin.getData());
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (firstCount, first->size());                  // a reader's list is never refilled
    EXPECT_EQ (firstPoint.x, first->getStroke (0).getPoint (0).x);
}
