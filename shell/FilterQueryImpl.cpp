/*
 * Looks up a filter by global id, asking the installed search first and scanning the active
 * object's graph when that finds nothing.
 */
#include "shell/FilterQueryImpl.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    HasProperties* FilterQueryImpl::findFilter (const juce::Uuid& id)
    {
        if (graphEditorSearch != nullptr)
            if (auto* f = graphEditorSearch (id))
                return f;

        // Without an active object or a graph the result is null.
        if (auto* active = CurrentDocument::getActiveObject())
            if (auto* graph = active->getGraphManager())
                for (int i = 0; i < graph->getNumFilters(); ++i)
                    if (auto* f = graph->getFilter (i); f != nullptr && f->getGlobalId() == id)
                        return f;
        return nullptr;
    }
}
