// The autosave: when it is written, where, what it holds, and the recovery at the next start.

#include "document/AutoSaveMgr.h"
#include "document/DocumentAlphaMap.h"
#include "graph/result/ResultFilter.h"
#include "tests/document/UndoTestSupport.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "foundation/FolderHelpers.h"

namespace quill::test
{
    namespace
    {
        class AutoSaveTest : public UndoTest
        {
        protected:
            // The manager outlives a single test, so its state is reset here and again in the
            // destructor. The reset comes first so that the clock is set on the manager the test
            // goes on to use.
            AutoSaveTest()
            {
                AutoSaveMgr::resetForTesting();
                // Time moves only when a test adds to clockMs, so nothing here has to sleep. The
                // lambda holds this fixture's address and must not be called once the fixture is
                // gone.
                manager().setClock ([this] { return clockMs; });
                // A file left by an earlier run would break the checks that nothing has been
                // written yet.
                manager().removeAutosave();
            }

            ~AutoSaveTest() override
            {
                AutoSaveMgr::resetForTesting();
            }

            static AutoSaveMgr& manager()   { return *AutoSaveMgr::getInstance(); }

            juce::int64 clockMs = 1'000'000;
        };
    }

    // The changes fall at 3, 6 and 10 s. The first two leave no file, and the third meets the
    // limit exactly, so a gap of just 10 000 ms already counts as enough.
    TEST_F (AutoSaveTest, WrittenOnlyWhenTenSecondsPassedAtTheEndOfAChange)
    {
        const auto file = manager().getAutosaveFile();
        EXPECT_TRUE (file.isAChildOf (getUserDataFolder())) << "never in the user's documents";

        clockMs += 3000;
        change ("B");
        clockMs += 3000;
        change ("C");
        EXPECT_FALSE (file.existsAsFile());

        clockMs += 4000;   // 10 s since the start
        change ("D");
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (juce::String(), CurrentDocument::getProject()->getFileName()) << "the project keeps its own name";

        // Removing the file directly leaves the manager's time of the last write alone. The next
        // change comes 9 s after that write, though 19 s after the start, and must not write: the
        // interval runs from the last write.
        file.deleteFile();
        clockMs += 9000;
        change ("E");
        EXPECT_FALSE (file.existsAsFile());
    }

    // No timer has to fire here: the test calls writeScheduled itself in place of the timer step
    // and moves the clock between the calls.
    TEST_F (AutoSaveTest, AChangeWithinTenSecondsIsWrittenWhenTheyAreUp)
    {
        const auto file = manager().getAutosaveFile();
        clockMs += 3000;
        change ("B");
        EXPECT_FALSE (file.existsAsFile()) << "not at the change itself";
        EXPECT_TRUE (manager().isWriteScheduled());

        clockMs += 3000;
        change ("C");   // one timer for both
        // Only 6 s have passed, so the step must neither write nor drop the request. At 10 s the
        // same call writes and clears it.
        manager().writeScheduled();
        EXPECT_FALSE (file.existsAsFile()) << "its time is not up yet";
        EXPECT_TRUE (manager().isWriteScheduled()) << "still waiting";

        clockMs += 4000;
        manager().writeScheduled();
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_FALSE (manager().isWriteScheduled());

        // A change 10 s after that write is written at once and leaves nothing waiting.
        file.deleteFile();
        clockMs += 10'000;
        change ("D");
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_FALSE (manager().isWriteScheduled());

        // A save (clean-up), an open, a new project and a removal cancel what waits.
        const std::function<void()> cancels[] = { [] { manager().cleanUp(); }, [] { manager().projectOpened(); },
                                                  [] { manager().projectCreated(); }, [] { manager().removeAutosave(); } };
        // Each round needs a file on disk and a change still waiting. The 20 s step makes E write
        // at once, and F, 1 s later, falls inside the new interval and is left scheduled. The
        // cancel must then clear both the request and the file.
        for (const auto& cancel : cancels)
        {
            clockMs += 20'000;
            change ("E");   // written at once
            clockMs += 1000;
            change ("F");
            ASSERT_TRUE (manager().isWriteScheduled());
            cancel();
            EXPECT_FALSE (manager().isWriteScheduled());
            EXPECT_FALSE (file.existsAsFile());
            // This puts the clock well past F's due time. If nothing is written now, the request
            // was really dropped and was not just early.
            clockMs += 20'000;
            manager().writeScheduled();   // a late timer step writes nothing
            EXPECT_FALSE (file.existsAsFile());
        }
    }

    TEST_F (AutoSaveTest, PluginModeNeverWrites)
    {
        // The destructor clears the flag even when an ASSERT leaves the test early. Otherwise
        // later tests in the same process would run in plugin mode.
        struct PluginMode
        {
            PluginMode()  { AppFlags::pluginMode.store (true); }
            ~PluginMode() { AppFlags::pluginMode.store (false); }
        } plugin;
        // A minute is far beyond the interval, so the missing file is due to the mode and not to
        // the time. The direct call to writeAutosave below must refuse as well.
        clockMs += 60'000;
        change ("B");
        ASSERT_TRUE (isPluginMode());
        EXPECT_FALSE (manager().writeAutosave());
        EXPECT_FALSE (manager().getAutosaveFile().existsAsFile());
    }

