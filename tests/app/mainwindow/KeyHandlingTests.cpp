// Keys the content handles itself: Escape aborts at once, Ctrl switches the viewport between
// panning and moving objects; the window's activation reaches the activation tracker. The keys of
// other editors reach their commands and the viewport.

#include "shell/AppStatusMgr.h"
#include "document/Project.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "core/AppFlags.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/ViewportFrame.h"
#include "document/Object2D.h"
#include "shell/widgets/AppCommandManager.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestImages.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    // The viewer's render is queued but kept from starting, so the queue has a known content
    // before the key is pressed. Escape is then handed to the content and the queue read on the
    // very next line, which catches an abort that is merely posted for later.
    TEST_F (MainWindowTest, EscapeAbortsTheQueuedRendersAtOnce)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto* manager = RenderManager::getInstance();
        RenderSuspendGuard holdBack (true, true);   // nothing starts: the queue can be read
        content().renderPreview();
        ASSERT_FALSE (manager->getQueuedRequests().empty());

        // Keys reach a window the user works in: the command goes to the active window's target.
        ASSERT_TRUE (activateWindow (*window));
        // Checked a second time because the window was activated in between: if that had emptied
        // the queue, the check after the key would pass without Escape having done anything.
        ASSERT_FALSE (manager->getQueuedRequests().empty());
        content().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (manager->getQueuedRequests().empty());   // no message loop ran
    }

    TEST_F (MainWindowTest, CtrlMovesObjectsInTheViewportWhileHeldOnCompositingOnly)
    {
        open();
        auto& viewport = *content().getViewport2D();
        const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), none, shift (juce::ModifierKeys::shiftModifier);
        // Starts from panning, so the first step can only see false if Ctrl itself switched the
        // viewport.
        viewport.setPanMode (true);

        struct Step { EditorTab tab; juce::ModifierKeys mods; bool panning; };
        // The steps share one viewport and their order matters. The row before the last leaves it
        // panning, so true in the last row means that Ctrl on the Style Editor tab changed
        // nothing. Right after the first row the viewport would still be moving objects, and the
        // same expectation would test something else.
        const Step steps[] = {
            { EditorTab::compositing, ctrl,  false },   // held: moving objects
            { EditorTab::compositing, shift, true },    // released: panning again
            { EditorTab::compositing, none,  true },
            { EditorTab::styleEditor, ctrl,  true },    // not on the Style Editor tab
        };
        for (const auto& s : steps)
        {
            // The tab is set before the modifiers are reported, since what Ctrl does depends on
            // the tab that is current at that moment.
            content().setCurrentEditorTab (s.tab);
            content().modifierKeysChanged (s.mods);
            EXPECT_EQ (s.panning, viewport.isPanMode()) << tabIndex (s.tab) << " " << s.mods.getRawFlags();
        }
    }

    TEST_F (MainWindowTest, TheWindowsActivationReachesTheTrackerExceptDuringShutDown)
    {
        open();
        AppStatusMgr::resetForTesting();
        juce::Array<bool> heard;
        // The handler captures the local array by reference, so it must not be called once this
        // test has returned.
        AppStatusMgr::getInstance()->setActivationHandler ([&] (bool active) { heard.add (active); });

        // The flag is global. It goes back to false before anything is checked, so a failing check
        // cannot leave the rest of the program believing that it is shutting down.
        AppFlags::shuttingDown = true;
        window->activeWindowStatusChanged();
        AppFlags::shuttingDown = false;
        EXPECT_TRUE (heard.isEmpty());
        EXPECT_FALSE (AppStatusMgr::getInstance()->isInactive());

        // Going inactive is always told; becoming active only after that.
        const bool anyActive = juce::TopLevelWindow::getActiveTopLevelWindow() != nullptr;
        // Whether one of the program's windows is active depends on the display, so both outcomes
        // are accepted, but each exactly. With an active window the tracker was never inactive and
        // nothing is heard; with none it turns inactive and a single false is heard.
        window->activeWindowStatusChanged();
        EXPECT_EQ (anyActive, ! AppStatusMgr::getInstance()->isInactive());
        EXPECT_EQ (anyActive ? juce::Array<bool>() : juce::Array<bool> ({ false }), heard);
        AppStatusMgr::resetForTesting();
    }
}

