#pragma once

#include "brushes/engine/MyPaintInterfaces.h"
#include "painting/Macro.h"
#include "painting/MacroProcessingContext.h"
#include "ui/editor/Tool.h"

namespace quill
{
    class IRecordedStroke;
    class XImage;

    /** Rebuilds a painting by replaying its macro onto an image of any size: MyPaint strokes drive
        a MyPaint brush on a MyPaint surface, bitmap-brush strokes drive the painting tools made by
        the tool registry through a replay tool context. Synchronous; any thread (it touches only
        the target and its own state, and reads the macro, which must not change meanwhile). */
    class MacroPlayer
    {
    public:
        /** Flags of play. */
        enum { keepTarget = 1 };   ///< the target is not filled with the canvas first

        /** The target is painted in place; the offset's origin is subtracted from every replayed
            position (null: none); the painting is rebuilt at targetWidth x targetHeight. */
        MacroPlayer (XImage& target, XImage* cloningImage, const juce::Rectangle<int>* offset,
                     Macro* macro, int targetWidth, int targetHeight);

        /** Replays the whole macro. 0, or 18 when the render context was cancelled (the target
            then holds what was painted so far). */
        int play (int flags, RenderContext* context);

    private:
        XImage& target;
        XImage* cloningImage;
        const juce::Rectangle<int>* offset;
        Macro::Ptr macro;
        int width, height;
    };

    /** The visitor that replays, with its state between items. */
    class MacroPlayerVisitor : public MacroItemVisitor, public IRepaintListener
    {
    public:
        MacroPlayerVisitor();
        ~MacroPlayerVisitor() override;

        void visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext* context) override;
        void visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext* context) override;
        void visitStrokeEnd (MacroStrokeEnd& item, MacroProcessingContext* context) override;
        void visitStartSubsegment (MacroStartSubsegmentItem& item, MacroProcessingContext* context) override;
        void visitInvertImage (MacroInvertImageItem& item, MacroProcessingContext* context) override;
        void visitCanvasMode (CanvasModeMacroItem& item, MacroProcessingContext* context) override;

    private:
        void myPaintSample (MacroStrokeSegment& item, MacroProcessingContext& context);
        void toolSample (MacroStrokeSegment& item, MacroProcessingContext& context);
        void startBrushStrokeAt (float x, float y);
        static XImage* getPaintedImage (MacroProcessingContext* context);

        std::unique_ptr<IMyPaintBrush> brush;
        juce::ReferenceCountedObjectPtr<MacroStrokeBegin> currentStroke;
        int segmentIndex = 0;
        Tool::Ptr tool;
        IRecordedStroke* recordedStroke = nullptr;

        JUCE_DECLARE_NON_COPYABLE (MacroPlayerVisitor)
    };
}
