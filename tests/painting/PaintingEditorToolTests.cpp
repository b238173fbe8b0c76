// The painting editor's undoable actions, the colour picker and the rectangle fill on a small
// canvas with a recording tool context and a real recorder.

#include "tests/painting/PaintingTestSupport.h"
#include "tests/painting/BoxTool.h"
#include "tests/kit/TestImages.h"
#include "brushes/engine/properties/CanvasSetPropertiesModel.h"
#include "foundation/XImage.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroPlayer.h"
#include "painting/PaintingActions.h"
#include "painting/PaintingEditorTools.h"
#include "ui/editor/ToolContext.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Runs painting tools and undoable actions against EditorRig, an editor held in memory that
    // has a canvas, a starting picture, a macro recorder and an undo manager. Tools reach the rig
    // as their context and actions reach it as their host, and both work on the same canvas and
    // recorder. That is why many tests compare the canvas with a replay of the macro: pixels and
    // recorded items must change together. Settings come from parameter groups looked up by name,
    // and calls of interest are logged in lists. The tool factory is shared by the whole process,
    // so the fixture registers its box tool and removes it again.
    constexpr juce::uint32 white = 0xffffffffu, red = 0xffff0000u, blue = 0xff0000ffu, green = 0xff00ff00u;

    /** The editor as tools and actions see it: a 40 x 30 white canvas, its starting picture, the
        canvas model, a real recorder and undo manager, parameter groups set by the test. */
    struct EditorRig : OffscreenToolContext, IPaintingActionHost, IHasSelectedColor
    {
        EditorRig()
        {
            fillImage (*canvas, juce::Colour (white), nullptr);
            // Copied after the fill, so canvas and starting picture begin with equal pixels. A
            // replay starts from this copy.
            start = XImage::copy (canvas, nullptr);
            // ownedCanvas deletes the canvas. Without this the image object would delete it a
            // second time.
            picture->setOwnsImage (false);
            canvasModel->declarePropertiesNow();
            canvasModel->setMode (0);
        }

        // Actions in the history were built with a reference to this rig, so they are released
        // while all its members still exist.
        ~EditorRig() override { undo.clearUndoHistory(); }

        // ToolContext (what differs from an offscreen context)
        void repaintArea (float, float, float, float, const float*) override  { ++repaints; }
        void repaintSurface() override                                        { ++repaints; }
        IMacroRecorder* getMacroRecorder() override                           { return &recorder; }
        // operator[] creates an empty group for a name no test has set, so a tool then finds no
        // values in it.
        void getUserParameters (const juce::String& group, BITMAPEDITORUSERPARAMS& p) override { p.assignFrom (groups[group]); }
        XImage* getCanvasImage() override                                     { return canvas; }
        // The name is logged so that a test can prove no undo step was even begun.
        void beginNewTransaction (const juce::String& n) override             { undo.beginNewTransaction (n); transactions.add (n); }
        // The undo manager takes ownership of the action, which is why callers pass a bare new.
        bool perform (juce::UndoableAction* action) override                  { return undo.perform (action); }
        void removeDisplayObject (DisplayObject* o) override                  { shown.removeObject (o); }
        void addDisplayObject (DisplayObject* o) override                     { shown.addIfNotAlreadyThere (o); }
        DisplayObject* findDisplayObject (const juce::String& n) override
        {
            // The underlay is null until a test sets one, and other names give null too, so a tool
            // has to cope with a missing object.
            return n == "backgroundimage" ? picture.get() : n == ColorPickerTool::underlayObjectName ? underlay.get() : nullptr;
        }
        IHasSelectedColor* getSelectedColorTarget() override                  { return this; }
        XImage* getOriginalImage() override                                   { return start.get(); }

        // IPaintingActionHost
        const XImage* getStartImage() override                                { return start.get(); }
        XImage* getCloningSourceImage() override                              { return nullptr; }
        CanvasSetPropertiesModel& getCanvasSetModel() override                { return *canvasModel; }
        // Logged in order, so a test can check that handling was switched off and then on again.
        void setPropertyHandlingEnabled (bool e) override                     { handlingLog.add (e ? "on" : "off"); }
        IMacroRecorder* getActionRecorder() override                          { return &recorder; }

        // IHasSelectedColor
        void setSelectedColor (juce::Colour c) override                       { picked.add (c); }

        /** A recorded box stroke, painted on the canvas and made an undo step as the brush tools do. */
        void brushStroke (juce::Rectangle<int> box, juce::Colour colour)
        {
            // Cut before the pixels change: the tile holds what undo has to bring back.
            auto tile = cutImageTile (canvas, (float) box.getX(), (float) box.getY(), (float) box.getWidth(), (float) box.getHeight());
            recorder.recordStrokeBegin (2, "Painting Test Box", {}, {}, colour, 0, 1, 0, 40, 30, 0, nullptr, nullptr);
            recorder.recordStrokeSegment (0, (float) box.getX(), (float) box.getY(), nullptr);
            recorder.recordStrokeSegment (0, (float) box.getRight(), (float) box.getBottom(), nullptr);
            recorder.recordStrokeEnd ((float) box.getRight(), (float) box.getBottom());
            // Right and bottom are exclusive: { 2, 2, 6, 6 } paints x and y from 2 to 7.
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    canvas->setPixelWord (x, y, colour.getPixelARGB().getNativeARGB());
            beginNewTransaction ("Brush stroke");
            // By now the canvas is painted and the stroke is recorded as four items: a begin, two
            // segments and an end. The action gets only the old pixels and the host, and its undo
            // must take back both the pixels and the items.
            perform (new RectangleListPainterAction (tile.get(), *this));
        }

        // The recorder may have no macro yet, which counts as no items.
        int itemCount()  { return recorder.getMacro() != nullptr ? recorder.getMacro()->size() : 0; }

        /** The canvas a replay of the macro paints over the starting picture. */
        std::unique_ptr<XImage> replay()
        {
            // Painted on a copy, so the starting picture stays intact for the actions and for
            // later replays.
            auto image = XImage::copy (start.get(), nullptr);
            MacroPlayer player (*image, nullptr, nullptr, recorder.getMacro(), 40, 30);
            player.play (0, nullptr);
            return image;
        }

        // Declared before ownedCanvas and picture because both are initialised from this pointer.
        // Moving it below them would hand them an uninitialised value.
        XImage* canvas = new XImage (40, 30, true);
        std::unique_ptr<XImage> ownedCanvas { canvas };
        std::unique_ptr<XImage> start;
        juce::ReferenceCountedObjectPtr<ImageObject> picture { new ImageObject (canvas) };
        juce::ReferenceCountedObjectPtr<ImageObject> underlay;   // what shows through, when a test sets one
        CanvasSetPropertiesModel::Ptr canvasModel { new CanvasSetPropertiesModel() };
        MacroRecorderImpl recorder;
        // At most 30000 units are kept, but at least 30 transactions even when those weigh more.
        juce::UndoManager undo { 30000, 30 };
        std::map<juce::String, BITMAPEDITORUSERPARAMS> groups;
        juce::ReferenceCountedArray<DisplayObject> shown;
        juce::StringArray transactions, handlingLog;
        juce::Array<juce::Colour> picked;
        int repaints = 0;
    };

    struct PaintingEditorToolTest : ::testing::Test
    {
        PaintingEditorToolTest()
        {
            registerMacroItems();
            // Strokes made by brushStroke carry this name, and a replay finds the tool through it.
            BitmapEditorToolFactory::getInstance().registerTool ("Painting Test Box", std::make_shared<ToolCreator<BoxTool>> (nullptr));
        }
        ~PaintingEditorToolTest() override  { BitmapEditorToolFactory::getInstance().removeTool ("Painting Test Box"); }

        const PaintingServices services;   // the fill's row in the replay registry

        /** A fill gesture from a to b with the fill tool on the rig (opaque red by default). */
        static void dragFill (EditorRig& rig, RectangleFillTool& tool, juce::Point<float> a, juce::Point<float> b)
        {
            // The context comes first because the mouse handlers work through it. The extra drag
            // to the midpoint makes the tool update its rectangle during the gesture rather than
            // only at its end.
            tool.setContext (&rig);
            tool.canvasMouseDown (a);
            tool.canvasMouseDrag ((a + b) / 2.0f);
            tool.canvasMouseDrag (b);
            tool.canvasMouseUp (b);
        }

        static void opaqueRedFill (EditorRig& rig)
        {
            rig.groups["Paint Tools"].setColour ("brushcolor", juce::Colour (red));
            rig.groups["Paint Tools"].setFloat ("transparency", 0.25f);
            rig.groups["Rectangle Fill"].setFloat ("transparency", 1.0f);   // the fill's own group wins
        }

        static juce::uint32 at (const XImage& image, int x, int y) { return image.getPixelWord (x, y); }
    };
}