#include "ui/propertypane/PropertyPane.h"

namespace quill::test
{
    TEST_F (MainWindowTest, CtrlTabWalksTheSidePanesSecondAndThirdTabsAndTabAloneTheEditorTabs)
    {
        open();
        auto& pane = *gui().getPropertyPane();
        auto& tabs = pane.getTabs();
        ASSERT_EQ (tabs.getNumTabs(), 3);
        tabs.setCurrentTabIndex (0);

        // Starting at tab 0 the calls give 1, 2, 1, 2: after the last tab the walk returns to the
        // second one and does not pass through 0 again.
        for (int expected : { 1, 2, 1, 2 })
        {
            content().switchTabsForTabKey (true);
            EXPECT_EQ (tabs.getCurrentTabIndex(), expected);
        }
        EXPECT_EQ (gui().getCurrentTab(), EditorTab::compositing);   // the editor tabs stay

        // With false it is the editor tabs that move. The side pane still stands at 2, where the
        // loop above left it, and the check of that index shows that the two walks are
        // independent.
        content().switchTabsForTabKey (false);
        EXPECT_EQ (gui().getCurrentTab(), EditorTab::styleEditor);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 2);
        content().switchTabsForTabKey (false);
        EXPECT_EQ (gui().getCurrentTab(), EditorTab::compositing);

        // With the property panel in a column of its own two tabs stay: the second has no third.
        window->setSize (1500, 900);
        pane.dockToRight (true);
        // Docking takes one tab out of the pane, from three to two. The walk below depends on that
        // count, hence the assertion.
        ASSERT_EQ (tabs.getNumTabs(), 2);
        // Back to the first tab, so that one call has somewhere to go (0 to 1) and the next one
        // shows that the walk stays at 1 instead of wrapping to 0.
        tabs.setCurrentTabIndex (0);
        content().switchTabsForTabKey (true);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
        content().switchTabsForTabKey (true);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
    }
}

