/*
 * Hosts the display objects and the current tool, and turns mouse, tablet and key input into tool
 * calls. Mouse events and tablet packets meet in pressPath, dragDelivery and releasePath, so a
 * tool sees one sequence of press, drags and release for both. The penDown flag keeps mouse
 * presses, drags and releases out of a running pen stroke. Two timers add to this: one reports a
 * pointer held still, the other repeats a held key. Tools and display objects are reference
 * counted, and local pointers keep them alive during calls that may replace them.
 */
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/Editor.h"
#include "ui/editor/PanTool.h"
#include "ui/editor/ToolContextImpl.h"
#include "platform/WheelSteps.h"

namespace quill
{
    namespace
    {
        /** The time of the last tablet press: one value for the whole program. */
        juce::Time tabletPressTime;
    }

    DrawingSurface::DrawingSurface (Editor& owner, int id)
        : editor (owner), layerId (id)
    {
        toolContext = std::make_unique<ToolContextImpl> (*this);
        dragRepeater = std::make_unique<DragRepeaterTimer> (*this);
        keyRepeater = std::make_unique<KeyRepeaterTimer> (*this);
        // The surface takes clicks itself; its child components get none.
        setInterceptsMouseClicks (true, false);
    }

    DrawingSurface::~DrawingSurface()
    {
        // The timers go first because their callbacks reach back into this surface and its tool.
        dragRepeater.reset();
        keyRepeater.reset();
        // Counted objects can outlive the surface, so their back pointers are cleared here.
        clearDisplayObjects();
        // The tool may also live on elsewhere, so it must let go of the context before the context
        // is destroyed.
        if (tool != nullptr)
            tool->setContext (nullptr);
        tool = nullptr;
        toolContext.reset();
    }

    void DrawingSurface::setClock (std::function<juce::Time()> newClock)  { clock = std::move (newClock); }
    // An injected clock replaces the system time for presses and for the hold timer alike.
    juce::Time DrawingSurface::now() const  { return clock ? clock() : juce::Time::getCurrentTime(); }

    //==============================================================================
    void DrawingSurface::addDisplayObject (DisplayObject* object)
    {
        if (object == nullptr)
            return;
        object->setSurface (this);
        displayObjects.add (object);
    }

    void DrawingSurface::removeDisplayObject (DisplayObject* object)
    {
        if (object == nullptr || ! displayObjects.contains (object))
            return;
        // The extra reference keeps the object alive until the function ends, even if the list
        // held the last one.
        const DisplayObject::Ptr keep (object);
        object->setSurface (nullptr);
        displayObjects.removeObject (object);
    }

    void DrawingSurface::clearDisplayObjects()
    {
        while (! displayObjects.isEmpty())
        {
            const DisplayObject::Ptr last (displayObjects.getLast());
            last->setSurface (nullptr);
            displayObjects.removeLast();
        }
    }

    DisplayObject* DrawingSurface::findDisplayObject (const juce::String& name) const
    {
        for (auto* o : displayObjects)
            if (o->getName() == name)
                return o;
        return nullptr;
    }

    juce::Rectangle<float> DrawingSurface::getContentBounds() const
    {
        juce::Rectangle<float> bounds;
        // In JUCE, a union with an empty rectangle returns the other one, so objects without
        // bounds, such as cursors, do not stretch the result to the origin.
        for (auto* o : displayObjects)
            bounds = bounds.getUnion (o->getBounds());
        return bounds;
    }

    // Where interactive objects overlap, the first in list order wins.
    DisplayObject* DrawingSurface::findObjectAt (juce::Point<float> c) const
    {
        for (auto* o : displayObjects)
            if (o->isInteractive() && o->hitTest (c))
                return o;
        return nullptr;
    }

    juce::Point<float> DrawingSurface::toCanvas (juce::Point<float> p) const
    {
        return p.transformedBy (editor.getViewTransform().inverted());
    }

