// Project-level undo: scopes, steps, snapshot files, restoring through the application, and the
// filter bypass step.

#include "document/undo/FilterBypassAction.h"
#include "document/undo/ProjectLevelTransaction.h"
#include "document/undo/ProjectLevelUndo.h"
#include "document/undo/ProjectUndoScope.h"
#include "document/undo/StepRollback.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/UndoTestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"

namespace quill::test
{
    namespace
    {
        // Adds nothing to the shared fixture; it gives these tests a suite name of their own. The
        // project starts out named "A", which is what undoing the first rename has to bring back.
        class ProjectUndoTest : public UndoTest {};
    }

    // A step is recorded when the outermost scope closes, so the two scopes here give one step,
    // and the inner caption is lost.
    TEST_F (ProjectUndoTest, NestedScopesMakeOneStepUnderTheOuterCaption)
    {
        {
            const ProjectStateSaver outer ("Outer");
            {
                const ProjectStateSaver inner ("Inner");
                rename ("B");
            }
            EXPECT_EQ (1, RenderSuspendGuard::getSuspendCount()) << "the outermost scope holds rendering";
        }
        EXPECT_EQ (0, RenderSuspendGuard::getSuspendCount());
        ASSERT_EQ (1, undo().getManager().getNumSteps());
        EXPECT_EQ ("Outer", undo().getUndoDescription());
        EXPECT_TRUE (undo().hasSteps());

        // With true the undone step stays available for redo. Passing false drops it, as the test
        // for rolling back a failed change shows.
        ASSERT_TRUE (undo().undoLastStep (true));
        EXPECT_EQ ("A", currentName());
        EXPECT_EQ (1, context.restores);
        EXPECT_TRUE (undo().canRedo());
        ASSERT_TRUE (undo().redo());
        EXPECT_EQ ("B", currentName());
    }

    TEST_F (ProjectUndoTest, NoChangeMarks)
    {
        {   // an inner scope that changed nothing cancels its enclosing step
            const ProjectStateSaver outer ("Outer");
            // Declared in the same block as the outer scope, so it is destroyed first and its mark
            // reaches the outer one before that decides whether to record. The name did change,
            // yet no step appears: the mark counts, not the state.
            ProjectStateSaver inner ("Inner");
            inner.setNoChange();
            rename ("B");
        }
        EXPECT_EQ (0, undo().getManager().getNumSteps());

        {   // only-if-outermost on an inner scope changes nothing; on the outer one it holds
            ProjectStateSaver outer ("Outer");
            {
                ProjectStateSaver inner ("Inner");
                // The argument true limits the mark to an outermost scope. This one is nested, so
                // the call has no effect and the rename to "C" is recorded.
                inner.setNoChange (true);
                EXPECT_FALSE (inner.isNoChange());
            }
            rename ("C");
        }
        EXPECT_EQ (1, undo().getManager().getNumSteps());
        {
            ProjectStateSaver outer ("Outer");
            // Here the scope is the outermost one, so the mark holds and the count stays at the 1
            // left by the block before.
            outer.setNoChange (true);
            rename ("D");
        }
        EXPECT_EQ (1, undo().getManager().getNumSteps());
    }

    TEST_F (ProjectUndoTest, DisabledScopesRecordNothing)
    {
        {
            // Must come before the scope: locals are destroyed in reverse order, so undo is still
            // off when the scope closes and nothing is recorded at either end.
            const DisableProjectLevelUndo off;
            const ProjectStateSaver s ("Change");
            EXPECT_FALSE (s.isRecording());
            EXPECT_EQ (0, RenderSuspendGuard::getSuspendCount());
            rename ("B");
        }
        EXPECT_FALSE (undo().canUndo());
        EXPECT_FALSE (undo().hasSteps());
    }

