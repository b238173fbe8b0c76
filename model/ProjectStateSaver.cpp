#include "model/ProjectStateSaver.h"

namespace quill
{
    namespace
    {
        juce::UndoManager* undoManager = nullptr;
        IProjectUndoBackend* backend = nullptr;
        int depth = 0;
    }

    ProjectStateSaver::ProjectStateSaver (const juce::String& text, bool suspend) : description (text)
    {
        if (backend != nullptr)
        {
            recording = backend->openSaver (*this, suspend);
            if (recording)
                ++depth;
            return;
        }

        recording = true;
        if (depth++ == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction (description);
    }

    ProjectStateSaver::ProjectStateSaver (DetachedTag) : recording (true), detached (true) {}

    ProjectStateSaver::~ProjectStateSaver()
    {
        if (detached || ! recording)
            return;

        if (backend != nullptr)
        {
            --depth;
            backend->closeSaver (*this);
            return;
        }

        // Closing the outermost scope seals the step: later changes start a step of their own.
        if (--depth == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction();
    }

    std::unique_ptr<ProjectStateSaver> ProjectStateSaver::create (bool takeThumbnail)
    {
        if (backend == nullptr)
            return {};

        std::unique_ptr<ProjectStateSaver> saver (new ProjectStateSaver (DetachedTag {}));
        backend->takeDetachedSnapshot (*saver, takeThumbnail);
        return saver;
    }

    void ProjectStateSaver::setNoChange (bool onlyIfOutermost)
    {
        if (! onlyIfOutermost)
            noChange = true;
        else if (backend != nullptr && backend->isOutermost (*this))
            noChange = true;
    }

    void ProjectStateSaver::suspendRendering()
    {
        if (backend != nullptr)
            backend->suspendRendering (*this);
    }

    void ProjectStateSaver::copyFrom (const ProjectStateSaver& other)
    {
        if (backend != nullptr && &other != this)
            backend->copySnapshot (*this, other);
    }

    bool ProjectStateSaver::perform (juce::UndoableAction* change)
    {
        std::unique_ptr<juce::UndoableAction> owned (change);
        if (owned == nullptr)
            return false;
        // Project-level undo snapshots the whole project around the scope: the change itself
        // needs no step of its own.
        if (undoManager != nullptr && backend == nullptr)
            return undoManager->perform (owned.release());
        return owned->perform();
    }

    juce::UndoManager* ProjectStateSaver::setUndoManager (juce::UndoManager* manager) noexcept
    {
        return std::exchange (undoManager, manager);
    }

    IProjectUndoBackend* ProjectStateSaver::setBackend (IProjectUndoBackend* newBackend) noexcept
    {
        return std::exchange (backend, newBackend);
    }

    int ProjectStateSaver::getDepth() noexcept   { return depth; }
}
