#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Remembers the newest project-level step when made, so that a failed change undoes the step
        it recorded itself and never an earlier one (a change that recorded nothing undoes
        nothing). Message thread. */
    class UndoStepMark
    {
    public:
        UndoStepMark();

        /** True when a step newer than the mark is on top of the history. */
        bool hasNewStep() const;

        /** Undoes that newer step, dropping the redo history; false when there is none. */
        bool undoIfRecorded() const;

    private:
        const void* topAction = nullptr;
        int position = 0;
    };
}
