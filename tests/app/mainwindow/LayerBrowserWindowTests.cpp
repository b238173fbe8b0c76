// The "Style Layers" panel in the real main window: where it stands, what the window answers
// about it, and what picking a layer shows. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "document/undo/ProjectLevelUndo.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "document/Object.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/result/ResultFilter.h"
#include "ui/browsers/LayerBrowser.h"
#include "app/mainwindow/CommandIds.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "shell/dialogs/OptionDialog.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/properties/PropertyPage.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/grapheditor/EditorComponents.h"

namespace quill::test
{
    namespace
    {
        void settleRenders()
        {
            for (int i = 0; i < 200; ++i)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                if (RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning())
                    break;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        }
    }

    TEST_F (MainWindowTest, TheLayerPanelFillsTheCompositingTabsLayerAreaAndFollowsTheActiveObject)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ASSERT_EQ (0, installBuiltInFilters());
        auto& w = open();
        auto* browser = content().getLayerBrowser();
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (EditorComponents::get()->getLayerBrowser(), browser);
        EXPECT_EQ (content().getSelectedLayerFilter(), nullptr);
        EXPECT_FALSE (browser->getBlendModeBox().isEnabled());

        ASSERT_NE (content().openImage (writePhotoFile ("layer-panel-photo.png", 96, 64).getFullPathName()), nullptr);
        auto* active = content().getActiveObject();
        auto* graph = active->getGraphManager();
        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        ASSERT_NE (result, nullptr);

        // Three layers: the photo's own and two more, Blur and Invert, each straight from the source.
        juce::ReferenceCountedArray<GenericFilter> made;
        for (int type : { 12, 2 })
        {
            GenericFilter::Ptr f;
            ASSERT_EQ (0, createFilter (type, &f));
            ASSERT_EQ (0, graph->addFilter (f.get(), f->getName()));
            ASSERT_EQ (0, graph->connectPins (graph->getSourceFilter()->getOutputPin (0), f->getInputPin (0)));
            ASSERT_NE (nullptr, result->getInputPinForInsert (f->getOutputPin (0), 1, 0));
            made.add (f);
        }
        graph->getSourceFilter()->invalidate();
        content().setActiveObject (active);   // as the object browser's pick does
        ASSERT_EQ (active->getNumLayers(), 3);
        EXPECT_EQ (browser->getObject(), active);
        EXPECT_EQ (browser->getList().getAllRows().size(), 3);
        EXPECT_EQ (browser->getSelectedLayer(), active->getLayer (0));
        EXPECT_EQ (content().getSelectedLayerFilter(), active->getLayer (0)->getFilters().isEmpty() ? nullptr
                                                         : active->getLayer (0)->getFilters().getFirst().get());
        EXPECT_TRUE (browser->getBlendModeBox().isEnabled());

        // It stands in the Compositing tab, under the viewport, filling its area.
        EXPECT_TRUE (browser->isShowing());
        ASSERT_NE (browser->getParentComponent(), nullptr);
        EXPECT_EQ (browser->getBounds(), browser->getParentComponent()->getLocalBounds());
        EXPECT_GT (browser->getHeight(), 60);

