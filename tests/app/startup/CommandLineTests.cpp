// The command line split into arguments: switches only as whole arguments, files made absolute,
// and which files open.

#include "app/startup/StartupCommandLine.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    // Each row of the table holds the arguments, the three expected switch flags and the expected
    // files in order. Every row is parsed twice: first against cwd, then from the first result's
    // own toArguments() output.
    TEST (StartupCommandLine, SwitchesCountOnlyAsWholeArgumentsAndEveryOtherArgumentIsAFile)
    {
        const juce::File cwd ("/home/user/pictures");
        // An empty argument is neither a switch nor a file, so the last row expects an empty list
        // rather than cwd itself.
        struct Case { juce::StringArray args; bool logging, plugin, clean; juce::StringArray files; };
        const Case cases[] = {
            { { "/logging=true", "a.jpg" }, true, false, false, { "/home/user/pictures/a.jpg" } },
            { { "a.jpg", "/abs/b.png" }, false, false, false, { "/home/user/pictures/a.jpg", "/abs/b.png" } },
            { { "runasplugin" }, false, true, false, {} },
            { { "/enable_clean_install", "\"with space.jpg\"" }, false, false, true, { "/home/user/pictures/with space.jpg" } },
            // A path that merely contains a switch's text is a file, not a switch.
            { { "/data/runasplugin/x.jpg", "my/logging=true.png" }, false, false, false,
              { "/data/runasplugin/x.jpg", "/home/user/pictures/my/logging=true.png" } },
            { { "" }, false, false, false, {} },
        };
        for (const auto& c : cases)
        {
            const auto line = StartupCommandLine::parse (c.args, cwd);
            // Names the failing row, since the checks below are the same for each one. The trace
            // lasts until the end of the loop body.
            SCOPED_TRACE (c.args.joinIntoString (" "));
            EXPECT_EQ (line.logging, c.logging);
            EXPECT_EQ (line.runAsPlugin, c.plugin);
            EXPECT_EQ (line.cleanInstallAllowed, c.clean);
            EXPECT_EQ (line.files, c.files);
            // Handed to the running instance and split there again, nothing changes.
            const auto again = StartupCommandLine::parse (line.toArguments(), juce::File ("/elsewhere"));
            // The second parse gets another folder on purpose: if toArguments() handed on "a.jpg"
            // as typed, it would become /elsewhere/a.jpg here and differ from
            // /home/user/pictures/a.jpg.
            EXPECT_EQ (again.files, line.files);
            EXPECT_EQ (again.runAsPlugin, line.runAsPlugin);
        }
    }

    TEST (StartupCommandLine, ClassifiesFilesByExtensionIgnoringCase)
    {
        const auto folder = makeTempFolder ("classify");   // this process's own: test programs run side by side
        // These files really exist, so notes.txt and noext are turned down for their extension,
        // while missing.jpg has a listed extension and fails because there is no such file.
        for (auto* name : { "IMG.JPG", "photo.png", "work.PRJ", "notes.txt", "noext" })
            folder.getChildFile (name).replaceWithText ("x");
        // No pattern covers .prj, yet work.PRJ must open: projects are recognised apart from this
        // list.
        const juce::String patterns = "*.jpg;*.jpeg;*.png;*.tif";
        struct Case { juce::String argument; bool opens, project; };
        const Case cases[] = {
            { folder.getChildFile ("IMG.JPG").getFullPathName(), true, false },
            { folder.getChildFile ("photo.png").getFullPathName(), true, false },
            { folder.getChildFile ("work.PRJ").getFullPathName(), true, true },
            { folder.getChildFile ("notes.txt").getFullPathName(), false, false },
            { folder.getChildFile ("noext").getFullPathName(), false, false },
            { folder.getChildFile ("missing.jpg").getFullPathName(), false, false },
            { "IMG.JPG", false, false },   // not absolute
        };
        for (const auto& c : cases)
        {
            const auto r = classifyCommandLineFile (c.argument, patterns);
            EXPECT_EQ (r.opens, c.opens) << c.argument;
            EXPECT_EQ (r.isProject, c.project) << c.argument;
        }
        // Reached even after a failed check, because the EXPECT macros don't leave the test.
        folder.deleteRecursively();
    }
}
