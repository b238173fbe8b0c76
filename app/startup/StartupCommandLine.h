#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The program's command line, split into arguments: the three switches count only as whole
        arguments (a path that merely contains one of their texts is a file), and every other
        argument names a file, made absolute against the working directory of the start that
        received it. */
    struct StartupCommandLine
    {
        /** Splits the arguments (without the executable path). */
        static StartupCommandLine parse (const juce::StringArray& arguments, const juce::File& workingDirectory);

        /** The arguments again, switches first, for handing to the running instance. */
        juce::StringArray toArguments() const;

        bool logging = false;           /**< "/logging=true": trace lines on. */
        bool runAsPlugin = false;       /**< "runasplugin": plug-in mode. */
        bool cleanInstallAllowed = false;   /**< "/enable_clean_install". */
        juce::StringArray files;        /**< Absolute paths, in the order given. */

        static constexpr const char* loggingSwitch = "/logging=true";
        static constexpr const char* pluginSwitch = "runasplugin";
        static constexpr const char* cleanInstallSwitch = "/enable_clean_install";
    };

    /** Whether one file argument names something to open: an existing file with an absolute path
        whose extension (any case) is ".prj" (then it is a project) or one of the image types of
        the open dialog for all kinds. */
    struct CommandLineFile
    {
        bool opens = false;
        bool isProject = false;
        juce::File file;
    };

    /** Classifies one argument; imageExtensions are the open dialog's patterns ("*.jpg;*.png"). */
    CommandLineFile classifyCommandLineFile (const juce::String& argument, const juce::String& imagePatterns);
}
