/*
 * Switches one filter's bypass as an undoable step that keeps only the filter's global id and two
 * modes. toggle builds the action and hands it to ProjectLevelUndo::perform; the action's perform
 * and undo both go through apply, which looks the filter up afresh in the current variation. No
 * filter pointer is held between calls, because restoring a snapshot replaces the whole project
 * and would leave such a pointer dangling.
 */
#include "document/undo/FilterBypassAction.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "document/Project.h"
#include "graph/GraphManager.h"
#include "graph/RenderSuspendGuard.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    GenericFilter* FilterDictionaryImpl::findFilter (const juce::Uuid& id)
    {
        auto* project = CurrentDocument::getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        // A null id is refused before the walk, so it can't match a filter whose own id is null.
        if (variation == nullptr || id.isNull())
            return nullptr;

        juce::Array<Object*> objects;
        variation->gatherAllObjects (objects);
        for (auto* o : objects)
            if (auto* graph = o->getGraphManager())
                for (int i = 0; i < graph->getNumFilters(); ++i)
                    if (auto* f = graph->getFilter (i); f != nullptr && f->getGlobalId() == id)
                        return f;
        return nullptr;
    }

    FilterDictionaryImpl& FilterDictionaryImpl::getInstance()
    {
        static FilterDictionaryImpl instance;   // no state
        return instance;
    }

    namespace
    {
        juce::Uuid activeObjectIdNow()
        {
            auto* o = CurrentDocument::getActiveObject();
            return o != nullptr ? o->getGlobalId() : juce::Uuid::null();
        }
    }

    FilterManipulationAction::FilterManipulationAction (const juce::Uuid& id)
        : filterId (id), activeObjectId (activeObjectIdNow())
    {
    }

    FilterBypassAction::FilterBypassAction (const juce::Uuid& id) : FilterManipulationAction (id)
    {
        if (auto* b = dynamic_cast<IBypassingFilter*> (FilterDictionaryImpl::getInstance().findFilter (id)))
            oldMode = b->getBypassMode() != 0;
        // If the filter is missing or has no bypass, oldMode stays false and newMode becomes true,
        // but apply then returns before it uses either.
        newMode = ! oldMode;
    }

    bool FilterBypassAction::apply (bool mode)
    {
        auto* filter = FilterDictionaryImpl::getInstance().findFilter (filterId);
        auto* bypassing = dynamic_cast<IBypassingFilter*> (filter);
        if (bypassing == nullptr)
            return true;   // the filter is gone: nothing to switch

        {
            // The inner block ends the suspension before the context is told, so the refresh below
            // doesn't run under this guard.
            const RenderSuspendGuard suspend (false, true);
            bypassing->setBypassMode (mode ? 1 : 0);
            filter->invalidate ({}, filter->getInputPin (0));
        }

        if (auto* undo = ProjectLevelUndo::getInstance())
            if (auto* context = undo->getAppContext())
                context->filterBypassChanged (filterId);
        return true;
    }

    bool FilterBypassAction::toggle (GenericFilter& filter)
    {
        auto* undo = ProjectLevelUndo::getInstance();
        if (undo == nullptr)
            return false;
        return undo->perform ("Bypass filter", std::make_unique<FilterBypassAction> (filter.getGlobalId()));
    }
}
