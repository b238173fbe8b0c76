#include "tests/kit/ScopedConfigFolder.h"
#include "imagecache/ImageCacheManager.h"
#include "platform/PlatformFolders.h"
#include <cstdlib>
#include <unistd.h>

namespace quill::test
{
    ScopedConfigFolder::ScopedConfigFolder (const juce::String& prefix)
        // The process id keeps test programs running side by side apart: a name free when one
        // looked could be taken, and later deleted, by another.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (prefix + "-" + juce::String ((int) getpid()), {}, false))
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