namespace quill::test
{
    /** The menu item of a command in a menu, or null. */
    static const juce::PopupMenu::Item* findCommandItem (const juce::PopupMenu& menu, int commandID)
    {
        // The second argument makes the iterator descend into submenus. The first item with the ID
        // wins. The returned pointer refers to an item stored inside the menu, so it is valid only
        // as long as that menu lives and is not changed.
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().itemID == commandID)
                return &i.getItem();
        return nullptr;
    }

    TEST_F (MainWindowTest, TheEditorKeysMapToTheirCommandsAndShowInTheMenus)
    {
        open();
        auto& mappings = *AppCommandManager::get()->getKeyMappings();
        const int ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier, none = 0;

        struct Binding { int key; int mods; int command; };
        // A command of 0 is what JUCE's key mapping set returns when no command has the key. The
        // rows ending in 0 therefore demand that the key is not mapped; giving such a key to a
        // command makes them fail.
        const Binding bindings[] = {
            { 'c', ctrl, CommandIds::copy }, { 'v', ctrl, CommandIds::paste }, { 'z', ctrl, CommandIds::undo },
            { 'y', ctrl, CommandIds::redo }, { 'h', ctrl, CommandIds::undoHistory },
            { 'o', ctrl, CommandIds::loadImage }, { 's', ctrl, CommandIds::save }, { 'z', ctrl | shift, CommandIds::redo },
            { '+', none, CommandIds::zoomIn }, { '+', shift, CommandIds::zoomIn }, { '=', none, CommandIds::zoomIn },
            { juce::KeyPress::numberPadAdd, none, CommandIds::zoomIn },
            { '-', none, CommandIds::zoomOut }, { juce::KeyPress::numberPadSubtract, none, CommandIds::zoomOut },
            // The content's own keys stay free: Tab switches editor tabs, Ctrl+Tab the pane's.
            { juce::KeyPress::tabKey, none, 0 }, { juce::KeyPress::tabKey, ctrl, 0 },
            { juce::KeyPress::escapeKey, none, 0 }, { juce::KeyPress::leftKey, none, 0 },
        };
        // The text character is passed as 0, which JUCE treats as matching whatever character the
        // mapping holds. Only key code and modifiers decide, and letters compare without regard to
        // case, so 'c' also finds a mapping made with 'C'.
        for (const auto& b : bindings)
            EXPECT_EQ (b.command, mappings.findCommandForKeyPress (juce::KeyPress (b.key, b.mods, 0))) << b.key << " " << b.mods;

        // The menus' key column lists a command item's keys, the table's key first.
        const auto file = gui().getMenuForIndex (0, {}), edit = gui().getMenuForIndex (1, {});
        // Holds the menu by reference, as the items found later point into it. That is why both
        // menus are kept in named variables above rather than fetched anew for each row.
        struct Shown { const juce::PopupMenu& menu; int command; char key; };
        const Shown shown[] = { { file, CommandIds::loadImage, 'o' }, { file, CommandIds::save, 's' },
                                { edit, CommandIds::undo, 'z' }, { edit, CommandIds::redo, 'y' } };
        for (const auto& s : shown)
        {
            auto* item = findCommandItem (s.menu, s.command);
            ASSERT_NE (item, nullptr) << s.command;
            EXPECT_EQ (item->commandManager, AppCommandManager::get());
            // JUCE's menus take the shortcut text from the item's command manager in the same way,
            // so this reads what the user sees. Redo shows why the order counts: it has both
            // Ctrl+Y and Ctrl+Shift+Z, and Ctrl+Y must come first.
            const auto keys = item->commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (s.command);
            ASSERT_FALSE (keys.isEmpty()) << s.command;
            EXPECT_EQ (juce::KeyPress (s.key, ctrl, 0), keys.getFirst()) << s.command;
        }
    }

    TEST_F (MainWindowTest, PlusMinusArrowsAndTheMiddleButtonZoomAndPanTheViewportThroughTheWindow)
    {
        open();
        ASSERT_TRUE (activateWindow (*window));
        ASSERT_NE (content().openImage (writePhotoFile ("keys-photo.png", 451, 300).getFullPathName()), nullptr);
        auto& viewport = *content().getViewport2D();
        viewport.setPreviewImage (makeFilledImage (451, 300, 0xff204060));
        viewport.setZoom (1.0f);
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);

        // Through the window as a user types, with the focus in the viewport after a click.
        const auto centre = viewport.getLocalBounds().getCentre().toFloat();
        // The peer expects mouse positions relative to its own component, while the centre is in
        // the viewport's coordinates. The pointer itself, set a few lines below, needs screen
        // coordinates instead.
        const auto inPeer = peer->getComponent().getLocalPoint (&viewport, centre);
        // Reports which buttons are down at a position. The first call with a button is the press,
        // a further call with the same button at another place is a drag, and a call with no
        // buttons is the release.
        auto press = [&] (juce::Point<float> at, juce::ModifierKeys buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        };
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (viewport.localPointToGlobal (centre));
        const juce::ModifierKeys middle (juce::ModifierKeys::middleButtonModifier);
        // Press and release at the same spot: the viewport gets the keyboard focus, and with no
        // movement in between there is no drag.
        press (inPeer, middle);
        press (inPeer, {});
        EXPECT_TRUE (viewport.hasKeyboardFocus (false));

        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('+', 0, '+')));
        // The step size is left open. Plus must end above 1.0, and minus must end below what plus
        // reached, not necessarily at 1.0 again.
        const float in = viewport.getZoom();
        EXPECT_GT (in, 1.0f);
        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('-', 0, '-')));
        EXPECT_LT (viewport.getZoom(), in);

        const float zoom = viewport.getZoom();
        const auto area = viewport.getContentArea().toFloat();
        struct Arrow { int key; juce::Point<float> shift; };
        // Each arrow moves the view by a tenth of the content area, in screen pixels and against
        // the arrow's direction. The offset is kept in image units, so the checks divide by the
        // zoom: for an area 800 wide at zoom 2 the right key must change the x offset by -80 / 2 =
        // -40.
        const Arrow arrows[] = { { juce::KeyPress::rightKey, { -area.getWidth() / 10.0f, 0 } }, { juce::KeyPress::leftKey, { area.getWidth() / 10.0f, 0 } },
                                 { juce::KeyPress::downKey, { 0, -area.getHeight() / 10.0f } }, { juce::KeyPress::upKey, { 0, area.getHeight() / 10.0f } } };
        for (const auto& a : arrows)
        {
            const auto before = viewport.getOffset();
            EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (a.key)));
            EXPECT_NEAR (before.x + a.shift.x / zoom, viewport.getOffset().x, 1e-3) << a.key;
            EXPECT_NEAR (before.y + a.shift.y / zoom, viewport.getOffset().y, 1e-3) << a.key;
            EXPECT_FALSE (viewport.isFitToWindow());
        }

        // The middle button pans also while Ctrl picks objects, moving none and recording no step.
        content().modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
        // Needed for the rest to mean anything: in pan mode the drag below would pan anyway and
        // say nothing about the middle button.
        ASSERT_FALSE (viewport.isPanMode());
        auto* object = dynamic_cast<Object2D*> (content().getActiveObject());
        ASSERT_NE (object, nullptr);
        const juce::Point<float> objectAt { object->getX(), object->getY() };
        // Both the flag and the text are remembered. If there already was a step to undo, a new
        // one would leave canUndo() true, and only the description could give it away.
        const bool couldUndo = ProjectLevelUndo::getInstance()->canUndo();
        const auto undoText = ProjectLevelUndo::getInstance()->getUndoDescription();
        const auto before = viewport.getOffset();
        press (inPeer, middle);
        // The picture follows the drag: 30 right and 20 up at zoom 2 changes the offset by +15 and
        // -10. The release comes at the same position as the drag and so adds no movement.
        press (inPeer + juce::Point<float> (30, -20), middle);
        press (inPeer + juce::Point<float> (30, -20), {});
        EXPECT_NEAR (before.x + 30 / zoom, viewport.getOffset().x, 1e-3);
        EXPECT_NEAR (before.y - 20 / zoom, viewport.getOffset().y, 1e-3);
        EXPECT_EQ (objectAt, juce::Point<float> (object->getX(), object->getY()));
        EXPECT_EQ (couldUndo, ProjectLevelUndo::getInstance()->canUndo());
        EXPECT_EQ (undoText, ProjectLevelUndo::getInstance()->getUndoDescription());
        EXPECT_FALSE (viewport.isPanMode());
    }
}

