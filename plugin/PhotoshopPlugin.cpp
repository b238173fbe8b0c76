/*
 * Runs one filter session between the host and the Quillmont program. The host enters through
 * main() with a selector, and a single instance carries the state from one call to the next. The
 * start call does the work in a fixed order: launch, connect, wait for the program, send the image
 * description, send the tiles, then receive results until the program is finished. The waiting
 * loops keep calling pump() so that the host can handle its events. When start or prepare leaves a
 * non-zero result, main() reports a user cancel and cleans up itself; otherwise the finish call
 * does it.
 */
#include "plugin/PhotoshopPlugin.h"
#include "core/Log.h"
#include "plugin/AboutBox.h"
#include "plugin/HostXErrors.h"
#include <iostream>

namespace quill::plugin
{
    using namespace bridge;

    namespace
    {
        const char* supportLine = "Please report this problem to support@marvek.com.";

        juce::String cannotStartText()   { return juce::String ("Quillmont cannot be started.\n\n") + supportLine; }
        juce::String cannotConnectText() { return juce::String ("Quillmont plug-in cannot connect to Quillmont. \n\n") + supportLine; }
    }

    // The launcher reports its own problems through showBox(), with false for the information icon
    // in place of the warning one.
    PhotoshopPlugin::PhotoshopPlugin()
        : launcher (std::make_unique<PluginLauncher> (BridgeNames::fromEnvironment(),
                                                      [] (const juce::String& text, const juce::String& title) { showBox (text, title, false); }))
    {
    }

    PhotoshopPlugin::~PhotoshopPlugin()
    {
        // At unload or process exit the class library's own statics may be gone already: end a
        // connection a host left open, but do not shut the library down from here.
        if (connection != nullptr)
            connection->disconnect();
        connection.reset();
        PluginLauncher::closeLog();
        (void) juceServices.release();
    }

    // Made on the first call and kept until the plug-in is unloaded or the process ends, since one
    // session spans several calls from the host.
    PhotoshopPlugin& PhotoshopPlugin::getInstance()
    {
        static PhotoshopPlugin instance;
        return instance;
    }

    // Writes the text to the log in each case, then either shows a modal box or prints it. Without
    // a message manager no window can be shown, so stderr is used then too. Line breaks become
    // spaces there to keep a box on one line.
    void PhotoshopPlugin::showBox (const juce::String& text, const juce::String& title, bool warning)
    {
        writeToLog ("Message box " + title + ": " + text);
        if (juce::SystemStats::getEnvironmentVariable ("QUILLMONT_PLUGIN_BOXES", {}) == "print"
            || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            std::cerr << "box " << title.toStdString() << ": " << text.replace ("\n", " ").toStdString() << std::endl;
            return;
        }
        const ScopedXErrorTolerance tolerance;
        juce::AlertWindow::showMessageBox (warning ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon,
                                           title, text);
    }

    //==============================================================================
    void PhotoshopPlugin::main (int16_t sel, void* rec, intptr_t* d, int16_t* res)
    {
        // Kept in members because the steps below reach the host's data through them. They are
        // renewed on each call, before anything else runs.
        selector = sel;
        data = d;
        result = res;
        writeToLog ("PluginMain called with selector=" + juce::String (sel));

        if (sel == hostSelectorAbout)
        {
            // The about call does not bring a filter record. With null here, pump() leaves out the
            // host's callback instead of using a record from an earlier call.
            record = nullptr;
            // An about call can come while a session already has the services running. Just what
            // this call started is ended again.
            const bool startedHere = ! servicesStarted;
            initialiseServices();
            AboutBox::show();
            if (startedHere)
                cleanUp();   // no finish call follows the about call
            return;
        }

        record = static_cast<HostFilterRecord*> (rec);
        if (record == nullptr)
            return;
        // Tells the host that the plug-in uses the 32-bit rectangles, which the setters fill and
        // getFilterRect() prefers.
        if (record->bigDocumentData != nullptr)
            record->bigDocumentData->PluginUsing32BitCoordinates = 1;

        switch (sel)
        {
            case hostSelectorParameters:
                // Remembers that the user came through the parameters call. When the host repeats
                // a filter without it, doStart() shows progress at once and sendImageInfo() sends
                // the stored data of the last run.
                parametersCalled = true;
                initialiseServices();
                progressOn = progressAllowed = false;
                break;
            case hostSelectorPrepare:
                // The buffer gets a quarter of the already halved space: 800 becomes a maxSpace of
                // 400 and a bufferSpace of 100.
                record->maxSpace /= 2;
                record->bufferSpace = record->maxSpace / 4;
                // Start relies on this copy for the plane range of each tile and for the limit on
                // result planes, so prepare must come first.
                planes = record->planes;
                progressAllowed = true;
                progressCounter = 5;
                break;
            case hostSelectorStart:
                doStart();
                break;
            case hostSelectorFinish:
                cleanUp();
                parametersCalled = false;
                break;
            default:
                break;
        }

        if ((sel == hostSelectorPrepare || sel == hostSelectorStart) && result != nullptr && *result != 0)
        {
            // The host sees only success or the user-cancel code.
            *result = hostUserCanceledErr;
            // The host sends its finish call just after a start without an error, so a failed run
            // has to be cleaned up here.
            cleanUp();
            parametersCalled = progressOn = false;
        }
    }

