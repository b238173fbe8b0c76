// Styles clicked or dropped in the browsers, applied to the active object as one undoable step.

#include "app/mainwindow/QuillContentComponent.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/publish/PublishStyleDialog.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "core/Log.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "foundation/MessageBoxes.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/PaintingLayers.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/ObjectStateSaver.h"
#include "model/ProjectStateSaver.h"
#include "styledb/StyleDBItem.h"
#include "styledb/StyleFactories.h"
#include "styledb/IStyleFactoryProvider.h"
#include "ui/grapheditor/EditorComponents.h"

namespace quill
{
    namespace
    {
        // Each key has a bit of its own, so a combination is a sum that can serve as a case label:
        // Shift with Ctrl is 1 | 2 = 3, Ctrl with Alt is 2 | 4 = 6.
        enum : int { shiftBit = 1, ctrlBit = 2, altBit = 4 };

        int modifierBits (juce::ModifierKeys modifiers)
        {
            return (modifiers.isShiftDown() ? shiftBit : 0) | (modifiers.isCtrlDown() ? ctrlBit : 0)
                   | (modifiers.isAltDown() ? altBit : 0);
        }

        /** An undo caption with the style's name put in for "{0}". */
        juce::String caption (const char* text, StyleDBStyleFactory* factory)
        {
            // A missing factory or item gives an empty name, so the caption loses its "{0}" but is
            // still usable. The text is translated before the name goes in, because the
            // translation is looked up by the text with the placeholder.
            auto* item = factory != nullptr ? factory->getItem() : nullptr;
            return TRANS (text).replace ("{0}", item != nullptr ? item->getNameCopy() : juce::String());
        }
    }

