/*
 * Lists the layers of one object and carries edits of the selected layer back to it. currentObject
 * and selectedLayer are the shared state: setObject replaces both, rebuild fills the rows and
 * followLayer copies the layer's values into the controls. Row selections arrive in
 * selectionChanged, which fills the property page and the viewport. Edits change the layer or the
 * graph and then ask for a preview. listenToObject ties the panel to the object and its result
 * filter, so it has to run after each change of currentObject.
 */
#include "ui/browsers/LayerBrowser.h"
#include "ui/browsers/BrowserPanelControls.h"
#include "foundation/BlendModes.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/PaintingLayers.h"
#include "foundation/InterfaceImages.h"
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/ImageButtons.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBItem.h"
#include "ui/properties/PropertyPage.h"
#include "ui/viewports/Viewport2D.h"
#include "shell/services/WindowLayout.h"
#include "ui/viewports/MainViewports.h"
#include "model/PreviewRendering.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    LayerBrowser::LayerBrowser()
    {
        setName ("Style Layers");
        setUpBrowserPanelControls (*this, caption, TRANS ("Style Layers"), blendMode, opacityLabel, opacity, this, this);

        list.setName ("layerbrowser");
        list.addListener (this);
        addAndMakeVisible (list);

        struct ButtonSpec { const char* stem; const char* name; const char* tooltip; bool toggle; };
        // The name is the key by which getButton, buttonClicked and resized find a button, so it
        // stays untranslated and a change here must be repeated there. The stem yields three
        // pictures: "layer_new" loads layer_new.png, layer_new_hover.png and layer_new_on.png.
        static const ButtonSpec specs[] = {
            { "layer_new", "New Layer", nullptr, false },
            { "layer_duplicate", "Duplicate Layer", "Duplicate Layer", false },
            { "layer_flatten", "Flatten Layers", "Flatten Layers", false },
            { "layer_delete", "Delete Layer", "Delete Layer", false },
            { "layer_mask", "Add Layer mask", "Add Layer Mask", false },
            { "layer_mixer", "Layer Mixer", "Layer Mixer", true },
            { "layer_save_style", "Save Current Style", "Save Current Style", false },
            { "layer_update_style", "Update last loaded style", "Update last loaded style", false },
        };
        for (auto& spec : specs)
        {
            const juce::String stem (spec.stem);
            // A null tooltip selects the New Layer text, joined from three lines that are
            // translated separately.
            const auto tooltip = spec.tooltip != nullptr
                                   ? TRANS (spec.tooltip)
                                   : TRANS ("Click: New Layer Above the Current Layer ") + "\n"
                                         + TRANS ("Ctrl+Click: New Layer Below the Current Layer ") + "\n"
                                         + TRANS ("Alt+Click: New Grayscale Layer Above the Current Layer");
            auto button = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                              loadInterfaceImage (stem + "_on.png"), this, spec.name, tooltip,
                                              spec.toggle, juce::DrawableButton::ImageFitted, 1.0f);
            addAndMakeVisible (*button);
            buttons.add (button.release());
        }
        // randomMain does not exist yet, and getButton falls back on it for a name it cannot find,
        // so up to here only names from the table may be asked for.
        getButton ("Save Current Style")->setEnabled (false);
        getButton ("Update last loaded style")->setEnabled (false);

        const juce::String random ("Apply Random Style to Object");
        // Neither part gets this panel as listener: DropButton2 hears both and reports through the
        // DropButtonListener calls.
        randomMain = createImageButton3 (loadInterfaceImage ("layer_random.png"), loadInterfaceImage ("layer_random_hover.png"),
                                         loadInterfaceImage ("layer_random_on.png"), nullptr, random, TRANS (random),
                                         false, juce::DrawableButton::ImageFitted, 1.0f);
        randomArrow = createImageButton3 (loadInterfaceImage ("layer_random_arrow.png"), loadInterfaceImage ("layer_random_arrow_hover.png"),
                                          loadInterfaceImage ("layer_random_arrow_on.png"), nullptr, random, TRANS ("Last Used Random Styles"),
                                          false, juce::DrawableButton::ImageStretched, 1.0f);
        // The width of 28 is repeated in resized, where the arrow's width is added to it.
        randomButton = std::make_unique<DropButton2> (randomMain.get(), 28, randomArrow.get(), TRANS ("Last Used Random Styles"));
        randomButton->setName (random);
        randomButton->addListener (this);
        addAndMakeVisible (*randomButton);

        // Added hidden; showMixer fills it with dots before it becomes visible.
        addChildComponent (mixer);
        setControlsEnabled (false);
        updateButtons();
    }

    // The random button's main part lies outside the array and is compared last. An unknown name
    // gives null, so callers that use the result at once must pass a name from the constructor.
    juce::Button* LayerBrowser::getButton (const juce::String& name) const
    {
        for (auto* b : buttons)
            if (b->getName() == name)
                return b;
        return name == randomMain->getName() ? randomMain.get() : nullptr;
    }

    void LayerBrowser::buttonClicked (juce::Button* button)
    {
        const auto name = button->getName();
        auto command = [this] (int id, const std::function<void()>& direct)
        {
            // Through the window's commands when it runs them (they render after), else here.
            auto* commands = AppCommandManager::get();
            // The direct function runs only when there is no command manager or it declines the
            // id, so one click never runs both ways.
            if (commands == nullptr || ! commands->invokeDirectly (id, false))
                direct();
        };
        if (name == "New Layer")
            command (8225, [this] { newLayer (false); });
        else if (name == "Duplicate Layer")
            command (8228, [this] { duplicateLayer(); });
        else if (name == "Flatten Layers")
            command (8229, [this] { flattenLayers(); });
        else if (name == "Delete Layer")
            command (8230, [this] { deleteLayer(); });
        else if (name == "Add Layer mask")
            editMask();
        else if (name == "Layer Mixer")
            showMixer (! mixer.isVisible());
        else if (name == "Save Current Style")
            command (8233, [this] { if (saveCurrentStyle) saveCurrentStyle(); });
        else if (name == "Update last loaded style" && updateLastLoadedStyle)
            updateLastLoadedStyle();
        // The action may have changed the selection or added a mask, so the button states are read
        // again whichever branch ran.
        updateButtons();
    }

    void LayerBrowser::updateButtons()
    {
        // Without an object or its graph there is nothing to edit; the buttons not named here keep
        // their state.
        if (currentObject == nullptr || currentObject->getGraphManager() == nullptr)
        {
            for (auto* name : { "Delete Layer", "Duplicate Layer", "Add Layer mask" })
                getButton (name)->setEnabled (false);
            return;
        }
        const bool selected = selectedLayer != nullptr;
        getButton ("Delete Layer")->setEnabled (selected);
        getButton ("Duplicate Layer")->setEnabled (selected);
        // A layer holds one mask at most as far as this button goes: once there is an alpha map it
        // is disabled.
        getButton ("Add Layer mask")->setEnabled (selected && selectedLayer->getAlphaMap() == nullptr);
    }

    void LayerBrowser::updateStyleButtons()
    {
        // Also as the window's "Save Current Style" command allows (none while a batch runs).
        bool commandAllows = true;
        if (auto* commands = AppCommandManager::get())
        {
            // getTargetForCommand fills this with the command's present state. If no target is
            // found, the command sets no limit and the other conditions decide.
            juce::ApplicationCommandInfo now (8233);
            if (commands->getTargetForCommand (8233, now) != nullptr)
                commandAllows = (now.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        }
        // An object with 0x1000 among its flags keeps the button off even when the command is
        // enabled.
        getButton ("Save Current Style")->setEnabled (currentObject != nullptr && (currentObject->getFlags() & 0x1000) == 0 && commandAllows);
        auto* update = getButton ("Update last loaded style");
        StyleDBGraphicsStyle* style = nullptr;
        // Asking must not bring the style database into being. Without a database, an object or an
        // applied id, style stays null and the update button goes off.
        if (auto* db = StyleDB::getInstanceWithoutCreating(); db != nullptr && currentObject != nullptr
                                                              && ! currentObject->getAppliedPresetOrStyleId().isNull())
            style = db->findGraphicsStyle (currentObject->getAppliedPresetOrStyleId());
        // System styles cannot be updated from here, so they are treated like no style at all.
        if (style != nullptr && ! style->isSystem())
        {
            update->setTooltip (TRANS ("Update the ") + style->getName() + TRANS (" style"));
            update->setEnabled (true);
        }
        else
        {
            update->setTooltip (TRANS ("Update the last loaded style"));
            update->setEnabled (false);
        }
    }

    LayerBrowser::~LayerBrowser()
    {
        watchViewport (nullptr);
        // With currentObject null, listenToObject only unregisters, so neither the object nor its
        // result filter keeps a pointer to this panel.
        currentObject = nullptr;
        listenToObject();
        setPropertyPage (nullptr);
        list.clear();
    }

    // The old page is released before the new one is taken, so setting the same page twice still
    // leaves one registration; null only releases.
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
        // These limits are the list's own edges in resized: it starts at 55 and ends at h - 33.
        // Dragging over the rows themselves scrolls nothing.
        if (y <= 54)
            list.scrollUpOneRow();
        else if (y > getHeight() - 33)
            list.scrollDownOneRow();
        else
            return;
        // Only a real scroll moves the reference. After one at y = 50, y = 46 is ignored and y =
        // 44 scrolls again.
        lastDragY = y;
    }

    void LayerBrowser::filesDropped (const juce::StringArray& files, IObjectBrowserElement*, int, int)
    {
        // The row and position of the drop are not used; without a callback the files are ignored.
        if (openDroppedFiles)
            openDroppedFiles (files);
    }

    int LayerBrowser::removeFilterFromLayer (HasProperties* target)
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        // The reference keeps the filter alive while the graph lets go of it. A target that is no
        // GenericFilter becomes null and is refused below.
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
        // The graph has changed by now, so the layers are refreshed first; the selected row is
        // then chosen again with notification.
        currentObject->refreshLayers();
        if (selectedLayer != nullptr)
            list.selectElement (selectedLayer.get(), true);
        renderPreview();
        return code;
    }

    //==============================================================================
    void LayerBrowser::paint (juce::Graphics& g)
    {
        paintBrowserPanel (g, getWidth(), getHeight());
    }

    void LayerBrowser::resized()
    {
        const int w = getWidth(), h = getHeight();
        layOutBrowserPanelControls (caption, w, blendMode, opacityLabel, opacity, w);
        // List and mixer both end at h - 33, where the toolbar begins: for h = 400 the list runs
        // from 55 to 367 and the mixer from 25 to 367. The mixer thus also covers the blend-mode
        // and opacity row.
        list.setBounds (1, 55, w - 3, h - 88);
        mixer.setBounds (1, 25, w - 3, h - 58);
        // Distances from the right edge, so the toolbar stays at the right when the width changes:
        // at w = 300 "Delete Layer" runs from 260 to 292.
        const std::pair<const char*, int> places[] = {
            { "Delete Layer", 40 }, { "Flatten Layers", 75 }, { "Duplicate Layer", 110 }, { "New Layer", 145 },
            { "Add Layer mask", 180 }, { "Layer Mixer", 259 }, { "Save Current Style", 294 }, { "Update last loaded style", 329 } };
        for (auto& [name, fromRight] : places)
            getButton (name)->setBounds (w - fromRight, h - 29, 32, 32);
        // Fills the gap between the mask and mixer buttons: 41 wide, from w - 224 to w - 183.
        randomButton->setBounds (w - 224, h - 29, 28 + DropButton2::arrowWidth, 32);
    }

    void LayerBrowser::setControlsEnabled (bool enabled)
    {
        // The casts give the braced list a single element type, as the four controls are of
        // different classes.
        for (juce::Component* c : { (juce::Component*) &caption, (juce::Component*) &blendMode,
                                    (juce::Component*) &opacityLabel, (juce::Component*) &opacity })
            c->setEnabled (enabled);
    }

    void LayerBrowser::renderPreview()
    {
        // Without a preview service the request is dropped, so callers need no test of their own.
        if (auto* previews = PreviewRendering::get())
            previews->renderPreview();
    }

    namespace
    {
        /** The main viewport keeps the pin it shows while a layer property is written: the
            property's listeners must not send it elsewhere meanwhile. */
        struct ViewportBusyScope
        {
            ViewportBusyScope()
            {
                // Without main viewports the pointer stays null and the scope does nothing.
                if (auto* viewports = MainViewports::get())
                    viewport = viewports->getViewport2D();
                if (viewport != nullptr)
                    viewport->setBusy (true);
            }
            ~ViewportBusyScope()
            {
                if (viewport != nullptr)
                    viewport->setBusy (false);
            }
            // A safe pointer, because the viewport might be deleted before the scope ends.
            juce::Component::SafePointer<Viewport2D> viewport;
        };
    }

    //==============================================================================
    void LayerBrowser::setObject (Object* object)
    {
        // The dots stand for the previous object's layers, so the mixer closes before the object
        // changes.
        showMixer (false);
        currentObject = object;
        // An object without layers to show (capability bit 0x40) is shown as none.
        if (currentObject != nullptr && (currentObject->getFlags() & 0x40) != 0)
            currentObject = nullptr;
        // Cleared before rebuild, which would otherwise look for the previous object's layer among
        // the new ones.
        selectedLayer = nullptr;
        rebuild (false);
        if (currentObject == nullptr)
        {
            // The page and the viewport still show the previous object's layer, so both are
            // emptied before the preview is requested.
            if (propertyPage != nullptr)
                propertyPage->showMessage ({});
            if (auto* viewports = MainViewports::get())
                if (auto* viewport = viewports->getViewport2D())
                    viewport->clearPreview();
            renderPreview();
            updateCaption();
            setControlsEnabled (false);
            updateButtons();
            updateStyleButtons();
            return;
        }
        if (currentObject->getNumLayers() > 0)
        {
            currentObject->refreshLayers();
            showLayer();
            updateCaption();
            setControlsEnabled (true);
            // The first layer is taken if no row is selected; selectLayerByIndex also brings its
            // blend mode and opacity into the controls.
            if (! list.hasSelection())
                selectLayerByIndex (0, false);
        }
        else
        {
            selectedLayer = nullptr;
            setControlsEnabled (false);
        }
        updateButtons();
        updateStyleButtons();
    }

    void LayerBrowser::clear()
    {
        list.clear();
        selectedLayer = nullptr;
        // Set to null before listenToObject, which then drops the registrations with the old
        // object and its result filter.
        currentObject = nullptr;
        listenToObject();
        showMixer (false);
        setControlsEnabled (false);
        updateCaption();
        updateButtons();
    }

    void LayerBrowser::clearSelection()
    {
        // Only the selection goes; the object, its rows and the registrations stay.
        selectedLayer = nullptr;
        list.selectElement (nullptr, false);
        updateButtons();
    }

    void LayerBrowser::rebuild (bool rebuildLayers)
    {
        listenToObject();
        list.clear();
        if (rebuildLayers && currentObject != nullptr)
            currentObject->rebuildLayersAndRefresh();
        // Making the layers anew may replace the result filter. This second call then moves the
        // registration to the new one, and does nothing if the filter is the same.
        listenToObject();
        const int n = currentObject != nullptr ? currentObject->getNumLayers() : 0;
        for (int i = 0; i < n; ++i)
            list.addLayerElement (currentObject->getLayer (i));
        if (n == 0)
        {
            // With no layer to follow, the controls return to their start values, silently so that
            // no edit results.
            blendMode.setSelectedId (1, juce::dontSendNotification);
            opacity.setValue (100.0, juce::dontSendNotification);
        }
        updateStyleButtons();
        // After any rebuild of the layers the old selection is gone: the first layer takes it.
        if (n > 0 && selectedLayer != nullptr && currentObject->indexOfLayer (selectedLayer.get()) < 0)
        {
            // An index below zero meant that the selected layer no longer belongs to the object,
            // so the selection passes to index 0 instead of a stale layer.
            selectedLayer = currentObject->getLayer (0);
            updateButtons();
        }
        else if (n == 0)
        {
            selectedLayer = nullptr;
        }
        // The new rows know nothing of the old selection; it is restored without notification.
        if (selectedLayer != nullptr)
            list.selectElement (selectedLayer.get(), false);
        repaint();
    }

    void LayerBrowser::selectLayer (Layer* layer, bool notify)
    {
        // A layer that is not in the object has a negative index, which selectLayerByIndex
        // rejects.
        if (currentObject != nullptr)
            selectLayerByIndex (currentObject->indexOfLayer (layer), notify);
    }

    void LayerBrowser::selectLayerByIndex (int index, bool notify)
    {
        // With three layers, 0 to 2 are accepted; -1 and 3 leave the present selection untouched.
        if (currentObject == nullptr || ! juce::isPositiveAndBelow (index, currentObject->getNumLayers()))
            return;
        // Set before the list is told: should the list report back, selectionChanged finds the
        // same index before and after and does not call layerSelectionChanged.
        selectedLayer = currentObject->getLayer (index);
        updateButtons();
        list.selectElement (selectedLayer.get(), notify);
        followLayer();
    }

    void LayerBrowser::followLayer()
    {
        if (selectedLayer == nullptr)
            return;
        // Both controls are set silently. A notification would come back through comboBoxChanged
        // or sliderValueChanged as an edit with an undo step of its own.
        blendMode.setSelectedId (selectedLayer->getBlendMode(), juce::dontSendNotification);
        // The layer's fraction becomes a whole percent, rounded to the nearest: 0.337 gives 33.7,
        // plus 0.5 is 34.2, shown as 34.
        opacity.setValue (std::floor (selectedLayer->getOpacity() * 100.0f + 0.5f), juce::dontSendNotification);
    }

    void LayerBrowser::updateCaption()
    {
        juce::String text = TRANS ("Style Layers");
        if (currentObject != nullptr)
        {
            const auto id = currentObject->getAppliedPresetOrStyleId();
            // The general caption remains if there is no database, no applied id, no such item or
            // an empty name.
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
        // Kept in an optional so that the suspension, once taken, lasts until the method returns
        // and not just to the end of the if. Selections without a left press take none.
        std::optional<RenderSuspendGuard> suspension;
        if (e != nullptr && e->mods.isLeftButtonDown())
            suspension.emplace (false, true);
        // Read while selectedLayer is still the old one. Going from the first to the third layer
        // reports 0 and 2; a click on the selected layer gives equal indexes and no report.
        const int before = currentObject != nullptr ? currentObject->indexOfLayer (selectedLayer.get()) : -1;
        selectedLayer = layer;
        updateButtons();
        followLayer();
        showLayer();
        const int after = currentObject != nullptr ? currentObject->indexOfLayer (layer) : -1;
        if (before != after && layerSelectionChanged)
            layerSelectionChanged (before, after);
        if (suspension.has_value())
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
        // Comes after showLayer, which fills the page with the layer's own filters; for a click on
        // the mask thumbnail the mask has to replace them.
        if (thumbnail == 1 && layer->getAlphaMap() != nullptr && propertyPage != nullptr)
        {
            // The mask's properties show on the pane's page, whichever pane tab showed.
            if (auto* layout = WindowLayout::get())
                layout->showPropertyPane();
            propertyPage->setTargetFilter (layer->getAlphaMap(), 0);
        }
    }

    void LayerBrowser::showLayer()
    {
        if (selectedLayer == nullptr || propertyPage == nullptr)
            return;
        // An empty filter list does not mean an empty layer: the result filter's input may come
        // directly from the source.
        auto& filters = selectedLayer->getFilters();
        if (filters.isEmpty())
        {
            // A layer straight from the source: its picture is the source's.
            auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
            // Layer index and result input index are the same number, so the input at that index
            // tells what feeds the layer.
            auto* result = graph != nullptr ? dynamic_cast<ResultFilter*> (graph->getResultFilter()) : nullptr;
            const int index = currentObject != nullptr ? currentObject->indexOfLayer (selectedLayer.get()) : -1;
            auto* feeding = result != nullptr && index >= 0 ? result->getInputFilter (index) : nullptr;
            // Anything but a source filter ends here, leaving page and viewport as they are.
            if (feeding == nullptr || feeding->getKind() != GenericFilter::sourceKind)
                return;
            propertyPage->showMessage ({});
            showLayerOutput (feeding->getNumOutputPins() > 0 ? feeding->getOutputPin (0) : nullptr);
            return;
        }
        // The layer's own visibility is tested first, so a hidden layer in a hidden object gives
        // the message about layers.
        if (! selectedLayer->isVisible())
            propertyPage->showMessage (TRANS ("Properties of hidden layers cannot be changed."));
        else if (currentObject != nullptr && ! currentObject->isVisible())
            propertyPage->showMessage (TRANS ("Properties of hidden objects cannot be changed."));
        else
        {
            // A painting layer shows its painting, not the helpers and the look beneath it.
            juce::ReferenceCountedArray<GenericFilter> shown (filters);
            // shown is a copy, so whatever collectLayerPageFilters changes in it, the layer's own
            // filter list stays the same.
            auto* result = currentObject != nullptr ? currentObject->getResultFilter() : nullptr;
            if (const int index = currentObject != nullptr ? currentObject->indexOfLayer (selectedLayer.get()) : -1;
                result != nullptr && juce::isPositiveAndBelow (index, result->getNumInputPins()))
                collectLayerPageFilters (*result, index, shown);
            // Bare pointers are enough here, because shown holds references to the filters until
            // buildContainers has returned.
            juce::Array<HasProperties*> targets;
            for (auto* f : shown)
                targets.add (f);
            propertyPage->buildContainers (targets, nullptr, nullptr);
        }
        // Reached for hidden layers too: the page then carries only a message, but the viewport
        // still gets the output of the layer's first filter. A filter without output pins gives a
        // null pin.
        const GenericFilter::Ptr first = filters.getFirst();
        showLayerOutput (first->getNumOutputPins() > 0 ? first->getOutputPin (0) : nullptr);
    }

    void LayerBrowser::showLayerOutput (OutputPin* pin)
    {
        auto* viewports = MainViewports::get();
        auto* active = ActiveObjectStyle::get();
        auto* viewport = viewports != nullptr ? viewports->getViewport2D() : nullptr;
        // Without a viewport no scene is queued either, since the render request names the
        // viewport as its receiver.
        if (viewport == nullptr)
            return;
        viewport->pinSelected (nullptr, pin);
        // The scene for the viewer behind it, before the queued previews of lower priority.
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        // A render manager is used only if one exists already; showing a layer does not create
        // one.
        if (auto* manager = RenderManager::getInstanceWithoutCreating(); manager != nullptr && variation != nullptr)
            manager->enqueueVariation (variation, viewport, nullptr, active != nullptr ? active->getRenderArea() : juce::Rectangle<int>(),
                                      SceneRenderMode::allObjects, layerRenderPriority);
    }

    //==============================================================================
    void LayerBrowser::comboBoxChanged (juce::ComboBox*)
    {
        if (selectedLayer == nullptr)
            return;
        // Opened before anything is written, so that it belongs to the state before the change.
        ProjectStateSaver step (TRANS ("Change Blending Mode"));
        {
            // The block ends the busy state before renderPreview is called.
            const ViewportBusyScope busy;
            // The item id serves directly as the layer's blend mode, just as followLayer sets the
            // id from the mode.
            const int mode = blendMode.getSelectedId();
            selectedLayer->setBlendMode (mode);
            if (auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr)
                if (auto* result = graph->getResultFilter())
                {
                    // The input's "Blending Mode" once more, straight on the result filter
                    // while the viewport is busy, before its output is invalidated.
                    if (auto* owner = selectedLayer->getOwner(); owner != nullptr && owner->getGraphManager() == graph)
                        if (auto* layers = dynamic_cast<ResultFilter*> (result))
                            layers->setLayerBlendMode (owner->indexOfLayer (selectedLayer), mode);
                    result->invalidateArea ({}, nullptr);
                }
        }
        renderPreview();
    }

    // With asStep false the opacity is written without an undo step, which is what happens during
    // a drag. A drag from 100 to 40 writes each value on the way so, and its end adds one step
    // that leads back to 100.
    void LayerBrowser::applyOpacity (bool asStep)
    {
        if (selectedLayer == nullptr)
            return;
        // The integer value over 100.0: a float of the value / 100 keeps its fraction.
        const int percent = (int) opacity.getValue();
        // Shared by both ways below, so a change with and without a step writes the layer and
        // invalidates the result alike.
        auto change = [&]
        {
            const ViewportBusyScope busy;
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
        // Taken before the drag's first value is applied, so it holds the state that the step at
        // the end has to restore.
        dragSaver = ProjectStateSaver::create (false);
    }

    void LayerBrowser::sliderValueChanged (juce::Slider*)
    {
        // A change outside a drag is complete in itself and gets its own undo step.
        applyOpacity (! dragging);
    }

    void LayerBrowser::sliderDragEnded (juce::Slider*)
    {
        dragging = false;
        applyOpacity (true);
        // Released only after applyOpacity has copied from it. If it stayed, the next change
        // outside a drag would take its step from this old state.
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
        // A layer made visible is selected with notification; one just hidden leaves the selection
        // alone and only puts a message on the page.
        if (layer->isVisible())
            list.selectElement (layer, true);
        else if (propertyPage != nullptr)
            propertyPage->showMessage (TRANS ("Properties of hidden layers cannot be changed."));
    }

    void LayerBrowser::nameDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement* element, bool& handled)
    {
        // Names stay fixed during a final rendering; handled = false tells the list that the
        // double click was not used.
        if (isFinalRendering())
        {
            handled = false;
            return;
        }
        handled = true;
        // The new text comes back through nameEdited.
        list.beginRename (element, this);
    }

    void LayerBrowser::nameEdited (IObjectBrowserElement* element, const juce::String& text)
    {
        // Tested before the step opens, so an element that is no layer leaves no undo step behind.
        auto* layer = dynamic_cast<Layer*> (element);
        if (layer == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Changing layer name"));
        layer->setName (text);
        layer->setCustomName (text);
        // The row is redrawn by hand, as nothing else in this method tells the list of the new
        // name.
        list.refreshElement (layer);
    }

    void LayerBrowser::canInteract (ObjectBrowserWidget*, bool& allow)
    {
        allow = ! isFinalRendering();
    }

    //==============================================================================
    void LayerBrowser::deleteRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        // deleteLayer takes no argument, so a request for any row but the selected one is ignored
        // instead of deleting the wrong layer.
        if (element != nullptr && element == selectedLayer.get())
            deleteLayer();
    }

    void LayerBrowser::contextMenuRequested (ObjectBrowserWidget*, IObjectBrowserElement* element)
    {
        // The menu is likewise opened only for the selected layer's row.
        if (auto* layer = dynamic_cast<Layer*> (element); layer != nullptr && layer == selectedLayer.get())
            showLayerMenu();
    }

    void LayerBrowser::rowMoved (ObjectBrowserWidget*, IObjectBrowserElement* dragged, IObjectBrowserElement* target, int position)
    {
        if (currentObject == nullptr)
            return;
        // Rows are turned into layer indexes, and a negative one on either side drops the move.
        // position is passed on as the list gave it.
        const int c = currentObject->indexOfLayer (dynamic_cast<Layer*> (dragged));
        const int d = currentObject->indexOfLayer (dynamic_cast<Layer*> (target));
        if (c >= 0 && d >= 0)
            moveLayer (c, d, position);
    }

    void LayerBrowser::thumbnailDoubleClicked (ObjectBrowserWidget*, IObjectBrowserElement*, int index)
    {
        // Thumbnail 0 is the layer's picture and 1 its mask; other values do nothing.
        if (index == 0)
            editLayer();
        else if (index == 1)
            editMask();
    }

    //==============================================================================
    void LayerBrowser::showMixer (bool show)
    {
        // The toggle follows what is really shown: without an object it goes back to off even if
        // the click asked for the mixer.
        if (auto* toggle = getButton ("Layer Mixer"))
            toggle->setToggleState (show && currentObject != nullptr, juce::dontSendNotification);
        if (! show || currentObject == nullptr)
        {
            mixer.setVisible (false);
            return;
        }
        // The dots are made anew at each showing, in layer order. dotsChanged relies on dot j
        // belonging to layer j.
        mixer.clearDots();
        for (int i = 0; i < currentObject->getNumLayers(); ++i)
        {
            auto* dot = mixer.dots.add (new ParamixerDot());
            dot->name = currentObject->getLayer (i)->getName();
            dot->colour = juce::Colour (0xFF808080);
            dot->on = currentObject->getLayer (i)->isVisible();
        }
        // Kept in an array of its own, so it does not shift the match between dots and layers.
        auto* selector = mixer.selectorDots.add (new ParamixerDot());
        selector->name = "Selector Dot";
        selector->colour = juce::Colour (0xFFFF0000);
        mixer.arrangeDots();
        mixer.setVisible (true);
        mixer.toFront (false);
    }

    void LayerBrowser::dragStarted (Paramixer*)
    {
        // One step that holds the state from before the mix.
        ProjectStateSaver step (TRANS ("Layer Mixer"));
    }

    void LayerBrowser::dotsChanged (Paramixer*)
    {
        auto* result = getResult();
        // Without a selector there is no point to measure from. The result is needed too, as it is
        // invalidated at the end.
        if (result == nullptr || mixer.selectorDots.isEmpty())
            return;
        // Several layers change in turn below; rendering is held until the method returns.
        const RenderSuspendGuard suspension (false, true);
        const auto* selector = mixer.selectorDots.getFirst();
        // The bottom layer keeps its opacity and visibility: the others are mixed over it.
        const int n = juce::jmin (mixer.dots.size(), currentObject->getNumLayers());
        // n is the smaller of the two counts, in case the object's layers have changed since the
        // mixer opened. The last index is left out; with one layer the loop does not run.
        for (int j = 0; j < n - 1; ++j)
        {
            const auto* dot = mixer.dots[j];
            // The nearer the dot is to the selector, the more opaque its layer. A dot at (0.8,
            // 0.9) and a selector at (0.5, 0.5) are 0.5 apart, which gives about 0.29; distance 0
            // gives 1, and 0.7071 or more gives 0.
            const float d = std::hypot (dot->relX - selector->relX, dot->relY - selector->relY);
            const float value = juce::jlimit (0.0f, 1.0f, 1.0f - d / 0.7071f);
            auto* layer = currentObject->getLayer (j);
            layer->setOpacity (value);
            layer->setVisible (dot->on);
        }
        // Once after the loop, so that one preview covers all the changed layers.
        invalidateResult();
        renderPreview();
        if (auto* viewports = MainViewports::get())
            if (auto* viewport = viewports->getViewport2D())
                viewport->repaint();
    }

    //==============================================================================
    void LayerBrowser::watchViewport (Viewport2D* viewport)    { renders.watch (viewport); }

    bool LayerBrowser::listsCurrentLayers() const
    {
        // Compares identity and order, not just the count: the same layers in another order count
        // as out of date. No object and no rows count as current.
        const auto rows = list.getAllRows();
        const int n = currentObject != nullptr ? currentObject->getNumLayers() : 0;
        if (rows.size() != n)
            return false;
        for (int i = 0; i < n; ++i)
            if (rows[i]->getElement() != static_cast<IObjectBrowserElement*> (currentObject->getLayer (i)))
                return false;
        return true;
    }

    void LayerBrowser::synchronise()
    {
        // Matching rows are left alone, so frequent calls cost only the comparison and keep the
        // selection.
        if (currentObject == nullptr || listsCurrentLayers())
            return;
        // The object's layers were made anew behind the panel (a style applied, the properties
        // page filled): the rows follow, and as after every rebuild of the layers the first one
        // is selected.
        rebuild (false);
    }

    void LayerBrowser::refreshPreviews()
    {
        if (currentObject == nullptr)
            return;
        // The rows have to match the layers first, as the loop below refreshes them by layer.
        synchronise();
        currentObject->refreshLayers();
        for (int i = 0; i < currentObject->getNumLayers(); ++i)
            list.refreshElement (currentObject->getLayer (i));
    }

    //==============================================================================
    void LayerBrowser::listenToObject()
    {
        // The result is held by reference while the registrations are compared and moved.
        GenericFilter::Ptr result (currentObject != nullptr ? currentObject->getResultFilter() : nullptr);
        // listenedObject remembers where the panel registered, so removal reaches the right object
        // even though currentObject has already changed.
        if (listenedObject != currentObject)
        {
            if (listenedObject != nullptr)
                listenedObject->removeObjectListener (this);
            listenedObject = currentObject;
            if (listenedObject != nullptr)
                listenedObject->addObjectListener (this);
        }
        // Compared apart from the object, because the same object can come to have another result
        // filter.
        if (listenedResult != result)
        {
            if (auto* old = dynamic_cast<ResultFilter*> (listenedResult.get()))
                old->removeResultFilterListener (this);
            // Remembered even if it is no ResultFilter; in that case nothing is registered, and
            // the cast above skips the removal later.
            listenedResult = result;
            if (auto* now = dynamic_cast<ResultFilter*> (result.get()))
                now->addResultFilterListener (this);
        }
    }

    void LayerBrowser::styleApplied (Object*)
    {
        // Caption and style buttons depend on the applied style's id. The rows are not touched
        // here; synchronise brings them up to date.
        updateStyleButtons();
        updateCaption();
    }

    void LayerBrowser::resultFilterLayerChanged (GenericFilter* resultFilter, int layerIndex)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            // List and components belong to the message thread, so a call from another thread is
            // posted there.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LayerBrowser> (this), resultFilter, layerIndex]
            {
                // By the time this runs the panel may be gone or listen to another filter; the
                // call is then dropped. resultFilter is only compared and never dereferenced, so
                // it need not be alive.
                if (safe != nullptr && safe->listenedResult.get() == resultFilter)
                    safe->resultFilterLayerChanged (resultFilter, layerIndex);
            });
            return;
        }
        // The index may be out of date when a posted call arrives, so a negative one or one
        // without a layer is ignored.
        if (currentObject != nullptr && layerIndex >= 0)
            if (auto* layer = currentObject->getLayer (layerIndex))
                list.refreshElement (layer);
    }
}
