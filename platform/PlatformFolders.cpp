#include "platform/PlatformFolders.h"

namespace quill::platform
{
    juce::File getCommonApplicationDataFolder()
    {
        auto fromEnv = [] (const char* name) -> juce::File
        {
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

    juce::File getUserDocumentsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }

    juce::File getTempFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory);
    }
}