    //==============================================================================
    void DrawingSurface::setTool (Tool::Ptr newTool, bool deactivateOld)
    {
        // With deactivateOld false the previous tool is replaced without being told, and the mouse
        // cursor is not reset first.
        if (tool != nullptr && deactivateOld)
        {
            setMouseCursor (juce::MouseCursor::NormalCursor);
            // Holds the old tool through deactivate, which could otherwise run on an object whose
            // last reference goes away.
            const Tool::Ptr old (tool);
            old->deactivate();
        }
        tool = newTool;
        if (newTool != nullptr)
        {
            // Ends a pen stroke in progress: its remaining packets are not delivered as drags, so
            // the new tool gets no drag without a press.
            penDown = false;
            // The context must be in place before activate, so that the tool can use it there.
            newTool->setContext (toolContext.get());
            newTool->activate();
            editor.notifyToolChanged (newTool.get());
            setMouseCursor (newTool->getMouseCursor());
        }
        // Iterates over a copy, so a listener may add or remove listeners during the call.
        // Listeners also hear about a change to no tool.
        for (auto* l : juce::Array<IDrawingSurfaceListener*> (listeners))
            l->toolChanged (this, newTool.get());
    }

    void DrawingSurface::recreateTool()
    {
        auto* factory = editor.getToolFactory();
        // Without a factory the surface ends up with no tool.
        setTool (factory != nullptr ? factory->createTool (&editor) : nullptr, true);
    }

    void DrawingSurface::addListener (IDrawingSurfaceListener* l)     { if (l != nullptr) listeners.addIfNotAlreadyThere (l); }
    void DrawingSurface::removeListener (IDrawingSurfaceListener* l)  { listeners.removeFirstMatchingValue (l); }

    void DrawingSurface::notifySettingsChanged (int code, IPropertySet* parameters)  { if (tool != nullptr) tool->settingsChanged (code, parameters); }
    void DrawingSurface::notifyViewChanged()            { if (tool != nullptr) tool->viewChanged(); }
    void DrawingSurface::notifyCloningSourceChanged()   { if (tool != nullptr) tool->cloningSourceChanged(); }

    void DrawingSurface::setRepaintHint (float x, float y, float w, float h) noexcept
    {
        repaintHint[0] = x;
        repaintHint[1] = y;
        repaintHint[2] = w;
        repaintHint[3] = h;
    }

    void DrawingSurface::clearRepaintHint() noexcept  { setRepaintHint (0, 0, 0, 0); }

    //==============================================================================
    void DrawingSurface::paint (juce::Graphics& g)
    {
        if (! visible || ! paintEnabled)
            return;
        const auto view = editor.getViewTransform();
        // The copied list holds references, so an object removed during painting stays valid and
        // the loop is not disturbed.
        for (auto* o : juce::ReferenceCountedArray<DisplayObject> (displayObjects))
            if (o->isVisible())
                o->paint (g, view, repaintHint);
        // Called after the last object, so whatever the tool does here follows the complete
        // picture.
        if (const Tool::Ptr t = tool)
            t->surfacePainted();
    }

    //==============================================================================
    void DrawingSurface::updateHoverCursor (const PenMouseEvent& e)
    {
        const auto c = toCanvas (e.position());
        for (auto* o : displayObjects)
        {
            if (o->isInteractive() && o->hitTest (c))
            {
                juce::MouseCursor cursor;
                if (o->getMouseCursor (c, cursor))
                {
                    setMouseCursor (cursor);
                    return;
                }
                // Only the first object hit is asked. If it declines, the tool chooses the cursor,
                // and objects later in the list get no say.
                break;
            }
        }
        if (tool == nullptr)
            return;
        juce::MouseCursor cursor;
        // A cursor for the held modifier keys takes precedence over the tool's ordinary one.
        setMouseCursor (tool->getModifierCursor (e, cursor) ? cursor : tool->getMouseCursor());
    }

    void DrawingSurface::mouseMove (const juce::MouseEvent& e)
    {
        if (const Tool::Ptr t = tool)
        {
            updateHoverCursor (e);
            t->mouseMove (e);
        }
    }

    void DrawingSurface::mouseEnter (const juce::MouseEvent& e)
    {
        // The main window's frame refresh after entering has no work to do on X11.
        if (const Tool::Ptr t = tool)
            t->mouseEnter (e);
    }

    void DrawingSurface::mouseExit (const juce::MouseEvent& e)
    {
        if (const Tool::Ptr t = tool)
            t->mouseExit (e);
    }

    void DrawingSurface::mouseDown (const juce::MouseEvent& e)
    {
        if (tool == nullptr || penDown)
            return;
        // Kept for mouseDrag, which rebuilds its events with this press time.
        mouseDownTime = now();
        pressPath (e);
    }

