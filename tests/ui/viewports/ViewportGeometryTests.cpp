/*
 * Checks the viewport's layout and zoom arithmetic through static functions, with no viewport or
 * window created. The role argument runs through most of it: 0 is a view on its own, while 1 and 2
 * are the two halves of a split, which share one image at its middle. The content area comes from
 * the role, and the centring offsets and the view transform build on that area, so the later tests
 * chain these functions as a caller would. The rest covers zoom steps, wheel zoom and the texts.
 */
#include "ui/viewports/ViewportGeometry.h"
#include <gtest/gtest.h>

namespace quill
{
    TEST (ViewportGeometry, ContentAreaFollowsTheSplitRole)
    {
        // A margin of 5 applies on each side except where the halves meet. Role 1 reaches the left
        // edge at x 0, role 2 reaches the right edge at 5 + 195 = 200, and a role outside 0 to 2
        // gives an empty rectangle.
        struct Case { int role; juce::Rectangle<int> expected; };
        for (auto c : { Case { 0, { 5, 5, 190, 90 } }, Case { 1, { 0, 5, 195, 90 } },
                        Case { 2, { 5, 5, 195, 90 } }, Case { 3, {} } })
            EXPECT_EQ (ViewportGeometry::getContentArea (c.role, 200, 100), c.expected) << "role " << c.role;
    }

