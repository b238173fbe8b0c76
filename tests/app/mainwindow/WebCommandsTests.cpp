/*
 * Checks that the commands for web pages and for the data folder hand the right target to an
 * installed opener, and that the user is told when this fails. The fixture replaces the real
 * opener with one that records each target and returns a chosen answer, and replaces dialogs with
 * scripted ones. Each command runs once with a successful opener and once with a failing one.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "platform/UrlLauncher.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    namespace
    {
        struct WebCommandsTest : MainWindowTest
        {
            bool perform (int id)
            {
                juce::ApplicationCommandTarget::InvocationInfo invocation (id);
                return content().perform (invocation);
            }

            juce::StringArray opened;
            bool openerAnswers = true;
            // The callback writes to the two members above, so they must stay declared before it
            // to outlive it.
            platform::InstalledWebPageOpener::Scoped opener { std::function<bool (const juce::String&)> (
                [this] (const juce::String& target) { opened.add (target); return openerAnswers; }) };
            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
        };
    }

    TEST_F (WebCommandsTest, HelpsPagesAndTheDataFolderGoThroughTheOpenerAndAFailureShowsTheAddress)
    {
        // The query holds "&" and quotes, which must reach the opener unchanged.
        AppSettings::set ("web.tutorials", "https://example.com/learn?a=1&b='2'");
        getMainSettingsFile().getParentDirectory().createDirectory();
        open();
        const auto dataFolder = getMainSettingsFile().getParentDirectory().getFullPathName();

        struct Case { int command; juce::String target; };
        const Case cases[] = { { CommandIds::help, "https://www.quillmont.example/" },
                               { CommandIds::webSite, "https://www.quillmont.example/" },
                               { CommandIds::tutorials, "https://example.com/learn?a=1&b='2'" },
                               { CommandIds::showDataFolder, dataFolder } };
        for (bool answers : { true, false })
            for (const auto& c : cases)
            {
                // Everything recorded is cleared for each of the eight runs, so the counts below
                // belong to one command.
                openerAnswers = answers;
                opened.clear();
                dialogs.clear();
                dialogs.addAnswer (1);
                ASSERT_TRUE (perform (c.command));
                EXPECT_EQ (opened, juce::StringArray (c.target)) << c.command;
                if (answers)
                {
                    EXPECT_TRUE (dialogs.getCalls().empty()) << c.command;
                    continue;
                }
                ASSERT_EQ (dialogs.getCalls().size(), 1u) << c.command << ": a failure is never silent";
                EXPECT_TRUE (dialogs.getCalls()[0].message.endsWith ("\n" + c.target)) << dialogs.getCalls()[0].message;
            }

        // An address the opener refuses to hand on is said to the user as well.
        AppSettings::set ("web.tutorials", "file:///etc/passwd");
        // The opener would succeed here, so the dialog can only come from the address being
        // refused before the opener is called.
        openerAnswers = true;
        opened.clear();
        dialogs.clear();
        dialogs.addAnswer (1);
        ASSERT_TRUE (perform (CommandIds::tutorials));
        EXPECT_TRUE (opened.isEmpty());
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_TRUE (dialogs.getCalls()[0].message.contains ("file:///etc/passwd"));
    }
}
