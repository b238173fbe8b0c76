/*
 * Works out where the program's folders and settings files live, and finds data files by name
 * inside one folder. getSettingsFile composes the path that createSettingsFile opens.
 * findFileInFolder first reduces the name with getSafeFileName, so the lookup stays in the given
 * folder.
 */
#include "foundation/FolderHelpers.h"
#include "platform/PlatformFolders.h"
#include <sys/stat.h>

namespace quill
{
    juce::File getUserDataFolder()
    {
        return platform::getUserDataFolder();
    }

    juce::File getBrushesFolder()
    {
        auto folder = getUserDataFolder().getChildFile ("Brushes");
        // Does nothing when the folder exists. The result is not checked, so the path is returned
        // even if creation fails.
        folder.createDirectory();
        return folder;
    }

    juce::File getTexturesFolder()
    {
        auto folder = getUserDataFolder().getChildFile ("Textures");
        folder.createDirectory();
        return folder;
    }

    juce::File getSettingsFile (const juce::String& applicationName, const juce::String& suffix,
                                const juce::String& folderName, bool commonToAllUsers)
    {
        // Linux has no writable folder shared by all users: the common one is the configuration
        // folder that the platform layer names.
        auto folder = commonToAllUsers ? platform::getCommonApplicationDataFolder()
                                       : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

        if (folderName.isNotEmpty())
            folder = folder.getChildFile (folderName);

        auto name = applicationName;
        // Adds the dot only when the suffix lacks one: "ini" and ".ini" both give "name.ini".
        if (suffix.isNotEmpty())
            name << (suffix.startsWithChar ('.') ? "" : ".") << suffix;

        return folder.getChildFile (name);
    }

    std::unique_ptr<SettingsFile> createSettingsFile (const juce::String& applicationName, const juce::String& suffix,
                                                              const juce::String& folderName, int millisecondsBeforeSaving,
                                                              const juce::PropertiesFile::Options& options)
    {
        // These arguments override the same fields in the caller's options. commonToAllUsers must
        // agree with the true passed to getSettingsFile below.
        auto o = options;
        o.applicationName = applicationName;
        o.filenameSuffix = suffix;
        o.folderName = folderName;
        o.commonToAllUsers = true;
        o.millisecondsBeforeSaving = millisecondsBeforeSaving;

        return std::make_unique<SettingsFile> (getSettingsFile (applicationName, suffix, folderName, true), o);
    }

    //==============================================================================
    juce::String getSafeFileName (const juce::String& name)
    {
        // The later of the two separators counts: "a/b\\c.jpg" has them at 1 and 3, so the part
        // starts at 4. With neither, both are -1 and the whole name is kept.
        const int slash = juce::jmax (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\'));
        auto part = name.substring (slash + 1);

        if (part == "." || part == "..")
            return {};

        return part;
    }

    juce::File findFileInFolder (const juce::String& folder, const juce::String& name)
    {
        const auto fileName = getSafeFileName (name);

        // Tested before a File is made from the text, since juce::File expects an absolute path.
        if (fileName.isEmpty() || folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            return {};

        const juce::File dir (folder);
        const auto exact = dir.getChildFile (fileName);

        // An exact match spares the scan and wins over names that differ only in case.
        if (exact.existsAsFile())
            return exact;

        if (! dir.isDirectory())
            return {};

        // File systems here compare names exactly; data files are named without regard to case.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::yes))
            if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
                return entry.getFile();

        return {};
    }

    bool isRegularFile (const juce::File& file)
    {
        // stat follows links, so a link to a regular file counts, while a missing path or dangling
        // link makes the call fail and gives false.
        struct stat st {};
        return file.getFullPathName().isNotEmpty()
            && ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode);
    }
}