    // Can be called repeatedly; later calls return at once until cleanUp() resets the flag. If a
    // message manager already exists, someone else in the process has started the class library.
    // No initialiser is made then, so cleanUp() will not shut down a library in use elsewhere.
    void PhotoshopPlugin::initialiseServices()
    {
        if (servicesStarted)
            return;
        servicesStarted = true;
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            juceServices = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        PluginLauncher::openLog();
    }

    // Brings the object back to its state before a session and may run when nothing is open. The
    // connection is closed first, while the log and the class library are still there, and the
    // initialiser goes last.
    void PhotoshopPlugin::cleanUp()
    {
        results.clear();
        if (connection != nullptr)
        {
            writeToLog ("PhotoshopPlugin::cleanUp");
            connection->disconnect();
            connection.reset();
        }
        if (servicesStarted)
        {
            PluginLauncher::closeLog();
            juceServices.reset();
            servicesStarted = false;
        }
        started = cancelled = false;
        // True until onStarted() reports otherwise.
        ready = true;
    }

    bool PhotoshopPlugin::onCanceled (QLMConnection&, bool& deleteMessage)
    {
        // waitForQLMStarted() polls this flag and ends its wait with 3.
        cancelled = true;
        deleteMessage = false;
        return false;
    }

    bool PhotoshopPlugin::onStarted (QLMConnection&, bool& deleteMessage, bool isReady)
    {
        // Set before started, because the wait ends on started and doStart() then reads ready.
        ready = isReady;
        started = true;
        deleteMessage = true;
        return true;
    }

    // Lets the host process its events. Both tests are needed: the record is null after an about
    // call, and the callback is optional.
    void PhotoshopPlugin::pump (int maxMs)
    {
        if (record != nullptr && record->processEvents != nullptr)
            record->processEvents (maxMs);
    }

