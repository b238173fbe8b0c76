#pragma once

#include "common/QuillmontInterface.h"
#include <functional>

/** Finding the program and starting it in plug-in mode.

    The program holds one named lock while it runs in plug-in mode and another while it runs
    stand-alone; every stand-alone start writes its executable's path as "qlmlocation.64" into
    the shared settings file. The plug-in only probes the locks and reads the file. */
namespace quill::plugin
{
    enum LaunchCode
    {
        launchFailed = 0,
        launchAlreadyInPluginMode = 1,
        launchStarted = 2,
        launchLocationUnknown = 4,
        launchStandaloneRunning = 8
    };

    class PluginLauncher
    {
    public:
        /** `showInformation (text, title)` shows the first-run box. */
        PluginLauncher (bridge::BridgeNames names, std::function<void (const juce::String&, const juce::String&)> showInformation);
        ~PluginLauncher();

        /** One of the LaunchCodes; after a start it sleeps `delayMs`. */
        int launchMainProgram (int delayMs);

        /** True while the program holds its plug-in-mode lock. */
        bool isMainProgramRunning() const;

        /** The marker "Marvek/Quillmont 2/QuillmontPlugin.state" under the configuration folder. */
        static juce::File getFirstRunMarker();
        /** True when the marker did not exist; creates it. */
        static bool isFirstRun();

        /** "QuillmontPlugin/Logs" in the program's data folder. */
        static juce::File getLogFolder();
        /** Opens a new "logfile_<time>.txt" there as the process's logger (null file on failure). */
        static juce::File openLog();
        static void closeLog();

        /** Whether a file we are about to trust (the shared settings file, the program it names) is
            owned by this user or root and nobody else may write it. */
        static bool isTrustworthy (const juce::File& file, juce::String& whyNot);

        /** After a launch that failed: why, when the launcher knows (empty otherwise). */
        const juce::String& getProblem() const noexcept  { return problem; }

    private:
        /** Whether another process holds the lock; false with `whyNot` set when the lock cannot
            be used at all (its runtime folder refused). */
        static bool isLockHeld (const juce::String& name, juce::String* whyNot = nullptr);

        juce::String problem;

        const bridge::BridgeNames names;
        std::function<void (const juce::String&, const juce::String&)> showInformation;

        class Reaper;
        std::unique_ptr<Reaper> reaper;
    };
}
