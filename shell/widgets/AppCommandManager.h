#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    /** The program's one command manager. The main window installs it for the life of the program;
        tests install their own. Buttons bind to command identifiers through it, and it routes
        invocations and default keys to the focused command-target chain.

            AppCommandManager::Scoped installed (commandManager);
            if (auto* manager = AppCommandManager::get()) ...
    */
    struct AppCommandManager : ServiceSlot<AppCommandManager, juce::ApplicationCommandManager> {};
}
