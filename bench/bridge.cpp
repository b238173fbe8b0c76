// The bridge to the host plug-in: the pixel conversions of one 512 x 512 tile each way, and a
// two-process round trip of a 4096 x 4096 RGBA image (64 tiles each way) through the pipes,
// against the scripted plug-in side (tests/bridgepeer).
#include "common/QuillmontInterface.h"
#include "app/hostconnection/HostPixels.h"
#include "foundation/XImage.h"
#include "tests/kit/IccTestProfiles.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace quill;
using namespace quill::bridge;

namespace
{
    // The tile holds a raw pointer into bytes, so that vector must keep its size while the tile is
    // in use, and a copy of this struct would still point at the source's pixels.
    struct HostTile
    {
        HostTile (int planes) : bytes ((size_t) tileSize * tileSize * (size_t) planes)
        {
            // The cast wraps modulo 256, giving 7, 38, 69 and so on. As 31 is odd, each run of 256
            // bytes holds every value once.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = (juce::uint8) (i * 31 + 7);
            tile.descriptor.width = tile.descriptor.height = tileSize;
            // Rows are packed with no padding: 4 planes give 512 * 4 = 2048 bytes a row and
            // 1,048,576 bytes a tile.
            tile.descriptor.rowBytes = tileSize * planes;
            tile.descriptor.pixelBytes = (int) bytes.size();
            tile.pixels = bytes.data();
        }
        std::vector<juce::uint8> bytes;
        PipeTile tile;
    };

    void BM_WriteHostTile (benchmark::State& state)
    {
        const int mode = (int) state.range (0), planes = (int) state.range (1);
        HostTile host (planes);
        XImage target (tileSize, tileSize, false);
        for (auto _ : state)
        {
            // The target is allocated once outside the loop, so only the conversion is timed. The
            // clobber after it makes the compiler treat the written pixels as read.
            hostpixels::writeHostTile (target, host.tile, mode, planes, {});
            benchmark::ClobberMemory();
        }
        // Items are pixels and not bytes, which keeps the rates for 3, 4 and 5 planes comparable.
        state.SetItemsProcessed (state.iterations() * tileSize * tileSize);
    }
    BENCHMARK (BM_WriteHostTile)->ArgNames ({ "mode", "planes" })->Args ({ 3, 3 })->Args ({ 3, 4 })->Args ({ 4, 4 })->Args ({ 4, 5 });

    /** A chain from sRGB to a wide-gamut host profile. */
    CMM::ICCProfileImpl::Ptr makeHostChain()
    {
        // Static because the chain is given a path and not the bytes: the file stays until the
        // process ends, and a later call rewrites the same one.
        static juce::TemporaryFile srgbFile (".icc");
        const auto srgb = CMM::ICCProfileImpl::createSRGBBytes();
        srgbFile.getFile().replaceWithData (srgb.getData(), srgb.getSize());
        const auto hostBytes = quill::test::IccProfiles::makeRGB ("Bench host", 1.8, 0.08);
        auto host = CMM::ICCProfileImpl::createFromData (hostBytes.getData(), hostBytes.getSize());
        return new CMM::ICCProfileImpl (srgbFile.getFile().getFullPathName(), *host, 0);
    }

    void BM_ConvertResultTile (benchmark::State& state)
    {
        const int mode = (int) state.range (0), planes = (int) state.range (1);
        const bool withProfile = state.range (2) != 0;
        XImage image (tileSize, tileSize, false);
        // The & binds tighter than the |, so the mask covers only the low 24 bits. At x = 300, y =
        // 2 the top byte is 300 & 255 = 0x2c and the rest 293362 = 0x0479f2, giving 0x2c0479f2.
        for (int y = 0; y < tileSize; ++y)
            for (int x = 0; x < tileSize; ++x)
                image.getLine (y)[x] = ((juce::uint32) (x & 0xff) << 24) | (juce::uint32) (x * 977 + y * 131) & 0x00ffffffu;
        const auto transform = withProfile ? hostpixels::ResultColourTransform (makeHostChain()) : hostpixels::ResultColourTransform();
        // A pass-through transform here would time the plain path under the profile's name.
        // Skipping before the loop makes the loop run no iterations, so no return is needed.
        if (withProfile && transform.isPassThrough())
            state.SkipWithError ("no transform");
        std::vector<juce::uint8> out ((size_t) tileSize * tileSize * (size_t) planes);
        for (auto _ : state)
        {
            hostpixels::convertResultTile (image, { 0, 0, tileSize, tileSize }, mode, planes, transform, out.data());
            benchmark::DoNotOptimize (out.data());
        }
        state.SetItemsProcessed (state.iterations() * tileSize * tileSize);
    }
    BENCHMARK (BM_ConvertResultTile)->ArgNames ({ "mode", "planes", "profile" })
        ->Args ({ 3, 4, 0 })->Args ({ 3, 4, 1 })->Args ({ 4, 5, 0 })->Args ({ 4, 5, 1 });