    // Writes a project with an embedded picture and a painted mask, lets go of the live objects,
    // and reads the file back into a separate project. What the checks find there can only have
    // come from the file.
    TEST_F (AutoSaveTest, RecoveryBringsBackObjectsMasksAndEmbeddedImages)
    {
        auto object = makeImage (makeFilledImage (6, 4, 0xff336699), 0, 0, "Photo");
        variation().addObject (object.get());
        auto* result = object->getResultFilter();
        ASSERT_NE (nullptr, result);
        auto mask = DocumentAlphaMap::createMap();
        mask->setPaintedMask (makeFilledImage (6, 4, 0xff808080));
        result->setAlphaMap (mask.get());
        // The project has no file name, and the recovered one must have none either, rather than
        // the path of the autosave.
        project->setFileName ({});

        ASSERT_TRUE (manager().writeAutosave());
        const auto file = manager().getAutosaveFile();
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (UndoSnapshotFiles::getFolder().findChildFiles (juce::File::findFiles, false, "*.bin").isEmpty())
            << "nothing of it lives outside the file";

        // The program ended abnormally: nothing of this run survives but the file.
        AutoSaveMgr::resetForTesting();
        // Taking the object out of the variation and dropping both pointers ends this test's hold
        // on the originals. The raw result pointer must not be used from here on.
        variation().removeObject (object.get());
        object = nullptr;
        mask = nullptr;

        std::unique_ptr<Project> reloaded;
        // The installer only moves the recovered project into the local variable, so the fixture's
        // own project stays the current one.
        manager().setProjectInstaller ([&reloaded] (std::unique_ptr<Project> p) { reloaded = std::move (p); });
        // Answers are used in the order they are added: this one goes to the question whether to
        // recover, the next to the notice that follows.
        dialogs.addAnswer (1);   // Yes
        // While the notice says so, the project already counts as unsaved: a file handed over
        // then must ask before it takes the recovered project's place.
        bool unsavedDuringNotice = false;
        test::ScriptedDialogService::Answer notice;
        notice.action = [this, &unsavedDuringNotice] { unsavedDuringNotice = manager().hasRecoveredUnsaved(); };
        dialogs.addAnswer (std::move (notice));
        ASSERT_TRUE (manager().offerRecovery (true));
        EXPECT_TRUE (unsavedDuringNotice);
        EXPECT_TRUE (manager().hasRecoveredUnsaved());
        ASSERT_NE (nullptr, reloaded);
        EXPECT_EQ (juce::String(), reloaded->getFileName());

        auto* v = reloaded->getCurrentVariation();
        ASSERT_EQ (1, v->getNumObjects());
        auto* o = dynamic_cast<Object2D*> (v->getObject (0));
        ASSERT_NE (nullptr, o);
        EXPECT_EQ ("Photo", o->getName());
        EXPECT_EQ (juce::Point<int> (6, 4), o->getSourcePixelSize()) << "the embedded picture came back";
        auto* restoredMask = o->getResultFilter()->getAlphaMap();
        ASSERT_NE (nullptr, restoredMask);
        ASSERT_NE (nullptr, restoredMask->getPaintedMask());
        EXPECT_EQ (0xff808080u, restoredMask->getPaintedMask()->getLine (0)[0]);

        EXPECT_TRUE (file.existsAsFile()) << "kept until the next write or removal";
        manager().writeAutosave();
        EXPECT_TRUE (manager().hasRecoveredUnsaved()) << "an autosave write puts nothing on disk for the user";
        manager().removeAutosave();
        EXPECT_FALSE (manager().hasRecoveredUnsaved());
    }

    // Three outcomes that all return false but treat the file differently: not allowed to ask
    // keeps it, No deletes it, and a file belonging to another project is deleted.
    TEST_F (AutoSaveTest, RecoveryDeclinedOrForAnotherProject)
    {
        ASSERT_TRUE (manager().writeAutosave());
        const auto file = manager().getAutosaveFile();

        EXPECT_FALSE (manager().offerRecovery (false));
        EXPECT_TRUE (file.existsAsFile()) << "not asked: kept";

        dialogs.addAnswer (0);   // No
        EXPECT_FALSE (manager().offerRecovery (true));
        EXPECT_FALSE (file.existsAsFile());

        // The No above removed the file, so the last case needs a new one.
        ASSERT_TRUE (manager().writeAutosave());
        // The stored path and the project's own name differ, which marks the autosave as another
        // project's. No answer is queued for this call.
        AppSettings::set ("autosave.lastloadedproject", "/somewhere/else.prj");
        project->setFileName ("/tmp/mine.prj");
        EXPECT_FALSE (manager().offerRecovery (true));
        EXPECT_FALSE (file.existsAsFile()) << "another project's autosave goes silently";
    }
}
