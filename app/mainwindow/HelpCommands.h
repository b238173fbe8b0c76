#pragma once

#include "base/ServiceSlot.h"

namespace quill
{
    /** What the Help menu's program commands reach: the about box, the release notes and the
        update check belong to the application object, which installs this while the window
        exists. Without it the three commands are inactive. */
    class IHelpCommands
    {
    public:
        virtual ~IHelpCommands() = default;

        /** Shows the about box. */
        virtual void showAbout() = 0;

        /** Shows the release notes (and the agreement when it was never accepted). */
        virtual void showReleaseNotes() = 0;

        /** Asks the update site now, telling the user also when the program is up to date. */
        virtual void checkForUpdates() = 0;
    };

    /** The installed Help commands. */
    struct HelpCommands : ServiceSlot<HelpCommands, IHelpCommands> {};
}
