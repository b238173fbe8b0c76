// The bridge's connection: both ends in one process, and the program's end against the scripted
// plug-in side in a second process (tests/bridgepeer).
#include "common/QuillmontInterface.h"
#include "tests/kit/BridgePeerProcess.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill::bridge;
using quill::test::BridgePeerProcess;

namespace
{
    juce::String uniqueSuffix()
    {
        static std::atomic<int> counter { 0 };
        return quill::test::bridgeSuffixForThisProcess() + "_" + juce::String (++counter);
    }

    /** Consumes tiles, images, tiling ends, bring-to-front and exits, and keeps what came. */
    struct RecordingHandler : IPipeMessageHandler
    {
        struct Arrival { int type; int sequence; juce::uint32 ms; };

        bool record (int type, bool& del, int sequence = 0)
        {
            const std::lock_guard<std::mutex> sl (lock);
            arrivals.push_back ({ type, sequence, juce::Time::getMillisecondCounter() });
            del = true;
            return true;
        }

        bool onImageSize (QLMConnection&, bool& del, const PipeImageInfoBlock& info) override
        {
            lastWidth = info.width;
            return record (PipeMessageImageSize, del);
        }
        bool onTileSet (QLMConnection& c, bool& del, const PipeTile& tile, const QueuedPipeMessage&) override
        {
            if (waitOnMessageThread)
                c.callOnMessageThread ([] {});
            return record (PipeMessageTileSet, del, tile.descriptor.sequence);
        }
        bool onTilingFinished (QLMConnection&, bool& del, const PipeTilingFinished&) override { return record (PipeMessageTilingFinished, del); }
        bool onBringToFront (QLMConnection&, bool& del) override   { return record (PipeMessageBringToFront, del); }
        bool onExit (QLMConnection&, bool& del) override           { return record (PipeMessageExit, del); }

        std::vector<Arrival> get()
        {
            const std::lock_guard<std::mutex> sl (lock);
            return arrivals;
        }

        int count (int type)
        {
            int n = 0;
            for (auto& a : get())
                n += a.type == type ? 1 : 0;
            return n;
        }

        std::mutex lock;
        std::vector<Arrival> arrivals;
        std::atomic<int> lastWidth { 0 };
        std::atomic<bool> waitOnMessageThread { false };
    };

    bool waitUntil (std::function<bool()> condition, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep (5);
        }
        return true;
    }

    std::vector<int> queuedTypes (QLMConnection& c)
    {
        std::vector<int> types;
        while (auto m = c.popIncomingMessage())
            types.push_back (m->type);
        return types;
    }

    bool contains (const std::vector<int>& v, int x)    { return std::find (v.begin(), v.end(), x) != v.end(); }

    void connectPlugin (QLMConnection& plugin)
    {
        for (int i = 0; i < 100 && plugin.hasUnconnectedPipe(); ++i)
        {
            juce::Thread::sleep (10);
            plugin.reconnect();
        }
        plugin.startTransferThread();
    }
}

