#pragma once

// What every fuzz target shares: JUCE started once, a configuration folder of the process's own
// (so logs and settings never touch the user's), and a scratch file that holds each input for the
// readers that take a path.
#include "base/QuillJuce.h"
#include "platform/PlatformFolders.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace quill::fuzz
{
    /** Call once from LLVMFuzzerInitialize. */
    inline void initialiseProcess()
    {
        // No X server: the class library falls back to ":0.0" without DISPLAY, and a test run's
        // private server there would be used by a wait cursor and end the fuzzer when it goes.
        setenv ("DISPLAY", ":65534", 1);

        // The class library keeps its shut-down list in a function's static, made on first use.
        // Made here first, it outlives the initialiser below, whose end at exit empties it; made
        // later (by a font or drawing a reader creates) it would be destroyed first and freed twice.
        struct FirstOfTheShutDownList : juce::DeletedAtShutdown {};
        { FirstOfTheShutDownList first; }

        static juce::ScopedJuceInitialiser_GUI juce;
        auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("quillmont-fuzz-" + juce::String ((int) getpid()));
        root.createDirectory();
        setenv (quill::platform::configRootVariable, root.getFullPathName().toRawUTF8(), 1);
    }

    /** The input written to this process's scratch file with the given extension; the file stays
        for the next input to overwrite. */
    inline juce::File writeInput (const uint8_t* data, size_t size, const char* extension)
    {
        auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("quillmont-fuzz-" + juce::String ((int) getpid()) + "-input" + extension);
        file.replaceWithData (data, size);
        return file;
    }
}
