// The session flows against the fake service: login with the screen (scripted), the remembered
// login, the declined flag, the user data, logout; the password only in the credential store.
#include "tests/stock/StockTestSupport.h"
#include "platform/CredentialStore.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScriptedDialogService.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        struct Events : FotoliaStockListener
        {
            void stockLoggedIn (FotoliaStock&) override          { order.add ("in"); }
            void stockLoggedOut (FotoliaStock&) override         { order.add ("out"); }
            void stockDataSourceChanged (FotoliaStock&) override { order.add ("source"); }
            juce::StringArray order;
        };

        /** One showing of the screen: what it was given, and what the user enters. */
        struct ScreenCall { juce::String login, password; bool remember; };
        struct ScreenAnswer { bool ok; juce::String login, password; bool remember; };

        class SessionTest : public StockTest
        {
        protected:
            void SetUp() override
            {
                StockTest::SetUp();
                AppSettings::remove (FotoliaStock::loginKey);
                AppSettings::remove (FotoliaStock::rememberLoginKey);
                service = std::make_unique<FakeFotoliaService> (folder);
                ASSERT_TRUE (service->isRunning());
                service->useFor();
                FotoliaStock::getInstance()->addListener (&events);
            }

            void TearDown() override
            {
                AppSettings::remove (FotoliaStock::loginKey);
                AppSettings::remove (FotoliaStock::rememberLoginKey);
                service.reset();
                StockTest::TearDown();
            }

            FotoliaStock& stock()  { return *FotoliaStock::getInstance(); }

            juce::StringArray boxes() const
            {
                juce::StringArray texts;
                for (auto& c : dialogs.getCalls())
                    texts.add (c.title + ": " + c.message);
                return texts;
            }

            std::unique_ptr<FakeFotoliaService> service;
            platform::MemoryCredentialStore credentials;
            platform::InstalledCredentialStore::Scoped installedCredentials { credentials };
            ScriptedDialogService dialogs;
            ScopedDialogService installedDialogs { dialogs };
            std::vector<ScreenCall> screenCalls;
            std::vector<ScreenAnswer> screenAnswers;
            InstalledLoginScreen::Scoped installedScreen { LoginScreen ([this] (juce::String& l, juce::String& p, bool& r, juce::Component*)
            {
                screenCalls.push_back ({ l, p, r });
                if (screenCalls.size() > screenAnswers.size() || ! screenAnswers[screenCalls.size() - 1].ok)
                    return false;
                const auto& a = screenAnswers[screenCalls.size() - 1];
                l = a.login; p = a.password; r = a.remember;
                return true;
            }) };
            Events events;
        };

    }

    TEST_F (SessionTest, AFailedLoginShowsTheCodeThenTheScreenAgainWithTheEnteredValues)
    {
        LogCapture log;
        screenAnswers = { { true, "ann", "wrong", true }, { true, "ann", "secret", true } };
        EXPECT_TRUE (stock().login (nullptr, false, true));

        ASSERT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (screenCalls[0].login, "");
        EXPECT_FALSE (screenCalls[0].remember);
        EXPECT_EQ (screenCalls[1].login, "ann");
        EXPECT_EQ (screenCalls[1].password, "wrong");
        EXPECT_TRUE (screenCalls[1].remember);
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont - Fotolia Browser: Fotolia login has failed with the following error code: 4001"));

        EXPECT_EQ (stock().getSessionId(), "S-ann");
        EXPECT_EQ (AppSettings::getString (FotoliaStock::loginKey), "ann");
        EXPECT_TRUE (AppSettings::getBool (FotoliaStock::rememberLoginKey));
        EXPECT_EQ (credentials.loadSecret (FotoliaStock::passwordKey), "secret");
        EXPECT_EQ (stock().getUserData().id, 77);
        EXPECT_EQ (stock().getLoginStatusText(), juce::String (juce::CharPointer_UTF8 ("Logged in as Ann M\xc3\xbcller")));
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        EXPECT_EQ (service->getMethods(), juce::StringArray ({ "xmlrpc.loginUser", "xmlrpc.loginUser", "xmlrpc.getUserData" }));

        // The password and the session id are in no settings file (the key is a setting) and,
        // like the key, in no log line.
        ASSERT_TRUE (getAppProperties()->saveIfNeeded());
        const auto settingsText = getMainSettingsFile().loadFileAsString();
        EXPECT_TRUE (settingsText.contains ("fotolia.login"));
        for (auto* secret : { "secret", "wrong", "S-ann", "TESTKEY0123456789abcdefABCDEF012" })
        {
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
        credentials.storeSecret (FotoliaStock::passwordKey, "old");
        AppSettings::set (FotoliaStock::rememberLoginKey, true);
        AppSettings::set (FotoliaStock::loginKey, "ann");
        screenAnswers = { { true, "ann", "secret", false } };
        EXPECT_TRUE (stock().login (nullptr, false, true));
        // The screen had the remembered password; unticked, it is forgotten.
        ASSERT_EQ (screenCalls.size(), 1u);
        EXPECT_EQ (screenCalls[0].password, "old");
        EXPECT_TRUE (credentials.secrets.empty());
        EXPECT_FALSE (AppSettings::getBool (FotoliaStock::rememberLoginKey, true));
        EXPECT_FALSE (stock().hasRememberedLogin());

        // Without the remember flag the screen gets no password.
        stock().logout();
        credentials.storeSecret (FotoliaStock::passwordKey, "secret");
        screenAnswers.push_back ({ false, {}, {}, false });
        EXPECT_FALSE (stock().login (nullptr, false, true));
        ASSERT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (screenCalls[1].password, "");
    }

    TEST_F (SessionTest, TheRememberedLoginNeedsAllFourValues)
    {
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
            credentials.secrets.clear();
            if (*c.password != 0)
                credentials.storeSecret (FotoliaStock::passwordKey, c.password);
            EXPECT_EQ (stock().hasRememberedLogin(), c.expected) << c.login << "/" << c.key << "/" << c.password;
        }

        // An empty stored password sends nothing; a full set logs in silently and tells once.
        service->useFor();
        EXPECT_FALSE (stock().loginSilently (nullptr));
        EXPECT_TRUE (service->getMethods().isEmpty());
        credentials.storeSecret (FotoliaStock::passwordKey, "secret");
        EXPECT_TRUE (stock().loginSilently (nullptr));
        EXPECT_TRUE (stock().loginSilently (nullptr));
        EXPECT_EQ (stock().getSessionId(), "S-ann");
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        EXPECT_TRUE (screenCalls.empty());
    }

    TEST_F (SessionTest, ACancelledScreenIsNotShownAgainUntilForced)
    {
        EXPECT_FALSE (stock().login (nullptr, true, false));
        EXPECT_EQ (screenCalls.size(), 1u);
        EXPECT_TRUE (stock().isLoginDeclined());

        EXPECT_FALSE (stock().login (nullptr, true, false));
        EXPECT_EQ (screenCalls.size(), 1u);

        screenAnswers = { { false, {}, {}, false }, { true, "ann", "secret", false } };
        EXPECT_TRUE (stock().login (nullptr, true, true));
        EXPECT_EQ (screenCalls.size(), 2u);
        EXPECT_EQ (events.order, juce::StringArray ("in"));
        EXPECT_TRUE (service->getMethods().contains ("xmlrpc.loginUser"));

        // The browser opening anew clears the flag.
        stock().logout();
        stock().setLoginDeclined (false);
        EXPECT_FALSE (stock().login (nullptr, true, false));
        EXPECT_EQ (screenCalls.size(), 3u);
    }

    TEST_F (SessionTest, AUserDataFailureKeepsTheSession)
    {
        EXPECT_TRUE (stock().openSession ("nodata", stock().getApiKey(), "secret", nullptr));
        EXPECT_TRUE (stock().isLoggedIn());
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont - Fotolia Browser: GetUserData command has failed with the following error code: 4003"));
        EXPECT_EQ (stock().getLoginStatusText(), "Logged in as nodata");
        EXPECT_TRUE (events.order.isEmpty());   // openSession tells nobody
    }

    TEST_F (SessionTest, LogoutClearsTheSessionAndTellsOnce)
    {
        stock().logout();
        EXPECT_TRUE (service->getMethods().isEmpty());
        EXPECT_TRUE (events.order.isEmpty());

        screenAnswers = { { true, "ann", "secret", false } };
        ASSERT_TRUE (stock().login (nullptr, false, true));
        EXPECT_EQ (stock().getCreditValue(), 0.8);
        stock().logout();
        EXPECT_FALSE (stock().isLoggedIn());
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
        EXPECT_EQ (boxes(), juce::StringArray ("Quillmont: Fotolia logout has failed with the following error code: 4002"));
        EXPECT_EQ (events.order.size(), 2);
    }

    TEST_F (SessionTest, WithoutAProtectedStoreNothingIsRemembered)
    {
        platform::InstalledCredentialStore::Scoped none { nullptr };
        // No keyring in the test's session: the system store keeps nothing and answers nothing.
        if (platform::getCredentialStore().isAvailable())
            GTEST_SKIP() << "a keyring answers on this session bus";
        screenAnswers = { { true, "ann", "secret", true } };
        EXPECT_TRUE (stock().login (nullptr, false, true));
        EXPECT_EQ (platform::getCredentialStore().loadSecret (FotoliaStock::passwordKey), "");
        EXPECT_FALSE (stock().hasRememberedLogin());
    }
}
