// The session flows against the fake service: login with the screen (scripted), the remembered
// login, the declined flag, the user data, logout; the password only in the credential store.
#include "tests/stock/StockTestSupport.h"
#include "platform/CredentialStore.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Writes the callbacks down in the order they arrive. Comparing the whole list catches a
        // missing, doubled or misplaced event in one check.
        struct Events : FotoliaStockListener
        {
            void stockLoggedIn (FotoliaStock&) override          { order.add ("in"); }
            void stockLoggedOut (FotoliaStock&) override         { order.add ("out"); }
            void stockDataSourceChanged (FotoliaStock&) override { order.add ("source"); }
            juce::StringArray order;
        };

        /** One showing of the screen: what it was given, and what the user enters. */
        struct ScreenCall { juce::String login, password; bool remember; };
        // With ok false the user cancelled, and the other fields are not handed to the caller.
        struct ScreenAnswer { bool ok; juce::String login, password; bool remember; };

        // Runs the stock against a fake service, with an in-memory credential store, a recording
        // dialog service and a scripted login screen in place of the real ones. A test fills
        // screenAnswers, calls the stock and then compares screenCalls, boxes(), events and the
        // service's methods.
        class SessionTest : public StockTest
        {
        protected:
            void SetUp() override
            {
                StockTest::SetUp();
                // Cleared here and again in TearDown, so no test starts from a login that another
                // one stored.
                AppSettings::remove (FotoliaStock::loginKey);
                AppSettings::remove (FotoliaStock::rememberLoginKey);
                service = std::make_unique<FakeFotoliaService> (folder);
                // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs
                // without its service.
                ASSERT_TRUE (service->isRunning());
                service->useFor();
                FotoliaStock::getInstance()->addListener (&events);
            }

            void TearDown() override
            {
                AppSettings::remove (FotoliaStock::loginKey);
                AppSettings::remove (FotoliaStock::rememberLoginKey);
                // Undone in the reverse of SetUp: the service was built on the base fixture's
                // folder, so it goes before the base tears down.
                service.reset();
                StockTest::TearDown();
            }

            FotoliaStock& stock()  { return *FotoliaStock::getInstance(); }

            // Joins title and message into one text per dialog, so one comparison checks the
            // wording, the order and that no other box appeared.
            juce::StringArray boxes() const
            {
                juce::StringArray texts;
                for (auto& c : dialogs.getCalls())
                    texts.add (c.title + ": " + c.message);
                return texts;
            }

            std::unique_ptr<FakeFotoliaService> service;
            // Each Scoped member refers to the object declared before it. Members are destroyed in
            // reverse order, so the installation ends before its object does; keep this order.
            platform::MemoryCredentialStore credentials;
            platform::InstalledCredentialStore::Scoped installedCredentials { credentials };
            ScriptedDialogService dialogs;
            ScopedDialogService installedDialogs { dialogs };
            // Both vectors stand before the screen that uses them through `this`, so they exist
            // for as long as it is installed.
            std::vector<ScreenCall> screenCalls;
            std::vector<ScreenAnswer> screenAnswers;
            InstalledLoginScreen::Scoped installedScreen { LoginScreen ([this] (juce::String& l, juce::String& p, bool& r, juce::Component*)
            {
                // Recorded before the references are overwritten, so a ScreenCall holds what the
                // stock passed in. Cancelled showings are recorded too.
                screenCalls.push_back ({ l, p, r });
                // Showing n takes answer n. A showing beyond the script counts as cancelled, which
                // also ends a login that keeps asking again.
                if (screenCalls.size() > screenAnswers.size() || ! screenAnswers[screenCalls.size() - 1].ok)
                    return false;
                const auto& a = screenAnswers[screenCalls.size() - 1];
                // The parameters are references, so this is how the entered values get back to the
                // stock.
                l = a.login; p = a.password; r = a.remember;
                return true;
            }) };
            Events events;
        };

    }

    TEST_F (SessionTest, AFailedLoginShowsTheCodeThenTheScreenAgainWithTheEnteredValues)
    {
        LogCapture log;
        // The service refuses the first password with code 4001 and accepts the second.
        screenAnswers = { { true, "ann", "wrong", true }, { true, "ann", "secret", true } };
        EXPECT_TRUE (stock().login (nullptr, false, true));

        ASSERT_EQ (screenCalls.size(), 2u);
        // Nothing is stored yet, so the first screen starts empty and unticked.
        EXPECT_EQ (screenCalls[0].login, "");
        EXPECT_FALSE (screenCalls[0].remember);
        EXPECT_EQ (screenCalls[1].login, "ann");
        // The refused password comes back as well, so the user can correct it instead of typing it
        // all again.
        EXPECT_EQ (screenCalls[1].password, "wrong");
        EXPECT_TRUE (screenCalls[1].remember);
        // Exactly one box: the second, successful attempt must not show any.
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont - Fotolia Browser: Fotolia login has failed with the following error code: 4001"));

        EXPECT_EQ (stock().getSessionId(), "S-ann");
        EXPECT_EQ (AppSettings::getString (FotoliaStock::loginKey), "ann");
        EXPECT_TRUE (AppSettings::getBool (FotoliaStock::rememberLoginKey));
        // Only the accepted password may reach the store, not the refused one.
        EXPECT_EQ (credentials.loadSecret (FotoliaStock::passwordKey), "secret");
        EXPECT_EQ (stock().getUserData().id, 77);
        // juce::String takes a plain char pointer as ASCII, so the name's non-ASCII bytes need
        // CharPointer_UTF8.
        EXPECT_EQ (stock().getLoginStatusText(), juce::String (juce::CharPointer_UTF8 ("Logged in as Ann M\xc3\xbcller")));
        // Two attempts, one event: listeners hear of the login only once it has succeeded.
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        // The user data is requested after the accepted login only; the refused one is followed
        // directly by the next loginUser.
        EXPECT_EQ (service->getMethods(), juce::StringArray ({ "xmlrpc.loginUser", "xmlrpc.loginUser", "xmlrpc.getUserData" }));

        // The password and the session id are in no settings file (the key is a setting) and,
        // like the key, in no log line.
        ASSERT_TRUE (getAppProperties()->saveIfNeeded());
        // Read from disk, hence the save before it. Changes still in memory would make the checks
        // below meaningless.
        const auto settingsText = getMainSettingsFile().loadFileAsString();
        // Shows that the login really reached this file; the searches for absent texts would also
        // pass on an empty one.
        EXPECT_TRUE (settingsText.contains ("fotolia.login"));
        for (auto* secret : { "secret", "wrong", "S-ann", "TESTKEY0123456789abcdefABCDEF012" })
        {
            // Only the key may pass while being in the file. For the passwords and the session id
            // the first half of the condition has to hold.
            EXPECT_TRUE (! settingsText.contains (secret) || juce::String (secret).startsWith ("TESTKEY")) << secret;
            EXPECT_EQ (log.count (secret), 0) << secret;
        }

        // Logged in: true at once, no screen, no event.
        EXPECT_TRUE (stock().login (nullptr, true, true));
        EXPECT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (events.order.size(), 1);
    }

    TEST_F (SessionTest, ThePasswordIsKeptOnlyWhenTheLoginIsRemembered)
    {
        // Sets up a remembered login by hand, so the first screen has something to be filled with.
        credentials.storeSecret (FotoliaStock::passwordKey, "old");
        AppSettings::set (FotoliaStock::rememberLoginKey, true);
        AppSettings::set (FotoliaStock::loginKey, "ann");
        screenAnswers = { { true, "ann", "secret", false } };
        EXPECT_TRUE (stock().login (nullptr, false, true));
        // The screen had the remembered password; unticked, it is forgotten.
        ASSERT_EQ (screenCalls.size(), 1u);
        EXPECT_EQ (screenCalls[0].password, "old");
        // The entry itself must be gone; clearing the flag alone would leave the password behind.
        EXPECT_TRUE (credentials.secrets.empty());
        // With true as the fallback a missing value would fail, so the flag has to be stored as
        // false.
        EXPECT_FALSE (AppSettings::getBool (FotoliaStock::rememberLoginKey, true));
        EXPECT_FALSE (stock().hasRememberedLogin());

        // Without the remember flag the screen gets no password.
        stock().logout();
        // The login above left the remember flag off. A password lying in the store must then not
        // reach the screen.
        credentials.storeSecret (FotoliaStock::passwordKey, "secret");
        // The first answer is used up, so this one serves the second showing and cancels it.
        screenAnswers.push_back ({ false, {}, {}, false });
        EXPECT_FALSE (stock().login (nullptr, false, true));
        ASSERT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (screenCalls[1].password, "");
    }

    TEST_F (SessionTest, TheRememberedLoginNeedsAllFourValues)
    {
        // One full set, then four rows that each lack exactly one value. A check that forgot one
        // of them would fail in that row alone.
        struct Case { bool remember; const char* login; const char* key; const char* password; bool expected; };
        const Case cases[] = {
            { true, "ann", "KEY", "secret", true },
            { false, "ann", "KEY", "secret", false },
            { true, "", "KEY", "secret", false },
            { true, "ann", "", "secret", false },
            { true, "ann", "KEY", "", false },
        };
        for (const auto& c : cases)
        {
            AppSettings::set (FotoliaStock::rememberLoginKey, c.remember);
            AppSettings::set (FotoliaStock::loginKey, c.login);
            AppSettings::set (FotoliaStock::apiKeyKey, c.key);
            // The password is stored only when it is not empty, so without this the last row would
            // still find the one from the row before.
            credentials.secrets.clear();
            if (*c.password != 0)
                credentials.storeSecret (FotoliaStock::passwordKey, c.password);
            EXPECT_EQ (stock().hasRememberedLogin(), c.expected) << c.login << "/" << c.key << "/" << c.password;
        }

        // An empty stored password sends nothing; a full set logs in silently and tells once.
        service->useFor();
        EXPECT_FALSE (stock().loginSilently (nullptr));
        // The last row left no password, and loginSilently has to notice that before it contacts
        // the service.
        EXPECT_TRUE (service->getMethods().isEmpty());
        credentials.storeSecret (FotoliaStock::passwordKey, "secret");
        EXPECT_TRUE (stock().loginSilently (nullptr));
        // Already logged in: true again, but without a second "in" event.
        EXPECT_TRUE (stock().loginSilently (nullptr));
        EXPECT_EQ (stock().getSessionId(), "S-ann");
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        EXPECT_TRUE (screenCalls.empty());
    }

    TEST_F (SessionTest, ACancelledScreenIsNotShownAgainUntilForced)
    {
        // No answers are scripted, so the showing counts as cancelled.
        EXPECT_FALSE (stock().login (nullptr, true, false));
        EXPECT_EQ (screenCalls.size(), 1u);
        EXPECT_TRUE (stock().isLoginDeclined());

        // The third argument is false, so the declined flag holds: the login fails at once and the
        // number of showings stays at 1.
        EXPECT_FALSE (stock().login (nullptr, true, false));
        EXPECT_EQ (screenCalls.size(), 1u);

        // Answers are matched by showing, and one has already taken place. The first entry only
        // fills its place; the second answers the forced showing.
        screenAnswers = { { false, {}, {}, false }, { true, "ann", "secret", false } };
        EXPECT_TRUE (stock().login (nullptr, true, true));
        EXPECT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        EXPECT_TRUE (service->getMethods().contains ("xmlrpc.loginUser"));

        // The browser opening anew clears the flag.
        stock().logout();
        stock().setLoginDeclined (false);
        EXPECT_FALSE (stock().login (nullptr, true, false));
        // Showing 3 has no answer and is cancelled, so login returns false. What counts is that
        // the screen appeared again.
        EXPECT_EQ (screenCalls.size(), 3u);
    }

    TEST_F (SessionTest, AUserDataFailureKeepsTheSession)
    {
        // The service accepts this login but refuses its user data with code 4003. Calling
        // openSession directly leaves out the screen and the events.
        EXPECT_TRUE (stock().openSession ("nodata", stock().getApiKey(), "secret", nullptr));
        EXPECT_TRUE (stock().isLoggedIn());
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont - Fotolia Browser: GetUserData command has failed with the following error code: 4003"));
        // With no user data there is no full name, so the text falls back on the login name.
        EXPECT_EQ (stock().getLoginStatusText(), "Logged in as nodata");
        EXPECT_TRUE (events.order.isEmpty());   // openSession tells nobody
    }

    TEST_F (SessionTest, LogoutClearsTheSessionAndTellsOnce)
    {
        // Without a session, logout sends no request and tells no listener.
        stock().logout();
        EXPECT_TRUE (service->getMethods().isEmpty());
        EXPECT_TRUE (events.order.isEmpty());

        screenAnswers = { { true, "ann", "secret", false } };
        ASSERT_TRUE (stock().login (nullptr, false, true));
        // The service's 0.8 differs from the default of 0.75, so the fall back to the default
        // after logout can be seen.
        EXPECT_EQ (stock().getCreditValue(), 0.8);
        stock().logout();
        EXPECT_FALSE (stock().isLoggedIn());
        // An id of 0 means no user data; the credit value, the subscription and the currency below
        // then return to their defaults.
        EXPECT_EQ (stock().getUserData().id, 0);
        EXPECT_EQ (stock().getCreditValue(), 0.75);
        EXPECT_FALSE (stock().hasSubscription());
        EXPECT_EQ (stock().getCurrencySymbol(), "");
        EXPECT_EQ (stock().getLoginStatusText(), "");
        EXPECT_EQ (events.order, juce::StringArray ({ "in", "out" }));
        EXPECT_EQ (service->getMethods()[service->getMethods().size() - 1], "xmlrpc.logoutUser");

        // A refused logout keeps the session.
        stock().setSessionId ("S-stuck");
        stock().logout();
        EXPECT_EQ (stock().getSessionId(), "S-stuck");
        // The only box of the whole test, so the login and the first logout showed none.
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont: Fotolia logout has failed with the following error code: 4002"));
        // Still just "in" and "out": a refused logout is not announced.
        EXPECT_EQ (events.order.size(), 2);
    }

    TEST_F (SessionTest, WithoutAProtectedStoreNothingIsRemembered)
    {
        // With nullptr installed, getCredentialStore() no longer gives the fixture's in-memory
        // store but the system's own.
        platform::InstalledCredentialStore::Scoped none { nullptr };
        // No keyring in the test's session: the system store keeps nothing and answers nothing.
        if (platform::getCredentialStore().isAvailable())
            GTEST_SKIP() << "a keyring answers on this session bus";
        screenAnswers = { { true, "ann", "secret", true } };
        // The login itself must succeed although the password cannot be kept.
        EXPECT_TRUE (stock().login (nullptr, false, true));
        EXPECT_EQ (platform::getCredentialStore().loadSecret (FotoliaStock::passwordKey), "");
        // The user ticked "remember", but a remembered login also needs a stored password, and
        // there is none.
        EXPECT_FALSE (stock().hasRememberedLogin());
    }
}

