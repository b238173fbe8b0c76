// Screenshots of the main window under the virtual display, texts in the pinned typeface.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/mainwindow/MainWindowFixture.h"
#include "document/undo/ProjectLevelUndo.h"
#include "tests/common/GoldenImages.h"
#include "tests/common/SharedDisplay.h"
#include "tests/common/TestSupport.h"

namespace quill::test
{
    namespace
    {
        juce::File writeTestPhoto()
        {
            juce::Image image (juce::Image::RGB, 64, 48, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::darkcyan);
            auto file = testTempFolder().getChildFile ("screenshot-photo.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }

        /** The top-level window of an open popup menu, null when none is open. */
        juce::Component* findOpenMenu (juce::Component& except)
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = desktop.getNumComponents(); --i >= 0;)
                if (auto* c = desktop.getComponent (i); c != &except && c->isShowing() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
                    return c;
            return nullptr;
        }
    }

    TEST_F (MainWindowTest, StandardLayoutOnEachTab)
    {
        // Undo shows greyed out with nothing to undo, whatever earlier tests of this process left.
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& w = open();
        ASSERT_NE (content().openImage (writeTestPhoto().getFullPathName()), nullptr);   // the painting tab needs one
        const char* names[] = { "tab0-compositing", "tab1-style-editor", "tab2-freehand-painting", "tab3-batch" };
        for (int tab = 0; tab < 4; ++tab)
        {
            gui().getEditorTabs().setCurrentTabIndex (tab);
            ASSERT_EQ (gui().getCurrentTab(), tab);
            if (tab == 3)
            {
                // The batch tab's first editor takes the focus when first painted; its caret blinks.
                snapshotActiveWindow (w);
                juce::Component::unfocusAllComponents();
            }
            expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", names[tab]);
        }
    }

    TEST_F (MainWindowTest, OpenFileMenu)
    {
        auto& w = open();
        // The menu's items read their commands' states through the active window, and nothing
        // runs the message loop between opening the menu and painting it: no pointer reaches it.
        ASSERT_TRUE (activateWindow (w));
        auto menu = gui().getMenuForIndex (0, "File");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ w.getScreenX() + 10, w.getScreenY() + 40, 1, 1 }));
        auto* menuWindow = findOpenMenu (w);
        ASSERT_NE (menuWindow, nullptr);
        const XImage shot (paintOverWhite (*menuWindow));
        juce::PopupMenu::dismissAllActiveMenus();
        expectMatchesGolden (shot, "mainwindow", "file-menu");
    }
}
