/*
 * Opens and closes the scope of one undoable change, either through the installed project-level
 * backend or, without one, through transactions of the installed undo manager. A file-wide depth
 * counter, shared by all scopes, tells the outermost scope from nested ones. Detached scopes stay
 * out of that counter and are neither opened nor closed with the backend.
 */
#include "model/ProjectStateSaver.h"

namespace quill
{
    namespace
    {
        int depth = 0;
    }

    ProjectStateSaver::ProjectStateSaver (const juce::String& text, bool suspend) : description (text)
    {
        if (auto* backend = InstalledProjectUndoBackend::get())
        {
            recording = backend->openSaver (*this, suspend);
            // A refused scope is not counted, and the destructor skips it for the same reason,
            // which keeps the counter balanced.
            if (recording)
                ++depth;
            return;
        }

        recording = true;
        // The count comes first in the condition, so it goes up even without an undo manager. With
        // two nested scopes it runs 0, 1, 2, and only the first starts a transaction.
        if (auto* undoManager = InstalledProjectUndoManager::get(); depth++ == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction (description);
    }

    ProjectStateSaver::ProjectStateSaver (DetachedTag) : recording (true), detached (true) {}

    ProjectStateSaver::~ProjectStateSaver()
    {
        if (detached || ! recording)
            return;

        if (auto* backend = InstalledProjectUndoBackend::get())
        {
            --depth;
            backend->closeSaver (*this);
            return;
        }

        // Closing the outermost scope seals the step: later changes start a step of their own.
        if (auto* undoManager = InstalledProjectUndoManager::get(); --depth == 0 && undoManager != nullptr)
            undoManager->beginNewTransaction();
    }

    std::unique_ptr<ProjectStateSaver> ProjectStateSaver::create (bool takeThumbnail)
    {
        auto* backend = InstalledProjectUndoBackend::get();
        if (backend == nullptr)
            return {};

        // The constructor is private, out of reach of std::make_unique.
        std::unique_ptr<ProjectStateSaver> saver (new ProjectStateSaver (DetachedTag {}));
        backend->takeDetachedSnapshot (*saver, takeThumbnail);
        return saver;
    }

    void ProjectStateSaver::setNoChange (bool onlyIfOutermost)
    {
        if (! onlyIfOutermost)
            noChange = true;
        else if (auto* backend = InstalledProjectUndoBackend::get(); backend != nullptr && backend->isOutermost (*this))
            noChange = true;
    }

    void ProjectStateSaver::suspendRendering()
    {
        if (auto* backend = InstalledProjectUndoBackend::get())
            backend->suspendRendering (*this);
    }

    void ProjectStateSaver::copyFrom (const ProjectStateSaver& other)
    {
        if (auto* backend = InstalledProjectUndoBackend::get(); backend != nullptr && &other != this)
            backend->copySnapshot (*this, other);
    }

    bool ProjectStateSaver::perform (juce::UndoableAction* change)
    {
        // Takes ownership at once, so the change is deleted on each path that does not hand it to
        // the undo manager.
        std::unique_ptr<juce::UndoableAction> owned (change);
        if (owned == nullptr)
            return false;
        // Project-level undo snapshots the whole project around the scope: the change itself
        // needs no step of its own.
        if (auto* undoManager = InstalledProjectUndoManager::get(); undoManager != nullptr && InstalledProjectUndoBackend::get() == nullptr)
            return undoManager->perform (owned.release());
        return owned->perform();
    }

    int ProjectStateSaver::getDepth() noexcept   { return depth; }
}