    void DrawingSurface::pressPath (const PenMouseEvent& e)
    {
        rightButtonDown = false;
        // Drags are counted per press; releasePath uses the number to decide on the context menu.
        deliveredDragCount = 0;
        const Tool::Ptr t (tool);
        if (t == nullptr)
            return;
        if (e.mods().isRightButtonDown())
        {
            rightButtonDown = true;
            // A tool without this flag gets no right press, but the button is still remembered and
            // the release can open the context menu.
            if (t->hasFlag (Tool::takesRightButton))
            {
                dragRepeater->start (e);
                t->rightMouseDown (e);
                return;
            }
        }
        if (! e.mods().isLeftButtonDown())
            return;
        dragRepeater->start (e);
        // The editor hears of the press before the tool acts on it.
        editor.notifyMousePressed (e);
        t->mouseDown (e);
        // Pressed is set only after mouseDown returns; drags and the release depend on it.
        t->setPressed (true);
    }

    void DrawingSurface::mouseDrag (const juce::MouseEvent& e)
    {
        if (tool == nullptr || penDown)
            return;
        dragDelivery (PenMouseEvent (PenMouseEvent::remade (e, mouseDownTime, true)));
    }

    void DrawingSurface::dragDelivery (const PenMouseEvent& e)
    {
        // Mouse drags renew the held event and restart its 100 ms wait; pen drags do not.
        if (e.pen.inputKind == PenValues::mouse)
            dragRepeater->refresh (e);
        const Tool::Ptr t (tool);
        if (t == nullptr)
            return;
        // A tool that has not received the press, for example one set in the middle of a drag, is
        // not marked pressed and gets no left drags.
        if (e.mods().isLeftButtonDown() && t->isPressed())
        {
            updateHoverCursor (e);
            t->mouseDrag (e);
            ++deliveredDragCount;
        }
        else if (e.mods().isRightButtonDown() && t->hasFlag (Tool::takesRightButton))
        {
            t->rightMouseDrag (e);
            ++deliveredDragCount;
        }
    }

    void DrawingSurface::mouseUp (const juce::MouseEvent& e)
    {
        if (penDown)
            return;
        releasePath (e);
    }

    void DrawingSurface::releasePath (const PenMouseEvent& e)
    {
        // Both counts must be read before they are reset: stop() sets the repeat count to zero.
        const int d = deliveredDragCount;
        const int r = dragRepeater->getRepeatCount();
        deliveredDragCount = 0;
        dragRepeater->stop();
        const Tool::Ptr t (tool);

        if (e.mods().isRightButtonDown())
        {
            rightButtonDown = false;
            if (t != nullptr)
                t->rightMouseUp (e);
            // A right-button tool that used the press (a drag, or held beyond one tick) keeps it.
            const bool used = t != nullptr && t->hasFlag (Tool::takesRightButton) && (d != 0 || r > 1);
            // For a right-button tool, a release without drags and after at most one held tick
            // still opens the menu; two ticks or one delivered drag suppress it. Tools without the
            // flag leave the menu available every time.
            if (! used)
                editor.notifyContextMenu (e.position());
            return;
        }

        if (t != nullptr && e.mods().isLeftButtonDown() && t->isPressed())
        {
            t->mouseUp (e);
            t->setPressed (false);
            // A one-shot tool serves a single press, then a fresh tool from the factory takes its
            // place.
            if (t->hasFlag (Tool::oneShot))
                recreateTool();
        }
        // Object clicks are reported after the tool has finished, and also when there is no tool.
        if (e.mods().isLeftButtonDown())
            if (auto* hit = findObjectAt (toCanvas (e.position())))
                editor.notifyDisplayObjectClicked (hit);
    }

