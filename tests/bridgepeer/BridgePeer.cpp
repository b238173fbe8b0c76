// A scripted plug-in side of the bridge (role 1) for the bridge and host-connection tests: it
// opens the program's pipes and plays one script, reporting what it received on stdout, one line
// per event ("got <type name> ...", "result <file>", "error <text>"). Every wait is bounded.
//
//   quill_bridge_peer --suffix S --script NAME [options]
//
// Scripts:
//   sequence N        sends N small tiles with sequence numbers 1..N, then an unknown type 77
//   raw               writes garbage, a frame with a wrong magic, a too short image description,
//                     a header of another version, an unknown type, a tile announcing more
//                     pixels than it carries, then a valid Exit: exercises the reader
//   oversize          writes a frame header announcing more than the largest block
//   invoke            one host invocation (options below): image description, tiles, tiling
//                     finished; then reports and stores the result, answers with Exit
//   hang              connects, then waits to be killed
//   probe-lock        --name N: reports "lock free" or "lock held" for the lock N + suffix
//
// invoke options: --width W --height H --mode M --planes P --origin O --style FILE (stored style
// block: two int32 then the bytes) --plain-style FILE (XML sent uncompressed) --selection x,y,w,h
// --out FILE (result pixels, packed rows of P bytes) --style-out FILE (received style block)
// --wait-result MS --wait-started (waits for PipeMessageStarted first, as a plug-in that started
// the program does).

#include "common/QuillmontInterface.h"
#include "platform/BridgePipes.h"
#include "platform/UserInterProcessLock.h"
#include <iostream>

using namespace quill::bridge;

namespace
{
    void say (const juce::String& line)
    {
        std::cout << line.toStdString() << std::endl;
    }

    juce::String option (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
    {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    }

    /** Waits for the next incoming message, at most `ms`; null on time-out. */
    std::unique_ptr<QueuedPipeMessage> waitForMessage (QLMConnection& c, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (auto m = c.popIncomingMessage())
                return m;
            juce::Thread::sleep (2);
        }
        return nullptr;
    }

