/*
 * Keeps the steps in one vector split by position: those below it are applied, the rest can be
 * redone. Perform cuts the redo part, runs the new action, appends it and trims the oldest steps,
 * while undo and redo run one action and then move position by one. Dropping, clearing and
 * destroying share one quiet loop, so listeners hear once per operation, after steps and position
 * agree again.
 */
#include "document/undo/ProjectUndoManager.h"

namespace quill
{
    ProjectUndoManager::ProjectUndoManager (int units, int minimum) : maxUnits (units), minSteps (minimum) {}

    ProjectUndoManager::~ProjectUndoManager()
    {
        // With position 0 every step counts as a redo step, so the one loop frees them all.
        position = 0;
        dropRedoStepsQuietly();
    }

    bool ProjectUndoManager::perform (const juce::String& name, std::unique_ptr<juce::UndoableAction> action)
    {
        if (action == nullptr)
            return false;
        // The redo steps go before the action runs and do not come back if it fails, which is why
        // a failure must still tell the listeners when some were dropped.
        const bool redoDropped = dropRedoStepsQuietly();
        if (! action->perform())
        {
            if (redoDropped)
                historyChanged();
            return false;
        }

        steps.push_back ({ name, std::move (action) });
        position = (int) steps.size();

        int units = 0;
        for (auto& s : steps)
            units += s.action->getSizeInUnits();

        int dropped = 0;
        // With limits of 30000 units and 30 steps, 31 steps of 2000 units weigh 62000: one goes,
        // then the minimum stops the loop at 60000.
        while (units > maxUnits && (int) steps.size() - dropped > minSteps)
            units -= steps[(size_t) dropped++].action->getSizeInUnits();

        if (dropped > 0)
        {
            // Move them out first: an action's destructor may look at the manager.
            std::vector<Step> gone (std::make_move_iterator (steps.begin()), std::make_move_iterator (steps.begin() + dropped));
            steps.erase (steps.begin(), steps.begin() + dropped);
            position -= dropped;
        }
        historyChanged();
        return true;
    }

    bool ProjectUndoManager::undo()
    {
        // Position moves only after the action succeeds, so while the action runs it still counts
        // the step being undone.
        if (! canUndo() || ! steps[(size_t) position - 1].action->undo())
            return false;
        --position;
        historyChanged();
        return true;
    }

    bool ProjectUndoManager::redo()
    {
        if (! canRedo() || ! steps[(size_t) position].action->perform())
            return false;
        ++position;
        historyChanged();
        return true;
    }

    juce::String ProjectUndoManager::getUndoDescription() const   { return canUndo() ? steps[(size_t) position - 1].name : juce::String(); }
    juce::String ProjectUndoManager::getRedoDescription() const   { return canRedo() ? steps[(size_t) position].name : juce::String(); }

    juce::String ProjectUndoManager::getStepName (int index) const
    {
        return juce::isPositiveAndBelow (index, (int) steps.size()) ? steps[(size_t) index].name : juce::String();
    }

    juce::UndoableAction* ProjectUndoManager::getAction (int index) const
    {
        return juce::isPositiveAndBelow (index, (int) steps.size()) ? steps[(size_t) index].action.get() : nullptr;
    }

    bool ProjectUndoManager::dropRedoStepsQuietly()
    {
        const bool any = (int) steps.size() > position;
        while ((int) steps.size() > position)
        {
            // Taken off the list before it is destroyed at the end of the pass, newest first, so
            // an action's destructor finds a list without itself.
            auto gone = std::move (steps.back());
            steps.pop_back();
        }
        return any;
    }

    void ProjectUndoManager::dropRedoSteps()
    {
        if (dropRedoStepsQuietly())
            historyChanged();
    }

    void ProjectUndoManager::clear()
    {
        position = 0;
        if (dropRedoStepsQuietly())
            historyChanged();
    }
}
