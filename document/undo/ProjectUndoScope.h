#pragma once

#include "model/ProjectStateSaver.h"
#include "model/result/BitmapEditorInterfaces.h"

namespace quill
{
    /** A project-level undo scope on the heap, for code that keeps a scope open across events (a
        painting session's BitmapEditorEditingContext, the result filter's environment). Its step
        is recorded when it is deleted. */
    class ProjectUndoScope : public IUndoScope
    {
    public:
        ProjectUndoScope (const juce::String& description, bool suspendRendering)
            : saver (description, suspendRendering) {}

        /** What the result filter's environment answers for openUndoScope. */
        static std::unique_ptr<IUndoScope> open (const juce::String& description, bool suspendRendering)
        {
            return std::make_unique<ProjectUndoScope> (description, suspendRendering);
        }

        ProjectStateSaver& getSaver() noexcept  { return saver; }

    private:
        ProjectStateSaver saver;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectUndoScope)
    };
}