    /** Waits for a message of the type (others are reported and dropped); null on time-out or a
        cancel. */
    std::unique_ptr<QueuedPipeMessage> waitFor (QLMConnection& c, int type, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            auto m = waitForMessage (c, (int) (end - juce::Time::getMillisecondCounter()));
            if (m == nullptr)
                break;
            if (m->type == type)
                return m;
            say ("got " + getMessageTypeName (m->type));
            if (m->type == PipeMessageCanceled)
                return nullptr;
        }
        return nullptr;
    }

    bool connectAll (QLMConnection& c)
    {
        for (int i = 0; i < 250 && c.hasUnconnectedPipe(); ++i)
        {
            juce::Thread::sleep (20);
            c.reconnect();
        }
        if (c.hasUnconnectedPipe())
        {
            say ("error cannot connect");
            return false;
        }
        c.startTransferThread();
        say ("connected");
        return true;
    }

    /** A host pixel of the test pattern, by mode and plane. */
    juce::uint8 patternByte (int x, int y, int plane, int planes, int mode)
    {
        if ((mode == hostModeGrayscale && plane == 1) || (mode == hostModeRGB && plane == 3) || (mode == hostModeCMYK && plane == 4))
            return (juce::uint8) (x % 2 == 0 ? 255 : 128);   // alpha
        juce::ignoreUnused (planes);
        return (juce::uint8) ((x * 7 + y * 3 + plane * 50) & 0xff);
    }

    int runInvoke (QLMConnection& c, const juce::StringArray& args)
    {
        PipeImageInfoBlock info;
        info.width = option (args, "--width", "1000").getIntValue();
        info.height = option (args, "--height", "600").getIntValue();
        info.colourMode = option (args, "--mode", "3").getIntValue();
        info.planes = option (args, "--planes", "3").getIntValue();
        info.parameterOrigin = (juce::uint8) option (args, "--origin", "1").getIntValue();
        info.progressTotal = PipeImageInfoBlock::computeProgressTotal (info.width, info.height);
        info.filterWidth = info.width;
        info.filterHeight = info.height;
        info.background[0] = 10; info.background[1] = 20; info.background[2] = 30;
        info.foreground[0] = 200; info.foreground[1] = 100; info.foreground[2] = 50;
        juce::Rectangle<int> selection;
        if (auto sel = juce::StringArray::fromTokens (option (args, "--selection"), ",", ""); sel.size() == 4)
        {
            selection = { sel[0].getIntValue(), sel[1].getIntValue(), sel[2].getIntValue(), sel[3].getIntValue() };
            info.selectionKind = 1;
            info.filterX = selection.getX(); info.filterY = selection.getY();
            info.filterWidth = selection.getWidth(); info.filterHeight = selection.getHeight();
        }
        if (auto style = option (args, "--style"); style.isNotEmpty())
        {
            juce::MemoryBlock block;
            juce::File (style).loadFileAsData (block);
            if (block.getSize() >= 8)
            {
                info.styleTextLength = (int) juce::ByteOrder::littleEndianInt (block.getData());
                const auto n = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
                info.extra.replaceAll (static_cast<const char*> (block.getData()) + 8, (size_t) juce::jlimit (0, (int) block.getSize() - 8, n));
            }
        }
        if (auto plain = option (args, "--plain-style"); plain.isNotEmpty())
        {
            const auto text = juce::File (plain).loadFileAsString();
            info.styleTextLength = (int) text.getNumBytesAsUTF8();
            info.extra.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

        if (args.contains ("--wait-started") && waitFor (c, PipeMessageStarted, 10000) == nullptr)
        {
            say ("error no PipeMessageStarted");
            return 1;
        }
        if (! c.sendImageSize (info))
        {
            say ("error sendImageSize");
            return 1;
        }
        if (waitFor (c, PipeMessageImageSizeAccepted, 10000) == nullptr)
        {
            say ("error no PipeMessageImageSizeAccepted");
            return 1;
        }
        say ("got PipeMessageImageSizeAccepted");
        if (info.width <= 0 || info.height <= 0 || info.width > 100000 || info.height > 100000)
            return 0;

        // Column strips from the left, top to bottom within a strip.
        int sequence = 1, count = 0;
        std::vector<juce::uint8> pixels;
        for (int tx = 0; tx < info.width; tx += tileSize)
            for (int ty = 0; ty < info.height; ty += tileSize)
            {
                const int w = juce::jmin (tileSize, info.width - tx), h = juce::jmin (tileSize, info.height - ty);
                const int rowBytes = w * info.planes;
                pixels.assign ((size_t) rowBytes * (size_t) h, 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int p = 0; p < info.planes; ++p)
                            pixels[(size_t) (y * rowBytes + x * info.planes + p)] = patternByte (tx + x, ty + y, p, info.planes, info.colourMode);
                if (! c.sendTile (sequence++, tx, ty, w, h, pixels.data(), rowBytes, rowBytes * h, nullptr, 0, 0, 0, 0, 0, 0, 20000))
                {
                    say ("error sendTile");
                    return 1;
                }
                ++count;
            }
        c.sendTilingFinished (count, -1.0, info.planes, nullptr);
        say ("sent " + juce::String (count) + " tiles");

        // The result: TilingStarted, tiles, TilingFinished, FinalRenderingFinished (or a cancel).
        const int waitResult = option (args, "--wait-result", "60000").getIntValue();
        std::vector<juce::uint8> result;
        int resultPlanes = 0, resultTiles = 0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitResult;
        while (juce::Time::getMillisecondCounter() < end)
        {
            auto m = waitForMessage (c, (int) (end - juce::Time::getMillisecondCounter()));
            if (m == nullptr)
                break;
            juce::String why;
            switch (m->type)
            {
                case PipeMessageTilingStarted:
                    if (auto r = readRectangle (m->block.getData(), m->block.getSize(), why))
                    {
                        say ("got PipeMessageTilingStarted " + juce::String (r->x) + "," + juce::String (r->y) + ","
                             + juce::String (r->width) + "," + juce::String (r->height));
                        result.assign ((size_t) juce::jmax (0, r->width) * (size_t) juce::jmax (0, r->height) * 5, 0);
                    }
                    break;
                case PipeMessageTileSet:
                    if (auto t = readTile (m->block.getData(), m->block.getSize(), why))
                    {
                        const auto& d = t->descriptor;
                        resultPlanes = d.width > 0 ? d.rowBytes / d.width : 0;
                        say ("got tile " + juce::String (d.sequence) + " " + juce::String (d.x) + "," + juce::String (d.y) + " "
                             + juce::String (d.width) + "x" + juce::String (d.height) + " bytes " + juce::String (d.pixelBytes));
                        for (int y = 0; y < d.height; ++y)
                            for (int x = 0; x < d.width * resultPlanes; ++x)
                            {
                                const size_t at = ((size_t) (d.y + y) * (size_t) info.width + (size_t) d.x) * (size_t) resultPlanes + (size_t) x;
                                if (at < result.size())
                                    result[at] = t->pixels[y * d.rowBytes + x];
                            }
                        ++resultTiles;
                    }
                    else
                        say ("error bad tile: " + why);
                    break;
                case PipeMessageTilingFinished:
                    say ("got PipeMessageTilingFinished after " + juce::String (resultTiles) + " tiles");
                    break;
                case PipeMessageFinalRenderingFinished:
                    if (auto s = readFinalRenderingFinished (m->block.getData(), m->block.getSize(), why))
                    {
                        const auto header = readHeader (m->block.getData(), m->block.getSize());
                        say ("got PipeMessageFinalRenderingFinished exit " + juce::String (header->exit) + " style "
                             + juce::String (s->textLength) + " " + juce::String ((int) s->compressed.getSize()));
                        if (auto out = option (args, "--style-out"); out.isNotEmpty())
                            juce::File (out).replaceWithData (m->block.begin() + headerSize, 8 + s->compressed.getSize());
                        if (auto out = option (args, "--out"); out.isNotEmpty())
                        {
                            result.resize ((size_t) info.width * (size_t) info.height * (size_t) resultPlanes);
                            juce::File (out).replaceWithData (result.data(), result.size());
                            say ("result " + out + " planes " + juce::String (resultPlanes));
                        }
                        c.sendExit (1000);
                        say ("sent PipeMessageExit");
                        return 0;
                    }
                    break;
                case PipeMessageCanceled:
                    say ("got PipeMessageCanceled");
                    return 0;
                default:
                    say ("got " + getMessageTypeName (m->type));
                    break;
            }
        }
        say ("error no result");
        return 2;
    }

    /** Writes bytes straight into the pipe that the program reads. */
    bool writeRaw (const void* data, size_t size)
    {
        juce::String why;
        const auto folder = quill::platform::getBridgePipeFolder (why);
        juce::NamedPipe pipe;
        if (! pipe.openExisting (folder.getChildFile ("PIPE_TO_QLM_1" + quill::platform::getBridgeNameSuffix()).getFullPathName()))
            return false;
        return pipe.write (data, (int) size, 5000) == (int) size;
    }

    juce::MemoryBlock frame (const juce::MemoryBlock& block, juce::uint32 magic = frameMagic)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) block.getSize());
        out << block;
        return out.getMemoryBlock();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto suffix = option (args, "--suffix");
    setenv (quill::platform::bridgeNameSuffixVariable, suffix.toRawUTF8(), 1);
    const auto script = option (args, "--script");

    if (script == "probe-lock")
    {
        // Another process's lock: free when this process can enter it.
        quill::platform::UserInterProcessLock lock (option (args, "--name") + suffix);
        say (lock.enter (0) ? "lock free" : "lock held");
        return 0;
    }

    QLMConnection connection (nullptr, QLMConnection::pluginRole, BridgeNames::withSuffix (suffix));
    if (script != "raw" && script != "oversize" && ! connectAll (connection))
        return 1;

    if (script == "sequence")
    {
        const int n = option (args, "--count", "20").getIntValue();
        std::vector<juce::uint8> pixels (16 * 3, 7);
        for (int i = 1; i <= n; ++i)
            connection.sendTile (i, 0, 0, 4, 4, pixels.data(), 12, 48, nullptr, 0, 0, 0, 0, 0, 0, 20000);
        connection.sendBlock (77, buildHeaderOnly (77), 5000, 5000);
        say ("sent " + juce::String (n));
        waitFor (connection, PipeMessageExit, option (args, "--linger", "2000").getIntValue());
        return 0;
    }
    if (script == "raw")
    {
        juce::MemoryOutputStream out;
        out.writeRepeatedByte (0x55, 13);                                      // garbage
        out << frame (buildHeaderOnly (PipeMessageKeepAlive), 0x12345678);     // wrong magic
        out << frame (juce::MemoryBlock (buildImageSize ({}).getData(), 40));  // a short image description
        juce::MemoryBlock wrongVersion = buildHeaderOnly (PipeMessageBringToFront);
        std::memcpy (wrongVersion.getData(), "9.9.9", 6);                     // versions are not checked
        out << frame (wrongVersion);
        out << frame (buildHeaderOnly (77));                                   // unknown type
        PipeTileDescriptor d;
        d.width = 4; d.height = 4; d.rowBytes = 12; d.pixelBytes = 1 << 20;   // more pixels than sent
        auto bad = buildTile ({}, nullptr, nullptr);
        juce::MemoryOutputStream forged;
        forged << juce::MemoryBlock (bad.getData(), headerSize);
        for (auto v : { d.x, d.y, d.width, d.height, d.rowBytes, 0, 0, 0, d.pixelBytes, 0, 0, 0, 0, 0, 0, 0 })
            forged.writeInt (v);   // (the last one pads the block to a multiple of 8)
        out << frame (forged.getMemoryBlock());
        out << frame (buildHeaderOnly (PipeMessageExit));                      // and one that is fine
        say (writeRaw (out.getData(), out.getDataSize()) ? "wrote raw" : "error raw");
        return 0;
    }
    if (script == "oversize")
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) frameMagic);
        out.writeInt (maxBlockBytes + 8);
        out.writeRepeatedByte (0, 64);
        say (writeRaw (out.getData(), out.getDataSize()) ? "wrote oversize" : "error oversize");
        juce::Thread::sleep (500);
        out.reset();
        out << frame (buildHeaderOnly (PipeMessageExit));
        say (writeRaw (out.getData(), out.getDataSize()) ? "wrote exit" : "error exit");
        return 0;
    }
    if (script == "invoke")
    {
        const int result = runInvoke (connection, args);
        juce::Thread::sleep (200);
        connection.disconnect();
        return result;
    }
    if (script == "hang")
    {
        for (;;)
            juce::Thread::sleep (100);
    }
    say ("error unknown script");
    return 1;
}
