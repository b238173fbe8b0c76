// Plug-in mode's Apply, Cancel and Apply and Exit: active while the host's session is interactive,
// they go to "Compositing" and hand the viewport's host action to the message loop.

#include "core/AppFlags.h"
#include "app/mainwindow/CommandIds.h"
#include "shell/services/PluginConnection.h"
#include "tests/kit/TestSupport.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

namespace quill::test
{
    namespace
    {
        // Plays the host's end of the connection and writes what the commands ask of it into
        // calls, in order and as text, so a whole exchange compares as one string list. Flags
        // value 1 with an exit request becomes "return 1", "exit". The empty overrides leave no
        // trace in the list.
        struct RecordingHost : PluginConnection
        {
            void connect() override {}
            void setStarted (bool) override {}
            PluginSessionState getState() override                  { return state; }
            bool cancelInvocation() override                        { return true; }
            void enterShuttingDownLock() override {}
            void releaseLocks() override {}
            void closeConnection() override {}
            void cancelSession() override                           { calls.add ("cancel"); }
            void requestReturnWithApply (int flags) override        { calls.add ("return " + juce::String (flags)); }
            void setExitWhenFinalRenderFinished (bool e) override   { calls.add (e ? "exit" : "stay"); }

            PluginSessionState state = PluginSessionState::invocationInProgress;
            juce::StringArray calls;
        };

    }

    TEST_F (MainWindowTest, HostCommandsNeedAnInteractiveSessionAndRunTheViewportsHostActionAfterTheCommand)
    {
        AppFlags::pluginMode = true;
        open();
        const int ids[] = { CommandIds::pluginApply, CommandIds::pluginCancel, CommandIds::pluginApplyAndExit };
        for (int id : ids)
            EXPECT_FALSE (isCommandActive (id)) << id;   // no host

        RecordingHost host;
        // Declared after host, so it is destroyed first and the registration never outlasts the
        // object it refers to.
        PluginConnection::Bridge::Scoped registration (host);
        for (int id : ids)
            EXPECT_TRUE (isCommandActive (id)) << id;
        // Only the state changes here, with the same host still registered, so the commands have
        // to follow the session's state and not just the presence of a host.
        host.state = PluginSessionState::applyRequested;
        for (int id : ids)
            EXPECT_FALSE (isCommandActive (id)) << id;
        host.state = PluginSessionState::invocationInProgress;

        struct Case { int id; juce::StringArray calls; };
        // Order counts: both apply commands request the return first and then say whether to exit,
        // and cancel makes a single call.
        const Case cases[] = {
            { CommandIds::pluginCancel,       { "cancel" } },
            { CommandIds::pluginApply,        { "return 1", "stay" } },
            { CommandIds::pluginApplyAndExit, { "return 1", "exit" } },
        };
        for (const auto& c : cases)
        {
            host.calls.clear();
            // Starts each case away from compositing, so that arriving there is the command's own
            // doing.
            content().setCurrentEditorTab (EditorTab::styleEditor);
            EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (c.id)));
            EXPECT_EQ (EditorTab::compositing, content().getCurrentTab()) << c.id;
            EXPECT_TRUE (host.calls.isEmpty()) << c.id;   // posted, not run inside the command
            // Waits for as many calls as the case expects, two for an apply, and gives up after
            // three seconds; the comparison after it then checks text and order.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return host.calls.size() >= c.calls.size(); }, 3000)) << c.id;
            EXPECT_EQ (c.calls, host.calls) << c.id;
            RenderManager::getInstance()->abortAll();
        }
    }
}
