/*
 * Runs a brush stroke from pointer events and replays recorded ones. canvasMouseDown loads
 * settings, canvas and tips and keeps a copy of the canvas; canvasMouseDrag walks the path and
 * stamps dabs at spaced distances; finishStroke turns the copy into an undo step. Bit 1 of
 * painting marks a running stroke, and lastPoint holds where the walk resumes. A recorded stroke
 * skips the walk: beginRecordedStroke prepares the tool, and continueRecordedStroke stamps one dab
 * with stored values.
 */
#include "painters/bitmap/BitmapBrushPainters.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/PaintingActions.h"
#include "ui/editor/ToolContext.h"

namespace quill
{
    namespace
    {
        const juce::String paintTools ("Paint Tools");
        constexpr float pi = juce::MathConstants<float>::pi;
    }

    //==============================================================================
    BitmapBrushPainterTool::BitmapBrushPainterTool (int type, const juce::String& tool)
        : brushType (type), toolName (tool)
    {
        name = tool;
        data.dragModifier = std::make_unique<DragModifierHandler> (*this);
        setFlags (suspendable | takesRightButton | takesTablet);   // 0xA4
    }

    BitmapBrushPainterTool::~BitmapBrushPainterTool() = default;

    // The generator is reseeded at each canvasMouseDown, so a fixed seed repeats a stroke as long
    // as the calls come in the same order.
    float BitmapBrushPainterTool::random() noexcept
    {
        // Values 0..32767 over 32767: [0, 1] with both ends, as the brushes were tuned with.
        return (float) ((generator.nextInt() >> 8) & 0x7fff) / 32767.0f;
    }

    BitmapBrushPainterTool::Tip* BitmapBrushPainterTool::currentTip() const
    {
        // During replay the recorded dab's tip stands in for the chosen one, so rotateDab and
        // stampImage work on it without knowing about replay.
        if (data.replayingTip != nullptr)
            return data.replayingTip;
        if (data.tips.empty())
            return nullptr;
        // The clamp keeps an index left from a longer tip list within the present one. An empty
        // list has been ruled out above, as its upper limit would be -1.
        return const_cast<Tip*> (&data.tips[(size_t) juce::jlimit (0, (int) data.tips.size() - 1, data.current)]);
    }

    //==============================================================================
    void BitmapBrushPainterTool::mouseDown (const PenMouseEvent& e)
    {
        data.dragModifier->handleMouseEvent (e);
        Tool::mouseDown (e);
    }

    void BitmapBrushPainterTool::mouseDrag (const PenMouseEvent& e)
    {
        data.dragModifier->handleMouseEvent (e);
        Tool::mouseDrag (e);
    }

    void BitmapBrushPainterTool::mouseMove (const PenMouseEvent& e)
    {
        if (data.cursor != nullptr)
        {
            // Returns the cursor to the base angle after a stroke has turned it to follow the
            // dabs.
            data.cursor->setAngle (data.baseAngle);
            data.cursor->moveTo (toCanvas (e.position()));
        }
    }

    void BitmapBrushPainterTool::mouseEnter (const PenMouseEvent& e)
    {
        if (data.cursor != nullptr)
        {
            data.cursor->setVisible (true);
            mouseMove (e);
        }
    }

    void BitmapBrushPainterTool::mouseExit (const PenMouseEvent&)
    {
        if (data.cursor != nullptr)
        {
            data.cursor->setVisible (false);
            data.cursor->refresh();
        }
    }

    void BitmapBrushPainterTool::activate()
    {
        settingsChanged (0, nullptr);
    }

    void BitmapBrushPainterTool::deactivate()
    {
        // The context must let go of the cursor before the tool drops its reference. rebuildCursor
        // creates a new one when needed.
        if (data.cursor != nullptr && context != nullptr)
            context->removeDisplayObject (data.cursor.get());
        data.cursor = nullptr;
    }

