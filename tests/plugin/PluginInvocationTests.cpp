// The host plug-in driven by qlm-testhost (a second process) against a scripted program: this
// process holds the program's plug-in-mode lock and plays its end of the bridge.
#include "common/QuillmontInterface.h"
#include "platform/ChildProcess.h"
#include "core/AppProperties.h"
#include "platform/PlatformFolders.h"
#include "core/SettingsFile.h"
#include "platform/UserInterProcessLock.h"
#include <sys/stat.h>
#include "tests/kit/BridgePeerProcess.h"
#include "tests/kit/ScopedRuntimeDir.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill::bridge;

namespace
{
    // Every call gives a new bridge name: the counter is raised before it is used, so the first
    // ends in _p1 and the next in _p2. Locks and pipes of one run are thus not met by a later run
    // of this process.
    juce::String uniqueSuffix()
    {
        static std::atomic<int> counter { 0 };
        return quill::test::bridgeSuffixForThisProcess() + "_p" + juce::String (++counter);
    }

    juce::File scratch()
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill_plugin_" + juce::String ((int) getpid()));
        f.createDirectory();
        // Built on the first call only, so the folder is shared by the tests of this process and
        // is deleted when its static objects are destroyed at a normal exit.
        static const struct Removal { juce::File folder; ~Removal() { folder.deleteRecursively(); } } removal { f };   // gone with the process
        return f;
    }

    // The picture is one flat colour with red 10, green 20 and blue 30. Tests tell an untouched
    // pixel by red 10 and a written one by 77, the value playProgram sends, so the two must stay
    // different.
    juce::File makePicture (int w, int h)
    {
        auto file = scratch().getChildFile ("in_" + juce::String (w) + "x" + juce::String (h) + ".png");
        // The name holds the size, so a second request for the same size uses the file already
        // there. The check also matters because FileOutputStream adds to the end of an existing
        // file.
        if (! file.existsAsFile())
        {
            juce::Image image (juce::Image::RGB, w, h, true);
            image.clear (image.getBounds(), juce::Colour (10, 20, 30));
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        return file;
    }

    // Takes messages from the queue until one of the wanted type comes, and drops the others after
    // noting their types in seen. Null means that the time ran out or, for a real type, that the
    // peer went away. With type -1 it serves to collect types for the whole time given, and a
    // cancel does not end it early.
    std::unique_ptr<QueuedPipeMessage> waitFor (QLMConnection& c, int type, int ms, std::vector<int>* seen = nullptr)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (auto m = c.popIncomingMessage())
            {
                if (seen != nullptr)
                    seen->push_back (m->type);
                if (m->type == type)
                    return m;
                if (m->type == PipeMessageCanceled && type != -1)
                    return nullptr;   // the plug-in went away
                // The next message is fetched without a pause; the sleep below is only for an
                // empty queue.
                continue;
            }
            juce::Thread::sleep (2);
        }
        return nullptr;
    }

    /** What the scripted program does and what it saw. */
    struct Script
    {
        // The first answers with an error in place of a result, the second sends a full set of
        // tiles and takes it back before the real one, and the third is passed on with the final
        // message.
        bool sendError = false, withdrawFirst = false, exitFlag = false;
        int resultPlanes = 0;   ///< 0: the host's
        juce::Rectangle<int> extraOutsideTile;
        // The text is exactly 24 bytes long, the number the tests look for in the descriptor and
        // in the size of the parameters handle.
        juce::MemoryBlock style { "compressed-style-bytes!!", 24 };

        // Stays empty until an image size message has been read, so tests check it before they
        // look inside.
        std::optional<PipeImageInfoBlock> info;
        struct Tile { int x, y, maskBytes; };
        std::vector<Tile> tiles;
        std::vector<int> seen;
        // The value -1 means that no tiling-finished message came, which keeps that case apart
        // from a profile of length 0.
        int profileLength = -1;
    };

    // Plays the program's end of one run in a fixed order: take the image size, accept it, wait
    // until the plug-in has sent its tiles, answer with an error or with result tiles and a style,
    // then wait for the exit message. It blocks for most of the run, so it has its own thread
    // while the host runs.
    void playProgram (QLMConnection& program, Script& s)
    {
        auto m = waitFor (program, PipeMessageImageSize, 20000, &s.seen);
        // The host ended or stayed silent for 20 seconds. The script's info stays empty, which the
        // tests see.
        if (m == nullptr)
            return;
        juce::String why;
        s.info = readImageSize (m->block.getData(), m->block.getSize(), why);
        program.sendImageSizeAccepted (1000);
        // The tiles themselves are recorded by the handler (TileRecorder); here only the types.
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        // Collects types in steps of 50 ms until the last one seen says that the tiles are
        // finished, the user has aborted or the peer is gone, or until 60 seconds have passed.
        while (juce::Time::getMillisecondCounter() < end
               && (s.seen.empty() || (s.seen.back() != PipeMessageTilingFinished && s.seen.back() != PipeMessageUserAbort && s.seen.back() != PipeMessageCanceled)))
            waitFor (program, -1, 50, &s.seen);
        if (s.sendError)
        {
            program.sendBlock (PipeMessageError, buildError ("Internal error"), 5000, 1000);
            return;
        }
        // After an abort, a cancel or a timeout there is nobody to take a result, so none is sent.
        if (s.seen.empty() || s.seen.back() != PipeMessageTilingFinished)
            return;

        const int w = s.info->width, h = s.info->height, planes = s.resultPlanes > 0 ? s.resultPlanes : s.info->planes;
        // Sends the whole image as tiles filled with one value and returns how many there were,
        // the number the tiling-finished message has to carry. Tiles go down a column first, then
        // on to the next one.
        auto sendResultTiles = [&] (uint8_t value)
        {
            program.sendTilingStarted ({ 0, 0, w, h });
            int count = 0;
            for (int x = 0; x < w; x += tileSize)
                for (int y = 0; y < h; y += tileSize)
                {
                    // The last column and row are cut to the image. With a tile size of 512, a
                    // picture of 1000 x 600 gives widths of 512 and 488 and heights of 512 and 88.
                    const int tw = juce::jmin (tileSize, w - x), th = juce::jmin (tileSize, h - y);
                    std::vector<uint8_t> pixels ((size_t) tw * (size_t) th * (size_t) planes, value);
                    // The rows are packed without padding at one byte per plane, so a row takes tw
                    // * planes bytes and the tile tw * th * planes.
                    program.sendTile (count++, x, y, tw, th, pixels.data(), tw * planes, (int) pixels.size(), nullptr, 0, 0, 0, 0, 0, 0, 20000);
                }
            return count;
        };
        if (s.withdrawFirst)
        {
            // The value 200 differs from the final 77, so a withdrawn tile that was written all
            // the same would show in the output picture.
            sendResultTiles (200);
            program.sendApplyWithdrawn();
        }
        // Only this second set is counted in the finished message; the withdrawn tiles are not
        // part of it.
        const int count = sendResultTiles (77);
        PipeStyleData style;
        // A number of its own, not the length of the style bytes, so the tests can tell the two
        // apart when they come back as dcms and dats.
        style.textLength = 1234;
        style.compressed = s.style;
        program.sendTilingFinished (count, 1.0, planes, nullptr);
        program.sendFinalRenderingFinished (&style, s.exitFlag);
        // Keeps the connection in use until the plug-in says it is done, and puts the exit message
        // into seen for the tests that count it.
        waitFor (program, PipeMessageExit, 10000, &s.seen);
    }

    // Notes tile positions, mask sizes and the profile length as the messages come in. It leaves
    // del false and returns false, and the types still reach the queue, where playProgram waits
    // for the tiling-finished one. The script is held by reference and must outlive the recorder.
    struct TileRecorder : IPipeMessageHandler
    {
        explicit TileRecorder (Script& s) : script (s) {}
        bool onTileSet (QLMConnection&, bool& del, const PipeTile& tile, const QueuedPipeMessage&) override
        {
            script.tiles.push_back ({ tile.descriptor.x, tile.descriptor.y, tile.descriptor.maskBytes });
            del = false;
            return false;
        }
        bool onTilingFinished (QLMConnection&, bool& del, const PipeTilingFinished& t) override
        {
            script.profileLength = (int) t.profile.getSize();
            del = false;
            return false;
        }
        Script& script;
    };

    struct Run
    {
        juce::StringArray lines;
        // Gives the first line with this beginning, or an empty string. A missing line therefore
        // fails a comparison with the expected text and does not stop the test.
        juce::String find (const juce::String& start) const
        {
            for (auto& l : lines)
                if (l.startsWith (start))
                    return l;
            return {};
        }
    };

    /** Runs the test host with the arguments while this process plays the program. */
    Run runHost (juce::StringArray hostArgs)
    {
        quill::platform::ChildProcess host;
        juce::StringArray args { QUILL_TEST_HOST, "--plugin", QUILL_PLUGIN_LIBRARY };
        args.addArray (hostArgs);
        // Both streams are taken, so the lines hold whatever the host and the plug-in print on
        // either. EXPECT is used because the ASSERT macros return without a value and cannot stand
        // in a function that returns a Run.
        EXPECT_TRUE (host.start (args, quill::platform::ChildProcess::wantStdOut | quill::platform::ChildProcess::wantStdErr));
        juce::String output;
        const auto end = juce::Time::getMillisecondCounter() + 120000;
        while (host.isRunning() && juce::Time::getMillisecondCounter() < end)
            output += host.readAllProcessOutput();
        // Picks up what the host wrote between the last read in the loop and its end.
        output += host.readAllProcessOutput();
        if (host.isRunning())
            host.kill();
        Run run;
        run.lines = juce::StringArray::fromLines (output.trim());
        return run;
    }

    // Sets the stage for one host run: names, locks, connection and player first, then the host.
    // With holdLock false there is neither a plug-in-mode lock nor a player, which is how a
    // program that is not running looks. With holdStandalone the lock of a stand-alone program is
    // taken as well.
    Run invoke (Script& script, juce::StringArray hostArgs, bool holdLock = true, bool holdStandalone = false)
    {
        const auto suffix = uniqueSuffix();
        // The environment has to be set before the host starts, since the child inherits it and
        // finds the bridge by this suffix.
        setenv ("QUILLMONT_BRIDGE_SUFFIX", suffix.toRawUTF8(), 1);
        // Makes message boxes come out as lines that begin with box, which the tests search for.
        setenv ("QUILLMONT_PLUGIN_BOXES", "print", 1);
        const auto names = BridgeNames::withSuffix (suffix);
        // Both locks live until this function returns, so they stay taken for as long as the host
        // runs.
        quill::platform::UserInterProcessLock lock (names.existenceLock);
        if (holdLock)
            EXPECT_TRUE (lock.enter (0));
        quill::platform::UserInterProcessLock standalone (names.standaloneLock);
        if (holdStandalone)
            EXPECT_TRUE (standalone.enter (0));

        TileRecorder recorder (script);
        QLMConnection program (&recorder, QLMConnection::programRole, names);
        program.startTransferThread();
        std::thread player;
        if (holdLock)
            player = std::thread ([&] { playProgram (program, script); });

        auto run = runHost (hostArgs);
        // The player uses the connection, the recorder and the script, so it must have ended
        // before the connection is closed and they go out of scope.
        if (player.joinable())
            player.join();
        program.disconnect();
        return run;
    }

    /** Every plug-in log of this test process's configuration folder. */
    juce::String pluginLogText()
    {
        // The logs are joined in the order the search finds them, so callers look for a phrase and
        // not for an order of events.
        juce::String text;
        for (auto& f : quill::platform::getUserDataFolder().getChildFile ("QuillmontPlugin/Logs").findChildFiles (juce::File::findFiles, false, "logfile_*.txt"))
            text += f.loadFileAsString();
        return text;
    }

    int count (const std::vector<int>& seen, int type)
    {
        return (int) std::count (seen.begin(), seen.end(), type);
    }
}

