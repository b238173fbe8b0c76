// The update check against a server of the test's own on 127.0.0.1.

#include "app/startup/UpdateChecker.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/app/startup/StartupTestSupport.h"
#include <atomic>

namespace quill::test
{
    namespace
    {
        /** Answers every request with the version file's text; counts the requests. */
        class VersionSite : private juce::Thread
        {
        public:
            // Port 0 lets the system pick a free one. The listener is bound before the thread
            // starts and before the constructor returns, so getAddress() gives the real port from
            // the start.
            VersionSite() : juce::Thread ("Test Version Site")
            {
                listener.createListener (0, "127.0.0.1");
                startThread();
            }
            ~VersionSite() override
            {
                // The order matters: the flag is set first, then closing the listener wakes the
                // thread from its wait for a connection, and it finds the flag and leaves. The
                // thread must have ended before the members it uses are destroyed.
                signalThreadShouldExit();
                listener.close();
                stopThread (2000);
            }

            juce::String getAddress() const         { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }
            // The test's thread writes the body while the server's thread may be reading it, hence
            // the lock. A new text counts from the next request on.
            void setBody (const juce::String& text) { const juce::ScopedLock sl (lock); body = text; }
            int getRequests() const                 { return requests.load(); }
            juce::String getLastPath() const        { const juce::ScopedLock sl (lock); return lastPath; }

        private:
            void run() override
            {
                while (! threadShouldExit())
                {
                    // Null comes back when the listener is closed or the wait fails; the loop then
                    // looks at the exit flag again.
                    std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
                    if (client == nullptr)
                        continue;
                    char buffer[2048] = {};
                    client->waitUntilReady (true, 2000);
                    // The read takes what has arrived without waiting for a full buffer. It gives
                    // a negative count on an error, which the next line turns into an empty
                    // request.
                    const int n = client->read (buffer, sizeof (buffer) - 1, false);
                    const juce::String request (buffer, (size_t) juce::jmax (0, n));
                    juce::String text;
                    {
                        // Held just long enough to note the path and copy the body, so a slow
                        // client does not block setBody() or getLastPath().
                        const juce::ScopedLock sl (lock);
                        // "GET /a.txt HTTP/1.0" gives "/a.txt"; a request without "GET " gives an
                        // empty path.
                        lastPath = request.fromFirstOccurrenceOf ("GET ", false, false).upToFirstOccurrenceOf (" ", false, false);
                        text = body;
                    }
                    // Counted before the reply is written, so once the checker has its answer the
                    // test already sees the new number.
                    ++requests;
                    // Content-Length counts bytes, so the text becomes UTF-8 before its size is
                    // taken.
                    const auto bytes = text.toStdString();
                    const auto reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                       + std::to_string (bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes;
                    client->write (reply.data(), (int) reply.size());
                    client->close();
                }
            }

            juce::StreamingSocket listener;
            juce::CriticalSection lock;
            juce::String body, lastPath;
            std::atomic<int> requests { 0 };
        };

        // The spaces around the version are deliberate: the tests expect "3.1.100" to be stored
        // without them. An empty description leaves its element out altogether, and an empty
        // version leaves an element of blanks.
        juce::String versionFile (const juce::String& version, const juce::String& description = {})
        {
            return "<?xml version=\"1.0\"?>\n<info>\n  <version> " + version + " </version>\n"
                   + (description.isNotEmpty() ? "  <description>" + description + "</description>\n" : juce::String())
                   + "</info>\n";
        }
    }

    struct UpdateCheckerTest : StartupTest
    {
        UpdateCheckerTest()
        {
            // The site is a member and already listens when this body runs, so its port is known.
            // The clock is read through this at each call, so a test moves the checker's time by
            // adding to the member.
            AppSettings::set ("updatechecker.site", site.getAddress());
            checker.setClock ([this] { return clock; });
        }

        /** The update dialog was shown: the number of dialog calls titled "Quillmont". */
        int offers() const
        {
            // Counts since the last dialogs.clear(), so the expected numbers in a test grow from
            // step to step.
            int n = 0;
            for (const auto& c : dialogs.getCalls())
                if (c.kind == ScriptedDialogService::Kind::dialog && c.title == "Quillmont")
                    ++n;
            return n;
        }

