// Completing an installation against a fake older installation in the configuration folder.

#include "app/startup/InstallHelpers.h"
#include "shell/dialogs/OptionDialog.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace quill::test
{
    namespace
    {
        // Both the older installation and the folder the fixture deletes are found from here, so
        // the two always refer to the same place.
        juce::File root()   { return platform::getCommonApplicationDataFolder(); }

        /** A 2.0 installation: its style database, a file of every category, a settings file with
            a layout key and one of its own. */
        juce::File makeOlderInstallation()
        {
            const auto data = root().getChildFile ("Marvek/Quillmont 2.0 64");
            data.getChildFile ("StyleDB").createDirectory();
            data.getChildFile ("StyleDB/StyleDatabase.xml").replaceWithText ("<db version=\"2\"/>");
            // Each file's text is "older " plus its own path, so a copy can be matched to its
            // exact source. Two entries are there to be left behind: ignored.txt for its
            // extension, and deep.pal because it lies in a subfolder of Palettes.
            for (auto* path : { "Brushes/tip.png", "Brushes/set.brushpreset", "Palettes/warm.pal", "StyleDB/Styles/ink.style",
                                "StyleDB/Styles/ink.preset", "StyleHistory/old.style", "Brushes/ignored.txt", "Palettes/sub/deep.pal" })
            {
                // Folders such as Palettes/sub don't exist yet and have to be there before the
                // file is written.
                data.getChildFile (path).getParentDirectory().createDirectory();
                data.getChildFile (path).replaceWithText (juce::String ("older ") + path);
            }
            // Two layout keys and one ordinary key: only "language" may survive the takeover.
            juce::PropertiesFile old (data.getChildFile ("Quillmont 2.ini"), getSettingsFileOptions ("Quillmont 2"));
            old.setValue ("splitter1.0.v2", 120);
            old.setValue ("layout.propertypane.size", 300);
            old.setValue ("language", "de");
            old.save();
            return data;
        }
    }

    struct InstallHelpersTest : StartupTest
    {
        // Each test starts with no installation on disk and no open settings. A test that needs
        // settings calls createAppProperties() itself, after any copyIniFile(), so that they are
        // opened once the copied file is in place.
        InstallHelpersTest()
        {
            root().getChildFile ("Marvek").deleteRecursively();
            destroyAppProperties();   // the settings file does not exist yet on a first start
        }
        // Runs before the base fixture's destructor, so whatever StartupTest set up is still there
        // while the folder is removed.
        ~InstallHelpersTest() override      { root().getChildFile ("Marvek").deleteRecursively(); }
    };

    TEST_F (InstallHelpersTest, AFirstStartTakesOverTheOlderSettingsWithoutTheirLayoutKeys)
    {
        makeOlderInstallation();
        InstallHelpers helpers (false);
        // The result tells the cases apart: 3 when the older settings were taken over, 2 when a
        // settings file of our own already exists, 0 when there is nothing to copy.
        EXPECT_EQ (helpers.copyIniFile (false), 3);
        // Reads the file directly, as no application settings are open in this test.
        juce::PropertiesFile taken (getMainSettingsFile(), getSettingsFileOptions ("Quillmont 3"));
        EXPECT_EQ (taken.getValue ("language"), "de");
        EXPECT_FALSE (taken.containsKey ("splitter1.0.v2"));
        EXPECT_FALSE (taken.containsKey ("layout.propertypane.size"));
        // A settings file of our own is never replaced unless asked to.
        EXPECT_EQ (InstallHelpers (false).copyIniFile (false), 2);
    }

    TEST_F (InstallHelpersTest, WithoutAnOlderInstallationNothingIsCopiedOrAsked)
    {
        InstallHelpers helpers (false);
        EXPECT_EQ (helpers.copyIniFile (false), 0);
        createAppProperties();
        helpers.runInstallCompletionDialog();
        EXPECT_TRUE (dialogs.getCalls().empty());
        EXPECT_EQ (helpers.getAction(), 0);
        EXPECT_FALSE (helpers.hasPriorInstall());
    }

    TEST_F (InstallHelpersTest, TheCompletionDialogCopiesTheFiveCategoriesOnceAndOverwritesOwnFiles)
    {
        const auto older = makeOlderInstallation();
        const auto ours = platform::getUserDataFolder();
        ours.getChildFile ("Palettes").createDirectory();
        // The same path exists in the older installation with other text, so the content check
        // further down shows that the copy replaces an existing file.
        ours.getChildFile ("Palettes/warm.pal").replaceWithText ("ours");

        InstallHelpers helpers (false);
        helpers.copyIniFile (false);
        createAppProperties();
        // Filled while the dialog is up and compared after it has gone, when the buttons can no
        // longer be asked. It is captured by reference and so must outlive the dialog call.
        juce::StringArray offered;
        ScriptedDialogService::Answer choose;
        choose.result = 1;
        // Plays the user's part during runInstallCompletionDialog(), so the last recorded call is
        // the window being answered. A failed ASSERT in here leaves only this lambda, and the test
        // itself goes on.
        choose.action = [this, &offered]
        {
            // Pick "Copy Quillmont data from 2.0" in the shown option dialog.
            auto* content = dialogs.getCalls().back().parent;
            auto* options = dynamic_cast<OptionDialog*> (content);
            ASSERT_NE (options, nullptr);
            offered = { options->getToggle (0)->getButtonText(), options->getToggle (1)->getButtonText() };
            EXPECT_TRUE (options->getToggle (1)->getToggleState()) << "the clean install is preselected";
            // The notification makes the dialog hear of the change as it would after a real click.
            options->getToggle (0)->setToggleState (true, juce::sendNotification);
            options->getOkButton().triggerClick();
            // triggerClick() only posts a message. Running the loop for 20 ms delivers the click
            // before the action returns.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        };
        dialogs.addAnswer (choose);
        helpers.runInstallCompletionDialog();

        const auto windows = callsOf (ScriptedDialogService::Kind::window);
        // Stops the test when no window was shown, since windows[0] would then read past the end.
        ASSERT_EQ (windows.size(), 1u);
        EXPECT_EQ (windows[0].title, "Completing Quillmont 3.0 install");
        EXPECT_EQ (offered, juce::StringArray ({ "Copy Quillmont data from 2.0", "Clean Quillmont 3.0 install" }));
        // The dialog leaves the choice in the helper, and doInstallCompletion(), which takes no
        // arguments, carries it out. The same object therefore has to make both calls, in this
        // order.
        EXPECT_EQ (helpers.getAction(), InstallHelpers::copyPrior);
        EXPECT_EQ (helpers.priorStyleDatabaseFile(), older.getChildFile ("StyleDB/StyleDatabase.xml"));

        helpers.doInstallCompletion();
        // Comparing text also catches a missing copy: loadFileAsString() gives an empty string for
        // a file that isn't there, and none of the older files is empty.
        for (auto* path : { "Brushes/tip.png", "Brushes/set.brushpreset", "Palettes/warm.pal", "StyleDB/StyleDatabase.xml",
                            "StyleDB/Styles/ink.style", "StyleDB/Styles/ink.preset", "StyleHistory/old.style" })
            EXPECT_EQ (ours.getChildFile (path).loadFileAsString(), older.getChildFile (path).loadFileAsString()) << path;
        EXPECT_FALSE (ours.getChildFile ("Brushes/ignored.txt").exists());
        // deep.pal has the right extension, so this shows that Palettes is copied without its
        // subfolders. StyleDB/Styles does arrive, as a folder copied in its own right.
        EXPECT_FALSE (ours.getChildFile ("Palettes/sub").exists());
        EXPECT_EQ (AppSettings::getString ("lastinstalledversion"), "3.0.4990");
        EXPECT_TRUE (AppSettings::getBool ("PriorInstalls.2.X.Copied"));

        // The next start of this version asks nothing.
        dialogs.clear();
        // A new helper knows nothing of the choice made above, so its silence has to come from
        // what the first one stored. The calls are cleared first, or the earlier window would
        // still be counted.
        InstallHelpers next (false);
        next.runInstallCompletionDialog();
        EXPECT_TRUE (dialogs.getCalls().empty());
        EXPECT_EQ (next.getAction(), 0);
    }

    TEST_F (InstallHelpersTest, ACleanInstallNeverDeletesAnotherInstallationsFiles)
    {
        const auto older = makeOlderInstallation();
        // This version's own data exists, so its row comes first: the clean install is offered
        // only with the switch.
        platform::getUserDataFolder().getChildFile ("StyleDB").createDirectory();
        // With a database of our own, the first row becomes "Keep existing 3.0 data" instead of
        // the offer to copy.
        platform::getUserDataFolder().getChildFile ("StyleDB/StyleDatabase.xml").replaceWithText ("<db/>");
        createAppProperties();

        // The constructor argument is the clean install switch. With false, no dialog appears even
        // though an older installation is present.
        InstallHelpers without (false);
        without.runInstallCompletionDialog();
        EXPECT_TRUE (dialogs.getCalls().empty());

        InstallHelpers with (true);
        ScriptedDialogService::Answer clean;
        clean.result = 1;
        clean.action = [this]
        {
            auto* options = dynamic_cast<OptionDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (options, nullptr);
            EXPECT_EQ (options->getToggle (0)->getButtonText(), "Keep existing 3.0 data");
            // Row 1 is the clean install, which the check on getAction() below confirms as
            // cleanOwn.
            options->getToggle (1)->setToggleState (true, juce::sendNotification);
            options->getOkButton().triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        };
        dialogs.addAnswer (clean);
        with.runInstallCompletionDialog();
        EXPECT_EQ (with.getAction(), InstallHelpers::cleanOwn);
        with.doInstallCompletion();
        // One file from each of four older folders must still be there after the clean install has
        // run.
        for (auto* path : { "Brushes/tip.png", "Palettes/warm.pal", "StyleDB/Styles/ink.style", "StyleHistory/old.style" })
            EXPECT_TRUE (older.getChildFile (path).existsAsFile()) << path;
    }
}