// The remembered password in a real Secret Service: a private session bus and a keyring daemon of
// the test's own, with its own home and an unlocked login collection.
#include "tests/kit/PrivateDisplay.h"
#if __has_include(<gio/gio.h>)
 #include <gio/gio.h>
 // Stays undefined without the header. An undefined name counts as 0 in #if, so PrivateKeyring
 // then compiles without its bus code and gives a reason to skip.
 #define QUILL_TEST_HAS_GIO 1
#endif
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill::test
{
    namespace
    {
        /** A child whose standard input and output are pipes of ours; it gets SIGTERM when this
            process dies. */
        struct Spawned
        {
            pid_t pid = -1;
            // -1 marks an end that is not open, so that closeInput and stop do not close a
            // descriptor twice.
            int in = -1, out = -1;

            // True means only that the fork worked. A program that cannot be executed ends with
            // 127, which the caller notices later: readLine gets the end of the pipe and returns
            // an empty line.
            bool start (const std::vector<std::string>& args, const std::vector<std::string>& env)
            {
                int toChild[2], fromChild[2];
                // Close-on-exec keeps the pipe ends out of other programs this process starts. A
                // stray copy of a write end would keep the reader from ever seeing the end of
                // input.
                if (pipe2 (toChild, O_CLOEXEC) != 0)
                    return false;
                if (pipe2 (fromChild, O_CLOEXEC) != 0)
                {
                    ::close (toChild[0]);
                    ::close (toChild[1]);
                    return false;
                }
                // Built before the fork, because the child of a process with several threads may
                // only make async-signal-safe calls, and allocating memory is not one. The
                // pointers stay valid as args and env outlive the call.
                std::vector<char*> argv, envp;
                for (auto& a : args) argv.push_back (const_cast<char*> (a.c_str()));
                for (auto& e : env)  envp.push_back (const_cast<char*> (e.c_str()));
                argv.push_back (nullptr);
                envp.push_back (nullptr);
                // Taken before the fork, so the child can tell whether its parent is still the
                // same process.
                const pid_t parent = getpid();
                pid = fork();
                if (pid == 0)
                {
                    prctl (PR_SET_PDEATHSIG, SIGTERM);
                    // If the parent died before prctl took effect, no signal will come. The child
                    // then has a different parent and ends by itself.
                    if (getppid() != parent)
                        _exit (1);
                    // The copies made by dup2 do not carry close-on-exec, so descriptors 0 and 1
                    // survive execve while the original pipe ends do not.
                    dup2 (toChild[0], 0);
                    dup2 (fromChild[1], 1);
                    const int null = ::open ("/dev/null", O_WRONLY);
                    dup2 (null, 2);
                    // Closes whatever else was inherited without the flag. It must follow the dup2
                    // calls, which still need the originals.
                    close_range (3, ~0u, 0);
                    execve (argv[0], argv.data(), envp.data());
                    // Reached only when execve fails. _exit leaves out the exit handlers and the
                    // stdio buffers copied from the parent.
                    _exit (127);
                }
                ::close (toChild[0]);
                ::close (fromChild[1]);
                in = toChild[1];
                // The parent keeps one end of each pipe and has closed the child's ends, so a read
                // here sees the end once the child's side is closed.
                out = fromChild[0];
                return pid > 0;
            }

            /** The first line it writes, waiting at most `timeoutMs`. */
            std::string readLine (int timeoutMs)
            {
                std::string line;
                const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
                for (char c; juce::Time::getMillisecondCounter() < end;)
                {
                    pollfd p { out, POLLIN, 0 };
                    // Waits in slices of 100 ms so the deadline is looked at again even when the
                    // child stays silent.
                    if (poll (&p, 1, 100) <= 0)
                        continue;
                    // Reads single bytes so nothing after the line break is taken from the pipe.
                    // At the end of the pipe it returns what has arrived so far, possibly nothing.
                    if (::read (out, &c, 1) != 1 || c == '\n')
                        return line;
                    line += c;
                }
                // On a timeout a half-read line is dropped, so the caller does not take part of an
                // address for the whole.
                return {};
            }

            // Closing the pipe is what tells the child that its input is complete.
            void closeInput()
            {
                if (in >= 0)
                    ::close (in);
                in = -1;
            }

            void stop()
            {
                // Both pipes are closed first, so a child waiting on them does not hold up its own
                // end.
                closeInput();
                if (out >= 0)
                    ::close (out);
                out = -1;
                endChildWithin (pid, 5000);
                pid = -1;
            }
        };

        // Brings up a bus, then a keyring daemon on it, then points this process at that bus. A
        // step that fails leaves ready false and its reason in whyNot, which the test gives as its
        // skip message; the destructor also runs after such a partial start.
        class PrivateKeyring
        {
        public:
            PrivateKeyring()
            {
                // Checked before a folder is made or a child started, so a machine without these
                // programs is left untouched.
                for (auto* program : { "/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon" })
                    if (access (program, X_OK) != 0)
                    {
                        whyNot = juce::String (program) + " is not installed (Debian's dbus-daemon and gnome-keyring)";
                        return;
                    }
               #if ! QUILL_TEST_HAS_GIO
                whyNot = "built without GIO";
               #else
                // The process id keeps test processes running side by side apart. An old folder
                // under the same id is deleted first, since a keyring left in it would have
                // contents of its own.
                folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("quill-keyring-" + juce::String ((int) getpid()));
                folder.deleteRecursively();
                for (auto* sub : { "home", "data", "config", "run" })
                    folder.getChildFile (sub).createDirectory();
                ::chmod (folder.getChildFile ("run").getFullPathName().toRawUTF8(), 0700);

                // A bus of its own with no services to start: only the daemon below answers.
                const auto run = folder.getChildFile ("run").getFullPathName();
                const auto config = folder.getChildFile ("bus.conf");
                config.replaceWithText ("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                        "<busconfig><type>session</type><listen>unix:dir=" + run + "</listen><auth>EXTERNAL</auth>"
                                        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                                        false, false, "\n");
                // The children get exactly these variables and inherit none. With home, data and
                // config inside the folder, the daemon works on files there and not on the user's
                // own keyring.
                const std::vector<std::string> env = {
                    "PATH=/usr/bin:/bin",
                    "HOME=" + folder.getChildFile ("home").getFullPathName().toStdString(),
                    "XDG_DATA_HOME=" + folder.getChildFile ("data").getFullPathName().toStdString(),
                    "XDG_CONFIG_HOME=" + folder.getChildFile ("config").getFullPathName().toStdString(),
                    "XDG_RUNTIME_DIR=" + run.toStdString() };
                // --nofork keeps the daemon as our direct child, so the pid that stop() uses is
                // the right one. --print-address=1 writes the address to descriptor 1, the pipe
                // that readLine reads.
                if (! bus.start ({ "/usr/bin/dbus-daemon", "--config-file=" + config.getFullPathName().toStdString(),
                                   "--nofork", "--print-address=1" }, env))
                {
                    whyNot = "dbus-daemon did not start";
                    return;
                }
                address = bus.readLine (10000);
                // Empty covers both a timeout and a daemon that ended without writing anything.
                if (address.empty())
                {
                    whyNot = "dbus-daemon gave no address";
                    return;
                }

                // --unlock reads the login collection's password from its input (and makes the
                // collection, the default one, when there is none).
                auto keyringEnv = env;
                // Known only once the bus has given its address, which is why the keyring is
                // started second.
                keyringEnv.push_back ("DBUS_SESSION_BUS_ADDRESS=" + address);
                // --foreground serves the same purpose as --nofork above: the process started is
                // the one to be stopped.
                if (! keyring.start ({ "/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets" }, keyringEnv))
                {
                    whyNot = "gnome-keyring-daemon did not start";
                    return;
                }
                // One byte less than sizeof is written, because the terminating zero would
                // otherwise become part of the password.
                const char password[] = "quill-test-login";
                (void) ! ::write (keyring.in, password, sizeof (password) - 1);
                // The end of input completes the password; with the pipe left open the daemon
                // could go on waiting for more.
                keyring.closeInput();

                // Saved before it is overwritten; hadAddress tells a variable that was set but
                // empty from one that was not set.
                if (const char* old = std::getenv ("DBUS_SESSION_BUS_ADDRESS"))
                    previousAddress = old, hadAddress = true;
                // Has to come before waitForSecretService, whose connection to the session bus is
                // found through this variable.
                setenv ("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
                if (! waitForSecretService (10000))
                {
                    whyNot = "the keyring did not take the Secret Service name";
                    return;
                }
                // Set last, so ready means that the service name is taken and not just that the
                // processes run.
                ready = true;
               #endif
            }

            ~PrivateKeyring()
            {
               #if QUILL_TEST_HAS_GIO
                // The process's session connection goes first, and without ending the process as
                // GDBus would when the bus closes underneath it.
                if (! address.empty())
                    if (auto* connection = g_bus_get_sync (G_BUS_TYPE_SESSION, nullptr, nullptr))
                    {
                        // Connections from g_bus_get_sync end the process on close by default, so
                        // this is turned off before closing.
                        g_dbus_connection_set_exit_on_close (connection, FALSE);
                        g_dbus_connection_close_sync (connection, nullptr, nullptr);
                        // The call returned a new reference to the shared connection; only that
                        // reference is given up here.
                        g_object_unref (connection);
                    }
               #endif
                // The keyring is a client of the bus, so it is stopped while the bus still runs.
                keyring.stop();
                bus.stop();
                if (hadAddress)
                    setenv ("DBUS_SESSION_BUS_ADDRESS", previousAddress.c_str(), 1);
                else
                    unsetenv ("DBUS_SESSION_BUS_ADDRESS");
                // A constructor that returned early never set the folder, and a default File must
                // not be deleted.
                if (folder != juce::File())
                    folder.deleteRecursively();
            }

            bool ready = false;
            juce::String whyNot;

        private:
           #if QUILL_TEST_HAS_GIO
            // The daemon takes its name some time after it was started, so this asks the bus every
            // 50 ms until the name has an owner or the time is up.
            static bool waitForSecretService (int timeoutMs)
            {
                auto* connection = g_bus_get_sync (G_BUS_TYPE_SESSION, nullptr, nullptr);
                if (connection == nullptr)
                    return false;
                // Should the bus go away while waiting, the test process must not be ended with
                // it.
                g_dbus_connection_set_exit_on_close (connection, FALSE);
                bool owned = false;
                for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
                     ! owned && juce::Time::getMillisecondCounter() < end;)
                {
                    // Asking for the owner does not start a service. A failed call returns null
                    // and counts as "not yet", so the loop simply tries again.
                    if (auto* reply = g_dbus_connection_call_sync (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                   "org.freedesktop.DBus", "NameHasOwner",
                                                                   g_variant_new ("(s)", "org.freedesktop.secrets"),
                                                                   G_VARIANT_TYPE ("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr))
                    {
                        gboolean has = FALSE;
                        g_variant_get (reply, "(b)", &has);
                        g_variant_unref (reply);
                        owned = has != FALSE;
                    }
                    if (! owned)
                        juce::Thread::sleep (50);
                }
                // Gives up the reference but does not close the connection; the destructor does
                // that.
                g_object_unref (connection);
                return owned;
            }
           #endif

            juce::File folder;
            Spawned bus, keyring;
            std::string address, previousAddress;
            bool hadAddress = false;
        };
    }

    TEST_F (SessionTest, TheRememberedPasswordLivesInTheSecretService)
    {
        // Declared first and so destroyed last: the bus outlives the Scoped below, which ends
        // before it.
        PrivateKeyring keyring;
        if (! keyring.ready)
            GTEST_SKIP() << keyring.whyNot;
        // Replaces the fixture's in-memory store with the system's, which now finds the private
        // keyring through the changed address.
        const platform::InstalledCredentialStore::Scoped system { nullptr };
        auto& store = platform::getCredentialStore();
        if (! store.isAvailable())
            GTEST_SKIP() << "built without libsecret: no Secret Service store";
        // The keyring is new and holds no such entry, so removing a missing secret has to count as
        // success.
        ASSERT_TRUE (store.removeSecret (FotoliaStock::passwordKey));

        // A remembered login stores the password in the keyring, not in the settings.
        screenAnswers = { { true, "ann", "secret", true } };
        ASSERT_TRUE (stock().login (nullptr, false, true));
        EXPECT_EQ (store.loadSecret (FotoliaStock::passwordKey), "secret");
        // Looks in the settings under the same key, which must have stayed empty.
        EXPECT_EQ (AppSettings::getString (FotoliaStock::passwordKey), "");

        // Read back: the next session logs in silently with it.
        stock().logout();
        // Logging out ends the session but keeps the login, the flag and the stored password.
        ASSERT_TRUE (stock().hasRememberedLogin());
        EXPECT_TRUE (stock().loginSilently (nullptr));
        EXPECT_EQ (stock().getSessionId(), "S-ann");
        // Still the one showing from the first login, so the password came from the keyring.
        EXPECT_EQ (screenCalls.size(), 1u);

        // A login without "remember" deletes it from the keyring.
        stock().logout();
        // Serves the second showing; the silent login in between used no answer.
        screenAnswers.push_back ({ true, "ann", "secret", false });
        ASSERT_TRUE (stock().login (nullptr, false, true));
        // A missing secret reads as an empty text, which also makes hasRememberedLogin false.
        EXPECT_EQ (store.loadSecret (FotoliaStock::passwordKey), "");
        EXPECT_FALSE (stock().hasRememberedLogin());
    }
}