    //==============================================================================
    void PhotoshopPlugin::doStart()
    {
        // Needed when the host repeats a filter and leaves out the parameters call; otherwise this
        // returns at once.
        initialiseServices();
        // Clears what an earlier run may have left, so that an old cancel does not end this one.
        cancelled = false;
        exitFlag = false;

        if (record->depth > 8)
        {
            // Each plane would be sent as one byte a pixel, which garbles deeper data.
            showBox ("Quillmont works on images of 8 bits per channel. Please convert the image to 8 bits per channel and try again.",
                     "Quillmont plugin");
            fail();
            return;
        }

        const int code = launcher->launchMainProgram (4000);
        if (code == launchFailed)
        {
            const auto why = launcher->getProblem();
            showBox (why.isEmpty() ? cannotStartText()
                                   : "Quillmont cannot be started: it cannot use its runtime folder (" + why + ").\n\n"
                                         "The folder must belong to you, and nobody else may open it (mode 700).",
                     "Error in loading Quillmont");
            fail();
            return;
        }
        if (code == launchLocationUnknown)
        {
            PluginLauncher::isFirstRun();
            showBox ("The Quillmont plug-in cannot be started because the location of the main Quillmont program is unknown.\n\n"
                     "Please start Quillmont once in standalone mode before using the plug-in.", "Error in loading Quillmont");
            fail();
            return;
        }
        // Tested as a bit, so it is found even when other bits of the code are set.
        if ((code & launchStandaloneRunning) != 0)
        {
            showBox ("Quillmont is already running. Please close it and try again.", "Warning while connecting to Quillmont");
            fail();
            return;
        }

        if (! connect())
        {
            showBox (cannotConnectText(), "Error in loading Quillmont");
            fail();
            return;
        }
        writeToLog ("PhotoshopPlugin::doStart-connected");
        connection->startTransferThread();
        // After a parameters call the user first works in the program, so progress stays off until
        // PipeMessageReturnWithApply. A repeated filter has no such phase and shows it from here.
        if (! parametersCalled)
            progressOn = true;

        // The wait for the started message applies just to a program launched by this call; for
        // other codes the transfer begins at once.
        if (code == launchStarted)
        {
            for (;;)
            {
                // One round lasts up to 10 seconds. A timeout (1) is no failure by itself: the
                // loop goes on for as long as the program is running, so a slow start is
                // tolerated.
                const int waited = waitForQLMStarted (10000);
                if (waited == 2)
                {
                    if (! ready)
                    {
                        fail();
                        return;
                    }
                    break;
                }
                if (waited == 3)
                {
                    fail();
                    return;
                }
                if (! launcher->isMainProgramRunning())
                {
                    showBox (cannotStartText(), "Error in loading Quillmont");
                    fail();
                    return;
                }
            }
        }

        const auto size = getImageSize();
        // Must be known before sendImageInfo(), which both shows it to the host and sends it to
        // the program.
        progressTotal = PipeImageInfoBlock::computeProgressTotal (size.x, size.y);

        if (! sendImageInfo (10000))
        {
            showBox (cannotConnectText(), "Error in loading Quillmont");
            fail();
            return;
        }
        if (! sendAllTiles())
        {
            fail();
            return;
        }
        if (! receiveResult())
        {
            fail();
            return;
        }
        // Set by receiveResult() when the program's last message says that it exits. The host is
        // kept responsive for 1.5 seconds while that happens.
        if (exitFlag)
        {
            writeToLog ("Wait for QLM exiting");
            const auto end = juce::Time::getMillisecondCounter() + 1500;
            while (juce::Time::getMillisecondCounter() < end)
            {
                pump (10);
                juce::Thread::sleep (10);
            }
        }
    }

    bool PhotoshopPlugin::connect()
    {
        connection = std::make_unique<QLMConnection> (this, QLMConnection::pluginRole, BridgeNames::fromEnvironment());
        // Bounded: a program that died (its plug-in-mode lock is free) or never opens its pipes
        // must not hang the host.
        const auto startMs = juce::Time::getMillisecondCounter();
        while (connection->hasUnconnectedPipe())
        {
            writeToLog ("PhotoshopPlugin::doStart-qlmConnection failed");
            const auto elapsed = (int) (juce::Time::getMillisecondCounter() - startMs);
            // Two limits apply. In the first 2 seconds a program that is not running is still
            // given time; after that its absence ends the loop. A running program is given until
            // connectGiveUpMs.
            if (elapsed > connectGiveUpMs || (elapsed > 2000 && ! launcher->isMainProgramRunning()))
            {
                writeToLog ("PhotoshopPlugin::doStart-giving up connecting");
                // Leaves a null pointer, which cleanUp() takes to mean that there is nothing to
                // disconnect.
                connection.reset();
                return false;
            }
            pump (1000);
            juce::Thread::sleep (100);
            connection->reconnect();
        }
        return true;
    }

