/*
 * Carries framed blocks over named pipes, with one thread behind each started end. A frame is a
 * magic number, a length and the body: writeBlock sends it on the caller's thread, while runReader
 * looks for the magic, checks the length and hands the body to the listener. The thread of a
 * writing end polls for its peer instead and reports when it has gone. Server and client ends use
 * the same two nodes with the directions swapped. The derived destructors call stop themselves,
 * because the thread uses their virtual methods.
 */
#include "common/PipeConnection.h"
#include "core/Log.h"
#include "platform/BridgePipes.h"

namespace quill::bridge
{
    namespace
    {
        // A frame's body is read in pieces, so that a reader whose writer went away mid-frame
        // can give the frame up between two pieces (the watcher then fills the pipe with zeros).
        constexpr int bodyPieceBytes = 65536;
        constexpr int peerPollMs = 40;
    }

    class PipeConnection::Worker : public juce::Thread
    {
    public:
        Worker (PipeConnection& e) : juce::Thread (e.name), end (e) {}
        void run() override
        {
            // Whatever is thrown in the loop, also by the listener, ends the thread here with a
            // log line. The finished worker stays in place until stop, so start does nothing
            // before that.
            try
            {
                if (end.reading)
                    end.runReader (*this);
                else
                    end.runWatcher (*this);
            }
            catch (const std::exception& e)
            {
                writeToLog ("QuillmontInterface: pipe thread " + end.name + " ended: " + e.what());
            }
            catch (...)
            {
                writeToLog ("QuillmontInterface: pipe thread " + end.name + " ended by an unknown exception");
            }
        }

        PipeConnection& end;
    };

    //==============================================================================
    PipeConnection::PipeConnection (PipeConnectionListener& l, const juce::String& n, bool isReading)
        : listener (l), name (n), reading (isReading)
    {
    }

    PipeConnection::~PipeConnection()
    {
        // The derived destructors have already stopped the thread; it must not run this late, when
        // their overrides are gone.
        stop();
    }

    juce::File PipeConnection::getBase() const
    {
        juce::String whyNot;
        const auto folder = platform::getBridgePipeFolder (whyNot);
        if (folder == juce::File())
        {
            writeToLog ("QuillmontInterface: no folder for the pipes: " + whyNot);
            return {};
        }
        return folder.getChildFile (name);
    }

    void PipeConnection::start()
    {
        if (worker != nullptr)
            return;
        worker = std::make_unique<Worker> (*this);
        worker->startThread (juce::Thread::Priority::high);
    }

    void PipeConnection::stop()
    {
        if (worker != nullptr)
        {
            // The exit flag is set before the pipe is closed, so a reader whose read then fails
            // sees the flag and leaves its loop.
            worker->signalThreadShouldExit();
            worker->notify();
            // Closing the pipe ends a blocking read; the reader's handler waits on the message
            // thread only through callOnMessageThread, which gives up once the connection disconnects.
            pipe.close();
            if (! worker->stopThread (3000))
                writeToLog ("QuillmontInterface: the thread of " + name + " did not end in time");
            worker = nullptr;
        }
        // Taken only after the worker has ended, because the watcher may need this lock in
        // peerWentAway and could not finish while stop held it.
        const std::lock_guard<std::mutex> sl (writeLock);
        pipe.close();
        notConnected = true;
    }

    bool PipeConnection::isPeerReading() const
    {
        // Each sighting is remembered in peerSeen, so that runWatcher can tell a peer that left
        // from one that never came.
        const bool there = ! notConnected.load() && platform::fifoHasReader (getWrittenNode());
        if (there)
            peerSeen = true;
        return there;
    }

    void PipeConnection::abandonFrame()
    {
        // The flag goes first: the zeros complete the piece the reader is waiting for, and it
        // looks at the flag right after that piece. Their number matches the largest piece
        // readExactly asks for.
        abandonRequested = true;
        platform::flushFifoWithZeros (getReadNode(), bodyPieceBytes);
    }

    bool PipeConnection::writeBlock (const juce::MemoryBlock& block, int timeoutMs)
    {
        // Held over the check and the write, so that frames from two threads do not mix in the
        // pipe.
        const std::lock_guard<std::mutex> sl (writeLock);
        if (notConnected.load() || ! platform::fifoHasReader (getWrittenNode()))
            return false;

        juce::MemoryOutputStream frame (block.getSize() + frameHeaderSize);
        frame.writeInt ((int) frameMagic);
        frame.writeInt ((int) block.getSize());
        frame.write (block.getData(), block.getSize());
        const int size = (int) frame.getDataSize();
        // A partial write counts as failure. The reader finds its place again by the next frame's
        // magic.
        return pipe.write (frame.getData(), size, timeoutMs) == size;
    }

