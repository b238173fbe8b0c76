#pragma once

#include "platform/QuillJuce.h"

namespace quill::platform
{
    /** Name of the environment variable that moves the common application-data folder,
        so that tests and portable installs never touch the user's own configuration. */
    inline constexpr const char* configRootVariable = "QUILLMONT_CONFIG_ROOT";

    /** The folder that plays the role of the application-data folder common to all users.

        On Linux there is no writable folder shared by all users, so this is the user's
        configuration folder: $QUILLMONT_CONFIG_ROOT when set, else $XDG_CONFIG_HOME, else
        ~/.config.
    */
    juce::File getCommonApplicationDataFolder();

    /** The program's data folder: the common application-data folder + "Marvek/Quillmont 3 64". */
    juce::File getUserDataFolder();

    /** The user's documents folder. */
    juce::File getUserDocumentsFolder();

    /** The folder for temporary files. */
    juce::File getTempFolder();
}
