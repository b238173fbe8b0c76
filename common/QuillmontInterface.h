#pragma once

#include "common/PipeConnection.h"
#include "common/PipeMessages.h"
#include <juce_events/juce_events.h>
#include <deque>
#include <functional>
#include <memory>

/** One end of the bridge between the program (role 0) and the host plug-in (role 1).

    Two one-way pipes: "PIPE_TO_QLM_1" carries the plug-in's messages to the program and
    "PIPE_FROM_QLM_1" the program's to the plug-in; the program creates both. Each pipe end has a
    thread of its own: the reading end reads framed blocks and hands them to the connection, the
    writing end watches whether the peer is still there (a pipe whose reader went away is
    broken). A sender thread writes the queued messages, at most one every 9 ms, in queue order.

    Received blocks are offered to the IPipeMessageHandler on the reading thread, outside every
    queue lock; what it does not consume waits in the incoming queue. A handler that needs the
    message thread goes through callOnMessageThread, whose wait ends when the connection is being
    disconnected, so disconnect never waits for a reader that waits for the message thread. */
namespace quill::bridge
{
    class QLMConnection;

    /** The outcome of one send, signalled by the sender thread. */
    struct SendCompletion
    {
        juce::WaitableEvent done { true };
        std::atomic<bool> written { false };
    };

    /** One block on its way through a queue. */
    struct QueuedPipeMessage
    {
        juce::MemoryBlock block;
        int32 type = 0;
        std::shared_ptr<SendCompletion> completion;   ///< signalled when written (or dropped); may be null
        int writeTimeoutMs = 5000;
    };

    /** Receives the dispatched messages on a reading thread. Each operation returns true when it
        consumed the message and sets `deleteMessage` when the message may be deleted; one that
        does not consume it leaves it to the incoming queue. By default nothing is consumed. */
    class IPipeMessageHandler
    {
    public:
        virtual ~IPipeMessageHandler() = default;

        virtual bool onCanceled (QLMConnection&, bool& deleteMessage)                                   { return ignore (deleteMessage); }
        virtual bool onReturnWithApply (QLMConnection&, bool& deleteMessage)                            { return ignore (deleteMessage); }
        virtual bool onImageSize (QLMConnection&, bool& deleteMessage, const PipeImageInfoBlock&)       { return ignore (deleteMessage); }
        virtual bool onReserved (QLMConnection&, bool& deleteMessage)                                   { return ignore (deleteMessage); }
        virtual bool onBringToFront (QLMConnection&, bool& deleteMessage)                               { return ignore (deleteMessage); }
        virtual bool onRequestStyle (QLMConnection&, bool& deleteMessage)                               { return ignore (deleteMessage); }
        virtual bool onUserAbort (QLMConnection&, bool& deleteMessage)                                  { return ignore (deleteMessage); }
        virtual bool onTileSet (QLMConnection&, bool& deleteMessage, const PipeTile&, const QueuedPipeMessage&) { return ignore (deleteMessage); }
        virtual bool onTilingFinished (QLMConnection&, bool& deleteMessage, const PipeTilingFinished&)  { return ignore (deleteMessage); }
        virtual bool onQueryStarted (QLMConnection&, bool& deleteMessage)                               { return ignore (deleteMessage); }
        virtual bool onKeepAlive (QLMConnection&, bool& deleteMessage, const juce::MemoryBlock& body)   { juce::ignoreUnused (body); return ignore (deleteMessage); }
        virtual bool onStarted (QLMConnection&, bool& deleteMessage, bool ready)                        { juce::ignoreUnused (ready); return ignore (deleteMessage); }
        virtual bool onExit (QLMConnection&, bool& deleteMessage)                                       { return ignore (deleteMessage); }

    private:
        static bool ignore (bool& deleteMessage) noexcept  { deleteMessage = false; return false; }
    };

    /** The names of one bridge: its two pipes and the program's locks. The program and the
        plug-in use the defaults; tests append their process id. */
    struct BridgeNames
    {
        juce::String toQLM = "PIPE_TO_QLM_1";
        juce::String fromQLM = "PIPE_FROM_QLM_1";
        juce::String existenceLock = "qlm_existance_indicator";
        juce::String standaloneLock = "qlm_standalone_existance_indicator";
        juce::String shuttingDownLock = "qlm_shuttingdown_indicator";

        /** Every name with the suffix appended. */
        static BridgeNames withSuffix (const juce::String& suffix);

        /** The names with the suffix of the environment (platform::getBridgeNameSuffix). */
        static BridgeNames fromEnvironment();
    };

