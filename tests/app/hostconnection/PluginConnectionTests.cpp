// The program's side of a host invocation without a main window: the plug-in's end of the bridge
// runs in this process (or as the scripted peer), the message loop is pumped by the test.
#include "app/hostconnection/PluginConnectionImpl.h"
#include "core/AppProperties.h"
#include "foundation/XImage.h"
#include "tests/kit/BridgePeerProcess.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/LogCapture.h"
#include "foundation/cmm/ColorManager.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::bridge;

namespace
{
    // The process part separates test programs running side by side, the counter the sessions
    // within one of them: the first ends in _pc1, the next in _pc2. No session can meet the pipes
    // of an earlier one.
    juce::String uniqueSuffix()
    {
        static std::atomic<int> counter { 0 };
        return quill::test::bridgeSuffixForThisProcess() + "_pc" + juce::String (++counter);
    }

    /** The program's bridge and, in this process, a plug-in end with nothing but its queue. */
    struct Session
    {
        // The program connects first, then the plug-in's end retries up to 100 times with 10 ms
        // between, about one second. If a pipe is still open after that, the constructor goes on
        // and the failure shows as a time-out in waitFor(). The transfer thread starts only after
        // the connecting is over.
        Session()
            : suffix (uniqueSuffix()), names (BridgeNames::withSuffix (suffix)), program (names)
        {
            program.quitAction = [this] { ++quits; };
            program.connect();
            plugin = std::make_unique<QLMConnection> (nullptr, QLMConnection::pluginRole, names);
            for (int i = 0; i < 100 && plugin->hasUnconnectedPipe(); ++i)
            {
                juce::Thread::sleep (10);
                plugin->reconnect();
            }
            plugin->startTransferThread();
        }

        /** Pumps the message loop until a message of the type came to the plug-in (others are
            kept in `seen`); null after the time-out. */
        std::unique_ptr<QueuedPipeMessage> waitFor (int type, int ms = 10000)
        {
            std::unique_ptr<QueuedPipeMessage> found;
            quill::test::runMessageLoopUntil ([&]
            {
                // Each poll empties the queue up to the match. Messages passed over are gone
                // except for their type in seen, so a test has to wait for messages in the order
                // they arrive. Later ones stay queued. A type that no message has, such as -1,
                // simply collects everything until the time-out.
                while (auto m = plugin->popIncomingMessage())
                {
                    seen.push_back (m->type);
                    if (m->type == type)
                    {
                        found = std::move (m);
                        return true;
                    }
                }
                return false;
            }, ms);
            return found;
        }

        /** Sends from the plug-in's end on a thread of its own (the program's handler waits for
            this message thread, which the caller pumps). */
        void sendFromPlugin (std::function<void (QLMConnection&)> send)
        {
            // Each call starts its own thread, so two sends in a row may reach the program in
            // either order. The function is copied into the thread, which lets callers pass
            // lambdas that own their data.
            senders.emplace_back ([this, send] { send (*plugin); });
        }

        ~Session()
        {
            // Joined here while plugin still exists, since the threads use it. Destroying a thread
            // that was not joined would end the process.
            for (auto& t : senders)
                t.join();
        }

        PipeImageInfoBlock describe (int width, int height, int mode = 3, int planes = 3)
        {
            PipeImageInfoBlock info;
            info.width = width; info.height = height; info.colourMode = mode; info.planes = planes;
            // The progress total is derived from the size, so it is set here together with it to
            // keep the description consistent.
            info.progressTotal = PipeImageInfoBlock::computeProgressTotal (width, height);
            return info;
        }

        juce::String suffix;
        BridgeNames names;
        PluginConnectionImpl program;
        std::unique_ptr<QLMConnection> plugin;
        std::vector<int> seen;
        std::vector<std::thread> senders;
        std::atomic<int> quits { 0 };
    };
}

