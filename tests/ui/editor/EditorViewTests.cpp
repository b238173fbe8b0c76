/*
 * Checks that the editor's zoom, offsets, scroll ranges and view transform agree after each way of
 * changing the view. The tests with a picture use an EditorRig of 200 x 100 and expect numbers
 * worked out from that size. The view transform takes canvas points to surface points, and its
 * inverse tells which canvas point lies under a place in the view. Refused or impossible zooms are
 * checked by comparing whole view states before and after.
 */
#include "tests/ui/editor/EditorTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Gathers the state into one value, so that a test can compare the whole view with a single
    // ==.
    ViewState stateOf (const Editor& e)
    {
        ViewState s;
        e.getViewState (s);
        return s;
    }

    juce::Point<float> canvasUnder (const Editor& e, juce::Point<float> surfacePoint)
    {
        // Inverting needs a zoom other than zero, since a transform that flattens everything has
        // no way back.
        return surfacePoint.transformedBy (e.getViewTransform().inverted());
    }
}

TEST (EditorView, FitAndFillFollowTheContentAndTheView)
{
    // View 200 x 100 throughout.
    struct Case { const char* what; int w, h; int op; double zoom, offX, offY, hEnd, vEnd; };
    // The shrink-only fit stops at 1:1, the other fit may enlarge, and fill takes the larger of
    // the two ratios where a fit takes the smaller.
    enum { fitShrink, fitAny, fill, actual };
    // For 50 x 20 the ratios are 200 / 50 = 4 and 100 / 20 = 5. The fit takes 4, giving 200 x 80
    // and a vertical offset of (100 - 80) / 2 = 10. For 50 x 200 the ratios are 4 and 0.5; fill
    // takes 4, giving 200 x 800. hEnd and vEnd are these scaled sizes.
    const Case cases[] = {
        { "small content, shrink only: 1:1 and centred", 50, 20, fitShrink, 1.0, 75, 40, 50, 20 },
        { "small content enlarged to the limiting side",  50, 20, fitAny,    4.0,  0, 10, 200, 80 },
        { "wide content shrunk to the width",             400, 100, fitShrink, 0.5, 0, 25, 200, 50 },
        { "wide content filling the height",              400, 100, fill,     1.0,  0,  0, 400, 100 },
        { "tall content filling the width",               50, 200, fill,      4.0,  0,  0, 200, 800 },
        { "actual size centres what is smaller",          120, 300, actual,   1.0, 40,  0, 120, 300 },
    };
    for (const auto& c : cases)
    {
        EditorRig rig;
        rig.showPicture (c.w, c.h);
        bool done = false;
        switch (c.op)
        {
            case fitShrink: done = rig.editor.fitToWindow (true); break;
            case fitAny:    done = rig.editor.fitToWindow (false); break;
            case fill:      done = rig.editor.fillWindow(); break;
            default:        done = rig.editor.zoomToActualSize(); break;
        }
        EXPECT_TRUE (done) << c.what;
        EXPECT_DOUBLE_EQ (rig.editor.getZoom(), c.zoom) << c.what;
        EXPECT_DOUBLE_EQ (rig.editor.getOffsetX(), c.offX) << c.what;
        EXPECT_DOUBLE_EQ (rig.editor.getOffsetY(), c.offY) << c.what;
        EXPECT_DOUBLE_EQ (rig.horizontal.getMaximumRangeLimit(), c.hEnd) << c.what;
        EXPECT_DOUBLE_EQ (rig.vertical.getMaximumRangeLimit(), c.vEnd) << c.what;
        // Content wider than the view is shown from its left edge and not from its middle; the
        // rest is reached by scrolling.
        EXPECT_DOUBLE_EQ (rig.horizontal.getCurrentRangeStart(), 0.0) << c.what;
        // The content's top-left corner is where the offsets put it.
        const auto corner = juce::Point<float>().transformedBy (rig.editor.getViewTransform());
        EXPECT_FLOAT_EQ (corner.x, (float) c.offX) << c.what;
        EXPECT_FLOAT_EQ (corner.y, (float) c.offY) << c.what;
    }
}