    TEST (ViewportGeometry, FitNeverEnlargesAndHalvesTheWidthInASplit)
    {
        const juce::Rectangle<int> area { 5, 5, 400, 300 };
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 100, 50, 0), 1.0f);     // smaller: stays 1:1
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 800, 300, 0), 0.5f);    // width bound
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 400, 600, 0), 0.5f);    // height bound
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 1600, 300, 1), 0.5f);   // half of 1600 in 400
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 1600, 300, 2), 0.5f);
        // An image without a size yields 1.0 instead of a division by zero.
        EXPECT_FLOAT_EQ (ViewportGeometry::getFitZoom (area, 0, 0, 0), 1.0f);        // nothing to fit
    }

    TEST (ViewportGeometry, ZoomStepsFollowTheTable)
    {
        struct Case { float from; bool in; std::optional<float> to; };
        // A zoom between two entries goes to the neighbour in the chosen direction: 1.5 gives 2.0
        // going in and 1.0 going out. No value means there is no step to take, as at 32 and above
        // going in.
        const Case cases[] {
            { 1.0f, true, 2.0f }, { 1.0f, false, 0.667f }, { 1.5f, false, 1.0f }, { 1.5f, true, 2.0f },
            { 32.0f, true, std::nullopt }, { 40.0f, true, std::nullopt }, { 0.004f, false, std::nullopt },
            { 0.005f, false, std::nullopt },    // 0.4 % is reached only from between 0.4 and 0.5
            { 0.0045f, false, 0.004f }, { 0.003f, false, std::nullopt }
        };
        for (const auto& c : cases)
        {
            // The image is huge so that the ten pixel limit stays out of the way: even at 0.004 it
            // is still 400 pixels wide.
            const auto got = ViewportGeometry::stepZoom (c.from, c.in, 100000, 100000);
            ASSERT_EQ (got.has_value(), c.to.has_value()) << c.from << (c.in ? " in" : " out");
            if (got)
                EXPECT_NEAR (*got, *c.to, 1e-5f) << c.from << (c.in ? " in" : " out");
        }
    }

    TEST (ViewportGeometry, ZoomOutStopsBeforeTheImageGetsUnderTenPixels)
    {
        // The shorter side decides: 30 * 0.167 is about 5, although the other side would still
        // have 334 pixels. With 60 the result is 10.02, just enough.
        EXPECT_FALSE (ViewportGeometry::stepZoom (0.25f, false, 30, 2000).has_value());   // 30 * 0.167 < 10
        EXPECT_TRUE (ViewportGeometry::stepZoom (0.25f, false, 60, 2000).has_value());
    }

    TEST (ViewportGeometry, WheelZoomSnapsAndHoldsTheNextEvents)
    {
        struct Case { float from; double increment; float to; int hold; };
        // Landing on 1.0 from 0.95, or on 2.0 from 2.2, comes with a hold of 3; the plain steps
        // return 0. A full notch down from 0.15 ends at 0.1.
        const Case cases[] {
            { 0.95f, 1.0, 1.0f, 3 }, { 3.0f, -1.0, 2.5f, 0 }, { 0.15f, -1.0, 0.1f, 0 },
            { 2.2f, -1.0, 2.0f, 3 }, { 0.3f, 0.1, 0.31f, 0 }
        };
        for (const auto& c : cases)
        {
            const auto step = ViewportGeometry::wheelZoom (c.from, c.increment);
            EXPECT_NEAR (step.zoom, c.to, 1e-6f) << c.from << " by " << c.increment;
            EXPECT_EQ (step.snapHold, c.hold) << c.from << " by " << c.increment;
        }
    }

    TEST (ViewportGeometry, TheImageCentreSitsOnTheEdgeTowardsTheOtherHalf)
    {
        for (int role : { 0, 1, 2 })
        {
            const auto a = ViewportGeometry::getContentArea (role, 200, 100);
            const auto o = ViewportGeometry::getCentringOffsets (a, 100, 40);
            auto centre = juce::Point<float> (50, 20);
            centre.applyTransform (ViewportGeometry::getViewTransform (a, 1.0f, o, role));
            // Alone, the image centre (50, 20) lands in the middle of the area. In a split it
            // lands on the edge where the halves meet, x 0 for role 1 and x 200 for role 2, so
            // each half shows its own side of the image.
            const float expectedX = role == 0 ? a.toFloat().getCentreX() : role == 1 ? (float) a.getX() : (float) a.getRight();
            EXPECT_NEAR (centre.x, expectedX, 0.5f) << role;
            EXPECT_NEAR (centre.y, a.toFloat().getCentreY(), 0.5f) << role;
        }
    }

    TEST (ViewportGeometry, WheelAnchorKeepsThePointUnderTheMouse)
    {
        const juce::Rectangle<int> area { 5, 5, 400, 300 };
        const auto before = ViewportGeometry::getViewTransform (area, 1.0f, { 10, 20 }, 0);
        const juce::Point<float> mouse { 100, 80 };
        auto imagePoint = mouse;
        // Finds the image point under the mouse at zoom 1. Sent through the transform for zoom 2
        // with the corrected offset, it has to come out at (100, 80) again.
        imagePoint.applyTransform (before.inverted());

        const auto offset = ViewportGeometry::keepPointUnder (mouse, before, area, 2.0f, { 10, 20 }, 0);
        auto after = imagePoint;
        after.applyTransform (ViewportGeometry::getViewTransform (area, 2.0f, offset, 0));
        EXPECT_NEAR (after.x, mouse.x, 1e-3f);
        EXPECT_NEAR (after.y, mouse.y, 1e-3f);

        // In a split half only the height is corrected.
        const auto split = ViewportGeometry::keepPointUnder (mouse, before, area, 2.0f, { 10, 20 }, 1);
        // The x offset stays at the 10 passed in, because moving it would pull the image centre
        // off the shared edge.
        EXPECT_FLOAT_EQ (split.x, 10.0f);
    }

    TEST (ViewportGeometry, Texts)
    {
        // Tenths are cut off, not rounded: 59999 ms would otherwise read 60.0 sec without turning
        // into a minute.
        EXPECT_EQ (ViewportGeometry::getRenderTimeText (59999), "Render time: 59.9 sec");
        EXPECT_EQ (ViewportGeometry::getRenderTimeText (60000), "Render time: 1 min 0.0 sec");
        EXPECT_EQ (ViewportGeometry::getRenderTimeText (65300), "Render time: 1 min 5.3 sec");
        EXPECT_EQ (ViewportGeometry::getZoomText (1.0f), "Zoom: 100.00%");
    }
}