TEST (PluginConnection, RefusedImageDescriptionsAreCancelled)
{
    quill::test::LogCapture log;
    Session s;
    // The cases break one rule each. In the second the product is 3,600,000,000 pixels, more than
    // a signed 32-bit integer holds, so the check has to multiply in a wider type.
    const struct { const char* what; int w, h, mode, planes; } cases[] =
    {
        { "wider than the largest side",  70000, 10, 3, 3 },
        { "more pixels than the budget",  60000, 60000, 3, 3 },
        { "no pixels",                    0, 10, 3, 3 },
        { "unknown mode",                 10, 10, 9, 3 },
        { "RGB with 2 planes",            10, 10, 3, 2 },
        { "CMYK with 6 planes",           10, 10, 4, 6 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto info = s.describe (c.w, c.h, c.mode, c.planes);
        // info is captured by value, because the sending thread may outlive this pass of the loop.
        s.sendFromPlugin ([info] (QLMConnection& p) { p.sendImageSize (info); });
        // Each pass consumes its own cancel message, so a missing one cannot be covered by that of
        // an earlier case.
        EXPECT_NE (s.waitFor (PipeMessageCanceled), nullptr);
        EXPECT_EQ (s.program.getState(), PluginSessionState::cancelled);
        // A refused description must leave no size behind: the point stays at (0, 0).
        EXPECT_EQ (s.program.getHostImageSize(), juce::Point<int>());
    }
    // Exactly one log line for each case; a refusal logged twice would fail as well.
    EXPECT_EQ (log.count ("the host image is refused"), (int) std::size (cases));
}

TEST (PluginConnection, TilesFillTheClearedTargetAndTheUploadGoesInColumnStrips)
{
    Session s;
    auto info = s.describe (1000, 600, 3, 4);
    info.background[0] = 1; info.background[1] = 2; info.background[2] = 3;
    s.sendFromPlugin ([info] (QLMConnection& p) { p.sendImageSize (info); });
    ASSERT_NE (s.waitFor (PipeMessageImageSizeAccepted), nullptr);
    EXPECT_EQ (s.program.getState(), PluginSessionState::previewPending);
    EXPECT_EQ (s.program.getHostImageSize(), juce::Point<int> (1000, 600));
    EXPECT_EQ (s.program.getBackgroundColour(), juce::Colour (1, 2, 3));

    // One tile of 2 x 2 at (512, 0): the rest of the target stays transparent.
    std::vector<juce::uint8> px { 255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,  9, 9, 9, 0 };
    s.sendFromPlugin ([px] (QLMConnection& p) { p.sendTile (1, 512, 0, 2, 2, px.data(), 8, 16, nullptr, 0, 0, 0, 0, 0, 0, 20000); });
    // A tile outside the image is dropped.
    s.sendFromPlugin ([px] (QLMConnection& p) { p.sendTile (2, 999, 599, 2, 2, px.data(), 8, 16, nullptr, 0, 0, 0, 0, 0, 0, 20000); });
    // This test waits for no reply to a tile, so it polls the image until the first pixel has
    // arrived. copyHostImage() may return null, hence the check.
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&]
    {
        auto image = s.program.copyHostImage();
        return image != nullptr && image->getLine (0)[512] == 0xffff0000u;
    }, 5000));
    auto image = s.program.copyHostImage();
    EXPECT_EQ (image->getLine (0)[513], 0xff00ff00u);
    EXPECT_EQ (image->getLine (1)[512], 0xff0000ffu);
    EXPECT_EQ (image->getLine (1)[513], 0u);
    EXPECT_EQ (image->getLine (300)[100], 0u);

    // The result of 1000 x 600 goes back as (0,0), (0,512), (512,0), (512,512); 4 planes each.
    XImage result (1000, 600, true);
    result.getLine (599)[999] = 0xff112233u;
    std::atomic<int> uploaded { -1 };
    // The upload runs on its own thread, because this one has to pump messages and take the tiles
    // from the queue. uploaded stays -1 until the call returns, then becomes 1 for success or 0
    // for failure.
    std::thread upload ([&] { uploaded = s.program.uploadResultChecked (result, 0, 0, 1000, 600, 1.0, nullptr) ? 1 : 0; });
    auto started = s.waitFor (PipeMessageTilingStarted);
    ASSERT_NE (started, nullptr);
    juce::String why;
    auto rect = readRectangle (started->block.getData(), started->block.getSize(), why);
    EXPECT_EQ (rect->width, 1000);
    EXPECT_EQ (rect->height, 600);
    // The strips go down before they go across: y changes first, then x. The edge tiles keep what
    // remains, 1000 - 512 = 488 wide and 600 - 512 = 88 high.
    const struct { int x, y, w, h; } expected[] = { { 0, 0, 512, 512 }, { 0, 512, 512, 88 }, { 512, 0, 488, 512 }, { 512, 512, 488, 88 } };
    for (int i = 0; i < 4; ++i)
    {
        auto m = s.waitFor (PipeMessageTileSet);
        ASSERT_NE (m, nullptr) << i;
        auto tile = readTile (m->block.getData(), m->block.getSize(), why);
        ASSERT_TRUE (tile.has_value()) << why;
        const auto& d = tile->descriptor;
        EXPECT_EQ (d.sequence, i);
        EXPECT_EQ (juce::Rectangle<int> (d.x, d.y, d.width, d.height), juce::Rectangle<int> (expected[i].x, expected[i].y, expected[i].w, expected[i].h));
        // Rows are packed to the tile's own width, 488 x 4 = 1952 bytes at the edge, while the
        // pixel block always has the size of a full tile.
        EXPECT_EQ (d.rowBytes, d.width * 4);
        EXPECT_EQ (d.pixelBytes, 512 * 512 * 4);
        if (i == 3)
        {
            // Image pixel (999, 599) is (487, 87) within the tile at (512, 512), so it starts at
            // byte 87 x 1952 + 487 x 4 = 171772.
            const auto* last = tile->pixels + (size_t) (87 * d.rowBytes + 487 * 4);
            EXPECT_EQ (std::vector<juce::uint8> (last, last + 4), (std::vector<juce::uint8> { 0x11, 0x22, 0x33, 255 }));
        }
    }
    auto finished = s.waitFor (PipeMessageTilingFinished);
    ASSERT_NE (finished, nullptr);
    EXPECT_EQ (readTilingFinished (finished->block.getData(), finished->block.getSize(), why)->tileCount, 4);
    upload.join();
    EXPECT_EQ (uploaded.load(), 1);
}