// The first run stores a style in the state file, and the three runs at the end read that file, so
// they depend on the first one having succeeded.
TEST (PluginInvocation, MenuRunSendsColumnStripsWritesResultAndStoresStyle)
{
    Script s;
    const auto out = scratch().getChildFile ("out_menu.png");
    const auto state = scratch().getChildFile ("state_menu");
    const auto run = invoke (s, { "--in", makePicture (1000, 600).getFullPathName(), "--out", out.getFullPathName(),
                                  "--state", state.getFullPathName() });
    ASSERT_EQ (run.find ("result"), "result 0") << run.lines.joinIntoString ("\n");
    // Half and an eighth of 2^30, which is 536870912 and 134217728.
    EXPECT_EQ (run.find ("maxSpace"), "maxSpace " + juce::String ((1 << 30) / 2) + " bufferSpace " + juce::String ((1 << 30) / 8));
    ASSERT_EQ (s.tiles.size(), 4u);
    // The order is down the first column, then down the second. The picture is 1000 x 600, so
    // strips of 512 give two columns and two rows.
    const int expected[4][2] = { { 0, 0 }, { 0, 512 }, { 512, 0 }, { 512, 512 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (s.tiles[(size_t) i].x, expected[i][0]);
        EXPECT_EQ (s.tiles[(size_t) i].y, expected[i][1]);
        EXPECT_EQ (s.tiles[(size_t) i].maskBytes, 0);
    }
    ASSERT_TRUE (s.info.has_value());
    EXPECT_EQ (s.info->selectionKind, 0);
    EXPECT_EQ (s.info->parameterOrigin, 1);
    EXPECT_EQ (s.info->extra.getSize(), 0u);
    EXPECT_EQ (s.info->progressTotal, 2 * 1 + 10);
    EXPECT_EQ (s.info->horizontalResolution, 300.0f);
    // Zero, not -1: the message came, but no profile was given to the host.
    EXPECT_EQ (s.profileLength, 0);
    EXPECT_EQ (count (s.seen, PipeMessageExit), 1);

    const auto image = juce::ImageFileFormat::loadFrom (out);
    ASSERT_TRUE (image.isValid());
    // The last and the first pixel lie in different tiles, so both ends of the result have been
    // written.
    EXPECT_EQ (image.getPixelAt (999, 599).getRed(), 77);
    EXPECT_EQ (image.getPixelAt (0, 0).getBlue(), 77);

    // The style: the parameters handle is exactly 8 + n bytes, the descriptor holds its three keys.
    EXPECT_EQ (run.find ("parameters"), "parameters " + juce::String (8 + (int) s.style.getSize()));
    const auto descriptor = run.find ("descriptor");
    EXPECT_TRUE (descriptor.contains ("lstf=" + s.style.toBase64Encoding())) << descriptor;
    EXPECT_TRUE (descriptor.contains ("dats=24")) << descriptor;
    EXPECT_TRUE (descriptor.contains ("dcms=1234")) << descriptor;
    EXPECT_EQ (run.find ("recordInfo"), "recordInfo 2");

    // Repeat, script without dialog, script with dialog.
    struct Case { const char* flag; int origin; bool hasStyle; };
    // The repeat and the script without dialog get the stored style back, with its text length.
    // The script with dialog sends no style although the state file holds one. Origin 0 comes only
    // from the script without dialog.
    for (auto c : { Case { "--repeat", 1, true }, Case { "--script", 0, true }, Case { "--script-dialog", 1, false } })
    {
        Script again;
        const auto r = invoke (again, { "--in", makePicture (1000, 600).getFullPathName(), "--state", state.getFullPathName(), c.flag });
        EXPECT_EQ (r.find ("result"), "result 0") << c.flag;
        ASSERT_TRUE (again.info.has_value()) << c.flag;
        EXPECT_EQ (again.info->parameterOrigin, c.origin) << c.flag;
        if (c.hasStyle)
        {
            EXPECT_TRUE (again.info->extra == s.style) << c.flag;
            EXPECT_EQ (again.info->styleTextLength, 1234) << c.flag;
        }
        else
            EXPECT_EQ (again.info->extra.getSize(), 0u) << c.flag;
    }
}

TEST (PluginInvocation, SelectionSendsMaskInFirstTileOnlyAndClipsTheResult)
{
    for (bool mask : { true, false })
    {
        Script s;
        const auto out = scratch().getChildFile ("out_sel.png");
        // The selection is given as x, y, width and height, so it covers 100 up to but not
        // including 300 both ways. The host's out line names the edges instead: 100,100,300,300.
        juce::StringArray args { "--in", makePicture (1000, 600).getFullPathName(), "--out", out.getFullPathName(), "--selection", "100,100,200,200" };
        if (mask)
            args.add ("--mask");
        const auto run = invoke (s, args);
        ASSERT_EQ (run.find ("result"), "result 0") << run.lines.joinIntoString ("\n");
        ASSERT_EQ (s.tiles.size(), 4u);
        // The mask has one byte for each selected pixel, here 40000, and travels with the first
        // tile alone.
        EXPECT_EQ (s.tiles[0].maskBytes, mask ? 200 * 200 : 0);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ (s.tiles[i].maskBytes, 0);
        // Kind 1 is a plain rectangle and kind 2 one with a mask; the run without a selection
        // above gives 0.
        EXPECT_EQ (s.info->selectionKind, mask ? 2 : 1);
        // Only the tile that meets the selection writes, and only its inside part.
        EXPECT_TRUE (run.lines.contains ("out 100,100,300,300"));
        int outs = 0;
        for (auto& l : run.lines)
            outs += l.startsWith ("out ") ? 1 : 0;
        EXPECT_EQ (outs, 1);
        const auto image = juce::ImageFileFormat::loadFrom (out);
        // The first point is inside the selection. The other two are just outside it, at x 99 and
        // at 300, where the right and bottom edges end, and keep the picture's red 10.
        EXPECT_EQ (image.getPixelAt (150, 150).getRed(), 77);
        EXPECT_EQ (image.getPixelAt (99, 150).getRed(), 10);
        EXPECT_EQ (image.getPixelAt (300, 300).getRed(), 10);
    }
}

TEST (PluginInvocation, WithdrawnTilesAreDroppedProfileSentAndExitWaited)
{
    Script s;
    s.withdrawFirst = true;
    s.exitFlag = true;
    const auto out = scratch().getChildFile ("out_withdrawn.png");
    const auto icc = scratch().getChildFile ("profile.icc");
    // Only the length is checked, so the bytes need not form a real profile.
    icc.replaceWithData (std::vector<char> (100, 'p').data(), 100);
    const auto run = invoke (s, { "--in", makePicture (600, 300).getFullPathName(), "--out", out.getFullPathName(),
                                  "--icc", icc.getFullPathName() });
    ASSERT_EQ (run.find ("result"), "result 0") << run.lines.joinIntoString ("\n");
    // The value from the second set of tiles, not the 200 of the withdrawn set.
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (out).getPixelAt (5, 5).getRed(), 77);
    EXPECT_EQ (s.profileLength, 100);
    // With the exit flag the plug-in keeps the host's messages flowing while the program ends.
    EXPECT_TRUE (pluginLogText().contains ("Wait for QLM exiting"));
}

