#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** The scope of one undoable project change.

        The outermost open scope starts an undo step with its description in the project's undo
        manager; every change made through perform while any scope is open joins that step, so
        one undo reverses all of them. The document model installs its undo manager with
        setUndoManager; until it does, perform simply makes the change and nothing is recorded.
        Message thread only.
    */
    class ProjectStateSaver
    {
    public:
        explicit ProjectStateSaver (const juce::String& description);
        ~ProjectStateSaver();

        /** Performs the change (owned) and records it in the open step; false when it failed. */
        static bool perform (juce::UndoableAction* change);

        /** Installs the project's undo manager (not owned; null for none); answers the previous one. */
        static juce::UndoManager* setUndoManager (juce::UndoManager* manager) noexcept;

        /** The number of scopes open now. */
        static int getDepth() noexcept;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectStateSaver)
    };
}