TEST_F (PaintingEditorToolTest, CutImageTileClipsRoundsAndRefusesWhatLiesOutside)
{
    XImage canvas (100, 100, true);
    canvas.setPixelWord (0, 0, red);
    struct Case { float x, y, w, h; bool made; juce::Rectangle<int> tile; };
    // The first case runs from -10 to 20 and keeps 0 to 20; the third would reach 120 and keeps
    // the last 10 pixels. In the fourth, 10.5 becomes 10 and 11.5 becomes 12. A width of 0, or a
    // start beyond the canvas, gives no tile.
    const Case cases[] = {
        { -10, -10, 30, 30, true,  { 0, 0, 20, 20 } },
        { 200, 0, 30, 30,   false, {} },
        { 90, 90, 30, 30,   true,  { 90, 90, 10, 10 } },
        { 10.5f, 11.5f, 4, 4, true, { 10, 12, 4, 4 } },   // halves to even
        { 5, 5, 0, 10,      false, {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        auto tile = cutImageTile (&canvas, c.x, c.y, c.w, c.h);
        ASSERT_EQ (c.made, tile != nullptr);
        if (! c.made)
            continue;
        EXPECT_EQ (c.tile, juce::Rectangle<int> (tile->x, tile->y, tile->width, tile->height));
        ASSERT_NE (nullptr, tile->image);
        EXPECT_EQ (c.tile.getWidth(), tile->image->getWidth());
    }
    // The tile's own (0, 0) is canvas pixel (0, 0), not (-10, -10): its picture starts at the
    // clipped corner.
    EXPECT_EQ (red, cutImageTile (&canvas, -10, -10, 30, 30)->image->getPixelWord (0, 0));
    EXPECT_EQ (nullptr, cutImageTile (nullptr, 0, 0, 5, 5));
}

TEST_F (PaintingEditorToolTest, ActionsUndoAndRedoPixelsAndMacroTogether)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorRig&)> before;    // set up, not undone
        std::function<void (EditorRig&)> change;    // the undoable step
        // Checks known pixels, so a change that did nothing cannot pass just because before and
        // after are equal.
        std::function<void (EditorRig&)> afterChange;
    };

    // The fill from (5, 5) to (15, 12) excludes its right and bottom edges, so (14, 11) is its
    // last red pixel and (15, 12) stays white.
    const Case cases[] = {
        { "rectangle fill",
          [] (EditorRig& rig) { opaqueRedFill (rig); },
          [] (EditorRig& rig) { RectangleFillTool tool; dragFill (rig, tool, { 5, 5 }, { 15, 12 }); },
          [] (EditorRig& rig) { EXPECT_EQ (red, at (*rig.canvas, 5, 5)); EXPECT_EQ (red, at (*rig.canvas, 14, 11));
                                EXPECT_EQ (white, at (*rig.canvas, 15, 12)); } },
        { "brush stroke",
          [] (EditorRig&) {},
          [] (EditorRig& rig) { rig.brushStroke ({ 2, 2, 6, 6 }, juce::Colour (blue)); },
          [] (EditorRig& rig) { EXPECT_EQ (blue, at (*rig.canvas, 3, 3)); } },
        { "clear after two sessions",
          [] (EditorRig& rig) { rig.brushStroke ({ 0, 0, 5, 5 }, juce::Colour (blue)); rig.recorder.beginSession();
                                // The green stroke belongs to a second session. ClearAction takes
                                // back only that one, so the blue stroke of the first session has
                                // to remain. Clearing the history makes the coming change the only
                                // step that can be undone.
                                rig.brushStroke ({ 20, 20, 5, 5 }, juce::Colour (green)); rig.undo.clearUndoHistory(); },
          [] (EditorRig& rig) { rig.undo.beginNewTransaction ("Clear"); rig.undo.perform (new ClearAction (rig)); },
          [] (EditorRig& rig) { EXPECT_EQ (blue, at (*rig.canvas, 1, 1)); EXPECT_EQ (white, at (*rig.canvas, 21, 21)); } },
        { "clear all in mode 2",
          [] (EditorRig& rig) { rig.brushStroke ({ 0, 0, 5, 5 }, juce::Colour (blue)); rig.recorder.beginSession();
                                rig.brushStroke ({ 20, 20, 5, 5 }, juce::Colour (green)); rig.undo.clearUndoHistory();
                                // In this mode the cleared canvas is fully transparent, also at
                                // (30, 5) where no stroke ever was, and the macro loses the
                                // strokes of both sessions.
                                rig.canvasModel->setMode (2); },
          [] (EditorRig& rig) { rig.undo.beginNewTransaction ("Clear all"); rig.undo.perform (new ClearAllAction (rig)); },
          [] (EditorRig& rig) { EXPECT_EQ (0u, at (*rig.canvas, 1, 1)); EXPECT_EQ (0u, at (*rig.canvas, 30, 5));
                                EXPECT_EQ (0, rig.itemCount()); } },
        { "canvas colour red to blue",
          [] (EditorRig& rig) { rig.canvasModel->setMode (1); rig.canvasModel->setColour (juce::Colour (red));
                                // Model, canvas pixels and macro are each set to red by hand, so
                                // that they agree before the change.
                                fillImage (*rig.canvas, juce::Colour (red), nullptr);
                                rig.brushStroke ({ 0, 0, 5, 5 }, juce::Colour (green)); rig.undo.clearUndoHistory();
                                // Done after the stroke, because the recorder may have no macro
                                // until something has been recorded.
                                rig.recorder.getMacro()->setCanvasMode (1, juce::Colour (red)); },
          [] (EditorRig& rig) { rig.undo.beginNewTransaction ("Change canvas color");
                                // The new colour comes first, then the old one. Only the canvas
                                // colour may change: the green stroke has to survive on top of the
                                // blue.
                                rig.undo.perform (new ChangeCanvasColorAction (rig, juce::Colour (blue), juce::Colour (red))); },
          [] (EditorRig& rig) { EXPECT_EQ (blue, at (*rig.canvas, 30, 20)); EXPECT_EQ (green, at (*rig.canvas, 1, 1));
                                EXPECT_EQ (juce::Colour (blue), rig.recorder.getMacro()->getCanvasColour()); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig for each case, so no pixels, items or history carry over.
        EditorRig rig;
        c.before (rig);
        // A real copy is needed, since the canvas itself is changed in place by the steps below.
        const auto pixelsBefore = XImage::copy (rig.canvas, nullptr);
        const auto itemsBefore = rig.itemCount();
        const auto colourBefore = rig.canvasModel->getCanvasColour();

        c.change (rig);
        c.afterChange (rig);
        const auto pixelsAfter = XImage::copy (rig.canvas, nullptr);
        const auto itemsAfter = rig.itemCount();
        // What the editor shows is what a replay of the macro paints.
        if (rig.canvasModel->getMode() != 2)
            EXPECT_TRUE (samePixels (pixelsAfter.get(), rig.replay().get()));

        // The second round shows that a redo leaves the action fit to be undone again.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE (rig.undo.undo());
            EXPECT_TRUE (samePixels (pixelsBefore.get(), rig.canvas));
            EXPECT_EQ (itemsBefore, rig.itemCount());
            EXPECT_EQ (colourBefore, rig.canvasModel->getCanvasColour());
            // An equal item count could still hide wrong items, so the restored macro is also
            // replayed and compared by pixels.
            if (rig.canvasModel->getMode() != 2)
                EXPECT_TRUE (samePixels (pixelsBefore.get(), rig.replay().get())) << "replay after undo";

            ASSERT_TRUE (rig.undo.redo());
            EXPECT_TRUE (samePixels (pixelsAfter.get(), rig.canvas));
            EXPECT_EQ (itemsAfter, rig.itemCount());
        }
    }
}