    TEST_F (ProjectUndoTest, RollingBackAFailedChangeLeavesNothingToRedo)
    {
        change ("B");
        {
            const ProjectStateSaver s ("Open file");
            rename ("half loaded");
        }
        // Goes back from "half loaded" to "B", the state when the second scope opened. The step is
        // then forgotten, so a user cannot redo into a half-finished load, while the earlier step
        // to "B" can still be undone.
        ASSERT_TRUE (undo().undoLastStep (false));
        EXPECT_EQ ("B", currentName());
        EXPECT_FALSE (undo().canRedo());
        EXPECT_TRUE (undo().canUndo());
    }

    TEST_F (ProjectUndoTest, TheOldestStepsGoBeyondTheLimitAndTheirFilesWithThem)
    {
        change ("first");
        auto* first = dynamic_cast<ProjectLevelTransaction*> (undo().getManager().getAction (0));
        ASSERT_NE (nullptr, first);
        // Worked out while the step exists. The manager drops the step during the loop below, and
        // the pointer to it must not be used after that; the file path stays usable.
        const auto firstFile = UndoSnapshotFiles::getFile (first->getFileId(), ".undo1");
        EXPECT_TRUE (firstFile.existsAsFile());

        for (int i = 1; i <= 3000; ++i)
            change (juce::String (i));

        // 1 + 3000 = 3001 changes were made against a limit of 3000, so exactly one step went: the
        // oldest, together with its file.
        EXPECT_EQ (3000, undo().getManager().getNumSteps());
        EXPECT_TRUE (undo().canUndo());
        EXPECT_NE ("first", undo().getManager().getStepName (0));
        EXPECT_FALSE (firstFile.existsAsFile());

        undo().clearHistory();
        EXPECT_FALSE (undo().hasSteps());
        EXPECT_TRUE (UndoSnapshotFiles::getFolder().findChildFiles (juce::File::findFiles, false, "*.undo*").isEmpty());
    }

