/*
 * Holds the process-wide state behind SnapshotState and CurrentDocument: the snapshot id, the
 * project and the active object. The scopes change the id and a counter together, while the
 * project pointers are plain atomics that own nothing.
 */
#include "document/DocumentState.h"
#include "document/Project.h"

namespace quill
{
    namespace
    {
        juce::Uuid currentSnapshot { juce::Uuid::null() };
        std::atomic<Project*> currentProject { nullptr };
        std::atomic<Object*> activeObject { nullptr };
    }

    juce::Uuid SnapshotState::getSnapshotId()   { return currentSnapshot; }

    // The old id is saved before the body overwrites it, so nested scopes unwind: writing B inside
    // A gives A back when B ends, and the counter drops from 2 to 1.
    SnapshotState::Writing::Writing (const juce::Uuid& snapshot) : previous (currentSnapshot)
    {
        currentSnapshot = snapshot;
        ++saving;
    }

    SnapshotState::Writing::~Writing()
    {
        --saving;
        currentSnapshot = previous;
    }

    SnapshotState::Restoring::Restoring (const juce::Uuid& snapshot) : previous (currentSnapshot)
    {
        currentSnapshot = snapshot;
        ++restoring;
    }

    SnapshotState::Restoring::~Restoring()
    {
        --restoring;
        currentSnapshot = previous;
    }

    Project* CurrentDocument::getProject() noexcept              { return currentProject.load(); }
    void CurrentDocument::setProject (Project* project) noexcept { currentProject.store (project); }
    Object* CurrentDocument::getActiveObject() noexcept          { return activeObject.load(); }
    void CurrentDocument::setActiveObject (Object* o) noexcept   { activeObject.store (o); }

    CanvasSetup* getCurrentCanvasSetup() noexcept
    {
        auto* project = CurrentDocument::getProject();
        return project != nullptr ? &project->getCanvasSetup() : nullptr;
    }
}