TEST_F (PaintingEditorToolTest, CanvasModeUndoGivesModelAndMacroTheSameColour)
{
    EditorRig rig;
    rig.canvasModel->setMode (1);
    rig.canvasModel->setColour (juce::Colour (red));
    rig.recorder.recordInvertImage();   // a macro exists
    rig.recorder.getMacro()->setCanvasMode (1, juce::Colour (red));
    fillImage (*rig.canvas, juce::Colour (red), nullptr);

    rig.undo.beginNewTransaction ("Change canvas mode");
    // Leads from mode 1 to mode 0. Two different colours are passed so that a mix-up shows: undo
    // has to give red, not blue, to both the model and the macro.
    rig.undo.perform (new ChangeCanvasModeAction (rig, 0, 1, juce::Colour (red), juce::Colour (blue)));
    EXPECT_EQ (white, at (*rig.canvas, 3, 3));   // the starting picture
    EXPECT_EQ (0, rig.recorder.getMacro()->getCanvasMode());

    rig.undo.undo();
    EXPECT_EQ (1, rig.canvasModel->getMode());
    EXPECT_EQ (juce::Colour (red), rig.canvasModel->getCanvasColour());
    EXPECT_EQ (1, rig.recorder.getMacro()->getCanvasMode());
    EXPECT_EQ (juce::Colour (red), rig.recorder.getMacro()->getCanvasColour());
    EXPECT_EQ (red, at (*rig.canvas, 3, 3));
    // Perform and undo together leave exactly one pair, and it ends with "on", so property
    // handling is not left disabled.
    EXPECT_EQ ((juce::StringArray { "off", "on" }), rig.handlingLog);

    rig.undo.redo();
    // The model is checked after redo as well, so that its mode does not stay at 1 while the
    // pixels go back to the starting picture.
    EXPECT_EQ (0, rig.canvasModel->getMode());
    EXPECT_EQ (white, at (*rig.canvas, 3, 3));
}

