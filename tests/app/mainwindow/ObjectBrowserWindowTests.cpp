// The "Objects" panel in the real main window (advanced layout): where it stands, what the window
// answers about it, its commands, and the resize command with a dialog installed.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "app/mainwindow/CommandIds.h"
#include "document/CompositingGuideObject.h"
#include "document/ObjectFactories.h"
#include "document/ObjectResizing.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/browsers/ThumbnailModes.h"
#include "ui/grapheditor/EditorComponents.h"

namespace quill::test
{
    namespace
    {
        // Pumps the message loop until rendering has come to rest, so that a snapshot taken
        // afterwards doesn't depend on how far a render had got. It reports nothing: after 200
        // rounds of 50 ms, about 10 seconds, it goes on even if a render is still running.
        void settle()
        {
            for (int i = 0; i < 200; ++i)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                // Both conditions are needed: a request that has been taken off the queue leaves
                // it empty while its render is still running.
                if (RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning())
                    break;
            }
            // The loop can end right after the last render; these 400 ms let messages posted since
            // then, such as repaints, be dispatched too.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        }

        // Calls the content component's perform directly with just the command id, so the callers
        // can check the effect on the next line.
        bool run (QuillContentComponent& content, int id)
        {
            return content.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
        }
    }

    TEST_F (MainWindowTest, TheObjectsPanelFillsTheAdvancedLayoutsAreaAndItsCommandsAct)
    {
        // The service is declared before its scope, so it outlives the installation; its recorded
        // calls are read after the duplicate command.
        ScriptedDialogService dialogs;
        ScopedDialogService scope (dialogs);
        registerObjectFactories();   // as start-up does: duplicates are made from XML
        setThumbnailMode (2);   // "Compact" rows: all three show in the panel
        auto& w = open();
        run (content(), CommandIds::advancedLayout);
        auto* browser = content().getObjectBrowser();
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (EditorComponents::get()->getObjectBrowser(), browser);
        // With no image opened yet there is nothing to act on. This is the baseline for the same
        // four checks after the images are in.
        for (int id : { CommandIds::bringObjectForward, CommandIds::sendObjectBackward, CommandIds::duplicateObject, CommandIds::deleteObject })
            EXPECT_FALSE (isCommandActive (id)) << id;

        // Opening the second image keeps the first, so Sky, Tree and the guide added below make
        // three rows in the list.
        ASSERT_NE (content().openImage (writePhotoFile ("objects-sky.png", 96, 64).getFullPathName(), true, "Sky"), nullptr);
        ASSERT_NE (content().openImage (writePhotoFile ("objects-tree.png", 48, 40).getFullPathName(), true, "Tree"), nullptr);
        auto* variation = content().getProject()->getCurrentVariation();
        // This pointer holds its own reference, so the guide can still be named for its removal at
        // the end of the test.
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        guide->setName ("Thirds");
        variation->addObject (guide.get());
        content().setActiveObject (content().getActiveObject());
        EXPECT_EQ (browser->getList().getAllRows().size(), 3);
        EXPECT_TRUE (browser->isShowing());
        EXPECT_EQ (browser->getBounds(), browser->getParentComponent()->getLocalBounds());
        for (int id : { CommandIds::bringObjectForward, CommandIds::sendObjectBackward, CommandIds::duplicateObject, CommandIds::deleteObject })
            EXPECT_TRUE (isCommandActive (id)) << id;

        // The frame is put in viewport mode and the renders finish before the picture is taken; a
        // snapshot during a render could differ from run to run.
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        settle();
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "objects-panel-advanced");

        // Duplicate, then delete the copy again: one object more, then as before.
        const int before = variation->getNumObjects();
        run (content(), CommandIds::duplicateObject);
        // A dialog raised by the command becomes a failure with its title and text, which tells
        // more than a wrong object count would.
        for (auto& c : dialogs.getCalls())
            ADD_FAILURE() << c.title << ": " << c.message;
        EXPECT_EQ (variation->getNumObjects(), before + 1);
        // The copy must be the active object here, because the delete command below acts on the
        // active one: the count goes from 3 to 4 and back to 3.
        EXPECT_TRUE (content().getActiveObject()->getName().startsWith ("Copy of "));
        run (content(), CommandIds::deleteObject);
        EXPECT_EQ (variation->getNumObjects(), before);
        // With the guide gone, two objects are left, so index 0 is valid as the new active object.
        variation->removeObject (guide.get());
        content().setActiveObject (variation->getObject (0));
        setThumbnailMode (0);
    }

    TEST_F (MainWindowTest, DeletingTheLastObjectLeavesOneNewEmptyImage)
    {
        open();
        run (content(), CommandIds::advancedLayout);
        ASSERT_NE (content().openImage (writePhotoFile ("objects-only.png", 40, 30).getFullPathName(), true, "Only"), nullptr);
        auto* variation = content().getProject()->getCurrentVariation();
        // Exactly one object is the precondition: with two, the delete would not reach the
        // last-object case.
        ASSERT_EQ (variation->getNumObjects(), 1);
        run (content(), CommandIds::deleteObject);
        ASSERT_EQ (variation->getNumObjects(), 1);
        // The count is 1 before and after the command, so only the name shows that the object was
        // replaced and not kept.
        EXPECT_EQ (variation->getObject (0)->getName(), "New Image");
    }

    TEST_F (MainWindowTest, TheResizeCommandActsOnlyWithADialogInstalled)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("objects-resize.png", 40, 30).getFullPathName(), true, "Photo"), nullptr);
        // An image is active here, so the missing dialog is what keeps the command inactive.
        EXPECT_FALSE (isCommandActive (CommandIds::resizeObject));
        int asked = 0;
        // The function stands in for the dialog until the end of the test. It captures the counter
        // by reference, so the counter is declared first.
        ObjectResizeDialog::Scoped dialog (std::function<bool (ObjectResizeRequest&)> ([&] (ObjectResizeRequest& r)
        {
            ++asked;
            EXPECT_EQ (r.pixelWidth, 40);
            // Answers with twice the 40 x 30 pixels of the photo. Returning true accepts the
            // request, and the source must then measure 80 x 60.
            r.size.set (80, 60, 96, SizeSpec::pixel, true);
            return true;
        }));
        EXPECT_TRUE (isCommandActive (CommandIds::resizeObject));
        run (content(), CommandIds::resizeObject);
        EXPECT_EQ (asked, 1);
        EXPECT_EQ (content().getActiveObject()->getSourcePixelSize(), juce::Point<int> (80, 60));
    }
}
