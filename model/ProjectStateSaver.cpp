#include "model/ProjectStateSaver.h"

namespace quill
{
    namespace
    {
        juce::UndoManager* undoManager = nullptr;
        int depth = 0;
    }

    ProjectStateSaver::ProjectStateSaver (const juce::String& description)
    {
        if (depth++ == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction (description);
    }

    ProjectStateSaver::~ProjectStateSaver()
    {
        // Closing the outermost scope seals the step: later changes start a step of their own.
        if (--depth == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction();
    }

    bool ProjectStateSaver::perform (juce::UndoableAction* change)
    {
        std::unique_ptr<juce::UndoableAction> owned (change);
        if (owned == nullptr)
            return false;
        if (undoManager != nullptr)
            return undoManager->perform (owned.release());
        return owned->perform();
    }

    juce::UndoManager* ProjectStateSaver::setUndoManager (juce::UndoManager* manager) noexcept
    {
        return std::exchange (undoManager, manager);
    }

    int ProjectStateSaver::getDepth() noexcept   { return depth; }
}
