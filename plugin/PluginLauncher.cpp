/*
 * Decides whether the program is already there or has to be started, starts it, and opens and
 * closes the plug-in's log. A launch probes the named locks first and turns to the settings file
 * only when neither mode is running; the path found there leads to a child process, which a
 * background thread then watches until it ends. The outcome goes back as one code, with a problem
 * text for the one failure that the caller can explain to the user. The log is separate from this
 * and belongs to the whole process.
 */
#include "plugin/PluginLauncher.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "platform/PlatformFolders.h"
#include "platform/UserInterProcessLock.h"
#include <sys/stat.h>
#include <unistd.h>

namespace quill::plugin
{
    namespace
    {
        // JUCE's Logger keeps only a raw pointer to the current logger, so the object has to be
        // owned here for as long as it is set.
        std::unique_ptr<juce::FileLogger> pluginLogger;
    }

    /** Keeps the started programs' process objects and collects them when they end, so no
        zombie stays in the host. */
    class PluginLauncher::Reaper : private juce::Thread
    {
    public:
        Reaper() : juce::Thread ("QuillmontPlugin reaper") {}
        // Stopping wakes the thread from its wait. Destroying a juce::ChildProcess does not end
        // the process behind it, so a started program outlives this object.
        ~Reaper() override  { stopThread (2000); }

        // The child goes into the list before the thread starts, because run() returns at once
        // when it finds the list empty.
        void add (std::unique_ptr<juce::ChildProcess> child)
        {
            {
                const juce::ScopedLock sl (lock);
                children.push_back (std::move (child));
            }
            if (! isThreadRunning())
                startThread();
        }

    private:
        void run() override
        {
            while (! threadShouldExit())
            {
                {
                    const juce::ScopedLock sl (lock);
                    // isRunning collects an ended child (waitpid without waiting).
                    std::erase_if (children, [] (auto& c) { return ! c->isRunning(); });
                    // With no child left the thread ends; add() starts it again when it finds it
                    // not running.
                    if (children.empty())
                        return;
                }
                // The wait lies outside the lock's scope, so add() on the host's thread is not
                // held up for a quarter of a second.
                wait (250);
            }
        }

        // Guards children, which add() fills on the caller's thread and run() empties on its own.
        juce::CriticalSection lock;
        std::vector<std::unique_ptr<juce::ChildProcess>> children;
    };

    PluginLauncher::PluginLauncher (bridge::BridgeNames n, std::function<void (const juce::String&, const juce::String&)> info)
        : names (std::move (n)), showInformation (std::move (info)), reaper (std::make_unique<Reaper>())
    {
    }

    PluginLauncher::~PluginLauncher() = default;

    // Probes by trying to take the lock without waiting: getting it means that nobody held it.
    bool PluginLauncher::isLockHeld (const juce::String& name, juce::String* whyNot)
    {
        platform::UserInterProcessLock lock (name);
        if (lock.enter (0))
        {
            // Given back at once, or the probe itself would look like a running program to others.
            lock.exit();
            return false;
        }
        // A failed enter has two possible reasons; a problem text means the lock is unusable, an
        // empty one that somebody holds it.
        if (const auto why = lock.getProblem(); why.isNotEmpty())
        {
            if (whyNot != nullptr)
                *whyNot = why;
            return false;
        }
        return true;
    }

    bool PluginLauncher::isMainProgramRunning() const
    {
        return isLockHeld (names.existenceLock);
    }

    // stat follows symbolic links, so owner and mode are those of the target. whyNot is written
    // only on refusal.
    bool PluginLauncher::isTrustworthy (const juce::File& file, juce::String& whyNot)
    {
        struct stat st {};
        if (::stat (file.getFullPathName().toRawUTF8(), &st) != 0)
        {
            whyNot = file.getFullPathName() + " does not exist";
            return false;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
        {
            whyNot = file.getFullPathName() + " belongs to another user";
            return false;
        }
        // Mode 0755 passes, while 0775 fails on the group bit and 0757 on the bit for others.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        {
            whyNot = file.getFullPathName() + " may be written by other users";
            return false;
        }
        return true;
    }

