/*
 * Tests three painting helpers on their own, without a graph or a real brush. Drag events turn the
 * angle of a small stub tool, on a clock the test moves by hand, so the pause between steps needs
 * no waiting. Single points go through the mouse path filter, whose position, speed and nib
 * corners are compared with worked values. The property bubble is drawn inside a plain component
 * and measured, and then the message loop runs until it has hidden itself.
 */
#include "brushes/engine/BrushPainterInterfaces.h"
#include "foundation/XImage.h"
#include "painting/BrushPropertiesBubble.h"
#include "painting/DragModifierHandler.h"
#include "painting/MousePathFilter.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Keeps the angle in radians as the handler sets it, so each test can read the outcome
    // directly.
    struct AngleTool : IBrushPainterTool
    {
        float getAngle() const override       { return angle; }
        void setAngle (float a) override      { angle = a; }
        float angle = 0.0f;
    };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto shift = right.withFlags (juce::ModifierKeys::shiftModifier);
    const auto pi = juce::MathConstants<float>::pi;
}

TEST (DragModifierHandler, TurnsTheBrushWithTheRightButton)
{
    AngleTool tool;
    juce::Time now (1000000);
    // The lambda refers to the local time, so assigning to it moves the handler's clock.
    DragModifierHandler handler (tool, [&] { return now; });

    handler.handleMouseEvent (shift);
    EXPECT_NEAR (tool.angle, pi / 4, 1e-6);
    now = now + juce::RelativeTime::seconds (1.9);
    handler.handleMouseEvent (shift);
    EXPECT_NEAR (tool.angle, pi / 4, 1e-6) << "within two seconds of the last step";
    // Now 4.0 seconds after the last step, so the next one is allowed and the angle goes from pi/4
    // to pi/2.
    now = now + juce::RelativeTime::seconds (2.1);
    handler.handleMouseEvent (shift);
    EXPECT_NEAR (tool.angle, pi / 2, 1e-6);

    AngleTool back;
    DragModifierHandler backwards (back, [&] { return now; });
    backwards.handleMouseEvent (shift.withFlags (juce::ModifierKeys::ctrlModifier));
    // Ctrl turns the other way, and an angle below zero wraps round: 0 - pi/4 becomes 7 pi/4.
    EXPECT_NEAR (back.angle, 7 * pi / 4, 1e-5);

    AngleTool degree;
    // Without shift the step is one degree: 359.5 + 1 wraps to 0.5, and ctrl takes it back to
    // 359.5. The two events follow at once, so the two-second pause does not hold for these small
    // steps.
    degree.angle = juce::degreesToRadians (359.5f);
    DragModifierHandler oneDegree (degree);
    oneDegree.handleMouseEvent (right);
    EXPECT_NEAR (juce::radiansToDegrees (degree.angle), 0.5f, 1e-3);
    oneDegree.handleMouseEvent (right.withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR (juce::radiansToDegrees (degree.angle), 359.5f, 1e-3);

    AngleTool left;
    left.angle = 1.0f;
    DragModifierHandler leftDrags (left);
    leftDrags.handleMouseEvent (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (left.angle, 1.0f);

    // An angle already on a step moves on to the neighbouring one instead of staying put.
    EXPECT_NEAR (DragModifierHandler::nextAngleStep (pi / 4), pi / 2, 1e-6);
    EXPECT_NEAR (DragModifierHandler::previousAngleStep (pi / 4), 0.0f, 1e-6);
}

TEST (MousePathFilter, SpringAndDragGoldens)
{
    MousePathFilter f;
    f.reset (10, 10);
    // A point equal to the current position gives no movement, and false tells the caller so.
    EXPECT_FALSE (f.apply (10, 10));
    EXPECT_EQ (f.currentX, 10.0f);

    MousePathFilter free;
    // With neither mass nor drag the pen reaches the target in one step, so its velocity is the
    // full distance of 10.
    free.mass = 0;
    free.drag = 0;
    free.reset (0, 0);
    ASSERT_TRUE (free.apply (10, 0));
    EXPECT_FLOAT_EQ (free.currentX, 10.0f);
    EXPECT_FLOAT_EQ (free.velocityX, 10.0f);

    MousePathFilter defaults;
    defaults.reset (0, 0);
    ASSERT_TRUE (defaults.apply (10, 0));
    // With the default mass and drag, one call covers only about 0.352 of the 10 units, so the
    // drawn path lags behind the mouse.
    EXPECT_NEAR (defaults.currentX, 10.0 / 16.9 * 0.595, 1e-5);
    EXPECT_NEAR (defaults.currentY, 0.0, 1e-7);

    // Fixed nib: the corners lie along (0.6, 0.2) whatever the direction; fast pens get the
    // least half-width.
    for (auto target : { juce::Point<float> (0, 10), juce::Point<float> (-7, 3) })
    {
        MousePathFilter nib;
        nib.reset (0, 0);
        ASSERT_TRUE (nib.apply (target.x, target.y));
        // Makes sure the fast case is the one measured; below 0.04 the nib gets wider, as the slow
        // pen further down shows.
        ASSERT_GE (nib.velocity, 0.04f);
        // Four corners as x, y pairs: c[0] is the x at the last point, c[6] and c[7] are the
        // corner at the current one.
        float c[8];
        nib.segmentCorners (c);
        EXPECT_NEAR (c[6] - nib.currentX, 1e-5f * 0.6f, 1e-7);
        EXPECT_NEAR (c[7] - nib.currentY, 1e-5f * 0.2f, 1e-7);
        EXPECT_EQ (c[0], nib.lastX);
    }

    MousePathFilter slow;
    slow.fixedAngle = 0;
    slow.mass = 1.0f;
    slow.reset (0, 0);
    ASSERT_TRUE (slow.apply (1, 0));   // velocity 1/160, across the path
    float c[8];
    slow.segmentCorners (c);
    // At velocity 0.00625 the half-width is (0.04 - 0.00625) * 1.5, about 0.0506. The path runs
    // along x, so all of it falls on y.
    EXPECT_NEAR (c[7] - slow.currentY, (0.04f - slow.velocity) * 1.5f, 1e-6);
    EXPECT_NEAR (c[6] - slow.currentX, 0.0f, 1e-7);
}

TEST (BrushPropertiesBubble, LinesInNameOrderPointingAtTheCentreAndHiddenAfterASecond)
{
    // The bubble's width depends on the font, so the typeface is fixed before any text is
    // measured.
    test::usePinnedTypeface (juce::LookAndFeel::getDefaultLookAndFeel());

    juce::Component parent;
    parent.setBounds (0, 0, 300, 200);
    BrushPropertiesBubbleController controller;
    controller.setParent (&parent);

    controller.showProperty ("Opacity", "Opacity: 40%");
    controller.showProperty ("BrushSize", "Brush Size: 12");
    controller.showProperty ("Angle", "Rotation angle: 45");
    // A name shown again replaces its text, so three lines remain. They are sorted by name, not
    // text: Angle comes before BrushSize, although "Brush Size" would sort before "Rotation
    // angle".
    controller.showProperty ("BrushSize", "Brush Size: 14");

    juce::StringArray order;
    for (auto& [name, text] : controller.getLines())
        order.add (text);
    EXPECT_EQ (order, (juce::StringArray { "Rotation angle: 45", "Brush Size: 14", "Opacity: 40%" }));

    auto* bubble = controller.getBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), &parent);
    EXPECT_TRUE (bubble->isVisible());
    int w = 0, h = 0;
    bubble->getContentSize (w, h);
    EXPECT_EQ (w, 135);
    EXPECT_EQ (h, 21 * 3 + 5);
    EXPECT_EQ (bubble->getArrowTip(), juce::Point<int> (150, 100)) << "the mouse is not over the parent";

    const auto shot = parent.createComponentSnapshot (parent.getLocalBounds(), false, 1.0f);
    // The screenshot for a reader, in the test's scratch folder (never the working copy).
    juce::FileOutputStream stream (test::makeTempFolder ("screens").getChildFile ("bubble-three-lines.png"));
    juce::PNGImageFormat().writeImageToStream (shot, stream);

    // The alpha test matters because a fully transparent pixel has brightness 0 as well and would
    // count as dark text.
    int dark = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            dark += shot.getPixelAt (x, y).getBrightness() < 0.3f && shot.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
    EXPECT_GT (dark, 100) << "three lines of black text";

    // Hiding needs the message loop to run, so the test pumps it for at most three seconds. The
    // lines must go with the bubble, or old ones would return with the next property shown.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! bubble->isVisible(); }, 3000));
    EXPECT_TRUE (controller.getLines().empty());
}