    bool QuillContentComponent::hasNoImageToRender (Object* object)
    {
        // The answer is true as soon as a link is missing: no object, no graph, or a source filter
        // that is not an image source.
        auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
        if (graph == nullptr)
            return true;
        auto* source = dynamic_cast<BaseImageSourceFilter*> (object->getSourceFilter());
        if (source == nullptr)
            return true;
        // An object with a file path counts as having an image without a look at its pixels. Only
        // one without a path must show a source image of non-zero size that is not the empty
        // placeholder.
        if (object->getFilePath().isEmpty())
        {
            auto* image = source->getSourceImage();
            if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0 || object->isEmptyImagePlaceholder())
                return true;
        }
        return false;
    }

    void QuillContentComponent::applyDroppedStyle (Object* object, IStyleFactoryProvider* provider)
    {
        if (object == nullptr || provider == nullptr)
            return;
        // applyStyleFromBrowser works on the active object, not on one handed to it, so the drop
        // target is made active first. The comparison stops the drop from changing another object
        // when the activation did not take.
        setActiveObject (object);
        if (getActiveObject() == object)
            applyStyleFromBrowser (nullptr, provider, {});
    }

    void QuillContentComponent::applyStyleFromBrowser (juce::Component*, IStyleFactoryProvider* entry, juce::ModifierKeys modifiers)
    {
        const EditorTab tab = getCurrentTab();
        auto* active = getActiveObject();
        // The tab matters in the standard layout only, where a style is taken on the compositing
        // and style editor tabs. In any other layout the tab is not looked at.
        if (entry == nullptr || (layoutMode == LayoutMode::standard && tab != EditorTab::compositing && tab != EditorTab::styleEditor) || active == nullptr || ! active->canAcceptStyles())
            return;
        auto factory = entry->getStyleFactory();
        if (factory == nullptr)
            return;

        RenderSuspendGuard suspension (false, true);
        // These two carry the outcome to the code after the switch: applied says the object
        // changed and its layers need rebuilding, filter is the one to select in the graph editor.
        // A branch may set one without the other.
        bool applied = false;
        GenericFilter::Ptr filter;
        auto* graph = active->getGraphManager();

        // The legacy layout knows one placement: the whole style is replaced, whatever the keys.
        const bool legacy = layoutMode == LayoutMode::standard && standardGUI != nullptr && (standardGUI->getLayoutMode() & StandardGUI::modeLegacy) != 0;

        if (legacy)
            filter = replaceEntireStyle (factory.get(), applied);
        else switch (modifierBits (modifiers))
        {
            case 0:
            {
                ProjectStateSaver step (caption ("Replace the entire style with {0}", factory.get()));
                if (tab == EditorTab::styleEditor)
                {
                    // The style becomes a node of the graph editor at the mouse.
                    if (auto* editor = getGraphEditor())
                        filter = editor->createFilterFromStyle (entry, -1, -1);
                    applied = true;
                    break;
                }
                // Taken before replaceEntireStyle touches the object, because the failure path
                // below needs the earlier state. The style editor branch has left the switch by
                // now and does without the copy.
                ObjectStateSaver saved (*active);
                filter = replaceEntireStyle (factory.get(), applied);
                // Both are tested: replaceEntireStyle sets applied on any zero result code, even
                // when no filter was handed out, and that too is treated as a failure here.
                if (filter == nullptr || ! applied)
                {
                    // Nothing is recorded and the object is put back as it was.
                    step.setNoChange();
                    // The restore comes before rebuildLayers, so that the layers are built from
                    // the restored state and not from the half-replaced one. The return then skips
                    // all the follow-up below.
                    saved.restore();
                    active->rebuildLayers();
                    return;
                }
                break;
            }
            case ctrlBit:
                // This call opens its own undo step and hands back no filter, so after it the code
                // below refreshes but selects no node in the graph editor.
                replaceSelectedLayerContent (entry, factory.get(), applied);
                break;
            case shiftBit:
            case shiftBit | ctrlBit:
            {
                ProjectStateSaver step (caption ("Add layer with {0}", factory.get()));
                // Shift alone adds the layer at the top, with Ctrl at index 1.
                const int position = modifierBits (modifiers) == shiftBit ? -1 : 1;
                // Zero means success. The third argument places a new layer and the fourth places
                // the style within the layer; the Alt cases pass 0 for the former, and
                // replaceSelectedLayerContent passes 0 for both.
                applied = graph != nullptr && graph->applyStyleToLayer (factory.get(), selectedLayerIndex(), position, 0, &filter) == 0;
                if (! applied)
                    step.setNoChange();
                break;
            }
            case altBit:
            case altBit | ctrlBit:
            {
                ProjectStateSaver step (caption ("Add {0} to the active layer", factory.get()));
                // The same number serves both routes below, insertFilter in the style editor and
                // applyStyleToLayer elsewhere: 1 for Alt alone, -1 with Ctrl.
                const int placement = modifierBits (modifiers) == altBit ? 1 : -1;
                if (tab == EditorTab::styleEditor)
                {
                    // The editor inserts the style next to its selection; the step records it.
                    if (auto* editor = getGraphEditor(); editor == nullptr || editor->insertFilter (factory.get(), placement) != 0)
                        step.setNoChange();
                    // Here applied is still false and filter still null, so none of the blocks
                    // after the switch runs.
                    break;
                }
                applied = graph != nullptr && graph->applyStyleToLayer (factory.get(), selectedLayerIndex(), 0, placement, &filter) == 0;
                if (! applied)
                    step.setNoChange();
                break;
            }
            // The values that end up here are 5 (Shift and Alt) and 7 (all three keys). No undo
            // step has been opened for them.
            default:
                // Alt with Shift places nothing.
                return;
        }

        if (applied)
        {
            active->rebuildLayers();
            // The panel's rows are the new layers at once, not only after the render.
            if (auto* browser = getLayerBrowser())
                browser->synchronise();
        }
        if (applied && tab == EditorTab::styleEditor && layoutMode == LayoutMode::standard)
        {
            // The tab is set up first and the editor asked for afterwards, so the selection is
            // made in the editor as it stands after the switch.
            onSelectStyleEditor (true, true, true);
            if (auto* editor = getGraphEditor(); editor != nullptr && filter != nullptr)
            {
                editor->selectFilter (filter.get());
                if (factory->isHistoryStyle())
                    if (auto* node = editor->findNodeForFilter (filter.get()))
                        node->performCommand (16, nullptr);
            }
        }
        // Testing filter as well covers a call that handed out a filter but reported no success;
        // the preview is refreshed then too.
        if (applied || filter != nullptr)
        {
            if (standardGUI != nullptr)
                standardGUI->getViewportFrame().setMode (ViewportFrame::viewport);
            refreshPreview();
        }
    }

    GenericFilter::Ptr QuillContentComponent::replaceEntireStyle (StyleDBStyleFactory* factory, bool& applied)
    {
        // Cleared before the checks, so an early return reports a failure whatever the caller had
        // in the variable.
        applied = false;
        auto* active = getActiveObject();
        auto* graph = active != nullptr ? active->getGraphManager() : nullptr;
        if (graph == nullptr || factory == nullptr)
            return nullptr;

        ProjectStateSaver step (caption ("Replace the entire style with {0}", factory), false);
        GenericFilter::Ptr filter;
        auto* result = active->getResultFilter();
        // Paint found over layer 0 selects the call that swaps the style beneath it; otherwise
        // applyStyle replaces everything. Both hand back the new filter and return zero on
        // success.
        const bool painted = result != nullptr && findPaintingOverLayer (*result, 0) != nullptr;
        if (const int code = painted ? active->replaceStyleBeneathPaint (factory, &filter) : active->applyStyle (factory, &filter, {}); code != 0)
        {
            // A failure leaves applied false and returns null, and the step is marked as no
            // change. Putting the object back is left to the caller, as the case without keys in
            // applyStyleFromBrowser does.
            writeToLog ("Cannot apply the style (" + juce::String (code) + ")");
            step.setNoChange();
            return nullptr;
        }
        applied = true;
        active->rebuildLayers();
        return filter;
    }

    int QuillContentComponent::selectedLayerIndex() const
    {
        auto* browser = getLayerBrowser();
        auto* active = getActiveObject();
        // The browser may still show another object, whose selected layer means nothing in this
        // one; the first layer is used then.
        if (browser == nullptr || active == nullptr || browser->getObject() != active)
            return 0;
        // A layer that is not found gives a negative index, which becomes 0: -1 turns into 0,
        // while 2 stays 2.
        return juce::jmax (0, active->indexOfLayer (browser->getSelectedLayer()));
    }

    void QuillContentComponent::replaceSelectedLayerContent (IStyleFactoryProvider*, StyleDBStyleFactory* factory, bool& applied)
    {
        // The caller must set applied to false beforehand: it is written on success only, and the
        // early returns leave it as it was.
        auto* active = getActiveObject();
        auto* graph = active != nullptr ? active->getGraphManager() : nullptr;
        if (graph == nullptr || factory == nullptr)
            return;

        // A standard layout whose GUI does not exist is handled like the simple one from here on.
        const bool standard = layoutMode == LayoutMode::standard && standardGUI != nullptr;
        ProjectStateSaver step (caption (standard ? "Replace the selected layer content with {0}" : "Applying {0}", factory));
        // The layer browser's selected layer; without one the first. The simple layout's look is
        // the one beneath the user's paint: it is replaced, and the paint lies over the new one.
        const bool single = active->getNumLayers() <= 1;
        // The index is read before the style is applied, since both the search for paint and the
        // replacement must mean the same layer.
        const int layer = selectedLayerIndex();
        auto* result = active->getResultFilter();
        const bool beneathPaint = ! standard && result != nullptr && findPaintingOverLayer (*result, layer) != nullptr;
        if ((beneathPaint ? applyStyleBeneathPainting (*graph, factory, layer) : graph->applyStyleToLayer (factory, layer, 0, 0, nullptr)) != 0)
        {
            step.setNoChange();
            return;
        }
        applied = true;
        // With three layers in the standard layout the recorded style id stays and only the
        // property page is refreshed. With one layer the object takes the id of the new style,
        // provided the factory has an item.
        active->rebuildLayersAndRefresh();
        // Recording the look tells the pages (activeObjectStyleChanged); a layer's content
        // replaced under a look that stays is shown here.
        if ((single || ! standard) && factory->getItem() != nullptr)
            active->setAppliedPresetOrStyle (factory->getItem()->getUuid());
        else if (standard)
            refreshStandardPropertyPage();
        else
            refreshSimplePropertyPage();
        if (! standard)
            renderPreview();
    }

    void QuillContentComponent::activeObjectStyleChanged (Object& object)
    {
        // Whatever applied it (a click, a double-click, a drop, a replace), the pages list the new
        // style's properties and no other: rows of the old one would edit filters that are gone.
        if (&object != getActiveObject() || refreshingForStyle)
            return;
        // Refreshing a page may report a style change again; the flag makes such a nested call
        // return at the check above. The setter puts the old value back on every way out of the
        // method.
        const juce::ScopedValueSetter<bool> refreshing (refreshingForStyle, true);
        refreshStandardPropertyPage();
        refreshSimplePropertyPage();
    }

    void QuillContentComponent::applyStyleFromFolder (StyleDBStyleFactory* factory, juce::ModifierKeys)
    {
        // The modifier keys are ignored on this path: the style goes into the selected layer, or
        // the first one when none is selected.
        auto* active = getActiveObject();
        if (active == nullptr || factory == nullptr || project == nullptr || ! active->canAcceptStyles())
            return;
        if (hasNoImageToRender (active))
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("There is no image to render. Please load an image first."));
            return;
        }
        refreshFlags |= 2;

        RenderSuspendGuard suspension (false, true);
        bool applied = false;
        {
            // The style's filters are made for the preview of the canvas as it is now.
            auto& canvas = project->getCanvasSetup();
            // The target must outlive its registration. Locals are destroyed in reverse order, so
            // the registration ends first, then the target. The casts cut off fractions: a scaled
            // width of 800.6 becomes 800.
            RenderTargetContextFixedImpl target ((int) canvas.getScaledWidth(), (int) canvas.getScaledHeight(), canvas.getPreviewScale());
            ThreadRenderTargetRegistry::Scope registration (&target);

            ProjectStateSaver step (caption ("Replace the entire style with {0}", factory));
            // This opens a second step inside the one above, and applied tells the outer step
            // whether there was a change.
            replaceSelectedLayerContent (nullptr, factory, applied);
            if (! applied)
                step.setNoChange();
        }
        // The block above has closed the undo step and unregistered the target by now. Rendering
        // is released before renderPreview, which would otherwise ask for a picture while
        // rendering is still suspended.
        suspension.release();
        if (applied)
            renderPreview();
    }

    void QuillContentComponent::updateLastLoadedStyle()
    {
        auto* active = getActiveObject();
        auto* flow = StyleUpdateFlow::get();
        // The flow is a callable that may be absent or empty; either way there is nothing to run.
        if (active == nullptr || flow == nullptr || ! *flow)
            return;
        const auto applied = active->getAppliedPresetOrStyleId();
        if (applied.isNull())
            return;

        // A style installed as one complex filter between source and result is updated from its
        // own inner graph.
        auto* graph = active->getGraphManager();
        if (graph == nullptr)
            return;
        // Three filters leave room for exactly one between source and result. It must also carry
        // the same id as the object; if not, the outer graph is the one updated.
        if (graph->getNumFilters() == 3)
            for (int i = 0; i < graph->getNumFilters(); ++i)
                if (auto* complex = dynamic_cast<ComplexFilter*> (graph->getFilter (i));
                    complex != nullptr && complex->getKind() == GenericFilter::complexKind
                        && complex->getAppliedPresetOrStyleId() == applied && complex->getInnerGraph() != nullptr)
                {
                    graph = complex->getInnerGraph();
                    break;
                }

        juce::Uuid updated (juce::Uuid::null());
        // From here graph may be the inner one, and its own result filter goes with it. The new id
        // is recorded on the object only if the flow succeeds and has filled it in.
        if ((*flow) (graph->getResultFilter(), graph, applied, updated) && ! updated.isNull())
            active->setAppliedPresetOrStyle (updated);
    }

    void QuillContentComponent::runSaveCurrentStyle()
    {
        auto* active = getActiveObject();
        auto* graph = active != nullptr ? active->getGraphManager() : nullptr;
        auto* result = graph != nullptr ? graph->getResultFilter() : nullptr;
        if (result == nullptr)
            return;
        // The picture the user sees is the preview: the render queue is kept, only paused.
        RenderSuspendGuard suspension (false, true);
        auto* editors = EditorComponents::get();
        // The graph editor is optional here: publishStyle gets null when there are no editor
        // components.
        publishStyle (result->getOutputPin (0), graph, editors != nullptr ? editors->getGraphEditor() : nullptr);
    }

    void QuillContentComponent::saveStyleFromEditor (bool saveAs)
    {
        auto* editors = EditorComponents::get();
        auto* editor = editors != nullptr ? editors->getGraphEditor() : nullptr;
        auto* graph = editor != nullptr ? editor->getGraphManager() : nullptr;
        auto* result = graph != nullptr ? graph->getResultFilter() : nullptr;
        if (result == nullptr)
            return;
        auto* active = getActiveObject();
        // The graph in the editor need not be the active object's. If it is not, the id stays null
        // and the style is published as a new one, so the active object's style is not
        // overwritten.
        const auto applied = active != nullptr && active->getGraphManager() == graph ? active->getAppliedPresetOrStyleId()
                                                                                    : juce::Uuid::null();
        auto* style = applied.isNull() ? nullptr : StyleDB::getInstance()->findGraphicsStyle (applied);
        // Only a style that is found in the database and is not a system style is edited in place.
        if (saveAs || style == nullptr || style->isSystem())
        {
            publishStyle (result->getOutputPin (0), graph, editor);
            return;
        }
        juce::Uuid saved (juce::Uuid::null());
        // The active object cannot be null here: a style was found, so the id was not null, and
        // that id came from the active object.
        if (editStyleProperties (result->getOutputPin (0), graph, applied, &saved, editor) && ! saved.isNull())
            active->setAppliedPresetOrStyle (saved);
    }
}
