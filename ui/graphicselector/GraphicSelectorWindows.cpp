/*
 * Hosts a graphic selector in two kinds of window: a modal dialog that blocks until the user
 * decides and hands back the selection, and a floating palette that stays until it is closed. Both
 * pass their size and position changes to a timer object, which refreshes the selector's grid
 * after the window has come to rest. The windows own the selector as their content, while the
 * model belongs to the caller as well and carries the caller's listener for the modal run or the
 * palette's set-up.
 */
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    namespace
    {
        const juce::Colour background (0xFFD3D3D3);

        // Null when the window has no content or content of another type, so callers test the
        // result.
        GraphicSelector* selectorIn (juce::ResizableWindow& w)
        {
            return dynamic_cast<GraphicSelector*> (w.getContentComponent());
        }
    }

    //==============================================================================
    ResizeControlTimer::ResizeControlTimer (juce::Component& w, int m) : window (w), minChanges (m) {}

    void ResizeControlTimer::startTracking()
    {
        tracking = true;
        lastBounds = window.getBounds();
        lastChange = juce::Time::getMillisecondCounter();
        changes = 0;
        startTimer (500);
    }

    void ResizeControlTimer::noteBoundsChanged()
    {
        if (! tracking)
            return;
        lastBounds = window.getBounds();
        lastChange = juce::Time::getMillisecondCounter();
        ++changes;
    }

    void ResizeControlTimer::stopTracking()
    {
        tracking = false;
        stopTimer();
        changes = 0;
    }

    // Sorts each call into one of three cases. Bounds equal to those of the previous call end the
    // tracking, a first difference starts it, and further differences are counted and restart the
    // wait. lastSeenBounds is updated last because the comparison needs the old value.
    void ResizeControlTimer::boundsChanged()
    {
        const auto b = window.getBounds();
        if (b == lastSeenBounds)      stopTracking();
        else if (tracking)            noteBoundsChanged();
        else                          startTracking();
        lastSeenBounds = b;
    }

    void ResizeControlTimer::timerCallback()
    {
        if (! tracking)
            return;
        // All three conditions must hold, otherwise the timer keeps ticking. With minChanges 2 the
        // first change starts the tracking and three more bring changes to 3, so the fourth is the
        // earliest that can lead to a refresh. The unsigned subtraction stays right when the
        // millisecond counter wraps round to 0.
        if (window.getBounds() == lastBounds && juce::Time::getMillisecondCounter() - lastChange > 500 && changes > minChanges)
        {
            if (auto* holder = dynamic_cast<IContainsGraphicsSelector*> (&window))
                if (auto* s = holder->getGraphicSelector())
                    s->refreshGrid();
            tracking = false;
            stopTimer();
        }
    }

    //==============================================================================
    GraphicSelectorInModalFrame::GraphicSelectorInModalFrame (const juce::String& title)
        : AlwaysOnTopModalFrame (title, background, false, this) {}

    GraphicSelector* GraphicSelectorInModalFrame::getGraphicSelector()  { return selectorIn (*this); }
    void GraphicSelectorInModalFrame::closeButtonPressed()             { exitModalState (0); }
    void GraphicSelectorInModalFrame::resized()  { AlwaysOnTopModalFrame::resized(); resizeTimer.boundsChanged(); }
    void GraphicSelectorInModalFrame::moved()    { AlwaysOnTopModalFrame::moved(); resizeTimer.boundsChanged(); }

    bool runGraphicSelectorModal (const juce::String& id, GraphicSelectorModel* model, int mode, int tabWidth,
                                  IGraphicSelectorListener* listener, GraphicSelectorSelection* selectionOut,
                                  const juce::String& title, juce::Component* parent, int width, int height)
    {
        if (model == nullptr)
            return false;
        // Keeps a reference through the modal loop, as the model is needed after it for the
        // selection and to remove the listener.
        GraphicSelectorModel::Ptr held (model);
        auto frame = std::make_unique<GraphicSelectorInModalFrame> (title);
        auto* selector = new GraphicSelector();
        selector->setId (id);
        model->addListener (listener);
        selector->setModel (mode, tabWidth, model);
        // The size has to be set before setContentOwned, which fits the frame round the content
        // and takes over deleting the selector.
        selector->setSize (width, height);
        frame->setContentOwned (selector, true);
        frame->setAlwaysOnTop (true);
        frame->setResizable (true, true);

        if (id.isNotEmpty())
        {
            // The stored numbers are those of the whole frame, so they are applied to the frame
            // and not to the selector. A 0, also the default for a missing setting, keeps the size
            // that follows from width and height.
            const int w = AppSettings::getInt (id + ".bounds.w", 0), h = AppSettings::getInt (id + ".bounds.h", 0);
            if (w != 0 && h != 0)
                frame->setSize (w, h);
        }
        if (parent != nullptr)
            frame->centreAroundComponent (parent, frame->getWidth(), frame->getHeight());
        else
        {
            const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                                  ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea
                                  : juce::Rectangle<int> (0, 0, 1024, 768);
            frame->setTopLeftPosition ((area.getWidth() - frame->getWidth()) / 2, (area.getHeight() - frame->getHeight()) / 2);
        }
        frame->addToDesktop();

        const int result = getDialogService().runModalWindow (*frame, title, selector);

        if (id.isNotEmpty())
        {
            AppSettings::set (id + ".bounds.w", frame->getWidth());
            AppSettings::set (id + ".bounds.h", frame->getHeight());
        }
        if (result == 1 && selectionOut != nullptr)
            *selectionOut = model->getSelection();
        frame->clearContentComponent();          // the selector saves its state now
        model->removeListener (listener);
        frame = nullptr;
        return result == 1;
    }

    //==============================================================================
    GraphicSelectorPalette::GraphicSelectorPalette (const juce::String& title, juce::Component* p)
        : juce::DialogWindow (title, background, false, false), baseTitle (title), parent (p) {}

    GraphicSelector* GraphicSelectorPalette::getGraphicSelector() { return selectorIn (*this); }

    void GraphicSelectorPalette::setContainerTitle (const juce::String& text)
    {
        // Starts from baseTitle each time, so titles do not pile up: with the base "Brushes",
        // "Oil" gives "Brushes: Oil", while "Set: Oil" already has a colon and is used as it is.
        setName (text.containsChar (':') ? text : baseTitle + ": " + text);
    }

    void GraphicSelectorPalette::setBoundsAndState (int x, int y, int w, int h, bool large, int groupId,
                                                    const juce::String& categoryName, const juce::String& itemName)
    {
        setBounds (x, y, w, h);
        if (auto* s = getGraphicSelector())
            s->applyState (large, groupId, categoryName, itemName);
    }

    void GraphicSelectorPalette::detachFromParent()
    {
        // A child leaves its parent, a desktop window leaves the desktop, and a palette that is
        // neither stays as it is. The palette itself is not deleted.
        if (parent != nullptr && parent->getIndexOfChildComponent (this) >= 0)
            parent->removeChildComponent (this);
        else if (isOnDesktop())
            removeFromDesktop();
    }

    bool GraphicSelectorPalette::keyPressed (const juce::KeyPress& k)
    {
        auto* s = getGraphicSelector();
        return s != nullptr && s->selectorKeyPressed (k);
    }

    bool GraphicSelectorPalette::keyStateChanged (bool isDown)
    {
        auto* s = getGraphicSelector();
        return s != nullptr && s->selectorKeyStateChanged (isDown);
    }

    void GraphicSelectorPalette::closeButtonPressed()
    {
        // Listeners hear of the closing while the palette and its selector still exist. The loop
        // runs over a copy of the list, so a listener may take itself off the model in its
        // callback.
        if (auto* s = getGraphicSelector())
            if (auto* m = s->getModel())
                for (auto* l : juce::Array<IGraphicSelectorListener*> (m->getListeners()))
                    l->containerClosed (m, this, s);
        setVisible (false);
        // Deleted after this button's callback has returned, never inside it.
        juce::Component::SafePointer<GraphicSelectorPalette> self (this);
        // The pointer is null if the palette has been deleted in the meantime, and deleting null
        // does nothing.
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }

    void GraphicSelectorPalette::resized()  { juce::DialogWindow::resized(); resizeTimer.boundsChanged(); }
    void GraphicSelectorPalette::moved()    { juce::DialogWindow::moved(); resizeTimer.boundsChanged(); }

    GraphicSelectorPalette* createGraphicSelectorPalette (juce::Component* parent, int width, int height,
                                                          const juce::String& title, GraphicSelectorModel* model,
                                                          IGraphicSelectorListener* listener, int mode, int tabWidth)
    {
        auto* palette = new GraphicSelectorPalette (title, parent);
        auto* selector = new GraphicSelector();
        // The listener is on the model only during the set-up and is taken off before the return,
        // so it hears later events only if it is added again.
        if (model != nullptr)
            model->addListener (listener);
        selector->setModel (mode, tabWidth, model);
        selector->setSize (width, height);
        palette->setContentOwned (selector, true);
        palette->setAlwaysOnTop (true);
        palette->setResizable (true, true);
        palette->setTitleBarTextCentred (false);
        if (parent != nullptr)
            palette->centreAroundComponent (parent, palette->getWidth(), palette->getHeight());
        selector->setContainer (palette);
        if (model != nullptr)
            model->removeListener (listener);

        // As a desktop window the palette gets no taskbar button and is not made visible here; as
        // a child it is shown at once. With neither floating windows nor a parent it is placed
        // nowhere.
        if (isFloatWindowsOnDesktop())
            palette->addToDesktop (palette->getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar);
        else if (parent != nullptr)
            parent->addAndMakeVisible (palette);
        return palette;
    }
}