        /** Answers the next update dialog by pressing its button i (the toggle first set to toggleOn). */
        void pressButton (int index, bool toggleOn = true)
        {
            ScriptedDialogService::Answer a;
            a.result = 1;
            // Runs when the scripted service answers the dialog, which is when the dialog exists:
            // it is found as the parent of the latest recorded call. The answer must therefore be
            // queued before the check that opens the dialog.
            a.action = [this, index, toggleOn]
            {
                auto* d = dynamic_cast<UpdateCheckerDialog*> (dialogs.getCalls().back().parent);
                ASSERT_NE (d, nullptr);
                // No notification is sent, so the checker has to read the toggle's state from the
                // button itself.
                d->getToggle().setToggleState (toggleOn, juce::dontSendNotification);
                d->getButton (index).triggerClick();
                // triggerClick() only posts the click, so the message loop must run for it to
                // arrive before the dialog is answered.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            };
            dialogs.addAnswer (a);
        }

        VersionSite site;
        UpdateChecker checker;
        // Months count from 0 in juce::Time, so this is 10 June 2026, noon, local time.
        juce::Time clock { 2026, 5, 10, 12, 0, 0, 0, true };
    };

    TEST_F (UpdateCheckerTest, StartupChecksAtMostOnceInSevenDays)
    {
        site.setBody (versionFile ("3.1.100"));
        pressButton (1);   // remind me later
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (site.getRequests(), 1);
        EXPECT_EQ (site.getLastPath(), "/QuillmontVersionInfoXML.txt");
        EXPECT_EQ (offers(), 1);

        // After 6.9 days the server is not even asked. The next step makes it 7.1 days since the
        // first check, and the second request goes out.
        clock += juce::RelativeTime::days (6.9);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (site.getRequests(), 1);

        clock += juce::RelativeTime::days (0.2);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (site.getRequests(), 2);
    }

    TEST_F (UpdateCheckerTest, RemindLaterWaitsSevenDaysThenOffersEvenASkippedVersion)
    {
        site.setBody (versionFile ("3.1.100", "Faster strokes."));
        pressButton (2);   // skip this version
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (AppSettings::getString ("updatechecker.skipedversion.value"), "3.1.100");

        // A skipped version is not offered again at start-up; the menu command offers it.
        clock += juce::RelativeTime::days (8);
        // Eight days make the check due, so what holds the offer back here is the skipped version
        // and not the seven-day limit.
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (offers(), 1);
        pressButton (1);
        checker.checkForUpdatesNow();
        EXPECT_EQ (offers(), 2);
        // The clock stands at 10 + 8 = 18 June, and the stored month counts from 0 like the
        // clock's, hence the 5. Choosing the reminder also clears the skipped version.
        EXPECT_EQ (AppSettings::getString ("updatechecker.remindlater.value"), "2026/5/18");
        EXPECT_EQ (AppSettings::getString ("updatechecker.skipedversion.value"), "");

        // The reminder counts from its own date, whatever the last check was.
        AppSettings::set ("updatechecker.skipedversion.value", "3.1.100");
        // A last check at 0 makes the start-up check due at once, so the reminder alone decides.
        // It dates from 18 June: on 21 June, 3 days later, nothing is offered; on 26 June, 8 days
        // later, the version is offered although it is skipped.
        AppSettings::set ("updatechecker.lastcheckdate", 0.0);
        clock += juce::RelativeTime::days (3);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (offers(), 2) << "less than 7 days after the reminder date";
        AppSettings::set ("updatechecker.lastcheckdate", 0.0);
        clock += juce::RelativeTime::days (5);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (offers(), 3) << "the reminder is over, even though the version was skipped";

        // A newer version than the skipped one is offered.
        AppSettings::set ("updatechecker.remindlater.value", "");
        AppSettings::set ("updatechecker.skipedversion.value", "3.1.100");
        site.setBody (versionFile ("3.2"));
        clock += juce::RelativeTime::days (8);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (offers(), 4);
    }

    TEST_F (UpdateCheckerTest, UntickingTheToggleSwitchesTheStartupCheckOff)
    {
        site.setBody (versionFile ("4.0"));
        pressButton (1, false);
        checker.checkForUpdatesAtStartup();
        EXPECT_FALSE (checker.isEnabled());
        // Thirty days are past both seven-day waits, so the request count staying at 1 can only
        // come from the check being off.
        clock += juce::RelativeTime::days (30);
        checker.checkForUpdatesAtStartup();
        EXPECT_EQ (site.getRequests(), 1);

        AppSettings::set ("updatechecker.skipedversion.value", "4.0");
        // Switching the check on again also forgets the skipped version, so that version can be
        // offered once more.
        checker.setEnabled (true);
        EXPECT_EQ (AppSettings::getString ("updatechecker.skipedversion.value"), "");
    }

