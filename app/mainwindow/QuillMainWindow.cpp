#include "app/mainwindow/QuillMainWindow.h"
#include "ui/editor/tablet/TabletSupport.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "shell/AppStatusMgr.h"
#include "ui/stylebrowser/SimpleGUI.h"

namespace quill
{
    QuillMainWindow::QuillMainWindow (juce::ApplicationCommandTarget* extraTargets)
        : juce::DocumentWindow ("Quillmont", juce::Colour (0xFFD3D3D3), juce::DocumentWindow::allButtons, true)
    {
        auto& recent = QuillContentComponent::getRecentImages();
        recent.setMaxNumberOfItems (10);
        recent.restoreFromString (AppSettings::getString ("LastUsedObjects"));

        content = new QuillContentComponent (this);
        commandManager.registerAllCommandsForTarget (content);
        if (extraTargets != nullptr)
            commandManager.registerAllCommandsForTarget (extraTargets);
        commandManager.setWindowTargets (content, extraTargets);
        addKeyListener (commandManager.getKeyMappings());
        setContentOwned (content, false);
        content->getToolbarController().update();   // its buttons read the states of the commands just registered

        // Each layout supplies the menu bar, the simple one too: a start in it had no menus.
        if (content->getLayoutMode() == QuillContentComponent::LayoutMode::standard && content->getStandardGUI() != nullptr)
            setMenuBarModel (content->getStandardGUI());
        else if (content->getLayoutMode() == QuillContentComponent::LayoutMode::simple && content->getSimpleGUI() != nullptr)
            setMenuBarModel (content->getSimpleGUI());

        setUsingNativeTitleBar (false);
        setResizable (true, true);
        setResizeLimits (minimumWidth, minimumHeight, 99999, 99999);
        centreWithSize (minimumWidth, minimumHeight);
        content->updateWindowTitle();
        keyboardReturn = std::make_unique<KeyboardReturn> (*this);
    }

    QuillMainWindow::~QuillMainWindow()
    {
        keyboardReturn = nullptr;
        setMenuBarModel (nullptr);
        commandManager.setWindowTargets (nullptr, nullptr);   // the content goes now
        clearContentComponent();
    }

    void QuillMainWindow::setMenuBarModel (juce::MenuBarModel* model)
    {
        menuModel = model;
        setMenuBar (model);
    }

    juce::Rectangle<int> QuillMainWindow::getMaximisedBounds() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
        if (display == nullptr)
            display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display == nullptr)
            return getBounds();
        auto area = display->userArea;
        return area.withHeight (area.getHeight() - 1);
    }

    void QuillMainWindow::resized()
    {
        juce::DocumentWindow::resized();
        if (boundsTracking)
            fullScreen = getBounds() == getMaximisedBounds();
    }

    bool QuillMainWindow::keyPressed (const juce::KeyPress& key)
    {
        // With the focus in the content the key went past it already; a second offer is harmless.
        if (content != nullptr && content->takeZoomKey (key))
            return true;
        return juce::DocumentWindow::keyPressed (key);
    }

    void QuillMainWindow::activeWindowStatusChanged()
    {
        juce::DocumentWindow::activeWindowStatusChanged();
        if (AppFlags::shuttingDown)
            return;
        // A dialog of the program in front keeps the program active.
        AppStatusMgr::getInstance()->onActivationChanged (juce::TopLevelWindow::getActiveTopLevelWindow() != nullptr);
        if (auto* tablet = TheTabletSupport::get())
        {
            if (isActiveWindow())
                tablet->windowActivated();
            else
                tablet->windowDeactivated();
        }
    }

    void QuillMainWindow::closeButtonPressed()
    {
        // The project goes only when the user lets it (saved, not wanted, or unchanged).
        if (auto* content = getContent(); content != nullptr && ! content->askSaveChanges())
            return;
        juce::JUCEApplicationBase::quit();
    }

    void QuillMainWindow::minimiseButtonPressed()
    {
        setMinimised (true);
    }

    void QuillMainWindow::maximiseButtonPressed()
    {
        const auto work = getMaximisedBounds();
        if (fullScreen)
        {
            setBounds (juce::Rectangle<int> (minimumWidth, minimumHeight).withCentre (work.getCentre()));
            fullScreen = false;
        }
        else
        {
            setBounds (work);
            fullScreen = true;
        }
    }

    //==============================================================================
    QuillMainWindow::KeyboardReturn::KeyboardReturn (QuillMainWindow& w) : window (w)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    QuillMainWindow::KeyboardReturn::~KeyboardReturn()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

    void QuillMainWindow::KeyboardReturn::globalFocusChanged (juce::Component* focused)
    {
        if (focused != nullptr)
        {
            auto* top = focused->getTopLevelComponent();
            heldElsewhere = top != &window;
            otherWindow = heldElsewhere ? top : nullptr;
            if (! heldElsewhere)
                lastInWindow = focused;
            return;
        }

        // Nobody holds the keys. When they were in another window of the program that is gone now,
        // while the program is still the active one (a switch to another program clears that)
        // and nothing modal is up, they go back where they were in the main window, or to its
        // content. Keys the main window itself let go of stay let go.
        const bool windowClosed = heldElsewhere && (otherWindow == nullptr || ! otherWindow->isShowing());
        heldElsewhere = false;

        if (! windowClosed || AppFlags::shuttingDown || ! juce::Process::isForegroundProcess() || ! window.isShowing()
            || window.isMinimised() || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
            return;

        juce::Component* target = lastInWindow.get();

        if (target == nullptr || ! target->isShowing() || ! window.isParentOf (target))
            target = window.getContent();

        if (target != nullptr)
            target->grabKeyboardFocus();
    }
}
