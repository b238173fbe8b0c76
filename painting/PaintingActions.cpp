/*
 * Keeps canvas edits undoable in two places at once: the pixels of the canvas and the recorded
 * macro items that can repaint them. Fills and strokes store the pixels of their blocks, while
 * clears and canvas changes lay down a new base and replay the macro over it. Except in
 * ClearAction, which works out its state afresh on each perform, performCount tells the first
 * perform from a redo. The actions hold references to the canvas, the context or the host, and one
 * a plain recorder pointer, so these must outlive the undo history.
 */
#include "painting/PaintingActions.h"
#include "brushes/engine/properties/CanvasSetPropertiesModel.h"
#include "foundation/ScopedWaitCursor.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/Macro.h"
#include "painting/MacroPlayer.h"
#include "ui/editor/ToolContext.h"
#include <cmath>
#include <cstring>

namespace quill
{
    namespace
    {
        int nearest (float v) noexcept    { return (int) std::nearbyint (v); }   // halves to even

        juce::int64 pixelsOf (const XImage* image) noexcept
        {
            // The cast comes before the multiplication, since a 50000 by 50000 image has 2.5
            // billion pixels, more than an int holds.
            return image != nullptr ? (juce::int64) image->getWidth() * image->getHeight() : 0;
        }

        std::unique_ptr<XImage> fullCopy (const XImage* image)
        {
            return XImage::copy (image, nullptr);
        }

        // Expects a full copy of the same canvas; with no copy the canvas keeps its pixels.
        void copyBack (XImage& canvas, const XImage* saved)
        {
            if (saved != nullptr)
                copyImageArea (&canvas, 0, 0, saved, 0, 0, canvas.getWidth(), canvas.getHeight(), nullptr);
        }
    }