TEST (PluginInvocation, ShortParametersHandleIsReadOnlyAsFarAsItHolds)
{
    // A handle announcing 100 bytes that holds 4.
    const auto state = scratch().getChildFile ("state_short");
    // The state file begins with the size of the handle: 12 is two integers of 4 bytes and the 4
    // bytes of style that are really there. Then come the text length 5, the announced 100 bytes
    // and the data itself.
    juce::MemoryOutputStream out;
    out.writeInt (12);
    out.writeInt (5);
    out.writeInt (100);
    out.write ("abcd", 4);
    out.writeInt (0);
    state.replaceWithData (out.getData(), out.getDataSize());

    Script s;
    const auto run = invoke (s, { "--in", makePicture (300, 200).getFullPathName(), "--state", state.getFullPathName(), "--repeat" });
    EXPECT_EQ (run.find ("result"), "result 0");
    ASSERT_TRUE (s.info.has_value());
    // The style is cut to the 4 bytes the handle holds, while the text length 5 is passed on as
    // stored.
    EXPECT_TRUE (s.info->extra == juce::MemoryBlock ("abcd", 4));
    EXPECT_EQ (s.info->styleTextLength, 5);
    EXPECT_EQ (s.info->parameterOrigin, 1);
}

TEST (PluginInvocation, FailuresEndWithUserCancel)
{
    {
        // The host aborts while tiles are sent: -128 and one UserAbort.
        Script s;
        const auto run = invoke (s, { "--in", makePicture (1000, 600).getFullPathName(), "--abort-after", "2" });
        EXPECT_EQ (run.find ("result"), "result -128") << run.lines.joinIntoString ("\n");
        EXPECT_EQ (count (s.seen, PipeMessageUserAbort), 1);
    }
    {
        Script s;
        s.sendError = true;
        const auto run = invoke (s, { "--in", makePicture (300, 200).getFullPathName() });
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_EQ (run.find ("box Quillmont plugin"), "box Quillmont plugin: An error occured while processing the command: Internal error")
            << run.lines.joinIntoString ("\n");
    }
    {
        // Result tiles with more planes than the host's image would overrun its rows.
        Script s;
        // The picture is RGB with 3 planes, so 4 is one more than a row of the host has room for.
        // The run must end as cancelled with no out line, that is, with nothing written.
        s.resultPlanes = 4;
        const auto run = invoke (s, { "--in", makePicture (300, 200).getFullPathName() });
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_FALSE (run.lines.joinIntoString ("\n").contains ("\nout "));
    }
    {
        // Deeper images are refused before anything starts.
        Script s;
        // No lock is held and no program is played, so the box about the depth has to come from
        // the plug-in alone.
        const auto run = invoke (s, { "--in", makePicture (300, 200).getFullPathName(), "--depth", "16" }, false);
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_TRUE (run.find ("box").contains ("8 bits per channel")) << run.lines.joinIntoString ("\n");
    }
    {
        // No program runs and none was ever started stand-alone: the location is unknown.
        Script s;
        const auto run = invoke (s, { "--in", makePicture (300, 200).getFullPathName() }, false);
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").contains ("location of the main Quillmont program is unknown"))
            << run.lines.joinIntoString ("\n");
    }
}