        // Picking a filter's layer as a click does: its filters on the page, the viewport told of its output and
        // the scene queued for the viewer at priority 2.
        settleRenders();
        Layer* layer2 = nullptr;
        for (int i = 1; i < active->getNumLayers(); ++i)
            if (active->getLayer (i)->getFilterCount() == 1)
                layer2 = active->getLayer (i);
        ASSERT_NE (layer2, nullptr);
        RenderSuspendGuard keepStill (false, true);   // the queue stays as it is until released (which starts it again)
        browser->getList().selectElement (layer2, true);
        EXPECT_EQ (browser->getSelectedLayer(), layer2);
        EXPECT_EQ (content().getSelectedLayerFilter(), layer2->getFilters().getFirst().get());
        auto* page = content().getPropertyPage();
        ASSERT_EQ (page->getNumContainers(), 1);
        EXPECT_EQ (page->getContainer (0)->getTarget(), static_cast<HasProperties*> (layer2->getFilters().getFirst().get()));
        // The main viewer keeps showing the whole scene (it takes no pin target); the scene is queued.
        EXPECT_EQ (content().getViewport2D()->getPreviewTarget(), nullptr);
        bool queuedAtTwo = false;
        for (auto& r : RenderManager::getInstance()->getQueuedRequests())
            queuedAtTwo = queuedAtTwo || (r.callbacks == content().getViewport2D() && r.variation != nullptr && r.priority == LayerBrowser::layerRenderPriority);
        EXPECT_TRUE (queuedAtTwo);
        keepStill.release();

        gui().getViewportFrame().setMode (ViewportFrame::viewport);   // the photo rather than the guide
        settleRenders();
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "layer-panel-three-layers");

        // Without an active object the panel lets go of it.
        content().setActiveObject (nullptr);
        EXPECT_EQ (browser->getObject(), nullptr);
        EXPECT_EQ (content().getSelectedLayerFilter(), nullptr);
    }

    TEST_F (MainWindowTest, TheLayerCommandsActOnThePanelAndItsPictures)
    {
        registerObjectFactories();   // and the masks' class, as start-up does
        ProjectLevelUndo::getInstance()->clearHistory();
        ASSERT_EQ (0, installBuiltInFilters());
        auto& w = open();
        auto* browser = content().getLayerBrowser();
        ASSERT_NE (browser, nullptr);
        for (int id : { CommandIds::newLayer, CommandIds::bringLayerForward, CommandIds::sendLayerBackward,
                        CommandIds::duplicateLayer, CommandIds::flattenLayers, CommandIds::deleteLayer })
            EXPECT_TRUE (isCommandActive (id)) << id;

        // The Layers menu: forward, backward, duplicate, flatten, delete.
        juce::StringArray layersMenu;
        const auto menu = gui().getMenuForIndex (3, "Layers");
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID != 0)
                layersMenu.add (juce::String (it.getItem().itemID));
        EXPECT_EQ (layersMenu.joinIntoString (","), "8226,8227,8228,8229,8230");

        ASSERT_NE (content().openImage (writePhotoFile ("layer-commands-photo.png", 96, 64).getFullPathName()), nullptr);
        auto* active = content().getActiveObject();
        ASSERT_EQ (browser->getObject(), active);
        ASSERT_EQ (active->getNumLayers(), 1);

        // Two new layers through the commands, each above the selected one.
        auto& commands = w.getCommandManager();
        EXPECT_TRUE (commands.invokeDirectly (CommandIds::newLayer, false));
        EXPECT_TRUE (commands.invokeDirectly (CommandIds::newLayer, false));
        ASSERT_EQ (active->getNumLayers(), 3);
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "New Layer");

        // Invert on the top layer, a disabled mask on the middle one.
        GenericFilter::Ptr invert;
        ASSERT_EQ (0, createFilter (2, &invert));
        ASSERT_EQ (0, browser->connectStyleFilter (0, invert.get(), 0, 0, false));
        auto* result = active->getResultFilter();
        browser->selectLayerByIndex (1, true);
        browser->editMask();
        settleRenders();   // the mask's picture is made by a render
        browser->toggleMask();
        EXPECT_FALSE (result->getUseLayerAlphaMap (1));
        browser->selectLayerByIndex (0, true);
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        settleRenders();
        browser->getList().scrollDownOneRow();   // the masked row in view
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "layer-panel-disabled-mask");

        // The mixer over the list.
        browser->getButton ("Layer Mixer")->triggerClick();
        settleRenders();
        ASSERT_TRUE (browser->isMixerShown());
        expectMatchesGolden (XImage (snapshotActiveWindow (w)), "mainwindow", "layer-panel-mixer");
        browser->showMixer (false);

        // Deleting the masked layer asks first; the picture of the question over the window.
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;
        ScriptedDialogService::Answer answer;
        answer.showDialog = true;
        answer.action = [&]
        {
            juce::Component::SafePointer<juce::Component> content (dialogs.getCalls().back().parent);
            juce::MessageManager::callAsync ([&, content]
            {
                auto* dialog = dynamic_cast<OptionDialog*> (content.getComponent());
                ASSERT_NE (dialog, nullptr);
                auto* frame = dialog->findParentComponentOfClass<juce::DialogWindow>();
                if (frame != nullptr && prepareForSnapshot (*frame))
                {
                    movePointerOutOf (w);
                    shot = paintWindowOver (w, *frame);
                }
                dialog->getCancelButton()->triggerClick();
            });
        };
        dialogs.addAnswer (std::move (answer));
        browser->selectLayerByIndex (1, true);
        EXPECT_TRUE (commands.invokeDirectly (CommandIds::deleteLayer, false));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].title, "Confirm Layer Delete");
        EXPECT_EQ (active->getNumLayers(), 3) << "cancelled";
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "layer-delete-question", 6);

        // Forward, backward and flatten through the commands.
        browser->selectLayerByIndex (2, true);
        EXPECT_TRUE (commands.invokeDirectly (CommandIds::bringLayerForward, false));
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Move Layer Up");
        EXPECT_EQ (browser->getSelectedLayer(), active->getLayer (0));
        EXPECT_TRUE (commands.invokeDirectly (CommandIds::flattenLayers, false));
        ASSERT_EQ (active->getNumLayers(), 1);
        EXPECT_EQ (active->getLayer (0)->getFilters().getFirst()->getName(), "Complex Filter");
        settleRenders();
    }
}

