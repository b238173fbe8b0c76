#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Completes an installation on the first start of a new version: takes over the settings file
        of an older installation, asks whether the older installation's data (brushes, palettes,
        styles, style database, style history) is copied into this version's data folder, and
        copies it. Message thread. */
    class InstallHelpers
    {
    public:
        /** One installation this version knows of; the first is this version's own. */
        struct PriorInstall
        {
            juce::String settingsName, settingsFolder, dataFolder;
            bool common = true;
            juce::String version;
            bool found = false;

            juce::File getDataFolder() const;
            juce::File getSettingsFile() const;
            juce::File getStyleDatabaseFile() const;
        };

        /** The clean-install choice is offered only when the command line allowed it. */
        explicit InstallHelpers (bool cleanInstallAllowed);

        /** Marks every installation whose style database exists as found; true when any is. */
        bool markFoundInstallations();

        /** 0 nothing done, 2 a settings file exists already (replace false), 3 an older settings
            file was copied (its old layout keys removed). Looks for older installations first,
            so that their settings are taken over. */
        int copyIniFile (bool replace);

        /** Asks how to complete the installation when this version is new and an installation
            has data; the choice is kept for doInstallCompletion. */
        void runInstallCompletionDialog();

        /** Stores this version as installed and carries out the choice. */
        void doInstallCompletion();

        /** Copies the five data categories of the first older installation found into the user
            data folder; true when every copy worked. */
        bool copyPriorVersionDataFiles (bool all);

        /** True when an installation of another version was found (enables the menu command). */
        bool hasPriorInstall() const;

        /** The style database of the first older installation found, or a null file. */
        juce::File priorStyleDatabaseFile() const;

        /** Shows the user data folder in the file manager. */
        static void openDataFolder();

        int getAction() const noexcept                      { return action; }
        const juce::Array<PriorInstall>& getPriorInstalls() const noexcept  { return installs; }

        /** Copies one data category ("Styles" inside "StyleDB", say) between data folders; true
            when every file copied. */
        static bool copyDataFiles (const juce::File& sourceFolder, const juce::File& targetFolder,
                                   const juce::String& folder, const juce::String& parent, const juce::String& suffixes);

        /** The codes of the completion dialog. */
        enum Action { none = 0, copyPrior = 1, cleanFromPrior = 2, cleanOwn = 6, keepOwn = 7 };

        static constexpr const char* thisVersion = "3.0.4990";

    private:
        const PriorInstall* firstOlderFound() const;
        static void removeOldLayoutKeys (const juce::File& settingsFile);

        bool cleanInstallAllowed;
        int action = none;
        juce::Array<PriorInstall> installs;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallHelpers)
    };
}