TEST (BridgeConnection, BothEndsInOneProcessKeepOrderAndQueueWhatNobodyTakes)
{
    const auto names = BridgeNames::withSuffix (uniqueSuffix());
    RecordingHandler handler;
    QLMConnection program (&handler, QLMConnection::programRole, names);
    program.startTransferThread();
    EXPECT_FALSE (program.hasUnconnectedPipe());

    QLMConnection plugin (nullptr, QLMConnection::pluginRole, names);
    connectPlugin (plugin);
    ASSERT_FALSE (plugin.hasUnconnectedPipe());
    ASSERT_TRUE (waitUntil ([&] { return program.isPeerConnected() && plugin.isPeerConnected(); }, 2000));

    PipeImageInfoBlock info;
    info.width = 1234;
    EXPECT_TRUE (plugin.sendImageSize (info));
    std::vector<juce::uint8> px (48, 3);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE (plugin.sendTile (i, 0, 0, 4, 4, px.data(), 12, 48, nullptr, 0, 0, 0, 0, 0, 0, 20000));
    EXPECT_TRUE (plugin.sendTilingFinished (5, -1.0, 3, nullptr));
    EXPECT_TRUE (plugin.sendBlock (77, buildHeaderOnly (77), 5000, 5000));

    ASSERT_TRUE (waitUntil ([&] { return handler.count (PipeMessageTilingFinished) == 1 && ! program.isIncomingQueueEmpty(); }, 5000));
    auto arrivals = handler.get();
    ASSERT_EQ (arrivals.size(), 7u);
    EXPECT_EQ (arrivals[0].type, PipeMessageImageSize);
    EXPECT_EQ (handler.lastWidth.load(), 1234);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ (arrivals[(size_t) i].sequence, i);
    EXPECT_EQ (queuedTypes (program), std::vector<int> { 77 });   // unknown types wait in the queue

    // The other way: the plug-in has no handler, so everything queues in order.
    EXPECT_TRUE (program.sendImageSizeAccepted (1000));
    EXPECT_TRUE (program.sendTilingStarted ({ 0, 0, 10, 10 }));
    EXPECT_TRUE (program.sendFinalRenderingFinished (nullptr, true));
    EXPECT_TRUE (program.sendStarted (true));
    ASSERT_TRUE (waitUntil ([&] { return plugin.getIncomingQueueSize() == 4; }, 5000));
    auto first = plugin.popIncomingMessage();
    EXPECT_EQ (first->type, PipeMessageImageSizeAccepted);
    EXPECT_EQ (plugin.popIncomingMessage()->type, PipeMessageTilingStarted);
    auto style = plugin.popIncomingMessage();
    EXPECT_EQ (style->type, PipeMessageFinalRenderingFinished);
    EXPECT_EQ (readHeader (style->block.getData(), style->block.getSize())->exit, 1);
    EXPECT_EQ (style->block.getSize(), 32u);
    EXPECT_EQ (plugin.popIncomingMessage()->type, PipeMessageStarted);

    // The plug-in going away is a broken pipe for the program: a cancel to itself, the lost flag.
    EXPECT_FALSE (program.isConnectionLost());
    plugin.disconnect();
    ASSERT_TRUE (waitUntil ([&] { return program.isConnectionLost(); }, 3000));
    EXPECT_TRUE (contains (queuedTypes (program), PipeMessageCanceled));
    EXPECT_FALSE (program.sendCanceled());   // nobody reads: not written, and it says so
}

TEST (BridgeConnection, SendsWithoutPeerFailAndDisconnectDropsTheQueue)
{
    const auto names = BridgeNames::withSuffix (uniqueSuffix());
    QLMConnection program (nullptr, QLMConnection::programRole, names);
    program.startTransferThread();
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (program.sendCanceled());
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u);
    EXPECT_TRUE (program.sendStarted (true));   // no wait: always true

    // Messages queued before the sender runs are deleted by disconnect; a waiting send ends false.
    QLMConnection idle (nullptr, QLMConnection::programRole, BridgeNames::withSuffix (uniqueSuffix()));
    for (int i = 0; i < 3; ++i)
        idle.sendBlock (PipeMessagePreviewReady, buildHeaderOnly (PipeMessagePreviewReady), 5000, -1);
    std::atomic<int> result { -1 };
    std::thread waiting ([&] { result = idle.sendCanceled() ? 1 : 0; });
    juce::Thread::sleep (50);
    idle.disconnect();
    waiting.join();
    EXPECT_EQ (result.load(), 0);
    EXPECT_TRUE (idle.isIncomingQueueEmpty());
    EXPECT_FALSE (idle.sendCanceled());
}

TEST (BridgeConnection, DisconnectDoesNotWaitForAReaderThatWaitsForTheMessageThread)
{
    const auto names = BridgeNames::withSuffix (uniqueSuffix());
    RecordingHandler handler;
    handler.waitOnMessageThread = true;
    auto program = std::make_unique<QLMConnection> (&handler, QLMConnection::programRole, names);
    program->startTransferThread();
    QLMConnection plugin (nullptr, QLMConnection::pluginRole, names);
    connectPlugin (plugin);
    std::vector<juce::uint8> px (48, 3);
    plugin.sendTile (1, 0, 0, 4, 4, px.data(), 12, 48, nullptr, 0, 0, 0, 0, 0, 0, 20000);
    juce::Thread::sleep (300);   // the reader now waits for this (the message) thread, which is busy here

    const auto start = juce::Time::getMillisecondCounter();
    program->disconnect();
    program = nullptr;
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u);
    quill::test::runMessageLoopUntil ([] { return false; }, 50);   // the abandoned call finds nothing to run
}

