// Keys the content handles itself: Escape aborts at once, Ctrl switches the viewport between
// panning and moving objects; the window's activation reaches the activation tracker.

#include "shell/AppStatusMgr.h"
#include "document/Project.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "core/AppFlags.h"
#include "tests/common/SharedDisplay.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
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
        ASSERT_FALSE (manager->getQueuedRequests().empty());
        content().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (manager->getQueuedRequests().empty());   // no message loop ran
    }

    TEST_F (MainWindowTest, CtrlMovesObjectsInTheViewportWhileHeldOnCompositingOnly)
    {
        open();
        auto& viewport = *content().getViewport2D();
        const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), none, shift (juce::ModifierKeys::shiftModifier);
        viewport.setPanMode (true);

        struct Step { int tab; juce::ModifierKeys mods; bool panning; };
        const Step steps[] = {
            { 0, ctrl,  false },   // held: moving objects
            { 0, shift, true },    // released: panning again
            { 0, none,  true },
            { 1, ctrl,  true },    // not on the Style Editor tab
        };
        for (const auto& s : steps)
        {
            content().setCurrentEditorTab (s.tab);
            content().modifierKeysChanged (s.mods);
            EXPECT_EQ (s.panning, viewport.isPanMode()) << s.tab << " " << s.mods.getRawFlags();
        }
    }

    TEST_F (MainWindowTest, TheWindowsActivationReachesTheTrackerExceptDuringShutDown)
    {
        open();
        AppStatusMgr::resetForTesting();
        juce::Array<bool> heard;
        AppStatusMgr::getInstance()->setActivationHandler ([&] (bool active) { heard.add (active); });

        AppFlags::shuttingDown = true;
        window->activeWindowStatusChanged();
        AppFlags::shuttingDown = false;
        EXPECT_TRUE (heard.isEmpty());
        EXPECT_FALSE (AppStatusMgr::getInstance()->isInactive());

        // Going inactive is always told; becoming active only after that.
        const bool anyActive = juce::TopLevelWindow::getActiveTopLevelWindow() != nullptr;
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

        for (int expected : { 1, 2, 1, 2 })
        {
            content().switchTabsForTabKey (true);
            EXPECT_EQ (tabs.getCurrentTabIndex(), expected);
        }
        EXPECT_EQ (gui().getCurrentTab(), 0);   // the editor tabs stay

        content().switchTabsForTabKey (false);
        EXPECT_EQ (gui().getCurrentTab(), 1);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 2);
        content().switchTabsForTabKey (false);
        EXPECT_EQ (gui().getCurrentTab(), 0);

        // With the property panel in a column of its own two tabs stay: the second has no third.
        window->setSize (1500, 900);
        pane.dockToRight (true);
        ASSERT_EQ (tabs.getNumTabs(), 2);
        tabs.setCurrentTabIndex (0);
        content().switchTabsForTabKey (true);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
        content().switchTabsForTabKey (true);
        EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
    }
}
