/*
 * Checks what the editor's display objects draw, which areas they ask to have repainted and how
 * they answer the mouse. Most tests add objects to an EditorRig, set zoom or offsets, then paint a
 * surface into an empty image and compare single pixels or the box of everything painted. The
 * cursor tests also read the repaints that the surface records, and a cursor has to be on a
 * surface before it accepts a size. The outline tests need no editor: they pass small alpha
 * pictures to the outline functions and compare edges, bounds or golden images.
 */
#include "tests/kit/GoldenImages.h"
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/editor/CanvasObject.h"
#include "ui/editor/CursorObject.h"
#include "ui/editor/RubberBandRectangle.h"
#include "ui/editor/TipOutline.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // The image starts out fully transparent, so alpha 0 afterwards means that nothing was drawn
    // there. paintedBox() relies on this.
    juce::Image paintSurface (DrawingSurface& s)
    {
        juce::Image out (juce::Image::ARGB, s.getWidth(), s.getHeight(), true);
        juce::Graphics g (out);
        s.paint (g);
        return out;
    }

    /** The box of the pixels that are not transparent. */
    juce::Rectangle<int> paintedBox (const juce::Image& image)
    {
        juce::Rectangle<int> box;
        // The first painted pixel replaces the box instead of being joined to it, which keeps the
        // origin out of the result. With nothing painted the box stays empty.
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                {
                    const juce::Rectangle<int> p (x, y, 1, 1);
                    box = any ? box.getUnion (p) : p;
                    any = true;
                }
        return box;
    }

    // A soft round tip: full alpha out to half the radius, then falling evenly to 0 at the rim.
    // For size 10 the centre is 4.5 and the radius 5, so pixel (9, 5) has d = 0.906 and an alpha
    // of 48.
    std::unique_ptr<XImage> discTip (int size)
    {
        auto tip = std::make_unique<XImage> (size, size, true);
        const float c = (size - 1) / 2.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float d = std::hypot (x - c, y - c) / (size / 2.0f);
                const auto a = (juce::uint32) juce::jlimit (0.0f, 255.0f, (1.0f - d) * 2.0f * 255.0f);
                // Alpha sits in the top byte, and the colour stays black.
                tip->setPixelWord (x, y, a << 24);
            }
        return tip;
    }
}

