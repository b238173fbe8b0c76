/*
 * Checks a hue and saturation wheel: how it maps points to colours, reacts to the mouse, notifies
 * listeners and caches its disc picture. The tests call the wheel's methods and mouse handlers
 * directly, without a window, then read back its colour and the words a WheelLog collected. Those
 * words are joined in call order, so one comparison covers both which callbacks ran and their
 * sequence.
 */
#include "colour/widgets/ColorWheel.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include "tests/kit/GoldenImages.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    struct WheelLog : ColorWheelListener
    {
        test::CallLog log;
        void colorPicked (ColorWheel&) override    { log.add ("picked"); }
        void colorChanged (ColorWheel&) override   { log.add ("changed"); }
        void doubleClicked (ColorWheel&) override  { log.add ("double"); }
    };
}

TEST (ColorWheel, PointsGiveHueFromTheAngleAndSaturationFromTheDistance)
{
    ColorWheel wheel;
    wheel.setSize (220, 220);   // centre (110, 110), radius 100
    EXPECT_FLOAT_EQ (100.0f, wheel.getRadius());
    // A point gives only hue and saturation, so brightness 0.6 and alpha 0.4 have to come through
    // from this colour, while its hue and saturation are replaced.
    wheel.setColor (juce::Colour (0.3f, 0.5f, 0.6f, 0.4f), false);

    struct Case { float x, y, hue, saturation; };
    // Screen y grows downwards, so above the centre is a quarter turn, hue 0.25. The last case is
    // 50 right and 50 up: distance 70.71 over radius 100 gives 0.7071, and 45 of 360 degrees gives
    // 0.125.
    for (const auto& c : { Case { 110, 110, 0.0f, 0.0f },     // the centre
                           Case { 400, 110, 0.0f, 1.0f },     // beyond the rim to the right
                           Case { 60, 110, 0.5f, 0.5f },      // left
                           Case { 110, 10, 0.25f, 1.0f },     // above
                           Case { 110, 160, 0.75f, 0.5f },    // below
                           Case { 110 + 50, 110 - 50, 0.125f, 0.7071f } })
    {
        const auto colour = wheel.pointToColor (c.x, c.y);
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        EXPECT_NEAR (c.saturation, colour.getSaturation(), 0.01f);
        // A grey has no meaningful hue, so it isn't compared at the centre.
        if (c.saturation > 0.0f)
            EXPECT_NEAR (c.hue, colour.getHue(), 0.01f);
        EXPECT_NEAR (0.6f, colour.getBrightness(), 0.01f);
        EXPECT_EQ (wheel.getColor().getAlpha(), colour.getAlpha());
    }

    // The colour's point and back.
    float x, y;
    const auto teal = juce::Colour (0.5f, 0.5f, 0.6f, 1.0f);
    wheel.colorToPoint (teal, x, y);
    EXPECT_NEAR (60.0f, x, 0.6f);
    EXPECT_NEAR (110.0f, y, 0.6f);
    float distance, angle;
    EXPECT_NEAR (juce::MathConstants<float>::pi, wheel.colorToPolar (teal, distance, angle), 0.02f);
    EXPECT_NEAR (50.0f, distance, 0.5f);
    EXPECT_NEAR (0.5f, wheel.polarToColor (distance, angle).getHue(), 0.01f);
}

TEST (ColorWheel, DragOnBlackLiftsTheBrightnessAClickKeepsIt)
{
    ColorWheel wheel;
    wheel.setSize (220, 220);
    WheelLog listener;
    wheel.addListener (&listener);

    wheel.setColor (juce::Colours::black, false);
    // At brightness 0 every point of the wheel would pick black, so the drag has to raise it to 1
    // for the hue to show.
    wheel.mouseDrag (test::leftMouseAt (wheel, 60, 110));
    EXPECT_FLOAT_EQ (1.0f, wheel.getColor().getBrightness());
    EXPECT_NEAR (0.5f, wheel.getColor().getHue(), 0.01f) << "the picked hue, not white";
    EXPECT_EQ ("changed picked", listener.log.joined());

    listener.log.calls.clear();
    wheel.setColor (juce::Colours::black, false);
    // The release keeps brightness 0 and so leaves black, yet both callbacks run: they don't
    // depend on the colour having changed.
    wheel.mouseUp (test::leftMouseAt (wheel, 60, 110));
    EXPECT_EQ (juce::Colours::black, wheel.getColor());
    EXPECT_EQ ("changed picked", listener.log.joined());

    listener.log.calls.clear();
    const auto before = wheel.getColor();
    wheel.mouseDoubleClick (test::leftMouseAt (wheel, 200, 30, 2));
    EXPECT_EQ (before, wheel.getColor());
    EXPECT_EQ ("double", listener.log.joined());
}