TEST (PluginResources, TableAndExportsAreThePluginsOnly)
{
    Script s;
    quill::platform::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { QUILL_TEST_HOST, "--plugin", QUILL_PLUGIN_LIBRARY, "--resources" }));
    const auto text = host.readAllProcessOutput();
    for (auto expected : { "PIPL 16000", "kind 8BFM", "name Quillmont...", "category Marvek", "version 4.0", "8664 PluginMain",
                           "maxSize 2000000 x 2000000", "AETE 16000", "lstf lastfilter", "dats data size", "dcms decompressed size" })
        EXPECT_TRUE (text.contains (expected)) << expected;
    EXPECT_TRUE (text.contains ("306C4BB1-7BF1-4062-A501-25AEE017A44C"));

    quill::platform::ChildProcess nm;
    // Lists just the symbols the library itself defines for others. The name is the last word of a
    // line, hence the cut at the last space below.
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", QUILL_PLUGIN_LIBRARY }));
    auto symbols = juce::StringArray::fromLines (nm.readAllProcessOutput().trim());
    juce::StringArray names;
    for (auto& l : symbols)
        names.add (l.fromLastOccurrenceOf (" ", false, false));
    // Sorting makes the comparison independent of the order nm uses. A third exported symbol would
    // make the joined text differ, so a helper that leaks out of the library is noticed.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "PluginMain,QuillPluginResources");

    // This test starts the host without invoke, so it has to ask for printed boxes itself.
    setenv ("QUILLMONT_PLUGIN_BOXES", "print", 1);
    quill::platform::ChildProcess about;
    ASSERT_TRUE (about.start (juce::StringArray { QUILL_TEST_HOST, "--plugin", QUILL_PLUGIN_LIBRARY, "--about" },
                              quill::platform::ChildProcess::wantStdOut | quill::platform::ChildProcess::wantStdErr));
    const auto shown = about.readAllProcessOutput();
    EXPECT_TRUE (shown.contains ("about 600x260 64 bit | Version 3.0.4990")) << shown;
    EXPECT_TRUE (shown.contains ("result 0")) << shown;
}