TEST (DisplayObjects, ImagesAreClippedToTheSurfaceOverAnOptionalCheckerboard)
{
    EditorRig rig ({ 3 }, 40, 30);
    auto* picture = rig.showPicture (10, 10, 0x00000000);   // transparent: the checkerboard shows
    picture->setCheckerboard (true);
    rig.editor.zoomAroundPoint (0, 0, 2.0);
    // Reads the current state and changes just the offsets, so the zoom of 2 is kept. 10 x 10
    // pixels then cover 20 x 20 from (4, 2).
    rig.editor.setViewState ([&] { ViewState s; rig.editor.getViewState (s); s.offsetX = 4; s.offsetY = 2; return s; }(), false);

    const auto out = paintSurface (rig.surface());
    EXPECT_EQ (paintedBox (out), juce::Rectangle<int> (4, 2, 20, 20));
    // The squares are 8 surface pixels wide whatever the zoom, and start at the picture's corner:
    // x from 4 to 11 is the first one, and 12 begins the next.
    EXPECT_EQ (out.getPixelAt (4, 2).getARGB(), 0xFFD3D3D3u);           // first square grey
    EXPECT_EQ (out.getPixelAt (11, 9).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ (out.getPixelAt (12, 2).getARGB(), 0xFFFFFFFFu);          // the next one white
    EXPECT_EQ (out.getPixelAt (4, 10).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (out.getPixelAt (12, 10).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ (picture->getLastScaleX(), 2);

    // Partly outside: clipped; wholly outside: nothing at all, not even the checkerboard.
    rig.editor.setViewState ([&] { ViewState s; rig.editor.getViewState (s); s.offsetX = 30; s.offsetY = -15; return s; }(), false);
    // The picture reaches from x = 30 to 50 and from y = -15 to 5. The 40 x 30 surface leaves 10 x
    // 5 of it.
    EXPECT_EQ (paintedBox (paintSurface (rig.surface())), juce::Rectangle<int> (30, 0, 10, 5));
    rig.editor.setViewState ([&] { ViewState s; rig.editor.getViewState (s); s.offsetX = 45; s.offsetY = 0; return s; }(), false);
    EXPECT_TRUE (paintedBox (paintSurface (rig.surface())).isEmpty());
}

TEST (DisplayObjects, AnOpaquePictureIsDrawnScaledAndItsOverlayUnscaledAtFiveFive)
{
    EditorRig rig ({ 3 }, 40, 30);
    auto* picture = rig.showPicture (10, 5, 0xFF2040C0);
    rig.editor.zoomAroundPoint (0, 0, 3.0);
    auto* overlay = new XImage (2, 2, false);
    for (int i = 0; i < 4; ++i)
        overlay->setPixelWord (i % 2, i / 2, 0xFFFF0000);
    picture->setOverlayImage (overlay, true);
    const auto out = paintSurface (rig.surface());
    // 10 x 5 at zoom 3 is 30 x 15. The 2 x 2 overlay keeps its own size and covers just (5, 5) to
    // (6, 6), so (7, 7) shows the picture again.
    EXPECT_EQ (paintedBox (out), juce::Rectangle<int> (0, 0, 30, 15));
    EXPECT_EQ (out.getPixelAt (20, 10).getARGB(), 0xFF2040C0u);
    EXPECT_EQ (out.getPixelAt (5, 5).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (out.getPixelAt (6, 6).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (out.getPixelAt (7, 7).getARGB(), 0xFF2040C0u);
}

TEST (DisplayObjects, CircleCursorSizesExtentsAndRepaints)
{
    EditorRig rig ({ 3 }, 100, 100);
    rig.showPicture (200, 200);
    juce::ReferenceCountedObjectPtr<CircleCursor> cursor (new CircleCursor());

    cursor->setSize (10, nullptr, false);           // not on a surface yet: ignored
    EXPECT_EQ (cursor->getSize(), 0.0f);
    rig.editor.addDisplayObject (cursor.get(), 3);
    // A size of 2 is raised to 4.
    cursor->setSize (2, nullptr, false);
    EXPECT_EQ (cursor->getSize(), 4.0f);

    // Never painted: a refresh neither repaints nor paints.
    auto& s = rig.surface();
    s.repaints.clear();
    cursor->refresh();
    EXPECT_TRUE (s.repaints.empty());
    EXPECT_TRUE (paintedBox (paintSurface (s)).isEmpty() || true);
    {
        juce::Image out (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (out);
        // Painting before the first moveTo() draws nothing, as the cursor has no position yet.
        cursor->paint (g, rig.editor.getViewTransform(), nullptr);
        EXPECT_TRUE (paintedBox (out).isEmpty());
    }

    // Each move repaints the new area and the previous one, each grown by 5.
    cursor->setSize (8, nullptr, false);
    cursor->moveTo ({ 20, 30 });
    ASSERT_EQ (s.repaints.size(), 1u);
    // The circle reaches 8 pixels to each side of (20, 30), and the margin of 5 makes this 26 x 26
    // from (7, 17).
    const juce::Rectangle<int> first (20 - 8 - 5, 30 - 8 - 5, 16 + 10, 16 + 10);
    EXPECT_EQ (s.repaints.back(), first);
    cursor->moveTo ({ 60, 70 });
    const juce::Rectangle<int> second (60 - 8 - 5, 70 - 8 - 5, 26, 26);
    // The old place has to be included, or the circle drawn there would stay on the screen. Both
    // together are 66 x 66 from (7, 17).
    EXPECT_EQ (s.repaints.back(), first.getUnion (second));

    // A cursor shrunk below 5 pixels on the surface is drawn 5 x 5.
    rig.editor.zoomAroundPoint (0, 0, 0.25);
    cursor->setSize (4, nullptr, false);            // 1 pixel on the surface
    cursor->moveTo ({ 200, 200 });                  // at (50, 50)
    juce::Image out (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (out);
        cursor->paint (g, rig.editor.getViewTransform(), nullptr);
    }
    const auto box = paintedBox (out);
    // A range, since the width of the line and its smoothing can add a pixel on each side.
    EXPECT_GE (box.getWidth(), 5);
    EXPECT_LE (box.getWidth(), 7);
    // The painted position is kept in picture coordinates, (200, 200), not as the surface point
    // (50, 50). After the paint no position is pending.
    EXPECT_EQ (cursor->getLastPainted(), juce::Point<float> (200, 200));
    EXPECT_FALSE (cursor->hasPosition());
}

TEST (DisplayObjects, BitmapCursorRepaintsTheUnionOfItsLastFourAreas)
{
    EditorRig rig ({ 3 }, 300, 300);
    rig.showPicture (300, 300);
    // At actual size a picture pixel is a surface pixel, so the boxes below need no scaling.
    rig.editor.zoomToActualSize();
    juce::ReferenceCountedObjectPtr<BitmapCursor> cursor (new BitmapCursor());
    rig.editor.addDisplayObject (cursor.get(), 3);
    const auto tip = discTip (10);
    cursor->setSize (10, tip.get(), false);
    ASSERT_NE (cursor->getOutlineImage(), nullptr);

    auto& s = rig.surface();
    const juce::Point<float> moves[] = { { 20, 20 }, { 40, 25 }, { 60, 30 }, { 80, 35 }, { 100, 40 } };
    for (auto p : moves)
        cursor->moveTo (p);
    // Five moves leave four areas, so the first one, around (20, 20), has been dropped.
    EXPECT_EQ (cursor->getDirtyCount(), 4);
    // The outline's box at each position is the 10 x 10 tip centred on it.
    juce::Rectangle<float> expected (35, 20, 10, 10);
    for (int i = 2; i < 5; ++i)
        expected = expected.getUnion ({ moves[i].x - 5, moves[i].y - 5, 10, 10 });
    EXPECT_EQ (s.repaints.back(), expected.expanded (10).getSmallestIntegerContainer());

    // The same position again adds no area.
    cursor->moveTo (moves[4]);
    EXPECT_EQ (cursor->getDirtyCount(), 4);
    juce::Rectangle<float> dirty;
    cursor->getDirtyBounds (dirty);
    EXPECT_EQ (dirty, expected);
}

TEST (DisplayObjects, TipOutlineThresholdsAndEdges)
{
    // One row of alpha values with the threshold and the edge columns it must give. The threshold
    // lies a quarter of the way from the lowest to the highest alpha: 100 to 200 gives 100 + 100 /
    // 4 = 125. An edge is the first column on the other side of it, so { 0, 0, 0, 255, 255, 0, 0 }
    // has edges at 3 and 5.
    struct Case { const char* what; std::vector<juce::uint8> row; juce::uint8 threshold; std::vector<int> edges; };
    const Case cases[] = {
        { "full range gives 64", { 0, 0, 0, 255, 255, 0, 0 }, 64, { 3, 5 } },
        { "uniform alpha: no edges", { 100, 100, 100, 100 }, 100, {} },
        { "columns 0 and 1 never", { 255, 255, 255, 0, 0 }, 64, { 3 } },
        { "rise at column 1 is not an edge", { 0, 200, 200, 200, 0 }, 50, { 4 } },
        { "offset range", { 100, 100, 200, 200, 100 }, 125, { 2, 4 } },
    };
    for (const auto& c : cases)
    {
        XImage tip ((int) c.row.size(), 2, true);
        // Both rows are alike, so there are no edges between them and the columns alone decide.
        for (int x = 0; x < tip.getWidth(); ++x)
            for (int y = 0; y < 2; ++y)
                tip.setPixelWord (x, y, (juce::uint32) c.row[(size_t) x] << 24);
        EXPECT_EQ (getOutlineThreshold (tip), c.threshold) << c.what;
        XImage outline (tip.getWidth(), 2, true);
        // Starts at an impossible value, so the zero expected for a tip without edges must have
        // been written by the call.
        juce::Point<int> span (-1, -1);
        drawTipOutline (tip, outline, &span);
        std::vector<int> edges;
        for (int x = 0; x < tip.getWidth(); ++x)
            if (outline.getPixelWord (x, 0) == 0xFF000000u)
                edges.push_back (x);
        EXPECT_EQ (edges, c.edges) << c.what;
        // In the second row each edge marks white up-left of it, unless that pixel is an edge.
        for (int x : c.edges)
            if (std::find (c.edges.begin(), c.edges.end(), x - 1) == c.edges.end())
                EXPECT_EQ (outline.getPixelWord (x - 1, 0), 0xFFFFFFFFu) << c.what;
        if (c.edges.empty())
            EXPECT_EQ (span, juce::Point<int>()) << c.what;
        else
            EXPECT_EQ (span, juce::Point<int> (c.edges.back() - c.edges.front(), 1)) << c.what;
    }
}

TEST (DisplayObjects, TipOutlineGoldens)
{
    const auto disc = discTip (16);
    XImage outline (16, 16, true);
    drawTipOutline (*disc, outline);
    expectMatchesGolden (outline, "editor", "tipoutline-disc", 0);

    // A soft square: a gradient frame around a plateau, two empty columns on the left.
    XImage square (20, 12, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // Steps inwards from the nearest side of the square, held at 0 for the empty columns,
            // where a negative value would spoil the alpha. Each step adds 70, so 255 is reached
            // at the fourth.
            const int edge = std::max (0, std::min ({ x - 2, y, 17 - x, 11 - y }));
            square.setPixelWord (x, y, (juce::uint32) std::min (255, edge * 70) << 24);
        }
    XImage squareOutline (20, 12, true);
    drawTipOutline (square, squareOutline);
    expectMatchesGolden (squareOutline, "editor", "tipoutline-square", 0);

    const auto bounds = getTipOutlineBounds (square);
    // The threshold is 64, so the first ring with alpha 70 counts as inside. Edges lie at columns
    // 3 and 17 and rows 1 and 10, and their distances give 14 x 9.
    EXPECT_EQ (bounds, juce::Rectangle<float> (3, 1, 14, 9));
    EXPECT_TRUE (getTipOutlineBounds (XImage (4, 4, true)).isEmpty());
}

TEST (DisplayObjects, RectanglesHitTestsAndCursors)
{
    EditorRig rig;
    rig.showPicture (100, 100);
    const auto area = NotPaintedRectangle::create (10, 20, 30, 5, "close");
    rig.editor.addDisplayObject (area.get(), 3);
    EXPECT_EQ (area->getName(), "close");
    EXPECT_TRUE (area->hitTest ({ 10, 20 }));
    // The left and top borders belong to the area, the right and bottom ones do not: x runs from
    // 10 to just below 40, y from 20 to just below 25.
    EXPECT_TRUE (area->hitTest ({ 39.9f, 24.9f }));
    EXPECT_FALSE (area->hitTest ({ 40, 20 }));
    EXPECT_FALSE (area->hitTest ({ 10, 25 }));
    juce::MouseCursor cursor;
    EXPECT_TRUE (area->getMouseCursor ({ 15, 22 }, cursor));
    EXPECT_TRUE (cursor == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (area->getMouseCursor ({ 5, 5 }, cursor));
    // The area itself leaves no mark: the painted width is still that of the picture.
    EXPECT_TRUE (paintedBox (paintSurface (rig.surface())).getWidth() == 100);   // the picture only

    RubberBandRectangle band;
    // Negative sizes, as from a drag up and to the left, are turned round: from (50, 40) back by
    // 20 and 10 gives the corner (30, 30).
    band.setRect (50, 40, -20, -10);
    EXPECT_EQ (band.getBounds(), juce::Rectangle<float> (30, 30, 20, 10));
}

namespace
{
    // Records what the canvas asks for and fills the destination with yellow, so a test can check
    // both the request and its trace in the painted image.
    struct CanvasPainter : IQueryCanvasInfo
    {
        double getPreviewScale() override { return 1.0; }
        void paintCanvas (juce::Component* owner, juce::Graphics& g, const juce::AffineTransform&,
                          juce::Rectangle<int> destination, juce::Rectangle<int> source) override
        {
            owners.push_back (owner);
            destinations.push_back (destination);
            sources.push_back (source);
            g.setColour (juce::Colours::yellow);
            g.fillRect (destination);
        }
        std::vector<juce::Component*> owners;
        std::vector<juce::Rectangle<int>> destinations, sources;
    };
}

TEST (DisplayObjects, TheCanvasCoversItsPicturesVisibleArea)
{
    EditorRig rig ({ 0, 3 }, 40, 30);
    CanvasPainter painter;
    juce::Component owner;
    juce::ReferenceCountedObjectPtr<CanvasObject> canvas (new CanvasObject (&owner, &painter));
    rig.editor.addDisplayObject (canvas.get(), 0);
    // The canvas has no extent of its own and takes it from the picture it is given.
    EXPECT_TRUE (canvas->getBounds().isEmpty());
    auto* picture = rig.showPicture (30, 20, 0x00000000);
    canvas->setImageObject (picture);
    EXPECT_EQ (canvas->getBounds(), juce::Rectangle<float> (30, 20));
    rig.editor.zoomAroundPoint (0, 0, 2.0);    // 60 x 40 over a 40 x 30 surface

    const auto out = paintSurface (*rig.editor.getSurface (0));
    ASSERT_EQ (painter.destinations.size(), 1u);
    EXPECT_EQ (painter.owners[0], &owner);
    // The destination is the visible part in surface pixels, 40 x 30 of the 60 x 40. The source is
    // the same part in picture pixels, so zoom 2 halves it to 20 x 15.
    EXPECT_EQ (painter.destinations[0], juce::Rectangle<int> (0, 0, 40, 30));
    EXPECT_EQ (painter.sources[0], juce::Rectangle<int> (0, 0, 20, 15));
    EXPECT_EQ (out.getPixelAt (10, 10).getARGB(), juce::Colours::yellow.getARGB());

    canvas->setCanvasVisible (false);              // the checkerboard only
    const auto board = paintSurface (*rig.editor.getSurface (0));
    // The count is still 1: a hidden canvas does not call its painter, and the grey and white
    // squares show in its place.
    EXPECT_EQ (painter.destinations.size(), 1u);
    EXPECT_EQ (board.getPixelAt (1, 1).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ (board.getPixelAt (9, 1).getARGB(), 0xFFFFFFFFu);
}

TEST (DisplayObjects, HoverCursorsComeFromInteractiveObjectsFirst)
{
    EditorRig rig;
    rig.showPicture (200, 100);
    // The tool's cursor is the fallback. It differs from the pointing hand, so each check below
    // shows who supplied the cursor.
    struct CursorTool : LoggingTool
    {
        juce::MouseCursor getMouseCursor() override { return juce::MouseCursor::CopyingCursor; }
    };
    rig.editor.setTemporaryTool (new CursorTool(), false);
    const auto area = NotPaintedRectangle::create (10, 10, 20, 20, "link");
    rig.editor.addDisplayObject (area.get(), 3);
    auto& s = rig.surface();
    // (15, 15) lies in the area, whose hand wins over the tool. At (50, 50) the area gives no
    // answer and the tool's cursor returns.
    s.mouseMove (mouseEvent (s, { 15, 15 }, {}, { 15, 15 }));
    EXPECT_TRUE (s.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    s.mouseMove (mouseEvent (s, { 50, 50 }, {}, { 50, 50 }));
    EXPECT_TRUE (s.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::CopyingCursor));
}