TEST (ColorWheel, SetColorNotifiesChangedOnlyAndOnlyWhenAsked)
{
    ColorWheel wheel;
    WheelLog listener;
    wheel.addListener (&listener);
    wheel.addListener (&listener);   // twice: called twice

    wheel.setColor (juce::Colours::red, false);
    EXPECT_EQ ("", listener.log.joined());
    wheel.setColor (juce::Colours::blue, true);
    EXPECT_EQ ("changed changed", listener.log.joined());
    EXPECT_EQ (juce::Colours::blue, wheel.getColor());

    // One removal ends both registrations, as the count stays at 2.
    wheel.removeListener (&listener);
    wheel.setColor (juce::Colours::red, true);
    EXPECT_EQ (2, listener.log.calls.size());

    // A listener added while the wheel notifies is called in the same round.
    struct Adder : ColorWheelListener
    {
        WheelLog late;
        bool added = false;
        void colorChanged (ColorWheel& w) override
        {
            // The flag lets only the first call register late; further calls would add it again,
            // and a listener added twice is called twice.
            if (! std::exchange (added, true))
                w.addListener (&late);
        }
    } adder;
    wheel.addListener (&adder);
    wheel.notifyColorChanged();
    EXPECT_EQ ("changed", adder.late.log.joined());
}

TEST (ColorWheel, OneDiscPictureIsBuiltPerSizeForTheProcess)
{
    ColorWheel a, b, c;
    a.setSize (120, 100);
    b.setSize (120, 100);
    c.setSize (90, 90);
    juce::Image canvas (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (canvas);

    // The count belongs to the process, so it is measured from its present value. Only the latest
    // size is kept: a builds, b reuses, c builds 90 x 90, and a has to build again, which makes 3.
    const int start = ColorWheel::getDiscBuildCount();
    a.paint (g);
    b.paint (g);
    EXPECT_EQ (start + 1, ColorWheel::getDiscBuildCount()) << "two wheels of one size build it once";
    c.paint (g);
    a.paint (g);
    EXPECT_EQ (start + 3, ColorWheel::getDiscBuildCount()) << "two sizes rebuild in turn";
    // A margin of 10 leaves 100 x 80; the square takes the smaller side and is centred, x = (120 -
    // 80) / 2 = 20.
    EXPECT_EQ (juce::Rectangle<int> (20, 10, 80, 80), a.getWheelSquare());
    EXPECT_TRUE (a.getCachedComponentImage() != nullptr) << "repaints draw the buffered image";
}

TEST (ColorWheel, TheDiscIsMaskedPremultipliedAndMatchesItsGolden)
{
    juce::Rectangle<int> square;
    const auto disc = ColorWheel::createDiscPicture (250, 250, square);
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 230, 230), square);

    for (int y = 0; y < disc->getHeight(); ++y)
        for (int x = 0; x < disc->getWidth(); ++x)
        {
            // Premultiplied channels can't exceed alpha: half-transparent full red is 0x80800000.
            // The assertion stops at the first bad pixel instead of reporting each one.
            const auto p = disc->getPixelWord (x, y);
            const auto a = p >> 24;
            ASSERT_TRUE (((p >> 16) & 0xff) <= a && ((p >> 8) & 0xff) <= a && (p & 0xff) <= a)
                << "colour above alpha at " << x << "," << y;
        }

    EXPECT_EQ (0u, disc->getPixelWord (2, 2)) << "outside the disc";
    EXPECT_EQ (0xffu, disc->getPixelWord (125, 125) >> 24);
    const auto rightEdge = disc->getPixelAt (230, 125);   // hue 0 near the rim: red
    EXPECT_GT (rightEdge.getRed(), 240);
    EXPECT_LT (rightEdge.getGreen(), 40);
    test::expectMatchesGolden (*disc, "colourwidgets", "wheel-disc-250");
}
