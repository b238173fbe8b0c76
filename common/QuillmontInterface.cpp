#include "common/QuillmontInterface.h"
#include "common/PipeConnection.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include "core/MessageThreadCall.h"
#include "platform/BridgePipes.h"

namespace quill::bridge
{
    namespace
    {
        std::atomic<QLMConnection*> currentConnection { nullptr };

        void signalCompletion (QueuedPipeMessage& message, bool written)
        {
            if (message.completion != nullptr)
            {
                message.completion->written = written;
                message.completion->done.signal();
            }
        }
    }

    BridgeNames BridgeNames::withSuffix (const juce::String& suffix)
    {
        BridgeNames n;
        for (auto* name : { &n.toQLM, &n.fromQLM, &n.existenceLock, &n.standaloneLock, &n.shuttingDownLock })
            *name += suffix;
        return n;
    }

    BridgeNames BridgeNames::fromEnvironment()
    {
        return withSuffix (platform::getBridgeNameSuffix());
    }

    //==============================================================================
    /** Writes the outgoing queue, one message a turn, a turn every 9 ms. */
    class QLMConnection::MessageTransferThread : public juce::Thread
    {
    public:
        MessageTransferThread (QLMConnection& c, const juce::String& name) : juce::Thread (name), owner (c) {}

        void run() override
        {
            try
            {
                while (! threadShouldExit())
                {
                    wait (9);
                    if (threadShouldExit())
                        break;
                    owner.transferOne();
                }
            }
            catch (const std::exception& e)
            {
                writeToLog (juce::String ("QuillmontInterface.cpp (") + juce::String (__LINE__) + "): sender thread ended: " + e.what());
            }
            catch (...)
            {
                writeToLog (juce::String ("QuillmontInterface.cpp (") + juce::String (__LINE__) + "): sender thread ended by an unknown exception");
            }
        }

    private:
        QLMConnection& owner;
    };

    //==============================================================================
    QLMConnection::QLMConnection (IPipeMessageHandler* h, int r, BridgeNames n)
        : handler (h), role (r), names (std::move (n))
    {
        currentConnection = this;
        createPipes();
        transferThread = std::make_unique<MessageTransferThread> (*this, role == programRole ? names.fromQLM : names.toQLM);
    }

    QLMConnection::~QLMConnection()
    {
        disconnect();
        QLMConnection* self = this;
        currentConnection.compare_exchange_strong (self, nullptr);
    }

    QLMConnection* QLMConnection::getCurrent() noexcept   { return currentConnection.load(); }

    void QLMConnection::createPipes()
    {
        if (role == programRole)
        {
            toQLM = std::make_unique<PipeServerConnection> (*this, names.toQLM, true);
            fromQLM = std::make_unique<PipeServerConnection> (*this, names.fromQLM, false);
            for (auto* end : { toQLM.get(), fromQLM.get() })
                end->connect();
        }
        else
        {
            fromQLM = std::make_unique<PipeClientConnection> (*this, names.fromQLM, true);
            toQLM = std::make_unique<PipeClientConnection> (*this, names.toQLM, false);
            for (auto* end : { fromQLM.get(), toQLM.get() })
                end->connect();
        }
    }

    PipeConnection* QLMConnection::getReadingEnd() const noexcept  { return role == programRole ? toQLM.get() : fromQLM.get(); }
    PipeConnection* QLMConnection::getWritingEnd() const noexcept  { return role == programRole ? fromQLM.get() : toQLM.get(); }

    void QLMConnection::startTransferThread()
    {
        // The pipe ends' threads start here too, not in the constructor: a handler may be called
        // from the first message on and may use whatever its owner keeps of this connection.
        if (disconnecting.load() || started.exchange (true))
            return;
        transferThread->startThread (juce::Thread::Priority::high);
        for (auto* end : { fromQLM.get(), toQLM.get() })
            if (end != nullptr && ! end->isNotConnected())
                end->start();
    }

    bool QLMConnection::hasUnconnectedPipe() const
    {
        return toQLM == nullptr || fromQLM == nullptr || toQLM->isNotConnected() || fromQLM->isNotConnected();
    }

    bool QLMConnection::isPeerConnected() const
    {
        auto* end = getWritingEnd();
        return end != nullptr && ! disconnecting.load() && end->isPeerReading();
    }