TEST_F (PaintingEditorToolTest, ActionsWeighTheirPixelsInTheUndoLimit)
{
    EditorRig rig;
    rig.undo.beginNewTransaction ("Clear");
    // The pointer stays valid after perform because the undo manager keeps the action in its
    // history.
    auto* nothingToClear = new ClearAction (rig);
    rig.undo.perform (nothingToClear);
    // Canvas and starting picture are still equal, so there is no changed block, and the weight is
    // the same 1 that zero pixels give below.
    EXPECT_EQ (1, nothingToClear->getSizeInUnits());   // keeps no pixels
    rig.brushStroke ({ 3, 4, 6, 5 }, juce::Colour (blue));
    rig.undo.beginNewTransaction ("Clear");
    auto* clear = new ClearAction (rig);
    rig.undo.perform (clear);
    // The stroke covers 6 x 5 = 30 pixels. Weighing the whole canvas would count 40 x 30 = 1200.
    EXPECT_EQ (undoUnitsForPixels (6 * 5), clear->getSizeInUnits());   // only the block it changed
    rig.undo.undo();
    // The block starts at (3, 4) and ends before (9, 9), so (8, 8) is its last blue pixel and (9,
    // 9) was never painted.
    EXPECT_EQ (blue, at (*rig.canvas, 8, 8));
    EXPECT_EQ (white, at (*rig.canvas, 9, 9));
    EXPECT_GT (undoUnitsForPixels (8000 * 8000), 30000);   // a full copy of a big canvas fills the limit alone
    EXPECT_EQ (1, undoUnitsForPixels (0));

    auto tile = cutImageTile (rig.canvas, 0, 0, 4, 4);
    // Never performed: the weight is already known from the 4 x 4 tile, 16 pixels.
    RectangleListPainterAction stroke (tile.get(), rig);
    EXPECT_EQ (undoUnitsForPixels (16), stroke.getSizeInUnits());
}

