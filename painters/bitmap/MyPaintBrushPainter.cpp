/*
 * Paints strokes by feeding pointer samples to a MyPaint brush that lays its dabs on a surface
 * attached to the canvas. canvasMouseDown prepares brush, surface, recorder and undo copy,
 * canvasMouseDrag turns each sample into one or more calls of brushStep, and canvasMouseUp stores
 * the undo tile and detaches the surface. During a step dabPainted collects the area to repaint,
 * while dabBegins gathers the stroke's whole dirty area for undo. In strokeFlags, bit 1 means a
 * stroke is running and bit 2 that the pointer has left the canvas. Settings live in params and
 * are fetched again from the context at each stroke start.
 */
#include "painters/bitmap/MyPaintBrushPainter.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "kernels/BrushStrokeKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/PaintingActions.h"
#include "ui/editor/ToolContext.h"
#include "core/Log.h"
#include <cmath>

namespace quill
{
    namespace
    {
        const juce::String paintTools ("Paint Tools");
        // Also written into recorded strokes by canvasMouseDown, so a change here changes what new
        // recordings contain.
        const juce::String toolName ("MyPaint Brush Painter");

        bool noModifier (const juce::ModifierKeys& m)
        {
            return ! (m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown());
        }
    }

    PainterWithMyPaintBrushTool::PainterWithMyPaintBrushTool()
    {
        name = toolName;
        setFlags (suspendable | takesTablet);   // 0x84
    }

    PainterWithMyPaintBrushTool::~PainterWithMyPaintBrushTool()
    {
        // The surface was given a pointer to this tool when it was attached, so it is detached
        // before the tool goes away.
        surface.attach (nullptr, nullptr);
    }

    //==============================================================================
    void PainterWithMyPaintBrushTool::moveCursor (juce::Point<float> canvasPoint)
    {
        if (cursor != nullptr)
            cursor->moveTo (canvasPoint);
    }

    void PainterWithMyPaintBrushTool::mouseMove (const PenMouseEvent& e)
    {
        moveCursor (toCanvas (e.position()));
    }

    void PainterWithMyPaintBrushTool::mouseEnter (const PenMouseEvent& e)
    {
        if (cursor != nullptr)
            cursor->setVisible (true);
        mouseMove (e);
    }

    void PainterWithMyPaintBrushTool::mouseExit (const PenMouseEvent&)
    {
        if (cursor != nullptr)
        {
            cursor->setVisible (false);
            cursor->refresh();
        }
    }

    void PainterWithMyPaintBrushTool::activate()
    {
        // The brush comes with the values: a tool made for a picture paints at once.
        settingsChanged (0, nullptr);
    }

    void PainterWithMyPaintBrushTool::deactivate()
    {
        // The context is told to drop the cursor while the pointer is still held; refreshCursor
        // makes a new one when next needed.
        if (cursor != nullptr && context != nullptr)
            context->removeDisplayObject (cursor.get());
        cursor = nullptr;
    }

    void PainterWithMyPaintBrushTool::refreshCursor (bool force)
    {
        if (context == nullptr)
            return;
        if (cursor == nullptr)
        {
            cursor = new CircleCursor();
            context->addDisplayObject (cursor.get());
        }
        cursor->setSize (params.getFloat ("brushSize", 0.0f), nullptr, force);
        cursor->refresh();
    }

    void PainterWithMyPaintBrushTool::settingsChanged (int code, IPropertySet* parameters)
    {
        // Code 20001 with a matching parameter set just copies the values: no brush is loaded and
        // the cursor stays as it is. Any other call fetches the settings from the context and
        // reloads.
        if (auto* values = dynamic_cast<BITMAPEDITORUSERPARAMS*> (parameters); code == 20001 && values != nullptr)
        {
            params.assignFrom (*values);
            return;
        }
        reload();
        refreshCursor (true);
    }