    // The checks run from cheapest to final: runtime folder, running program, settings file,
    // program file, start. Every return before the start leaves no process behind.
    int PluginLauncher::launchMainProgram (int delayMs)
    {
        // Cleared first, so that getProblem() never reports the reason of an earlier launch.
        problem = {};
        // The locks and the bridge's pipes live in the user's runtime folder: when it is refused,
        // neither a running program nor a started one can be reached.
        if (juce::String why; ! isLockHeld (names.existenceLock, &why) && why.isNotEmpty())
        {
            writeToLog ("Start QLM - the runtime folder cannot be used: " + why);
            problem = why;
            return launchFailed;
        }

        // A program in plug-in mode that is shutting down (the last invocation asked it to end)
        // still holds its lock for a moment: wait for it to go and start a new one, rather than
        // connect to a program that is leaving.
        if (isLockHeld (names.existenceLock) && isLockHeld (names.shuttingDownLock))
        {
            writeToLog ("Start QLM - the program in plug-in mode is shutting down; waiting for it to end");
            // Up to 300 probes 50 ms apart, ending as soon as the lock is free. A program that
            // still holds it after that counts as running in the next check.
            for (int waited = 0; waited < 15000 && isLockHeld (names.existenceLock); waited += 50)
                juce::Thread::sleep (50);
        }

        if (isLockHeld (names.existenceLock))
        {
            writeToLog ("Start QLM - plugin existance indicator is already locked");
            return launchAlreadyInPluginMode;
        }
        if (isLockHeld (names.standaloneLock))
        {
            writeToLog ("Start QLM - standalone existance indicator is already locked");
            return launchStandaloneRunning;
        }

        const auto settings = getPluginLocationFile();
        if (! settings.existsAsFile())
            return launchLocationUnknown;
        juce::String why;
        // Whoever can write this file chooses what runs as the host's user: trust only our own.
        if (! isTrustworthy (settings, why))
        {
            writeToLog ("Start QLM - settings file refused: " + why);
            return launchLocationUnknown;
        }
        // Read only after the file passed the check above, since its value names what will be
        // executed.
        const auto location = openSettingsFile (settings, "QuillmontPlugin")->getValue ("qlmlocation.64", {});
        if (location.isEmpty())
            return launchLocationUnknown;

        // A relative path becomes an empty File, which fails existsAsFile() below and ends in
        // launchFailed instead of being resolved against the host's working directory.
        const juce::File program (juce::File::isAbsolutePath (location) ? juce::File (location) : juce::File());
        if (program.existsAsFile() && ! isTrustworthy (program, why))
        {
            writeToLog ("Start QLM - program refused: " + why);
            return launchLocationUnknown;
        }

        // isFirstRun() stands first and creates the marker, so the first run is used up even
        // without a callback.
        if (isFirstRun() && showInformation)
            showInformation ("Quillmont plug-in starts Quillmont in the special plug-in mode and transfers the image to it.",
                             "Quillmont plugin");

        if (! program.existsAsFile())
        {
            writeToLog ("Start QLM - cannot start " + location);
            return launchFailed;
        }
        auto child = std::make_unique<juce::ChildProcess>();
        // An argument array: no shell sees the path; stream flags 0 send the program's output
        // nowhere instead of into a pipe nobody reads.
        if (! child->start (juce::StringArray { program.getFullPathName(), "runasplugin" }, 0))
        {
            writeToLog ("Start QLM - cannot start " + location);
            return launchFailed;
        }
        writeToLog ("Start QLM - started " + location);
        reaper->add (std::move (child));
        // Blocks the calling thread; launchStarted says that the process was created, not that it
        // holds its lock yet.
        juce::Thread::sleep (delayMs);
        return launchStarted;
    }

    juce::File PluginLauncher::getFirstRunMarker()
    {
        return platform::getCommonApplicationDataFolder().getChildFile ("Marvek/Quillmont 2/QuillmontPlugin.state");
    }

    bool PluginLauncher::isFirstRun()
    {
        const auto marker = getFirstRunMarker();
        if (marker.exists())
            return false;
        marker.create();
        return true;
    }

    juce::File PluginLauncher::getLogFolder()
    {
        return platform::getUserDataFolder().getChildFile ("QuillmontPlugin").getChildFile ("Logs");
    }

    juce::File PluginLauncher::openLog()
    {
        closeLog();
        const auto folder = getLogFolder();
        if (! folder.createDirectory())
            return {};
        auto file = folder.getChildFile ("logfile_" + juce::Time::getCurrentTime().formatted ("%Y%m%d%H%M%S") + ".txt");
        // The size limit trims a file that already exists, which happens when two logs are opened
        // within the same second and so share a name.
        pluginLogger = std::make_unique<juce::FileLogger> (file, juce::String(), 128 * 1024);
        juce::Logger::setCurrentLogger (pluginLogger.get());
        return file;
    }

    void PluginLauncher::closeLog()
    {
        if (pluginLogger != nullptr)
        {
            // Unset before the logger is destroyed, or a later log call would go through a
            // dangling pointer.
            juce::Logger::setCurrentLogger (nullptr);
            pluginLogger.reset();
        }
    }
}