    void QLMConnection::reconnect()
    {
        if (disconnecting.load())
            return;
        for (auto* end : { fromQLM.get(), toQLM.get() })
            if (end != nullptr && end->isNotConnected() && end->connect() && started.load())
                end->start();
    }

    void QLMConnection::disconnect()
    {
        if (disconnecting.exchange (true))
            return;
        if (transferThread != nullptr && ! transferThread->stopThread (5000))
            writeToLog ("QuillmontInterface: the sender thread did not end in time");
        if (toQLM != nullptr)
            toQLM->stop();
        if (fromQLM != nullptr)
            fromQLM->stop();

        std::deque<std::unique_ptr<QueuedPipeMessage>> dropped;
        {
            const juce::ScopedLock sl (outgoingLock);
            dropped.swap (outgoing);
        }
        for (auto& m : dropped)
            signalCompletion (*m, false);
        dropped.clear();

        const juce::ScopedLock sl (incomingLock);
        incoming.clear();
    }

    //==============================================================================
    bool QLMConnection::sendBlock (int32 type, juce::MemoryBlock block, int writeTimeoutMs, int waitMs)
    {
        if (disconnecting.load())
            return false;
        auto message = std::make_unique<QueuedPipeMessage>();
        message->block = std::move (block);
        message->type = type;
        message->writeTimeoutMs = writeTimeoutMs;
        std::shared_ptr<SendCompletion> completion;
        if (waitMs >= 0)
            message->completion = completion = std::make_shared<SendCompletion>();
        enqueueOutgoingMessage (std::move (message));

        if (completion == nullptr)
            return true;
        if (! completion->done.wait (waitMs))
        {
            writeToLog ("QuillmontInterface: " + getMessageTypeName (type) + " was not written within " + juce::String (waitMs) + " ms");
            return false;
        }
        return completion->written.load();
    }

    namespace
    {
        bool sendTimed (QLMConnection& c, int32 type, juce::MemoryBlock block, int waitOverride = -2)
        {
            const auto timing = getMessageTiming (type);
            return c.sendBlock (type, std::move (block), timing.writeTimeoutMs, waitOverride == -2 ? timing.waitMs : waitOverride);
        }
    }

    bool QLMConnection::sendImageSize (const PipeImageInfoBlock& info)   { return sendTimed (*this, PipeMessageImageSize, buildImageSize (info)); }
    bool QLMConnection::sendCanceled()                                 { return sendTimed (*this, PipeMessageCanceled, buildHeaderOnly (PipeMessageCanceled)); }
    bool QLMConnection::sendReturnWithApply()                          { return sendTimed (*this, PipeMessageReturnWithApply, buildHeaderOnly (PipeMessageReturnWithApply)); }
    bool QLMConnection::sendPreviewReady()                             { return sendTimed (*this, PipeMessagePreviewReady, buildHeaderOnly (PipeMessagePreviewReady)); }
    bool QLMConnection::sendApplyWithdrawn()                           { return sendTimed (*this, PipeMessageApplyWithdrawn, buildHeaderOnly (PipeMessageApplyWithdrawn)); }
    bool QLMConnection::sendTilingStarted (const PipeRectangle& r)     { return sendTimed (*this, PipeMessageTilingStarted, buildRectangle (PipeMessageTilingStarted, r)); }
    bool QLMConnection::sendImageSizeAccepted (int waitMs)             { return sendTimed (*this, PipeMessageImageSizeAccepted, buildHeaderOnly (PipeMessageImageSizeAccepted), waitMs); }
    bool QLMConnection::sendExit (int waitMs)                          { return sendTimed (*this, PipeMessageExit, buildHeaderOnly (PipeMessageExit), waitMs); }

    bool QLMConnection::sendStarted (bool ready)
    {
        sendTimed (*this, PipeMessageStarted, buildHeaderOnly (PipeMessageStarted, ready ? 1 : 0), -1);
        return true;
    }

    bool QLMConnection::sendUserAbortToQLM (int waitMs)
    {
        const bool sent = sendTimed (*this, PipeMessageUserAbort, buildHeaderOnly (PipeMessageUserAbort), waitMs);
        if (! sent)
            writeTraceToLog ("sendUserAbortToQLM: sending timed out");
        return sent;
    }