namespace
{
    // Stores the path the plug-in will try to start, in a settings file only its owner may write,
    // since the plug-in refuses a file that others may write.
    void writeLocation (const juce::String& path)
    {
        auto file = quill::getPluginLocationFile();
        file.getParentDirectory().createDirectory();
        // An earlier test may have left the file with other permissions, so it is made writable
        // before it is opened.
        file.setReadOnly (false);
        chmod (file.getFullPathName().toRawUTF8(), 0644);
        auto props = quill::openSettingsFile (file, "QuillmontPlugin");
        props->setValue ("qlmlocation.64", path);
        // A failure here leaves this helper only; the calling test goes on.
        ASSERT_TRUE (props->save());
        // Saving may put a new file in place, so the mode is set once more afterwards.
        chmod (file.getFullPathName().toRawUTF8(), 0644);
    }

    /** A stand-in program: records its arguments in <path>.args, then lives a little. */
    juce::File makeFakeProgram (const juce::String& name, int mode = 0755)
    {
        auto file = scratch().getChildFile (name);
        // The script writes beside itself, through $0, so the test finds the file next to the
        // program. The three seconds give the plug-in a live process to wait for.
        file.replaceWithText ("#!/bin/sh\necho \"$@\" > \"$0.args\"\nsleep 3\n", false, false, "\n");
        // The mode is set in full so that it does not depend on the umask. A test passes 0775 to
        // get a program its group may write.
        chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
        // Once the old record is gone, finding the file proves that the program was started after
        // this point.
        file.getSiblingFile (name + ".args").deleteFile();
        return file;
    }