    void PainterWithMyPaintBrushTool::reload()
    {
        if (context != nullptr)
            context->getUserParameters (paintTools, params);

        const auto wantedCategory = params.getString ("brushCategory", {});
        const auto wantedName = params.getString ("brushName", {});
        // An unchanged category and name keep the loaded brush and the base values set on it.
        // After a failed load the brush is null, so the next reload tries again.
        if (brush == nullptr || wantedCategory != category || wantedName != brushName)
        {
            brush = loadMybBrush (wantedCategory, wantedName);
            if (brush == nullptr && wantedName.isNotEmpty())
                writeToLog ("PainterWithMyPaintBrushTool::reload: no MyPaint brush \"" + wantedName + "\"");
            category = wantedCategory;
            brushName = wantedName;
            // The brush stores its radius as a natural logarithm: a value of 2 means about 7.4. It
            // is read right after loading, before setBrushSize or a stroke start overwrites it,
            // because applyPressure scales from it.
            baseRadius = brush != nullptr ? std::exp (brush->getBaseValue ("radius_logarithmic")) : 1.0f;
        }

        surface.setCloneMode (params.getInt ("cloningMode", 9));
        opacitySetting = params.getFloat ("transparency", 1.0f);
        if (context != nullptr)
            canvas = context->getCanvasImage();

        // Mode 9 is painting without a source. Leaving cloning takes effect here at once, while
        // entering it waits for the next canvasMouseDown.
        if (cloning && params.getInt ("cloningMode", 9) == 9)
            setUpCloning (false);

        // A null palette means that colourAt leaves colours unmatched.
        palette = params.getBool ("usepalette", false) ? parsePaintPalette (params.getString ("palette", {})) : nullptr;
    }

    // Switching off runs through the same lines as switching on, so the surface's source and
    // transform are cleared with the tool's own pointer.
    void PainterWithMyPaintBrushTool::setUpCloning (bool on)
    {
        cloning = on && context != nullptr;
        cloneSource = cloning ? context->getCloningSourceData (params.getInt ("cloningsource", 0)) : nullptr;
        surface.setCloningSourceImage (cloneSource);
        surface.setCloningTransform (cloning && cloneSource != nullptr ? context->getCloningSourceLocation() : nullptr);
    }

    //==============================================================================
    float PainterWithMyPaintBrushTool::pressureFraction (float p, float inMin, float inMax) noexcept
    {
        if (! (inMax != inMin))
            return 0.0f;   // equal limits: the output minimum
        // The limits may be given in reverse, which inverts the pen: with inMin 0.8 and inMax 0.2
        // a pressure of 0.35 gives -0.45 / -0.6 = 0.75. Clamping first keeps the result within 0
        // to 1.
        p = juce::jlimit (juce::jmin (inMin, inMax), juce::jmax (inMin, inMax), p);
        return (p - inMin) / (inMax - inMin);
    }

    // With notify false, as applyPressure calls it, the size changes for the brush, the cursor and
    // params but the context is not told, so the user's chosen size there survives the stroke.
    void PainterWithMyPaintBrushTool::setBrushSize (float size, bool notify)
    {
        // The upper limit is raised to minSize if maxSize lies below it, as jlimit needs ordered
        // limits.
        size = juce::jlimit (params.getFloat ("minSize", 1.0f), juce::jmax (params.getFloat ("minSize", 1.0f), params.getFloat ("maxSize", 500.0f)), size);
        if (notify && context != nullptr)
        {
            context->setBrushSizeInFinalImage (size, 0);
            params.setFloat ("brushSizeInFinalImageSys", size);
        }
        params.setFloat ("brushSize", size);
        // The size is a diameter and the brush wants the logarithm of a radius: size 20 is stored
        // as log (10), about 2.3.
        if (brush != nullptr)
            brush->setBaseValue ("radius_logarithmic", std::log (size * 0.5f));
        refreshCursor (false);
        // A cursor that has not been moved yet is shown at the canvas centre, so a size change has
        // something to show.
        if (cursor != nullptr && ! cursor->hasPosition() && canvas != nullptr)
            cursor->moveTo ({ canvas->getWidth() * 0.5f, canvas->getHeight() * 0.5f });
    }

    void PainterWithMyPaintBrushTool::setOpacity (float value, bool notify)
    {
        // Clamping here lets keyPressed add or subtract its 0.1 freely: 0.95 plus a step ends at
        // 1.
        value = juce::jlimit (0.0f, 1.0f, value);
        if (notify && context != nullptr)
            context->setTransparency (value, 0);
        params.setFloat ("transparency", value);
        if (brush != nullptr)
            brush->setBaseValue ("opaque", value);
    }