TEST (EditorView, ZoomAroundPointKeepsTheCanvasPointUnderTheSurfacePoint)
{
    // The fixed seed gives the same sequence on each run, so a trial and step named in a failure
    // can be repeated.
    juce::Random random (20261231);
    for (int trial = 0; trial < 200; ++trial)
    {
        EditorRig rig;
        rig.showPicture (300 + random.nextInt (900), 200 + random.nextInt (700));
        rig.editor.fitToWindow (false);
        // A few zooms in a row, in and out, each about a fresh point of the view.
        for (int step = 0; step < 4; ++step)
        {
            const juce::Point<float> p ((float) random.nextInt (200), (float) random.nextInt (100));
            // Taken afresh for each step, so the rounding of earlier zooms does not count against
            // this one.
            const auto before = canvasUnder (rig.editor, p);
            // The factor runs from 0.25 to just under 4.25, so the steps go both out and in.
            const double z = rig.editor.getZoom() * (0.25 + random.nextDouble() * 4.0);
            ASSERT_TRUE (rig.editor.zoomAroundPoint (p.x, p.y, z));
            const auto after = canvasUnder (rig.editor, p);
            // The tolerance grows with the coordinate: 0.001 near zero, about 1 at 1000.
            ASSERT_NEAR (after.x, before.x, 1e-3 * std::abs (before.x) + 1e-3) << trial << " step " << step;
            ASSERT_NEAR (after.y, before.y, 1e-3 * std::abs (before.y) + 1e-3) << trial << " step " << step;
        }
    }
}

TEST (EditorView, ZoomAroundPointOnNarrowContentUsesTheWholeViewAsRange)
{
    EditorRig rig;
    rig.showPicture (100, 40);
    rig.editor.zoomToActualSize();                  // centred at (50, 30)
    const juce::Point<float> p (80, 45);
    const auto before = canvasUnder (rig.editor, p);
    // The canvas point under (80, 45) is (30, 15). At 1.5 it lies 45 and 22.5 from the content's
    // corner, so the offsets must become 35 and 22.5. Centring again would give 25 and 20, which
    // the last two checks would catch.
    ASSERT_TRUE (rig.editor.zoomAroundPoint (p.x, p.y, 1.5));   // 150 x 60: still narrower than 200 x 100
    EXPECT_DOUBLE_EQ (rig.horizontal.getMinimumRangeLimit(), 0.0);
    // The range is the view's 200, not the scaled content's 150, because the content no longer
    // sits where centring would put it.
    EXPECT_DOUBLE_EQ (rig.horizontal.getMaximumRangeLimit(), 200.0);
    EXPECT_DOUBLE_EQ (rig.horizontal.getCurrentRangeStart(), 0.0);
    EXPECT_DOUBLE_EQ (rig.vertical.getMaximumRangeLimit(), 100.0);
    const auto after = canvasUnder (rig.editor, p);
    EXPECT_NEAR (after.x, before.x, 1e-4);
    EXPECT_NEAR (after.y, before.y, 1e-4);
}

TEST (EditorView, ZoomCentredOnPutsTheCanvasPointInTheMiddle)
{
    const juce::Point<float> targets[] = { { 300, 200 }, { 250, 350 }, { 30, 20 } };
    for (auto target : targets)
    {
        EditorRig rig;
        rig.showPicture (600, 400);
        // The zooms follow one another on the same rig, so each starts from the view the last one
        // left. At 0.1 the picture is only 60 x 40, and the point must reach the middle even so.
        for (double z : { 0.1, 2.0, 3.5 })
        {
            ASSERT_TRUE (rig.editor.zoomCentredOn (target.x, target.y, z));
            const auto middle = juce::Point<float> (target).transformedBy (rig.editor.getViewTransform());
            // The middle of the 200 x 100 view, also for the target near the corner, where empty
            // space has to appear beside the content.
            EXPECT_NEAR (middle.x, 100.0f, 1e-3) << z;
            EXPECT_NEAR (middle.y, 50.0f, 1e-3) << z;
        }
    }
}

TEST (EditorView, CanvasSizeSetsRangesAndSingleSteps)
{
    EditorRig rig;
    rig.editor.setCanvasSize (250, 99, true);
    // The steps agree with whole-number division of the canvas size by 100: 250 gives 2 and 99
    // gives 0.
    EXPECT_DOUBLE_EQ (rig.horizontal.getSingleStepSize(), 2.0);
    EXPECT_DOUBLE_EQ (rig.vertical.getSingleStepSize(), 0.0);
    EXPECT_DOUBLE_EQ (rig.horizontal.getMaximumRangeLimit(), 250.0);
    EXPECT_DOUBLE_EQ (rig.vertical.getMaximumRangeLimit(), 99.0);
    EXPECT_TRUE (rig.surface().isPaintEnabled());
}