    // Pins the layout of the files on disk, because both the writing and the reading of snapshots
    // depend on it: text closed by a zero byte, and images as a small header followed by raw
    // pixels.
    TEST_F (ProjectUndoTest, SnapshotFilesAreLaidOutAsTextAndRawImages)
    {
        context.thumbnail = makeFilledImage (3, 2, 0xff102030);
        change ("B");
        auto* t = dynamic_cast<ProjectLevelTransaction*> (undo().getManager().getAction (0));
        ASSERT_NE (nullptr, t);

        juce::MemoryBlock text;
        ASSERT_TRUE (UndoSnapshotFiles::getFile (t->getFileId(), ".undo1").loadFileAsData (text));
        // Keeps the index of the last byte from wrapping round for an empty file.
        ASSERT_GT (text.getSize(), 1u);
        // The closing zero is part of the file. It also lets the text be read below as a C string,
        // without passing its length.
        EXPECT_EQ (0, static_cast<const char*> (text.getData())[text.getSize() - 1]);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (text.getData())));
        ASSERT_NE (nullptr, xml);
        EXPECT_TRUE (xml->hasTagName ("Project"));

        juce::MemoryBlock image;
        ASSERT_TRUE (UndoSnapshotFiles::getFile (t->getFileId(), ".undo2").loadFileAsData (image));
        // An 8 byte header, then 3 x 2 pixels of 4 bytes: 8 + 24 = 32. The width starts at byte 0
        // and the height at byte 4; both are small enough here to show in the first byte of their
        // field.
        ASSERT_EQ (8u + 3 * 2 * 4, image.getSize());
        const auto* bytes = static_cast<const juce::uint8*> (image.getData());
        EXPECT_EQ (3, bytes[0]);
        EXPECT_EQ (2, bytes[4]);
        EXPECT_EQ (0x30, bytes[8]);   // blue first: raw ARGB words, little-endian
        EXPECT_EQ (0xff, bytes[11]);

        // The image of the state after the step does not exist yet: it is captured when the step
        // is undone. Changing the thumbnail just before the undo proves this, since the new colour
        // is the one that comes back.
        EXPECT_FALSE (UndoSnapshotFiles::getFile (t->getFileId(), ".undo4").existsAsFile());
        context.thumbnail = makeFilledImage (3, 2, 0xff405060);
        ASSERT_TRUE (undo().undoLastStep (true));
        auto after = t->loadAfterImage();
        ASSERT_NE (nullptr, after);
        EXPECT_EQ (0xff405060u, after->getLine (0)[0]);
    }

    TEST_F (ProjectUndoTest, AStepWhoseFilesCannotBeWrittenUndoesFromMemoryAndSaysSoOnce)
    {
        context.thumbnail = makeFilledImage (3, 2, 0xff102030);
        // The note that a failure was already reported outlives a single step, so it is reset
        // here; otherwise an earlier report could suppress the one this test counts.
        ProjectLevelTransaction::forgetReportedFailure();
        auto messages = [this]
        {
            int n = 0;
            for (auto& call : dialogs.getCalls())
                n += call.kind == ScriptedDialogService::Kind::messageBox ? 1 : 0;
            return n;
        };

        // Declared outside the block that limits the file size, but valid only while the manager
        // keeps the step.
        ProjectLevelTransaction* t = nullptr;
        {
            ScopedFileSizeLimit full (0);   // every write fails, as on a full disk
            ASSERT_TRUE (full.applied);
            change ("B");
            change ("C");
            t = dynamic_cast<ProjectLevelTransaction*> (undo().getManager().getAction (0));
            ASSERT_NE (nullptr, t);
            EXPECT_TRUE (t->hasStateOnlyInMemory());
            EXPECT_EQ (messages(), 1) << "said once, for both steps";

            // No cut file is left where a snapshot should be.
            const auto before = UndoSnapshotFiles::getFile (t->getFileId(), ".undo1");
            // Either no file or one with content will do. An empty one would look like a snapshot
            // and fail only when the step is undone.
            EXPECT_FALSE (before.existsAsFile() && before.getSize() == 0);

            // Must not let go of a state that exists nowhere else. If it did, the second undo
            // below could not get from "B" back to "A".
            t->releaseMemory();   // what the manager does with steps it keeps on disk
            ASSERT_TRUE (undo().undoLastStep (true));
            EXPECT_EQ ("B", currentName());
            ASSERT_TRUE (undo().undoLastStep (true));
            EXPECT_EQ ("A", currentName());
            ASSERT_TRUE (undo().redo());
            EXPECT_EQ ("B", currentName());
        }

        // The limit has ended by now, but the state for "C" was captured while nothing could be
        // written, so this redo still depends on the copy in memory. No second message may follow.
        ASSERT_TRUE (undo().redo());
        EXPECT_EQ ("C", currentName());
        EXPECT_EQ (messages(), 1);
    }

    TEST_F (ProjectUndoTest, RepeatedUndoRedoRestoresTheLatestCapture)
    {
        change ("B");
        auto* t = dynamic_cast<ProjectLevelTransaction*> (undo().getManager().getAction (0));
        ASSERT_NE (nullptr, t);
        // Kept to show that a later undo replaces the captured state instead of using the first
        // one again.
        const auto firstAfter = t->getAfterId();

        ASSERT_TRUE (undo().undoLastStep (true));
        ASSERT_TRUE (undo().redo());
        // A later edit of the restored state outside any scope, then the next undo captures anew.
        rename ("B2");
        // Undoing captures the project as it is now, "B2", as the state to return to. That gives a
        // new id, and the redo below brings back "B2" and not the "B" that the step was made with.
        ASSERT_TRUE (undo().undoLastStep (true));
        EXPECT_NE (firstAfter, t->getAfterId());
        ASSERT_TRUE (undo().redo());
        EXPECT_EQ ("B2", currentName());
    }

    TEST_F (ProjectUndoTest, AMissingSnapshotAbortsAndKeepsTheProject)
    {
        change ("B");
        auto* t = dynamic_cast<ProjectLevelTransaction*> (undo().getManager().getAction (0));
        ASSERT_NE (nullptr, t);
        // Cut off in the middle of a tag, so the file is there but cannot be parsed. The second
        // half of the test deletes it altogether; both must leave the project alone.
        ASSERT_TRUE (UndoSnapshotFiles::getFile (t->getFileId(), ".undo1").replaceWithText ("<Project"));

        EXPECT_FALSE (undo().undoLastStep (true));
        EXPECT_EQ ("B", currentName());
        // The snapshot is read and checked before the project is touched: no restore was even
        // begun. The step also keeps its place, so the history still matches the project.
        EXPECT_EQ (0, context.restores);
        EXPECT_TRUE (undo().canUndo()) << "the step stays where it was";
        EXPECT_EQ (1, shell.errors.size());

        ASSERT_TRUE (UndoSnapshotFiles::getFile (t->getFileId(), ".undo1").deleteFile());
        EXPECT_FALSE (undo().undoLastStep (true));
        EXPECT_EQ ("B", currentName());
    }

    TEST_F (ProjectUndoTest, SideFilesAreNamedByTheSnapshotBeingWritten)
    {
        juce::Uuid seen;
        juce::File side;
        // Called while a scope takes its snapshot, which is when the id can be asked for. Code
        // that stores data beside a snapshot uses it to name its file.
        context.onSnapshot = [&seen, &side]
        {
            seen = SnapshotState::getSnapshotId();
            side = UndoSnapshotFiles::getSideFile (seen, juce::Uuid(), "bin");
            side.replaceWithText ("mask");
        };
        juce::Uuid id;
        {
            const ProjectStateSaver s ("Change");
            id = s.getId();
            // The callback has already run: the snapshot is taken when the scope opens, not when
            // it closes. The id seen inside it is the scope's own.
            EXPECT_EQ (id, seen);
            EXPECT_FALSE (undo().isSavingState());
            rename ("B");
        }
        EXPECT_TRUE (side.existsAsFile());
        undo().clearHistory();
        EXPECT_FALSE (side.existsAsFile()) << "side files go with their step";
    }

    TEST_F (ProjectUndoTest, DetachedScopesAndDiscardingOpenScopes)
    {
        // Captures the state "A" without being a step of its own. When it is released below, the
        // count is still the single step of the drag.
        auto detached = ProjectStateSaver::create (false);
        ASSERT_NE (nullptr, detached);
        rename ("B");
        {
            ProjectStateSaver drag ("Drag");
            // The drag scope opened when the name was already "B". Taking over the earlier state
            // makes its step start from "A", so one undo covers the preparation as well as the
            // drag.
            drag.copyFrom (*detached);
            rename ("C");
        }
        detached.reset();
        ASSERT_EQ (1, undo().getManager().getNumSteps());
        ASSERT_TRUE (undo().undoLastStep (true));
        EXPECT_EQ ("A", currentName()) << "the step reverts to the state before the drag";

        // Made with new because discardOpenSavers is what ends them; a scope on the stack would
        // end a second time at its closing brace.
        auto* outer = new ProjectStateSaver ("Graph edit");
        new ProjectStateSaver ("Inner");
        rename ("D");
        undo().discardOpenSavers();
        EXPECT_TRUE (undo().hasNoOpenSaver());
        EXPECT_EQ (0, ProjectStateSaver::getDepth());
        // The open scopes are closed, not thrown away: the rename to "D" is recorded, under the
        // outermost caption.
        EXPECT_EQ ("Graph edit", undo().getUndoDescription());
        juce::ignoreUnused (outer);
    }

    TEST_F (ProjectUndoTest, BypassStepsFindTheirFilterByIdAndCountAsChanges)
    {
        auto object = makeImage (makeFilledImage (8, 8, 0xff808080));
        variation().addObject (object.get());
        auto* filter = object->getGraphManager()->getFilter (0);
        auto* bypassing = dynamic_cast<IBypassingFilter*> (filter);
        ASSERT_NE (nullptr, bypassing);
        const auto before = bypassing->getBypassMode();

        // Records a step by itself, with no scope around it. The step stores the filter's id and
        // not a pointer, so that it can cope with a filter that has since left the project.
        ASSERT_TRUE (FilterBypassAction::toggle (*filter));
        EXPECT_NE (before, bypassing->getBypassMode());
        EXPECT_EQ ("Bypass filter", undo().getUndoDescription());
        EXPECT_TRUE (undo().hasSteps()) << "a project changed only by bypassing asks before closing";
        EXPECT_EQ (1, context.bypassRefreshes);

        ASSERT_TRUE (undo().undoLastStep (true));
        EXPECT_EQ (before, bypassing->getBypassMode());
        ASSERT_TRUE (undo().redo());
        EXPECT_NE (before, bypassing->getBypassMode());

        // The local pointer still keeps the object alive, but it can no longer be found through
        // the project. Undo has to succeed all the same, or this step would block the ones before
        // it.
        variation().removeObject (object.get());
        EXPECT_TRUE (undo().undoLastStep (true)) << "the filter is gone: the step still counts as undone";
        EXPECT_FALSE (undo().canUndo());

        juce::Array<ProjectLevelTransaction*> transactions;
        undo().getTransactions (transactions);
        ASSERT_EQ (1, transactions.size());
        // The list has one entry for each step, and null for a step that is not a project-level
        // transaction. Callers have to check for null before using an entry.
        EXPECT_EQ (nullptr, transactions[0]);
    }
}

