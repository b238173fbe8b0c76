/*
 * Writes the current project to a recovery file at intervals, deletes that file when it is no
 * longer needed, and offers to reload one that was left behind. autosaveIfDue writes at once or
 * starts the timer, whose step is writeScheduled; both measure from lastSaveTime. Opening or
 * creating a project resets that time and stores the project's path in the settings, which
 * offerRecovery later compares with the current project.
 */
#include "document/AutoSaveMgr.h"
#include "model/PreviewRendering.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/undo/ProjectLevelUndo.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    namespace
    {
        const char* const lastLoadedKey = "autosave.lastloadedproject";
        const char* const title = "Quillmont AutoSave";
    }

    AutoSaveMgr::AutoSaveMgr()
        : autosaveFile (getUserDataFolder().getChildFile ("autosave.prj"))
    {
        lastSaveTime = now();
    }

    AutoSaveMgr::~AutoSaveMgr() = default;

    void AutoSaveMgr::setClock (std::function<juce::int64()> c)
    {
        clock = std::move (c);
        // Taken again from the new clock, since a time from the old one cannot be compared with
        // it.
        lastSaveTime = now();
    }

    juce::int64 AutoSaveMgr::now() const
    {
        return clock != nullptr ? clock() : juce::Time::currentTimeMillis();
    }

    void AutoSaveMgr::autosaveIfDue()
    {
        if (isPluginMode())
            return;
        const auto elapsed = now() - lastSaveTime;
        // With the last write at 100 s, a change at 104 s has 4000 ms elapsed and sets the timer
        // to 6000 ms. Another change at 107 s finds writePending set and leaves that timer alone.
        if ((float) elapsed / 1000.0f >= (float) intervalSeconds)
        {
            writeAutosave();
            // Set whether or not the write worked, so a failing disk is tried at most once per
            // interval.
            lastSaveTime = now();
        }
        else if (! writePending)
        {
            schedule (elapsed);
        }
    }

    void AutoSaveMgr::schedule (juce::int64 elapsed)
    {
        writePending = true;
        // The limits keep the delay between 1 and 10000 ms. If the clock was set back by 3 s,
        // elapsed is -3000 and the 13000 ms that would result is cut to 10000.
        startTimer ((int) juce::jlimit<juce::int64> (1, intervalSeconds * 1000, intervalSeconds * 1000 - elapsed));
    }

    void AutoSaveMgr::cancelScheduled()
    {
        writePending = false;
        stopTimer();
    }

    void AutoSaveMgr::writeScheduled()
    {
        // The timer repeats until it is stopped; schedule() starts it again if the write is still
        // early.
        stopTimer();
        if (! writePending || isPluginMode())
        {
            writePending = false;
            return;
        }
        const auto elapsed = now() - lastSaveTime;
        if ((float) elapsed / 1000.0f >= (float) intervalSeconds)
        {
            writeAutosave();
            lastSaveTime = now();
        }
        else
        {
            schedule (elapsed);   // the clock says it is early yet
        }
    }

    bool AutoSaveMgr::writeAutosave()
    {
        if (isPluginMode())
            return false;
        cancelScheduled();   // whatever waited is in this write

        auto* project = CurrentDocument::getProject();
        if (project == nullptr)
            return false;

        // A plain project file, not an undo snapshot: a recovery reads nothing but this file.
        const auto ownName = project->getFileName();
        autosaveFile.getParentDirectory().createDirectory();
        const bool ok = project->saveToFile (autosaveFile.getFullPathName()) == 0;
        // The project's own name is put back even after a failed save, so that it cannot keep the
        // autosave path as its name.
        project->setFileName (ownName);
        return ok;
    }

    void AutoSaveMgr::removeAutosave()
    {
        if (isPluginMode())
            return;
        // Cancelled before the file is deleted, or the timer could write it again afterwards.
        cancelScheduled();
        recoveredUnsaved = false;
        if (autosaveFile.existsAsFile())
            autosaveFile.deleteFile();
    }

    void AutoSaveMgr::noteProjectFile()
    {
        lastSaveTime = now();
        removeAutosave();
        auto* project = CurrentDocument::getProject();
        AppSettings::set (lastLoadedKey, project != nullptr ? project->getFileName() : juce::String());
        // Saved at once, because a run that ends abnormally would not reach a delayed save and the
        // next start would compare with an old path.
        if (auto* settings = getAppProperties())
            settings->saveIfNeeded();
    }

    void AutoSaveMgr::projectOpened()
    {
        // While a recovery installs its project, this notice must not delete the autosave file or
        // record the project as opened.
        if (isPluginMode() || suspended)
            return;
        noteProjectFile();
    }

    void AutoSaveMgr::projectCreated()
    {
        if (isPluginMode())
            return;
        noteProjectFile();
    }

    bool AutoSaveMgr::offerRecovery (bool ask)
    {
        if (isPluginMode() || ! autosaveFile.existsAsFile())
            return false;

        const auto last = AppSettings::getString (lastLoadedKey);
        auto* current = CurrentDocument::getProject();
        const auto currentPath = current != nullptr ? current->getFileName() : juce::String();
        // With "a.prj" remembered and "b.prj" now open, the autosave is deleted without a
        // question. A current project without a name passes this test, and so does having no
        // project.
        if (currentPath.isNotEmpty() && ! currentPath.equalsIgnoreCase (last))
        {
            removeAutosave();   // it belongs to another project
            return false;
        }

        // Without asking, the file stays where it is and can still be offered later.
        if (! ask)
            return false;

        const bool yes = getDialogService().showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title,
            "We're sorry, but Quillmont exited unexpectedly during your last session.\n\n"
            "However, an auto-saved version of your project exists. Would you like to reload it?",
            "Yes", "No", getMainWindow());

        if (! yes)
        {
            removeAutosave();
            return false;
        }

        suspended = true;
        bool loaded = false;
        {
            const ScopedWaitCursor wait;
            auto project = std::make_unique<Project>();
            if (project->loadFromFile (autosaveFile.getFullPathName(), false, false) == 0)
            {
                project->setFileName ({});   // a later save asks for a name
                if (install != nullptr)
                    install (std::move (project));
                else if (auto* undo = ProjectLevelUndo::getInstance(); undo != nullptr && undo->getAppContext() != nullptr)
                {
                    undo->getAppContext()->restoreProject (std::move (project), {}, {});
                    if (auto* previews = PreviewRendering::get())
                        previews->refreshPreview();   // the picture at once, not on Render
                }
                loaded = true;
            }
        }
        suspended = false;

        // After a failed load the autosave file is kept, and the project that was current stays in
        // place.
        if (! loaded)
            return false;

        // Unsaved from the moment it is back: a file handed over while the notice is up asks
        // before it takes the recovered project's place.
        recoveredUnsaved = true;
        getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, title,
            "The auto-saved project was reloaded.\n\nUse File/Save as ... if you want to keep it on disk.",
            "OK", getMainWindow());
        return true;
    }
}