    // Creates the cursor once a tip is available and gives it the tip's outline at plain size,
    // without pressure or jitter.
    void BitmapBrushPainterTool::rebuildCursor()
    {
        auto* tip = currentTip();
        if (context == nullptr || tip == nullptr || tip->source == nullptr)
            return;
        if (data.cursor == nullptr)
        {
            data.cursor = new BitmapCursor();
            context->addDisplayObject (data.cursor.get());
        }
        // Draws into the tip's own dab, so a dab tinted for painting turns black here. That does
        // no harm to a stroke, because each dab is tinted again before it is stamped.
        if (colourAndScaleTip (*tip, juce::Colours::black, juce::roundToInt (tip->width), juce::roundToInt (tip->height)))
            data.cursor->setSize (params.getFloat ("brushSize", 0.0f), tip->dab.get(), true);
        data.cursor->setAngle (getAngleType() == 0 ? data.baseAngle : 0.0f);
    }

    void BitmapBrushPainterTool::readCommonParameters()
    {
        data.spacing = params.getFloat ("spacing", 1.0f);
        data.baseAngle = params.getFloat ("baseAngle", 0.0f);
        if (getAngleType() == 0 && data.cursor != nullptr)
            data.cursor->setAngle (data.baseAngle);

        // Mode 9 takes its colour from the settings, so the cached picture is let go;
        // cloningSource() fetches it anew if something asks for it.
        if (params.getInt ("cloningMode", 0) == 9)
            data.cloneSource = nullptr;
    }

    void BitmapBrushPainterTool::takePalette()
    {
        data.palette = params.getBool ("usepalette", false) ? parsePaintPalette (params.getString ("palette", {})) : nullptr;
    }

    // Reloads everything derived from the settings. The order counts: the parameters come first
    // because the rest reads them, tips are released before prepareTips so that it loads them
    // again, and the cursor comes last because it is drawn from the current tip.
    void BitmapBrushPainterTool::settingsChanged (int code, IPropertySet* source)
    {
        // Code 20001 can bring its own set of values, which then replaces the context's settings.
        // With neither available the present parameters stay.
        if (auto* values = dynamic_cast<BITMAPEDITORUSERPARAMS*> (source); code == 20001 && values != nullptr)
            params.assignFrom (*values);
        else if (context != nullptr)
            context->getUserParameters (paintTools, params);
        readCommonParameters();
        takePalette();
        if (code == 1001 || code == 20001)
            releaseTips();   // a forced reload
        prepareTips (false);
        rebuildCursor();
    }

    //==============================================================================
    void BitmapBrushPainterTool::setBaseAngle (float angle)
    {
        data.baseAngle = angle;
        if (context != nullptr)
            context->setBaseAngle (angle, 0);
        if (data.cursor != nullptr)
            data.cursor->setAngle (angle);
    }

    void BitmapBrushPainterTool::setBrushSize (float size)
    {
        if (context != nullptr)
            context->setBrushSizeInFinalImage (size, 0);
        // getBrushSize reads this parameter, so it is written here as well as passed to the
        // context; otherwise the next key press would step from the old size.
        params.setFloat ("brushSizeInFinalImageSys", size);
        rebuildCursor();
    }

    float BitmapBrushPainterTool::getBrushSize() const
    {
        return params.getFloat ("brushSizeInFinalImageSys", 0.0f);
    }

    int BitmapBrushPainterTool::getAngleType() const
    {
        return params.getInt ("angleType", 0);
    }

    int BitmapBrushPainterTool::getPressureSmoothing()
    {
        return params.getInt ("tabletproperties.pressuresmoothing", 0);
    }

    int BitmapBrushPainterTool::getSamplingInterval()
    {
        return params.getInt ("tabletproperties.samplingfrequency", 0);
    }

