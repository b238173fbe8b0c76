/*
 * Checks renderShapeOnBackground against a picture built from its separate steps: fill with the
 * background, renderShape, then boxBlur as often as asked. A ShapeCall fixes the canvas, shape and
 * colours, so the tests vary only background, inversion and blur. The unblurred drawing is proved
 * first and then serves as the starting point for the blurred references. Further tests cover a
 * cancelled context and a context whose area is only part of the canvas.
 */
#include "kernels/GeneratorKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "kernels/ColourToneKernels.h"
#include "tests/kit/KernelTestSupport.h"
#include <algorithm>
#include <cstdlib>

using namespace quill;
using namespace quill::test;

namespace
{
    // The first test repeats these literals in its direct renderShape call, so a change to one
    // must be made to the other.
    struct ShapeCall
    {
        juce::Colour background { juce::Colour (0xff404040) };
        bool invert = false;
        int blurRadius = 3, blurCount = 1;

        int operator() (XImage& image, RenderContext* context) const
        {
            return renderShapeOnBackground (&image, background, invert, 120, 80, ellipseShape, 30.0f, 20.0f, 15, 5.0f, -5.0f,
                                            true, juce::Colours::white, true, juce::Colour (0xff802010), 2, blurRadius, 0,
                                            0.0f, blurCount, context);
        }
    };
}

TEST (ShapeOnBackground, IsTheShapeOverTheBackgroundThenBlurredAndInverted)
{
    EXPECT_EQ (renderShapeOnBackground (nullptr, {}, false, 10, 10, ellipseShape, 2, 2, 0, 0, 0, true, {}, false, {}, 0, 0, 0,
                                        0, 1, nullptr),
               2);

    // With no blur it is the background with renderShape's drawing on it.
    XImage plain (120, 80, true), expected (120, 80, false);
    ShapeCall call;
    call.blurRadius = 0;
    ASSERT_EQ (call (plain, nullptr), 0);
    // This fill gives every pixel of expected its value, so it has to come before the shape is
    // drawn.
    expected.getImage().clear (expected.getBounds(), call.background);
    renderShape (&expected, 120, 80, ellipseShape, 30.0f, 20.0f, 15, 5.0f, -5.0f, true, juce::Colours::white, true,
                 juce::Colour (0xff802010), 2, 0, 0, 0.0f, nullptr);
    EXPECT_TRUE (imagesEqual (plain, expected));
    EXPECT_EQ (plain.getPixelWord (0, 0), 0xff404040u) << "outside the shape: the background";
    EXPECT_EQ (plain.getPixelWord (66, 36), 0xffffffffu) << "inside: the fill";

    // The blur runs the given number of times; the inversion takes alpha too.
    for (int count : { 1, 2 })
    {
        XImage blurred (120, 80, true);
        call.blurRadius = 3;
        call.blurCount = count;
        ASSERT_EQ (call (blurred, nullptr), 0);

        // Each count starts from a fresh unblurred copy; reusing one would leave three blurs in it
        // at count 2.
        auto reference = copyOf (expected);
        for (int i = 0; i < count; ++i)
            boxBlur (reference.get(), 3, nullptr);
        EXPECT_TRUE (imagesEqual (blurred, *reference)) << count;
    }

    XImage inverted (120, 80, true);
    call.blurCount = 1;
    call.invert = true;
    call.background = juce::Colours::transparentBlack;
    ASSERT_EQ (call (inverted, nullptr), 0);
    // The word 0x00000000 has all four bytes inverted, alpha included; the corner lies beyond the
    // blur's reach.
    EXPECT_EQ (inverted.getPixelWord (0, 0), 0xffffffffu) << "a transparent background inverts to opaque white";
}

TEST (ShapeOnBackground, ACancelledContextLeavesTheBlurAndInversionOut)
{
    XImage image (120, 80, true), drawnOnly (120, 80, true);
    ShapeCall call;
    call.invert = true;
    RenderContext cancelled (nullptr, juce::Rectangle<int> (120, 80), true);
    // Cancelling is not an error: the code stays 0 and the shape is still drawn.
    ASSERT_EQ (call (image, &cancelled), 0);

    ShapeCall unblurred;
    unblurred.blurRadius = 0;
    ASSERT_EQ (unblurred (drawnOnly, nullptr), 0);
    EXPECT_TRUE (imagesEqual (image, drawnOnly));
}

TEST (ShapeOnBackground, AnAreaIsThatPartOfTheCanvas)
{
    // Without a blur every pixel depends on its canvas position only (the rasteriser's
    // antialiasing may differ by a level or two where the outline's edge crosses a pixel).
    XImage whole (120, 80, true);
    ShapeCall call;
    call.blurRadius = 0;
    ASSERT_EQ (call (whole, nullptr), 0);

    const juce::Rectangle<int> area (-8, 10, 70, 50);   // reaching past the canvas's left edge
    XImage part (area.getWidth(), area.getHeight(), true);
    RenderContext context (nullptr, area);
    ASSERT_EQ (call (part, &context), 0);

    int largest = 0;
    // Part pixel (x, y) is canvas pixel (x - 8, y + 10), so columns 0 to 7 have no counterpart in
    // whole and are skipped.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 8; x < area.getWidth(); ++x)
        {
            const auto a = part.getPixelWord (x, y), b = whole.getPixelWord (x + area.getX(), y + area.getY());
            for (int c = 0; c < 4; ++c)
                largest = std::max (largest, std::abs ((int) ((a >> (8 * c)) & 0xff) - (int) ((b >> (8 * c)) & 0xff)));
        }
    EXPECT_LE (largest, 2);
}
