/*
 * Drives the zoom-window and pan tools and the centre-keeping zoom helper with synthetic drags,
 * and checks the zoom, the scroll starts and the view transform. A click or rectangle goes through
 * the surface to the tool, which asks the editor to zoom; a listener of the editor may refuse.
 * After a successful zoom the tool ignores presses until the surface has painted, and a wait
 * cursor is held meanwhile, so a test that zooms twice by clicking has to paint in between.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/editor/PanTool.h"
#include "ui/editor/ZoomTool.h"
#include "ui/editor/ZoomWindowTool.h"
#include "foundation/ScopedWaitCursor.h"

using namespace quill;
using namespace quill::test;

namespace
{
    struct ZoomRig : EditorRig
    {
        ZoomRig()
        {
            showPicture (400, 300);
            editor.zoomToActualSize();
            editor.setToolFactory (std::make_unique<ToolCreator<ZoomWindowTool>> (new ToolClassData()));
        }
        ZoomWindowTool& tool() { return static_cast<ZoomWindowTool&> (*editor.getCurrentTool()); }
        // The view transform maps canvas to surface, so its inverse tells which canvas point lies
        // under a surface point.
        juce::Point<float> canvasAt (juce::Point<float> p) const { return p.transformedBy (editor.getViewTransform().inverted()); }
        // Painting into a throwaway image is what ends the tool's wait, since no window paints
        // here.
        void paint()
        {
            juce::Image out (juce::Image::ARGB, 200, 100, true);
            juce::Graphics g (out);
            surface().paint (g);
        }
    };

    const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
}

TEST (NavigationTools, AZoomWindowClickDoublesAboutThePointAndAltHalves)
{
    struct Case { juce::ModifierKeys mods; double expected; };
    for (const auto& c : { Case { leftButton, 2.0 }, Case { altLeft, 0.5 } })
    {
        ZoomRig rig;
        const juce::Point<float> p (50, 40);
        const auto before = rig.canvasAt (p);
        clickAndDrag (rig.surface(), p, {}, c.mods);
        EXPECT_DOUBLE_EQ (rig.editor.getZoom(), c.expected);
        const auto after = rig.canvasAt (p);
        EXPECT_NEAR (after.x, before.x, 1e-3);
        EXPECT_NEAR (after.y, before.y, 1e-3);
    }
}

TEST (NavigationTools, ADraggedRectangleZoomsOnItsCentre)
{
    ZoomRig rig;
    // Half the view's width, a quarter of its height: min (2, 4) = 2.
    clickAndDrag (rig.surface(), { 20, 10 }, { { 70, 20 }, { 120, 35 } });
    EXPECT_DOUBLE_EQ (rig.editor.getZoom(), 2.0);
    // At zoom 1 and unscrolled, surface and canvas coordinates agree, so the rectangle's centre,
    // (20 + 120) / 2 and (10 + 35) / 2, serves as a canvas point. It must land in the middle of
    // the 200 x 100 view.
    const auto centre = juce::Point<float> (70, 22.5f).transformedBy (rig.editor.getViewTransform());
    EXPECT_NEAR (centre.x, 100.0f, 1e-3);
    EXPECT_NEAR (centre.y, 50.0f, 1e-3);
    // The band was shown while dragging and is gone after the release.
    EXPECT_EQ (rig.surface().getNumDisplayObjects(), 1);
}

TEST (NavigationTools, AfterAZoomPressesWaitForTheNextPaint)
{
    ZoomRig rig;
    // The count is shared by the whole process, so the test compares with its value at the start
    // instead of with zero.
    const int nesting = ScopedWaitCursor::getNestingCount();
    clickAndDrag (rig.surface(), { 50, 40 }, {});
    EXPECT_TRUE (rig.tool().isWaiting());
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), nesting + 1);

    clickAndDrag (rig.surface(), { 60, 40 }, {});            // ignored while waiting
    EXPECT_DOUBLE_EQ (rig.editor.getZoom(), 2.0);

    rig.paint();
    EXPECT_FALSE (rig.tool().isWaiting());
    EXPECT_EQ (rig.tool().getState(), RubberBandRectangleTool::idle);
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), nesting);
    clickAndDrag (rig.surface(), { 60, 40 }, {});
    EXPECT_DOUBLE_EQ (rig.editor.getZoom(), 4.0);
    rig.paint();
}

TEST (NavigationTools, ARefusedZoomEndsTheWaitAtOnce)
{
    ZoomRig rig;
    RecordingListener refusing;
    refusing.allowZoom = false;
    rig.editor.addListener (&refusing);
    const int nesting = ScopedWaitCursor::getNestingCount();
    // A refused zoom changes no view, so a tool that went on waiting for a paint could stay stuck;
    // it has to give up the wait by itself.
    clickAndDrag (rig.surface(), { 50, 40 }, {});
    EXPECT_DOUBLE_EQ (rig.editor.getZoom(), 1.0);
    EXPECT_FALSE (rig.tool().isWaiting());
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), nesting);
    // The next press is taken (no paint came in between).
    rig.surface().mouseDown (mouseEvent (rig.surface(), { 30, 30 }, leftButton, { 30, 30 }));
    EXPECT_EQ (rig.tool().getState(), RubberBandRectangleTool::dragging);
    rig.surface().mouseUp (mouseEvent (rig.surface(), { 30, 30 }, leftButton, { 30, 30 }));
    // Removed here because it is destroyed ahead of the rig, and so that the next click may zoom
    // again.
    rig.editor.removeListener (&refusing);

    // A tool taken away while it waits leaves no wait cursor behind.
    clickAndDrag (rig.surface(), { 50, 40 }, {});
    ASSERT_TRUE (rig.tool().isWaiting());
    rig.editor.setToolFactory (nullptr);
    EXPECT_EQ (ScopedWaitCursor::getNestingCount(), nesting);
}

TEST (NavigationTools, PanDragsMoveTheScrollStartsTheOtherWay)
{
    EditorRig rig;
    rig.showPicture (400, 300);
    rig.editor.zoomToActualSize();
    rig.horizontal.setCurrentRangeStart (100);
    rig.vertical.setCurrentRangeStart (100);
    rig.editor.setTemporaryTool (new PanTool (&rig.editor), false);
    // From (50, 50) to (60, 45) is +10 and -5, so the starts go from 100 to 100 - 10 = 90 and to
    // 100 + 5 = 105.
    clickAndDrag (rig.surface(), { 50, 50 }, { { 55, 48 }, { 60, 45 } });
    EXPECT_DOUBLE_EQ (rig.horizontal.getCurrentRangeStart(), 90.0);
    EXPECT_DOUBLE_EQ (rig.vertical.getCurrentRangeStart(), 105.0);
    // The view follows the bars.
    EXPECT_FLOAT_EQ (juce::Point<float> (90, 105).transformedBy (rig.editor.getViewTransform()).x, 0.0f);
    // Within the bars' limits.
    clickAndDrag (rig.surface(), { 50, 50 }, { { 150, 150 } });
    // Dragging by 100 asks for 90 - 100 = -10, which is held at 0, and for 105 - 100 = 5, which is
    // allowed.
    EXPECT_DOUBLE_EQ (rig.horizontal.getCurrentRangeStart(), 0.0);
    EXPECT_DOUBLE_EQ (rig.vertical.getCurrentRangeStart(), 5.0);
}

TEST (NavigationTools, ZoomViewToKeepsTheCentrePoint)
{
    EditorRig rig;
    rig.showPicture (400, 300);
    rig.editor.zoomToActualSize();
    // Sent synchronously because the view transform is read right away; the scroll bar's default
    // notification is asynchronous and would need a running message loop.
    rig.horizontal.setCurrentRangeStart (50, juce::sendNotificationSync);
    rig.vertical.setCurrentRangeStart (60, juce::sendNotificationSync);
    const juce::Point<float> centre (100, 50);
    // The middle of the view, with the starts at 50 and 60, lies over canvas point (150, 110).
    // Each zoom is compared with this first value, so drift cannot add up unnoticed.
    const auto before = centre.transformedBy (rig.editor.getViewTransform().inverted());
    for (double z : { 2.0, 3.0, 1.5 })
    {
        zoomViewTo (rig.editor, z);
        EXPECT_DOUBLE_EQ (rig.editor.getZoom(), z);
        const auto after = centre.transformedBy (rig.editor.getViewTransform().inverted());
        EXPECT_NEAR (after.x, before.x, 1e-3) << z;
        EXPECT_NEAR (after.y, before.y, 1e-3) << z;
    }
}