    // Steps the size by 1 up to 20, by 5 up to 100 and by 10 above, stopping on a limit instead of
    // jumping over it. Upwards 19.5 goes to 20 and 20 to 25; downwards 22 goes to 20 and 20 to 19.
    float BitmapBrushPainterTool::nextSizeStep (float s, int d) noexcept
    {
        struct Row { double threshold, step; };
        static constexpr Row rows[] = { { 20.0, 1.0 }, { 100.0, 5.0 }, { 2147483648.0, 10.0 } };
        auto rowOf = [d] (double size)
        {
            for (int i = 0; i < 3; ++i)
                if (d < 0 ? size < rows[i].threshold + 0.01 : size < rows[i].threshold - 0.01)
                    return i;
            return 2;
        };
        const int row = rowOf (s);
        const double next = s + d * rows[row].step;
        const int newRow = rowOf (next);
        if (newRow == row)
            return (float) next;
        // The step changed rows, so the result is the limit between them: the new row's when going
        // down, the old row's when going up. From 104 downwards, 94 lies in the middle row and the
        // result is 100.
        return (float) (d < 0 ? rows[newRow].threshold : rows[row].threshold);
    }

    bool BitmapBrushPainterTool::keyPressed (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        // Keys with a modifier are left unhandled, so shortcuts built on these letters still reach
        // their own handlers.
        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
            return false;
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        if (c == 'd' || c == 'f')
        {
            const float s = getBrushSize();
            const float next = c == 'd' ? juce::jmax (nextSizeStep (s, -1), params.getFloat ("minSize", 0.0f))
                                        : juce::jmin (nextSizeStep (s, +1), params.getFloat ("maxSize", 0.0f));
            setBrushSize (next);
            // With the pointer away from the canvas the cursor is hidden, so it is shown in the
            // middle to make the new size visible.
            if (data.cursor != nullptr && ! data.cursor->isVisible() && data.canvas != nullptr)
            {
                data.cursor->setVisible (true);
                data.cursor->moveTo ({ data.canvas->getWidth() * 0.5f, data.canvas->getHeight() * 0.5f });
            }
            return true;
        }
        if (c == 's' || c == 'a')
        {
            const float t = juce::jlimit (0.0f, 1.0f, params.getFloat ("transparency", 0.0f) + (c == 's' ? 0.1f : -0.1f));
            if (context != nullptr)
                context->setTransparency (t, 0);
            // Kept locally too, so repeated presses build on each other.
            params.setFloat ("transparency", t);
            return true;
        }
        return false;
    }

    void BitmapBrushPainterTool::applyAngleCommand (int id)
    {
        if (id == 1001)
            data.baseAngle = 0.0f;
        else if (id == 1002)
            data.baseAngle = DragModifierHandler::nextAngleStep (data.baseAngle);
        else if (id == 1003)
            data.baseAngle = data.baseAngle <= 0.01f ? -pi / 4 : std::ceil ((data.baseAngle - 0.01f) / (pi / 4) - 1.0f) * (pi / 4);
        else
            return;
        if (data.cursor != nullptr)
            data.cursor->setAngle (data.baseAngle);
        rotateDab (data.baseAngle);
    }

    bool BitmapBrushPainterTool::showToolMenu()
    {
        juce::PopupMenu menu;
        // Resetting is offered only when there is an angle to reset.
        if (std::abs (data.baseAngle) >= 0.01f)
        {
            menu.addItem (1001, "Reset angle");
            menu.addSeparator();
        }
        menu.addItem (1002, brushType == 4 ? "Rotate to the next 45 degree stop" : juce::String (juce::CharPointer_UTF8 ("Rotate to the next 45\xc2\xb0 stop")));
        menu.addItem (1003, brushType == 4 ? "Rotate to the next 45 degree stop to the left" : juce::String (juce::CharPointer_UTF8 ("Rotate to the next 45\xc2\xb0 stop to the left")));
        Tool::Ptr self (this);   // the tool lives until the menu answers
        menu.showMenuAsync ({}, [self] (int id) { static_cast<BitmapBrushPainterTool*> (self.get())->applyAngleCommand (id); });
        return true;
    }

    void BitmapBrushPainterTool::rightMouseDown (const PenMouseEvent& e)
    {
        if (e.mods().isShiftDown())
            setBaseAngle (e.mods().isCtrlDown() ? DragModifierHandler::previousAngleStep (data.baseAngle)
                                                : DragModifierHandler::nextAngleStep (data.baseAngle));
        // Has no effect unless a stroke is running, as canvasMouseDrag checks for that first.
        canvasMouseDrag (toCanvas (e.position()));
    }

