#pragma once

#include "common/PipeMessages.h"
#include <juce_events/juce_events.h>
#include <atomic>
#include <mutex>

namespace quill::bridge
{
    class PipeConnection;

    /** Hears what a pipe end's thread finds: the connection that owns the ends listens. */
    class PipeConnectionListener
    {
    public:
        virtual ~PipeConnectionListener() = default;
        /** A reading end read one framed block. */
        virtual void messageReceived (PipeConnection& end, juce::MemoryBlock block) = 0;
        /** The end gave up on its peer: a refused frame, or a writing end's reader went away. */
        virtual void connectionLost (PipeConnection& end) = 0;
    };

    /** One pipe end of a connection: the named pipe and its thread. A reading end reads framed
        blocks and hands them on; a writing end writes blocks and watches whether the peer still
        reads the pipe. */
    class PipeConnection
    {
    public:
        PipeConnection (PipeConnectionListener& listener, const juce::String& name, bool reading);
        virtual ~PipeConnection();

        /** Opens the pipe (creates it on the program's side); true when it is now connected. */
        virtual bool connect() = 0;

        const juce::String& getName() const noexcept  { return name; }
        bool isNotConnected() const noexcept          { return notConnected.load(); }
        bool isReading() const noexcept               { return reading; }

        /** Starts the end's thread (reader or peer watcher). */
        void start();

        /** Stops the thread (bounded wait) and closes the pipe. */
        void stop();

        /** Writes one framed block; false when it was not (all of it) written: no peer, a broken
            pipe or the time-out. */
        bool writeBlock (const juce::MemoryBlock& block, int timeoutMs);

        /** Whether the peer has the pipe open for reading (writing ends). */
        bool isPeerReading() const;

        /** Makes a reader that waits for the rest of a frame give it up (the peer went away). */
        void abandonFrame();

    protected:
        /** The node this end writes (class library naming: its creator reads P_in and writes P_out). */
        virtual juce::File getWrittenNode() const = 0;
        virtual juce::File getReadNode() const = 0;
        /** Called after the peer of a writing end went away. */
        virtual void peerWentAway() {}

        juce::File getBase() const;

        PipeConnectionListener& listener;
        const juce::String name;
        const bool reading;
        std::atomic<bool> notConnected { true };
        juce::NamedPipe pipe;
        std::mutex writeLock;

    private:
        class Worker;
        void runReader (Worker& thread);
        void runWatcher (Worker& thread);
        bool readExactly (void* dest, int count, std::atomic<bool>* abandon);

        std::unique_ptr<Worker> worker;
        std::atomic<bool> abandonRequested { false };
        mutable std::atomic<bool> peerSeen { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PipeConnection)
    };

    /** The program's end: creates the pipe's nodes (0600, in the private folder). */
    class PipeServerConnection : public PipeConnection
    {
    public:
        using PipeConnection::PipeConnection;
        ~PipeServerConnection() override;
        bool connect() override;

    protected:
        juce::File getWrittenNode() const override;
        juce::File getReadNode() const override;
        void peerWentAway() override;
    };

    /** The plug-in's end: opens the nodes the program made, when they are the user's own. */
    class PipeClientConnection : public PipeConnection
    {
    public:
        using PipeConnection::PipeConnection;
        ~PipeClientConnection() override;
        bool connect() override;

    protected:
        juce::File getWrittenNode() const override;
        juce::File getReadNode() const override;
    };
}