//==============================================================================
class BridgeTwoProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        suffix = uniqueSuffix();
        program = std::make_unique<QLMConnection> (&handler, QLMConnection::programRole, BridgeNames::withSuffix (suffix));
        program->startTransferThread();
    }

    void TearDown() override
    {
        program = nullptr;
    }

    bool startPeer (const juce::StringArray& script)   { return peer.start (script, suffix); }

    quill::test::LogCapture log;   // before any thread of the connection writes a line
    juce::String suffix;
    RecordingHandler handler;
    std::unique_ptr<QLMConnection> program;
    BridgePeerProcess peer { QUILL_BRIDGE_PEER };
};

TEST_F (BridgeTwoProcesses, OrderKeptAtMostOneMessageEvery9Ms)
{
    ASSERT_TRUE (startPeer ({ "--script", "sequence", "--count", "30", "--linger", "3000" }));
    ASSERT_TRUE (waitUntil ([&] { return handler.count (PipeMessageTileSet) == 30 && ! program->isIncomingQueueEmpty(); }, 20000));
    const auto arrivals = handler.get();
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ (arrivals[i].sequence, (int) i + 1);
    // 30 messages leave in at least 29 sender turns of 9 ms.
    EXPECT_GE (arrivals[29].ms - arrivals[0].ms, (juce::uint32) (29 * 9 * 0.9));
    EXPECT_EQ (queuedTypes (*program), std::vector<int> { 77 });
    program->sendExit (1000);
    const auto lines = peer.finish (10000);
    EXPECT_TRUE (lines.contains ("sent 30")) << lines.joinIntoString ("\n");
}

TEST_F (BridgeTwoProcesses, CorruptFramesAndShortMessagesAreDroppedWithALogLine)
{
    ASSERT_TRUE (startPeer ({ "--script", "raw" }));
    ASSERT_TRUE (waitUntil ([&] { return handler.count (PipeMessageExit) == 1; }, 10000));
    const auto lines = peer.finish (10000);
    EXPECT_TRUE (lines.contains ("wrote raw")) << lines.joinIntoString ("\n");

    EXPECT_EQ (handler.count (PipeMessageBringToFront), 1);   // another version text is still read
    EXPECT_EQ (handler.count (PipeMessageImageSize), 0);
    EXPECT_EQ (handler.count (PipeMessageTileSet), 0);
    EXPECT_TRUE (log.contains ("dropped PipeMessageImageSize"));
    EXPECT_TRUE (log.contains ("dropped PipeMessageTileSet"));
    const auto queued = queuedTypes (*program);
    EXPECT_TRUE (contains (queued, 77));
    EXPECT_FALSE (contains (queued, PipeMessageKeepAlive));   // the frame with the wrong magic was skipped
}

TEST_F (BridgeTwoProcesses, AFrameLongerThanAnyBlockClosesTheConnection)
{
    ASSERT_TRUE (startPeer ({ "--script", "oversize" }));
    ASSERT_TRUE (waitUntil ([&] { return program->isConnectionLost(); }, 10000));
    EXPECT_TRUE (log.contains ("refused a frame of"));
    EXPECT_TRUE (contains (queuedTypes (*program), PipeMessageCanceled));
    // The reader finds the next frame again.
    EXPECT_TRUE (waitUntil ([&] { return handler.count (PipeMessageExit) == 1; }, 10000));
    peer.finish (10000);
}

TEST_F (BridgeTwoProcesses, ADeadPeerIsABrokenPipe)
{
    ASSERT_TRUE (startPeer ({ "--script", "hang" }));
    ASSERT_TRUE (waitUntil ([&] { return program->isPeerConnected(); }, 10000));
    EXPECT_FALSE (program->isConnectionLost());
    peer.kill();
    ASSERT_TRUE (waitUntil ([&] { return program->isConnectionLost(); }, 5000));
    EXPECT_TRUE (contains (queuedTypes (*program), PipeMessageCanceled));
    EXPECT_FALSE (program->sendPreviewReady());

    // A new peer is heard again.
    BridgePeerProcess next { QUILL_BRIDGE_PEER };
    ASSERT_TRUE (next.start ({ "--script", "sequence", "--count", "2", "--linger", "3000" }, suffix));
    EXPECT_TRUE (waitUntil ([&] { return handler.count (PipeMessageTileSet) == 2; }, 10000));
    program->sendExit (1000);
    next.finish (10000);
}
