// The property pane in the real main window: it holds the page in the standard layout, the
// content component answers for it, and it docks at 1250 pixels and not at 1249.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/common/GoldenImages.h"
#include "tests/common/ScriptedDialogService.h"
#include "tests/common/SharedDisplay.h"
#include "tests/common/TestSupport.h"
#include "app/mainwindow/CommandIds.h"
#include "document/undo/ProjectLevelUndo.h"
#include "ui/properties/PropertyPage.h"
#include "ui/propertypane/PropertyPane.h"

namespace quill::test
{
    namespace
    {
        /** The window sized so that the standard layout is `width` pixels wide. */
        void sizeLayout (QuillMainWindow& w, StandardGUI& gui, int width)
        {
            w.setSize (w.getWidth() + width - gui.getWidth(), 900);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    }

    TEST_F (MainWindowTest, ThePropertyPaneHoldsThePageAndDocksFrom1250Pixels)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        auto& w = open();

        auto* pane = content().getPropertyPane();
        ASSERT_NE (nullptr, pane);
        EXPECT_EQ (pane, gui().getPropertyPane());
        EXPECT_EQ (pane->getPreviewViewport(), content().getPropertyPanePreviewViewport());
        EXPECT_EQ (gui().getPropertyPage(), &pane->getPage());
        EXPECT_EQ (juce::StringArray ({ "Projects", "Styles", "Properties + Preview" }), pane->getTabs().getTabNames());

        content().showPropertyPane();
        EXPECT_TRUE (pane->isPropertiesPageShown());
        EXPECT_TRUE (gui().getPropertyPage()->isShowing());

        sizeLayout (w, gui(), 1249);
        ASSERT_EQ (1249, gui().getWidth());
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (0, pane->getMode());
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ ("There is no enough space to dock the property panel to right edge.", dialogs.getCalls().back().message);

        sizeLayout (w, gui(), 1250);
        ASSERT_EQ (1250, gui().getWidth());
        pane->getDockButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (1, pane->getMode());
        EXPECT_TRUE (gui().getPropertyPage()->isShowing());
        EXPECT_GE (pane->getWidth(), 633);
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "propertypane-docked-1250");

        // Narrower: back in the tabs; wider: docked again, as the user left it.
        sizeLayout (w, gui(), 1200);
        EXPECT_EQ (0, pane->getMode());
        sizeLayout (w, gui(), 1300);
        EXPECT_EQ (1, pane->getMode());

        // The separate-panel command explodes it and puts it back.
        ASSERT_TRUE (isCommandActive (CommandIds::separatePanel));
        EXPECT_FALSE (isCommandActive (CommandIds::showStyleBrowser));
        content().invokeDirectly (CommandIds::separatePanel, false);
        EXPECT_TRUE (pane->isExploded());
        EXPECT_TRUE (isCommandActive (CommandIds::showStyleBrowser));
        EXPECT_EQ (3, pane->getFloatingWindows().size());
        // Without "floatwindowsondesktop" they float over the standard layout, which takes the
        // pane's column back.
        for (int i = 0; i < 3; ++i)
            pane->getFloatingWindows()[i]->setBounds (60 + 330 * i, 140 + 40 * i, 320, 420);
        // Which floating window's title draws active follows the keyboard focus, and another
        // program on the shared display can take the focus at any moment: the picture is taken
        // with the focus in the main window's own content, where every floating title is drawn
        // inactive whether this program is in front or not.
        EXPECT_TRUE (prepareForSnapshot (w));
        content().grabKeyboardFocus();
        auto anyFloatingActive = [pane]
        {
            for (auto* f : pane->getFloatingWindows())
                if (f->isActiveWindow())
                    return true;
            return false;
        };
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! anyFloatingActive(); }, 5000));
        movePointerOutOf (w);
        expectMatchesGolden (XImage (paintOverWhite (w)), "mainwindow", "propertypane-exploded");
        content().invokeDirectly (CommandIds::separatePanel, false);
        EXPECT_FALSE (pane->isExploded());

        // Shut-down writes the pane's layout.
        content().saveLayouts();
        EXPECT_TRUE (AppSettings::contains ("layout.propertypane.mode"));
        EXPECT_TRUE (AppSettings::contains ("layout.propertypane.size"));
    }
}

#include "document/Object.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"

namespace quill::test
{
    // A node's "Properties" brings the pane's page forward, whichever tab the pane showed.
    TEST_F (MainWindowTest, ANodesPropertiesCommandShowsThePanesPropertyPage)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("node-properties.png", 40, 30).getFullPathName()), nullptr);
        content().setCurrentEditorTab (1);
        auto* pane = content().getPropertyPane();
        ASSERT_NE (nullptr, pane);
        pane->getTabs().setCurrentTabIndex (0);   // "Projects"
        ASSERT_FALSE (pane->isPropertiesPageShown());

        auto* editor = content().getGraphEditor();
        ASSERT_NE (nullptr, editor);
        auto* node = editor->findNodeForFilter (content().getActiveObject()->getGraphManager()->getSourceFilter());
        ASSERT_NE (nullptr, node);
        EXPECT_EQ (1, node->performCommand (6, nullptr));
        EXPECT_TRUE (pane->isPropertiesPageShown());

        // The node previews the tab asked for end here, not in a later test's window.
        auto* manager = RenderManager::getInstance();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem(); }, 20000));
    }
}