TEST (PluginConnection, AHostAbortStopsTheUploadWithoutTilingFinishedOrStyle)
{
    Session s;
    // 4096 x 1024 makes 8 x 2 = 16 tiles, enough for the abort to arrive while the upload is still
    // running.
    auto info = s.describe (4096, 1024, 3, 3);
    s.sendFromPlugin ([info] (QLMConnection& p) { p.sendImageSize (info); });
    ASSERT_NE (s.waitFor (PipeMessageImageSizeAccepted), nullptr);

    XImage result (4096, 1024, true);
    std::atomic<bool> done { false };
    std::thread upload ([&] { s.program.uploadResultChecked (result, 0, 0, 4096, 1024, 1.0, nullptr); done = true; });
    ASSERT_NE (s.waitFor (PipeMessageTileSet), nullptr);
    s.sendFromPlugin ([] (QLMConnection& p) { p.sendUserAbortToQLM (1000); });
    // Polls a flag instead of joining at once, since the program's handler needs this thread to
    // pump while it deals with the abort. Once done is set, the join returns almost immediately.
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&] { return done.load(); }, 20000));
    upload.join();
    EXPECT_TRUE (s.program.getCancelFlag());
    EXPECT_EQ (s.program.getState(), PluginSessionState::cancelled);
    s.program.sendFinalResultStyle();   // nothing after a cancel
    quill::test::runMessageLoopUntil ([] { return false; }, 300);
    // Gathers late messages into seen. Without it, the counts of zero below could pass merely
    // because the queue had not been read.
    s.waitFor (-1, 200);
    EXPECT_EQ (std::count (s.seen.begin(), s.seen.end(), (int) PipeMessageTilingFinished), 0);
    EXPECT_EQ (std::count (s.seen.begin(), s.seen.end(), (int) PipeMessageFinalRenderingFinished), 0);
    // Of the 16 tiles fewer than half may have come through, so the upload must stop between tiles
    // and not just skip its closing message.
    EXPECT_LT (std::count (s.seen.begin(), s.seen.end(), (int) PipeMessageTileSet), 8);
}

TEST (PluginConnection, StartedRepeatsUntilTheFirstImageDescription)
{
    Session s;
    s.program.setStarted (true);
    ASSERT_NE (s.waitFor (PipeMessageStarted, 1000), nullptr);
    ASSERT_NE (s.waitFor (PipeMessageStarted, 3000), nullptr);   // 2000 ms later
    s.sendFromPlugin ([info = s.describe (8, 8)] (QLMConnection& p) { p.sendImageSize (info); });
    ASSERT_NE (s.waitFor (PipeMessageImageSizeAccepted), nullptr);
    // Forgets the repeats seen so far. The following 2600 ms is longer than the 2000 ms interval,
    // so one more repeat would fall within it and be counted.
    s.seen.clear();
    s.waitFor (-1, 2600);
    EXPECT_EQ (std::count (s.seen.begin(), s.seen.end(), (int) PipeMessageStarted), 0);
}

