/*
 * Drives an editor control by command id, key press, button click and mouse event, then checks the
 * command info, the current tool and the zoom that result. A ControlRig registers its control with
 * a command manager of its own, so keys and buttons have a route to the control's commands without
 * any application around them. Direct calls are checked at once, while results that come through
 * the message loop are awaited with runMessageLoopUntil. Tools are compared by pointer or by type,
 * because it matters whether a tool came back or was made anew.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "ui/editor/EditorControl.h"
#include "ui/editor/PanTool.h"
#include "ui/editor/ZoomWindowTool.h"
#include "shell/widgets/AppCommandManager.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A control with one tool surface and a picture, under a command manager of its own. */
    struct ControlRig
    {
        // The surface has to be there before the picture, which goes on layer 3. At 500 x 400 the
        // picture is larger than the editor's 280 x 160 on both axes, so a fit has to shrink it.
        ControlRig()
        {
            control.getEditor().addSurface (std::make_unique<DrawingSurface> (control.getEditor(), 3));
            control.setBounds (0, 0, 300, 200);
            control.getEditor().setBounds (0, 0, 280, 160);
            control.getEditor().addDisplayObject (new BackgroundImageObject (new XImage (500, 400, true)), 3);
            manager.registerAllCommandsForTarget (&control);
            manager.setFirstCommandTarget (&control);
        }
        // The manager outlives the control and holds a plain pointer to it, so the pointer is
        // cleared before the members are destroyed.
        ~ControlRig() { manager.setFirstCommandTarget (nullptr); }

        // Asks the control itself, not the manager, whose copy of the info dates from
        // registration. The flags and descriptions are therefore those of the moment of the call.
        juce::ApplicationCommandInfo info (juce::CommandID id)
        {
            juce::ApplicationCommandInfo result (id);
            control.getCommandInfo (id, result);
            return result;
        }

        // Members are built in this order and destroyed in reverse: the manager must exist before
        // it is installed and must still exist while the control goes.
        juce::ApplicationCommandManager manager;
        AppCommandManager::Scoped installed { manager };
        EditorControl control;
    };

    // An action without effect. It returns true because the undo manager drops an action whose
    // perform fails, and the tests need it to stay in the history.
    struct Step : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };

    struct CancellableTool : Tool { CancellableTool() { flags = Tool::suspendable; } };
}

TEST (EditorControl, CommandsHaveTheirNamesCategoriesKeysAndStates)
{
    ControlRig rig;
    juce::Array<juce::CommandID> ids;
    rig.control.getAllCommands (ids);
    // The comparison covers the order of the ids as well as their presence.
    EXPECT_EQ (ids, (juce::Array<juce::CommandID> { 8393, 8394, 8395, 8396, 8397, 8398 }));

    struct Case { juce::CommandID id; const char* name; const char* category; juce::KeyPress key; bool active; };
    // Undo and Redo are expected to be disabled because this rig is given no undo history.
    const Case cases[] = {
        { 8393, "Undo", "Edit", juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0), false },
        { 8394, "Redo", "Edit", juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0), false },
        { 8395, "Zoom tool", "View", {}, true },
        { 8396, "Pan tool", "Edit", {}, true },
        { 8397, "Fit to window", "Edit", {}, true },
        { 8398, "Cancel current tool", "Edit", juce::KeyPress (juce::KeyPress::escapeKey), true },
    };
    for (const auto& c : cases)
    {
        const auto info = rig.info (c.id);
        EXPECT_EQ (info.shortName, c.name);
        EXPECT_EQ (info.categoryName, c.category) << c.name;
        // A default-built KeyPress is not valid and stands here for "no key expected".
        if (c.key.isValid())
        {
            ASSERT_EQ (info.defaultKeypresses.size(), 1) << c.name;
            EXPECT_EQ (info.defaultKeypresses[0], c.key) << c.name;
        }
        else
        {
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << c.name;
        }
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, c.active) << c.name;
        // Undo and Redo are left out, since their description names a transaction and not the
        // command.
        if (c.id >= 8395)
            EXPECT_EQ (info.description, c.name);
    }
    EXPECT_FALSE (rig.control.perform (juce::ApplicationCommandTarget::InvocationInfo (8399)));
}