    void BitmapBrushPainterTool::rightMouseUp (const PenMouseEvent& e)
    {
        canvasMouseDrag (toCanvas (e.position()));
    }


    //==============================================================================
    void BitmapBrushPainterTool::canvasMouseDown (juce::Point<float> p)
    {
        // Without a fixed seed the clock is used, so jitter and scatter differ between strokes.
        generator = SeededRandom (fixedSeed.has_value() ? *fixedSeed : juce::Time::currentTimeMillis());
        if (context == nullptr)
            return;
        context->getUserParameters (paintTools, params);
        readCommonParameters();
        data.canvas = context->getCanvasImage();
        if (data.canvas == nullptr)
            return;
        prepareTips (true);
        if (currentTip() == nullptr)
            return;   // nothing to paint with
        eventTime = juce::Time::getCurrentTime();
        // Set after the canvas and tip are known to exist, because this bit is what lets
        // canvasMouseDrag go ahead.
        painting = 1;
        data.recorder = context->getMacroRecorder();
        lastPoint = data.startPoint = p;
        takePalette();

        if (data.recorder != nullptr)
            data.recorder->recordStrokeBegin (brushType, toolName, {}, recordedBrushName(), params.getColour ("brushcolor", juce::Colours::black),
                                         params.getFloat ("brushSize", 0.0f), params.getFloat ("transparency", 0.0f),
                                         params.getFloat ("roundness", 0.0f), (float) data.canvas->getWidth(), (float) data.canvas->getHeight(), 0,
                                         context->getCloningSourceLocation(), activeBrushNames());
        eventCount = 0;
        data.dragModifier = std::make_unique<DragModifierHandler> (*this);
        data.dabCount = 0;
        data.canvasBounds = data.canvas->getBounds();
        // Taken before the first dab, as finishStroke cuts the undo picture from it.
        data.snapshot = XImage::copy (data.canvas, nullptr);
        data.strokeBounds = {};
        // Start and end are the same point here, so this stamps nothing and just places the
        // cursor. The first dab waits for movement that gives it a direction, or for finishStroke
        // in the case of a click.
        canvasMouseDrag (p);
    }

