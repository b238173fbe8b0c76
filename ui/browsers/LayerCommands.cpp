// The Style Layers panel's layer commands: new, duplicate, delete, flatten, the moves, masks and
// the clipboard, painting a layer and the layer menu.

#include "ui/browsers/LayerBrowser.h"
#include "document/DocumentAlphaMap.h"
#include "document/DocumentState.h"
#include "document/CanvasSetup.h"
#include "foundation/MessageBoxes.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/result/ResultFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "shell/ClipboardImages.h"
#include "shell/dialogs/OptionDialog.h"
#include "shell/services/PaintingFilterCheck.h"
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PropertyPage.h"
#include "shell/services/WindowLayout.h"
#include "model/PreviewRendering.h"
#include "shell/services/Editors.h"

namespace quill
{
    namespace
    {
        // The style database item that newLayer puts on the fresh layer when Alt is held. It is
        // parsed as a Uuid, and if the database has no such item the layer stays plain.
        constexpr const char* grayscaleItemId = "66D7EDE1057147899BE5C07C73F1D4A2";
        bool isPaintingFilter (GenericFilter* f)
        {
            // Null gives false, so callers may pass the first filter of a list without a check of
            // their own.
            return f != nullptr && f->getTypeIndex() == paintingFilterTypeIndex;
        }

