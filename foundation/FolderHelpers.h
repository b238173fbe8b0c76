#pragma once

#include "base/QuillJuce.h"
#include "core/SettingsFile.h"

namespace quill
{
    /** The program's data folder: the common application-data folder joined with
        "Marvek/Quillmont 3 64". It holds the settings file, logs, brushes, palettes, undo snapshots,
        render results and the embedded cache. Not created here. */
    juce::File getUserDataFolder();

    /** The user's "Brushes" folder in the data folder (brush tips, brushes, textures of his own),
        created when missing. */
    juce::File getBrushesFolder();

    /** The user's "Textures" folder in the data folder, created when missing. */
    juce::File getTexturesFolder();

    /** Where a settings file of that application, suffix and folder lives: the folder common to all
        users (the common application-data folder) or the user's own configuration folder, joined
        with the folder name, then "<application name>.<suffix>". */
    juce::File getSettingsFile (const juce::String& applicationName, const juce::String& suffix,
                                const juce::String& folderName, bool commonToAllUsers);

    /** A new properties file at getSettingsFile (..., common to all users), saving the given time
        after a change; `options` supplies the remaining choices (storage format, locking). */
    std::unique_ptr<SettingsFile> createSettingsFile (const juce::String& applicationName, const juce::String& suffix,
                                                              const juce::String& folderName, int millisecondsBeforeSaving,
                                                              const juce::PropertiesFile::Options& options = {});

    //==============================================================================
    /** The file-name part of a name that may carry folders ("../a/b.jpg" or "a\\b.jpg" give
        "b.jpg"); empty when nothing usable is left ("", ".", ".."). Data files are looked up by this
        part only, so a name read from a document never reaches another folder. */
    juce::String getSafeFileName (const juce::String& name);

    /** The file of that name directly inside the folder: the exact name first, else the first file
        whose name equals it ignoring case. A null File when there is none, when the folder text is
        not an absolute path, or when the name has no usable file-name part. */
    juce::File findFileInFolder (const juce::String& folder, const juce::String& name);

    /** Whether the path names a regular file (a link is followed): not a folder, device, pipe or
        socket, which a reader must never open (a pipe would block it, a device never ends). */
    bool isRegularFile (const juce::File& file);
}
