#pragma once

// What the shell's tests (main window, preferences, start-up, save dialog, PSD projects) run in:
// the settings store, scripted boxes and dialogs, and (from PinnedTypeface.h) a look and feel whose
// texts are in the pinned typeface. Each piece is a scope of its own, so a fixture takes the ones it needs.

#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/ScriptedDialogService.h"
#include <vector>

namespace quill::test
{
    /** The program's settings store for a scope: made at the start, saved and closed at the end (a
        store left to static destruction outlives the class library). The options say whether its
        entries are removed at the start, at the end, and whether the user data folder that holds
        the store is deleted before it is made and after it is closed. */
    class ScopedSettingsStore
    {
    public:
        enum Options
        {
            keepEntries         = 0,
            clearAtStart        = 1,
            clearAtEnd          = 2,
            clearAtBothEnds     = clearAtStart | clearAtEnd,
            freshUserDataFolder = 4
        };

        explicit ScopedSettingsStore (int options = keepEntries);
        ~ScopedSettingsStore();

    private:
        const int options;

        JUCE_DECLARE_NON_COPYABLE (ScopedSettingsStore)
    };

    /** The settings store and scripted boxes and dialogs, for a fixture to derive from: `dialogs`
        answers every box and dialog while the fixture lives. */
    class ShellTestEnvironment
    {
    public:
        explicit ShellTestEnvironment (int settingsOptions) : settings (settingsOptions) {}

        /** The recorded calls of one kind, in order. */
        std::vector<ScriptedDialogService::Call> callsOf (ScriptedDialogService::Kind kind) const;

        /** The messages of the recorded calls, in order. */
        juce::StringArray boxTexts() const;

        ScopedSettingsStore settings;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogInstallation { dialogs };
    };
}
