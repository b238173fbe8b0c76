/*
 * Replays a recorded painting onto an image. play() prepares a context with the scale, the offset
 * and the painting engines that the macro's strokes call for, fills the canvas and lets the macro
 * hand its items to the visitor. A stroke begin fixes the scale and picks the brush or tool, and
 * the segments after it become MyPaint samples or tool calls. The visitor depends on that order:
 * currentStroke and segmentIndex carry over from item to item, and segments that come before any
 * stroke begin are ignored.
 */
#include "painting/MacroPlayer.h"
#include "brushes/engine/BrushPainterInterfaces.h"
#include "foundation/RenderContext.h"
#include "base/ResultCodes.h"
#include "foundation/XImage.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroPlayingToolContext.h"
#include <cmath>

namespace quill
{
    namespace
    {
        constexpr int progressStep = 100;

        bool allFinite (std::initializer_list<float> values) noexcept
        {
            for (float v : values)
                if (! std::isfinite (v))
                    return false;
            return true;
        }
    }

    //==============================================================================
    MacroProcessingContext::MacroProcessingContext() = default;
    MacroProcessingContext::~MacroProcessingContext() = default;

    void MacroProcessingContext::setScale (float newScale) noexcept
    {
        // A stroke start read from a file may claim a picture of no size: its samples replay
        // unscaled rather than at an infinite or undefined scale.
        scale = std::isfinite (newScale) && newScale >= 0.001f ? newScale : 1.0f;
    }

    //==============================================================================
    MacroPlayer::MacroPlayer (XImage& t, XImage* cloning, const juce::Rectangle<int>* o, Macro* m, int w, int h)
        : target (t), cloningImage (cloning), offset (o), macro (m), width (w), height (h)
    {
    }

    int MacroPlayer::play (int flags, RenderContext* renderContext)
    {
        if (macro == nullptr)
            return ResultCode::ok;

        // Declared before the visitor and therefore destroyed after it: the visitor's destructor
        // detaches its tool while the tool context held here still exists.
        MacroProcessingContext context;
        context.renderContext = renderContext;
        context.totalItems = macro->size();
        context.targetWidth = (float) width;
        context.targetHeight = (float) height;
        context.offset = offset;
        // Holds only until a stroke begin computes the scale from its recorded picture size.
        context.setScale (1.0f);

        MacroPlayerVisitor visitor;

        // The surface is made only for macros with MyPaint strokes. If none could be created,
        // myPaintSample() skips its samples and the other strokes still replay.
        if (macro->hasStrokesOfBrushType (BrushType::myPaint))
        {
            context.surface = createMyPaintSurface();
            if (context.surface != nullptr)
            {
                context.surface->setTarget (&target, &visitor);
                context.surface->setCloningImage (cloningImage);
            }
        }

        // Scanned and family strokes share one tool context. It paints into the same target as the
        // MyPaint surface, so strokes of both kinds land in one image in recorded order.
        if (macro->hasStrokesOfBrushType (BrushType::scannedBitmap) || macro->hasStrokesOfBrushType (BrushType::family))
        {
            context.toolContext = std::make_unique<MacroPlayingToolContext> (target);
            context.toolFactory = &BitmapEditorToolFactory::getInstance();
        }

        // Mode 1 fills with the recorded colour, mode 2 with transparent pixels, and any other
        // mode leaves the target as it is. The fill has to precede the items, which paint over it.
        if ((flags & keepTarget) == 0)
        {
            if (macro->getCanvasMode() == 1)
                fillImage (target, macro->getCanvasColour(), renderContext);
            else if (macro->getCanvasMode() == 2)
                fillImage (target, juce::Colour ((juce::uint32) 0), renderContext);
        }

        if (! RenderContext::isCancelled (renderContext))
            macro->visitItems (visitor, &context);

        // The render context is asked again after the visit, so a cancellation that arrived during
        // the items is reported too.
        return RenderContext::isCancelled (renderContext) ? ResultCode::cancelled : ResultCode::ok;
    }

    //==============================================================================
    MacroPlayerVisitor::MacroPlayerVisitor() = default;

    MacroPlayerVisitor::~MacroPlayerVisitor()
    {
        if (tool != nullptr)
            tool->setContext (nullptr);
    }