#include "ui/propertypane/PropertyPane.h"

namespace quill::test
{
    // A click on a layer's mask thumbnail shows the mask's properties on the pane's page,
    // whichever tab the pane showed.
    TEST_F (MainWindowTest, AClickOnALayersMaskShowsItOnThePanesPage)
    {
        open();
        ASSERT_NE (content().openImage (writePhotoFile ("mask-click.png", 40, 30).getFullPathName()), nullptr);
        auto* active = content().getActiveObject();
        auto* result = dynamic_cast<ResultFilter*> (active->getGraphManager()->getResultFilter());
        ASSERT_NE (result, nullptr);
        ASSERT_NE (result->getOrCreateLayerAlphaMap (0), nullptr);
        active->rebuildLayers();
        content().setActiveObject (active);
        auto* layer = active->getLayer (0);
        ASSERT_NE (layer, nullptr);
        ASSERT_NE (layer->getAlphaMap(), nullptr);

        auto* pane = content().getPropertyPane();
        ASSERT_NE (pane, nullptr);
        pane->getTabs().setCurrentTabIndex (0);   // "Projects"
        ASSERT_FALSE (pane->isPropertiesPageShown());
        content().getLayerBrowser()->selectionChanged (nullptr, layer, nullptr, 1);
        EXPECT_TRUE (pane->isPropertiesPageShown());
        auto* page = content().getPropertyPage();
        ASSERT_EQ (page->getNumContainers(), 1);
        EXPECT_EQ (page->getContainer (0)->getTarget(), static_cast<HasProperties*> (layer->getAlphaMap()));
    }
}

#include "document/Project.h"
#include "document/Variation.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"

