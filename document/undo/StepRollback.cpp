/*
 * Recognises a new undo step by comparing the address and position of the last applied action with
 * those remembered at the mark. Both come from the live ProjectLevelUndo on each call, and no
 * instance reads as an empty history.
 */
#include "document/undo/StepRollback.h"
#include "document/undo/ProjectLevelUndo.h"

namespace quill
{
    namespace
    {
        const void* currentTop (int& position)
        {
            auto* undo = ProjectLevelUndo::getLiveInstance();
            position = undo != nullptr ? undo->getManager().getPosition() : 0;
            return undo != nullptr && position > 0 ? undo->getManager().getAction (position - 1) : nullptr;
        }
    }

    UndoStepMark::UndoStepMark()
    {
        topAction = currentTop (position);
    }

    bool UndoStepMark::hasNewStep() const
    {
        int now = 0;
        // If a new step trims two of 40, the position falls to 39 but the address differs; a
        // higher position also counts when the address is the same. An empty history is never new.
        const void* top = currentTop (now);
        // The oldest steps may have been trimmed meanwhile: only the top says whether one came.
        return top != nullptr && (top != topAction || now > position);
    }

    bool UndoStepMark::undoIfRecorded() const
    {
        if (! hasNewStep())
            return false;
        // The instance needs no null check: hasNewStep is true only when one is alive.
        return ProjectLevelUndo::getLiveInstance()->undoLastStep (false);
    }
}
