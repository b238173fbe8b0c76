/*
 * Turns each outermost ProjectStateSaver scope into one undo step made of whole-project XML
 * snapshots. openSaver takes the before-snapshot and puts the scope on savers; closeSaver takes it
 * off and, when the list is then empty and something changed, commitTransaction captures the
 * after-state and passes the step to manager. Undo and redo come back through the step into
 * restoreSnapshot. Scopes must close in the reverse order of opening, because closeSaver compares
 * only with the last entry. The application is reached through appContext, and without one the
 * restored project is kept in ownedProject.
 */
#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/ProjectLevelTransaction.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "graph/RenderSuspendGuard.h"
#include "core/Log.h"
#include "base/ResultCodes.h"

namespace quill
{
    namespace
    {
        /** A scope's snapshot. */
        struct SaverSnapshot : ProjectStateSaverData
        {
            // Empty when there was no project to save; commitTransaction then records no step.
            juce::String text;
            SelectionSnapshot selection;
            juce::Array<PropertyContainerState> states;
            std::unique_ptr<XImage> thumbnail;
            // Held from opening until closeSaver has committed, so the after-state is captured
            // while rendering is still suspended.
            std::unique_ptr<RenderSuspendGuard> guard;
        };

        // Creates the snapshot on first use. The static_cast is unchecked, so data must never hold
        // any other type.
        SaverSnapshot& snapshotOf (ProjectStateSaver& s)
        {
            if (s.data == nullptr)
                s.data = std::make_unique<SaverSnapshot>();
            return static_cast<SaverSnapshot&> (*s.data);
        }
    }

    /** The writing mark of an external snapshot (the autosave). */
    class ExternalSnapshot
    {
    public:
        // Ties the writing mark to an object's life, so that it can span two separate calls, which
        // a local variable couldn't do.
        explicit ExternalSnapshot (const juce::Uuid& id) : writing (id) {}
        SnapshotState::Writing writing;
    };

    namespace
    {
        ProjectLevelUndo* liveInstance = nullptr;
    }

    ProjectLevelUndo* ProjectLevelUndo::getLiveInstance() noexcept   { return liveInstance; }

    ProjectLevelUndo::ProjectLevelUndo()
    {
        liveInstance = this;
        backendInstallation.emplace (static_cast<IProjectUndoBackend&> (*this));
        // Looks the autosave manager up at each call, so none has to exist yet when this object is
        // built.
        autosaveCheck = []
        {
            if (auto* autosave = AutoSaveMgr::getInstance())
                autosave->autosaveIfDue();
        };
    }

    ProjectLevelUndo::~ProjectLevelUndo()
    {
        // Has to come before manager.clear(): clearing destroys the steps, and their destructors
        // ask for the live instance.
        if (liveInstance == this)
            liveInstance = nullptr;
        backendInstallation.reset();
        jumpTarget = nullptr;
        manager.clear();
    }

    //==============================================================================
    bool ProjectLevelUndo::undoLastStep (bool keep)
    {
        // Puts keepRedo back to its earlier value on every way out. In between it holds keep,
        // which a step asks for during its undo to decide whether an after-image is worth taking.
        const juce::ScopedValueSetter<bool> mark (keepRedo, true);
        keepRedo = keep;
        const bool done = manager.undo();
        // The step just undone is now a redo step itself. With three steps done, undoing the third
        // leaves two, and the third is dropped here for good.
        if (! keep)
            manager.dropRedoSteps();
        if (done && appContext != nullptr)
            appContext->undone();
        return done;
    }

    bool ProjectLevelUndo::redo()
    {
        const bool done = manager.redo();
        if (done && appContext != nullptr)
            appContext->redone();
        return done;
    }

    bool ProjectLevelUndo::perform (const juce::String& description, std::unique_ptr<juce::UndoableAction> action)
    {
        if (! manager.perform (description, std::move (action)))
            return false;
        // A project changed only by such steps must still ask before it is closed.
        ++stepCount;
        return true;
    }

    void ProjectLevelUndo::clearHistory()
    {
        jumpTarget = nullptr;
        manager.clear();
        stepCount = 0;
    }

    void ProjectLevelUndo::discardOpenSavers()
    {
        // Works from the innermost scope outwards, taking each inner one off the list before it is
        // deleted. The savers are deleted here, so the open ones must have been created with new.
        while (savers.size() > 1)
        {
            std::unique_ptr<ProjectStateSaver> inner (savers.removeAndReturn (savers.size() - 1));
            inner->setNoChange (false);
        }
        if (! savers.isEmpty())
            delete savers.getLast();
        savers.clear();
    }

    bool ProjectLevelUndo::isSavingState() const noexcept       { return SnapshotState::isSavingState(); }
    bool ProjectLevelUndo::isRestoringState() const noexcept    { return SnapshotState::isRestoringState(); }
    juce::Uuid ProjectLevelUndo::getCurrentSnapshotId() const   { return SnapshotState::getSnapshotId(); }