namespace quill::test
{
    TEST_F (ProjectUndoTest, APaintingSessionsScopeRecordsWhenItsContextCloses)
    {
        // Hides the fixture's member of the same name for the rest of this test.
        BitmapEditorEditingContext::Ptr context (new BitmapEditorEditingContext());
        // The scope is handed to the editing context and stays open beyond this statement. Changes
        // made meanwhile belong to it, and undo becomes available only once closeUndoStep ends it.
        context->setUndoStep (ProjectUndoScope::open ("Editing Mask", true));
        EXPECT_FALSE (undo().hasNoOpenSaver());
        rename ("painted");
        EXPECT_FALSE (undo().canUndo());
        context->closeUndoStep();
        EXPECT_EQ ("Editing Mask", undo().getUndoDescription());
        ASSERT_TRUE (undo().undoLastStep (true));
        EXPECT_EQ ("A", currentName());
    }

    TEST (ProjectUndoManager, TellsItsListenersOfEachChangeOfTheStepsOrThePositionAndOfNothingElse)
    {
        // An action whose success can be switched. The flag governs perform, redo, which calls
        // perform again, and undo; it is open to change so that a step can succeed first and fail
        // later.
        struct Step : juce::UndoableAction
        {
            explicit Step (bool works) : works (works) {}
            bool perform() override  { return works; }
            bool undo() override     { return works; }
            bool works;
        };
        struct Counter : ProjectUndoManager::Listener
        {
            void undoHistoryChanged() override  { ++told; }
            int told = 0;
        };

        ProjectUndoManager manager (1000, 2);
        // The second listener is added and taken off again before the first change, and must have
        // heard nothing by the end.
        Counter counter, removed;
        manager.addListener (&counter);
        manager.addListener (&removed);
        manager.removeListener (&removed);

        using M = ProjectUndoManager;
        // The rows form one sequence: each starts from the history the row before it left, so they
        // cannot be reordered or removed singly. The change returns true when the call behaved as
        // expected, hence the negation where a failure is wanted.
        struct Case { const char* what; std::function<bool (M&)> change; bool told; int position, steps; };
        const Case cases[] = {
            { "a step",                     [] (M& m) { return m.perform ("A", std::make_unique<Step> (true)); }, true, 1, 1 },
            { "a failing step",             [] (M& m) { return ! m.perform ("F", std::make_unique<Step> (false)); }, false, 1, 1 },
            { "no action",                  [] (M& m) { return ! m.perform ("N", nullptr); }, false, 1, 1 },
            { "a second step",              [] (M& m) { return m.perform ("B", std::make_unique<Step> (true)); }, true, 2, 2 },
            { "undo",                       [] (M& m) { return m.undo(); }, true, 1, 2 },
            { "redo",                       [] (M& m) { return m.redo(); }, true, 2, 2 },
            { "redo with nothing to redo",  [] (M& m) { return ! m.redo(); }, false, 2, 2 },
            { "undo again",                 [] (M& m) { return m.undo(); }, true, 1, 2 },
            // The failing step still dropped the redo step before it.
            { "a failing step over a redo", [] (M& m) { return ! m.perform ("F", std::make_unique<Step> (false)); }, true, 1, 1 },
            { "dropping no redo steps",     [] (M& m) { m.dropRedoSteps(); return true; }, false, 1, 1 },
            { "undo to the start",          [] (M& m) { return m.undo(); }, true, 0, 1 },
            { "undo at the start",          [] (M& m) { return ! m.undo(); }, false, 0, 1 },
            { "dropping the redo steps",    [] (M& m) { m.dropRedoSteps(); return true; }, true, 0, 0 },
            { "clearing nothing",           [] (M& m) { m.clear(); return true; }, false, 0, 0 },
            { "a third step",               [] (M& m) { return m.perform ("C", std::make_unique<Step> (true)); }, true, 1, 1 },
            { "clearing",                   [] (M& m) { m.clear(); return true; }, true, 0, 0 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            counter.told = 0;
            EXPECT_TRUE (c.change (manager));
            // One notice for each change, even when a call alters more than one thing, and none
            // when history and position stay as they were.
            EXPECT_EQ (counter.told, c.told ? 1 : 0);
            // The position counts the applied steps, and those beyond it can be redone. After
            // "undo again" it is 1 of 2; the failing step that follows drops the second one, which
            // leaves 1 of 1 and is still worth a notice.
            EXPECT_EQ (manager.getPosition(), c.position);
            EXPECT_EQ (manager.getNumSteps(), c.steps);
        }
        EXPECT_EQ (removed.told, 0);

        // A step whose undo fails stays applied, and nothing changed.
        ASSERT_TRUE (manager.perform ("D", std::make_unique<Step> (true)));
        // The last row cleared the history, so "D" is at index 0, and only Step objects were put
        // in, which makes the static cast valid.
        static_cast<Step*> (manager.getAction (0))->works = false;
        counter.told = 0;
        EXPECT_FALSE (manager.undo());
        EXPECT_EQ (counter.told, 0);
        EXPECT_EQ (manager.getPosition(), 1);
    }
}

namespace quill::test
{
    namespace
    {
        // The same fixture under a second suite name.
        class StepRollbackTest : public UndoTest {};
    }