    //==============================================================================
    /** The program's end of the round trip: tiles into the target, a flag at the end. */
    struct ProgramEnd : IPipeMessageHandler
    {
        bool onImageSize (QLMConnection& c, bool& del, const PipeImageInfoBlock& info) override
        {
            del = true;
            mode = info.colourMode;
            planes = info.planes;
            target = std::make_unique<XImage> (info.width, info.height, true);
            // Sent last, so that the target already exists when the peer learns that it may go on.
            c.sendImageSizeAccepted (1000);
            return true;
        }
        bool onTileSet (QLMConnection&, bool& del, const PipeTile& tile, const QueuedPipeMessage&) override
        {
            del = true;
            juce::String why;
            // The descriptor comes from another process, so it is checked against the target
            // before anything is written. A tile that arrives before the size or lies outside the
            // image is dropped, and the message still counts as handled.
            if (target != nullptr && isTileInsideImage (tile.descriptor, target->getWidth(), target->getHeight(), planes, why))
                hostpixels::writeHostTile (*target, tile, mode, planes, {});
            return true;
        }
        bool onTilingFinished (QLMConnection&, bool& del, const PipeTilingFinished&) override
        {
            del = true;
            tiled.signal();
            return true;
        }
        bool onExit (QLMConnection&, bool& del) override
        {
            del = true;
            exited.signal();
            return true;
        }

        int mode = 3, planes = 4;
        std::unique_ptr<XImage> target;
        // These events reset themselves when a wait succeeds, so one pair serves all iterations,
        // and a signal that comes before the wait is kept.
        juce::WaitableEvent tiled, exited;
    };

    void BM_TwoProcessRoundTrip4096 (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        // The process id keeps benchmarks running side by side on separate pipe names. The peer
        // gets the same suffix on its command line.
        const auto suffix = "_bench" + juce::String ((int) getpid());
        // Declared before the connection, which holds a pointer to it, and therefore destroyed
        // after it.
        ProgramEnd handler;
        QLMConnection program (&handler, QLMConnection::programRole, BridgeNames::withSuffix (suffix));
        program.startTransferThread();
        const int side = 4096, planes = 4;
        std::vector<juce::uint8> buffer ((size_t) tileSize * tileSize * planes);

        for (auto _ : state)
        {
            juce::ChildProcess peer;
            // The stream flags of 0 leave the peer's output uncaptured, as nothing here reads it.
            // Starting the process is part of the measured time.
            if (! peer.start (juce::StringArray { QUILL_BRIDGE_PEER, "--suffix", suffix, "--script", "invoke", "--width", juce::String (side),
                                                  "--height", juce::String (side), "--mode", "3", "--planes", juce::String (planes) }, 0))
            {
                state.SkipWithError ("the peer did not start");
                break;
            }
            if (! handler.tiled.wait (120000))
            {
                state.SkipWithError ("no tiling from the peer");
                break;
            }
            program.sendTilingStarted ({ 0, 0, side, side });
            int sequence = 0;
            const hostpixels::ResultColourTransform none;
            // Tiles go column by column: x = 0 takes sequence 0 to 7, x = 512 starts at 8, and the
            // last is 63. Sequence then stands at 64, the count passed to sendTilingFinished.
            for (int tx = 0; tx < side; tx += tileSize)
                for (int ty = 0; ty < side; ty += tileSize)
                {
                    hostpixels::convertResultTile (*handler.target, { tx, ty, tileSize, tileSize }, 3, planes, none, buffer.data());
                    program.sendTile (sequence++, tx, ty, tileSize, tileSize, buffer.data(), tileSize * planes, (int) buffer.size(),
                                      nullptr, 0, 0, 0, 0, 0, 0, 20000);
                }
            program.sendTilingFinished (sequence, 1.0, planes, nullptr);
            program.sendFinalRenderingFinished (nullptr, false);
            if (! handler.exited.wait (120000))
            {
                state.SkipWithError ("the peer did not take the result");
                break;
            }
            // The next iteration starts a peer with the same suffix, so this one is first given up
            // to 10 seconds to end.
            peer.waitForProcessToFinish (10000);
        }
        state.counters["tiles_each_way"] = 64;
        state.SetItemsProcessed (state.iterations() * 128);   // tiles through the pipes
    }
    // Real time, because much of the work happens in the peer and in waits, which this thread's
    // CPU time would miss.
    BENCHMARK (BM_TwoProcessRoundTrip4096)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
}