    // Answers 2 when the program has started, 3 when it cancelled and 1 when the time ran out.
    // started is tested first, so it wins if both flags are set.
    int PhotoshopPlugin::waitForQLMStarted (int timeoutMs)
    {
        writeToLog ("waitForQLMStarted");
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! started)
        {
            if (cancelled)
                return 3;
            if (juce::Time::getMillisecondCounter() >= end)
                return 1;
            pump (10);
            juce::Thread::sleep (5);
        }
        return 2;
    }

    //==============================================================================
    bool PhotoshopPlugin::stepProgress (bool tellProgram)
    {
        // progressAllowed comes from prepare and progressOn from the kind of run; the bar moves
        // just when both are set. The abort check below runs in either case.
        if (progressOn && progressAllowed)
        {
            // The count wraps, since there can be more steps than the total: with a total of 40,
            // the step after 40 shows 1.
            if (++progressCounter > progressTotal)
                progressCounter = 1;
            if (record->progressProc != nullptr)
                record->progressProc (progressCounter, progressTotal);
        }
        if (record->abortProc != nullptr && record->abortProc() != 0)
        {
            fail();
            // Callers that pass false end the run without telling the program. The connection is
            // tested because it may not exist.
            if (tellProgram && connection != nullptr)
                connection->sendUserAbortToQLM (1000);
            return false;
        }
        return true;
    }

    // Shows a full bar whatever the progress flags say, and asks once for an abort. Unlike
    // stepProgress(), it sends no abort message to the program.
    bool PhotoshopPlugin::finalProgressCheck()
    {
        if (record->progressProc != nullptr)
            record->progressProc (progressTotal, progressTotal);
        if (record->abortProc != nullptr && record->abortProc() != 0)
        {
            fail();
            return false;
        }
        return true;
    }

    // Describes the image to the program and waits until it accepts the size. True means accepted;
    // a host abort, a failed send, a cancel or a timeout gives false, and doStart() then sends no
    // tiles.
    bool PhotoshopPlugin::sendImageInfo (int timeoutMs)
    {
        if (! finalProgressCheck())
            return false;

        PipeImageInfoBlock info;
        // After a parameters call no earlier data is sent and the origin is 1. Otherwise
        // readLastFilterData() supplies both the data and its origin.
        info.extra = parametersCalled ? juce::MemoryBlock() : readLastFilterData (info.parameterOrigin);
        if (parametersCalled)
            info.parameterOrigin = 1;
        // The stored data begins with 8 bytes, of which the first four are the text length, lowest
        // byte first. Twenty bytes that begin 05 00 00 00 give a length of 5 and leave 12 bytes.
        // Anything shorter than 8 bytes is dropped whole.
        if (info.extra.getSize() >= 8)
        {
            info.styleTextLength = (int32) juce::ByteOrder::littleEndianInt (info.extra.getData());
            info.extra.removeSection (0, 8);
        }
        else
            info.extra.reset();

        const auto size = getImageSize();
        const auto filter = getFilterRect();
        // 0 means the filter rectangle covers the whole image, 2 a selection with a mask and 1 a
        // plain rectangle. The size is tested first, so a full 800 x 600 rectangle gives 0 even
        // when haveMask is 1.
        info.selectionKind = filter == juce::Rectangle<int> (0, 0, size.x, size.y) ? 0 : (record->haveMask == 1 ? 2 : 1);
        info.colourMode = record->imageMode;
        info.planes = planes;
        info.progressTotal = progressTotal;
        info.width = size.x;
        info.height = size.y;
        info.filterX = filter.getX();
        info.filterY = filter.getY();
        info.filterWidth = filter.getWidth();
        info.filterHeight = filter.getHeight();
        info.outTileWidth = record->outTileWidth;
        info.outTileHeight = record->outTileHeight;
        // The host gives resolutions as 16.16 fixed point, so 4718592 becomes 72.
        info.horizontalResolution = (float) (record->imageHRes / 65536);
        info.verticalResolution = (float) (record->imageVRes / 65536);
        std::memcpy (info.background, record->backColor, 4);
        std::memcpy (info.foreground, record->foreColor, 4);

        if (! connection->sendImageSize (info))
            return false;

        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep (10);
            if (auto m = connection->popIncomingMessage())
            {
                if (m->type == PipeMessageCanceled)
                {
                    writeToLog ("PipeMessageCanceled");
                    return false;
                }
                if (m->type == PipeMessageImageSizeAccepted)
                {
                    writeToLog ("PipeMessageImageSizeAccepted");
                    return true;
                }
            }
            pump (4);
        }
        return false;
    }

    // Handles the program's messages, at most one a round, until the final rendering message gives
    // true. A cancel, an error message, a user abort or a failed transfer in either direction
    // gives false. Tiles are gathered in results and reach the host together when their set is
    // finished.
    bool PhotoshopPlugin::receiveResult()
    {
        record->inputRate = record->maskRate = 1.0;
        dropping = false;
        for (;;)
        {
            juce::Thread::sleep (10);
            if (auto m = connection->popIncomingMessage())
            {
                juce::String why;
                const auto* bytes = m->block.getData();
                const auto size = m->block.getSize();
                switch (m->type)
                {
                    case PipeMessageTileSet:
                        writeToLog ("PipeMessageTileSet");
                        // After a withdrawn apply, tiles still on their way are ignored until the
                        // next PipeMessageTilingStarted.
                        if (! dropping)
                        {
                            // Moves the block out of the message, so bytes must not be used after
                            // this line.
                            results.push_back (std::move (m->block));
                            if (! stepProgress())
                                return false;
                        }
                        break;
                    case PipeMessageCanceled:
                        writeToLog ("PipeMessageCanceled");
                        fail();
                        return false;
                    case PipeMessageReturnWithApply:
                        writeToLog ("PipeMessageReturnWithApply");
                        // The user has applied the result, so the host's progress bar starts to
                        // move from here.
                        progressOn = true;
                        progressCounter = 5;
                        break;
                    case PipeMessageTileRequest:
                        // The program can ask for an area again at any time in this loop. A
                        // rectangle that cannot be read is passed over and the loop goes on.
                        if (auto r = readRectangle (bytes, size, why))
                        {
                            int count = 0;
                            if (! sendTiles (r->x, r->y, r->width, r->height, count))
                                return false;
                        }
                        break;
                    case PipeMessageFinalRenderingFinished:
                        writeToLog ("PipeMessageFinalRenderingFinished");
                        if (! dropping)
                        {
                            const auto header = readHeader (bytes, size);
                            // Read from the header alone, so the exit mark still counts when the
                            // style data after it cannot be read.
                            exitFlag = header.has_value() && header->exit != 0;
                            // Style data that cannot be read is logged and does not fail the run.
                            if (auto style = readFinalRenderingFinished (bytes, size, why))
                                storeStyleData (*style);
                            else
                                writeToLog ("Style data not stored: " + why);
                            finalProgressCheck();
                            connection->sendExit (1000);
                            return true;
                        }
                        break;
                    case PipeMessageTilingFinished:
                        writeToLog ("PipeMessageTilingFinished");
                        if (! dropping)
                        {
                            // Writes the gathered tiles now. The block's plane count sets the
                            // layout of their pixels, so without a readable block nothing can be
                            // written.
                            auto block = readTilingFinished (bytes, size, why);
                            if (! block.has_value() || ! writeResultToHost (*block))
                                return false;
                        }
                        break;
                    case PipeMessageTilingStarted:
                        writeToLog ("PipeMessageTilingStarted");
                        dropping = false;
                        // Tiles of an earlier set must not be written along with the new one.
                        results.clear();
                        break;
                    case PipeMessageError:
                    {
                        const auto text = readError (bytes, size, why).value_or (juce::String());
                        showBox (juce::String ("An error occured while processing the command: %s").replace ("%s", text), "Quillmont plugin");
                        fail();
                        return false;
                    }
                    case PipeMessageApplyWithdrawn:
                        writeToLog ("PipeMessageApplyWithdrawn");
                        results.clear();
                        stepProgress();
                        // From here tiles, set ends and the final message are ignored, until a new
                        // set starts and clears the flag.
                        dropping = true;
                        break;
                    default:
                        break;
                }
            }
            else if (record->abortProc != nullptr && record->abortProc() != 0)
            {
                // Reached in rounds without a message, so the host's abort also works while the
                // program is silent.
                fail();
                return false;
            }
            pump (10);
        }
    }
}
