// The legal statement and the release notes at start-up and from the menu.

#include "app/startup/EULAWindow.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace quill::test
{
    namespace
    {
        const juce::String agreementText = "The legal statement of the test.";
        const juce::String notesText = "What is new in the test.";
    }

    // The flag that lets the window show only once per run belongs to the process, not to a test.
    // It is reset before and after each test, so none inherits it from another or leaves it set.
    struct AgreementTest : StartupTest
    {
        AgreementTest()     { resetReleaseNotesShownFlag(); }
        ~AgreementTest() override { resetReleaseNotesShownFlag(); }

        /** Runs the start-up call with one scripted answer; which page the window showed. */
        juce::String run (int answer, bool& quit, bool force = false, const juce::String& notes = notesText,
                          std::function<void (EULAWindow&)> act = {})
        {
            // Stays empty when no window asks anything, which is how the tests recognise that
            // nothing was shown.
            juce::String shown;
            ScriptedDialogService::Answer a;
            a.result = answer;
            a.action = [this, &shown, act]
            {
                auto* window = dynamic_cast<EULAWindow*> (dialogs.getCalls().back().parent);
                // On failure this returns from the lambda only. The page name then stays empty, so
                // the caller's comparison fails as well.
                ASSERT_NE (window, nullptr);
                EXPECT_EQ (window->getWidth(), 600);
                EXPECT_EQ (window->getHeight(), 450);
                // Read before the extra action runs, because that action may turn the page.
                shown = window->isAgreementShown() ? "agreement" : "notes";
                if (act)
                    act (*window);
            };
            // Drops the calls of earlier runs, so that an empty list afterwards means this run
            // showed nothing.
            dialogs.clear();
            dialogs.addAnswer (a);
            showReleaseNotesAndAgreement (quit, force, agreementText, notes);
            // Lets the next run in the same test show the window again. A test of the once-per-run
            // rule therefore has to call the function directly.
            resetReleaseNotesShownFlag();
            return shown;
        }
    };

    TEST_F (AgreementTest, QuitOnTheFirstStartEndsTheProgramAndAcceptIsNotAskedAgain)
    {
        bool quit = false;
        EXPECT_EQ (run (0, quit), "agreement");
        EXPECT_TRUE (quit);
        EXPECT_FALSE (AppSettings::getBool ("agreement.accepted"));
        ASSERT_FALSE (dialogs.getCalls().empty());
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");

        // The variable is still true from the first run, so the false expected below shows that
        // the call itself writes it on acceptance.
        EXPECT_EQ (run (2, quit), "agreement");
        EXPECT_FALSE (quit);
        EXPECT_TRUE (AppSettings::getBool ("agreement.accepted"));
        EXPECT_EQ (AppSettings::getString ("agreement.lastversion"), "3.0.4990");

        EXPECT_EQ (run (2, quit), "");
        EXPECT_TRUE (dialogs.getCalls().empty()) << "accepted and current: nothing shows";
    }

    TEST_F (AgreementTest, AcceptTurnsToTheReleaseNotesPage)
    {
        bool quit = false;
        bool turned = false;
        run (2, quit, false, notesText, [&turned] (EULAWindow& w)
        {
            // triggerClick only posts the click, so the message loop has to run briefly before the
            // page can have turned.
            w.findButton ("Accept")->triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            turned = ! w.isAgreementShown();
        });
        EXPECT_TRUE (turned);
    }

    TEST_F (AgreementTest, TheReleaseNotesShowOncePerNewerVersionAndClosingThemNeverQuits)
    {
        AppSettings::set ("agreement.accepted", true);
        struct Case { const char* stored; bool shows; };
        // The stored version is compared with the current 3.0.4990 and the notes show only when it
        // is older. An empty value counts as older; a newer build and the shorter "3.0" do not.
        const Case cases[] = { { "", true }, { "2.9.10", true }, { "3.0.4000", true },
                               { "3.0.4990", false }, { "3.0.5000", false }, { "3.0", false } };
        for (const auto& c : cases)
        {
            AppSettings::set ("agreement.lastversion", c.stored);
            // Starts as true, so the false expected after the call is the call's own doing, also
            // in the cases where no window appears.
            bool quit = true;
            // Closed with Escape or the close button: the result is 0.
            EXPECT_EQ (run (0, quit), c.shows ? "notes" : "") << c.stored;
            EXPECT_FALSE (quit) << c.stored;
            EXPECT_EQ (AppSettings::getString ("agreement.lastversion"), c.stored) << "closing confirms nothing";
        }
        AppSettings::set ("agreement.lastversion", "3.0.4000");
        bool quit = true;
        // Result 2 confirms the notes and stores the current version, which is why the run after
        // it shows nothing. Closing with 0 above left the stored version alone, so those notes
        // would come again.
        EXPECT_EQ (run (2, quit), "notes");
        EXPECT_FALSE (quit);
        EXPECT_EQ (AppSettings::getString ("agreement.lastversion"), "3.0.4990");
        EXPECT_EQ (run (2, quit), "");

        // An update without a release-notes text shows nothing.
        AppSettings::set ("agreement.lastversion", "3.0.4000");
        EXPECT_EQ (run (2, quit, false, {}), "");
    }

    TEST_F (AgreementTest, TheMenuCommandShowsTheNotesEvenWhenCurrentAndLeavesTheAgreementAlone)
    {
        AppSettings::set ("agreement.accepted", true);
        AppSettings::set ("agreement.lastversion", "3.0.4990");
        bool quit = false;
        // The forced call shows the notes although the stored version is current, and its answer 0
        // neither asks to quit nor withdraws the earlier acceptance.
        EXPECT_EQ (run (0, quit, true), "notes");
        EXPECT_TRUE (AppSettings::getBool ("agreement.accepted"));

        // Start-up shows the window once per run; the menu command any time.
        dialogs.addAnswer (2);
        // An old version makes the notes due, so only the once-per-run flag can hold back the
        // second of the two direct calls below.
        AppSettings::set ("agreement.lastversion", "1.0");
        showReleaseNotesAndAgreement (quit, false, agreementText, notesText);
        // The list still holds the call from the forced run, so the count is compared with itself
        // before and after rather than with a fixed number.
        const auto shownOnce = dialogs.getCalls().size();
        showReleaseNotesAndAgreement (quit, false, agreementText, notesText);
        EXPECT_EQ (dialogs.getCalls().size(), shownOnce);
    }

    TEST_F (AgreementTest, Screenshots)
    {
        // Declared before the window, so it is in place when the window is built and outlives it.
        const PinnedLookAndFeel pinned;
        {
            EULAWindow window (EULAWindow::loadBuiltInText ("EULA.txt"), EULAWindow::loadBuiltInText ("Release notes.txt"));
            EXPECT_TRUE (window.hasReleaseNotes());
            window.showAgreement();
            expectPicture (window, "startup", "agreement", PictureBackground::none);
            window.showReleaseNotes();
            expectPicture (window, "startup", "release-notes", PictureBackground::none);
        }
    }
}