    bool PipeConnection::readExactly (void* dest, int count, std::atomic<bool>* abandon)
    {
        auto* out = static_cast<char*> (dest);
        while (count > 0)
        {
            // With an abandon flag, a body of 150000 bytes is read as 65536, 65536 and 18928;
            // without one the whole count is a single read.
            const int piece = abandon != nullptr ? juce::jmin (count, bodyPieceBytes) : count;
            if (pipe.read (out, piece, -1) != piece)
                return false;
            out += piece;
            count -= piece;
            // The exchange clears the request as it reads it, so one request drops one frame. It
            // is checked after the last piece too, so a frame just completed with zeros is not
            // delivered.
            if (abandon != nullptr && abandon->exchange (false))
                return false;
        }
        return true;
    }

    void PipeConnection::runReader (Worker& thread)
    {
        juce::MemoryBlock block;
        while (! thread.threadShouldExit())
        {
            // Find the frame's magic: bytes that a peer left behind when it went away are skipped.
            juce::uint8 window[4];
            if (! readExactly (window, 4, nullptr))
            {
                // Keeps the loop from spinning while reads fail at once.
                if (! thread.threadShouldExit())
                    juce::Thread::sleep (20);
                continue;
            }
            bool aligned = true;
            while (juce::ByteOrder::littleEndianInt (window) != frameMagic)
            {
                // The window slides by one byte: with a single stray byte in front, it drops that
                // byte, reads the last byte of the magic and matches.
                std::memmove (window, window + 1, 3);
                if (! readExactly (window + 3, 1, nullptr))
                {
                    aligned = false;
                    break;
                }
            }
            if (! aligned)
                continue;
            // A request left over from an earlier frame must not cut off this one.
            abandonRequested = false;

            juce::uint8 lengthBytes[4];
            if (! readExactly (lengthBytes, 4, nullptr))
                continue;
            const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (lengthBytes);
            // Tested before any memory is reserved for the body. PipeMessageBuilder::finish pads
            // its blocks to multiples of 8, so any other length is no block of its making. After a
            // refusal the search for a magic goes on behind the length field.
            if (length < headerSize || length > maxBlockBytes || length % 8 != 0)
            {
                writeToLog ("QuillmontInterface: refused a frame of " + juce::String (length) + " bytes on " + name);
                listener.connectionLost (*this);
                continue;
            }

            block.setSize ((size_t) length, false);
            if (! readExactly (block.getData(), (int) length, &abandonRequested))
            {
                if (! thread.threadShouldExit())
                    writeToLog ("QuillmontInterface: a frame on " + name + " was cut off");
                continue;
            }
            // The listener runs on this reader thread, so the next frame is not read until it
            // returns.
            listener.messageReceived (*this, std::move (block));
            block = {};
        }
    }

    void PipeConnection::runWatcher (Worker& thread)
    {
        // A peer that anyone saw (a send, a query) and that is gone now went away.
        while (! thread.threadShouldExit())
        {
            // The notify in stop ends this wait early.
            thread.wait (peerPollMs);
            if (thread.threadShouldExit())
                break;
            // isPeerReading has to run first, since it sets peerSeen for a peer that is there. The
            // exchange then makes each loss reported once.
            if (! isPeerReading() && peerSeen.exchange (false))
            {
                peerWentAway();
                listener.connectionLost (*this);
            }
        }
    }

    //==============================================================================
    PipeServerConnection::~PipeServerConnection()
    {
        // The thread must be over before the nodes it works on are removed.
        stop();
        if (const auto base = getBase(); base != juce::File())
            platform::removeFifos (base);
    }

    bool PipeServerConnection::connect()
    {
        const auto base = getBase();
        juce::String whyNot;
        if (base == juce::File() || ! platform::createPrivateFifos (base, whyNot))
        {
            writeToLog ("QuillmontInterface: cannot create " + name + ": " + whyNot);
            notConnected = true;
            return false;
        }
        // The nodes were made just above, so the pipe must accept existing ones; that is what
        // false allows.
        const bool ok = pipe.createNewPipe (base.getFullPathName(), false);
        notConnected = ! ok;
        return ok;
    }

    juce::File PipeServerConnection::getWrittenNode() const { return juce::File (getBase().getFullPathName() + "_out"); }
    juce::File PipeServerConnection::getReadNode() const    { return juce::File (getBase().getFullPathName() + "_in"); }

    void PipeServerConnection::peerWentAway()
    {
        // What the peer did not read must not reach the next one.
        const std::lock_guard<std::mutex> sl (writeLock);
        platform::drainFifo (getWrittenNode());
    }

    //==============================================================================
    PipeClientConnection::~PipeClientConnection()
    {
        stop();
    }

    bool PipeClientConnection::connect()
    {
        const auto base = getBase();
        juce::String whyNot;
        // The client creates nothing: without the server's nodes connect fails quietly and can be
        // called again.
        if (base == juce::File() || ! platform::arePrivateFifos (base, whyNot))
        {
            notConnected = true;
            return false;
        }
        const bool ok = pipe.openExisting (base.getFullPathName());
        notConnected = ! ok;
        return ok;
    }

    // The suffixes are swapped against the server's, so that each side reads the node the other
    // writes.
    juce::File PipeClientConnection::getWrittenNode() const { return juce::File (getBase().getFullPathName() + "_in"); }
    juce::File PipeClientConnection::getReadNode() const    { return juce::File (getBase().getFullPathName() + "_out"); }
}
