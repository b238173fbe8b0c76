// The content's part of rendering: the priorities it gives queued renders and the final render.

#include "app/mainwindow/QuillContentComponent.h"
#include "document/Project.h"
#include "document/RenderArea.h"
#include "foundation/MessageBoxes.h"
#include "graph/GraphManager.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    // Collects what the priority rules need to know about the window and starts the final render.
    // Both priority methods combine the same snapshot of the layout, tab and viewport visibility
    // with the kind of caller, and leave the number itself to RenderPriorities. The snapshot is
    // taken afresh on each call, so a priority reflects the window at that moment.
    // startFinalRender() only queues the render, after asking about an active render area.
    RenderPriorities::State QuillContentComponent::getRenderPriorityState() const
    {
        RenderPriorities::State state;
        state.standardLayout = layoutMode == LayoutMode::standard;
        state.standardGUIVisible = standardGUI != nullptr && standardGUI->isVisible();
        state.simpleGUIExists = simpleGUI != nullptr;
        state.currentTab = getCurrentTab();

        // Shown inside this component: a hidden tab or frame anywhere above hides it.
        bool visible = false;
        // Walks up from the viewport until it reaches a direct child of this component. One hidden
        // component on the way ends the search with false, and so does a missing viewport or one
        // that sits outside this component. Whether this component itself is visible is not
        // tested.
        for (const juce::Component* c = getViewport2D(); c != nullptr; c = c->getParentComponent())
        {
            if (! c->isVisible())
                break;
            if (c->getParentComponent() == this)
            {
                visible = true;
                break;
            }
        }
        state.viewportVisible = visible;
        state.propertiesPageShown = false;   // no property pane yet
        return state;
    }

    RenderPriorities::Caller QuillContentComponent::getRenderCaller (IRenderCallbacks* callbacks) const
    {
        if (callbacks == nullptr)
            return RenderPriorities::Caller::other;
        // The cast compares both pointers as the same interface type, since a viewport's callbacks
        // part need not lie at the address of the viewport object.
        if (auto* viewport = getViewport2D(); viewport != nullptr && callbacks == static_cast<IRenderCallbacks*> (viewport))
            return RenderPriorities::Caller::mainViewport;
        if (auto* preview = getPropertyPanePreviewViewport(); preview != nullptr && callbacks == static_cast<IRenderCallbacks*> (preview))
            return RenderPriorities::Caller::propertyPanePreview;
        return RenderPriorities::Caller::other;
    }

    // The pin plays no part: two pins requested by the same caller in the same window state get
    // the same priority.
    int QuillContentComponent::getRenderPriority (OutputPin*, IRenderCallbacks* callbacks)
    {
        return RenderPriorities::forTarget (getRenderPriorityState(), getRenderCaller (callbacks));
    }

    int QuillContentComponent::getVariationRenderPriority (IRenderVariation* variation, IRenderCallbacks* callbacks)
    {
        RenderPriorities::Variation shape;
        // For a null variation only exists is set, to false, and the other fields keep their
        // defaults. The filter count is taken from object 0 alone, and only if that object has a
        // graph.
        shape.exists = variation != nullptr;
        if (variation != nullptr)
        {
            shape.numObjects = variation->getNumObjects();
            if (auto* first = shape.numObjects > 0 ? variation->getObject (0) : nullptr)
                if (auto* graph = first->getGraphManager())
                    shape.filtersOfFirstObject = graph->getNumFilters();
        }
        return RenderPriorities::forVariation (getRenderPriorityState(), getRenderCaller (callbacks), shape);
    }

    //==============================================================================
    namespace
    {
        /** The render area as the final render needs it: read when the render is queued, after the
            variation went to full scale. */
        struct CurrentRenderAreaProvider : IRenderRectProvider
        {
            juce::Rectangle<int>& getRenderRect (juce::Rectangle<int>& rect) override
            {
                rect = getCurrentRenderRectangle();
                return rect;
            }
        };
    }

    // True means that the render was queued, not that it has finished. False means that something
    // it needs is missing or that the user cancelled.
    bool QuillContentComponent::startFinalRender()
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        auto* viewport = getViewport2D();
        auto* renderManager = RenderManager::getInstance();
        if (variation == nullptr || viewport == nullptr || renderManager == nullptr)
            return false;

        bool useArea = false;
        if (project->getRenderArea().getRectangle().has_value())
        {
            const int choice = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                                   TRANS ("There is an active render area. Do you want to use it or render the whole image?"),
                                                   TRANS ("Render the render area"), TRANS ("Render the whole image"), TRANS ("Cancel"));
            // The box returns 0 for Cancel, 1 for the first button and 2 for the second. So 1
            // renders the area, and 2 leaves useArea false, which passes a null provider below.
            if (choice == 0)
                return false;
            useArea = choice == 1;
        }

        viewport->setCentreRequested (false);
        CurrentRenderAreaProvider area;
        renderManager->enqueueFinalRender (variation, viewport, useArea ? &area : nullptr, nullptr);
        return true;
    }
}