namespace quill::test
{
    TEST_F (MainWindowTest, TheToolbarsSaveStyleFileDropsAndRandomStylesGoThroughTheWindow)
    {
        ProjectLevelUndo::getInstance()->clearHistory();
        ASSERT_EQ (0, installBuiltInFilters());
        open();
        auto* browser = content().getLayerBrowser();
        ASSERT_NE (browser, nullptr);
        auto* save = browser->getButton ("Save Current Style");
        EXPECT_FALSE (save->isEnabled()) << "no active object";
        auto* object = content().openImage (writePhotoFile ("layer-toolbar-photo.png", 64, 48).getFullPathName());
        ASSERT_NE (object, nullptr);
        EXPECT_EQ (browser->getObject(), object);
        EXPECT_TRUE (save->isEnabled());

        // The save button opens the window's save-style dialog on the object's graph.
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        bool sawDialog = false;
        dialogs.addAnswer (expectSaveStyleDialogOn (dialogs, object->getGraphManager(), sawDialog));
        save->triggerClick();
        for (int i = 0; i < 20 && ! sawDialog; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_TRUE (sawDialog);
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ (dialogs.getCalls().back().title, "Save Style");

        // Image files dropped on the list open as new objects; other files are not taken.
        auto& variation = *content().getProject()->getCurrentVariation();
        const int objects = variation.getNumObjects();
        auto notes = testTempFolder().getChildFile ("layer-drop-notes.txt");
        notes.replaceWithText ("not an image");
        EXPECT_FALSE (browser->getList().isInterestedInFileDrag ({ notes.getFullPathName() }));
        const juce::StringArray dropped { writePhotoFile ("layer-drop-photo.png", 40, 30).getFullPathName(), notes.getFullPathName() };
        ASSERT_TRUE (browser->getList().isInterestedInFileDrag (dropped));
        browser->getList().filesDropped (dropped, 5, 5);
        EXPECT_EQ (variation.getNumObjects(), objects + 1);
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Add Objects from dropped Files");

        // A random style's render comes first: the viewer's queued render is promoted to 2048.
        content().setActiveObject (object);
        ASSERT_EQ (browser->getObject(), object);
        settleRenders();
        StyleDB::deleteInstance();
        StyleDBBuiltInFilter::Ptr invert (new StyleDBBuiltInFilter ("Invert"));
        invert->setFilterType (2);
        StyleDB::getInstance()->addItem (invert.get(), false);
        RenderSuspendGuard keepStill (false, true);   // the queue stays as it is until released (which starts it again)
        browser->modifierKeys = [] { return juce::ModifierKeys(); };
        browser->applyRandomStyleByModifiers (invert.get());
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getUndoDescription(), "Replace the whole style with a random style");
        ASSERT_EQ (object->getNumLayers(), 1);
        int viewerPriority = 0;
        for (auto& r : RenderManager::getInstance()->getQueuedRequests())
            if (r.callbacks == content().getViewport2D())
                viewerPriority = r.priority;
        EXPECT_EQ (viewerPriority, 2048);
        keepStill.release();
        settleRenders();
        StyleDB::deleteInstance();
    }
}

namespace quill::test
{
    TEST_F (MainWindowTest, WithoutAnObjectTheLayerPanelClearsTheViewportsPreview)
    {
        open();
        auto* browser = content().getLayerBrowser();
        auto* active = content().openImage (writePhotoFile ("layer-none-photo.png", 48, 32).getFullPathName());
        ASSERT_NE (active, nullptr);
        // The photo's own preview is rendered and waited for first. While the panel clears the
        // viewport nothing may start: the clearing asks for the scene's render again, and a
        // render that starts gives the viewport a fresh picture from its worker at once.
        auto& viewport = *content().getViewport2D();
        content().renderPreview();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return viewport.getPreviewImageSize() == juce::Point<int> (48, 32); }, 30000));
        waitForRenders();
        viewport.setPreviewImage (std::make_unique<XImage> (20, 10, true));
        ASSERT_NE (viewport.copyPreviewImage(), nullptr);
        {
            RenderSuspendGuard holdBack (false, true);
            browser->setObject (nullptr);
            EXPECT_EQ (viewport.copyPreviewImage(), nullptr);
        }
        waitForRenders();
        EXPECT_FALSE (browser->getBlendModeBox().isEnabled());
    }
}