TEST (EditorControl, UndoAndRedoDescribeWhatEachWouldDo)
{
    ControlRig rig;
    juce::UndoManager undo;
    rig.control.getEditor().setUndoManager (&undo);
    // Each step opens its own transaction. Without the second call both steps would share one, and
    // a single undo would take back both.
    undo.beginNewTransaction ("Fill rectangle");
    undo.perform (new Step());
    undo.beginNewTransaction ("Paint stroke");
    undo.perform (new Step());
    EXPECT_EQ (rig.info (8393).description, "Paint stroke");
    EXPECT_TRUE ((rig.info (8394).flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    rig.control.invokeCommand (8393);
    EXPECT_EQ (rig.info (8393).description, "Fill rectangle");
    EXPECT_EQ (rig.info (8394).description, "Paint stroke");   // what Redo restores
    EXPECT_TRUE ((rig.info (8394).flags & juce::ApplicationCommandInfo::isDisabled) == 0);
    rig.control.invokeCommand (8394);
    EXPECT_EQ (rig.info (8393).description, "Paint stroke");
}

TEST (EditorControl, ThePanButtonRunsItsCommandAndShowsItselfOn)
{
    ControlRig rig;
    auto& pan = rig.control.getPanButton();
    pan.triggerClick();
    // triggerClick only posts a message, so the tool appears once the loop has run. This has to be
    // an ASSERT, because the next line dereferences the current tool.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<PanTool*> (rig.control.getEditor().getCurrentTool()) != nullptr; }, 2000));
    EXPECT_EQ (rig.control.getEditor().getCurrentTool()->getClassData()->component, &pan);
    EXPECT_TRUE (pan.getToggleState());
    EXPECT_TRUE ((rig.info (8396).flags & juce::ApplicationCommandInfo::isTicked) != 0);
    EXPECT_TRUE ((rig.info (8395).flags & juce::ApplicationCommandInfo::isTicked) == 0);

    rig.control.invokeCommand (8395);
    EXPECT_NE (dynamic_cast<ZoomWindowTool*> (rig.control.getEditor().getCurrentTool()), nullptr);
    EXPECT_TRUE (rig.control.getZoomButton().getToggleState());
    EXPECT_TRUE ((rig.info (8395).flags & juce::ApplicationCommandInfo::isTicked) != 0);
    // The buttons follow the ticked states once the command manager has told them.
    runMessageLoopUntil ([&] { return ! pan.getToggleState(); }, 2000);
    // The result of the wait is ignored; after a timeout it is this check that fails.
    EXPECT_FALSE (pan.getToggleState());
}

TEST (EditorControl, ThePanToolOverASuspendableToolBringsThatToolBack)
{
    ControlRig rig;
    auto& editor = rig.control.getEditor();
    editor.setToolFactory (std::make_unique<ToolCreator<CancellableTool>> (new ToolClassData()));
    // The reference keeps the tool alive while it is suspended, so the pointer comparisons below
    // are meaningful.
    const Tool::Ptr brush (editor.getCurrentTool());
    rig.control.invokeCommand (8396);
    EXPECT_EQ (editor.getPreviousTool(), brush.get());
    // Although a new factory of the same tool type is set, the suspended instance is expected
    // back, not a second one.
    editor.setToolFactory (std::make_unique<ToolCreator<CancellableTool>> (new ToolClassData()));
    EXPECT_EQ (editor.getCurrentTool(), brush.get());
}

TEST (EditorControl, EscapeCancelsThroughTheCommandManager)
{
    ControlRig rig;
    auto& editor = rig.control.getEditor();
    editor.setToolFactory (std::make_unique<ToolCreator<CancellableTool>> (new ToolClassData()));
    // Holding the first tool also keeps its address in use, so its replacement cannot be mistaken
    // for it.
    const Tool::Ptr first (editor.getCurrentTool());
    // The mapping for Escape comes from the command's default key press, which the manager took
    // over when the rig registered the commands.
    EXPECT_TRUE (rig.manager.getKeyMappings()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &rig.control));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getCurrentTool() != first.get(); }, 2000));
    EXPECT_NE (dynamic_cast<CancellableTool*> (editor.getCurrentTool()), nullptr);
}

TEST (EditorControl, ZoomButtonDoubleClicksAndViewChanges)
{
    ControlRig rig;
    auto& editor = rig.control.getEditor();
    auto& zoom = rig.control.getZoomButton();
    rig.control.resized();
    EXPECT_EQ (zoom.getBounds(), juce::Rectangle<int> (35, 170, 32, 32));
    EXPECT_EQ (rig.control.getFitButton().getBounds(), juce::Rectangle<int> (68, 170, 32, 32));

    // The event names the zoom button as its component but goes to the control's handler, which
    // has to tell from the component whose double click it is.
    rig.control.mouseDoubleClick (mouseEvent (zoom, { 5, 5 }, {}, { 5, 5 }, 2));
    EXPECT_DOUBLE_EQ (editor.getZoom(), 0.4);   // min (280 / 500, 160 / 400)
    rig.control.mouseDoubleClick (mouseEvent (zoom, { 5, 5 }, juce::ModifierKeys::ctrlModifier, { 5, 5 }, 2));
    EXPECT_DOUBLE_EQ (editor.getZoom(), 1.0);
    rig.control.mouseDoubleClick (mouseEvent (rig.control.getPanButton(), { 5, 5 }, {}, { 5, 5 }, 2));
    EXPECT_DOUBLE_EQ (editor.getZoom(), 1.0);   // only the zoom button's

    auto& fit = rig.control.getFitButton();
    for (auto change : std::vector<std::function<void()>> { [&] { editor.zoomAroundPoint (10, 10, 2.0); },
                                                           [&] { editor.setZoom (0.7); },
                                                           [&] { rig.control.invokeCommand (8397); } })
    {
        // Set without notification, so that switching the button on does not run its click
        // handling. Each change of view must then switch it off again, even the fit command
        // itself.
        fit.setToggleState (true, juce::dontSendNotification);
        change();
        EXPECT_FALSE (fit.getToggleState());
    }
}
