#include "ui/editor/Editor.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/EditorControl.h"
#include "ui/editor/IMacroRecorder.h"

namespace quill
{
    MacroRecorderDummy& MacroRecorderDummy::getInstance()
    {
        static MacroRecorderDummy instance;
        return instance;
    }

    Editor::Editor()
    {
        setOpaque (false);
    }

    Editor::~Editor()
    {
        if (previousTool != nullptr)
            previousTool->deactivate();
        previousTool = nullptr;
        toolFactory.reset();
        for (auto& s : surfaces)
            removeChildComponent (s.get());
        surfaces.clear();
        setScrollBars (nullptr, nullptr);
    }

    //==============================================================================
    void Editor::addSurface (std::unique_ptr<DrawingSurface> surface)
    {
        if (surface == nullptr)
            return;
        surface->setBounds (getLocalBounds());
        addAndMakeVisible (surface.get());
        surfaces.push_back (std::move (surface));

        // The tool surface takes the keys.
        auto* toolSurface = getDrawingSurface (toolLayer);
        for (auto& s : surfaces)
            s->setWantsKeyboardFocus (s.get() == toolSurface);
    }

    DrawingSurface* Editor::getSurface (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, (int) surfaces.size()) ? surfaces[(size_t) index].get() : nullptr;
    }

    DrawingSurface* Editor::getDrawingSurface (int layerId) const noexcept
    {
        for (auto& s : surfaces)
            if (s->getLayerId() == layerId)
                return s.get();
        return surfaces.empty() ? nullptr : surfaces.back().get();
    }

    void Editor::addDisplayObject (DisplayObject* object, int layerId)
    {
        if (auto* s = getDrawingSurface (layerId))
            s->addDisplayObject (object);
    }

    void Editor::removeDisplayObject (DisplayObject* object)
    {
        if (object == nullptr)
            return;
        const DisplayObject::Ptr keep (object);
        for (auto& s : surfaces)
            s->removeDisplayObject (object);
    }

    void Editor::clearDisplayObjects()
    {
        for (auto& s : surfaces)
            s->clearDisplayObjects();
    }

    DisplayObject* Editor::findDisplayObject (const juce::String& name) const
    {
        for (auto& s : surfaces)
            if (auto* o = s->findDisplayObject (name))
                return o;
        return nullptr;
    }

    void Editor::setScrollBars (juce::ScrollBar* horizontal, juce::ScrollBar* vertical)
    {
        if (horizontalScrollBar != nullptr)
            horizontalScrollBar->removeListener (this);
        if (verticalScrollBar != nullptr)
            verticalScrollBar->removeListener (this);
        horizontalScrollBar = horizontal;
        verticalScrollBar = vertical;
        if (horizontalScrollBar != nullptr)
            horizontalScrollBar->addListener (this);
        if (verticalScrollBar != nullptr)
            verticalScrollBar->addListener (this);
    }

    //==============================================================================
    double Editor::hStart() const noexcept  { return horizontalScrollBar != nullptr ? horizontalScrollBar->getCurrentRangeStart() : 0.0; }
    double Editor::vStart() const noexcept  { return verticalScrollBar != nullptr ? verticalScrollBar->getCurrentRangeStart() : 0.0; }

    void Editor::setBar (juce::ScrollBar* bar, double rangeStart, double rangeEnd, double start, double size)
    {
        if (bar == nullptr)
            return;
        bar->setRangeLimits (rangeStart, juce::jmax (rangeStart, rangeEnd), juce::sendNotificationSync);
        bar->setCurrentRange (start, size, juce::sendNotificationSync);
    }

    void Editor::computeViewTransform (bool withoutOffsets, juce::AffineTransform& out) const
    {
        out = juce::AffineTransform::scale ((float) zoom).translated ((float) -hStart(), (float) -vStart());
        if (! withoutOffsets)
            out = out.translated ((float) offsetX, (float) offsetY);
    }

    juce::Rectangle<float> Editor::getContentBounds() const
    {
        juce::Rectangle<float> bounds;
        for (auto& s : surfaces)
            bounds = bounds.getUnion (s->getContentBounds());
        return bounds;
    }

    void Editor::updateCentring (int cw, int ch)
    {
        offsetX = offsetY = 0;
        if (centreCanvas && cw != 0 && ch != 0)
        {
            const int viewW = getWidth(), viewH = getHeight();
            offsetX = viewW > cw ? (viewW - cw * zoom) / 2 : 0.0;
            offsetY = viewH > ch ? (viewH - ch * zoom) / 2 : 0.0;
        }
        computeViewTransform (false, viewTransform);
    }

    void Editor::setCanvasSize (int width, int height, bool repaintNow)
    {
        canvasWidth = width;
        canvasHeight = height;
        setPaintEnabled (false);
        setBar (horizontalScrollBar, 0, width, 0, getWidth());
        setBar (verticalScrollBar, 0, height, 0, getHeight());
        if (horizontalScrollBar != nullptr)
            horizontalScrollBar->setSingleStepSize (width / 100);
        if (verticalScrollBar != nullptr)
            verticalScrollBar->setSingleStepSize (height / 100);
        updateCentring (width, height);
        setPaintEnabled (true);
        if (repaintNow)
            repaintSurfaces();
    }

    void Editor::announceViewChange()
    {
        repaint();
        if (auto* tool = getCurrentTool())
            tool->viewChanged();
        notifyViewChanged();
    }

    void Editor::finishViewChange()
    {
        computeViewTransform (false, viewTransform);
        announceViewChange();
        setPaintEnabled (true);
        repaintSurfaces();
    }

    void Editor::centreOffsets (double contentW, double contentH)
    {
        const double viewW = getWidth(), viewH = getHeight();
        offsetX = viewW >= contentW ? (viewW - contentW) / 2 : 0.0;
        offsetY = contentH <= viewH ? (viewH - contentH) / 2 : 0.0;
    }

    bool Editor::zoomToScale (double z, double w, double h)
    {
        if (! canZoomTo ((float) z))
            return false;
        setPaintEnabled (false);
        offsetX = offsetY = 0;
        zoom = z;
        const double W = w * z, H = h * z;
        centreOffsets (W, H);
        setBar (horizontalScrollBar, 0, W, 0, getWidth());
        setBar (verticalScrollBar, 0, H, 0, getHeight());
        finishViewChange();
        return true;
    }

    bool Editor::fitToWindow (bool shrinkOnly)
    {
        const auto content = getContentBounds();
        const double w = content.getWidth(), h = content.getHeight();
        if (w <= 0 || h <= 0)
            return false;   // nothing to fit: the view stays as it is
        const double viewW = getWidth(), viewH = getHeight();
        double z = juce::jmin (viewW / w, viewH / h);
        if (shrinkOnly && w <= viewW && h <= viewH)
            z = 1.0;
        return zoomToScale (z, w, h);
    }

    bool Editor::fillWindow()
    {
        const auto content = getContentBounds();
        const double w = content.getWidth(), h = content.getHeight();
        if (w <= 0 || h <= 0)
            return false;
        return zoomToScale (juce::jmax (getHeight() / h, getWidth() / w), w, h);
    }

    bool Editor::zoomToActualSize()
    {
        const auto content = getContentBounds();
        const double w = content.getWidth(), h = content.getHeight();
        if (w <= 0 || h <= 0 || ! canZoomTo (1.0f))
            return false;
        setPaintEnabled (false);
        zoom = 1.0;
        offsetX = offsetY = 0;
        if (w <= getWidth())
            offsetX = (getWidth() - w) / 2;
        if (h <= getHeight())
            offsetY = (getHeight() - h) / 2;
        setBar (horizontalScrollBar, 0, w, 0, getWidth());
        setBar (verticalScrollBar, 0, h, 0, getHeight());
        finishViewChange();
        return true;
    }

    void Editor::zoomAxis (juce::ScrollBar* bar, double anchor, double canvasCoord, double contentSize,
                           double viewSize, double z, double& offset)
    {
        const double W = contentSize * z;
        if (viewSize > W)
        {
            offset = anchor - canvasCoord * z;
            setBar (bar, 0, viewSize, 0, viewSize);
        }
        else
        {
            const double s = canvasCoord * z - anchor;
            offset = 0;
            // The range reaches far enough for the visible part to start at s, so that the point
            // stays where it is also near the content's far edge.
            setBar (bar, juce::jmin (s, 0.0), s < 0 ? s + W : juce::jmax (W, s + viewSize), s, viewSize);
        }
    }

    bool Editor::zoomAroundPoint (float x, float y, double newZoom)
    {
        const auto content = getContentBounds();
        if (content.getWidth() <= 0 || content.getHeight() <= 0 || ! canZoomTo ((float) newZoom))
            return false;
        const auto c = juce::Point<float> (x, y).transformedBy (viewTransform.inverted());
        setPaintEnabled (false);
        zoomAxis (horizontalScrollBar, x, c.x, content.getWidth(), getWidth(), newZoom, offsetX);
        zoomAxis (verticalScrollBar, y, c.y, content.getHeight(), getHeight(), newZoom, offsetY);
        zoom = newZoom;
        finishViewChange();
        return true;
    }

    bool Editor::zoomCentredOn (float canvasX, float canvasY, double newZoom)
    {
        const auto content = getContentBounds();
        if (content.getWidth() <= 0 || content.getHeight() <= 0 || ! canZoomTo ((float) newZoom))
            return false;
        setPaintEnabled (false);
        zoomAxis (horizontalScrollBar, getWidth() / 2.0, canvasX, content.getWidth(), getWidth(), newZoom, offsetX);
        zoomAxis (verticalScrollBar, getHeight() / 2.0, canvasY, content.getHeight(), getHeight(), newZoom, offsetY);
        zoom = newZoom;
        finishViewChange();
        return true;
    }

    void Editor::setZoom (double newZoom)
    {
        zoom = newZoom;
        updateCentring (canvasWidth, canvasHeight);
        announceViewChange();
    }

    void Editor::updateView()
    {
        const auto content = getContentBounds();
        const double W = content.getWidth() * zoom, H = content.getHeight() * zoom;
        centreOffsets (W, H);
        setPaintEnabled (false);
        setBar (horizontalScrollBar, 0, W, 0, getWidth());
        setBar (verticalScrollBar, 0, H, 0, getHeight());
        finishViewChange();
    }

    void Editor::getViewState (ViewState& state) const
    {
        state.valid = 1;
        state.zoom = (float) zoom;
        if (auto* h = horizontalScrollBar)
        {
            state.hStart = (float) h->getCurrentRangeStart();
            state.hSize = (float) h->getCurrentRangeSize();
            state.hRangeStart = (float) h->getMinimumRangeLimit();
            state.hRangeEnd = (float) h->getMaximumRangeLimit();
        }
        if (auto* v = verticalScrollBar)
        {
            state.vStart = (float) v->getCurrentRangeStart();
            state.vSize = (float) v->getCurrentRangeSize();
            state.vRangeStart = (float) v->getMinimumRangeLimit();
            state.vRangeEnd = (float) v->getMaximumRangeLimit();
        }
        state.offsetX = (float) offsetX;
        state.offsetY = (float) offsetY;
    }

    void Editor::setViewState (const ViewState& state, bool notify)
    {
        zoom = state.zoom;
        setBar (horizontalScrollBar, state.hRangeStart, state.hRangeEnd, state.hStart, state.hSize);
        setBar (verticalScrollBar, state.vRangeStart, state.vRangeEnd, state.vStart, state.vSize);
        offsetX = state.offsetX;
        offsetY = state.offsetY;
        computeViewTransform (false, viewTransform);
        if (notify)
            notifyViewChanged();
    }

    //==============================================================================
    Tool* Editor::getCurrentTool() const
    {
        auto* s = getDrawingSurface (toolLayer);
        return s != nullptr ? s->getTool() : nullptr;
    }

    void Editor::setTemporaryTool (Tool::Ptr tool, bool suspendCurrent)
    {
        auto* s = getDrawingSurface (toolLayer);
        if (s == nullptr)
            return;
        const Tool::Ptr current (s->getTool());
        if (suspendCurrent && tool != nullptr && tool->hasFlag (Tool::temporaryCapable))
        {
            if (current != nullptr && current->hasFlag (Tool::suspendable))
            {
                previousTool = current;
                s->setTool (tool, false);
            }
            else
            {
                s->setTool (tool, true);
            }
            return;
        }
        if (previousTool != nullptr)
        {
            const Tool::Ptr dropped (std::move (previousTool));
            previousTool = nullptr;
            dropped->deactivate();
        }
        s->setTool (tool, true);
    }

    Tool::Ptr Editor::restorePreviousTool()
    {
        if (previousTool == nullptr)
            return {};
        Tool::Ptr restored (std::move (previousTool));
        previousTool = nullptr;
        if (auto* s = getDrawingSurface (toolLayer))
            s->setTool (restored, true);
        return restored;
    }

    void Editor::setToolFactory (std::unique_ptr<ToolFactory> factory)
    {
        toolFactory = std::move (factory);
        auto* s = getDrawingSurface (toolLayer);
        if (toolFactory == nullptr)
        {
            if (s != nullptr)
                s->setTool (nullptr, true);
            return;
        }
        if (previousTool != nullptr && toolFactory->isToolOf (previousTool.get()))
        {
            restorePreviousTool();
            return;
        }
        setTemporaryTool (toolFactory->createTool (this), true);
    }

    void Editor::cancelCurrentTool()
    {
        auto* s = getDrawingSurface (toolLayer);
        if (s == nullptr || s->getTool() == nullptr || s->getTool()->hasFlag (Tool::notCancellable))
            return;
        const Tool::Ptr fresh (toolFactory != nullptr ? toolFactory->createTool (this) : nullptr);
        if (previousTool != nullptr)
        {
            const Tool::Ptr dropped (std::move (previousTool));
            previousTool = nullptr;
            dropped->deactivate();
        }
        s->setTool (fresh, true);
    }

    //==============================================================================
    void Editor::addListener (EditorListener* listener)    { if (listener != nullptr) listeners.addIfNotAlreadyThere (listener); }
    void Editor::removeListener (EditorListener* listener) { listeners.removeFirstMatchingValue (listener); }

    IMacroRecorder* Editor::getMacroRecorder()
    {
        if (macroSource != nullptr)
            if (auto* recorder = macroSource->getMacroRecorder (dynamic_cast<IBitmapEditorControl*> (findParentComponentOfClass<EditorControl>())))
                return recorder;
        return &MacroRecorderDummy::getInstance();
    }

    void Editor::setPaintEnabled (bool enabled)
    {
        for (auto& s : surfaces)
            s->setPaintEnabled (enabled);
    }

    void Editor::repaintSurfaces()
    {
        for (auto& s : surfaces)
            s->repaint();
    }

    void Editor::notifyToolChanged (Tool* tool)        { for (auto* l : juce::Array<EditorListener*> (listeners)) l->toolChanged (this, tool); }
    void Editor::notifyViewChanged()                   { for (auto* l : juce::Array<EditorListener*> (listeners)) l->viewChanged (this); }
    void Editor::notifyContextMenu (juce::Point<float> p) { for (auto* l : juce::Array<EditorListener*> (listeners)) l->contextMenuRequested (this, p); }
    void Editor::notifyMousePressed (const PenMouseEvent& e) { for (auto* l : juce::Array<EditorListener*> (listeners)) l->mousePressed (this, e); }
    void Editor::notifyCanvasImageAccessed()           { for (auto* l : juce::Array<EditorListener*> (listeners)) l->canvasImageAccessed (this); }
    void Editor::notifyDisplayObjectClicked (DisplayObject* o) { for (auto* l : juce::Array<EditorListener*> (listeners)) l->displayObjectClicked (this, o); }
    void Editor::notifyCloningSourceRequested (int mode) { for (auto* l : juce::Array<EditorListener*> (listeners)) l->cloningSourceRequested (this, mode); }
    void Editor::notifyTabletContextChanged()          { for (auto* l : juce::Array<EditorListener*> (listeners)) l->tabletContextChanged (this); }
    void Editor::notifyEraserToggle()                  { for (auto* l : juce::Array<EditorListener*> (listeners)) l->eraserToggleRequested (this); }

    void Editor::notifyCloningSourceChanged()
    {
        for (auto& s : surfaces)
            s->notifyCloningSourceChanged();
    }

    bool Editor::canZoomTo (float newZoom)
    {
        for (auto* l : juce::Array<EditorListener*> (listeners))
            if (! l->canZoomTo (this, newZoom))
                return false;
        return true;
    }

    XImage* Editor::getOriginalImage()
    {
        for (auto* l : juce::Array<EditorListener*> (listeners))
            if (auto* image = l->getOriginalImage (this))
                return image;
        return nullptr;
    }

    //==============================================================================
    void Editor::paint (juce::Graphics& g)
    {
        g.fillAll (backgroundColour);
    }

    void Editor::resized()
    {
        for (auto& s : surfaces)
            s->setBounds (0, 0, getWidth(), getHeight());
        if (horizontalScrollBar != nullptr)
            horizontalScrollBar->setCurrentRange (horizontalScrollBar->getCurrentRangeStart(), getWidth(), juce::sendNotificationSync);
        if (verticalScrollBar != nullptr)
            verticalScrollBar->setCurrentRange (verticalScrollBar->getCurrentRangeStart(), getHeight(), juce::sendNotificationSync);
        updateCentring (canvasWidth, canvasHeight);
    }

    void Editor::scrollBarMoved (juce::ScrollBar*, double)
    {
        computeViewTransform (false, viewTransform);
        repaintSurfaces();
    }
}