TEST_F (PaintingEditorToolTest, AClearWithoutStartingPictureDoesNothing)
{
    EditorRig rig;
    rig.brushStroke ({ 0, 0, 5, 5 }, juce::Colour (blue));
    // Removed before the action is built, so the action finds no starting picture at any point.
    rig.start.reset();
    ClearAllAction clear (rig);
    // Called directly, without the undo manager. Having nothing to restore from still counts as
    // success, and neither the pixels nor the four items of the stroke may be touched.
    EXPECT_TRUE (clear.perform());
    EXPECT_EQ (blue, at (*rig.canvas, 1, 1));
    EXPECT_EQ (4, rig.itemCount());
}

TEST_F (PaintingEditorToolTest, RectangleFillGesturesThatPaintNothingMakeNoStep)
{
    struct Case { const char* what; juce::Point<float> a, b; int items; };
    // The first rectangle starts at (50, 40), beyond the 40 x 30 canvas, so clipping leaves
    // nothing. The second has no width or height.
    const Case cases[] = {
        { "outside the canvas", { 50, 40 }, { 70, 60 }, 4 },   // begin and three segments, no end
        { "a click",            { 10, 10 }, { 10, 10 }, 4 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorRig rig;
        opaqueRedFill (rig);
        RectangleFillTool tool;
        dragFill (rig, tool, c.a, c.b);
        EXPECT_FALSE (rig.undo.canUndo());
        EXPECT_TRUE (rig.transactions.isEmpty());
        // What was recorded during the gesture stays in the macro; only the end of the stroke is
        // missing.
        EXPECT_EQ (c.items, rig.itemCount());
        // With four items this is index 3, the last one. The cast gives null when that item is not
        // a stroke end.
        EXPECT_EQ (nullptr, dynamic_cast<MacroStrokeEnd*> (rig.recorder.getMacro()->getItem (c.items - 1)));
        // The preview must be gone even though the gesture came to nothing.
        EXPECT_TRUE (rig.shown.isEmpty());
        EXPECT_EQ (white, at (*rig.canvas, 10, 10));
    }
}

TEST_F (PaintingEditorToolTest, RectangleFillPreviewsBlendsAtItsOpacityAndDropsThePreviewWhenReplaced)
{
    EditorRig rig;
    rig.groups["Paint Tools"].setColour ("brushcolor", juce::Colour (red));
    // The fill's own group is left empty here, so the value of the shared group applies.
    rig.groups["Paint Tools"].setFloat ("transparency", 0.5f);
    RectangleFillTool tool;
    tool.setContext (&rig);
    tool.canvasMouseDown ({ 35, 25 });
    tool.canvasMouseDrag ({ 45, 35 });   // over the edge: clipped to the canvas
    // The drag from (35, 25) to (45, 35) spans 10 x 10. The canvas ends at (40, 30), which leaves
    // 5 x 5. The tool keeps both rectangles.
    EXPECT_EQ (juce::Rectangle<int> (35, 25, 10, 10), tool.getRect());
    EXPECT_EQ (juce::Rectangle<int> (35, 25, 5, 5), tool.getClippedRect());
    ASSERT_NE (nullptr, tool.getPreview());
    // The preview has its own origin: its (0, 0) lies over canvas pixel (35, 25).
    const auto p = juce::Colour (tool.getPreview()->getPixelWord (0, 0));
    EXPECT_NEAR (255, p.getRed(), 1);
    EXPECT_NEAR (128, p.getGreen(), 1);   // half red over white
    EXPECT_EQ (white, at (*rig.canvas, 36, 26));   // nothing on the canvas yet
    EXPECT_EQ (1, rig.shown.size());

    // Puts the tool in the state of a held button, then replaces it. The release that arrives
    // afterwards must not paint or make an undo step.
    tool.setPressed (true);
    tool.deactivate();
    EXPECT_TRUE (rig.shown.isEmpty());
    tool.canvasMouseUp ({ 45, 35 });
    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_EQ (white, at (*rig.canvas, 36, 26));
}

TEST_F (PaintingEditorToolTest, TheRegistryMakesANewFillPerCallAndNoPicker)
{
    // A fill tool keeps the rectangle and preview of its gesture, so two users of one instance
    // would disturb each other.
    auto a = BitmapEditorToolFactory::getInstance().createTool ("Rectangle Fill");
    auto b = BitmapEditorToolFactory::getInstance().createTool ("Rectangle Fill");
    ASSERT_NE (nullptr, dynamic_cast<RectangleFillTool*> (a.get()));
    ASSERT_NE (nullptr, dynamic_cast<RectangleFillTool*> (b.get()));
    EXPECT_NE (a.get(), b.get());
    // The picker is not in the registry, and a name that is not there gives null.
    EXPECT_EQ (nullptr, BitmapEditorToolFactory::getInstance().createTool ("Color Picker"));
}

TEST_F (PaintingEditorToolTest, ARecordedFillReplaysTheSameBlockAtTwiceTheSize)
{
    EditorRig rig;
    opaqueRedFill (rig);
    RectangleFillTool tool;
    dragFill (rig, tool, { 4, 6 }, { 14, 16 });
    ASSERT_TRUE (rig.undo.canUndo());
    // First at the recorded size, where the replay has to match the canvas pixel by pixel.
    EXPECT_TRUE (samePixels (rig.canvas, rig.replay().get()));

    XImage big (80, 60, true);
    fillImage (big, juce::Colour (white), nullptr);
    // Recorded at 40 x 30 and played at 80 x 60, the corners (4, 6) and (14, 16) become (8, 12)
    // and (28, 32). So (8, 12) and (27, 31) are the first and last red pixels, while (7, 11) and
    // (29, 33) lie just outside.
    MacroPlayer player (big, nullptr, nullptr, rig.recorder.getMacro(), 80, 60);
    ASSERT_EQ (0, player.play (0, nullptr));
    EXPECT_EQ (red, at (big, 8, 12));
    EXPECT_EQ (red, at (big, 27, 31));
    EXPECT_EQ (white, at (big, 29, 33));
    EXPECT_EQ (white, at (big, 7, 11));
}

TEST_F (PaintingEditorToolTest, ColourPickerAveragesStraightColoursAndNeverPaints)
{
    EditorRig rig;
    fillImage (*rig.canvas, juce::Colour (white), nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            rig.canvas->setPixelWord (x, y, 0x80400000u);   // premultiplied: alpha 128, red 64
    rig.canvas->setPixelWord (10, 10, 0xff102030u);
    const auto before = XImage::copy (rig.canvas, nullptr);

    ColorPickerTool picker;
    picker.setContext (&rig);
    EXPECT_EQ ("Color Picker", picker.getName());
    EXPECT_EQ (4, picker.getFlags());

    struct Case { int radius; juce::Point<float> p; int red; float alpha; };
    // Pixels are stored premultiplied but picked colours are straight: red 64 at alpha 128 gives
    // 64 x 255 / 128 = 127.5, expected as 127. With radius 0 the point (10.7, 10.2) is cut down to
    // pixel (10, 10).
    const Case cases[] = {
        { 0, { 10.7f, 10.2f }, 0x10, 1.0f },
        { 1, { 1.0f, 1.0f },   127,  128.0f / 255.0f },   // the 2 x 2 block from (0, 0)
        { 2, { 0.4f, 0.4f },   127,  128.0f / 255.0f },   // (-2, -2, 4, 4) clipped to the same four
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        rig.groups["Color Picker"].setInt ("radius", c.radius);
        rig.picked.clear();
        picker.canvasMouseDown (c.p);
        // Stops the case here if nothing was picked, since the lines below read the first entry.
        // More than one pick for a single press is wrong too.
        ASSERT_EQ (1, rig.picked.size());
        EXPECT_EQ (c.red, rig.picked[0].getRed());
        // The factor drops this check for radius 0, because the pixel picked there has a green of
        // 0x20.
        EXPECT_EQ (0, rig.picked[0].getGreen() * (c.radius > 0 ? 1 : 0));
        EXPECT_NEAR (c.alpha, rig.picked[0].getFloatAlpha(), 1.0e-4f);
    }

    rig.picked.clear();
    // Each point is just outside: 40 is the width and 30 the height, both exclusive. -0.5 would
    // land on column 0 if it were cut to a whole number before the bounds check.
    for (auto p : { juce::Point<float> (40.0f, 5.0f), juce::Point<float> (-0.5f, 5.0f), juce::Point<float> (5.0f, 30.0f) })
        picker.canvasMouseDrag (p);
    EXPECT_TRUE (rig.picked.isEmpty());
    EXPECT_TRUE (samePixels (before.get(), rig.canvas));
}

// On a painting layer the picture is transparent where nothing is painted and the editor shows
// the layers beneath there: the picker takes what is shown, the paint over what lies beneath.
TEST_F (PaintingEditorToolTest, ColourPickerOverAnUnderlayTakesThePaintOverWhatShowsThrough)
{
    EditorRig rig;
    fillImage (*rig.canvas, juce::Colours::transparentBlack, nullptr);
    rig.canvas->setPixelWord (10, 10, red);
    rig.canvas->setPixelWord (12, 12, 0x80800000u);   // half-transparent red, premultiplied
    const auto paintBefore = XImage::copy (rig.canvas, nullptr);

    // The layers beneath: blue left of x = 20, green right of it, and not as wide as the picture.
    auto* beneath = new XImage (36, 30, true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 36; ++x)
            beneath->setPixelWord (x, y, x < 20 ? blue : green);
    rig.underlay = new ImageObject (beneath);
    const auto beneathBefore = XImage::copy (beneath, nullptr);

    ColorPickerTool picker;
    picker.setContext (&rig);

    struct Case { const char* what; int radius; juce::Point<float> p; bool shown; juce::uint32 argb; };
    // Half-transparent red over blue keeps 255 - 128 = 127 of the blue, hence 80 and 7f. Radius 1
    // at (20, 5) takes columns 19 and 20, one blue and one green, so each channel averages to
    // 0x80. At x = 38 there is neither paint nor layer, and the result is fully transparent.
    const Case cases[] = {
        { "no paint: the layers beneath",       0, { 5.5f, 5.5f },   true,  blue },
        { "opaque paint",                        0, { 10.2f, 10.9f }, true,  red },
        { "half-transparent paint over blue",    0, { 12.0f, 12.0f }, true,  0xff80007fu },
        { "a square over blue and green",        1, { 20.0f, 5.0f },  true,  0xff008080u },
        { "beyond the layers beneath",           0, { 38.0f, 5.0f },  true,  0x00000000u },
        { "the layers beneath hidden",           0, { 5.5f, 5.5f },   false, 0x00000000u },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set anew for each case. A hidden underlay has to count as no underlay at all.
        rig.underlay->setVisible (c.shown);
        rig.groups["Color Picker"].setInt ("radius", c.radius);
        rig.picked.clear();
        picker.canvasMouseDown (c.p);
        ASSERT_EQ (1, rig.picked.size());
        // Compared as hex text so that a failure prints readable colours.
        EXPECT_EQ (juce::String::toHexString (c.argb), juce::String::toHexString (rig.picked[0].getARGB()));
    }
    EXPECT_TRUE (samePixels (paintBefore.get(), rig.canvas));
    // Picking only reads: neither the paint nor the picture beneath may have been composited in
    // place.
    EXPECT_TRUE (samePixels (beneathBefore.get(), beneath));
}