    //==============================================================================
    /** One end of the bridge. One per process in the deliverables; tests may have two in one
        process (each has its own queues). */
    class QLMConnection : public PipeConnectionListener
    {
    public:
        enum Role { programRole = 0, pluginRole = 1 };

        /** Creates the events and the pipe ends (role 0 creates the pipes, role 1 opens them; each
            tries once); the sender thread is made but not started, and nothing is read before
            startTransferThread. Registers as the current connection. */
        QLMConnection (IPipeMessageHandler* handler, int role, BridgeNames names = {});
        ~QLMConnection();

        /** The connection constructed last and not yet deleted, or null. */
        static QLMConnection* getCurrent() noexcept;

        int getRole() const noexcept                     { return role; }
        const BridgeNames& getNames() const noexcept     { return names; }

        /** Starts the sender thread and the threads of the connected pipe ends (once). */
        void startTransferThread();
        bool hasUnconnectedPipe() const;
        void reconnect();

        /** Whether the peer has the pipe that this side writes open (it has connected and not
            gone away). */
        bool isPeerConnected() const;

        bool isConnectionLost() const noexcept           { return lostFlag.load(); }
        void setConnectionLost (bool lost) noexcept      { lostFlag = lost; }

        /** Stops the sender thread (at most 5000 ms), closes both pipe ends, then deletes every
            queued message; waiting sends end with false. */
        void disconnect();

        /** True once disconnect has begun. */
        bool isDisconnecting() const noexcept            { return disconnecting.load(); }

        //==============================================================================
        // Sends: each builds its block, queues it and waits as its type's timing says; true when
        // the block was written within the wait (or, for a type without wait, queued).
        bool sendImageSize (const PipeImageInfoBlock& info);
        bool sendTile (int32 sequence, int32 x, int32 y, int32 width, int32 height, const void* pixels, int32 rowBytes,
                       int32 pixelByteCount, const void* mask, int32 maskByteCount, int32 maskRowBytes,
                       int32 maskLeft, int32 maskTop, int32 maskRight, int32 maskBottom, int writeTimeoutMs);
        bool sendCanceled();
        bool sendReturnWithApply();
        bool sendPreviewReady();
        bool sendFinalRenderingFinished (const PipeStyleData* style, bool exitFlag);
        bool sendTilingFinished (int32 tileCount, double scale, int32 planes, const juce::MemoryBlock* profile);
        bool sendTilingStarted (const PipeRectangle& rectangle);
        bool sendStarted (bool ready);
        bool sendImageSizeAccepted (int waitMs);
        bool sendUserAbortToQLM (int waitMs);
        bool sendApplyWithdrawn();
        bool sendExit (int waitMs);

        /** Queues any block with a write time-out and waits up to waitMs (-1: no wait). */
        bool sendBlock (int32 type, juce::MemoryBlock block, int writeTimeoutMs, int waitMs);

        //==============================================================================
        bool isIncomingQueueEmpty() const;
        /** The first incoming message, or null; the caller owns it. */
        std::unique_ptr<QueuedPipeMessage> popIncomingMessage();
        int getIncomingQueueSize() const;

        /** Runs the function on the message thread and waits for it; inline when called there.
            False when it did not run because the connection is being disconnected or `giveUp`
            answered true before it started (the wait ends then), or there is no message thread. */
        bool callOnMessageThread (std::function<void()> function, std::function<bool()> giveUp = {});

        //==============================================================================
        // From the pipe ends (their threads).
        void messageReceived (PipeConnection& end, juce::MemoryBlock block) override;
        void connectionLost (PipeConnection& end) override;

        /** Offers a message to the handler; true when it was consumed (it is then gone). */
        bool dispatchMessage (std::unique_ptr<QueuedPipeMessage>& message);

    private:
        class MessageTransferThread;

        void createPipes();
        void enqueueIncomingMessage (std::unique_ptr<QueuedPipeMessage> message);
        void enqueueOutgoingMessage (std::unique_ptr<QueuedPipeMessage> message);
        std::unique_ptr<QueuedPipeMessage> takeOutgoingMessage();
        PipeConnection* getReadingEnd() const noexcept;
        PipeConnection* getWritingEnd() const noexcept;
        bool transferOne();

        IPipeMessageHandler* handler;
        const int role;
        const BridgeNames names;
        std::atomic<bool> lostFlag { false }, disconnecting { false }, started { false };

        std::unique_ptr<PipeConnection> toQLM, fromQLM;
        std::unique_ptr<MessageTransferThread> transferThread;

        mutable juce::CriticalSection incomingLock, outgoingLock;
        std::deque<std::unique_ptr<QueuedPipeMessage>> incoming, outgoing;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLMConnection)
    };
}