    void BitmapBrushPainterTool::canvasMouseDrag (juce::Point<float> P)
    {
        if ((painting & 1) == 0)
            return;
        const auto now = juce::Time::getCurrentTime();
        // Seconds since the previous event, passed to the recorder with each dab of this one.
        const float dt = (float) (now - eventTime).inSeconds();
        data.segment = { lastPoint, P };
        juce::Rectangle<float> repaint;

        const float L = data.segment.getLength();
        // Moves of half a pixel or less are left to add up: lastPoint stays put, so the next
        // segment includes them.
        if (L > 0.5f)
        {
            const float a0 = dabAngle (P);
            if (data.cursor != nullptr)
                data.cursor->setAngle (a0);

            // The stroke's first dab goes at its starting point, once the pointer is more than a
            // pixel away and the direction means something.
            if (data.dabCount == 0 && L > 1.0f)
            {
                const int before = data.dabCount;
                clickDab (lastPoint, a0);
                // Measured at the angle the dab was really stamped with, jitter included, which
                // clickDab left in the sample.
                data.previousExtent = data.dabCount > before ? extentAt (data.sample.rotation) : 0.0f;
            }

            if (data.dabCount > 0)
            {
                // Tip, size and angle of the next dab are settled before its position, because the
                // distance to it depends on how far it reaches.
                float a = jitterAngle (a0);
                chooseTip();
                computeSize();
                float e = extentAt (a);
                // Half of each neighbour lies between two dab centres, so a spacing of 1 makes
                // them just touch. Extents of 10 and 6 with a spacing of 0.5 give a step of 8.
                float w = (e + data.previousExtent) * data.spacing;
                if (L > w - 0.01f && w > 0.0f)
                {
                    data.previousExtent = e;
                    float distance = 0.0f;
                    // Each dab's jitter starts from this unjittered angle, so the offsets do not
                    // accumulate along the path.
                    const float i = a0;
                    const auto path = data.segment;   // scatter moves the segment's end; the path stays
                    // Runs while another full step fits. With a length of 25 and steps of 8, dabs
                    // fall at 8, 16 and 24, and the last pixel is left for the next event.
                    while (L + 0.01f - w > distance)
                    {
                        distance += w;
                        // A segment of no length has no direction to walk along, so its start is
                        // used.
                        auto q = data.segment.getLength() < 0.001f ? data.segment.getStart() : data.segment.getPointAlongLine (distance);
                        if (! std::isfinite (q.x) || ! std::isfinite (q.y))
                            q = data.segment.getStart();

                        auto colour = jitterColour (dabColour (q));
                        bool ok = colourAndScale (colour, true) && rotateDab (a);
                        const auto q0 = q;
                        bool alsoAtPointer = false;

                        const float s = params.getFloat ("scatter", 0.0f);
                        if (s > 0.01f && ok)
                        {
                            const auto* tip = currentTip();
                            const float r1 = random(), r2 = random();
                            // The offset reaches at most s times the longer side of the content at
                            // its present size. For 40 x 20 content at scale 0.5, s = 2 and r1 =
                            // 0.5 the distance is 20.
                            const float d = r1 * juce::jmax (tip->content.getWidth(), tip->content.getHeight()) * data.sizeScale * s;
                            q += juce::Point<float> (std::cos (2 * pi * r2), std::sin (2 * pi * r2)) * d;
                            // Points the segment at the scattered spot, which dabAngle and
                            // extentAt below then take as the stroke's direction.
                            data.segment.setEnd (q);
                            if (params.getBool ("brush.pickdiratscatterpos", false))
                                a = dabAngle (q);
                            a = jitterAngle (a);
                            // Size, extent and colour are worked out again for the new spot, and
                            // the dab has to be rebuilt from them before stamping.
                            computeSize();
                            e = extentAt (a);
                            colour = jitterColour (dabColour (q));
                            ok = colourAndScale (colour, true) && rotateDab (a);
                            alsoAtPointer = params.getBool ("brush.paintatscattermousepos", false);
                        }

                        // Captures by reference, so each call stamps and records the angle and
                        // colour current at that moment; the second dab below relies on this.
                        auto paintAt = [&] (juce::Point<float> at)
                        {
                            const float o = opacity (false);
                            if (stampDab (at, o, repaint))
                            {
                                fillSample (a, colour, o);
                                if (data.recorder != nullptr)
                                    data.recorder->recordStrokeSegment (dt, at.x, at.y, &data.sample);
                            }
                        };
                        if (ok)
                            paintAt (q);

                        if (alsoAtPointer)
                        {
                            // The extra dab sits on the path itself, so the segment's end goes
                            // back there before its angle is taken. It draws its own jitter, size
                            // and colour, and is tried even if the scattered one could not be
                            // prepared.
                            data.segment.setEnd (q0);
                            a = jitterAngle (dabAngle (q0));
                            computeSize();
                            e = extentAt (a);
                            colour = jitterColour (dabColour (q0));
                            if (colourAndScale (colour, true) && rotateDab (a))
                                paintAt (q0);
                        }

                        if (data.cursor != nullptr)
                            data.cursor->setAngle (a);
                        a = jitterAngle (i);
                        chooseTip();
                        computeSize();
                        e = extentAt (a);
                        w = (e + data.previousExtent) * data.spacing;
                        // Updated after w is computed, since w needs the extents of both
                        // neighbours. With 10 behind and 6 ahead at a spacing of 1 the step is 16;
                        // updating first would make it 12.
                        data.previousExtent = e;
                        // A step of zero, as from a spacing of 0, would keep the loop on the same
                        // spot for good.
                        if (w <= 0.0f)
                            break;
                    }
                    // The path is consumed up to the last dab, and only after a walk: shorter
                    // moves add up, and the rest of a longer one carries over, so that dabs keep
                    // their spacing however the pointer events fall.
                    lastPoint = path.getPointAlongLine (juce::jmin (distance, path.getLength()));
                }
            }
        }

        eventTime = now;
        if (data.cursor != nullptr)
            data.cursor->moveTo (P);
        // One repaint covers all dabs of the walk; clickDab has already repainted its own.
        repaintBox (repaint);
        ++eventCount;
    }

