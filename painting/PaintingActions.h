#pragma once

#include "foundation/XImage.h"
#include "model/macro/MacroItem.h"

namespace quill
{
    class CanvasSetPropertiesModel;
    class IMacroRecorder;
    class ToolContext;

    /** A saved block of a canvas: its place and size in canvas pixels and its pixels. */
    class ImageTile : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ImageTile>;

        int x = 0, y = 0, width = 0, height = 0;
        std::unique_ptr<XImage> image;
    };

    /** The block of the image at that rectangle, clipped to the image and rounded to whole pixels
        (halves to even); null for a null image or when nothing of the rectangle lies on it. */
    ImageTile::Ptr cutImageTile (const XImage* image, float x, float y, float width, float height);

    /** What the clear and canvas actions need of the painting editor. */
    class IPaintingActionHost
    {
    public:
        virtual ~IPaintingActionHost() = default;

        /** The picture being painted, or null. */
        virtual XImage* getCanvasImage() = 0;
        /** The picture as it was when the session began, or null. */
        virtual const XImage* getStartImage() = 0;
        /** The image the cloning brushes copy from, or null. */
        virtual XImage* getCloningSourceImage() = 0;
        virtual CanvasSetPropertiesModel& getCanvasSetModel() = 0;
        /** Switched off around the actions' own changes of the tool models. */
        virtual void setPropertyHandlingEnabled (bool enabled) = 0;
        /** The recorder of the session, or null. */
        virtual IMacroRecorder* getActionRecorder() = 0;
    };

    /** The undo size of an action holding that many pixels: one unit per 1024, at least 1, so that
        the undo manager's limit bounds the memory the steps hold. */
    int undoUnitsForPixels (juce::int64 pixels) noexcept;

    //==============================================================================
    /** A block painted at once (the rectangle fill): before and after pixels, and the stroke's
        macro items, which leave the macro on undo and come back on redo. */
    class PaintAtPointAction : public juce::UndoableAction
    {
    public:
        /** The recorder may be null (then the macro is not touched); with one, the items of its
            last stroke are the action's. */
        PaintAtPointAction (std::unique_ptr<XImage> before, std::unique_ptr<XImage> after, XImage& target,
                            int x, int y, int width, int height, bool alreadyApplied, IMacroRecorder* recorder);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

    private:
        std::unique_ptr<XImage> before, after;
        XImage& target;
        int x, y, width, height;
        int performCount = 0;
        bool alreadyApplied;
        IMacroRecorder* recorder;
        std::unique_ptr<MacroList> strokeItems;
    };

    /** A brush stroke: the tiles of the canvas before the stroke, swapped with the canvas on undo
        and redo, and the stroke's macro items. */
    class RectangleListPainterAction : public juce::UndoableAction
    {
    public:
        RectangleListPainterAction (ImageTile* firstTile, ToolContext& context);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

        void addTile (ImageTile* tile)   { if (tile != nullptr) tiles.add (tile); }

    private:
        void swapTiles();

        juce::ReferenceCountedArray<ImageTile> tiles;
        int performCount = 0;
        ToolContext& context;
        std::unique_ptr<MacroList> strokeItems;
    };

    /** Clear: the canvas back to its base for the current canvas mode, the strokes of this session
        out of the macro (all of them with allItems), the rest replayed. */
    class ClearAction : public juce::UndoableAction
    {
    public:
        explicit ClearAction (IPaintingActionHost& host, bool allItems = false) : host (host), allItems (allItems) {}

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

    private:
        IPaintingActionHost& host;
        const bool allItems;
        ImageTile::Ptr savedCanvas;   // the block the clear changed, as it was
        std::unique_ptr<MacroList> removedItems;
    };

    /** Clear all: every recorded item. */
    class ClearAllAction : public ClearAction
    {
    public:
        explicit ClearAllAction (IPaintingActionHost& host) : ClearAction (host, true) {}
    };

    /** A change of the canvas mode (0 the starting picture, 1 a colour, 2 transparent). */
    class ChangeCanvasModeAction : public juce::UndoableAction
    {
    public:
        ChangeCanvasModeAction (IPaintingActionHost& host, int newMode, int oldMode, juce::Colour colour, juce::Colour priorColour);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

    private:
        int oldMode, newMode;
        juce::Colour colour;
        IPaintingActionHost& host;
        int performCount = 0;
        std::unique_ptr<XImage> savedCanvas;
        juce::Colour priorColour;
    };

    /** A change of the canvas colour while the canvas mode is 1. */
    class ChangeCanvasColorAction : public juce::UndoableAction
    {
    public:
        ChangeCanvasColorAction (IPaintingActionHost& host, juce::Colour newColour, juce::Colour oldColour);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

    private:
        juce::Colour newColour, oldColour;
        IPaintingActionHost& host;
        int performCount = 0;
        std::unique_ptr<XImage> savedCanvas;
    };

    /** The bounding box of the pixels in which two images differ (over their common size); empty
        when they are the same. */
    juce::Rectangle<int> changedArea (const XImage& a, const XImage& b);

    /** The canvas base for a mode: the starting picture (0), the colour (1), transparent (2). */
    void restoreCanvasBase (XImage& canvas, const XImage* startImage, int mode, juce::Colour colour);

    /** Replays the recorder's macro onto the canvas as it is (no fill first), at the starting
        picture's size. */
    void replayOntoCanvas (IPaintingActionHost& host);
}