    bool PainterWithMyPaintBrushTool::keyPressed (const juce::KeyPress& key)
    {
        // Returning false leaves key combinations with a modifier unhandled by this tool.
        if (! noModifier (key.getModifiers()))
            return false;
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        if (c == 'd' || c == 'f')
        {
            // The stepping starts from the size last announced to the context, and from the plain
            // brush size if there is none.
            const float s = params.getFloat ("brushSizeInFinalImageSys", params.getFloat ("brushSize", 0.0f));
            setBrushSize (BitmapBrushPainterTool::nextSizeStep (s, c == 'd' ? -1 : 1), true);
            return true;
        }
        if (c == 's' || c == 'a')
        {
            setOpacity (params.getFloat ("transparency", 0.0f) + (c == 's' ? 0.1f : -0.1f), true);
            return true;
        }
        return false;
    }

    int PainterWithMyPaintBrushTool::getPressureSmoothing()  { return params.getInt ("tabletproperties.pressuresmoothing", 0); }
    int PainterWithMyPaintBrushTool::getSamplingInterval()   { return params.getInt ("tabletproperties.samplingfrequency", 0); }

    //==============================================================================
    void PainterWithMyPaintBrushTool::dabPainted (float x, float y, float w, float h)
    {
        // The first dab of a step seeds the extents, as those of the previous step are still in
        // the fields. Dabs of 4 x 4 at (10, 10) and (12, 8) give a box from (10, 8) to (16, 14).
        if (dabCount == 0)
        {
            dabMinX = x; dabMinY = y; dabMaxX = x + w; dabMaxY = y + h;
        }
        else
        {
            dabMinX = juce::jmin (dabMinX, x); dabMinY = juce::jmin (dabMinY, y);
            dabMaxX = juce::jmax (dabMaxX, x + w); dabMaxY = juce::jmax (dabMaxY, y + h);
        }
        ++dabCount;
    }

    void PainterWithMyPaintBrushTool::dabBegins (float x, float y, float w, float h)
    {
        // Unlike the extents in dabPainted, dirty is not reset between steps: it grows until the
        // stroke ends and decides how much canvasMouseUp keeps for undo.
        const juce::Rectangle<int> r ((int) x, (int) y, (int) w, (int) h);
        dirty = dirty.isEmpty() ? r : dirty.getUnion (r);
        repaintRect = repaintRect.isEmpty() ? r.toFloat() : repaintRect.getUnion (r.toFloat());
    }

    void PainterWithMyPaintBrushTool::clearRepaintArea()  { repaintRect = {}; }
    void PainterWithMyPaintBrushTool::refreshRepaint()    { refreshCursor (false); }

    //==============================================================================
    void PainterWithMyPaintBrushTool::colourAt (juce::Point<float> p)
    {
        if (brush == nullptr)
            return;
        // Mode 10 takes the source colour under the stroke's start for the whole stroke, mode 11
        // the one under each point. The other modes use the brush colour, set until the first step
        // has been painted.
        const int mode = params.getInt ("cloningMode", 9);
        juce::Colour c;
        if (mode == 10 || mode == 11)
        {
            // Without a source the colour is transparent black; reads are clamped to the source.
            c = getClampedSourceColour (cloneSource, mode == 10 ? startPoint : p);
            if (palette != nullptr)
                c = findNearestPaletteColour (c, palette->getColours(), false);
            // Applied after the palette match, so with these settings in use the final colour may
            // lie outside the palette.
            adjustColourHueSaturationLightness (c, 0, params.getInt ("saturation", 0), 0, false);
            adjustColourBrightnessContrast (c, 0, params.getInt ("contrast", 0));
        }
        else
        {
            if (strokeToCount > 0)
                return;   // the brush's own colour changes (smudging) are left alone within a stroke
            c = params.getColour ("brushcolor", juce::Colours::black);
            if (palette != nullptr)
                c = findNearestPaletteColour (c, palette->getColours(), false);
        }
        currentColour = c;
        // The three variables go in holding red, green and blue and are converted in place to hue,
        // saturation and value.
        float h = c.getFloatRed(), s = c.getFloatGreen(), v = c.getFloatBlue();
        rgbToHsvFloat (h, s, v);
        brush->setBaseValue ("color_h", h);
        brush->setBaseValue ("color_s", s);
        brush->setBaseValue ("color_v", v);
    }