    TEST_F (StepRollbackTest, AFailedChangeUndoesOnlyTheStepItRecorded)
    {
        {
            const ProjectStateSaver earlier ("Earlier edit");
            rename ("B");
        }
        {   // a change that recorded nothing (undo switched off) must leave the earlier edit alone
            // Notes where the history stands before the change. Undoing the last step blindly
            // would hit "Earlier edit" here, since the change itself added nothing; the mark sees
            // no new step and returns false.
            const UndoStepMark mark;
            {
                const DisableProjectLevelUndo off;
                const ProjectStateSaver s ("Change object image");
                rename ("C");
            }
            EXPECT_FALSE (mark.undoIfRecorded());
            EXPECT_EQ (1, undo().getManager().getNumSteps());
            EXPECT_EQ ("Earlier edit", undo().getUndoDescription());
        }
        {   // a change that did record goes back, the earlier edit stays
            // Taken anew, with one step in the history and the name at "C", because the unrecorded
            // rename above was never reverted.
            const UndoStepMark mark;
            {
                const ProjectStateSaver s ("Change object image");
                rename ("D");
            }
            EXPECT_TRUE (mark.undoIfRecorded());
            // The step opened while the name was "C", so that is where it goes back to, not to the
            // "B" of the earlier edit. The undone step is dropped, which leaves nothing to redo.
            EXPECT_EQ ("C", currentName());
            EXPECT_EQ ("Earlier edit", undo().getUndoDescription());
            EXPECT_FALSE (undo().canRedo());
        }
    }
}