    bool QLMConnection::sendFinalRenderingFinished (const PipeStyleData* style, bool exitFlag)
    {
        return sendTimed (*this, PipeMessageFinalRenderingFinished,
                          buildFinalRenderingFinished (style != nullptr ? *style : PipeStyleData(), exitFlag));
    }

    bool QLMConnection::sendTilingFinished (int32 tileCount, double scale, int32 planes, const juce::MemoryBlock* profile)
    {
        PipeTilingFinished t;
        t.scale = scale;
        t.tileCount = tileCount;
        t.planes = planes;
        if (profile != nullptr)
            t.profile = *profile;
        return sendTimed (*this, PipeMessageTilingFinished, buildTilingFinished (t));
    }

    bool QLMConnection::sendTile (int32 sequence, int32 x, int32 y, int32 width, int32 height, const void* pixels, int32 rowBytes,
                                  int32 pixelByteCount, const void* mask, int32 maskByteCount, int32 maskRowBytes,
                                  int32 maskLeft, int32 maskTop, int32 maskRight, int32 maskBottom, int writeTimeoutMs)
    {
        PipeTileDescriptor d;
        d.x = x; d.y = y; d.width = width; d.height = height; d.rowBytes = rowBytes;
        d.sequence = sequence; d.sendTime = currentTimeStamp(); d.receiveTime = 0;
        d.pixelBytes = pixelByteCount; d.maskBytes = mask != nullptr ? maskByteCount : 0; d.maskRowBytes = maskRowBytes;
        d.maskLeft = maskLeft; d.maskTop = maskTop; d.maskRight = maskRight; d.maskBottom = maskBottom;
        return sendBlock (PipeMessageTileSet, buildTile (d, pixels, mask), writeTimeoutMs, writeTimeoutMs + 10);
    }

    //==============================================================================
    void QLMConnection::enqueueOutgoingMessage (std::unique_ptr<QueuedPipeMessage> message)
    {
        const juce::ScopedLock sl (outgoingLock);
        outgoing.push_back (std::move (message));
    }

    std::unique_ptr<QueuedPipeMessage> QLMConnection::takeOutgoingMessage()
    {
        const juce::ScopedLock sl (outgoingLock);
        if (outgoing.empty())
            return nullptr;
        auto m = std::move (outgoing.front());
        outgoing.pop_front();
        return m;
    }

    bool QLMConnection::transferOne()
    {
        auto message = takeOutgoingMessage();
        if (message == nullptr)
            return false;

        auto* end = getWritingEnd();
        bool written = false;
        if (end != nullptr && ! end->isNotConnected() && end->isPeerReading())
        {
            written = end->writeBlock (message->block, message->writeTimeoutMs);
            if (! written)
            {
                writeToLog ("QuillmontInterface: writing " + getMessageTypeName (message->type) + " to " + end->getName() + " failed");
                connectionLost (*end);
            }
        }
        else
        {
            writeToLogIfTracing ("QuillmontInterface: " + getMessageTypeName (message->type) + " not written: nobody reads "
                                 + (end != nullptr ? end->getName() : juce::String()));
        }
        signalCompletion (*message, written);
        return written;
    }

    //==============================================================================
    void QLMConnection::messageReceived (PipeConnection& end, juce::MemoryBlock block)
    {
        if (&end != getReadingEnd() || disconnecting.load())
            return;   // a block on the pipe this side writes is its own

        auto message = std::make_unique<QueuedPipeMessage>();
        message->type = readMessageType (block.getData(), block.getSize());
        message->block = std::move (block);
        message->writeTimeoutMs = 5000;
        enqueueIncomingMessage (std::move (message));
    }

    void QLMConnection::enqueueIncomingMessage (std::unique_ptr<QueuedPipeMessage> message)
    {
        // Offered outside the queue's lock: a handler may wait for the message thread, which must
        // be free to look at the queue meanwhile.
        if (handler != nullptr && dispatchMessage (message))
            return;
        if (message == nullptr)
            return;
        const juce::ScopedLock sl (incomingLock);
        incoming.push_back (std::move (message));
    }

