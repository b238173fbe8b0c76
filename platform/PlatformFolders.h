#pragma once

#include "base/QuillJuce.h"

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

    /** The user's own folder for the program's inter-process nodes (its locks and the bridge's
        pipes): $XDG_RUNTIME_DIR/quillmont, else "quillmont-runtime" in the common application-data
        folder. Made 0700 when missing; a null file when it cannot be made or is not the user's own
        private folder (the reason goes to `whyNot`). Never a folder shared by the machine: another
        user's or session's program must not take or see these. */
    juce::File getUserRuntimeFolder (juce::String& whyNot);

    /** The user's documents folder. */
    juce::File getUserDocumentsFolder();

    /** The folder for temporary files. */
    juce::File getTempFolder();
}