    void DrawingSurface::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        const double dy = platform::wheelNotchesY (wheel);
        const double zoom = editor.getZoom();
        // Above 1.0 a notch changes the zoom by 0.5, otherwise by 0.1: one notch up takes 2.0 to
        // 2.5 and 0.5 to 0.6. The floor of 0.01 stops scrolling down from reaching zero or
        // negative zoom.
        const double newZoom = juce::jmax (0.01, zoom + (zoom > 1.0 ? dy * 0.5 : dy / 10.0));
        editor.zoomAroundPoint (e.position.x, e.position.y, newZoom);
    }

    //==============================================================================
    bool DrawingSurface::keyPressed (const juce::KeyPress& key)
    {
        // Space borrows the pan tool only between presses, so a running stroke is not interrupted.
        // Space presses while panning fall through to the checks below.
        if (! spacePanActive && (tool == nullptr || ! tool->isPressed()) && key == juce::KeyPress::spaceKey)
        {
            spacePanActive = true;
            editor.setTemporaryTool (new PanTool (&editor), true);
            return true;
        }
        const auto character = key.getTextCharacter();
        // Taken before the tool is asked, so tools do not receive this letter from here.
        if (character == 'e' || character == 'E')
        {
            editor.notifyEraserToggle();
            return true;
        }
        if (key == juce::KeyPress::escapeKey && tool != nullptr && tool->isPressed())
        {
            editor.cancelCurrentTool();
            return true;
        }
        const Tool::Ptr t (tool);
        if (t == nullptr)
            return false;
        // While a key is being repeated, further presses are swallowed, including the system's own
        // auto-repeat; the timer supplies the repeats instead.
        if (! keyRepeater->isStopped())
            return true;
        if (t->keyPressed (key))
        {
            // Remembered for the release, because keyStateChanged does not say which key it was.
            lastKey = key;
            keyRepeater->start (key);
            return true;
        }
        return false;
    }

    bool DrawingSurface::keyStateChanged (bool isKeyDown)
    {
        if (spacePanActive)
        {
            // The release of whichever key comes first ends the pan, since the callback carries no
            // key.
            if (tool != nullptr && ! isKeyDown)
            {
                editor.restorePreviousTool();
                spacePanActive = false;
            }
            return true;
        }
        if (! isKeyDown && ! keyRepeater->isStopped())
        {
            keyRepeater->stop();
            if (const Tool::Ptr t = tool)
                t->keyReleased (lastKey);
            lastKey = {};
            return true;
        }
        return false;
    }

    //==============================================================================
    void DrawingSurface::getScreenBounds (int& x, int& y, int& width, int& height)
    {
        // The qualified call is needed: this class's own overload hides the one inherited from
        // Component.
        const auto b = juce::Component::getScreenBounds();
        x = b.getX();
        y = b.getY();
        width = b.getWidth();
        height = b.getHeight();
    }

    juce::String DrawingSurface::describeEvent (int type)
    {
        switch (type)
        {
            case penDownEvent: return "TabletEventDown ";
            case penUpEvent:   return "TabletEventUp ";
            case packetsEvent: return "TabletEventPacket ";
            default:           return {};
        }
    }

    void DrawingSurface::contextChanged()
    {
        editor.notifyTabletContextChanged();
    }

    void DrawingSurface::pushPressureSample (float sample) noexcept
    {
        // A full history drops its oldest sample, so the array stays in order with the newest at
        // the end.
        if (pressureCount == maxPressureSamples)
        {
            std::memmove (pressureHistory, pressureHistory + 1, sizeof (float) * (maxPressureSamples - 1));
            --pressureCount;
        }
        pressureHistory[pressureCount++] = sample;
    }

    float DrawingSurface::meanPressure (int count) const noexcept
    {
        // Clamps the request to the samples at hand. With 0.2, 0.4 and 0.6 stored, a count of 2
        // averages the last two to 0.5, and a count of 0 is treated as 1 and gives 0.6. An empty
        // history gives the neutral 0.5.
        count = juce::jmin (juce::jmax (count, 1), pressureCount);
        if (count <= 0)
            return 0.5f;
        float sum = 0;
        for (int i = pressureCount - count; i < pressureCount; ++i)
            sum += pressureHistory[i];
        return sum / (float) count;
    }

    // Turns one tablet packet into a pen event for the shared press, drag and release paths. The
    // packet holds screen x and y, then pressure, tilt x, tilt y and time; valueCount says how
    // many are present, and missing ones get neutral values.
    void DrawingSurface::handleTabletEvent (int type, const int* packet, int valueCount, TabletContext& context)
    {
        const Tool::Ptr t (tool);
        if (t == nullptr || ! t->hasFlag (Tool::takesTablet) || packet == nullptr || valueCount < 2)
            return;

        const auto p = getLocalPoint (nullptr, juce::Point<int> (packet[0], packet[1]));
        if (p.x < 0 || p.y < 0 || p.x > getWidth() || p.y > getHeight())
        {
            // Leaving the surface counts as lifting the pen, so the stroke ends at the border and
            // a press outside starts none.
            type = penUpEvent;
        }
        else if (type == penDownEvent)
        {
            context.downPoint = context.lastPoint = p;
            context.lastPressure = valueCount >= 3 ? packet[2] : 0;
            context.lastTime = 0;
            // With a count of zero, the first changed packet after the press skips the time check.
            context.packetCount = 0;
            tabletPressTime = now();
        }

        // Floating-point division; a driver that reports no maximum gives the neutral values.
        if (valueCount >= 3)
            pushPressureSample (context.maxPressure > 0 ? (float) packet[2] / (float) context.maxPressure : 0.5f);

        // Thins out the packets of a stroke. The pressure sample was already stored above, so
        // dropped packets still contribute to the mean.
        if (type == packetsEvent && penDown)
        {
            const int rawPressure = valueCount >= 3 ? packet[2] : 0;
            const int time = valueCount >= 6 ? packet[5] : 0;
            // Tilt is not compared, so a change of tilt alone is dropped.
            if (p == context.lastPoint && rawPressure == context.lastPressure)
                return;
            // With an interval of 10 and the last accepted time at 100, a packet at 108 is dropped
            // and one at 109 passes.
            if (context.packetCount > 0 && time < t->getSamplingInterval() + context.lastTime - 1)
                return;
            context.lastTime = time;
            context.lastPoint = p;
            context.lastPressure = rawPressure;
            ++context.packetCount;
        }

        PenValues pen;
        pen.inputKind = context.isEraser ? PenValues::eraserEnd : PenValues::penTip;
        pen.pressure = valueCount >= 3 ? meanPressure (t->getPressureSmoothing()) : 0.5f;
        pen.tiltX = valueCount >= 4 && context.maxTiltX > 0 ? (float) packet[3] / (float) context.maxTiltX : 0.0f;
        pen.tiltY = valueCount >= 5 && context.maxTiltY > 0 ? (float) packet[4] / (float) context.maxTiltY : 0.0f;

        const auto& source = juce::Desktop::getInstance().getMainMouseSource();
        // The event always carries the left button, also on release, which sends pen strokes down
        // the left-button branches. The stored down point and press time stand in for those of a
        // mouse press.
        const juce::MouseEvent e (source, p.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, this, this, now(),
                                  context.downPoint.toFloat(), tabletPressTime, 1, type == packetsEvent);
        const PenMouseEvent pe (e, pen);

        if (type == penDownEvent)
        {
            // Set before the press is delivered, so mouse events arriving from here on are
            // ignored.
            penDown = true;
            pressPath (pe);
        }
        else if (type == penUpEvent)
        {
            // Without a stroke in progress there is nothing to release, but the pressure history
            // is still emptied so the next stroke starts fresh.
            if (penDown)
                releasePath (pe);
            penDown = false;
            pressureCount = 0;
        }
        else if (type == packetsEvent && penDown)
        {
            dragDelivery (pe);
        }
    }

    //==============================================================================
    void DragRepeaterTimer::start (const PenMouseEvent& e)
    {
        // Leaves the counts alone; stop() is what clears them between presses.
        stopped = false;
        lastEvent.emplace (e);
        lastEventTime = surface.now();
        startTimer (interval);
    }

    void DragRepeaterTimer::refresh (const PenMouseEvent& e)
    {
        lastEvent.emplace (e);
        lastEventTime = surface.now();
        ++dragCount;
    }

    void DragRepeaterTimer::stop()
    {
        stopped = true;
        dragCount = 0;
        repeatCount = 0;
        stopTimer();
    }

    void DragRepeaterTimer::timerCallback()
    {
        if (stopped || ! lastEvent.has_value())
            return;
        // The pointer must have been still for more than 100 ms. The time is not renewed here, so
        // each later tick reports again until a drag or a stop.
        if (surface.now() - lastEventTime > juce::RelativeTime::milliseconds (100))
        {
            if (const Tool::Ptr t = surface.tool)
                t->mouseHeld (*lastEvent);
            ++repeatCount;
        }
    }

    // The first press was already delivered by the surface; the timer adds only the repeats that
    // follow.
    void KeyRepeaterTimer::start (const juce::KeyPress& keyToRepeat)
    {
        key = keyToRepeat;
        stopped = false;
        count = 0;
        startTimer (interval);
    }

    void KeyRepeaterTimer::stop()
    {
        stopped = true;
        stopTimer();
    }

    void KeyRepeaterTimer::timerCallback()
    {
        if (stopped)
            return;
        ++count;
        // Goes straight to the current tool, bypassing the surface's shortcuts and its check for a
        // running repeat.
        if (const Tool::Ptr t = surface.tool)
            t->keyPressed (key);
    }
}