    int countLines (const Run& run, const juce::String& start)
    {
        int n = 0;
        for (auto& l : run.lines)
            n += l.startsWith (start) ? 1 : 0;
        return n;
    }
}

// The blocks build on each other: the first ones need the marker and the location to be absent,
// and the later ones write a location. Moving a block changes what it tests.
TEST (PluginLaunch, LocksLocationAndTrustDecideWhatStarts)
{
    const auto firstRunMarker = quill::platform::getCommonApplicationDataFolder().getChildFile ("Marvek/Quillmont 2/QuillmontPlugin.state");
    firstRunMarker.deleteFile();
    quill::getPluginLocationFile().deleteFile();
    const auto picture = makePicture (300, 200).getFullPathName();
    const juce::String firstRunBox = "box Quillmont plugin: Quillmont plug-in starts Quillmont in the special plug-in mode";

    {
        // Plug-in mode and stand-alone at once: the plug-in-mode lock is probed first (code 1).
        Script s;
        // The run succeeds although the stand-alone lock is taken as well, because the
        // plug-in-mode lock decides first.
        EXPECT_EQ (invoke (s, { "--in", picture }, true, true).find ("result"), "result 0");
    }
    {
        Script s;
        const auto run = invoke (s, { "--in", picture }, false, true);
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_EQ (run.find ("box"), "box Warning while connecting to Quillmont: Quillmont is already running. Please close it and try again.");
    }
    {
        // No location: no process, no first-run box; the marker is made all the same.
        Script s;
        const auto run = invoke (s, { "--in", picture }, false);
        EXPECT_EQ (run.find ("result"), "result -128");
        // Exactly one box, the error itself, so the first-run box did not come before it.
        EXPECT_EQ (countLines (run, "box"), 1) << run.lines.joinIntoString ("\n");
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").contains ("Please start Quillmont once in standalone mode"));
        EXPECT_TRUE (firstRunMarker.existsAsFile());
    }
    {
        // A stale path cannot start: code 0.
        writeLocation (scratch().getChildFile ("gone/Quillmont").getFullPathName());
        Script s;
        const auto run = invoke (s, { "--in", picture }, false);
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").startsWith ("box Error in loading Quillmont: Quillmont cannot be started."));
        // The marker is there since the block above, and no first-run box may appear.
        EXPECT_EQ (run.find (firstRunBox), juce::String());
    }
    {
        // A settings file or a program that others may write is refused (code 4) and logged.
        const auto program = makeFakeProgram ("untrusted", 0775);
        writeLocation (program.getFullPathName());
        Script s;
        auto run = invoke (s, { "--in", picture }, false);
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").contains ("location of the main Quillmont program is unknown"));
        // The script would have written this file at once, so its absence shows that it did not
        // run.
        EXPECT_FALSE (program.getSiblingFile ("untrusted.args").exists());
        EXPECT_TRUE (pluginLogText().contains ("program refused")) << pluginLogText();

        writeLocation (makeFakeProgram ("trusted").getFullPathName());
        // Now the program is acceptable and only the settings file, writable by everyone, stands
        // in the way.
        chmod (quill::getPluginLocationFile().getFullPathName().toRawUTF8(), 0666);
        run = invoke (s, { "--in", picture }, false);
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").contains ("location of the main Quillmont program is unknown"));
        EXPECT_TRUE (pluginLogText().contains ("settings file refused"));
        // Put back so that later tests do not meet a refused file.
        chmod (quill::getPluginLocationFile().getFullPathName().toRawUTF8(), 0644);
    }
}

