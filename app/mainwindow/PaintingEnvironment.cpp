/*
 * Answers questions about the active object, its layers and the undo state by asking the
 * application's services at the time of the call, and keeps no state of its own. Where a service
 * or a later link is missing, the queries give a null, empty or -1 answer, so they can be called
 * before there is any content. The layer queries share one lookup, which matches the layer
 * browser's selection against the active object's layers.
 */
#include "app/mainwindow/PaintingEnvironment.h"
#include "document/Object.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/ProjectUndoScope.h"
#include "graph/Layer.h"
#include "graph/result/PaintingLayers.h"
#include "graph/result/ResultFilter.h"
#include "ui/browsers/LayerBrowser.h"
#include "model/sources/SourceFilter.h"
#include "painting/BitmapEditorControl.h"
#include "shell/services/ActiveObjectStyle.h"
#include "shell/services/Editors.h"
#include "ui/grapheditor/EditorComponents.h"

namespace quill
{
    IBitmapEditorControl* PaintingEnvironment::getBitmapEditorControl()
    {
        auto* editors = Editors::get();
        return editors != nullptr ? editors->getBitmapEditorControl() : nullptr;
    }

    void PaintingEnvironment::openInPaintingEditor (GenericFilter* filter)
    {
        if (auto* editors = Editors::get())
            editors->openInPaintingEditor (filter);
    }

    void PaintingEnvironment::rebuildAllLayers()
    {
        if (auto* active = ActiveObjectStyle::get())
            active->rebuildAllLayers();
    }

    std::optional<juce::String> PaintingEnvironment::getActiveObjectName()
    {
        auto* active = ActiveObjectStyle::get();
        if (auto* object = active != nullptr ? active->getActiveObject() : nullptr)
            return object->getName();
        return std::nullopt;
    }

    // Walks from the active object to its source filter, that filter's output pin 0 and the pin's
    // area. The first missing link ends in nullopt, so a caller can't tell which one it was.
    std::optional<juce::Point<int>> PaintingEnvironment::getActiveSourceImageSize()
    {
        auto* active = ActiveObjectStyle::get();
        auto* object = active != nullptr ? active->getActiveObject() : nullptr;
        auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
        if (auto* pin = source != nullptr ? source->getOutputPin (0) : nullptr)
            if (auto area = pin->getOutputArea())
                return juce::Point<int> (area->getWidth(), area->getHeight());
        return std::nullopt;
    }

    namespace
    {
        /** The layer browser's selected layer and its index among the active object's layers;
            none when no layer of the active object is selected. */
        std::pair<Layer*, int> selectedLayerOfActiveObject()
        {
            auto* active = ActiveObjectStyle::get();
            auto* editors = EditorComponents::get();
            auto* object = active != nullptr ? active->getActiveObject() : nullptr;
            auto* browser = editors != nullptr ? editors->getLayerBrowser() : nullptr;
            auto* layer = browser != nullptr ? browser->getSelectedLayer() : nullptr;
            if (object == nullptr || layer == nullptr)
                return { nullptr, -1 };
            // The selected layer is searched by identity, because the browser's selection need not
            // belong to the active object. Finding it third gives index 2; no match gives null and
            // -1 together, never one without the other.
            for (int i = 0; i < object->getNumLayers(); ++i)
                if (object->getLayer (i) == layer)
                    return { layer, i };
            return { nullptr, -1 };
        }
    }

    std::optional<juce::String> PaintingEnvironment::getCurrentLayerName()
    {
        if (auto* layer = selectedLayerOfActiveObject().first)
            return layer->getName();
        return std::nullopt;
    }

    int PaintingEnvironment::getSelectedLayerIndex()
    {
        return selectedLayerOfActiveObject().second;
    }

    juce::StringArray PaintingEnvironment::getSelectedLayerFilterNames()
    {
        juce::StringArray names;
        const auto [layer, index] = selectedLayerOfActiveObject();
        if (layer == nullptr)
            return names;
        // A painting layer's session is titled with its painting, not the helpers and the look
        // beneath that feed it.
        juce::ReferenceCountedArray<GenericFilter> filters (layer->getFilters());
        auto* active = ActiveObjectStyle::get();
        // The layer index doubles as the result filter's input pin number, so it is checked
        // against the pin count first. With two pins, a layer at index 2 keeps its own filters,
        // copied above.
        if (auto* result = active != nullptr && active->getActiveObject() != nullptr ? active->getActiveObject()->getResultFilter() : nullptr;
            result != nullptr && index < result->getNumInputPins())
            collectLayerPageFilters (*result, index, filters);
        for (auto* filter : filters)
            names.add (filter->getName());
        return names;
    }

    bool PaintingEnvironment::hasNoOpenUndoScope()
    {
        // Without a project undo there is nothing that could hold a step open, so the answer is
        // true.
        auto* undo = ProjectLevelUndo::getInstance();
        return undo == nullptr || undo->hasNoOpenSaver();
    }

    std::unique_ptr<IUndoScope> PaintingEnvironment::openUndoScope (const juce::String& description, bool suspendRendering)
    {
        return ProjectUndoScope::open (description, suspendRendering);
    }
}