    void BitmapBrushPainterTool::canvasMouseUp (juce::Point<float> P)
    {
        if ((painting & 1) == 0)
            return;
        finishStroke (P);
    }

    void BitmapBrushPainterTool::finishStroke (juce::Point<float> P)
    {
        painting = 0;
        if (data.cursor != nullptr)
        {
            if (getAngleType() != 0)
                data.cursor->setAngle (0.0f);
            data.cursor->moveTo (P);
        }
        // A press and release on one spot has stamped nothing yet, so its dab is placed here. This
        // applies when no pen flag is set.
        if (penFlags() == 0 && P.getDistanceFrom (lastPoint) < 0.01f && data.dabCount == 0)
            clickDab (P, 0.0f);
        if (penFlags() != 0)
            rebuildCursor();

        // Comes after the click's dab, so that a recorded click contains its segment before the
        // stroke ends.
        if (data.recorder != nullptr)
            data.recorder->recordStrokeEnd (P.x, P.y);

        context->beginNewTransaction ("Brush stroke");
        // Undo keeps just the changed area as it was before the stroke. A stroke that missed the
        // canvas adds no action.
        if (! data.strokeBounds.isEmpty() && data.snapshot != nullptr)
            if (auto tile = cutImageTile (data.snapshot.get(), (float) data.strokeBounds.getX(), (float) data.strokeBounds.getY(),
                                          (float) data.strokeBounds.getWidth(), (float) data.strokeBounds.getHeight()))
                context->perform (new RectangleListPainterAction (tile.get(), *context));
        data.strokeBounds = {};
        // Frees a copy as large as the whole canvas.
        data.snapshot = nullptr;
        rebuildCursor();
    }

    //==============================================================================
    void BitmapBrushPainterTool::beginRecordedStroke (juce::Point<float> point, const StrokeState& state)
    {
        if (context == nullptr)
            return;
        context->getUserParameters (paintTools, params);
        data.canvas = context->getCanvasImage();
        painting = data.canvas != nullptr ? 1 : 0;
        data.cloneSource = context->getCloningSourceData (params.getInt ("cloningsource", 0));
        data.recorder = context->getMacroRecorder();
        // When the replay cannot be prepared, clearing painting makes the continueRecordedStroke
        // calls that follow do nothing.
        if (! prepareReplay (state))
            painting = 0;
        lastPoint = point;
        data.dabCount = eventCount = 0;
        data.canvasBounds = data.canvas != nullptr ? data.canvas->getBounds() : juce::Rectangle<int>();
        data.strokeBounds = {};
    }

    // Stamps one recorded dab exactly as stored: position, size, angle, colour and opacity come
    // from the caller, with no spacing, jitter or random draw.
    void BitmapBrushPainterTool::continueRecordedStroke (juce::Point<float> point, const StrokeState& state)
    {
        if ((painting & 1) == 0 || ! state.isValid)
            return;
        auto* tip = replayTip (state);
        if (tip == nullptr)
            return;
        // Makes currentTip() return this tip for the steps below. It has to be cleared again at
        // the end, or later live strokes would go on using it.
        data.replayingTip = tip;
        // The recorded width and height are used as they are, without sizeScale, which still
        // belongs to the last live dab.
        if (colourAndScaleTip (*tip, state.colour, juce::roundToInt (state.brushWidth), juce::roundToInt (state.brushHeight)))
        {
            rotateDab (state.rotation);
            juce::Rectangle<float> repaint;
            stampDab (point, state.transparency, repaint);
            // If the dab missed the canvas, repaint is still empty and nothing is redrawn.
            repaintBox (repaint);
        }
        data.replayingTip = nullptr;
    }
}
