// Switching between the simple and the standard layout. Both show the one viewport frame; the
// simple layout works on the active image and puts the composition aside until it is left.

#include "foundation/FunctionScheduler.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "document/Object.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/OutputPin.h"
#include "ui/properties/PropertyPage.h"
#include "ui/propertypane/PropertyPane.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppProperties.h"
#include "app/mainwindow/PropertiesPageFilling.h"
#include "document/CanvasResizer.h"
#include "document/DocumentAlphaMap.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "graph/RenderSuspendGuard.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/DecoratedViewportFrame.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        // Swaps the simple and the standard GUI as children of the content component and hands the
        // shared viewport frame and property page from one to the other. showSimpleLayout()
        // records the canvas and the object positions in simpleGUI before it fits the canvas to
        // the active image, and showStandardLayout() reads them back by object id. layoutMode
        // tells the remaining methods which GUI counts, and simpleLayoutSwitchTime marks which
        // masks are newer than the switch. Renders are held back while the parts move and the
        // preview is rendered at the end.
        int countAllObjects (Variation& variation)
        {
            juce::Array<Object*> all;
            variation.gatherAllObjects (all);
            return all.size();
        }

        // Saving and restoring must use the same key, or the stored splitter positions are not
        // found again.
        const juce::String simpleLayoutKey ("dummy.layout");
    }

    void QuillContentComponent::saveSimpleLayoutGeometry()
    {
        if (simpleGUI != nullptr)
            simpleGUI->saveSplitterState (simpleLayoutKey);
    }

    void QuillContentComponent::restoreSimpleLayoutGeometry()
    {
        if (simpleGUI != nullptr)
            simpleGUI->restoreSplitterState (simpleLayoutKey);
    }

    void QuillContentComponent::postSimpleLayoutRestore()
    {
        // Restored once the layout has its size, so that the stored positions fit.
        juce::Component::SafePointer<QuillContentComponent> self (this);
        // The switch may be undone or the component deleted within these 1000 ms, so the callback
        // checks both the safe pointer and the layout before it touches the splitters.
        FunctionScheduler::callAfterDelay (1000, [self]
        {
            if (self != nullptr && self->isSimpleLayout())
                self->restoreSimpleLayoutGeometry();
        });
    }

    void QuillContentComponent::giveSimpleLayoutTheViewAndPage()
    {
        auto& page = getSharedPropertyPage();
        SimpleGUI::PropertyPageAccess access;
        access.page = &page;
        // The lambdas refer to the shared page itself, not to the local name, so they stay usable
        // after this method returns for as long as that page lives.
        access.setTargetFilter = [&page] (HasProperties* target) { page.setTargetFilter (target, 0); };
        access.clearPropertyPane = [&page] { page.setPreviewViewport (nullptr); };
        simpleGUI->setViewAndPage (viewportFrame.get(), std::move (access));
        // The simple layout offers no preset commands under the page (the reset stays).
        page.setPresetButtonsVisible (false);
    }

    void QuillContentComponent::showSimpleLayout()
    {
        // Held in an optional so that it can be lifted early: before the canvas is resized, or
        // when a refresh is waiting. Resetting it again further down does nothing.
        std::optional<RenderBlockGuard> block (std::in_place);
        // showStandardLayout() compares the creation time of masks with this moment to find those
        // made in the simple layout.
        simpleLayoutSwitchTime = juce::Time::getCurrentTime();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;

        int childIndex = -1;
        std::optional<RenderSuspendGuard> suspension;
        if (standardGUI != nullptr)
        {
            // Read before the standard GUI is removed, so that the simple one takes its place in
            // the z-order. Without a standard GUI the index stays -1, which for JUCE means in
            // front of the other children.
            childIndex = getIndexOfChildComponent (standardGUI.get());
            suspension.emplace (true, true);
            // The simple layout needs a 2D object to work on. Leaving here, before layoutMode
            // changes, keeps the standard layout showing, and the guards end with the scope.
            if (dynamic_cast<Object2D*> (getActiveObject()) == nullptr)
                return;
        }

        layoutMode = LayoutMode::simple;
        const bool isNew = simpleGUI == nullptr;
        if (isNew)
            createSimpleGUI();

        // A newly created GUI always goes through the whole set-up, even if it already reports
        // itself visible. For one that is showing already, only the guards are released and the
        // preview is rendered.
        if (! simpleGUI->isVisible() || isNew)
        {
            if (standardGUI != nullptr)
            {
                // The layouts are saved while the standard GUI still holds its parts. The viewport
                // frame and the property page are then taken from it before the simple GUI
                // receives them, since there is only one of each.
                saveLayouts();
                standardGUI->getViewportFrame().setViewportFrame (nullptr);
                if (auto* pane = standardGUI->getPropertyPane())
                    pane->letGoOfPage();
                standardGUI->setVisible (false);
                removeChildComponent (standardGUI.get());
            }

            giveSimpleLayoutTheViewAndPage();

            auto* active = dynamic_cast<Object2D*> (getActiveObject());
            // Only a composition of several objects has to be put aside. With three objects on a
            // 1200 x 800 canvas at preview scale 0.5, the rectangle 0, 0, 1200, 800, the scale 0.5
            // and three placements are kept; with a single object the saved layout is cleared and
            // the canvas keeps its size.
            if (standardGUI != nullptr && active != nullptr && variation != nullptr && countAllObjects (*variation) > 1)
            {
                // The render suspension is still in force here, because it is set up whenever
                // standardGUI exists, and this branch requires that.
                block.reset();
                auto& canvas = project->getCanvasSetup();
                juce::OwnedArray<SimpleGUI::Placement> placements;
                juce::Array<Object*> all;
                variation->gatherAllObjects (all);
                for (auto* o : all)
                    placements.add (new SimpleGUI::Placement { o->getGlobalId(), o->getX(), o->getY() });
                simpleGUI->setSavedLayout ({ 0, 0, canvas.getWidth(), canvas.getHeight() }, canvas.getPreviewScale(), placements);
                // Has to follow setSavedLayout(): once the canvas has been fitted to the active
                // object, the old canvas size could no longer be read from the project.
                CanvasResizer resizer (active, variation, false);
                resizer.setCanvasToObjectSize (true, false);
            }
            else
                simpleGUI->resetSavedLayout();

            addChildComponent (*simpleGUI, childIndex);
            simpleGUI->setVisible (true);
            simpleGUI->activate();
            if (mainWindow != nullptr)
                mainWindow->setMenuBarModel (simpleGUI.get());

            if (auto* viewport = getViewport2D())
                viewport->setStandardLayout (false);
            if (toolbarController != nullptr)
                toolbarController->update();
            resized();
            postSimpleLayoutRestore();
            fillPropertiesPage (getActiveObject(), PropertiesPageSlot::get(), true);

            // Bit 0 of refreshFlags is cleared once it has been handled here; the other bits are
            // left as they are.
            if ((refreshFlags & 1) != 0)
            {
                block.reset();
                refreshFlags &= ~1;
            }
        }
        // Both guards are released before renderPreview(); as locals they would otherwise last
        // until the method returns and still be in force during that call.
        if (suspension.has_value())
            suspension->release();
        block.reset();
        if (variation != nullptr && variation->countObjects() > 0)
            renderPreview();
    }

    void QuillContentComponent::showStandardLayout()
    {
        // All three conditions are needed: on the first call the mode may already be standard
        // while the GUI has not been created yet.
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && standardGUI->isVisible())
            return;

        RenderSuspendGuard suspension (true, true);
        layoutMode = LayoutMode::standard;
        int childIndex = -1;
        if (simpleGUI != nullptr)
        {
            // The simple GUI gives up the view and the page first, so that the standard GUI can
            // take them over below. Its place among the children and its splitter positions are
            // read while it is still a child.
            simpleGUI->clearViewAndPage();
            childIndex = getIndexOfChildComponent (simpleGUI.get());
            saveSimpleLayoutGeometry();
        }

        std::optional<RenderBlockGuard> block (std::in_place);
        if (standardGUI != nullptr)
        {
            standardGUI->getViewportFrame().setViewportFrame (viewportFrame.get());
            if (auto* pane = standardGUI->getPropertyPane())
                pane->takePageBack();
        }
        else
        {
            // On first use the GUI gets the viewport frame before its stored layout is restored.
            // Later calls only return the frame and the page to the existing GUI.
            standardGUI = std::make_unique<StandardGUI> (*this);
            standardGUI->getViewportFrame().setViewportFrame (viewportFrame.get());
            restoreLayoutCurrentState();
            restoreStoredLayout();
        }

        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        bool rebuild = false;
        if (simpleGUI != nullptr)
        {
            simpleGUI->setVisible (false);
            removeChildComponent (simpleGUI.get());

            float scale = 1.0f;
            juce::Array<SimpleGUI::Placement*> placements;
            const auto canvasRect = simpleGUI->getSavedLayout (scale, placements);
            // Matches the condition in showSimpleLayout(), which saves placements only for more
            // than one object. After a switch with a single object there are none, and canvas and
            // positions stay as they are now.
            if (placements.size() > 1 && project != nullptr)
            {
                block.reset();
                project->getCanvasSetup().setSizeAndPreviewScale (canvasRect, scale);
                // Looked up by id because objects may have come or gone in the meantime. An object
                // saved at x 300, y 120 returns there, one that can't be found is skipped, and one
                // added since then keeps its position.
                for (auto* p : placements)
                    if (auto* o = project->findObjectByGlobalId (p->objectId))
                    {
                        o->setPosX (p->first);
                        o->setPosY (p->second);
                        o->invalidateSource();
                    }
            }
            simpleGUI->resetSavedLayout();

            // Masks that appeared while the simple layout showed: an untouched automatic one
            // goes, a changed one stays and the layers are built again.
            if (auto* active = getActiveObject())
                for (int i = 0; i < active->getNumLayers(); ++i)
                    if (auto* layer = active->getLayer (i))
                        if (auto* map = dynamic_cast<DocumentAlphaMap*> (layer->getAlphaMap()))
                            if (map->getCreationTime() >= simpleLayoutSwitchTime)
                            {
                                if (map->isUnchangedAutoMask())
                                    layer->setAlphaMap (nullptr);
                                else
                                    rebuild = true;
                            }
        }

        addChildComponent (*standardGUI, childIndex);
        standardGUI->setVisible (true);
        if (mainWindow != nullptr)
            mainWindow->setMenuBarModel (standardGUI.get());
        setCurrentEditorTab (EditorTab::compositing);
        // Put off until the standard GUI is in place and its tab is chosen. The graph gets its
        // source layer before the layers are built again.
        if (rebuild)
            if (auto* active = getActiveObject())
            {
                if (auto* graph = active->getGraphManager())
                    graph->addSourceLayer (0, 1);
                active->rebuildLayers();
            }

        if (auto* viewport = getViewport2D())
            viewport->setStandardLayout (true);
        resized();
        if (toolbarController != nullptr)
            toolbarController->update();
        // Takes back what giveSimpleLayoutTheViewAndPage() hid; the page is shared, so the setting
        // would otherwise carry over.
        getSharedPropertyPage().setPresetButtonsVisible (true);
        refreshStandardPropertyPage();
        block.reset();
        suspension.release();
        juce::ignoreUnused (variation);
        renderPreview();
    }

    //==============================================================================
    PropertyPane* QuillContentComponent::getPropertyPane() const
    {
        // Null in the simple layout even though standardGUI may still exist, which turns the pane
        // methods below into no-ops there.
        return layoutMode == LayoutMode::standard && standardGUI != nullptr ? standardGUI->getPropertyPane() : nullptr;
    }

    Viewport2D* QuillContentComponent::getPropertyPanePreviewViewport() const
    {
        auto* pane = getPropertyPane();
        return pane != nullptr ? pane->getPreviewViewport() : nullptr;
    }

    void QuillContentComponent::refreshPropertyPanePreview()
    {
        auto* preview = getPropertyPanePreviewViewport();
        if (preview == nullptr)
            return;

        // Without a pin of its own (none chosen in the graph editor, or one of another object's
        // graph) the pane's preview shows the active object's result: the classic layout, which
        // has no graph editor to choose one, showed nothing.
        auto* object = getActiveObject();
        auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
        auto* target = preview->getPreviewTarget();
        auto* owner = target != nullptr ? target->getOwner() : nullptr;
        // A pin of the active object's own graph is kept and simply rendered again at the end.
        // With no pin, or with one from another graph, output 0 of the active object's result
        // filter takes its place. If the object has no graph, result filter or output, the method
        // also falls through to the plain render.
        if (graph != nullptr && (owner == nullptr || owner->getGraphManager() != graph))
            if (auto* result = object->getResultFilter())
                if (auto* pin = result->getOutputPin (0))
                {
                    // Rendered while it can be seen; the pane renders it when its tab is chosen.
                    auto* pane = getPropertyPane();
                    preview->showPreviewTarget (pin, pane != nullptr && (pane->isPropertiesPageShown() || pane->isExploded()));
                    return;
                }
        preview->startPreviewRender();
    }

    void QuillContentComponent::showResultView()
    {
        if (standardGUI != nullptr)
            standardGUI->getViewportFrame().setMode (ViewportFrame::viewport);
    }

    void QuillContentComponent::updateQuickStartGuide()
    {
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr)
            standardGUI->getViewportFrame().setHelpModeAuto();
    }

    void QuillContentComponent::showPinInPanePreview (OutputPin* pin)
    {
        if (auto* preview = getPropertyPanePreviewViewport())
            preview->showPreviewTarget (pin);
    }

    void QuillContentComponent::setPanePreviewLocked (bool locked)
    {
        if (auto* preview = getPropertyPanePreviewViewport())
        {
            preview->setLockPreview (locked);
            // The pane needs no null check here, because the preview was obtained through it.
            getPropertyPane()->getPreviewFrame().refreshButtons (preview);
        }
    }

    void QuillContentComponent::showPropertyPane()
    {
        if (auto* pane = getPropertyPane())
            pane->showPropertiesPage();
    }
}