    bool QLMConnection::dispatchMessage (std::unique_ptr<QueuedPipeMessage>& message)
    {
        if (handler == nullptr || message == nullptr)
            return false;

        auto& m = *message;
        const auto* data = m.block.getData();
        const auto size = m.block.getSize();
        bool deleteMessage = false, consumed = false;
        juce::String whyNot;

        auto drop = [&]
        {
            writeToLog ("QuillmontInterface: dropped " + getMessageTypeName (m.type) + " (" + juce::String ((juce::int64) size)
                        + " bytes): " + whyNot);
            message.reset();
            return true;
        };

        switch (m.type)
        {
            case PipeMessageCanceled:        consumed = handler->onCanceled (*this, deleteMessage); break;
            case PipeMessageReturnWithApply: consumed = handler->onReturnWithApply (*this, deleteMessage); break;
            case PipeMessageBringToFront:    consumed = handler->onBringToFront (*this, deleteMessage); break;
            case PipeMessageRequestStyle:    consumed = handler->onRequestStyle (*this, deleteMessage); break;
            case PipeMessageUserAbort:       consumed = handler->onUserAbort (*this, deleteMessage); break;
            case PipeMessageQueryStarted:    consumed = handler->onQueryStarted (*this, deleteMessage); break;
            case PipeMessageExit:            consumed = handler->onExit (*this, deleteMessage); break;

            case PipeMessageImageSize:
            {
                auto info = readImageSize (data, size, whyNot);
                if (! info)
                    return drop();
                consumed = handler->onImageSize (*this, deleteMessage, *info);
                break;
            }
            case PipeMessageTileSet:
            {
                stampReceiveTime (m.block.getData(), size, currentTimeStamp());
                auto tile = readTile (data, size, whyNot);
                if (! tile)
                    return drop();
                consumed = handler->onTileSet (*this, deleteMessage, *tile, m);
                break;
            }
            case PipeMessageTilingFinished:
            {
                auto t = readTilingFinished (data, size, whyNot);
                if (! t)
                    return drop();
                consumed = handler->onTilingFinished (*this, deleteMessage, *t);
                break;
            }
            case PipeMessageKeepAlive:
            {
                juce::MemoryBlock body;
                if (size > (size_t) headerSize)
                    body.replaceAll (static_cast<const char*> (data) + headerSize, size - (size_t) headerSize);
                consumed = handler->onKeepAlive (*this, deleteMessage, body);
                break;
            }
            case PipeMessageStarted:
            {
                const auto header = readHeader (data, size);
                consumed = handler->onStarted (*this, deleteMessage, header.has_value() && header->ready != 0);
                break;
            }
            default:
                return false;
        }

        if (deleteMessage)
            message.reset();
        return consumed;
    }

    void QLMConnection::connectionLost (PipeConnection& end)
    {
        if (disconnecting.load() || (role == programRole && AppFlags::shuttingDown))
            return;

        const bool from = end.getName() == names.fromQLM;
        const juce::String tag = from ? "fromQLM" : "toQLM";
        writeTraceToLog (tag + " connection lost 1");
        if (&end == getWritingEnd())
            if (auto* reader = getReadingEnd())
                reader->abandonFrame();

        auto cancel = std::make_unique<QueuedPipeMessage>();
        cancel->type = PipeMessageCanceled;
        cancel->block = buildHeaderOnly (PipeMessageCanceled);
        enqueueIncomingMessage (std::move (cancel));
        writeTraceToLog (tag + " connection lost 2");
        lostFlag = true;
    }

    //==============================================================================
    bool QLMConnection::isIncomingQueueEmpty() const
    {
        const juce::ScopedLock sl (incomingLock);
        return incoming.empty();
    }

    int QLMConnection::getIncomingQueueSize() const
    {
        const juce::ScopedLock sl (incomingLock);
        return (int) incoming.size();
    }

    std::unique_ptr<QueuedPipeMessage> QLMConnection::popIncomingMessage()
    {
        const juce::ScopedLock sl (incomingLock);
        if (incoming.empty())
            return nullptr;
        auto m = std::move (incoming.front());
        incoming.pop_front();
        return m;
    }

    //==============================================================================
    bool QLMConnection::callOnMessageThread (std::function<void()> function, std::function<bool()> giveUp)
    {
        return quill::callOnMessageThread (std::move (function), [this, giveUp = std::move (giveUp)]
        {
            return disconnecting.load() || (giveUp && giveUp());
        });
    }
}
