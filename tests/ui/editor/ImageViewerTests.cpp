/*
 * Checks the image viewer by its background image, zoom and listeners, and then the Frame and
 * ImageComponent widgets by their layout and painted pixels. The viewer tests share a ViewerRig
 * whose editor measures 200 x 100, and the expected canvas sizes, zooms and tools follow from
 * comparing the picture with that size. They act on the viewer and look at the editor inside it to
 * see what came of it. The widget tests call paint directly on an image, so no window is needed.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/editor/ImageViewer.h"
#include "ui/editor/RubberBandRectangle.h"
#include "ui/editor/PanTool.h"
#include "shell/widgets/Frame.h"
#include "shell/widgets/ImageComponent.h"

using namespace quill;
using namespace quill::test;

namespace
{
    XImage* picture (int w, int h) { return new XImage (w, h, true); }

    struct ViewerRig
    {
        ViewerRig()   // an editor of 200 x 100 beside the bars
        {
            // The bars' thickness depends on the look and feel, so it is asked for and added on
            // both axes.
            const int bar = viewer.getLookAndFeel().getDefaultScrollbarWidth();
            viewer.setBounds (0, 0, 200 + bar, 100 + bar);
        }
        Editor& editor() { return viewer.getEditor(); }
        // False also when there is no tool at all, since a dynamic_cast of null gives null.
        bool hasPanTool() { return dynamic_cast<PanTool*> (editor().getCurrentTool()) != nullptr; }
        ImageViewer viewer;
    };

    struct ViewerListener : ImageViewerListener
    {
        bool canZoomTo (ImageViewer*, float) override { return allow; }
        void viewChanged (ImageViewer*) override { ++views; }
        void displayObjectClicked (ImageViewer*, DisplayObject* o) override { clicked.push_back (o); }
        bool allow = true;
        int views = 0;
        std::vector<DisplayObject*> clicked;
    };
}

TEST (ImageViewer, BackgroundImagesComeGoAndSizeTheCanvas)
{
    ViewerRig rig;
    ASSERT_EQ (rig.editor().getWidth(), 200);
    rig.viewer.setBackgroundImage (nullptr, true, 0, true);           // nothing to remove
    EXPECT_EQ (rig.viewer.getBackgroundImage(), nullptr);

    auto* small = picture (50, 40);
    rig.viewer.setBackgroundImage (small, true, 0, true);
    EXPECT_EQ (rig.viewer.getBackgroundImage(), small);
    EXPECT_EQ (rig.editor().getDrawingSurface (1)->getLayerId(), 1);
    EXPECT_EQ (rig.editor().getCanvasWidth(), 200);                   // the view's size, not scaled up
    EXPECT_EQ (rig.editor().getCanvasHeight(), 100);
    EXPECT_FALSE (rig.hasPanTool());                                  // it fits: no tool

    auto* large = picture (500, 60);                                  // replaces the image
    rig.viewer.setBackgroundImage (large, true, 0, true);
    EXPECT_EQ (rig.viewer.getBackgroundImage(), large);
    // Each axis takes the larger of picture and view: max (500, 200) = 500 and max (60, 100) =
    // 100. Overflow on one axis is enough for the pan tool below.
    EXPECT_EQ (rig.editor().getCanvasWidth(), 500);
    EXPECT_EQ (rig.editor().getCanvasHeight(), 100);
    EXPECT_TRUE (rig.hasPanTool());

    // This picture overflows both axes, so the missing tool is due to the last argument alone. The
    // pan tool from the image before must go as well.
    rig.viewer.setBackgroundImage (picture (600, 600), true, 0, false);
    EXPECT_EQ (rig.editor().getCurrentTool(), nullptr);               // no automatic tool

    rig.viewer.setBackgroundImage (nullptr, true, 0, true);
    EXPECT_EQ (rig.viewer.getBackgroundImage(), nullptr);
    EXPECT_EQ (rig.editor().findDisplayObject ("backgroundimage"), nullptr);
}

TEST (ImageViewer, ZoomsWithTheAutomaticPanTool)
{
    ViewerRig rig;
    rig.viewer.setBackgroundImage (picture (400, 200), true, 0, true);
    // Both ratios, 200 / 400 and 100 / 200, are 0.5, so the picture fills the view exactly.
    rig.viewer.fitToWindow();
    EXPECT_DOUBLE_EQ (rig.viewer.getZoom(), 0.5);

    rig.viewer.setZoom (0.25, true);                                  // 100 x 50 fits: no tool
    EXPECT_DOUBLE_EQ (rig.viewer.getZoom(), 0.25);
    EXPECT_EQ (rig.editor().getCurrentTool(), nullptr);
    rig.viewer.setZoom (2.0, true);
    EXPECT_TRUE (rig.hasPanTool());

    rig.viewer.zoomToFill();                                          // canvas 400 x 200 in 200 x 100
    EXPECT_DOUBLE_EQ (rig.viewer.getZoom(), 0.5);
    EXPECT_DOUBLE_EQ (rig.viewer.getHorizontalScrollBar()->getCurrentRangeStart(), 0.0);

    rig.viewer.zoomAt (100, 50, 1.0);
    EXPECT_DOUBLE_EQ (rig.viewer.getZoom(), 1.0);
    // At zoom 1 scrolling by 30 puts canvas x = 30 on the view's left edge, which the transform
    // below confirms with 0.
    rig.viewer.setScrollPositions (30, 20);
    EXPECT_DOUBLE_EQ (rig.viewer.getHorizontalScrollBar()->getCurrentRangeStart(), 30.0);
    EXPECT_FLOAT_EQ (juce::Point<float> (30, 20).transformedBy (rig.editor().getViewTransform()).x, 0.0f);
}

TEST (ImageViewer, ListenersHearViewsConsentAndClicks)
{
    ViewerRig rig;
    ViewerListener first, second;
    rig.viewer.addListener (&first);
    // Added twice on purpose: the count of 1 below shows that it is told once per change.
    rig.viewer.addListener (&first);
    rig.viewer.addListener (&second);
    rig.viewer.setBackgroundImage (picture (400, 200), true, 0, false);
    rig.viewer.fitToWindow();
    // Also shows that setting the image did not itself count as a change of view.
    EXPECT_EQ (first.views, 1);
    EXPECT_EQ (second.views, 1);

    // The first listener still agrees, so a single refusal has to be enough to stop the zoom.
    second.allow = false;
    rig.viewer.fitToWindow();
    rig.viewer.zoomAt (10, 10, 3.0);
    EXPECT_DOUBLE_EQ (rig.viewer.getZoom(), 0.5);
    EXPECT_EQ (first.views, 1);

    const auto area = NotPaintedRectangle::create (0, 0, 100, 100, "close");
    rig.editor().addDisplayObject (area.get(), 1);
    auto& s = *rig.editor().getDrawingSurface (1);
    // At zoom 0.5 with no offset, the view point (20, 20) is canvas point (40, 40), inside the 100
    // x 100 area. The press and release points are equal, which makes this a click and not a drag.
    s.mouseUp (mouseEvent (s, { 20, 20 }, leftButton, { 20, 20 }));
    EXPECT_EQ (first.clicked, (std::vector<DisplayObject*> { area.get() }));
    EXPECT_EQ (second.clicked.size(), 1u);
}

TEST (Frame, HidesScrollBarsOfScrollableContentAndDrawsItsBorder)
{
    ImageViewer viewer;
    juce::Component plain;
    // The frames refer to the components declared above them, and are destroyed before them.
    Frame<ImageViewer> hiding (viewer, 3, true, true);
    Frame<juce::Component> plainFrame (plain, 3, true, true);
    Frame<Frame<ImageViewer>> outer (hiding, 0, true, false);
    hiding.setBounds (0, 0, 100, 80);
    plainFrame.setBounds (0, 0, 100, 80);
    // The margins leave 100 - 6 = 94 by 80 - 6 = 74. The viewer is made 22 larger each way, which
    // pushes its scroll bars out of sight; the plain component is not.
    EXPECT_EQ (viewer.getBounds(), juce::Rectangle<int> (3, 3, 94 + 22, 74 + 22));
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (3, 3, 94, 74));
    // This also shrinks the inner frame to 60 x 50, which still contains the points at y = 40
    // sampled below.
    outer.setBounds (0, 0, 60, 50);
    EXPECT_EQ (hiding.getBounds(), juce::Rectangle<int> (0, 0, 60, 50));

    // The border is as thick as the left margin; with margin 0 there is none.
    juce::Image out (juce::Image::ARGB, 100, 80, true);
    {
        // The block ends the Graphics before the pixels are read.
        juce::Graphics g (out);
        hiding.paint (g);
    }
    // Column 2 is the last of the three border columns. Column 3 stays transparent because paint
    // draws the frame alone, not its child.
    EXPECT_EQ (out.getPixelAt (2, 40).getARGB(), Frame<ImageViewer>::borderColour);
    EXPECT_EQ (out.getPixelAt (3, 40).getAlpha(), 0);
    juce::Image none (juce::Image::ARGB, 60, 50, true);
    {
        juce::Graphics g (none);
        outer.paint (g);
    }
    EXPECT_EQ (none.getPixelAt (0, 20).getAlpha(), 0);
}

TEST (ImageComponent, CopiesUnlessToldToOwnAndInsetsItsPicture)
{
    auto paintOf = [] (ImageComponent& c)
    {
        juce::Image out (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (out);
        c.paint (g);
        return out;
    };
    auto red = std::make_unique<XImage> (4, 4, false);
    for (int i = 0; i < 16; ++i)
        red->setPixelWord (i % 4, i / 4, 0xFFFF0000);

    ImageComponent copying (red.get(), true, 0, false);
    copying.setBounds (0, 0, 20, 10);
    red.reset();                                      // the caller's picture is gone; the copy stays
    ASSERT_NE (copying.getImage(), nullptr);
    const auto out = paintOf (copying);
    EXPECT_EQ (out.getPixelAt (1, 1).getARGB(), 0xFFFF0000u);     // inset by 1 inside the border
    // The inset of 1 leaves 18 x 8 of the 20 x 10 component, from (1, 1) to (18, 8), and the 4 x 4
    // picture is stretched over all of it.
    EXPECT_EQ (out.getPixelAt (18, 8).getARGB(), 0xFFFF0000u);
    EXPECT_NE (out.getPixelAt (0, 5).getARGB(), 0xFFFF0000u);     // the border

    auto* owned = new XImage (2, 2, true);
    ImageComponent owning (owned, false, 2, true);
    // The same pointer comes back, so no copy was made. The component now owns the picture, and
    // the test must not delete it.
    EXPECT_EQ (owning.getImage(), owned);

    ImageComponent empty (true, 4);
    empty.setBounds (0, 0, 20, 10);
    const auto blank = paintOf (empty);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (blank.getPixelAt (x, y).getAlpha(), 0);   // not even the border
    owning.setImage (nullptr, true);
    EXPECT_EQ (owning.getImage(), nullptr);
}
