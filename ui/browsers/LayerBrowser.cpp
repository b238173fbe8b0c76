#include "ui/browsers/LayerBrowser.h"
#include "foundation/BlendModes.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/result/ResultFilter.h"
#include "shell/services/AppEnvironment.h"
#include "shell/widgets/EtchedFrame.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBItem.h"
#include "ui/properties/PropertyPage.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    LayerBrowser::LayerBrowser()
    {
        setName ("Style Layers");
        caption.setText (TRANS ("Style Layers"), juce::dontSendNotification);
        caption.setColour (juce::Label::textColourId, juce::Colour (0xFF555555));
        addAndMakeVisible (caption);

        blendMode.setEditableText (false);
        blendMode.setJustificationType (juce::Justification::centredLeft);
        blendMode.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
        const auto labels = BlendModes::getLayerLabels();
        for (int i = 0; i < labels.size(); ++i)
            blendMode.addItem (TRANS (labels[i]), i + 1);
        blendMode.setSelectedId (1, juce::dontSendNotification);
        blendMode.addListener (this);
        addAndMakeVisible (blendMode);

        opacityLabel.setText (TRANS ("Opacity:"), juce::dontSendNotification);
        addAndMakeVisible (opacityLabel);

        opacity.setSliderStyle (juce::Slider::LinearBar);
        opacity.setTextBoxIsEditable (false);
        opacity.setRange (0.0, 100.0, 1.0);
        opacity.setValue (100.0, juce::dontSendNotification);
        opacity.setTextValueSuffix ("%");
        opacity.setColour (juce::Slider::backgroundColourId, juce::Colours::white.withAlpha (0.5f));
        opacity.addListener (this);
        addAndMakeVisible (opacity);

        list.setName ("layerbrowser");
        list.addListener (this);
        addAndMakeVisible (list);
        setControlsEnabled (false);
    }

    LayerBrowser::~LayerBrowser()
    {
        setPropertyPage (nullptr);
        list.clear();
    }

    void LayerBrowser::setPropertyPage (PropertyPage* page)
    {
        if (propertyPage != nullptr)
            propertyPage->removeListener (this);
        propertyPage = page;
        if (propertyPage != nullptr)
            propertyPage->addListener (this);
    }

    void LayerBrowser::dragMovedTo (int y)
    {
        if (std::abs (y - lastDragY) < 6)
            return;   // a pointer held still scrolls no further
        if (y <= 54)
            list.scrollUpOneRow();
        else if (y > getHeight() - 33)
            list.scrollDownOneRow();
        else
            return;
        lastDragY = y;
    }

    int LayerBrowser::removeFilterFromLayer (HasProperties* target)
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        const GenericFilter::Ptr filter (dynamic_cast<GenericFilter*> (target));
        if (graph == nullptr || filter == nullptr)
            return ResultCode::notPossible;
        // Bridged before it goes, so the chain stays whole; a filter that cannot be bridged stays.
        if (const int code = graph->bridgeFilter (filter.get()); code != 0)
            return code;
        const int code = graph->removeFilter (filter.get());
        if (code != 0)
            return code;
        if (onGraphChanged)
            onGraphChanged();
        currentObject->refreshLayers();
        if (selectedLayer != nullptr)
            list.selectElement (selectedLayer.get(), true);
        renderPreview();
        return code;
    }

    //==============================================================================
    void LayerBrowser::paint (juce::Graphics& g)
    {
        const int w = getWidth(), h = getHeight();
        g.setColour (juce::Colour (0xFFFFFFF0).withAlpha (0.3f));
        g.fillRect (0, 0, w - 2, h - 2);
        g.setColour (juce::Colour (192, 192, 192));
        g.fillRect (0, 0, w - 2, 24);
        drawPanelEdges (g, w, h);
        drawEtchedFrame (g, 0, h - 33, w - 1, 35);
    }

    void LayerBrowser::resized()
    {
        const int w = getWidth(), h = getHeight();
        caption.setBounds (5, 1, w, 24);
        blendMode.setBounds (5, 30, 105, 20);
        opacityLabel.setBounds (112, 30, 60, 20);
        opacity.setBounds (168, 30, w - 173, 20);
        list.setBounds (1, 55, w - 3, h - 88);
    }

    void LayerBrowser::setControlsEnabled (bool enabled)
    {
        for (juce::Component* c : { (juce::Component*) &caption, (juce::Component*) &blendMode,
                                    (juce::Component*) &opacityLabel, (juce::Component*) &opacity })
            c->setEnabled (enabled);
    }

    void LayerBrowser::renderPreview()
    {
        if (auto* hub = AppEnvironment::getInstance())
            hub->renderPreview();
    }

    //==============================================================================
    void LayerBrowser::setObject (Object* object)
    {
        currentObject = object;
        selectedLayer = nullptr;
        rebuild (false);
        if (currentObject == nullptr)
        {
            if (propertyPage != nullptr)
                propertyPage->showMessage ({});
            renderPreview();
            updateCaption();
            setControlsEnabled (false);
            return;
        }
        if (currentObject->getNumLayers() > 0)
        {
            currentObject->refreshLayers();
            showLayer();
            updateCaption();
            setControlsEnabled (true);
            if (! list.hasSelection())
                selectLayerByIndex (0, false);
        }
        else
        {
            selectedLayer = nullptr;
            setControlsEnabled (false);
        }
    }

    void LayerBrowser::clear()
    {
        list.clear();
        selectedLayer = nullptr;
        currentObject = nullptr;
        setControlsEnabled (false);
        updateCaption();
    }

    void LayerBrowser::rebuild (bool rebuildLayers)
    {
        list.clear();
        if (rebuildLayers && currentObject != nullptr)
            currentObject->rebuildLayersAndRefresh();
        const int n = currentObject != nullptr ? currentObject->getNumLayers() : 0;
        for (int i = 0; i < n; ++i)
            list.addLayerElement (currentObject->getLayer (i));
        if (n == 0)
        {
            blendMode.setSelectedId (1, juce::dontSendNotification);
            opacity.setValue (100.0, juce::dontSendNotification);
        }
        // After any rebuild of the layers the old selection is gone: the first layer takes it.
        if (n > 0 && (selectedLayer == nullptr || currentObject->indexOfLayer (selectedLayer.get()) < 0))
            selectedLayer = currentObject->getLayer (0);
        if (selectedLayer != nullptr)
            list.selectElement (selectedLayer.get(), false);
        repaint();
    }

    void LayerBrowser::selectLayer (Layer* layer, bool notify)
    {
        if (currentObject != nullptr)
            selectLayerByIndex (currentObject->indexOfLayer (layer), notify);
    }

    void LayerBrowser::selectLayerByIndex (int index, bool notify)
    {
        if (currentObject == nullptr || ! juce::isPositiveAndBelow (index, currentObject->getNumLayers()))
            return;
        selectedLayer = currentObject->getLayer (index);
        list.selectElement (selectedLayer.get(), notify);
        followLayer();
    }

    void LayerBrowser::followLayer()
    {
        if (selectedLayer == nullptr)
            return;
        blendMode.setSelectedId (selectedLayer->getBlendMode(), juce::dontSendNotification);
        opacity.setValue (std::floor (selectedLayer->getOpacity() * 100.0f + 0.5f), juce::dontSendNotification);
    }

    void LayerBrowser::updateCaption()
    {
        juce::String text = TRANS ("Style Layers");
        if (currentObject != nullptr)
        {
            const auto id = currentObject->getAppliedPresetOrStyleId();
            if (auto* db = StyleDB::getInstanceWithoutCreating(); db != nullptr && ! id.isNull())
                if (auto* item = db->findItem (id); item != nullptr && item->getName().isNotEmpty())
                    text = TRANS ("Style: ") + item->getName();
        }
        caption.setText (text, juce::dontSendNotification);
    }

    //==============================================================================
    void LayerBrowser::selectionChanged (ObjectBrowserWidget*, IObjectBrowserElement* element, const juce::MouseEvent* e, int thumbnail)
    {
        auto* layer = dynamic_cast<Layer*> (element);
        if (layer == nullptr)
            return;
        std::optional<RenderSuspendGuard> suspension;
        if (e != nullptr && e->mods.isLeftButtonDown())
            suspension.emplace (false, true);
        selectedLayer = layer;
        followLayer();
        showLayer();
        if (suspension.has_value())
            if (auto* hub = AppEnvironment::getInstance())
                hub->refreshPreview();
        if (thumbnail == 1 && layer->getAlphaMap() != nullptr && propertyPage != nullptr)
        {
            // The mask's properties show on the pane's page, whichever pane tab showed.
            if (auto* hub = AppEnvironment::getInstance())
                hub->showPropertyPane();
            propertyPage->setTargetFilter (layer->getAlphaMap(), 0);
        }
    }

    void LayerBrowser::showLayer()
    {
        if (selectedLayer == nullptr || propertyPage == nullptr)
            return;
        auto& filters = selectedLayer->getFilters();
        if (filters.isEmpty())
        {
            // A layer straight from the source: its picture is the source's.
            auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
            auto* result = graph != nullptr ? dynamic_cast<ResultFilter*> (graph->getResultFilter()) : nullptr;
            const int index = currentObject != nullptr ? currentObject->indexOfLayer (selectedLayer.get()) : -1;
            auto* feeding = result != nullptr && index >= 0 ? result->getInputFilter (index) : nullptr;
            if (feeding == nullptr || feeding->getKind() != GenericFilter::sourceKind)
                return;
            propertyPage->showMessage ({});
            showLayerOutput (feeding->getNumOutputPins() > 0 ? feeding->getOutputPin (0) : nullptr);
            return;
        }
        if (! selectedLayer->isVisible())
            propertyPage->showMessage (TRANS ("Properties of hidden layers cannot be changed."));
        else if (currentObject != nullptr && ! currentObject->isVisible())
            propertyPage->showMessage (TRANS ("Properties of hidden objects cannot be changed."));
        else
        {
            juce::Array<HasProperties*> targets;
            for (auto* f : filters)
                targets.add (f);
            propertyPage->buildContainers (targets, nullptr, nullptr);
        }
        const GenericFilter::Ptr first = filters.getFirst();
        showLayerOutput (first->getNumOutputPins() > 0 ? first->getOutputPin (0) : nullptr);
    }

    void LayerBrowser::showLayerOutput (OutputPin* pin)
    {
        auto* hub = AppEnvironment::getInstance();
        auto* viewport = hub != nullptr ? hub->getViewport2D() : nullptr;
        if (viewport == nullptr)
            return;
        viewport->pinSelected (nullptr, pin);
        // The scene for the viewer behind it, before the queued previews of lower priority.
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (auto* manager = RenderManager::getInstanceWithoutCreating(); manager != nullptr && variation != nullptr)
            manager->enqueueVariation (variation, viewport, nullptr, hub->getRenderArea(), SceneRenderMode::allObjects, layerRenderPriority);
    }

    //==============================================================================
    void LayerBrowser::comboBoxChanged (juce::ComboBox*)
    {
        if (selectedLayer == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Change Blending Mode"));
        selectedLayer->setBlendMode (blendMode.getSelectedId());
        if (auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr)
            if (auto* result = graph->getResultFilter())
                result->invalidateArea ({}, nullptr);
        renderPreview();
    }

    void LayerBrowser::applyOpacity (bool asStep)
    {
        if (selectedLayer == nullptr)
            return;
        // The integer value over 100.0: a float of the value / 100 keeps its fraction.
        const int percent = (int) opacity.getValue();
        auto change = [&]
        {
            selectedLayer->setOpacity ((float) (percent / 100.0));
            if (auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr)
                if (auto* result = graph->getResultFilter())
                    result->invalidateArea ({}, nullptr);
        };
        if (! asStep)
            change();
        else
        {
            ProjectStateSaver step (TRANS ("Change Layer Opacity"));
            if (dragSaver != nullptr)
                step.copyFrom (*dragSaver);   // the step restores the opacity from before the drag
            change();
        }
        renderPreview();
    }

    void LayerBrowser::sliderDragStarted (juce::Slider*)
    {
        dragging = true;
        dragSaver = ProjectStateSaver::create (false);
    }

    void LayerBrowser::sliderValueChanged (juce::Slider*)
    {
        applyOpacity (! dragging);
    }

    void LayerBrowser::sliderDragEnded (juce::Slider*)
    {
        dragging = false;
        applyOpacity (true);
        dragSaver.reset();
    }

    //==============================================================================
    void LayerBrowser::visibilityToggleRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        auto* layer = dynamic_cast<Layer*> (element);
        if (layer == nullptr)
            return;
        layer->setVisible (! layer->isVisible());
        renderPreview();
        if (layer->isVisible())
            list.selectElement (layer, true);
        else if (propertyPage != nullptr)
            propertyPage->showMessage (TRANS ("Properties of hidden layers cannot be changed."));
    }

    void LayerBrowser::nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement* element, bool& handled)
    {
        if (isFinalRenderRunning())
        {
            handled = false;
            return;
        }
        handled = true;
        list.beginRename (element, this);
    }

    void LayerBrowser::nameEdited (IObjectBrowserElement* element, const juce::String& text)
    {
        auto* layer = dynamic_cast<Layer*> (element);
        if (layer == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Changing layer name"));
        layer->setName (text);
        layer->setCustomName (text);
        list.refreshElement (layer);
    }

    void LayerBrowser::canInteract (ObjectBrowserWidget*, bool& allow)
    {
        allow = ! isFinalRenderRunning();
    }
}
