/*
 * Connects the publishing dialog to the places that open it through service hooks.
 * ScopedPublishServices registers two local functions, one for publishing from the graph editor
 * and one for editing a style picked in a browser, and both pass their arguments on to the
 * dialog's entry points. runStyleUpdateFlow takes the same editing path, but also hands an
 * identifier back.
 */
#include "ui/publish/PublishServices.h"
#include "ui/publish/PublishStyleDialog.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/OutputPin.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "ui/grapheditor/EditorComponents.h"

namespace quill
{
    namespace
    {
        /** The graph editor the dialogs are opened over, or null. */
        GraphEditor* graphEditor()
        {
            auto* editors = EditorComponents::get();
            return editors != nullptr ? editors->getGraphEditor() : nullptr;
        }

        bool publishFromEditor (OutputPin* output, GraphManager* graph, GraphEditor* editor)
        {
            return publishStyle (output, graph, editor);
        }

        bool editCataloguedStyle (GraphManager* graph, StyleDBGraphicsStyle* style)
        {
            auto* result = graph != nullptr ? graph->getResultFilter() : nullptr;
            // A null style becomes a null id, which the dialog treats as a new style. The null
            // pointer after it means that the saved identifier is not reported.
            return editStyleProperties (result != nullptr ? result->getOutputPin (0) : nullptr, graph,
                                        style != nullptr ? style->getUuid() : juce::Uuid::null(), nullptr,
                                        graphEditor());
        }
    }

    ScopedPublishServices::ScopedPublishServices()
        : graphEditorPublishing (GraphEditor::StylePublishing::ServiceType (publishFromEditor)),
          styleBrowserDialog (PublishDialogForStyle::ServiceType (editCataloguedStyle))
    {
    }

    bool runStyleUpdateFlow (GenericFilter* resultFilter, GraphManager* graph, const juce::Uuid& applied, juce::Uuid& newId)
    {
        auto* pin = resultFilter != nullptr ? resultFilter->getOutputPin (0) : nullptr;
        return editStyleProperties (pin, graph, applied, &newId, graphEditor());
    }
}