    void PainterWithMyPaintBrushTool::applyPressure()
    {
        // Without bit 1 in inputKind the pressure is ignored, and size and opacity stay as set at
        // the stroke start.
        if (brush == nullptr || (getLastPenValues().inputKind & 1) == 0)
            return;
        const int handling = params.getInt ("tabletproperties.pressurehandling", 0);
        if (handling == 0)
            return;
        const float t = pressureFraction (getLastPenValues().pressure, params.getFloat ("tabletproperties.inputmin", 0.0f),
                                          params.getFloat ("tabletproperties.inputmax", 1.0f));
        if (handling == 1)
        {
            const float lo = params.getFloat ("tabletproperties.sizeoutputmin", 0.0f), hi = params.getFloat ("tabletproperties.sizeoutputmax", 1.0f);
            // The loaded brush's own radius is what pressure scales, as brushes were tuned.
            setBrushSize ((lo + t * (hi - lo)) * baseRadius, false);
            // Read back from params, because setBrushSize may have clamped the size; the recording
            // then holds the width really used.
            sample.brushWidth = sample.brushHeight = params.getFloat ("brushSize", 0.0f);
        }
        else if (handling == 2)
        {
            const float lo = params.getFloat ("tabletproperties.transparencyoutputmin", 0.0f),
                        hi = params.getFloat ("tabletproperties.transparencyoutputmax", 1.0f);
            // Pressure scales the opacity set by the user: outputs 0 to 1, a fraction of 0.25 and
            // a setting of 0.8 give 0.2. The floor of 0.01 keeps the lightest touch from becoming
            // fully transparent.
            float o = (lo + t * (hi - lo)) * opacitySetting;
            o = o > 1.0f ? 1.0f : (o > 0.01f ? o : 0.01f);
            brush->setBaseValue ("opaque", o);
            sample.transparency = o;
        }
    }

    void PainterWithMyPaintBrushTool::brushStep (juce::Point<float> p, double dt, juce::Rectangle<float>& box)
    {
        // Cleared before the early returns, so that a skipped step leaves no count from the one
        // before.
        dabCount = 0;
        if (brush == nullptr || canvas == nullptr)
            return;

        // A point may lie half a brush outside and still reach the canvas: at size 20 on a canvas
        // 100 wide, x from -10 to 110 is painted.
        const float half = params.getFloat ("brushSize", 0.0f) * 0.5f;
        if (p.x < -half || p.y < -half || p.x > (float) canvas->getWidth() + half || p.y > (float) canvas->getHeight() + half)
        {
            strokeFlags |= 2;
            return;
        }
        if ((strokeFlags & 2) != 0)
        {
            // Back on the canvas: the brush restarts here, without a line from where it left.
            brush->reset();
            brush->setState (IMyPaintBrush::State::x, p.x);
            brush->setState (IMyPaintBrush::State::y, p.y);
            brush->setState (IMyPaintBrush::State::actualX, p.x);
            brush->setState (IMyPaintBrush::State::actualY, p.y);
            // The recording gets the same break, otherwise a replay would join the two parts with
            // a line.
            if (recorder != nullptr)
                recorder->recordStartSubsegment (p.x, p.y);
            strokeFlags &= ~2;
        }

        // Colour and pressure work by setting the brush's base values, so they must come before
        // strokeTo, which lays the dabs from them.
        colourAt (p);
        applyPressure();

        const bool eraser = (getLastPenValues().inputKind & 2) != 0 || params.getBool ("brush.eraser", false);
        surface.setEraser (eraser);
        sample.eraser = eraser;
        sample.setColour (currentColour);

        // The first sample has no earlier one to measure from. sampleCount rises at the end of
        // canvasMouseDrag, so all steps of that first sample see zero.
        if (sampleCount == 0)
            dt = 0.0;
        const auto& pen = getLastPenValues();
        // The brush itself gets a constant pressure of 0.5; the pen's real pressure acts through
        // the base values set by applyPressure.
        brush->strokeTo (surface, p.x, p.y, 0.5f, pen.tiltX, pen.tiltY, dt);
        steps.push_back ({ p, dt });

        if (dabCount > 0)
        {
            // The caller's box joins the dabs of several steps into one repaint. A step without
            // dabs leaves it alone, and an empty box means nothing to repaint.
            const juce::Rectangle<float> dabs (dabMinX, dabMinY, dabMaxX - dabMinX, dabMaxY - dabMinY);
            box = box.isEmpty() ? dabs : box.getUnion (dabs);
        }
        ++strokeToCount;
    }