    void MacroPlayerVisitor::visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext* context)
    {
        if (context == nullptr)
            return;

        // The longer side of the target decides, and a square target goes by its width: a 500 x
        // 400 picture replayed at 1000 x 800 gives 1000 / 500 = 2. It is computed per stroke
        // because each begin item carries its own picture size.
        context->setScale (context->targetHeight > context->targetWidth ? context->targetHeight / item.imageHeight
                                                                          : context->targetWidth / item.imageWidth);

        if (item.brushType == BrushType::myPaint)
        {
            if (currentStroke == nullptr || currentStroke->category != item.category || currentStroke->brush != item.brush)
            {
                brush.reset();
                brush = loadMybBrush (item.category, item.brush);
            }

            if (brush != nullptr)
                brush->newStroke();
            if (context->surface != nullptr)
                context->surface->setCloningSource (item.cloningSource.get());
        }
        else if (item.brushType == BrushType::scannedBitmap || item.brushType == BrushType::family)
        {
            // The tool is kept while consecutive strokes name the same one. The null test makes a
            // stroke try again when the tool could not be created before.
            if (currentStroke == nullptr || currentStroke->tool != item.tool || tool == nullptr)
            {
                if (tool != nullptr)
                    tool->setContext (nullptr);
                tool = context->toolFactory != nullptr ? context->toolFactory->createTool (item.tool) : nullptr;
                // Borrowed from the tool, so it would dangle once the old tool is released.
                recordedStroke = nullptr;

                if (tool != nullptr)
                {
                    tool->setContext (context->toolContext.get());
                    tool->activate();
                    // Null for a tool without this interface; toolSample() then drives it with
                    // mouse calls.
                    recordedStroke = dynamic_cast<IRecordedStroke*> (tool.get());
                }
            }

            // Done for every stroke, even with a kept tool, as size, colour and brush name may
            // differ. The size is scaled to the target (12 at scale 2 becomes 24), and the brush
            // type decides which of the two name arguments receives the brush name.
            if (context->toolContext != nullptr)
                context->toolContext->setToolParameters (item.brushType, context->scale * item.brushSize, item.transparency,
                                                         item.roundness, item.colour,
                                                         item.brushType == BrushType::scannedBitmap ? item.brush : juce::String(),
                                                         item.brushType == BrushType::family ? item.brush : juce::String());
        }

        // Set last, since the tests above compare the item with the previous stroke. The counted
        // pointer keeps the item alive for the segments that follow.
        currentStroke = &item;
        segmentIndex = 0;
    }

    void MacroPlayerVisitor::visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext* context)
    {
        if (context == nullptr || currentStroke == nullptr)
            return;

        if (currentStroke->brushType == BrushType::myPaint)
            myPaintSample (item, *context);
        else if (currentStroke->brushType == BrushType::scannedBitmap || currentStroke->brushType == BrushType::family)
            toolSample (item, *context);

        // Advanced after the sample, so the first segment of a stroke is handled with index 0.
        ++segmentIndex;
        // The count runs across strokes: 250 segments give reports after 100 and 200.
        if (++context->processedSegments % progressStep == 0)
            RenderContext::reportProgress (context->renderContext, progressStep);
    }

    // Puts the brush at a point so that the next sample does not continue from an earlier
    // position. The states are written after reset(), which could otherwise undo them. The caller
    // must have checked that a brush is loaded.
    void MacroPlayerVisitor::startBrushStrokeAt (float x, float y)
    {
        brush->newStroke();
        brush->reset();
        brush->setState (IMyPaintBrush::State::x, x);
        brush->setState (IMyPaintBrush::State::y, y);
        brush->setState (IMyPaintBrush::State::actualX, x);
        brush->setState (IMyPaintBrush::State::actualY, y);
    }

    void MacroPlayerVisitor::myPaintSample (MacroStrokeSegment& item, MacroProcessingContext& context)
    {
        if (brush == nullptr || context.surface == nullptr)
            return;

        const float x = context.mapX (item.x), y = context.mapY (item.y);
        // A valid recorded state overrides the stroke's settings sample by sample. Without one,
        // size, colour and transparency come from the stroke begin and the eraser is off.
        const bool valid = item.state.isValid;
        const float size = valid ? item.state.brushHeight : currentStroke->brushSize;
        const auto colour = valid ? item.state.colour : currentStroke->colour;
        const float opaque = valid ? item.state.transparency : currentStroke->transparency;
        const bool eraser = valid && item.state.eraser;
        // Half the scaled size: size 10 at scale 2 gives radius 10, which is handed to the brush
        // below as ln 10, about 2.303.
        const float radius = context.scale * size * 0.5f;
        const float dtime = segmentIndex == 0 ? 0.0f : item.time;

        // Values read from a file must not reach the brush engine as zero sizes (ln 0), infinities
        // or NaN: such a sample is skipped.
        if (! allFinite ({ x, y, radius, opaque, dtime }) || radius <= 0.0f || dtime < 0.0f)
            return;

        float h = colour.getRed() / 255.0f, s = colour.getGreen() / 255.0f, v = colour.getBlue() / 255.0f;
        // Converts in place: the variables go in as red, green and blue and come out as hue,
        // saturation and value.
        rgbToHsvFloat (h, s, v);

        brush->setBaseValue ("radius_logarithmic", std::log (radius));
        brush->setBaseValue ("color_h", h);
        brush->setBaseValue ("color_s", s);
        brush->setBaseValue ("color_v", v);
        brush->setBaseValue ("opaque", opaque);

        if (segmentIndex == 0)
        {
            startBrushStrokeAt (x, y);
            // A scatter that is not finite becomes 0, and 0 in turn becomes a factor of 1.
            const float scatter = std::isfinite (item.state.scatter) ? item.state.scatter : 0.0f;
            brush->setScatterFactor (scatter != 0.0f ? scatter : 1.0);
        }

        context.surface->setEraser (eraser);
        brush->strokeTo (*context.surface, x, y, 0.5f, 0.0f, 0.0f, dtime);
    }

    void MacroPlayerVisitor::toolSample (MacroStrokeSegment& item, MacroProcessingContext& context)
    {
        if (tool == nullptr || context.toolContext == nullptr)
            return;

        const juce::Point<float> point (context.mapX (item.x), context.mapY (item.y));

        // A sample with a valid state goes to the recorded-stroke interface if the tool has one;
        // otherwise it is replayed as mouse input.
        if (recordedStroke != nullptr && item.state.isValid)
        {
            auto& parameters = context.toolContext->getParameters();
            // Eraser and blending mode are recorded per sample, so they are written again before
            // each one.
            parameters.setBool ("brush.eraser", item.state.eraser);
            parameters.setInt ("brush.blendingmode", item.state.blendingMode);

            // Scaling works on a copy, because the item belongs to the macro and a later replay at
            // another scale needs the recorded sizes. The activeBrushes pointer leads into the
            // stroke that currentStroke keeps alive.
            auto state = item.state.copyWithoutPen();
            state.brushWidth *= context.scale;
            state.brushHeight *= context.scale;
            state.activeBrushes = &currentStroke->activeBrushes;

            // The first sample begins the stroke and also continues it, so a stroke of a single
            // sample still gets one continue call.
            if (segmentIndex == 0)
                recordedStroke->beginRecordedStroke (point, state);
            recordedStroke->continueRecordedStroke (point, state);
        }
        else if (segmentIndex == 0)
        {
            tool->canvasMouseDown (point);
        }
        else
        {
            tool->canvasMouseDrag (point);
        }
    }

    void MacroPlayerVisitor::visitStrokeEnd (MacroStrokeEnd& item, MacroProcessingContext* context)
    {
        if (context == nullptr || currentStroke == nullptr)
            return;

        if (currentStroke->brushType == BrushType::scannedBitmap && tool != nullptr && recordedStroke == nullptr)
            tool->canvasMouseUp ({ context->mapX (item.x), context->mapY (item.y) });

        ++segmentIndex;
    }

    // Restarts the MyPaint brush at a new point inside a running stroke. segmentIndex is left
    // alone, so later segments still count from the stroke's begin.
    void MacroPlayerVisitor::visitStartSubsegment (MacroStartSubsegmentItem& item, MacroProcessingContext* context)
    {
        if (context == nullptr || currentStroke == nullptr || currentStroke->brushType != BrushType::myPaint || brush == nullptr)
            return;

        const float x = context->mapX (item.x), y = context->mapY (item.y);
        if (allFinite ({ x, y }))
            startBrushStrokeAt (x, y);
    }

    // Both sources were set up with the player's one target, so it does not matter which is asked
    // first. Null means that neither exists, and the callers then do nothing.
    XImage* MacroPlayerVisitor::getPaintedImage (MacroProcessingContext* context)
    {
        if (context == nullptr)
            return nullptr;
        if (context->toolContext != nullptr)
            return context->toolContext->getCanvasImage();
        return context->surface != nullptr ? context->surface->getTarget() : nullptr;
    }

    void MacroPlayerVisitor::visitInvertImage (MacroInvertImageItem&, MacroProcessingContext* context)
    {
        if (auto* image = getPaintedImage (context))
            invertImage (*image, false);
    }

    // A canvas change among the items refills the image at that point of the replay, over whatever
    // was painted before it. Modes other than 1 and 2 change nothing.
    void MacroPlayerVisitor::visitCanvasMode (CanvasModeMacroItem& item, MacroProcessingContext* context)
    {
        auto* image = getPaintedImage (context);
        if (image == nullptr)
            return;

        if (item.canvasMode == 1)
            fillImage (*image, item.canvasColour, nullptr);
        else if (item.canvasMode == 2)
            fillImage (*image, juce::Colour (0x00FFFFFFu), nullptr);
    }
}