#include "app/mainwindow/FileCommandServices.h"
#include "app/savedialog/RunSaveDialog.h"
#include "foundation/DialogService.h"
#include "tests/kit/TestSupport.h"

namespace quill::test
{
    namespace
    {
        /** Once a modal window shows, does to it what the user does to close it; a window still
            open after ten seconds is closed by force (and said so). */
        struct CloseWhenShown : private juce::Timer
        {
            // The timer starts here, so the object has to exist before the call that opens the
            // modal window. That call blocks in its own message loop, and it is this loop that
            // delivers the callbacks. Destroying the object stops the timer.
            explicit CloseWhenShown (std::function<void (juce::Component&)> a) : action (std::move (a))    { startTimer (50); }

            bool closedByForce = false;

        private:
            void timerCallback() override
            {
                auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                // The window must be on screen and have a peer before the action runs, because the
                // action may send keys through that peer. Until then, and again once the action
                // has run, the callbacks only count.
                if (modal != nullptr && modal->isShowing() && modal->getPeer() != nullptr && ! done)
                {
                    // Set before the action runs, so that a callback arriving while the action is
                    // still at work does not repeat it.
                    done = true;
                    action (*modal);
                }
                else if (++ticks > 200)
                {
                    stopTimer();
                    closedByForce = true;
                    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
                }
            }