        void informUser (const juce::String& title, const juce::String& text)
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, title, text);
        }

        /** The seven properties of a layer that travel with it when layers change places
            ("Locked" stays with the input). */
        struct LayerProperties
        {
            // The order of these members matters: read fills them by position, so a member added
            // or moved here needs the same change in its initialiser list.
            int blendMode = 1, opacity = 100;
            bool visible = true, useCustomName = false, useMask = false;
            juce::String name;
            // Counted reference: it keeps the mask alive while the input it came from is given
            // another one.
            AlphaMap::Ptr mask;

            static LayerProperties read (ResultFilter& r, int i)
            {
                // Positional initialisation in member order: blend mode, opacity, the three flags,
                // then name and mask.
                return { r.getLayerBlendMode (i), r.getLayerOpacity (i), r.isLayerVisible (i), r.getUseLayerCustomName (i),
                         r.getUseLayerAlphaMap (i), r.getLayerCustomName (i), r.getLayerAlphaMap (i) };
            }

            void write (ResultFilter& r, int i) const
            {
                r.setLayerBlendMode (i, blendMode);
                r.setLayerOpacity (i, opacity);
                r.setLayerVisible (i, visible);
                r.setUseLayerCustomName (i, useCustomName);
                r.setLayerCustomName (i, name);
                r.setLayerAlphaMap (i, mask.get());
                r.setUseLayerAlphaMap (i, useMask);
            }
        };

        // Shifts the properties between the two inputs by one place and puts those of "from" at
        // "to", the same rotation relinkLayers applies to the connections. From 0 to 2: input 0
        // takes those of 1, input 1 takes those of 2, and input 2 gets what 0 had. Both indices
        // must be existing inputs.
        void moveLayerProperties (ResultFilter& r, int from, int to)
        {
            if (from == to)
                return;
            // Read before the loop, because the first pass already overwrites this input.
            const auto moved = LayerProperties::read (r, from);
            const int step = from < to ? 1 : -1;
            // Each pass reads the neighbour that has not been written yet. Run from the other end,
            // the loop would spread one set of properties over the whole range.
            for (int i = from; i != to; i += step)
                LayerProperties::read (r, i + step).write (r, i);
            moved.write (r, to);
        }
    }

    //==============================================================================
    ResultFilter* LayerBrowser::getResult() const
    {
        return currentObject != nullptr ? currentObject->getResultFilter() : nullptr;
    }

    // Gives -1 without an object or a selection. An index of 0 or more therefore proves that
    // currentObject and selectedLayer are both set, which is why the commands use them after
    // testing only the index.
    int LayerBrowser::selectedIndex() const
    {
        return currentObject != nullptr && selectedLayer != nullptr ? currentObject->indexOfLayer (selectedLayer.get()) : -1;
    }

    void LayerBrowser::invalidateResult()
    {
        if (auto* r = getResult())
            r->invalidateArea ({}, nullptr);
    }

    //==============================================================================
    Layer* LayerBrowser::newLayer (bool atFront)
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        if (graph == nullptr)
            return nullptr;
        showMixer (false);
        ProjectStateSaver step (TRANS ("New Layer"));
        const auto mods = modifierKeys();
        // Taken before the graph changes, since the place of the new layer is worked out from the
        // old selection.
        const int selected = selectedIndex();
        // -1: after the last input.
        const int index = atFront ? 0 : mods.isCtrlDown() ? (selected >= 0 ? selected + 1 : 0) : selected;
        auto* source = graph->getSourceFilter();
        auto* result = getResult();
        // A known place goes through connectSourceToResult, where 0 means success. Appending asks
        // the result for a new input itself, so the source and its output pin have to be checked
        // first.
        const bool connected = index >= 0 ? graph->connectSourceToResult (index) == 0
                                          : source != nullptr && result != nullptr && source->getNumOutputPins() > 0
                                                && result->getInputPinForInsert (source->getOutputPin (0), 1, 0) != nullptr;
        if (! connected)
        {
            // The step was opened before the connection was tried, so it has to be told that
            // nothing came of it.
            step.setNoChange();
            return nullptr;
        }
        const int category = currentObject->getCategory();
        // For these two categories one layer object is added and moved to its place, and the
        // existing ones stay. For the others the whole list is made again from the graph.
        if (category == 1 || category == 4)
        {
            Layer::Ptr layer (new Layer());
            currentObject->insertLayerAtFront (layer.get());
            currentObject->moveLayer (layer.get(), index);
        }
        else
        {
            currentObject->rebuildLayers();
        }
        // Turns the -1 for "after the last" into a real index: with four layers, the new one
        // included, it is 3. This needs the layer list to be up to date, so it comes after the
        // insertion.
        const int at = index < 0 ? currentObject->getNumLayers() - 1 : index;

        if (mods.isAltDown())
        {
            if (auto* db = StyleDB::getInstanceWithoutCreating())
                if (auto* item = db->findItem (juce::Uuid (grayscaleItemId)))
                {
                    auto factory = item->createStyleFactory();
                    // This branch returns at once, without the refresh, selection and preview
                    // calls below.
                    applyStyleFactoryToLayer (at, factory.get(), 0, 0, false);
                    return currentObject->getLayer (at);
                }
        }
        currentObject->refreshLayers();
        rebuild (false);
        selectLayerByIndex (index, true);
        renderPreview();
        return currentObject->getLayer (at);
    }

    // Adds an input next to the selected one, fed by the same output pin, and gives its layer the
    // same blend mode, opacity and a mask of its own. The filters are shared and not copied, so a
    // change to one of them shows in both layers.
    void LayerBrowser::duplicateLayer()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || ! juce::isPositiveAndBelow (a, result->getNumInputPins()))
            return;
        // An input that nothing feeds has no chain to share, so the command ends before a step is
        // opened.
        const auto feeding = result->getInputPin (a)->getSource();
        if (feeding == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Duplicate layer"));
        // Held by a counted reference, because rebuildLayers may replace the layer objects and the
        // settings are still read from this one afterwards.
        const Layer::Ptr original = selectedLayer;
        // The new input shares the chain that feeds the selected one; the original moves to a + 1.
        if (result->getInputPinForInsert (feeding.get(), 2, a) == nullptr)
        {
            step.setNoChange();
            return;
        }
        Layer::Ptr copy (new Layer());
        currentObject->insertLayerAtFront (copy.get());
        currentObject->moveLayer (copy.get(), a);
        // The list must have one layer for each input. If the single insertion did not achieve
        // that, the list is rebuilt and the copy is looked up again, as the object made above may
        // no longer be in it.
        if (currentObject->getNumLayers() != result->getNumInputPins())
        {
            currentObject->rebuildLayers();
            copy = currentObject->getLayer (a);
        }
        copy->setBlendMode (original->getBlendMode());
        copy->setOpacity (original->getOpacity());
        if (auto* mask = original->getAlphaMap())
        {
            // A clone, so that later edits of one layer's mask leave the other's alone.
            const auto clone = cloneAlphaMap (mask);
            copy->setAlphaMap (clone.get());
            copy->setUseAlphaMap (original->getUseAlphaMap());
        }
        currentObject->refreshLayers();
        rebuild (false);
        selectLayerByIndex (a, true);
        renderPreview();
    }

    // Removes the selected layer or, if the user picks that in the dialog, just its mask. The
    // questions come before the step is opened, so cancelling leaves no step behind.
    void LayerBrowser::deleteLayer()
    {
        if (currentObject == nullptr || currentObject->getNumLayers() == 0 || selectedLayer == nullptr)
            return;
        // The final render reads the graph: nothing of it goes while that runs.
        if (isFinalRendering())
            return;
        if (selectedLayer->getAlphaMap() != nullptr)
        {
            const OptionEntry entries[] = { { TRANS ("Delete Whole Layer"), 1 }, { TRANS ("Delete Mask Only"), 2 } };
            // Preset to the whole layer. A false return from the dialog means it was cancelled,
            // and nothing is deleted.
            int chosen = 1;
            if (! runOptionDialog (TRANS ("Confirm Layer Delete"), entries, 2, 1, chosen, optionDialogOfferCancel))
                return;
            if (chosen == 2)
            {
                // removeMask opens a step of its own, which is another reason why the one for the
                // layer is opened further down.
                removeMask();
                showLayer();
                return;
            }
        }
        ProjectStateSaver step (TRANS ("Delete Layer"));
        // This reference keeps the layer usable through the filter check and the removal, whatever
        // happens to the selection.
        const Layer::Ptr doomed = selectedLayer;
        const int index = selectedIndex();
        // Worked out while the layer is still counted; after the removal the comparison would use
        // the shorter list.
        const bool wasLast = index == currentObject->getNumLayers() - 1;

        // A painting of the result or of one of the layer's filters is closed before they go.
        if (paintingEditTarget && closePaintingSession)
            if (auto* edited = dynamic_cast<GenericFilter*> (paintingEditTarget()))
            {
                // Compared by global id and not by pointer, both here and for the layer's own
                // filters.
                bool ours = getResult() != nullptr && edited->getGlobalId() == getResult()->getGlobalId();
                for (auto* f : doomed->getFilters())
                    ours = ours || f->getGlobalId() == edited->getGlobalId();
                if (ours)
                    closePaintingSession();
            }

        if (currentObject->removeLayer (doomed.get()) != 0)
        {
            step.setNoChange();
            return;
        }
        currentObject->rebuildLayers();
        currentObject->refreshLayers();
        rebuild (false);
        // The layer that moves up takes the selection, or the one above if the last was deleted.
        // Of three layers, deleting index 1 selects 1 again and deleting index 2 selects 1.
        // Deleting the sole layer passes -1.
        selectLayerByIndex (wasLast ? index - 1 : index, true);
        showLayer();
        renderPreview();
    }

    //==============================================================================
    bool LayerBrowser::restoreGraph (const juce::ReferenceCountedArray<GenericFilter>& filters,
                                     const std::vector<std::pair<OutputPin::Ptr, InputPin::Ptr>>& links)
    {
        // Puts the graph back to a recorded set of filters and links in three passes: drop what
        // was added, add what is gone, connect the pins. The filters must all be in the graph
        // before the links are made. Returns true only if every link could be connected.
        auto* graph = currentObject->getGraphManager();
        juce::ReferenceCountedArray<GenericFilter> now;
        // A list separate from the graph, so filters can be removed from the graph while this one
        // is walked.
        graph->getAllFilters (now);
        for (auto* f : now)
            if (! filters.contains (f))
            {
                // Unhooked first, so that the pins it occupied are free for the old links.
                f->disconnectAllPins();
                graph->removeFilter (f);
            }
        for (auto* f : filters)
            if (graph->indexOfFilter (f) < 0)
                graph->addFilter (f);
        bool whole = true;
        for (auto& [from, to] : links)
            whole = graph->connectPins (from.get(), to.get()) == 0 && whole;
        return whole;
    }

    // Packs the whole style into one complex filter and wires it between source and result as the
    // only layer. The work goes in three stages: build the filter from a copy, record the present
    // graph, then swap, with restoreGraph as the way back.
    void LayerBrowser::flattenLayers()
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        if (graph == nullptr || graph->getSourceFilter() == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Flatten Layers"));

        // The new filter is made and checked first, from a copy of the style without exports, so
        // that a failure leaves the style as it was.
        GenericFilter::Ptr flattened;
        {
            std::unique_ptr<juce::XmlElement> xml, cleanXml;
            // The live graph is written to XML and loaded into this second graph, so that exports
            // can be cleared there without touching the style itself.
            GraphManager::Ptr copy (new GraphManager());
            if (createComplexFilterXml (*graph, xml, true, nullptr, nullptr) != 0
                || loadGraphFromComplexFilterXml (xml.get(), copy, graph->getRenderTargetContext()) != 0 || copy == nullptr)
            {
                step.setNoChange();
                return;
            }
            copy->clearPinAndFilterExports();
            copy->unexportAllProperties();
            // Beyond a successful load, the filter needs at least one input and one output pin,
            // because the wiring below uses pin 0 of each.
            if (createComplexFilterXml (*copy, cleanXml, true, nullptr, nullptr) != 0
                || createComplexFilterFromXml (cleanXml.get(), -1, &flattened, graph->getRenderTargetContext()) != 0
                || flattened == nullptr || flattened->getNumInputPins() == 0 || flattened->getNumOutputPins() == 0)
            {
                step.setNoChange();
                return;
            }
        }

        // What the graph is now, to put back should the new wiring fail.
        juce::ReferenceCountedArray<GenericFilter> oldFilters;
        // Counted references: the filters outlive the reset even though the graph lets go of them.
        graph->getAllFilters (oldFilters);
        std::vector<std::pair<OutputPin::Ptr, InputPin::Ptr>> oldLinks;
        // Walking the inputs is enough to find the links, as an input has one source; walking
        // outputs as well would record them twice.
        for (auto* f : oldFilters)
            for (int i = 0; i < f->getNumInputPins(); ++i)
                if (auto* in = f->getInputPin (i))
                    if (auto from = in->getSource())
                        oldLinks.emplace_back (from, in);
        // Keeps the result filter alive until the method ends, since the keeper below works on it.
        ResultFilter::Ptr oldResult (getResult());

        bool made = false;
        {
            // The old result filter keeps its layer inputs (and masks) while it is unwired.
            std::optional<ResultFilter::ScopedLayerKeeping> keep;
            if (oldResult != nullptr)
                keep.emplace (oldResult.get());
            // The live graph is altered from here on; every failure after this point has to go
            // through restoreGraph.
            graph->clearPinAndFilterExports();
            graph->unexportAllProperties();
            graph->reset (true);
            graph->moveResultFilterFirst();
            // Source and result are asked for again after the reset, so no pointer from before it
            // is relied on.
            auto* source = graph->getSourceFilter();
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            // The chain stops at the first call that fails, which can leave the graph half wired.
            // That is why restoreGraph also removes filters that were not there before.
            made = source != nullptr && result != nullptr
                && graph->addFilter (flattened.get(), "Complex Filter") == 0
                && graph->connectPins (source->getOutputPin (0), flattened->getInputPin (0)) == 0
                && result->getInputPinForInsert (flattened->getOutputPin (0), 0, 0) != nullptr;
            if (! made)
                restoreGraph (oldFilters, oldLinks);
        }
        if (! made)
        {
            step.setNoChange();
            // The layer list is made again from the restored graph, so that it matches the inputs
            // that are there now.
            currentObject->rebuildLayersAndRefresh();
            rebuild (false);
            return;
        }
        currentObject->rebuildLayers();
        currentObject->refreshLayers();
        rebuild (false);
        selectLayerByIndex (0, true);
        renderPreview();
    }

    //==============================================================================
    void LayerBrowser::moveLayerUp()
    {
        const int a = selectedIndex();
        // Layer 0 has nowhere to go, and -1 for no selection fails the same test.
        if (a > 0)
            relinkLayers (a, a - 1, TRANS ("Move Layer Up"), false);
    }

    void LayerBrowser::moveLayerDown()
    {
        const int a = selectedIndex();
        if (a >= 0 && currentObject != nullptr && a < currentObject->getNumLayers() - 1)
            relinkLayers (a, a + 1, TRANS ("Move Layer Down"), false);
    }

    // Turns a drop on row d into the final index for relinkLayers. A position of -1 means in front
    // of that row and 1 means behind it; other values are ignored.
    void LayerBrowser::moveLayer (int c, int d, int position)
    {
        if (position != -1 && position != 1)
            return;
        // The target is an index in the list after the layer was taken out. Dragging 3 behind row
        // 1 gives 2. Dragging 1 in front of row 3 also gives 2, because row 3 has slipped to 2
        // once layer 1 is out.
        if (position == 1 && d < c)
            ++d;
        else if (position == -1 && d >= c)
            --d;
        relinkLayers (c, d, TRANS ("Move Layer"), true);
    }

    // Moves layer c to index d by reconnecting the same inputs to the feeding pins in a new order.
    // The inputs stay where they are, so the layer properties stored on them are moved in a
    // separate pass.
    void LayerBrowser::relinkLayers (int c, int d, const juce::String& caption, bool selectMoved)
    {
        auto* result = getResult();
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        if (result == nullptr || graph == nullptr)
            return;
        const int n = result->getNumInputPins();
        // Out of range or no move at all: left before a step is opened. Index -1 is caught here
        // too.
        if (! juce::isPositiveAndBelow (c, n) || ! juce::isPositiveAndBelow (d, n) || c == d)
            return;
        std::vector<OutputPin::Ptr> feeding;
        for (int i = 0; i < n; ++i)
        {
            // All sources are collected before anything is disconnected, because afterwards the
            // inputs no longer know them.
            feeding.push_back (result->getInputPin (i)->getSource());
            if (feeding.back() == nullptr)
                return;   // an unconnected input: nothing changes
        }
        ProjectStateSaver step (caption);
        {
            // The loops below address inputs 0 to n - 1 while they are empty, so the result must
            // not give up any of them until the block ends.
            const ResultFilter::ScopedLayerKeeping keep (result);
            for (int i = 0; i < n; ++i)
                result->getInputPin (i)->disconnect();
            auto moved = feeding[(size_t) c];
            feeding.erase (feeding.begin() + c);
            // With feeds A B C D, c = 0 and d = 2, the erase leaves B C D and the insert gives B C
            // A D.
            feeding.insert (feeding.begin() + d, moved);
            for (int i = 0; i < n; ++i)
                graph->connectPins (feeding[(size_t) i].get(), result->getInputPin (i));
        }
        // Has to use the same c and d as the links, otherwise names, masks and blend modes would
        // end up on other layers' images.
        moveLayerProperties (*result, c, d);
        // The layers are made anew: layer 0 takes the selection, a dragged row then its own.
        rebuild (true);
        showLayer();
        if (selectMoved)
            selectLayerByIndex (d, true);
        renderPreview();
    }

    //==============================================================================
    GenericFilter::Ptr LayerBrowser::attachBitmapEditorToSelectedLayer()
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        auto* result = getResult();
        const int a = selectedIndex();
        if (graph == nullptr || result == nullptr || a < 0)
            return {};
        auto& filters = selectedLayer->getFilters();
        // A layer without filters is fed by the source itself. Otherwise the first filter in the
        // list is the one next to the result.
        const GenericFilter::Ptr feeding (filters.isEmpty() ? graph->getSourceFilter() : filters.getFirst().get());
        if (feeding == nullptr)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, TRANS ("Layer Browser"),
                            TRANS ("There is no filter to join a bitmap editor"));
            return {};
        }
        // In front of the layer's input, fed by what fed it: the new first of the layer's filters.
        auto painting = graph->attachBitmapEditorFilter (feeding.get(), result->getInputPin (a), false);
        if (painting != nullptr)
            currentObject->refreshLayers();
        return painting;
    }

    // Opens the painting editor on the layer. If its first filter is already a painting, that one
    // is used and the style stays unchanged; otherwise a new one is attached.
    void LayerBrowser::editLayer()
    {
        auto* graph = currentObject != nullptr ? currentObject->getGraphManager() : nullptr;
        const int a = selectedIndex();
        if (graph == nullptr || getResult() == nullptr || a < 0)
            return;
        ProjectStateSaver step (TRANS ("Edit layer"));
        auto& filters = selectedLayer->getFilters();
        auto* editors = Editors::get();
        if (! filters.isEmpty() && isPaintingFilter (filters.getFirst().get()))
        {
            step.setNoChange();
            if (editors != nullptr)
                editors->openInPaintingEditor (filters.getFirst().get());
            return;
        }
        auto painting = attachBitmapEditorToSelectedLayer();
        if (painting == nullptr)
        {
            step.setNoChange();
            return;
        }
        // Without an editor service the painting is still attached, and the step keeps it.
        if (editors != nullptr)
            editors->openInPaintingEditor (painting.get());
        followLayer();
        showLayer();
        rebuild (false);
    }

    //==============================================================================
    void LayerBrowser::editMask()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return;
        ProjectStateSaver step (TRANS ("Edit mask"));
        auto* mask = result->ensureLayerMask (a, true);
        if (mask == nullptr)
            return;
        // A mask made just now is switched on, while an existing one keeps its setting, so a
        // disabled mask stays disabled. The layer still holds its old mask here, which is how a
        // new one is recognised; this must therefore run before setAlphaMap below.
        result->setUseLayerAlphaMap (a, result->getUseLayerAlphaMap (a) || selectedLayer->getAlphaMap() == nullptr);
        selectedLayer->setAlphaMap (mask);
        selectedLayer->setUseAlphaMap (result->getUseLayerAlphaMap (a));
        list.refreshElement (selectedLayer.get());
        updateButtons();
        invalidateResult();
        renderPreview();   // the new mask's picture comes with the render
        if (auto* layout = WindowLayout::get())
            layout->showPropertyPane();
        if (propertyPage != nullptr)
            propertyPage->setTargetFilter (mask, 0);
    }

    void LayerBrowser::removeMask()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return;
        ProjectStateSaver step (TRANS ("Remove mask"));
        const AlphaMap::Ptr held (result->getLayerAlphaMap (a));   // until the step has its snapshot
        // Mask data is held twice, on the result's input and on the Layer object the list shows.
        // The mask commands update both, or the list and the render would disagree.
        result->clearLayerAlphaMap (a);
        selectedLayer->setAlphaMap (nullptr);
        invalidateResult();
        list.refreshElement (selectedLayer.get());
        updateButtons();
        showLayer();
    }

    void LayerBrowser::toggleMask()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        // Without a mask there is nothing to switch, and no step is opened.
        if (result == nullptr || a < 0 || result->getLayerAlphaMap (a) == nullptr)
            return;
        const bool on = result->getUseLayerAlphaMap (a);
        ProjectStateSaver step (on ? TRANS ("Disable mask") : TRANS ("Enable mask"));
        // Just the use flag changes; the mask stays on the layer and can be enabled again.
        result->setUseLayerAlphaMap (a, ! on);
        selectedLayer->setUseAlphaMap (! on);
        invalidateResult();
        list.refreshElement (selectedLayer.get());
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    void LayerBrowser::invertMask()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return;
        ProjectStateSaver step (TRANS ("Invert mask"));
        // The cast also gives null when the layer has no mask, so both a missing mask and one of
        // another kind end in the branch without a change.
        if (auto* mask = dynamic_cast<DocumentAlphaMap*> (result->getLayerAlphaMap (a)))
        {
            mask->setInverted (! mask->isInverted(), true);
            invalidateResult();
            renderPreview();
        }
        else
        {
            step.setNoChange();
        }
    }

    // Gives the selected layer its own copy of another layer's mask, switched on, in place of any
    // mask it had. Copying a layer's mask onto itself or from a layer without one does nothing.
    void LayerBrowser::copyMaskFrom (int layerIndex)
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0 || layerIndex == a || result->getLayerAlphaMap (layerIndex) == nullptr)
            return;
        ProjectStateSaver step (TRANS ("Copy Mask"));
        const auto clone = cloneAlphaMap (result->getLayerAlphaMap (layerIndex));
        if (clone == nullptr)
        {
            step.setNoChange();
            return;
        }
        result->setLayerAlphaMap (a, clone.get());
        result->setUseLayerAlphaMap (a, true);
        selectedLayer->setAlphaMap (clone.get());
        selectedLayer->setUseAlphaMap (true);
        invalidateResult();
        list.refreshElement (selectedLayer.get());
        updateButtons();
        renderPreview();
    }

    juce::String LayerBrowser::copyMaskCaption (const juce::String& layerName)
    {
        // The name is put in after translation, so a translated text can place it freely. "Layer
        // #2" gives "Copy Mask from Layer #2", and "Sky" gives "Copy Mask from the Sky layer".
        return layerName.contains ("Layer #") ? TRANS ("Copy Mask from {0}").replace ("{0}", layerName)
                                              : TRANS ("Copy Mask from the {0} layer").replace ("{0}", layerName);
    }

    //==============================================================================
    AlphaMap::Ptr LayerBrowser::readMaskXml (const juce::String& text)
    {
        return readAlphaMapFromText (text);
    }

    // Takes a mask from the clipboard, first as mask text and then as an image. The step is opened
    // separately in each branch, once there is something usable, so an unsuitable clipboard leaves
    // no step.
    void LayerBrowser::createMaskFromClipboard()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return;
        juce::String text;
        // Text goes first because copyMaskToClipboard offers a bitmap and XML together, and the
        // XML is the form that restores the mask itself. Text that is not a mask falls through to
        // the image.
        if (getClipboardText (text))
            if (auto map = readMaskXml (text))
            {
                ProjectStateSaver step (TRANS ("Create mask from clipboard"));
                result->setLayerAlphaMap (a, map.get());
                result->setUseLayerAlphaMap (a, true);
                selectedLayer->setAlphaMap (map.get());
                selectedLayer->setUseAlphaMap (true);
                invalidateResult();
                renderPreview();
                list.refreshElement (selectedLayer.get());
                list.layoutRows();
                updateButtons();
                return;
            }
        auto image = getImageFromClipboard();
        if (image == nullptr || currentObject->getNumLayers() == 0)
            return;
        ProjectStateSaver step (TRANS ("Create mask from clipboard"));
        auto* map = dynamic_cast<DocumentAlphaMap*> (result->getOrCreateLayerAlphaMap (a));
        if (map == nullptr)
        {
            step.setNoChange();
            return;
        }
        // The image's own size is the fallback, used when the input has no source or the source
        // reports no area or an empty one.
        int w = image->getWidth(), h = image->getHeight();
        if (auto feeding = result->getInputPin (a)->getSource())
        {
            if (const auto area = feeding->getOutputArea(); area.has_value() && area->getWidth() > 0 && area->getHeight() > 0)
            {
                w = area->getWidth();
                h = area->getHeight();
            }
        }
        // The image is stretched to the layer's output size without keeping its proportions: 800 x
        // 800 over an area of 400 x 300 becomes 400 x 300. When the sizes agree it is moved on as
        // it is, and "image" is empty from then on.
        auto scaled = w == image->getWidth() && h == image->getHeight()
                        ? std::move (image)
                        : std::make_unique<XImage> (image->getImage().rescaled (w, h, juce::Graphics::highResamplingQuality));
        map->setPaintedMask (std::move (scaled));
        result->setUseLayerAlphaMap (a, true);
        selectedLayer->setAlphaMap (map);
        selectedLayer->setUseAlphaMap (true);
        invalidateResult();
        list.refreshElement (selectedLayer.get());
        updateButtons();
        renderPreview();
    }

    // Offers the selected layer's mask as a full-size bitmap and as XML. The style is left as it
    // is, so there is no step.
    void LayerBrowser::copyMaskToClipboard()
    {
        auto* result = getResult();
        const int a = selectedIndex();
        auto* mask = result != nullptr && a >= 0 ? result->getLayerAlphaMap (a) : nullptr;
        if (mask == nullptr)
            return;
        // Stays in force to the end of the method, so it covers the reading of the shared image as
        // well as the saving.
        const RenderSuspendGuard suspension (false, true);
        const auto image = mask->getSharedImage();
        if (image == nullptr)
        {
            informUser ("Quillmont", TRANS ("The mask is not in a rendered state now. Please render the preview and issue the command again."));
            return;
        }
        const ScopedWaitCursor waitCursor;
        juce::Image bitmap = image->getImage();
        const float s = getCurrentCanvasSetup() != nullptr ? getCurrentCanvasSetup()->getPreviewScale() : 1.0f;
        // Undoes the preview scale: at 0.5 a mask picture of 400 x 300 becomes 800 x 600. The test
        // for s above 0 keeps the division valid, and at 1 no resampling is needed. The result
        // goes into a local image, not back into the mask.
        if (s > 0.0f && s != 1.0f)
            bitmap = bitmap.rescaled (juce::roundToInt (bitmap.getWidth() / s), juce::roundToInt (bitmap.getHeight() / s),
                                      juce::Graphics::highResamplingQuality);
        juce::XmlElement element ("alphamap");
        mask->saveToXml (&element);
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;   // UTF-8 with the XML header, as the class library writes it
        const auto text = element.toString (format);
        // One offer of both forms: the bitmap for other programs, the XML text for this one.
        copyImageAndTextToClipboard (XImage (bitmap), text);
    }

    // Copies what feeds the selected layer, with the layer's mask applied if asked for. If the
    // input gives no image, the clipboard keeps what it had.
    void LayerBrowser::copyLayerImage (bool masked)
    {
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return;
        auto* input = result->getInputPin (a);
        if (input == nullptr || input->getSource() == nullptr)
            return;
        const auto area = input->getSource()->getOutputArea();
        auto image = input->getResult (area);
        if (image == nullptr)
            return;
        if (masked)
            result->applyLayerAlphaMap (image.get(), a, area, nullptr);
        copyImageToClipboard (image.get());
    }

    //==============================================================================
    juce::PopupMenu LayerBrowser::buildLayerMenu()
    {
        juce::PopupMenu menu;
        auto* result = getResult();
        const int a = selectedIndex();
        if (result == nullptr || a < 0)
            return menu;
        auto& filters = selectedLayer->getFilters();
        auto* mask = result->getLayerAlphaMap (a);
        const bool maskOn = mask != nullptr && result->getUseLayerAlphaMap (a);

        if ((currentObject->getFlags() & 0x10000) == 0)
        {
            // Both ids lead to editLayer, which decides for itself whether a painting has to be
            // attached.
            menu.addItem (! filters.isEmpty() && isPaintingFilter (filters.getLast()) ? 3 : 2, TRANS ("Edit"));
            menu.addSeparator();
        }
        menu.addItem (4, TRANS ("Properties"));
        menu.addSeparator();
        menu.addItem (7, TRANS ("Copy layer Image"));
        if (mask != nullptr)
            menu.addItem (18, TRANS ("Copy Masked Layer Image"));
        menu.addSeparator();
        if (clipboardHasImage() || clipboardHasText())
            menu.addItem (14, TRANS ("Create Mask from Clipboard"));
        menu.addItem (9, TRANS ("Edit Mask"));
        if (mask != nullptr)
        {
            menu.addItem (10, TRANS ("Remove Mask"));
            if (maskOn)
            {
                // Enable and disable share id 11, since toggleMask reads the present state when it
                // runs.
                menu.addItem (11, TRANS ("Disable Mask"));
                menu.addItem (16, TRANS ("Invert Mask"));
            }
            else
            {
                menu.addItem (11, TRANS ("Enable Mask"));
            }
            menu.addItem (17, TRANS ("Copy Mask to Clipboard"));
        }
        menu.addSeparator();
        juce::PopupMenu copyMask;
        // n counts only the layers listed here. With layer 1 selected and masks on 0, 1 and 3, id
        // 100 stands for layer 0 and 101 for layer 3. runLayerMenuItem counts the same way, so the
        // two conditions must stay identical.
        for (int i = 0, n = 0; i < currentObject->getNumLayers(); ++i)
            if (i != a && result->getLayerAlphaMap (i) != nullptr)
                copyMask.addItem (100 + n++, copyMaskCaption (currentObject->getLayer (i)->getName()));
        if (copyMask.getNumItems() > 0)
        {
            menu.addSubMenu (TRANS ("Copy Mask"), copyMask);
            menu.addSeparator();
        }
        menu.addItem (12, TRANS ("Rename"));
        menu.addSeparator();

        // The graph editor's sub-menus for the filter nearest the source (the source itself
        // without filters).
        filterMenuItems.reset();
        if (auto* filterMenus = LayerFilterMenus::get())
        {
            auto* graph = currentObject->getGraphManager();
            auto* target = ! filters.isEmpty() ? filters.getLast().get() : (graph != nullptr ? graph->getSourceFilter() : nullptr);
            if (graph != nullptr && target != nullptr)
                filterMenuItems = filterMenus->addFilterMenus (menu, *graph, *target, this);
        }

        // Items of the style database as a new layer below or above this one.
        insertMenus.reset();
        insertAboveStart = 0;
        if (auto* db = StyleDB::getInstanceWithoutCreating())
        {
            insertMenus = std::make_unique<CategoryMenuBuilder> (db);
            insertMenus->addCategoryTree (menu, insertBelowBase, false, TRANS ("Insert Below"), nullptr, false, nullptr);
            // The first id after the "Insert Below" tree. It is both the start of the second tree
            // and the border by which runLayerMenuItem tells below from above.
            insertAboveStart = insertMenus->getNextId();
            insertMenus->addCategoryTree (menu, insertAboveStart, false, TRANS ("Insert Above"), nullptr, false, nullptr);
        }
        return menu;
    }

    // Carries out the item chosen in buildLayerMenu, and relies on the helpers that call left
    // behind. An id outside all the ranges does nothing.
    void LayerBrowser::runLayerMenuItem (int id)
    {
        auto* result = getResult();
        if (result == nullptr || selectedLayer == nullptr)
            return;
        switch (id)
        {
            case 2: case 3:  editLayer(); break;
            case 4:          if (auto* layout = WindowLayout::get()) layout->showPropertyPane(); break;
            case 7:          copyLayerImage (false); break;
            case 18:         copyLayerImage (true); break;
            case 14:         createMaskFromClipboard(); break;
            case 9:          editMask(); break;
            case 10:         removeMask(); updateButtons(); break;
            case 11:         toggleMask(); break;
            case 16:         invertMask(); break;
            case 17:         copyMaskToClipboard(); break;
            case 12:         list.beginRename (selectedLayer.get(), this); break;
            default:
                // The order of these tests matters, because the later ones would accept the larger
                // ids as well: 10000 also passes the test for 100.
                if (id > insertBelowBase && insertMenus != nullptr)
                {
                    const bool below = id < insertAboveStart;
                    auto factory = insertMenus->createStyleFactoryForItemId (id);
                    if (factory == nullptr)
                        break;
                    ProjectStateSaver step (below ? TRANS ("Insert Layer Below") : TRANS ("Insert Layer Above"));
                    // Below passes 1 and above passes -1. The index is kept at 0 or more, and any
                    // return other than 0 means that no layer was inserted.
                    if (applyStyleFactoryToLayer (juce::jmax (0, selectedIndex()), factory.get(), below ? 1 : -1, 0, true) != 0)
                        step.setNoChange();
                }
                else if (id >= 10000 && filterMenuItems != nullptr)
                {
                    runFilterMenuItem (id);
                }
                else if (id >= 100)
                {
                    const int a = selectedIndex();
                    for (int i = 0, n = 0; i < currentObject->getNumLayers(); ++i)
                        if (i != a && result->getLayerAlphaMap (i) != nullptr && 100 + n++ == id)
                        {
                            copyMaskFrom (i);
                            break;
                        }
                }
                break;
        }
    }

    void LayerBrowser::runFilterMenuItem (int id)
    {
        // Remembered now, because the layers are rebuilt after the command and the selected object
        // may then be gone.
        const int index = selectedIndex();
        bool changed = false;
        {
            // The block lifts the suspension again before the layers are rebuilt and the preview
            // is requested.
            const RenderSuspendGuard suspension (false, true);
            changed = filterMenuItems->perform (id);
        }
        // The items are good for one choice only. They are dropped even if the command changed
        // nothing.
        filterMenuItems.reset();
        if (! changed || currentObject == nullptr)
            return;
        if (onGraphChanged)
            onGraphChanged();
        // The command may have added, removed or rewired filters, so the layers are read from the
        // graph before the panel takes the object again.
        currentObject->rebuildLayers();
        setObject (currentObject.get());
        selectLayerByIndex (juce::jmax (0, index), true);
        renderPreview();
    }

    void LayerBrowser::showLayerMenu()
    {
        auto menu = buildLayerMenu();
        // An empty menu, as for no selected layer, is not shown.
        if (menu.getNumItems() > 0)
            runLayerMenuItem (runMenu (menu));
    }
}
