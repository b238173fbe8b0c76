/*
 * Creates a fresh temporary folder and points the configuration root variable at it; at the end
 * the image cache manager is reset before the folder is deleted with its contents.
 */
#include "tests/common/ScopedConfigFolder.h"
#include "graph/cache/ImageCacheManager.h"
#include "platform/PlatformFolders.h"
#include <cstdlib>

namespace quill::test
{
    ScopedConfigFolder::ScopedConfigFolder (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false))
    {
        folder.createDirectory();
        setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ScopedConfigFolder::~ScopedConfigFolder()
    {
        ImageCacheManager::resetForTesting();
        folder.deleteRecursively();
    }
}
