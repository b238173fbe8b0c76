/*
 * Works out the program's folders from environment variables, with the home directory as fallback,
 * and asks JUCE for the documents and temporary ones. getCommonApplicationDataFolder is the root
 * of the data folder and the fallback parent of the runtime folder. Only getUserRuntimeFolder
 * creates folders and checks what it finds; the others just return paths.
 */
#include "platform/PlatformFolders.h"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quill::platform
{
    juce::File getCommonApplicationDataFolder()
    {
        auto fromEnv = [] (const char* name) -> juce::File
        {
            // A relative path counts as not set, since its meaning would change with the working
            // directory.
            auto value = juce::SystemStats::getEnvironmentVariable (name, {});
            if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
                return juce::File (value);
            return {};
        };

        if (auto f = fromEnv (configRootVariable); f != juce::File())
            return f;
        if (auto f = fromEnv ("XDG_CONFIG_HOME"); f != juce::File())
            return f;

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    }

    juce::File getUserDataFolder()
    {
        return getCommonApplicationDataFolder().getChildFile ("Marvek").getChildFile ("Quillmont 3 64");
    }

    juce::File getUserRuntimeFolder (juce::String& whyNot)
    {
        const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        const auto folder = runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime)
                                ? juce::File (runtime).getChildFile ("quillmont")
                                : getCommonApplicationDataFolder().getChildFile ("quillmont-runtime");

        if (! folder.getParentDirectory().isDirectory())
            folder.getParentDirectory().createDirectory();
        const auto path = folder.getFullPathName().toStdString();
        // The mode goes to mkdir itself, so a new folder is not open to others even for a moment.
        // A node already there is no failure yet; the checks below judge it.
        if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        {
            whyNot = "cannot make " + folder.getFullPathName() + ": " + juce::String (std::strerror (errno));
            return {};
        }

        // An existing node is used only when it is this user's folder that nobody else may open.
        struct stat st {};
        // lstat does not follow a symbolic link, so a link is turned down even when it points to a
        // folder. In the last test mode 0750 is refused, as group bits remain after the mask,
        // while 0700 passes.
        if (::lstat (path.c_str(), &st) != 0 || ! S_ISDIR (st.st_mode))
            whyNot = folder.getFullPathName() + " is not a folder";
        else if (st.st_uid != ::getuid())
            whyNot = folder.getFullPathName() + " belongs to another user";
        else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            whyNot = folder.getFullPathName() + " may be opened by other users";
        else
            return folder;
        return {};
    }

    juce::File getUserDocumentsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }

    juce::File getTempFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory);
    }
}