            std::function<void (juce::Component&)> action;
            bool done = false;
            int ticks = 0;
        };

        // Uses the peer without a check, relying on timerCallback() to call it only for a window
        // that has one.
        void pressEscape (juce::Component& modal)    { modal.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)); }

        void clickButton (juce::Component& modal, const juce::String& text)
        {
            // A std::function, since the search calls itself. It goes depth first and returns the
            // first button whose text matches exactly, at whatever depth the dialog placed it.
            std::function<juce::Button* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Button*
            {
                if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getButtonText() == text)
                    return b;
                for (auto* child : c.getChildren())
                    if (auto* found = find (*child))
                        return found;
                return nullptr;
            };
            if (auto* button = find (modal))
                button->triggerClick();
            else
                ADD_FAILURE() << "no button " << text << " in " << modal.getName();
        }
    }

    // Whatever window of the program took the keys and closed, the main window has them again:
    // its X window holds the focus (without it keys reach the program only under the pointer,
    // and a key sent to the window counts no Ctrl) and a component of it takes them.
    TEST_F (MainWindowTest, TheMainWindowHasTheKeysAgainWhenADialogABoxOrAMenuCloses)
    {
        // The save dialog as start-up installs it for the Save command.
        SaveDialogRunner::Scoped saveDialog { std::function<bool (SaveDialogRequest&, SaveDialogAnswer&)> (
            [] (SaveDialogRequest& request, SaveDialogAnswer&)
            {
                // The choices go into locals and the answer stays untouched, which is enough here
                // because the cases leave this dialog by Escape or Cancel.
                juce::String name = request.proposedName;
                ImageSaveOptions options;
                std::unique_ptr<XImage> image;
                int type = request.typeIndex;
                bool fullSize = false;
                return runSaveDialog (name, options, image, type, fullSize, request.types, std::move (request.image), request.imageKind,
                                      request.sourceFlags, request.sourceSize, request.object, nullptr);
            }) };
        open();
        ASSERT_NE (content().openImage (writePhotoFile().getFullPathName()), nullptr);
        auto& commands = *AppCommandManager::get();
        struct Case { const char* what; std::function<void()> run; };
        // Each case makes its closer first and then a call that returns only when the window has
        // closed; for the commands, the false asks for a direct, synchronous call. So
        // closedByForce is final when it is read.
        const Case cases[] = {
            { "the Save dialog, Escape", [&] { CloseWhenShown c (pressEscape); commands.invokeDirectly (CommandIds::save, false); EXPECT_FALSE (c.closedByForce); } },
            { "the Save dialog, Cancel", [&] { CloseWhenShown c ([] (auto& m) { clickButton (m, "Cancel"); }); commands.invokeDirectly (CommandIds::save, false); EXPECT_FALSE (c.closedByForce); } },
            { "a box, OK", [&] { CloseWhenShown c ([] (auto& m) { clickButton (m, "OK"); });
                                 getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", "A box", "OK", window.get());
                                 EXPECT_FALSE (c.closedByForce); } },
            { "a menu, Escape", [&] { CloseWhenShown c (pressEscape); gui().getMenuForIndex (0, {}).show(); EXPECT_FALSE (c.closedByForce); } },
        };
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        auto hasTheKeys = [&]
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            // Two levels of focus must agree: the system's focus on the window's peer, and JUCE's
            // focus on a component inside the window. The window itself does not satisfy
            // isParentOf().
            return peer->isFocused() && focused != nullptr && window->isParentOf (focused);
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Other test programs on the display take the focus now and then: a few tries.
            bool back = false;
            // An attempt repeats the whole case, including opening and closing the window, and the
            // first success ends the loop. Only the focus gets this leniency: a window closed by
            // force in any attempt has already failed the test.
            for (int attempt = 0; attempt < 4 && ! back; ++attempt)
            {
                ASSERT_TRUE (activateWindow (*window));
                // Gives the focus to the main window first, so that there is something for the
                // dialog, box or menu to take away and hand back.
                content().grabKeyboardFocus();
                c.run();
                back = runMessageLoopUntil (hasTheKeys, 2000);
            }
            EXPECT_TRUE (back) << "X focus in the window: " << peer->isFocused();
        }
    }
}