    void ProjectLevelUndo::beginExternalSnapshot (const juce::Uuid& id)
    {
        // The mark stays set until endExternalSnapshot, so the two calls belong in a pair around
        // the writing.
        external = std::make_unique<ExternalSnapshot> (id);
    }

    void ProjectLevelUndo::endExternalSnapshot()
    {
        external.reset();
    }

    void ProjectLevelUndo::getTransactions (juce::Array<ProjectLevelTransaction*>& out) const
    {
        // Adds one entry for each step, so an index in an initially empty out matches the index in
        // manager. The entry is null for a step of another kind, such as a FilterBypassAction.
        for (int i = 0; i < manager.getNumSteps(); ++i)
            out.add (dynamic_cast<ProjectLevelTransaction*> (manager.getAction (i)));
    }

    void ProjectLevelUndo::clearUndoFolder()
    {
        UndoSnapshotFiles::clearFolder();
    }

    void ProjectLevelUndo::autosaveIfDue()
    {
        if (autosaveCheck == nullptr)
            return;
        try { autosaveCheck(); }
        catch (...) {}   // an autosave problem never stops an edit
    }

    //==============================================================================
    juce::String ProjectLevelUndo::takeSnapshotText (const juce::Uuid& id)
    {
        auto* project = CurrentDocument::getProject();
        // The empty text is the failure signal: captureAfterState gives up on it and keeps what it
        // had.
        if (project == nullptr)
            return {};

        // Must be set before saveToXml, so that whatever the save writes beside the XML is filed
        // under this id.
        const SnapshotState::Writing writing (id);
        juce::XmlElement root ("Project");
        project->saveToXml (root, false);
        return root.toString (juce::XmlElement::TextFormat {}   /* header, UTF-8, wrapped at 60 */);
    }

    SelectionSnapshot ProjectLevelUndo::captureSelection()
    {
        return appContext != nullptr ? appContext->captureSelection() : SelectionSnapshot {};
    }

    juce::Array<PropertyContainerState> ProjectLevelUndo::captureContainerStates()
    {
        return appContext != nullptr ? appContext->getContainerStates() : juce::Array<PropertyContainerState> {};
    }

    std::unique_ptr<XImage> ProjectLevelUndo::captureThumbnail()
    {
        // An installed context has the last word: if it answers null there is no thumbnail, and
        // the shell isn't asked.
        if (appContext != nullptr)
            return appContext->getPreviewThumbnail (400);
        if (auto* shell = DocumentShell::get())
            if (auto preview = shell->getPreviewImage())
                return scaleImageToFit (preview.get(), 400, 400);
        return nullptr;
    }

    bool ProjectLevelUndo::restoreSnapshot (const juce::String& text, const juce::Uuid& id,
                                            const SelectionSnapshot& selection,
                                            const juce::Array<PropertyContainerState>& states)
    {
        juce::XmlDocument document (text);
        auto root = text.isNotEmpty() ? document.getDocumentElement() : nullptr;
        // Any error noted by the parser discards the tree, so a damaged text can't be loaded in
        // part.
        if (document.getLastParseError().isNotEmpty())
            root.reset();
        // Loading goes into a separate Project, so a failure halfway through leaves the current
        // one untouched.
        auto project = std::make_unique<Project>();
        // Starts as a failure, so skipping the load below counts as one; only a load that returns
        // 0 gets past the test.
        int result = ResultCode::parseError;

        // A snapshot always holds its variations; without any it was cut short.
        if (root != nullptr && root->hasTagName ("Project") && root->getChildByName ("variation") != nullptr)
        {
            const SnapshotState::Restoring restoring (id);
            result = project->loadFromXml (*root, false);
        }

        if (result != 0)
        {
            // The project stays as it is: a step whose snapshot is gone can't be taken back.
            reportDocumentError (0, ResultCode::parseError, "The undo information of this step could not be read.");
            return false;
        }

        if (appContext != nullptr)
        {
            appContext->restoreProject (std::move (project), selection, states);
        }
        else
        {
            // The order matters. The active object belongs to the old project, so it is cleared
            // first. The assignment to ownedProject comes last because it deletes the project
            // restored before, which must no longer be the current one by then.
            CurrentDocument::setActiveObject (nullptr);
            CurrentDocument::setProject (project.get());
            ownedProject = std::move (project);
        }
        return true;
    }

    bool ProjectLevelUndo::isCurrentStep (const ProjectLevelTransaction* t) const
    {
        // The position counts the steps that are done: at position 3 the current step is action 2,
        // and at 0 there is none.
        return manager.getPosition() > 0 && manager.getAction (manager.getPosition() - 1) == t;
    }

