#include "platform/PlatformFolders.h"
#include <gtest/gtest.h>
#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every test process gets its own configuration folder, so no test touches the user's files
    // and tests running side by side do not meet.
    auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("quillmont-test-", {}, false);
    root.createDirectory();
    setenv (quill::platform::configRootVariable, root.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