    TEST_F (UpdateCheckerTest, TheMenuCommandSaysWhenNothingIsNewAndStartupStaysSilent)
    {
        // An empty menuMessage means that the menu command shows no dialog at all. That goes for a
        // body without a version element or without XML, while a blank or malformed version does
        // bring a message.
        struct Case { juce::String body; juce::String menuMessage; };
        const Case cases[] = {
            { versionFile ("3.0.4990"), "Your Quillmont version is up-to-date." },
            { versionFile ("3.0.100"), "Your Quillmont version is up-to-date." },
            { versionFile (""), "Update information is not available. Please try again later." },
            { versionFile ("3.x; rm -rf"), "Update information is not available. Please try again later." },
            { "<info><other/></info>", "" },
            { "not xml at all", "" },
        };
        for (const auto& c : cases)
        {
            site.setBody (c.body);
            dialogs.clear();
            // Makes the start-up check due in every round; without it, the silence expected next
            // would also come from a check that never ran. The cleared dialog list keeps the
            // rounds apart.
            clock += juce::RelativeTime::days (8);
            checker.checkForUpdatesAtStartup();
            EXPECT_TRUE (dialogs.getCalls().empty()) << c.body;

            checker.checkForUpdatesNow();
            const auto boxes = callsOf (ScriptedDialogService::Kind::messageBox);
            if (c.menuMessage.isEmpty())
                EXPECT_TRUE (dialogs.getCalls().empty()) << c.body;
            else
            {
                ASSERT_EQ (boxes.size(), 1u) << c.body;
                EXPECT_EQ (boxes[0].message, c.menuMessage);
                EXPECT_EQ (boxes[0].title, "Quillmont");
            }
        }
    }

    TEST_F (UpdateCheckerTest, NoSiteOrAnUnreachableOneIsSilent)
    {
        // No address, a port where no server is expected, and an address without a scheme. Each
        // replaces the one the constructor stored, so the test's own site must see no request.
        for (const juce::String address : { juce::String(), juce::String ("http://127.0.0.1:1"), juce::String ("127.0.0.1:80") })
        {
            AppSettings::set ("updatechecker.site", address);
            // Reset in each round so that the start-up check is due and really tries the address.
            AppSettings::set ("updatechecker.lastcheckdate", 0.0);
            checker.checkForUpdatesAtStartup();
            checker.checkForUpdatesNow();
            EXPECT_TRUE (dialogs.getCalls().empty()) << address;
        }
        EXPECT_EQ (site.getRequests(), 0);
    }

    TEST_F (UpdateCheckerTest, DialogLayoutAndScreenshot)
    {
        // Declared before the dialogs so that the pinned typeface is in force for their whole
        // life.
        const PinnedLookAndFeel pinned;
        {
            UpdateCheckerDialog plain (UpdateInfo::parse (versionFile ("3.1")), false);
            EXPECT_EQ (plain.getHeight(), 200);
            EXPECT_FALSE (plain.getToggle().isVisible());
            EXPECT_EQ (plain.getButton (0).getBounds(), juce::Rectangle<int> (5, 75, 390, 26));

            UpdateCheckerDialog described (UpdateInfo::parse (versionFile ("3.1", "Faster strokes.")), true);
            EXPECT_EQ (described.getHeight(), 230);
            // The buttons stand 31 pixels apart, 26 high with a gap of 5, so the third lies 2 * 31
            // = 62 below the first and the toggle 3 * 31 = 93. The toggle ends at 115 + 93 + 21 =
            // 229, just inside the height of 230.
            EXPECT_EQ (described.getButton (2).getBounds(), juce::Rectangle<int> (5, 115 + 62, 390, 26));
            EXPECT_EQ (described.getToggle().getBounds(), juce::Rectangle<int> (5, 115 + 93, 390, 21));
            juce::Image image (juce::Image::ARGB, described.getWidth(), described.getHeight(), true);
            {
                // The block ends the Graphics before the image is compared, so all drawing is
                // finished by then. The grey goes in first to give pixels the dialog leaves
                // unpainted a fixed colour.
                juce::Graphics g (image);
                g.fillAll (juce::Colour (0xffd3d3d3));
                described.paintEntireComponent (g, true);
            }
            expectMatchesGolden (XImage (image), "startup", "update-dialog");
        }
    }
}