    // Compares row by row and widens the box with each row that differs. Sizes may differ, but
    // then anything outside the common top-left part goes unnoticed.
    juce::Rectangle<int> changedArea (const XImage& a, const XImage& b)
    {
        const int w = juce::jmin (a.getWidth(), b.getWidth()), h = juce::jmin (a.getHeight(), b.getHeight());
        // The start values make the first differing row set every edge; top stays at -1 as the
        // sign that no row differed.
        int left = w, right = -1, top = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
        {
            const auto* ra = a.getLine (y);
            const auto* rb = b.getLine (y);
            // Besides saving time on equal rows, this guards the two scans below, which have no
            // bounds check: they stop inside the row only because it holds at least one differing
            // pixel.
            if (std::memcmp (ra, rb, (size_t) w * sizeof (juce::uint32)) == 0)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            int x0 = 0, x1 = w - 1;
            while (ra[x0] == rb[x0]) ++x0;
            while (ra[x1] == rb[x1]) --x1;
            left = juce::jmin (left, x0);
            right = juce::jmax (right, x1);
        }
        // Right and bottom are inclusive, hence the + 1: differences in columns 3 to 7 and rows 2
        // to 4 give x 3, y 2, width 5, height 3.
        return top < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    ImageTile::Ptr cutImageTile (const XImage* image, float x, float y, float width, float height)
    {
        if (image == nullptr)
            return {};

        // Clipping comes before rounding, so a rectangle at x -3 with width 10 becomes x 0 with
        // width 7 and the tile's position matches the pixels it holds.
        const auto area = juce::Rectangle<float> (x, y, width, height)
                              .getIntersection ({ (float) image->getWidth(), (float) image->getHeight() });
        if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return {};

        ImageTile::Ptr tile (new ImageTile());
        tile->x = nearest (area.getX());
        tile->y = nearest (area.getY());
        tile->width = nearest (area.getWidth());
        tile->height = nearest (area.getHeight());
        // Tested again after rounding: a sliver 0.4 wide passes the check above but rounds to 0
        // and gives no tile.
        if (tile->width <= 0 || tile->height <= 0)
            return {};

        tile->image = std::make_unique<XImage> (tile->width, tile->height, false);
        copyImageArea (tile->image.get(), 0, 0, image, tile->x, tile->y, tile->width, tile->height, nullptr);
        return tile;
    }

    int undoUnitsForPixels (juce::int64 pixels) noexcept
    {
        // 0 and 1023 pixels count as 1 unit, 1024 as 2. The limit is applied in 64 bits, before
        // the cast, so that a huge count cannot wrap to a negative size.
        return (int) juce::jlimit ((juce::int64) 1, (juce::int64) std::numeric_limits<int>::max(), pixels / 1024 + 1);
    }

    void restoreCanvasBase (XImage& canvas, const XImage* startImage, int mode, juce::Colour colour)
    {
        // Any mode but 1 and 2 takes the starting picture, and without one the canvas is left as
        // it is.
        if (mode == 1)
            fillImage (canvas, colour, nullptr);
        else if (mode == 2)
            fillImage (canvas, juce::Colour ((juce::uint32) 0), nullptr);
        else if (startImage != nullptr)
            copyImageArea (&canvas, 0, 0, startImage, 0, 0, startImage->getWidth(), startImage->getHeight(), nullptr);
    }

    // Since the macro is painted over whatever the canvas holds, callers put the base back first;
    // otherwise strokes already there would be painted twice, which shows with translucent ones.
    void replayOntoCanvas (IPaintingActionHost& host)
    {
        auto* canvas = host.getCanvasImage();
        auto* recorder = host.getActionRecorder();
        const auto* start = host.getStartImage();
        if (canvas == nullptr || recorder == nullptr || recorder->getMacro() == nullptr)
            return;

        const int w = start != nullptr ? start->getWidth() : canvas->getWidth();
        const int h = start != nullptr ? start->getHeight() : canvas->getHeight();
        MacroPlayer player (*canvas, host.getCloningSourceImage(), nullptr, recorder->getMacro(), w, h);
        player.play (MacroPlayer::keepTarget, nullptr);
    }

    //==============================================================================
    PaintAtPointAction::PaintAtPointAction (std::unique_ptr<XImage> b, std::unique_ptr<XImage> a, XImage& t,
                                            int px, int py, int w, int h, bool applied, IMacroRecorder* r)
        : before (std::move (b)), after (std::move (a)), target (t), x (px), y (py), width (w), height (h),
          alreadyApplied (applied), recorder (r)
    {
        // Taken now because a later stroke would change what the recorder calls the last one, so
        // the stroke must be fully recorded before the action is made.
        if (recorder != nullptr)
            strokeItems = recorder->getItemsOfLastStroke();
    }

    bool PaintAtPointAction::perform()
    {
        // The first perform paints only if the caller has not done so yet; a redo always paints,
        // since undo put the old pixels back.
        if (performCount > 0 || ! alreadyApplied)
            copyImageArea (&target, x, y, after.get(), 0, 0, width, height, nullptr);

        // A redo brings the fill back into the macro; the first perform finds it recorded.
        if (performCount > 0 && recorder != nullptr && strokeItems != nullptr)
            recorder->addItems (*strokeItems);

        ++performCount;
        return true;
    }

    bool PaintAtPointAction::undo()
    {
        // Both pixel blocks stay unchanged, so undo and redo can alternate any number of times.
        copyImageArea (&target, x, y, before.get(), 0, 0, width, height, nullptr);
        if (recorder != nullptr && strokeItems != nullptr)
            recorder->removeItems (*strokeItems);
        return true;
    }

    int PaintAtPointAction::getSizeInUnits()
    {
        return undoUnitsForPixels (pixelsOf (before.get()) + pixelsOf (after.get()));
    }

    //==============================================================================
    RectangleListPainterAction::RectangleListPainterAction (ImageTile* firstTile, ToolContext& c)
        : context (c)
    {
        addTile (firstTile);
        if (auto* recorder = context.getMacroRecorder())
            strokeItems = recorder->getItemsOfLastStroke();
    }

    // Exchanges the stored tiles with the canvas, so one set of tiles serves both directions:
    // after an undo it holds the painted pixels, after a redo the earlier ones.
    void RectangleListPainterAction::swapTiles()
    {
        auto* canvas = context.getCanvasImage();
        if (canvas == nullptr)
            return;

        juce::ReferenceCountedArray<ImageTile> swapped;
        // Walking from the end while adding at the end reverses the list, so the next swap visits
        // the tiles in the opposite order. Overlapping tiles depend on this: if A then B is
        // swapped as B, A, the way back must be A, B to end with the same pixels.
        for (int i = tiles.size(); --i >= 0;)
        {
            auto* tile = tiles.getObjectPointerUnchecked (i);
            // The current pixels must be cut out before the next copy overwrites them.
            if (auto now = cutImageTile (canvas, (float) tile->x, (float) tile->y, (float) tile->width, (float) tile->height))
                swapped.add (now);
            copyImageArea (canvas, tile->x, tile->y, tile->image.get(), 0, 0, tile->width, tile->height, nullptr);
        }
        tiles.swapWith (swapped);
    }

    bool RectangleListPainterAction::perform()
    {
        // The tiles hold the canvas from before the stroke, so swapping on the first perform would
        // take the freshly painted stroke away again.
        if (performCount > 0)
        {
            swapTiles();
            if (auto* recorder = context.getMacroRecorder(); recorder != nullptr && strokeItems != nullptr)
                recorder->addItems (*strokeItems);
        }
        ++performCount;
        return true;
    }

    bool RectangleListPainterAction::undo()
    {
        swapTiles();
        if (auto* recorder = context.getMacroRecorder(); recorder != nullptr && strokeItems != nullptr)
            recorder->removeItems (*strokeItems);
        return true;
    }

    int RectangleListPainterAction::getSizeInUnits()
    {
        juce::int64 pixels = 0;
        // One block per tile is counted, because a swap replaces the stored pixels instead of
        // adding a second copy.
        for (auto* t : tiles)
            pixels += (juce::int64) t->width * t->height;
        return undoUnitsForPixels (pixels);
    }

    //==============================================================================
    bool ClearAction::perform()
    {
        auto* canvas = host.getCanvasImage();
        const auto* start = host.getStartImage();
        if (canvas == nullptr || start == nullptr)
            return true;

        // A full copy is needed for now, as the changed block is known only after the replay; it
        // is released when perform returns.
        const auto before = fullCopy (canvas);
        auto& model = host.getCanvasSetModel();
        restoreCanvasBase (*canvas, start, model.getMode(), model.getCanvasColour());

        removedItems.reset();
        if (auto* recorder = host.getActionRecorder())
        {
            // The items must leave the macro before the replay, or it would paint the cleared
            // strokes again. They are kept so that undo can return them.
            removedItems = allItems ? recorder->getAllItems() : recorder->getItemsOfLastSession();
            if (removedItems != nullptr)
                recorder->removeItems (*removedItems);
        }
        replayOntoCanvas (host);

        // Only the block that the clear changed is kept for the undo: a full copy of a large
        // canvas per step would fill the memory with the thirty steps the history keeps.
        savedCanvas.reset();
        if (before != nullptr)
        {
            // Compares the state before the clear with the one after the replay, so strokes that
            // come back identical cost no undo memory. If nothing differs, no tile is kept and
            // undo leaves the pixels alone.
            const auto changed = changedArea (*before, *canvas);
            if (! changed.isEmpty())
                savedCanvas = cutImageTile (before.get(), (float) changed.getX(), (float) changed.getY(),
                                            (float) changed.getWidth(), (float) changed.getHeight());
        }
        return true;
    }

    // Puts back the saved block and the macro items without a replay, then drops both, because a
    // redo runs the whole of perform again and collects new ones.
    bool ClearAction::undo()
    {
        if (auto* canvas = host.getCanvasImage(); canvas != nullptr && savedCanvas != nullptr)
            copyImageArea (canvas, savedCanvas->x, savedCanvas->y, savedCanvas->image.get(), 0, 0,
                           savedCanvas->width, savedCanvas->height, nullptr);
        savedCanvas.reset();

        if (auto* recorder = host.getActionRecorder(); recorder != nullptr && removedItems != nullptr)
            recorder->addItems (*removedItems);
        removedItems.reset();
        return true;
    }

    int ClearAction::getSizeInUnits()
    {
        // The size is known only after perform; before it, or when no pixel changed, the action
        // counts as 1 unit.
        return undoUnitsForPixels (savedCanvas != nullptr ? (juce::int64) savedCanvas->width * savedCanvas->height : 0);
    }

    //==============================================================================
    ChangeCanvasModeAction::ChangeCanvasModeAction (IPaintingActionHost& h, int nm, int om, juce::Colour c, juce::Colour pc)
        : oldMode (om), newMode (nm), colour (c), host (h), priorColour (pc)
    {
    }

    bool ChangeCanvasModeAction::perform()
    {
        const ScopedWaitCursor waitCursor;
        auto* canvas = host.getCanvasImage();
        if (canvas == nullptr)
            return true;

        // The first perform leaves the model alone and saves the canvas before the base overwrites
        // it. A redo keeps that copy but must also set the model, which undo had put back to the
        // old mode.
        if (performCount == 0)
        {
            savedCanvas = fullCopy (canvas);
            restoreCanvasBase (*canvas, host.getStartImage(), newMode, colour);
            replayOntoCanvas (host);
        }
        else
        {
            host.setPropertyHandlingEnabled (false);
            host.getCanvasSetModel().setMode (newMode);
            if (newMode == 1)
                host.getCanvasSetModel().setColour (colour);
            restoreCanvasBase (*canvas, host.getStartImage(), newMode, colour);
            replayOntoCanvas (host);
            host.setPropertyHandlingEnabled (true);
        }

        // Transparent mode stores a zero colour in the macro, matching the fill of
        // restoreCanvasBase.
        if (auto* recorder = host.getActionRecorder(); recorder != nullptr && recorder->getMacro() != nullptr)
            recorder->getMacro()->setCanvasMode (newMode, newMode == 2 ? juce::Colour ((juce::uint32) 0) : colour);

        ++performCount;
        return true;
    }

    bool ChangeCanvasModeAction::undo()
    {
        host.setPropertyHandlingEnabled (false);
        host.getCanvasSetModel().setMode (oldMode);
        if (oldMode == 1)
            host.getCanvasSetModel().setColour (colour);
        // The whole saved canvas is copied back, so no replay is needed; the copy stays for
        // further undos.
        if (auto* canvas = host.getCanvasImage())
            copyBack (*canvas, savedCanvas.get());
        host.setPropertyHandlingEnabled (true);

        // The macro gets the colour the model shows, so that a replay paints what the editor shows.
        if (auto* recorder = host.getActionRecorder(); recorder != nullptr && recorder->getMacro() != nullptr)
            recorder->getMacro()->setCanvasMode (oldMode, oldMode == 1 ? colour : priorColour);
        return true;
    }

    int ChangeCanvasModeAction::getSizeInUnits()
    {
        return undoUnitsForPixels (pixelsOf (savedCanvas.get()));
    }

    //==============================================================================
    ChangeCanvasColorAction::ChangeCanvasColorAction (IPaintingActionHost& h, juce::Colour nc, juce::Colour oc)
        : newColour (nc), oldColour (oc), host (h)
    {
    }

    bool ChangeCanvasColorAction::perform()
    {
        const ScopedWaitCursor waitCursor;
        auto* recorder = host.getActionRecorder();
        auto* macro = recorder != nullptr ? recorder->getMacro() : nullptr;
        // Only the colour changes, so the macro's own mode is read and passed back. This happens
        // even when there is no canvas to paint.
        if (macro != nullptr)
            macro->setCanvasMode (macro->getCanvasMode(), newColour);

        auto* canvas = host.getCanvasImage();
        if (canvas == nullptr)
            return true;

        // Without a canvas performCount is not raised, so the first perform that finds one still
        // saves its pixels here.
        if (performCount == 0)
        {
            savedCanvas = fullCopy (canvas);
        }
        else
        {
            host.setPropertyHandlingEnabled (false);
            host.getCanvasSetModel().setColour (newColour);
            host.setPropertyHandlingEnabled (true);
        }

        // The fill covers the entire canvas, strokes included, and the replay then paints them
        // again on the new colour; the two cannot change places.
        fillImage (*canvas, newColour, nullptr);
        replayOntoCanvas (host);
        ++performCount;
        return true;
    }

    bool ChangeCanvasColorAction::undo()
    {
        host.setPropertyHandlingEnabled (false);
        host.getCanvasSetModel().setColour (oldColour);
        if (auto* canvas = host.getCanvasImage())
            copyBack (*canvas, savedCanvas.get());
        host.setPropertyHandlingEnabled (true);

        auto* recorder = host.getActionRecorder();
        // As in perform, the macro keeps its current mode and only the colour goes back.
        if (auto* macro = recorder != nullptr ? recorder->getMacro() : nullptr)
            macro->setCanvasMode (macro->getCanvasMode(), oldColour);
        return true;
    }

    int ChangeCanvasColorAction::getSizeInUnits()
    {
        return undoUnitsForPixels (pixelsOf (savedCanvas.get()));
    }
}
