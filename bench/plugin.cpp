// The host plug-in's side of the bridge: qlm-testhost sends a 4096 x 4096 RGB host image through
// the plug-in (a second process) to this process, which plays the program and returns the
// result; ms per tile each way, against the sender's 9 ms turn.
#include "common/QuillmontInterface.h"
#include "platform/UserInterProcessLock.h"
#include <juce_graphics/juce_graphics.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace quill::bridge;

namespace
{
    // Polls the connection until a message of the wanted type arrives, and returns null on a
    // cancel or after ms milliseconds. Messages of other types are popped and dropped, so callers
    // must wait for types in the order they arrive.
    std::unique_ptr<QueuedPipeMessage> waitFor (QLMConnection& c, int type, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (auto m = c.popIncomingMessage())
            {
                // Tested before the cancel check, so a caller could also wait for the cancel
                // message itself.
                if (m->type == type)
                    return m;
                if (m->type == PipeMessageCanceled)
                    return nullptr;
                // Goes straight to the next message without sleeping, so a backlog drains at full
                // speed; the 1 ms sleep is for an empty queue.
                continue;
            }
            juce::Thread::sleep (1);
        }
        return nullptr;
    }

    juce::File picture()
    {
        // The process id in the name keeps two bench runs apart, while later calls in the same
        // process reuse the picture already written.
        auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill_bench_plugin_" + juce::String ((int) getpid()) + ".png");
        if (! file.existsAsFile())
        {
            juce::Image image (juce::Image::RGB, 4096, 4096, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colours::navy, 0, 0, juce::Colours::orange, 4096, 4096, false));
            g.fillAll();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        return file;
    }

    void BM_PluginRoundTrip4096 (benchmark::State& state)
    {
        const auto file = picture();
        double sendMs = 0, returnMs = 0;
        int tiles = 0;
        for (auto _ : state)
        {
            // A new suffix for each iteration gives every host its own set of bridge names. It
            // goes into the environment before the host starts, because a child process inherits
            // the variables as they are at its launch.
            const auto suffix = "_bench" + juce::String ((int) getpid()) + "_" + juce::String (juce::Random::getSystemRandom().nextInt());
            setenv ("QUILLMONT_BRIDGE_SUFFIX", suffix.toRawUTF8(), 1);
            setenv ("QUILLMONT_PLUGIN_BOXES", "print", 1);
            const auto names = BridgeNames::withSuffix (suffix);
            quill::platform::UserInterProcessLock lock (names.existenceLock);
            lock.enter (0);
            QLMConnection program (nullptr, QLMConnection::programRole, names);
            program.startTransferThread();
            juce::ChildProcess host;
            // Flag 0 asks for neither stdout nor stderr, as nothing here reads the host's output.
            host.start (juce::StringArray { QUILL_TEST_HOST, "--plugin", QUILL_PLUGIN_LIBRARY, "--in", file.getFullPathName() }, 0);

            if (waitFor (program, PipeMessageImageSize, 60000) == nullptr)
            {
                state.SkipWithError ("no image description");
                break;
            }
            program.sendImageSizeAccepted (1000);
            // The send clock starts after the size is accepted, so launching the host and the
            // first exchange stay out of the per-tile figure, though they do count in the
            // iteration's own time.
            const auto sendStart = juce::Time::getMillisecondCounterHiRes();
            if (waitFor (program, PipeMessageTilingFinished, 120000) == nullptr)
            {
                state.SkipWithError ("no tiles");
                break;
            }
            sendMs += juce::Time::getMillisecondCounterHiRes() - sendStart;

            const auto returnStart = juce::Time::getMillisecondCounterHiRes();
            program.sendTilingStarted ({ 0, 0, 4096, 4096 });
            // Three bytes per pixel, packed with a row stride of tileSize * 3. The one buffer
            // serves every tile, as its content does not matter here.
            std::vector<juce::uint8> pixels ((size_t) tileSize * tileSize * 3, 77);
            int count = 0;
            // Tiles go down each column before moving right, numbered from 0; count then holds the
            // total that tilingFinished reports.
            for (int x = 0; x < 4096; x += tileSize)
                for (int y = 0; y < 4096; y += tileSize)
                    program.sendTile (count++, x, y, tileSize, tileSize, pixels.data(), tileSize * 3, (int) pixels.size(), nullptr, 0, 0, 0, 0, 0, 0, 20000);
            program.sendTilingFinished (count, 1.0, 3, nullptr);
            PipeStyleData none;
            program.sendFinalRenderingFinished (&none, false);
            // The return clock runs until the exit message arrives or the wait ends, so it covers
            // more than handing the tiles to sendTile.
            waitFor (program, PipeMessageExit, 60000);
            returnMs += juce::Time::getMillisecondCounterHiRes() - returnStart;
            tiles += count;
            host.waitForProcessToFinish (30000);
            program.disconnect();
        }
        // Both averages divide by the number of returned tiles, since the incoming ones are not
        // counted. It is still 0 when the first iteration broke off, hence the test.
        state.counters["send_ms_per_tile"] = tiles > 0 ? sendMs / tiles : 0;
        state.counters["return_ms_per_tile"] = tiles > 0 ? returnMs / tiles : 0;
        state.counters["sender_turn_ms"] = 9;
    }
}

// Wall time, because much of the work happens in the host process and this one mostly waits.
BENCHMARK (BM_PluginRoundTrip4096)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
