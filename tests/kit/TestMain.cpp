#include "base/QuillJuce.h"
#include "platform/PlatformFolders.h"
#include "foundation/AllocationArenas.h"
#include "tests/kit/PrivateDisplay.h"
#include "tests/services/TestProgramServices.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <dlfcn.h>

namespace
{
    juce::JUCEApplicationBase* noApplicationObject() { return nullptr; }
}

int main (int argc, char** argv)
{
    // JUCE loads the X libraries at run time and unloads them at shut-down; Xlib keeps some caches
    // for the life of the process, which LeakSanitizer then reports from an unknown module that no
    // suppression can name. Keeping them loaded lets tests/sanitizers/lsan.supp name them.
    for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrandr.so.2", "libXrender.so.1" })
        dlopen (name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);

    // JUCE installs its X error handlers (and Xlib's thread support) only for a standalone
    // application; without them the first harmless X error of a window on the virtual display ends
    // the process. A test program has no application object but must behave like one towards X,
    // so it says it is one before anything touches the display. The factory is never called.
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = &noApplicationObject;

    ::testing::InitGoogleTest (&argc, argv);

    // As the program does at start-up (the memory tests run it under an address-space cap).
    quill::limitAllocationArenas();

    // Every test process runs on an X display of its own (the test programs' windows would
    // otherwise take each other's focus, clipboard and pointer), unless the tests are only
    // listed or QUILL_TESTS_SHARED_DISPLAY asks for the display the process was given.
    // The server stops after every static object made from here on is gone (their destructors run
    // before this one's), so that connections kept open in them until the very end close first.
    static std::optional<quill::test::PrivateDisplay> display;
    // A death test's child runs on its parent's display.
    if (! ::testing::GTEST_FLAG (list_tests) && ::testing::GTEST_FLAG (internal_run_death_test).empty()
        && std::getenv ("QUILL_TESTS_SHARED_DISPLAY") == nullptr)
        display.emplace ("1600x1200x24");

    // Every test process gets its own configuration folder, so no test touches the user's files
    // and tests running side by side do not meet.
    // The name carries the process id: test programs run side by side, and two of them must never
    // share (or delete) one folder.
    // A death test's child works in its parent's folder: it ends without returning here, so a
    // folder of its own would be left behind.
    const bool deathTestChild = ! ::testing::GTEST_FLAG (internal_run_death_test).empty()
                             && std::getenv (quill::platform::configRootVariable) != nullptr;
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::File root;
    for (juce::Random random; ! deathTestChild;)
    {
        root = temp.getChildFile ("quillmont-test-" + juce::String ((int) getpid()) + "-"
                                  + juce::String::toHexString (random.nextInt64()));
        if (! root.exists() && root.createDirectory().wasOk())
            break;
    }
    if (! deathTestChild)
        setenv (quill::platform::configRootVariable, root.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto services = quill::test::installTestProgramServices();
        result = RUN_ALL_TESTS();
    }

    if (! deathTestChild)
        root.deleteRecursively();
    return result;
}