TEST (EditorView, RefusedZoomsAndEmptyContentLeaveTheViewAlone)
{
    using Op = std::function<bool (Editor&)>;
    const std::pair<const char*, Op> ops[] = {
        { "fitToWindow", [] (Editor& e) { return e.fitToWindow (false); } },
        { "fillWindow", [] (Editor& e) { return e.fillWindow(); } },
        { "zoomToActualSize", [] (Editor& e) { return e.zoomToActualSize(); } },
        { "zoomAroundPoint", [] (Editor& e) { return e.zoomAroundPoint (30, 40, 3.0); } },
        { "zoomCentredOn", [] (Editor& e) { return e.zoomCentredOn (30, 40, 3.0); } },
    };
    for (const auto& [name, op] : ops)
    {
        {
            EditorRig rig;
            rig.showPicture (300, 300);
            // Moves the view away from its starting state, so that a refused operation which reset
            // it would be noticed. The listener is added afterwards and so hears just the
            // operation under test.
            rig.editor.zoomAroundPoint (10, 10, 0.7);
            RecordingListener refusing;
            refusing.allowZoom = false;
            rig.editor.addListener (&refusing);
            const auto before = stateOf (rig.editor);
            const auto transform = rig.editor.getViewTransform();
            EXPECT_FALSE (op (rig.editor)) << name;
            // One operation asks once, even if it works out its zoom in several steps.
            EXPECT_EQ (refusing.asked.size(), 1u) << name;
            EXPECT_EQ (stateOf (rig.editor), before) << name;
            EXPECT_EQ (rig.editor.getViewTransform(), transform) << name;
            EXPECT_EQ (refusing.views, 0) << name;
            // The listener is destroyed before the rig, so the editor must let go of it first.
            rig.editor.removeListener (&refusing);
        }
        {
            EditorRig rig;   // no display object: nothing to zoom
            const auto before = stateOf (rig.editor);
            EXPECT_FALSE (op (rig.editor)) << name;
            EXPECT_EQ (stateOf (rig.editor), before) << name;
            // Content of size zero would make a ratio of view to content infinite or undefined;
            // such a value must not reach the zoom.
            EXPECT_TRUE (std::isfinite (rig.editor.getZoom())) << name;
        }
    }
}

TEST (EditorView, ViewStateRoundTrips)
{
    EditorRig rig;
    rig.showPicture (700, 500);
    rig.editor.setCentreCanvas (true);
    rig.editor.zoomAroundPoint (150, 80, 2.5);
    const auto saved = stateOf (rig.editor);
    const auto transform = rig.editor.getViewTransform();
    EXPECT_EQ (saved.valid, 1);

    rig.editor.fitToWindow (false);
    // Makes sure the view really changed, since otherwise restoring it would prove nothing.
    ASSERT_NE (stateOf (rig.editor), saved);

    RecordingListener listener;
    rig.editor.addListener (&listener);
    rig.editor.setViewState (saved, true);
    EXPECT_EQ (stateOf (rig.editor), saved);
    EXPECT_EQ (rig.editor.getViewTransform(), transform);
    EXPECT_EQ (listener.views, 1);
    // With false the state is set silently, so the count stays at 1.
    rig.editor.setViewState (saved, false);
    EXPECT_EQ (listener.views, 1);
    rig.editor.removeListener (&listener);
}

TEST (EditorView, TheToolSurfaceIsLayerThreeElseTheLast)
{
    struct Case { std::vector<int> layers; int expectedIndex; };
    // Layer 3 wins wherever it stands, as in { 3, 0, 1 }. Without it the last surface serves, so {
    // 0, 2 } gives index 1. The empty list gives -1, for which there is no surface.
    const Case cases[] = { { { 0, 1, 2, 3 }, 3 }, { { 3, 0, 1 }, 0 }, { { 1 }, 0 }, { { 0, 2 }, 1 }, { {}, -1 } };
    for (const auto& c : cases)
    {
        Editor editor;
        for (int id : c.layers)
            editor.addSurface (std::make_unique<DrawingSurface> (editor, id));
        EXPECT_EQ (editor.getDrawingSurface (Editor::toolLayer), editor.getSurface (c.expectedIndex));
        if (c.expectedIndex >= 0)
            EXPECT_TRUE (editor.getSurface (c.expectedIndex)->getWantsKeyboardFocus());
        // Without surfaces the tool and display-object operations do nothing.
        editor.setTemporaryTool (new LoggingTool(), true);
        // The reference keeps the picture alive after its removal, so it can still be asked for
        // its surface.
        DisplayObject::Ptr picture (new BackgroundImageObject (new XImage (4, 4, true)));
        // No case has a layer 7, so the picture must land on the tool surface if there is one.
        editor.addDisplayObject (picture.get(), 7);
        EXPECT_EQ (editor.findDisplayObject (BackgroundImageObject::objectName) != nullptr, c.expectedIndex >= 0);
        editor.removeDisplayObject (picture.get());
        // Removing null must be accepted and change nothing.
        editor.removeDisplayObject (nullptr);
        EXPECT_EQ (picture->getSurface(), nullptr);
    }
}