    void PainterWithMyPaintBrushTool::recordSegment (double dt, juce::Point<float> p)
    {
        // Called after brushStep, which fills in the sample's colour and eraser state and any size
        // or opacity changed by pressure.
        if (recorder != nullptr)
            recorder->recordStrokeSegment ((float) dt, p.x, p.y, &sample);
    }

    //==============================================================================
    void PainterWithMyPaintBrushTool::canvasMouseDown (juce::Point<float> p)
    {
        if (context == nullptr)
            return;
        if (brush == nullptr)
            reload();
        if (brush == nullptr)
            return;

        lastTime = now();
        canvas = context->getCanvasImage();
        if (canvas == nullptr)
            return;
        surface.attach (canvas, this);
        // Set once brush and canvas are known to exist. If canvasMouseDown returned earlier, a
        // drag or release finds bit 1 clear and does nothing.
        strokeFlags = 1;

        // Pressure in the previous stroke may have left its own size in params, so the user's
        // values are fetched before the size is read below.
        context->getUserParameters (paintTools, params);
        setUpCloning (params.getInt ("cloningMode", 9) != 9);
        recorder = context->getMacroRecorder();

        smoothing.mass = params.getFloat ("currMass", 0.1f);
        smoothing.drag = params.getFloat ("currDrag", 0.9f);
        smoothing.width = params.getFloat ("initWidth", 1.5f);
        smoothing.fixedAngle = params.getBool ("fixedAngle", true) ? 1 : 0;

        refreshCursor (false);
        lastPoint = startPoint = p;
        steps.clear();

        const float size = params.getFloat ("brushSize", 0.0f);
        opacitySetting = params.getFloat ("transparency", 1.0f);
        brush->newStroke();
        brush->reset();
        // The lower bound keeps the logarithm finite: a size of 0 becomes log (0.005), about -5.3.
        brush->setBaseValue ("radius_logarithmic", std::log (juce::jmax (0.01f, size) * 0.5f));
        brush->setBaseValue ("opaque", opacitySetting);
        // Both the target and the actual position start at the pointer, so the first step draws no
        // line from an old place. This has to follow reset(), which clears the brush's state.
        brush->setState (IMyPaintBrush::State::x, p.x);
        brush->setState (IMyPaintBrush::State::y, p.y);
        brush->setState (IMyPaintBrush::State::actualX, p.x);
        brush->setState (IMyPaintBrush::State::actualY, p.y);

        if (recorder != nullptr)
        {
            auto location = CloningSourceLocation::createCopy (context->getCloningSourceLocation());
            recorder->recordStrokeBegin (1, toolName, category, brushName, params.getColour ("brushcolor", juce::Colours::black),
                                         size, opacitySetting, 0.0f, (float) canvas->getWidth(), (float) canvas->getHeight(), 0,
                                         location.get(), nullptr);
        }

        // Must precede colourAt: a strokeToCount left from the last stroke would make it return
        // without taking the new brush colour.
        sampleCount = strokeToCount = 0;
        // Copied before the first dab, since this is the picture that undo brings back.
        undoCopy = XImage::copy (canvas, nullptr);
        dirty = {};
        canvasRect = canvas->getBounds();
        surface.setStrokeStart (p.x, p.y);
        surface.setCloneMode (params.getInt ("cloningMode", 9));

        colourAt (p);
        const float s = params.getFloat ("scatter", 0.0f);
        // A scatter of 0.01 or less counts as unset: the brush then gets the neutral factor 1,
        // while the recorded sample gets 0.
        scatter = s > 0.01f ? s : 1.0f;
        brush->setScatterFactor (scatter);

        if (params.getBool ("smooth", false))
            smoothing.reset (p.x, p.y);
        sample = {};
        sample.isValid = true;
        sample.pixelSource = params.getInt ("cloningMode", 9);
        sample.scatter = s > 0.01f ? s : 0.0f;

        // The press is itself the first sample, so sampleCount is 1 when canvasMouseDown ends.
        canvasMouseDrag (p);
    }