TEST (PluginConnection, ExitQuitsOnlyWithTheExitFlagAndALostPipeIsNoHost)
{
    // The exit setting is kept in the application properties, so they have to exist before it is
    // set and read.
    createAppProperties();
    Session s;
    s.program.setExitWhenFinalRenderFinished (false);
    s.sendFromPlugin ([] (QLMConnection& p) { p.sendExit (1000); });
    // The quit is delayed, as the second half of this test shows, so the wait has to be longer
    // than that delay before a count of 0 proves anything.
    quill::test::runMessageLoopUntil ([] { return false; }, 1500);
    EXPECT_EQ (s.quits.load(), 0);

    s.program.setExitWhenFinalRenderFinished (true);
    EXPECT_TRUE (AppSettings::getBool ("plugin.exitWhenFinalRenderFinished"));
    const auto start = juce::Time::getMillisecondCounter();
    s.sendFromPlugin ([] (QLMConnection& p) { p.sendExit (1000); });
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&] { return s.quits.load() == 1; }, 5000));
    // The unsigned subtraction stays correct even if the millisecond counter wraps between the two
    // readings.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 900u);

    EXPECT_TRUE (s.program.isHostConnected());
    s.plugin->disconnect();
    // The loss is noticed by the program itself and not reported by the plug-in's end, so it is
    // polled for.
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&] { return ! s.program.isHostConnected(); }, 3000));
    destroyAppProperties();
}

TEST (PluginConnection, TheLocksAreSeenByAnotherProcess)
{
    const auto suffix = uniqueSuffix();
    // Starts a fresh process for each question, so the answer gives the state at that moment as
    // seen from outside. The comparison is with the whole output, so any extra line also fails.
    auto probe = [&] (const juce::String& name)
    {
        quill::test::BridgePeerProcess peer { QUILL_BRIDGE_PEER };
        peer.start ({ "--script", "probe-lock", "--name", name }, suffix);
        return peer.finish (10000).joinIntoString ("\n");
    };
    {
        PluginConnectionImpl program (BridgeNames::withSuffix (suffix));
        // Constructing the connection takes no lock yet; connect() does.
        EXPECT_EQ (probe ("qlm_existance_indicator"), "lock free");
        program.connect();
        EXPECT_TRUE (program.hasExistenceLock());
        EXPECT_EQ (probe ("qlm_existance_indicator"), "lock held");
        program.enterShuttingDownLock();
        EXPECT_EQ (probe ("qlm_shuttingdown_indicator"), "lock held");
        EXPECT_TRUE (program.cancelInvocation());   // not interactive: nothing to cancel
        // One call gives up both locks, the one from connect() and the one from
        // enterShuttingDownLock().
        program.releaseLocks();
        EXPECT_EQ (probe ("qlm_existance_indicator"), "lock free");
        EXPECT_EQ (probe ("qlm_shuttingdown_indicator"), "lock free");
        program.closeConnection();
    }
}

TEST (PluginConnection, TheHostsProfileTurnsColourManagementOn)
{
    quill::test::ScopedProfileFolder profiles;
    auto* manager = CMM::ColorManager::getInstance();
    manager->loadSettings();
    // Management is off at the start, so finding it on at the end can only be the effect of the
    // host's profile.
    manager->setEnabled (false);
    Session s;
    s.sendFromPlugin ([info = s.describe (16, 16)] (QLMConnection& p) { p.sendImageSize (info); });
    ASSERT_NE (s.waitFor (PipeMessageImageSizeAccepted), nullptr);

    const auto bytes = quill::test::IccProfiles::makeRGB ("Host document profile", 2.2, 0.05);
    // The profile travels with the message that ends the tiling, and it is taken over even with a
    // tile count of 0. bytes is captured by value, so the pointer passed stays valid during the
    // send.
    s.sendFromPlugin ([bytes] (QLMConnection& p) { p.sendTilingFinished (0, -1.0, 3, &bytes); });
    ASSERT_TRUE (quill::test::runMessageLoopUntil ([&] { return s.program.getHostProfile() != nullptr; }, 5000));
    EXPECT_EQ (s.program.getHostProfile()->getDescription(), "Host document profile");
    EXPECT_TRUE (manager->isEnabled());
    // Puts the shared manager back to off, so the profile of this test has no effect on later
    // ones.
    manager->setEnabled (false);
}
