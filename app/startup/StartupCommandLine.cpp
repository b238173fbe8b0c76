/*
 * Turns raw arguments into switches and absolute file paths, turns them back for another instance,
 * and decides whether a path can be opened. parse() does not check that a file exists; existence
 * and type are settled by classifyCommandLineFile().
 */
#include "app/startup/StartupCommandLine.h"

namespace quill
{
    StartupCommandLine StartupCommandLine::parse (const juce::StringArray& arguments, const juce::File& workingDirectory)
    {
        StartupCommandLine result;
        for (const auto& raw : arguments)
        {
            const auto argument = raw.unquoted();
            if (argument.isEmpty())
                continue;
            // Switches match by exact text, case included: "RunAsPlugin" counts as a file name.
            if (argument == loggingSwitch)
                result.logging = true;
            else if (argument == pluginSwitch)
                result.runAsPlugin = true;
            else if (argument == cleanInstallSwitch)
                result.cleanInstallAllowed = true;
            else
                result.files.add (workingDirectory.getChildFile (argument).getFullPathName());
        }
        return result;
    }

    juce::StringArray StartupCommandLine::toArguments() const
    {
        juce::StringArray out;
        if (logging)             out.add (loggingSwitch);
        if (runAsPlugin)         out.add (pluginSwitch);
        if (cleanInstallAllowed) out.add (cleanInstallSwitch);
        // The paths are already absolute, so a receiver with a different working directory parses
        // them to the same files.
        out.addArray (files);
        return out;
    }

    CommandLineFile classifyCommandLineFile (const juce::String& argument, const juce::String& imagePatterns)
    {
        CommandLineFile result;
        if (! juce::File::isAbsolutePath (argument))
            return result;
        const juce::File file (argument);
        if (! file.existsAsFile())
            return result;

        // The extension keeps its dot, so "IMG.JPG" gives ".jpg" and matches the pattern "*.jpg".
        const auto extension = file.getFileExtension().toLowerCase();
        // A project opens even when imagePatterns has no "*.prj".
        if (extension == ".prj")
        {
            result.opens = result.isProject = true;
            result.file = file;
            return result;
        }
        // Without this check a file with no extension would match a plain "*" pattern.
        if (extension.isEmpty())
            return result;
        // Extensions compare ignoring case, as dropped files do: "IMG.JPG" opens.
        for (const auto& pattern : juce::StringArray::fromTokens (imagePatterns, ";,", {}))
            if (pattern.trim().toLowerCase() == "*" + extension)
            {
                result.opens = true;
                result.file = file;
                return result;
            }
        return result;
    }
}