    void PainterWithMyPaintBrushTool::canvasMouseDrag (juce::Point<float> p)
    {
        if ((strokeFlags & 1) == 0)
            return;

        juce::Rectangle<float> box;
        const auto time = now();
        // A clock set back between two samples gives zero rather than a negative time.
        double dt = juce::jmax (0.0, (time - lastTime).inSeconds());

        const auto& pen = getLastPenValues();
        // Filled anew for each sample with the unpressed values; applyPressure then overwrites
        // what the pen changes.
        sample.transparency = params.getFloat ("transparency", 1.0f);
        sample.brushWidth = sample.brushHeight = params.getFloat ("brushSize", 0.0f);
        sample.pressure = pen.pressure;
        sample.tiltX = pen.tiltX;
        sample.tiltY = pen.tiltY;

        // The first sample, and any for which apply() returns false, is painted at the raw point
        // in the else branch.
        if (sampleCount > 0 && params.getBool ("smooth", false) && smoothing.apply (p.x, p.y))
        {
            const bool extend = params.getBool ("extendToMouse", false);
            // The elapsed time is shared among the steps. With dt 0.1 and extendToMouse each of
            // the four corners gets 0.02 and the last 0.02 is left for the pointer; without it
            // each corner gets 0.025 and nothing remains.
            const double step = extend ? dt / 5.0 : dt * 0.25;
            smoothing.segmentCorners (polygon);
            for (int i = 0; i < 4; ++i)
            {
                const juce::Point<float> corner (polygon[2 * i], polygon[2 * i + 1]);
                colourAt (corner);
                brushStep (corner, step, box);
                recordSegment (step, corner);
                dt -= step;
            }
            if (extend)
            {
                colourAt (p);
                brushStep (p, dt, box);
                recordSegment (dt, p);
                // The stroke has been drawn up to the pointer, so smoothing continues from there
                // and not from its lagging position.
                smoothing.reset (p.x, p.y);
            }
        }
        else
        {
            colourAt (p);
            brushStep (p, dt, box);
            recordSegment (sampleCount == 0 ? 0.0 : dt, p);
        }

        // The time taken at the start of this call, so that the time spent painting counts towards
        // the next sample.
        lastTime = time;
        moveCursor (p);
        lastPoint = p;

        if (! box.isEmpty())
            repaintCanvasArea (box.getX() - 2, box.getY() - 2, box.getRight() + 2, box.getBottom() + 2, nullptr, 0, false);
        ++sampleCount;
    }

    void PainterWithMyPaintBrushTool::canvasMouseUp (juce::Point<float> p)
    {
        if ((strokeFlags & 1) == 0)
            return;

        // Just the sample from the press has been painted: the release point is added, and if
        // there is still no dab the click gets one below.
        if (sampleCount <= 1)
        {
            canvasMouseDrag (p);
            if (dirty.isEmpty() && brush != nullptr && (strokeFlags & 2) == 0)
            {
                // libmypaint lays dabs by distance (and by time only where a brush asks): a
                // click that does not move gets its one dab from a time rate just above one.
                const double dt = 0.01;
                const float rate = brush->getBaseValue ("dabs_per_second");
                // 1.01 / 0.01 is 101 dabs a second, which over 0.01 s comes to 1.01 dabs: enough
                // for one, too little for two.
                brush->setBaseValue ("dabs_per_second", (float) (1.01 / dt));
                juce::Rectangle<float> box;
                brushStep (p, dt, box);
                // The brush stays loaded after the stroke, so the raised rate would otherwise
                // carry over into later ones.
                brush->setBaseValue ("dabs_per_second", rate);
                recordSegment (dt, p);
                if (! box.isEmpty())
                    repaintCanvasArea (box.getX() - 2, box.getY() - 2, box.getRight() + 2, box.getBottom() + 2, nullptr, 0, false);
            }
        }
        strokeFlags = 0;
        if (recorder != nullptr)
            recorder->recordStrokeEnd (p.x, p.y);

        context->beginNewTransaction ("Brush stroke");
        // Dabs may reach over the edge, so the dirty area is cut to the canvas. The old pixels
        // come from undoCopy, which therefore must live until the tile has been cut.
        const auto area = dirty.getIntersection (canvasRect);
        if (! area.isEmpty() && undoCopy != nullptr)
            if (auto tile = cutImageTile (undoCopy.get(), (float) area.getX(), (float) area.getY(),
                                          (float) area.getWidth(), (float) area.getHeight()))
                context->perform (new RectangleListPainterAction (tile.get(), *context));
        dirty = {};
        undoCopy = nullptr;
        surface.attach (nullptr, nullptr);
    }
}
