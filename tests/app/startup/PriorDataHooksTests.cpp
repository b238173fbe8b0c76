// "Copy data files from prior version" through the application's installation helpers, against
// an older installation the test makes in the configuration folder.

#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "app/startup/WindowCommandHooks.h"
#include "graph/EngineServices.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace quill::test
{
    namespace
    {
        juce::File configRoot()     { return platform::getCommonApplicationDataFolder(); }

        /** A 2.0 installation: a style database that marks it as found and one file of two
            categories. */
        juce::File makeOlderInstallation()
        {
            // Each file holds "older " and its own relative path, for example "older
            // Brushes/tip.png", so a test can tell from the text alone that a file was copied and
            // from where. The same text makes StyleDatabase.xml exist without being XML, which the
            // end of the test relies on.
            const auto data = configRoot().getChildFile ("Marvek/Quillmont 2.0 64");
            for (auto* path : { "StyleDB/StyleDatabase.xml", "Brushes/tip.png", "StyleDB/Styles/ink.style" })
            {
                data.getChildFile (path).getParentDirectory().createDirectory();
                data.getChildFile (path).replaceWithText (juce::String ("older ") + path);
            }
            return data;
        }

        // Searches the desktop's top-level windows by the type of their content, because the
        // command opens the window itself and gives the test no pointer to it.
        bool mergingWindowShown()
        {
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
                    if (dynamic_cast<MergingWindow*> (window->getContentComponent()) != nullptr)
                        return true;
            return false;
        }
    }

    struct PriorDataHooksTest : StartupTest
    {
        // The older installation lies in the configuration folder, so it is removed at both ends:
        // a leftover would make the command active before the test has made anything.
        PriorDataHooksTest()        { configRoot().getChildFile ("Marvek").deleteRecursively(); }
        ~PriorDataHooksTest() override
        {
            // The hooks were built on the content the window owns, so they go before the window.
            // The engine services, declared first among the members, are destroyed after both.
            hooks = nullptr;
            window = nullptr;
            configRoot().getChildFile ("Marvek").deleteRecursively();
        }

        // Sets the layout mode before the window is built, then ties the hooks to the finished
        // content. content(), isActive() and invoke() dereference the window and may be used only
        // after this.
        void open()
        {
            AppSettings::set ("layout.gui.mode", "std");
            window = std::make_unique<QuillMainWindow>();
            hooks = std::make_unique<WindowCommandHooks> (content());
        }

        QuillContentComponent& content()    { return *window->getContent(); }

        bool isActive()
        {
            // A new info starts with no flags, which reads as active. The command counts as
            // inactive only when getCommandInfo() sets the disabled flag, so the test's first
            // check also shows that the hooks were asked.
            juce::ApplicationCommandInfo info (CommandIds::copyPriorData);
            content().getCommandInfo (CommandIds::copyPriorData, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        }

        // Calls the target directly, without a command manager that would look at the disabled
        // flag first.
        void invoke()   { content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::copyPriorData)); }

        std::unique_ptr<EngineServices> engine = installEngineServices();
        std::unique_ptr<QuillMainWindow> window;
        std::unique_ptr<WindowCommandHooks> hooks;
    };

    TEST_F (PriorDataHooksTest, AnOlderInstallationMakesTheCommandActiveAndOkCopiesItsFilesWhileCancelCopiesNone)
    {
        open();
        EXPECT_FALSE (isActive());

        // Found while the program runs: the helpers look again at every question.
        makeOlderInstallation();
        EXPECT_TRUE (isActive());
        const auto ours = platform::getUserDataFolder();

        // Answers are queued before the command runs, because the dialog takes its answer inside
        // perform(). 0 stands for Cancel and 1, further down, for OK.
        dialogs.addAnswer (0);
        invoke();
        // The recorded calls add up over the test: one after the cancelled run, two after the
        // confirmed one.
        ASSERT_EQ (1u, callsOf (ScriptedDialogService::Kind::okCancel).size());
        EXPECT_FALSE (ours.getChildFile ("Brushes/tip.png").exists());
        EXPECT_FALSE (ours.getChildFile ("StyleDB/Styles/ink.style").exists());
        EXPECT_FALSE (mergingWindowShown());

        dialogs.addAnswer (1);
        invoke();
        EXPECT_EQ (2u, callsOf (ScriptedDialogService::Kind::okCancel).size());
        EXPECT_EQ ("older Brushes/tip.png", ours.getChildFile ("Brushes/tip.png").loadFileAsString());
        EXPECT_EQ ("older StyleDB/Styles/ink.style", ours.getChildFile ("StyleDB/Styles/ink.style").loadFileAsString());

        // The older database cannot be read: nothing merged, the window goes by itself.
        EXPECT_TRUE (pumpUntil ([] { return ! mergingWindowShown(); }, 5000));
    }
}
