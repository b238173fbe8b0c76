/*
 * Puts small shell scripts in the place of the installed opener and checks which addresses and
 * folders openWebPage and openFolder hand over, and what they answer. The script from writeOpener
 * writes its arguments to the file args beside it, so the test reads there what arrived, and no
 * file means that no opener ran. A Scoped object names the opener and is kept alive around the
 * calls it is meant for.
 */
#include "platform/UrlLauncher.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill::platform;

namespace
{
    /** A stand-in for xdg-open: writes its arguments, one a line, and ends with the given code. */
    juce::File writeOpener (const juce::File& folder, int exitCode)
    {
        // The exit code is in the name, so scripts with different codes can lie in one folder.
        auto script = folder.getChildFile ("opener-" + juce::String (exitCode));
        // One line for each argument makes a split argument visible as two lines. The file is
        // written anew on every run, so it shows the latest call only.
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + folder.getFullPathName()
                                + "/args\"\nexit " + juce::String (exitCode) + "\n", false, false, "\n");
        script.setExecutePermission (true);
        return script;
    }
}

TEST (UrlLauncher, AddressesAndFoldersReachTheOpenerAsOneArgumentAndItsFailureIsAnswered)
{
    auto folder = quill::test::makeTempFolder ("urllauncher");
    const auto args = folder.getChildFile ("args");
    const auto planted = folder.getChildFile ("planted");

    {
        const auto opener = writeOpener (folder, 0);
        InstalledOpenerProgram::Scoped program { juce::String (opener.getFullPathName()) };

        // Quotes, a command substitution and spaces stay inside the one argument.
        const juce::String address = "https://example.com/a b?q=\"x\"&r=$(touch " + planted.getFullPathName() + ")";
        // The spaces around the address are trimmed, while the one between a and b is kept.
        EXPECT_TRUE (openWebPage ("  " + address + " "));
        EXPECT_EQ (args.loadFileAsString(), address + "\n");
        EXPECT_FALSE (planted.exists()) << "no shell saw the address";

        auto shown = folder.getChildFile ("my data; rm -rf x");
        ASSERT_TRUE (shown.createDirectory());
        EXPECT_TRUE (openFolder (shown));
        EXPECT_EQ (args.loadFileAsString(), shown.getFullPathName() + "\n");

        // Without this the file left by openFolder above would look like a refused address that
        // got through.
        args.deleteFile();
        // The list covers other schemes, a leading dash that could be read as an option, control
        // characters inside the address, and web schemes with no host.
        for (const auto* refused : { "file:///etc/passwd", "-x https://example.com", "javascript:alert(1)", "https://a\nb", "https://", "https:///etc", "http://a\tb", "" })
            EXPECT_FALSE (openWebPage (refused)) << refused;
        EXPECT_FALSE (openFolder (folder.getChildFile ("missing")));
        EXPECT_FALSE (args.exists()) << "nothing refused reached the opener";
    }

    // xdg-open ends with 3 or 4 when it found nothing to open the page with.
    for (int code : { 3, 4 })
    {
        InstalledOpenerProgram::Scoped program { juce::String (writeOpener (folder, code).getFullPathName()) };
        EXPECT_FALSE (openWebPage ("https://example.com/")) << code;
        EXPECT_FALSE (openFolder (folder)) << code;
    }

    InstalledOpenerProgram::Scoped missing { juce::String (folder.getChildFile ("no-such-opener").getFullPathName()) };
    EXPECT_FALSE (openWebPage ("https://example.com/"));
    folder.deleteRecursively();
}