// A runtime folder that is refused holds no lock of a running program: the launch fails naming
// the folder and why (in the box and the log), and nothing is started.
TEST (PluginLaunch, ARefusedRuntimeFolderIsNamedAndNotTakenForARunningProgram)
{
    const auto picture = makePicture (300, 200).getFullPathName();
    const auto program = makeFakeProgram ("never-started");
    // The location is a valid one, so the runtime folder is the only thing that can stop the
    // launch.
    writeLocation (program.getFullPathName());
    const auto runtime = scratch().getChildFile ("open-runtime");
    const auto folder = runtime.getChildFile ("quillmont");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto refusal = folder.getFullPathName() + " may be opened by other users";
    // The lambda limits the changed runtime folder to this one run; the checks after it work with
    // the usual environment again.
    const auto run = [&]
    {
        const quill::test::ScopedRuntimeDir env (runtime.getFullPathName().toRawUTF8());
        Script s;
        return invoke (s, { "--in", picture }, false);
    }();
    EXPECT_EQ (run.find ("result"), "result -128");
    EXPECT_TRUE (run.find ("box Error in loading Quillmont")
                     .startsWith ("box Error in loading Quillmont: Quillmont cannot be started: it cannot use its runtime folder (" + refusal + ")."))
        << run.lines.joinIntoString ("\n");
    EXPECT_FALSE (program.getSiblingFile ("never-started.args").exists());
    EXPECT_TRUE (pluginLogText().contains ("Start QLM - the runtime folder cannot be used: " + refusal)) << pluginLogText();
    runtime.deleteRecursively();
}

