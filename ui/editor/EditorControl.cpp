/*
 * Wires an editor to its scroll bars, to three image buttons and to the command system. A button
 * click goes to the command manager, which calls perform; invokeCommand calls perform directly.
 * For the pan and zoom tools, perform gives the editor a tool factory whose class data holds the
 * address of the matching button. That address links tool and button afterwards: toolChanged uses
 * it to light the button, and getCommandInfo uses it to tick the command. The destructor undoes
 * these links while the buttons and the editor still exist.
 */
#include "ui/editor/EditorControl.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/PanTool.h"
#include "ui/editor/ZoomWindowTool.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/ImageButtons.h"
#include "foundation/InterfaceImages.h"

namespace quill
{
    namespace
    {
        // The stem selects three pictures: "zoom" loads zoom.png, zoom_hover.png and zoom_on.png.
        // The tooltip is translated once, when the button is made.
        std::unique_ptr<juce::DrawableButton> makeButton (const char* name, const char* tooltip, const juce::String& stem)
        {
            auto button = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                              loadInterfaceImage (stem + "_on.png"), nullptr, name, TRANS (tooltip),
                                              false, juce::DrawableButton::ImageRaw, 0.7f);
            return button;
        }
    }

    EditorControl::EditorControl()
    {
        // Children added later lie in front, so the editor covers the bars wherever their bounds
        // overlap.
        addAndMakeVisible (verticalScrollBar);
        addAndMakeVisible (horizontalScrollBar);
        addAndMakeVisible (editor);
        editor.addListener (this);
        editor.setScrollBars (&horizontalScrollBar, &verticalScrollBar);

        panButton = makeButton ("camera move", "Pan", "camera_move");
        zoomButton = makeButton ("camera zoom", "Zoom", "zoom");
        fitButton = makeButton ("fit to window", "Fit to window", "fit_to_window");
        auto* manager = AppCommandManager::get();
        const std::pair<juce::DrawableButton*, juce::CommandID> bindings[] = {
            { panButton.get(), panToolCommand }, { zoomButton.get(), zoomToolCommand }, { fitButton.get(), fitToWindowCommand } };
        for (auto [button, id] : bindings)
        {
            addAndMakeVisible (button);
            // Without a manager the buttons still appear but trigger no command. The false keeps
            // the tooltip set by makeButton instead of one generated from the command.
            if (manager != nullptr)
                button->setCommandToTrigger (manager, id, false);
        }
        // The double-click shortcut of the zoom button.
        zoomButton->addMouseListener (this, false);
    }

    EditorControl::~EditorControl()
    {
        // The body runs before the members are destroyed, so the buttons can still be detached
        // from this listener and from the command manager.
        zoomButton->removeMouseListener (this);
        for (auto* b : { panButton.get(), zoomButton.get(), fitButton.get() })
            b->setCommandToTrigger (nullptr, 0, false);
        // Removed first, so that dropping the factory cannot call back into toolChanged. The
        // factory goes while the buttons its class data points to are still alive.
        editor.removeListener (this);
        editor.setToolFactory (nullptr);
    }

    bool EditorControl::invokeCommand (juce::CommandID commandId)
    {
        // Skips the manager's search for a target and its check that the command is active. An
        // unknown id gives false and is not passed on to a parent, though the status refresh still
        // runs.
        const bool done = perform (InvocationInfo (commandId));
        if (auto* manager = AppCommandManager::get())
            manager->commandStatusChanged();
        return done;
    }

    void EditorControl::addScrollBarListener (juce::ScrollBar::Listener* listener)
    {
        verticalScrollBar.addListener (listener);
        horizontalScrollBar.addListener (listener);
    }

    void EditorControl::addDisplayObjectOnTop (DisplayObject* object)
    {
        // The last index is the count minus one. If no surface comes back, the object is not added
        // and the caller is not told.
        if (auto* last = editor.getSurface (editor.getSurfaceCount() - 1))
            last->addDisplayObject (object);
    }

    void EditorControl::resized()
    {
        // Each button is 32 wide with a one-pixel gap: the first spans 2 to 34, the next starts at
        // 35. A subclass that overrides this must call it to keep the buttons placed.
        const int h = getHeight();
        panButton->setBounds (2, h - 30, 32, 32);
        zoomButton->setBounds (35, h - 30, 32, 32);
        fitButton->setBounds (68, h - 30, 32, 32);
    }

    void EditorControl::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // The control also receives double-clicks made on its own area, so those that did not come
        // from the zoom button are dropped here.
        if (e.eventComponent != zoomButton.get())
            return;
        if (e.mods.isCtrlDown())
            editor.zoomToActualSize();
        else
            editor.fitToWindow (false);
    }

    // Compares addresses, so the button must be the very object handed to the tool's class data.
    // No tool, or a tool without class data, gives false.
    bool EditorControl::currentToolBelongsTo (const juce::Button& button) const
    {
        auto* tool = editor.getCurrentTool();
        auto* data = tool != nullptr ? tool->getClassData() : nullptr;
        return data != nullptr && data->component == &button;
    }

    void EditorControl::toolChanged (Editor*, Tool* tool)
    {
        auto* data = tool != nullptr ? tool->getClassData() : nullptr;
        // A tool without class data leaves the toggle states as they are.
        if (data == nullptr)
            return;
        for (auto* b : { panButton.get(), zoomButton.get(), fitButton.get() })
            if (data->component == b && ! b->getToggleState())
                b->setToggleState (true, juce::dontSendNotification);
    }

    void EditorControl::viewChanged (Editor*)
    {
        // After a change of view the picture may no longer be fitted, so the button stops showing
        // that state.
        fitButton->setToggleState (false, juce::dontSendNotification);
    }

    juce::ApplicationCommandTarget* EditorControl::getNextCommandTarget()
    {
        // Commands not handled here go on to the nearest parent component that is a command
        // target.
        return findFirstTargetParentComponent();
    }

    void EditorControl::getAllCommands (juce::Array<juce::CommandID>& commands)
    {
        // The manager finds a command's target through this list, so a new command needs an entry
        // here as well as a case in getCommandInfo and in perform.
        commands.addArray ({ undoCommand, redoCommand, zoomToolCommand, panToolCommand, fitToWindowCommand, cancelToolCommand });
    }

    void EditorControl::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
    {
        auto* undo = editor.getUndoManager();
        switch (id)
        {
            case undoCommand:
                // Without an undo manager the description is empty and the command is inactive,
                // which greys out its menu item.
                result.setInfo ("Undo", undo != nullptr ? undo->getUndoDescription() : juce::String(), "Edit", 0);
                result.addDefaultKeypress ('z', juce::ModifierKeys::ctrlModifier);
                result.setActive (undo != nullptr && undo->canUndo());
                break;
            case redoCommand:
                result.setInfo ("Redo", undo != nullptr ? undo->getRedoDescription() : juce::String(), "Edit", 0);
                result.addDefaultKeypress ('y', juce::ModifierKeys::ctrlModifier);
                result.setActive (undo != nullptr && undo->canRedo());
                break;
            case zoomToolCommand:
                result.setInfo ("Zoom tool", "Zoom tool", "View", 0);
                // The buttons copy this tick into their toggle state when the manager refreshes,
                // which also turns off the button of a tool no longer in use.
                result.setTicked (currentToolBelongsTo (*zoomButton));
                break;
            case panToolCommand:
                result.setInfo ("Pan tool", "Pan tool", "Edit", 0);
                result.setTicked (currentToolBelongsTo (*panButton));
                break;
            case fitToWindowCommand:
                result.setInfo ("Fit to window", "Fit to window", "Edit", 0);
                break;
            case cancelToolCommand:
                result.setInfo ("Cancel current tool", "Cancel current tool", "Edit", 0);
                result.addDefaultKeypress (juce::KeyPress::escapeKey, juce::ModifierKeys::noModifiers);
                break;
            default:
                break;
        }
    }

    bool EditorControl::perform (const InvocationInfo& info)
    {
        auto* undo = editor.getUndoManager();
        switch (info.commandID)
        {
            case undoCommand:
                // invokeCommand can arrive here even when the command is inactive, hence the null
                // check. True means handled, so the command is not offered to the next target even
                // if nothing was undone.
                if (undo != nullptr)
                    undo->undo();
                return true;
            case redoCommand:
                if (undo != nullptr)
                    undo->redo();
                return true;
            case zoomToolCommand:
                // The editor receives a factory, not a finished tool. The button's address in the
                // class data is what currentToolBelongsTo later compares.
                editor.setToolFactory (std::make_unique<ToolCreator<ZoomWindowTool>> (new ToolClassData (zoomButton.get())));
                return true;
            case panToolCommand:
                editor.setToolFactory (std::make_unique<ToolCreator<PanTool>> (new ToolClassData (panButton.get())));
                return true;
            case fitToWindowCommand:
                editor.fitToWindow (false);
                return true;
            case cancelToolCommand:
                editor.cancelCurrentTool();
                return true;
            default:
                // False lets the manager try the next command target.
                return false;
        }
    }
}
