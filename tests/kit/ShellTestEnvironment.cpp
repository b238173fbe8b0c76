/*
 * Opens and closes the settings store around a test, and picks out what the scripted dialogs
 * recorded. The user data folder is deleted only while the store is closed, and entries are
 * cleared only while it is open.
 */
#include "tests/kit/ShellTestEnvironment.h"
#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"

namespace quill::test
{
    ScopedSettingsStore::ScopedSettingsStore (int o) : options (o)
    {
        if ((options & freshUserDataFolder) != 0)
            platform::getUserDataFolder().deleteRecursively();
        createAppProperties();
        // The options are bits: clearAtBothEnds is 1 | 2 = 3 and so passes this test and the one
        // in the destructor.
        if ((options & clearAtStart) != 0)
            getAppProperties()->clear();
    }

    ScopedSettingsStore::~ScopedSettingsStore()
    {
        // A test may have closed the store itself.
        if (getAppProperties() != nullptr)
        {
            // Cleared before the store is closed, because closing saves what it still holds.
            if ((options & clearAtEnd) != 0)
                getAppProperties()->clear();
            destroyAppProperties();
        }
        if ((options & freshUserDataFolder) != 0)
            platform::getUserDataFolder().deleteRecursively();
    }

    std::vector<ScriptedDialogService::Call> ShellTestEnvironment::callsOf (ScriptedDialogService::Kind kind) const
    {
        std::vector<ScriptedDialogService::Call> out;
        for (const auto& c : dialogs.getCalls())
            if (c.kind == kind)
                out.push_back (c);
        return out;
    }

    juce::StringArray ShellTestEnvironment::boxTexts() const
    {
        juce::StringArray texts;
        for (const auto& c : dialogs.getCalls())
            texts.add (c.message);
        return texts;
    }
}
