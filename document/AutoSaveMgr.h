#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <functional>
#include <memory>

namespace quill
{
    class Project;

    /** Keeps a copy of the current project in a fixed autosave file, written at most every 10
        seconds when an undoable change ends, and deleted whenever the project is saved, opened,
        replaced or the program ends normally: a file found at start-up means the last run ended
        abnormally, and the user is offered to reload it. Nothing happens in plug-in mode.

        The file is "autosave.prj" in the user data folder (a user's own file of that name
        elsewhere is never touched) and a complete project file: embedded images, bitmap masks and
        everything else are inside it.

        A change that ends within 10 seconds of the last write is not lost when the program ends
        abnormally soon after: it leaves a write scheduled for the moment its 10 seconds are up
        (one timer, cancelled by a write, a save, an open, a new project or a normal end).

        A recovered project counts as unsaved until the user saves it or another project replaces
        it: its autosave writes do not put it on disk under a name of the user's. Message thread. */
    class AutoSaveMgr : public Singleton<AutoSaveMgr>,
                        private juce::Timer
    {
    public:
        AutoSaveMgr();
        ~AutoSaveMgr();

        /** Writes the autosave when 10 seconds or more passed since the last write or reset;
            otherwise schedules the write for when they are up. */
        void autosaveIfDue();

        /** Whether a skipped change waits for its write. */
        bool isWriteScheduled() const noexcept          { return writePending; }

        /** The scheduled write, when one waits and its time has come by the clock (the timer's
            step; tests with a clock of their own call it). */
        void writeScheduled();

        /** Writes the current project to the autosave file; true on success. */
        bool writeAutosave();
        void removeAutosave();

        /** After a project was opened (not while a recovery opens one) or created. */
        void projectOpened();
        void projectCreated();

        /** At shut-down and after the user saved the project. */
        void cleanUp()                                  { removeAutosave(); }

        /** Offers to reload a left-behind autosave; true when it was reloaded. */
        bool offerRecovery (bool ask);

        /** True after a recovery until the autosave is removed (the project saved, another opened or
            created, a normal end): unsaved changes. */
        bool hasRecoveredUnsaved() const noexcept      { return recoveredUnsaved; }

        juce::File getAutosaveFile() const              { return autosaveFile; }

        /** Installs a reloaded project as the current one (the shell; by default through
            project-level undo's application context). */
        void setProjectInstaller (std::function<void (std::unique_ptr<Project>)> installer)  { install = std::move (installer); }

        /** The clock, for tests (milliseconds since the epoch). */
        void setClock (std::function<juce::int64()> clock);

        static constexpr int intervalSeconds = 10;

    private:
        friend class Singleton<AutoSaveMgr>;

        juce::int64 now() const;
        void noteProjectFile();
        void timerCallback() override                   { writeScheduled(); }
        void schedule (juce::int64 elapsed);
        void cancelScheduled();

        const juce::File autosaveFile;
        juce::int64 lastSaveTime = 0;
        bool suspended = false, recoveredUnsaved = false, writePending = false;
        std::function<juce::int64()> clock;
        std::function<void (std::unique_ptr<Project>)> install;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoSaveMgr)
    };
}