namespace quill::test
{
    // In the simple layout the zoom commands stay off (they belong to the standard layout's
    // Compositing tab), and the viewport steps its zoom on their keys itself, as it pans on the
    // arrows.
    TEST_F (MainWindowTest, TheZoomKeysStepTheSimpleLayoutsViewport)
    {
        // Set before open(), so that the window is built with this layout; the assertion on
        // getSimpleGUI() confirms it.
        AppSettings::set ("layout.gui.mode", "simple");
        open();
        ASSERT_NE (content().getSimpleGUI(), nullptr);
        ASSERT_TRUE (activateWindow (*window));
        ASSERT_NE (content().openImage (writePhotoFile ("simple-keys-photo.png", 451, 300).getFullPathName()), nullptr);
        auto& viewport = *content().getViewport2D();
        viewport.setPreviewImage (makeFilledImage (451, 300, 0xff204060));
        // With these commands off, a zoom change further down cannot be their work and must come
        // from the viewport.
        for (int id : { CommandIds::zoomOneToOne, CommandIds::zoomIn, CommandIds::zoomOut })
            EXPECT_FALSE (isCommandActive (id)) << id;

        // Through the window as a user types, with the focus in the viewport after a click.
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto centre = viewport.getLocalBounds().getCentre().toFloat();
        const auto inPeer = peer->getComponent().getLocalPoint (&viewport, centre);
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (viewport.localPointToGlobal (centre));
        const juce::ModifierKeys middle (juce::ModifierKeys::middleButtonModifier);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, middle, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, {}, 0.0f, 0.0f, juce::Time::getMillisecondCounter());
        // An assertion rather than an expectation: without the focus the keys would not arrive at
        // the viewport, and each row below would fail for the wrong reason.
        ASSERT_TRUE (viewport.hasKeyboardFocus (false));

        const int shift = juce::ModifierKeys::shiftModifier;
        struct Key { int code, mods; juce::juce_wchar text; bool in; };
        // The number pad's plus and minus have key codes of their own in JUCE, apart from '+' and
        // '-', so they need their own rows even though they type the same characters.
        const Key keys[] = { { '+', 0, '+', true }, { '+', shift, '+', true }, { '=', 0, '=', true }, { juce::KeyPress::numberPadAdd, 0, '+', true },
                             { '-', 0, '-', false }, { juce::KeyPress::numberPadSubtract, 0, '-', false } };
        for (const auto& k : keys)
        {
            // Resets the zoom for each key, so that a row is measured against 1.0 and not against
            // what earlier keys left behind.
            viewport.setZoom (1.0f);
            EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (k.code, k.mods, k.text))) << k.code;
            if (k.in)
                EXPECT_GT (viewport.getZoom(), 1.0f) << k.code << " " << k.mods;
            else
                EXPECT_LT (viewport.getZoom(), 1.0f) << k.code;
        }
        // Keys with Ctrl stay the window's.
        viewport.setZoom (1.0f);
        // The result is ignored, as it does not matter here whether something else uses the key;
        // the zoom must simply remain exactly as set.
        peer->handleKeyPress (juce::KeyPress ('-', juce::ModifierKeys::ctrlModifier, 0));
        EXPECT_EQ (viewport.getZoom(), 1.0f);
    }
}
