#pragma once

#include "document/undo/IUndoAppContext.h"
#include "document/undo/ProjectUndoManager.h"
#include "base/Singleton.h"
#include "model/ProjectStateSaver.h"
#include <functional>
#include <optional>

namespace quill
{
    class ProjectLevelTransaction;
    class Project;

    /** Project-level undo: every change of the document inside a ProjectStateSaver scope becomes
        one step holding whole-project snapshots, kept in the "Undo" folder of the user data folder.
        Undo and redo rebuild a fresh Project from a snapshot and hand it with the selection to the
        application context. Message thread. */
    class ProjectLevelUndo : public Singleton<ProjectLevelUndo>,
                             private IProjectUndoBackend
    {
    public:
        ProjectLevelUndo();
        ~ProjectLevelUndo() override;

        /** Undoes the last step; without keepRedo every later step is dropped (a failed change
            rolled back cannot be redone). False when there was nothing to undo or its snapshot
            could not be read (the project then stays as it is and the error box says so). */
        bool undoLastStep (bool keepRedo);
        bool redo();

        bool canUndo() const noexcept                   { return manager.canUndo(); }
        bool canRedo() const noexcept                   { return manager.canRedo(); }
        juce::String getUndoDescription() const         { return manager.getUndoDescription(); }
        juce::String getRedoDescription() const         { return manager.getRedoDescription(); }

        /** Begins a new step and performs an action that carries its own undo (owned). A project
            changed this way counts as changed. */
        bool perform (const juce::String& description, std::unique_ptr<juce::UndoableAction> action);

        /** Drops every step and sets the step count to 0. */
        void clearHistory();
        void resetStepCount() noexcept                  { stepCount = 0; }
        bool hasSteps() const noexcept                  { return stepCount > 0; }
        bool hasNoOpenSaver() const noexcept            { return savers.isEmpty(); }

        /** Closes every open heap scope, innermost first; only the outermost may record. */
        void discardOpenSavers();

        bool isSavingState() const noexcept;
        bool isRestoringState() const noexcept;
        juce::Uuid getCurrentSnapshotId() const;

        /** Marks a project save that is no undo snapshot (the autosave) as writing one. */
        void beginExternalSnapshot (const juce::Uuid& id);
        void endExternalSnapshot();

        /** The step the history dialog walks to; only that step loads its snapshot. */
        void setJumpTarget (ProjectLevelTransaction* t) noexcept    { jumpTarget = t; }
        ProjectLevelTransaction* getJumpTarget() const noexcept     { return jumpTarget; }

        /** For every step in order its transaction, or null for a step of another kind. */
        void getTransactions (juce::Array<ProjectLevelTransaction*>& out) const;
        const ProjectUndoManager& getManager() const noexcept       { return manager; }
        ProjectUndoManager& getManager() noexcept                   { return manager; }

        /** Deletes every file in the undo folder. */
        void clearUndoFolder();

        void setAppContext (IUndoAppContext* context) noexcept      { appContext = context; }
        IUndoAppContext* getAppContext() const noexcept             { return appContext; }

        /** What a scope's close and a restore call to let the autosave run when due. */
        void setAutosaveCheck (std::function<void()> check)         { autosaveCheck = std::move (check); }
        void autosaveIfDue();

        /** The number of scopes that record nothing while it is above 0. */
        int getDisableCount() const noexcept                        { return disableCount; }
        void addToDisableCount (int delta) noexcept                 { disableCount += delta; }

        //==============================================================================
        // For the transactions.

        /** The project as it is now, as snapshot text written under that id; empty without one. */
        juce::String takeSnapshotText (const juce::Uuid& id);
        SelectionSnapshot captureSelection();
        juce::Array<PropertyContainerState> captureContainerStates();
        std::unique_ptr<XImage> captureThumbnail();

        /** Builds a project from the snapshot text read under that id and installs it with the
            selection; false (the project kept, the error box told) when the text gives none. */
        bool restoreSnapshot (const juce::String& text, const juce::Uuid& id,
                              const SelectionSnapshot& selection,
                              const juce::Array<PropertyContainerState>& states);

        bool isKeepRedo() const noexcept                            { return keepRedo; }
        /** True when the transaction is the last applied step. */
        bool isCurrentStep (const ProjectLevelTransaction* t) const;

        /** The project installed without an application context (owned here). */
        Project* getOwnedProject() const noexcept                   { return ownedProject.get(); }

        static constexpr int maxUnits = 30000, minSteps = 30;

        /** The instance while it is alive and not being destroyed; never makes one (for the
            destructors of its own steps). */
        static ProjectLevelUndo* getLiveInstance() noexcept;

    private:
        friend class Singleton<ProjectLevelUndo>;

        bool openSaver (ProjectStateSaver&, bool suspendRendering) override;
        void closeSaver (ProjectStateSaver&) override;
        void takeDetachedSnapshot (ProjectStateSaver&, bool takeThumbnail) override;
        void suspendRendering (ProjectStateSaver&) override;
        void copySnapshot (ProjectStateSaver&, const ProjectStateSaver&) override;
        bool isOutermost (const ProjectStateSaver&) const override;

        void takeSnapshot (ProjectStateSaver&, bool takeThumbnail);
        void commitTransaction (ProjectStateSaver&);

        ProjectUndoManager manager { maxUnits, minSteps };
        IUndoAppContext* appContext = nullptr;
        juce::Array<ProjectStateSaver*> savers;
        int disableCount = 0, stepCount = 0;
        bool keepRedo = false;
        ProjectLevelTransaction* jumpTarget = nullptr;
        std::unique_ptr<class ExternalSnapshot> external;
        std::unique_ptr<Project> ownedProject;
        std::function<void()> autosaveCheck;
        std::optional<InstalledProjectUndoBackend::Scoped> backendInstallation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectLevelUndo)
    };

    /** While alive, new scopes record nothing. */
    class DisableProjectLevelUndo
    {
    public:
        DisableProjectLevelUndo();
        ~DisableProjectLevelUndo();
    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisableProjectLevelUndo)
    };
}