    //==============================================================================
    bool ProjectLevelUndo::openSaver (ProjectStateSaver& saver, bool suspend)
    {
        // A refused scope never enters savers, so closing it later commits nothing.
        if (disableCount > 0)
            return false;

        // Only the outermost scope suspends here, and it does so before the snapshot below is
        // taken. Inner scopes are already covered by its guard.
        if (suspend && savers.isEmpty())
            snapshotOf (saver).guard = std::make_unique<RenderSuspendGuard> (true, true);

        takeSnapshot (saver, true);
        savers.add (&saver);
        return true;
    }

    void ProjectLevelUndo::closeSaver (ProjectStateSaver& saver)
    {
        autosaveIfDue();

        // Inner scopes never make a step of their own, since the outermost before-snapshot already
        // covers their changes. If A opens and then B, closing B leaves one entry and commits
        // nothing; closing A empties the list and commits one step for both.
        if (! savers.isEmpty() && savers.getLast() == &saver)
        {
            savers.removeLast();
            if (! savers.isEmpty())
            {
                // An inner scope that changed nothing cancels the step of its enclosing one.
                if (saver.isNoChange())
                    savers.getLast()->setNoChange (false);
            }
            else if (! saver.isNoChange())
            {
                commitTransaction (saver);
            }
        }

        // Only the guard and the thumbnail are released. The text, selection and container states
        // stay, so copySnapshot can still read them from a closed saver.
        if (saver.data != nullptr)
        {
            auto& s = snapshotOf (saver);
            s.guard.reset();
            s.thumbnail.reset();
        }
    }

    void ProjectLevelUndo::takeDetachedSnapshot (ProjectStateSaver& saver, bool takeThumbnail)
    {
        // The saver isn't added to savers, so this snapshot alone never leads to a step.
        takeSnapshot (saver, takeThumbnail);
    }

    void ProjectLevelUndo::suspendRendering (ProjectStateSaver& saver)
    {
        auto& s = snapshotOf (saver);
        // A guard already held is kept, so repeated calls suspend only once.
        if (s.guard == nullptr)
            s.guard = std::make_unique<RenderSuspendGuard> (true, true);
    }

    void ProjectLevelUndo::copySnapshot (ProjectStateSaver& to, const ProjectStateSaver& from)
    {
        // Without a source snapshot the target keeps what it has. The source's guard isn't copied,
        // so its suspension still ends with the source.
        if (from.data == nullptr)
            return;
        auto& source = static_cast<const SaverSnapshot&> (*from.data);
        auto& target = snapshotOf (to);
        target.text = source.text;
        target.selection = source.selection;
        target.states = source.states;
        target.thumbnail = source.thumbnail != nullptr ? std::make_unique<XImage> (source.thumbnail->getImage()) : nullptr;
    }

    bool ProjectLevelUndo::isOutermost (const ProjectStateSaver& saver) const
    {
        return ! savers.isEmpty() && savers.getFirst() == &saver;
    }

    void ProjectLevelUndo::takeSnapshot (ProjectStateSaver& saver, bool takeThumbnail)
    {
        auto& s = snapshotOf (saver);
        // Whatever the selection capture writes is named by this snapshot too.
        const SnapshotState::Writing writing (saver.getId());
        s.text = takeSnapshotText (saver.getId());
        s.selection = captureSelection();
        s.states = captureContainerStates();
        if (takeThumbnail)
            s.thumbnail = captureThumbnail();
    }

    void ProjectLevelUndo::commitTransaction (ProjectStateSaver& saver)
    {
        auto& s = snapshotOf (saver);
        if (s.text.isEmpty())
            return;

        try
        {
            // The step takes over the saver's id as its fileId, so its files and the
            // before-snapshot's side files share one id and are deleted together.
            auto transaction = std::make_unique<ProjectLevelTransaction> (saver.getId(), saver.getDescription(),
                                                                          s.text, s.selection, s.states,
                                                                          std::move (s.thumbnail));
            // Leaves through the handler below: the edit stays in the project but gets no undo
            // step, and the abandoned transaction deletes its files as it is destroyed.
            if (! transaction->captureAfterState())
                throw std::runtime_error ("the project could not be captured");
            // This is the step's first perform, which writes the before-state and doesn't touch
            // the project.
            if (manager.perform (saver.getDescription(), std::move (transaction)))
                ++stepCount;
        }
        catch (const std::exception& e)
        {
            writeToLog ("Undo\\ProjectLevelUndo(171): " + juce::String (e.what()));
        }
        catch (...)
        {
            writeToLog ("Undo\\ProjectLevelUndo(171): unknown exception");
        }
    }

    //==============================================================================
    DisableProjectLevelUndo::DisableProjectLevelUndo()
    {
        // A count rather than a flag lets these objects nest: with two alive it is 2, and after
        // one ends it is 1, so openSaver still refuses.
        if (auto* undo = ProjectLevelUndo::getInstance())
            undo->addToDisableCount (1);
    }

    DisableProjectLevelUndo::~DisableProjectLevelUndo()
    {
        if (auto* undo = ProjectLevelUndo::getInstance())
            undo->addToDisableCount (-1);
    }
}