TEST (PluginLaunch, StartedProgramIsWaitedForAndGivenUpWhenItDies)
{
    const auto picture = makePicture (300, 200).getFullPathName();
    // With the marker gone, the first run below shows the first-run box once, and the runs after
    // it show none.
    quill::platform::getCommonApplicationDataFolder().getChildFile ("Marvek/Quillmont 2/QuillmontPlugin.state").deleteFile();

    {
        // Started with the single argument "runasplugin"; it never opens the bridge and ends:
        // the connect loop gives up instead of hanging the host.
        const auto program = makeFakeProgram ("silent");
        writeLocation (program.getFullPathName());
        Script s;
        setenv ("QUILLMONT_BRIDGE_SUFFIX", uniqueSuffix().toRawUTF8(), 1);
        setenv ("QUILLMONT_PLUGIN_BOXES", "print", 1);
        // The host is run directly, because invoke would open the program's end of the bridge, and
        // here nobody may answer.
        const auto run = runHost ({ "--in", picture });
        EXPECT_EQ (run.find ("result"), "result -128");
        EXPECT_EQ (program.getSiblingFile ("silent.args").loadFileAsString().trim(), "runasplugin");
        EXPECT_EQ (countLines (run, "box Quillmont plugin: Quillmont plug-in starts"), 1);
        EXPECT_TRUE (run.find ("box Error in loading Quillmont").contains ("cannot connect to Quillmont")) << run.lines.joinIntoString ("\n");
    }
    for (bool ready : { false, true })
    {
        // The started program takes its lock, opens the bridge and reports ready or not.
        const auto program = makeFakeProgram ("ready");
        writeLocation (program.getFullPathName());
        const auto suffix = uniqueSuffix();
        setenv ("QUILLMONT_BRIDGE_SUFFIX", suffix.toRawUTF8(), 1);
        const auto names = BridgeNames::withSuffix (suffix);
        Script s;
        // Ends the waiting loops of the thread once the host is finished, so join returns even
        // when the program was not started or no peer connected.
        std::atomic<bool> done { false };
        std::thread programSide ([&] {
            const auto args = program.getSiblingFile ("ready.args");
            // The arguments file shows that the plug-in has started the script. Taking the lock
            // any earlier would make the plug-in find a running program, and it would start
            // nothing.
            while (! done && ! args.exists())
                juce::Thread::sleep (5);
            // This thread stands in for the script, which itself only sleeps: it takes the lock
            // and opens the bridge in its name.
            quill::platform::UserInterProcessLock lock (names.existenceLock);
            lock.enter (0);
            TileRecorder recorder (s);
            QLMConnection connection (&recorder, QLMConnection::programRole, names);
            connection.startTransferThread();
            while (! done && ! connection.isPeerConnected())
                juce::Thread::sleep (5);
            // Sent only after the plug-in has connected. With false the host must give up and no
            // tiles arrive; with true the thread goes on to play a full run.
            connection.sendStarted (ready);
            if (ready)
                playProgram (connection, s);
            // The lock and the connection are kept until the host has ended, so the program does
            // not seem to die while the plug-in is still at work.
            while (! done)
                juce::Thread::sleep (5);
            connection.disconnect();
        });
        const auto run = runHost ({ "--in", picture });
        // Must come before the join, as the thread waits for it.
        done = true;
        programSide.join();
        EXPECT_EQ (run.find ("result"), ready ? "result 0" : "result -128") << run.lines.joinIntoString ("\n");
        EXPECT_EQ (countLines (run, "box Quillmont plugin: Quillmont plug-in starts"), 0);
        // A picture of 300 x 200 fits into a single tile.
        EXPECT_EQ (s.tiles.size(), ready ? 1u : 0u);
    }
    EXPECT_TRUE (pluginLogText().contains ("waitForQLMStarted"));
}
