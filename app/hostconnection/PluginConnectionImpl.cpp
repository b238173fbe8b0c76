/*
 * Runs the program's side of a session with the plug-in host. A session goes from the started
 * signal through the image description, the tiles and the end of the tiling to an opened document,
 * and later back through the result tiles and the final style. The message handlers keep the
 * incoming image, its description and the colours under hostLock, and hand work on windows,
 * rendering and colour management to the message thread. The session state has its own lock and
 * decides which cancel and apply requests have an effect. No handler may hold hostLock while it
 * waits for the message thread, because the code run there takes the same lock.
 */
#include "app/hostconnection/PluginConnectionImpl.h"
#include "foundation/FunctionScheduler.h"
#include "app/hostconnection/HostPixels.h"
#include "app/hostconnection/PluginImageObject.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "document/Project.h"
#include "foundation/InformationFile.h"
#include "foundation/MessageBoxes.h"
#include "foundation/XImage.h"
#include "foundation/cmm/ColorManager.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/xml/ComplexFilterXml.h"
#include "shell/services/AppEnvironment.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/viewports/IViewportToolbar.h"
#include "ui/viewports/Viewport2D.h"
#include "platform/UserInterProcessLock.h"
#include "model/PreviewRendering.h"
#include "shell/services/WindowLayout.h"
#include "ui/viewports/MainViewports.h"

namespace quill
{
    using namespace bridge;

    namespace
    {
        // The same key is read in createHostImageObject to choose the kind of render, so the two
        // spellings have to agree.
        constexpr const char* exitSettingKey = "plugin.exitWhenFinalRenderFinished";

        Viewport2D* mainViewport()
        {
            auto* viewports = MainViewports::get();
            return viewports != nullptr ? viewports->getViewport2D() : nullptr;
        }

        juce::DocumentWindow* mainWindow()
        {
            auto* layout = WindowLayout::get();
            return layout != nullptr ? layout->getMainWindow() : nullptr;
        }
    }

    //==============================================================================
    /** Repeats PipeMessageStarted every 2000 ms while no image description has come. */
    class PluginConnectionImpl::StartedEventTrigger : public juce::Timer
    {
    public:
        // The trigger keeps a plain reference, which holds because the connection object owns it
        // and stops it in its destructor.
        explicit StartedEventTrigger (PluginConnectionImpl& o) : owner (o) {}
        void timerCallback() override
        {
            // The timer ends itself at its first tick after the state has moved on, so the code
            // that changes the state need not know of it.
            if (owner.getState() != PluginSessionState::waitingForImage)
                stopTimer();
            else
                owner.setStarted (true);
        }

    private:
        PluginConnectionImpl& owner;
    };

    //==============================================================================
    PluginConnectionImpl::PluginConnectionImpl (BridgeNames n)
        : names (std::move (n))
    {
        startedTrigger = std::make_unique<StartedEventTrigger> (*this);
        // The action is kept in a member, and onExit takes a copy of it for its delayed call.
        quitAction = [] { juce::JUCEApplicationBase::quit(); };
    }

    PluginConnectionImpl::~PluginConnectionImpl()
    {
        // The timers are stopped first so that no tick meets a half-destroyed object; then the
        // connection goes, and the process locks are given up last, when this side no longer talks
        // to the host.
        stopTimer();
        startedTrigger->stopTimer();
        closeConnection();
        releaseLocks();
    }

    PluginConnectionImpl* PluginConnectionImpl::getImplementation() noexcept
    {
        // Gives null if there is no instance or if the instance is of another class, so callers
        // have to check the result.
        return dynamic_cast<PluginConnectionImpl*> (PluginConnection::getInstance());
    }

    void registerHostConnectionClasses()
    {
        registerPluginImageClasses();
    }

    //==============================================================================
    void PluginConnectionImpl::connect()
    {
        // Calling this again is harmless: an existing connection is kept, and only a lock that was
        // not obtained before is tried again.
        if (connection == nullptr)
        {
            connection = std::make_unique<QLMConnection> (this, QLMConnection::programRole, names);
            connection->startTransferThread();
        }
        if (existenceLock == nullptr)
        {
            auto lock = std::make_unique<platform::UserInterProcessLock> (names.existenceLock);
            // The lock object is stored only once it has been entered, so a non-null member means
            // that the lock is held and releaseLocks may exit it. If another process holds it, the
            // connection still goes on.
            if (lock->enter (0))
                existenceLock = std::move (lock);
            else
                writeToLog ("PluginConnection: " + names.existenceLock + " is held by another process");
        }
    }

    void PluginConnectionImpl::closeConnection()
    {
        if (connection != nullptr)
        {
            // The connection is disconnected while the object is still whole, and the pointer is
            // then cleared, so a second call does nothing.
            connection->disconnect();
            connection = nullptr;
        }
    }

    void PluginConnectionImpl::enterShuttingDownLock()
    {
        if (shuttingDownLock == nullptr)
        {
            auto lock = std::make_unique<platform::UserInterProcessLock> (names.shuttingDownLock);
            // As with the existence lock, a failed attempt leaves the member null and a later call
            // can try again.
            if (lock->enter (0))
                shuttingDownLock = std::move (lock);
        }
    }

    void PluginConnectionImpl::releaseLocks()
    {
        if (existenceLock != nullptr)
            existenceLock->exit();
        existenceLock = nullptr;
        if (shuttingDownLock != nullptr)
            shuttingDownLock->exit();
        shuttingDownLock = nullptr;
    }

    bool PluginConnectionImpl::isHostConnected()
    {
        return connection != nullptr && ! connection->isConnectionLost();
    }

    //==============================================================================
    PluginSessionState PluginConnectionImpl::getState()
    {
        // The caller gets a copy, which may be out of date as soon as the lock is released; a test
        // of the state followed by setState is not one atomic step.
        const std::lock_guard<std::mutex> sl (stateLock);
        return state;
    }

    void PluginConnectionImpl::setState (PluginSessionState s)
    {
        const std::lock_guard<std::mutex> sl (stateLock);
        state = s;
    }

    bool PluginConnectionImpl::runOnMessageThread (std::function<void()> function)
    {
        if (connection == nullptr)
            return false;
        // Callers pass functions that refer to their own local variables and use the results
        // straight after, so this has to be a waiting call. The second function lets the wait end
        // when the program is shutting down. False means that the work cannot be counted on, also
        // when there is no connection at all.
        return connection->callOnMessageThread (std::move (function), [] { return isShuttingDown(); });
    }

    void PluginConnectionImpl::setStarted (bool value)
    {
        bool wasStarted;
        {
            // Only the flag is exchanged under the lock; sending and starting the timer happen
            // outside it.
            const std::lock_guard<std::mutex> sl (startedLock);
            wasStarted = started;
            started = value;
        }
        if (value && connection != nullptr)
            connection->sendStarted (true);
        // Only the change from not started begins the repetition. The timer's own calls find the
        // flag already set, so they send the message again without restarting the timer.
        if (! wasStarted)
            startedTrigger->startTimer (2000);
    }

    //==============================================================================
    bool PluginConnectionImpl::sendCancel()
    {
        return connection != nullptr && connection->sendCanceled();
    }

    bool PluginConnectionImpl::cancelInvocation()
    {
        // Only an interactive session is waiting for the user; the host gets its cancel then.
        if (getState() != PluginSessionState::invocationInProgress)
            return true;
        return sendCancel();
    }

    void PluginConnectionImpl::stopAndRefreshViewport()
    {
        // The manager is not created just to be stopped; without one there is nothing to abort.
        // Rendering is enabled again after the abort.
        if (auto* manager = RenderManager::getInstanceWithoutCreating())
        {
            manager->abortAll();
            manager->enableRendering();
        }
        if (auto* viewport = mainViewport())
            if (auto* toolbar = viewport->getToolbar())
            {
                toolbar->showRenderFinished (viewport);
                toolbar->showHostButtons (viewport, false, false, true);
            }
    }

    void PluginConnectionImpl::cancelSession()
    {
        // The state changes before the message goes out, and it stays cancelled even if the host
        // cannot be reached.
        setState (PluginSessionState::cancelled);
        if (! sendCancel())
            writeToLog ("PluginConnection: the cancel did not reach the host");
        auto finish = [this]
        {
            stopAndRefreshViewport();
            if (auto* window = mainWindow())
                window->setMinimised (true);   // the host is in front again
        };
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            finish();
        else
            juce::MessageManager::callAsync ([this, finish]
            {
                // The queued call may run after this object has gone. The pointer is compared with
                // the current instance first, and members are touched only if they match.
                if (getImplementation() == this)
                    finish();
            });
    }

    void PluginConnectionImpl::reportPreviewReady()
    {
        if (connection != nullptr)
            connection->sendPreviewReady();
        // The state changes even without a connection. From here cancelInvocation really sends a
        // cancel.
        setState (PluginSessionState::invocationInProgress);
    }

    void PluginConnectionImpl::withdrawApply()
    {
        // Only a pending apply can be withdrawn. In another state, for example after a cancel, the
        // call must not put the session back to in progress.
        if (getState() != PluginSessionState::applyRequested)
            return;
        setState (PluginSessionState::invocationInProgress);
        if (connection != nullptr)
            connection->sendApplyWithdrawn();
        // The refresh is queued and captures nothing, so it does not depend on this object still
        // being there.
        juce::MessageManager::callAsync ([]
        {
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
        });
    }

    void PluginConnectionImpl::requestReturnWithApply (int flags)
    {
        setState (PluginSessionState::applyRequested);
        // Bit 0 of the flags decides whether the host is told: flags 3 sends the message, flags 2
        // only changes the state.
        if ((flags & 1) != 0 && connection != nullptr)
            connection->sendReturnWithApply();
    }

    void PluginConnectionImpl::setExitWhenFinalRenderFinished (bool shouldExit)
    {
        // The setting is saved only if the properties exist. The flag is set in both cases, and it
        // is the one that onExit and the final style message read.
        if (getAppProperties() != nullptr)
            AppSettings::set (exitSettingKey, shouldExit);
        exitFlag = shouldExit;
    }

    //==============================================================================
    void PluginConnectionImpl::refuseImage (const juce::String& why)
    {
        writeToLog ("PluginConnection: the host image is refused: " + why);
        {
            // Clearing both pointers makes onTileSet drop the tiles still on their way and
            // onTilingFinished return early. The lock is released before the state change and the
            // message to the host.
            const std::lock_guard<std::mutex> sl (hostLock);
            target = nullptr;
            description = nullptr;
        }
        setState (PluginSessionState::cancelled);
        sendCancel();
    }

    bool PluginConnectionImpl::onImageSize (QLMConnection& c, bool& deleteMessage, const PipeImageInfoBlock& info)
    {
        deleteMessage = true;
        // Running renders are stopped before the new image is looked at, so this happens even for
        // an image that is then refused.
        runOnMessageThread ([]
        {
            if (auto* manager = RenderManager::getInstanceWithoutCreating())
                manager->abortAll();
        });

        // The host's numbers decide an allocation: they are checked against the image budget first.
        if (! isSupportedHostLayout (info.colourMode, info.planes))
        {
            refuseImage ("colour mode " + juce::String (info.colourMode) + " with " + juce::String (info.planes) + " planes");
            return true;
        }
        // The product is formed in 64 bits because 50000 x 50000 is 2,500,000,000, more than a
        // 32-bit int can hold; the side limits are tested first.
        if (info.width <= 0 || info.height <= 0 || info.width > maxHostSide || info.height > maxHostSide
            || (juce::int64) info.width * info.height > maxHostPixels)
        {
            refuseImage ("size " + juce::String (info.width) + " x " + juce::String (info.height));
            return true;
        }
        std::unique_ptr<XImage> image;
        try
        {
            // The allocation is made outside hostLock and may throw; the failure then becomes an
            // ordinary refusal and does not leave the handler as an exception.
            image = std::make_unique<XImage> (info.width, info.height, true);   // missing tiles stay transparent
        }
        catch (const std::exception& e)
        {
            refuseImage (juce::String ("no memory for the image: ") + e.what());
            return true;
        }

        // Mode and planes are set before the new target is put in place below, because onTileSet
        // reads them to interpret the bytes as soon as it finds a target.
        hostColourMode = info.colourMode;
        hostPlanes = info.planes;
        // Leaving waitingForImage is also what makes the started timer stop at its next tick.
        setState (PluginSessionState::previewPending);
        {
            const std::lock_guard<std::mutex> sl (hostLock);
            foreground = hostpixels::convertHostColour (info.foreground, info.colourMode);
            background = hostpixels::convertHostColour (info.background, info.colourMode);
            // Only the selection kinds 1 and 2 carry a rectangle to use. For others it is empty,
            // which writeHostTile takes as no selection, so the full image is kept.
            selection = info.selectionKind == 1 || info.selectionKind == 2
                          ? juce::Rectangle<int> (info.filterX, info.filterY, info.filterWidth, info.filterHeight)
                          : juce::Rectangle<int>();
            // Target, description and tile count change together under the lock, so no tile can be
            // written to the new image while being counted against the old description.
            target = std::move (image);
            description = std::make_unique<PipeImageInfoBlock> (info);
            receivedTiles = 0;
        }
        c.setConnectionLost (false);
        // The size is accepted only now that the image is in place to receive tiles.
        c.sendImageSizeAccepted (1000);

        const bool withStyle = info.extra.getSize() > 0;
        runOnMessageThread ([withStyle]
        {
            if (auto* viewport = mainViewport())
                if (auto* toolbar = viewport->getToolbar())
                    toolbar->showHostImageLoading (viewport);
            // A minimised window is restored in both cases; only bringing it to the front depends
            // on the style.
            if (auto* window = mainWindow())
            {
                if (window->isMinimised())
                    window->setMinimised (false);
                // With a style the result goes back by itself: the window stays where it is.
                if (! withStyle)
                    window->toFront (true);
            }
        });
        return true;
    }

    bool PluginConnectionImpl::onTileSet (QLMConnection&, bool& deleteMessage, const PipeTile& tile, const QueuedPipeMessage&)
    {
        deleteMessage = true;
        double progress = 0;
        {
            // The lock is held while the pixels are written, so the target cannot be replaced or
            // released in the middle of a tile.
            const std::lock_guard<std::mutex> sl (hostLock);
            juce::String why;
            if (target == nullptr || description == nullptr)
                why = "no image description came before it";
            else if (isTileInsideImage (tile.descriptor, target->getWidth(), target->getHeight(), hostPlanes.load(), why))
                hostpixels::writeHostTile (*target, tile, hostColourMode.load(), hostPlanes.load(), selection);
            if (why.isNotEmpty())
            {
                // A dropped tile is logged and not counted, but the message counts as handled and
                // the session goes on; its area keeps its earlier content.
                writeToLog ("PluginConnection: dropped tile " + juce::String (tile.descriptor.sequence) + ": " + why);
                return true;
            }
            ++receivedTiles;
            // With a total of 12, the third tile gives 0.25. More tiles than announced stay at
            // 1.0, and a total of 0 gives 1.0 at once, which also avoids the division.
            progress = description->progressTotal > 0 ? juce::jmin (1.0, receivedTiles / (double) description->progressTotal) : 1.0;
        }
        // Posted without waiting, so the transfer is not held up by drawing. Only the number is
        // captured, and the viewport is looked up when the call runs.
        juce::MessageManager::callAsync ([progress]
        {
            if (auto* viewport = mainViewport())
                if (auto* toolbar = viewport->getToolbar())
                    toolbar->setHostImageLoadingProgress (viewport, progress);
        });
        return true;
    }

    bool PluginConnectionImpl::onTilingFinished (QLMConnection&, bool& deleteMessage, const PipeTilingFinished& finished)
    {
        deleteMessage = true;
        std::unique_ptr<PipeImageInfoBlock> info;
        juce::Colour back;
        {
            const std::lock_guard<std::mutex> sl (hostLock);
            if (description == nullptr || target == nullptr)
            {
                writeToLog ("PluginConnection: the end of a tiling without an image description");
                return true;
            }
            // What the build needs is copied and the lock released, because createHostImageObject
            // calls copyHostImage and setPluginObjectId, which lock the same non-recursive mutex
            // from the message thread.
            info = std::make_unique<PipeImageInfoBlock> (*description);
            back = background;
        }

        // Colour management belongs to the message thread: the host's profile is read there, then
        // the document is built.
        const auto profileBytes = finished.profile;
        // The function refers to local variables of this handler, so it may only be run by a call
        // that waits for it.
        auto build = [this, &info, &profileBytes, back]
        {
            CMM::ICCProfileImpl::Ptr profile;
            if (profileBytes.getSize() > 0)
                if (auto* manager = CMM::ColorManager::getInstance())
                {
                    profile = new CMM::QLMICCProfile();
                    manager->loadProfileFromData (profile.get(), 0, profileBytes.getData(), profileBytes.getSize());
                    // Data that yields no ICC information is treated like no profile at all, and
                    // colour management is then left as it was.
                    if (profile->hasIccInformation())
                        manager->setEnabled (true);   // the host's profile is in use
                    else
                        profile = nullptr;
                }
            {
                const std::lock_guard<std::mutex> sl (hostLock);
                // The member is also overwritten with null, so the profile of an earlier image
                // does not stay in force for this one.
                hostProfile = profile;
            }
            createHostImageObject (*this, *info, profile.get(), back);
        };
        if (! runOnMessageThread (build))
            writeToLog ("PluginConnection: the host image was not opened (the program is closing)");

        const std::lock_guard<std::mutex> sl (hostLock);
        // Only the description is dropped, which ends the reception: a late tile or a second end
        // message is logged and ignored. The target stays for copyHostImage and getHostImageSize.
        description = nullptr;
        return true;
    }

    bool PluginConnectionImpl::onUserAbort (QLMConnection&, bool& deleteMessage)
    {
        deleteMessage = true;
        // The flag is set before the wait for the message thread, so that an upload running on
        // another thread stops at its next tile.
        cancelFlag = true;
        setState (PluginSessionState::cancelled);
        runOnMessageThread ([this] { stopAndRefreshViewport(); });
        return true;
    }

    bool PluginConnectionImpl::onBringToFront (QLMConnection&, bool& deleteMessage)
    {
        deleteMessage = true;
        runOnMessageThread ([]
        {
            if (auto* window = mainWindow())
                window->toFront (true);
        });
        return true;
    }

    bool PluginConnectionImpl::onRequestStyle (QLMConnection&, bool& deleteMessage)
    {
        deleteMessage = true;
        // The style is read from the open document, which belongs to the message thread.
        runOnMessageThread ([this] { sendFinalResultStyle(); });
        return true;
    }

    bool PluginConnectionImpl::onQueryStarted (QLMConnection& c, bool& deleteMessage)
    {
        deleteMessage = true;
        bool isStarted;
        {
            const std::lock_guard<std::mutex> sl (startedLock);
            isStarted = started;
        }
        // The query is answered only if the program has already reported itself as started;
        // otherwise the host hears of it from setStarted later. The send is made outside the lock.
        if (isStarted)
            c.sendStarted (true);
        return true;
    }

    bool PluginConnectionImpl::onKeepAlive (QLMConnection&, bool& deleteMessage, const juce::MemoryBlock&)
    {
        // Nothing has to be answered; the message is only marked for deletion.
        deleteMessage = true;
        return true;
    }

    bool PluginConnectionImpl::onStarted (QLMConnection&, bool& deleteMessage, bool)
    {
        deleteMessage = true;
        return true;
    }

    bool PluginConnectionImpl::onExit (QLMConnection&, bool& deleteMessage)
    {
        deleteMessage = true;
        if (exitFlag.load())
        {
            writeToLog ("PluginConnection: the program ends in 1000 ms, as the user asked");
            // The action is copied, so the delayed call does not need this object, which may be
            // gone when the 1000 ms are over.
            auto quit = quitAction;
            juce::MessageManager::callAsync ([quit] { FunctionScheduler::callAfterDelay (1000, quit); });
        }
        return true;
    }

    //==============================================================================
    bool PluginConnectionImpl::uploadResultChecked (const XImage& image, int x, int y, int width, int height, double scale,
                                                    CMM::ICCProfileImpl* givenProfile)
    {
        // One upload at a time: a second one waits here, so the tiles and sequence numbers of two
        // results do not mix.
        const std::lock_guard<std::mutex> upload (uploadLock);
        // The caller's profile is not counted: this upload keeps its own reference.
        const CMM::ICCProfileImpl::Ptr profile (givenProfile);
        // A cancel left over from an earlier upload would stop this one at once, so the flag is
        // cleared; only an abort arriving from now on counts.
        cancelFlag = false;
        if (connection == nullptr)
            return false;

        const int mode = hostColourMode.load();
        const int planes = hostpixels::getResultPlanes (mode, hostPlanes.load());
        // The size is limited to the image's own pixels, since convertResultTile does not check
        // its area. The position x, y is not an offset into the image but the place in the host's
        // picture.
        width = juce::jmin (width, image.getWidth());
        height = juce::jmin (height, image.getHeight());
        if (! connection->sendTilingStarted ({ x, y, width, height }))
            writeToLog ("PluginConnection: PipeMessageTilingStarted was not written");

        hostpixels::ResultColourTransform transform;
        // The transform is built on the message thread, where colour management belongs, and then
        // used on this one. If that fails it stays a pass-through, so the upload goes on with
        // unconverted colours.
        if (profile != nullptr && ! runOnMessageThread ([&] { transform = hostpixels::ResultColourTransform::forHostProfile (profile.get()); }))
            writeToLog ("PluginConnection: the result goes back without a colour transform");
        // One buffer of full tile size serves all tiles; smaller ones at the edges use only its
        // beginning.
        std::vector<juce::uint8> buffer ((size_t) tileSize * tileSize * (size_t) planes);
        int sequence = 0;
        // The tiles go column by column, from top to bottom in each. The cancel flag is tested
        // before each tile, so an abort takes effect between tiles and not within one.
        for (int tx = x; tx < x + width && ! cancelFlag.load(); tx += tileSize)
            for (int ty = y; ty < y + height && ! cancelFlag.load(); ty += tileSize)
            {
                // The last column and row take what is left: an area 10 pixels wider than one tile
                // gives a second column of width 10.
                const int w = juce::jmin (tileSize, x + width - tx), h = juce::jmin (tileSize, y + height - ty);
                // Tile positions are in the host's picture, while the image starts at 0, 0, so x
                // and y are subtracted. With x = 100, the column at tx = 100 reads from image
                // column 0.
                hostpixels::convertResultTile (image, { tx - x, ty - y, w, h }, mode, planes, transform, buffer.data());
                if (! connection->sendTile (sequence++, tx, ty, w, h, buffer.data(), w * planes, (int) buffer.size(),
                                            nullptr, 0, 0, 0, 0, 0, 0, 20000))
                {
                    // The number has already been raised for the next tile, hence the minus 1. A
                    // tile that cannot be sent ends the upload without a finished message.
                    writeToLog ("PluginConnection: result tile " + juce::String (sequence - 1) + " was not sent");
                    return false;
                }
                // The pause limits the pace of the tiles and has a price: 100 tiles wait at least
                // 0.9 seconds in total.
                juce::Thread::sleep (9);
            }
        // A cancelled upload is not an error, so the result is true, but the host gets no finished
        // message for it.
        if (cancelFlag.load())
            return true;
        // After the loops the sequence equals the number of tiles sent, because numbering starts
        // at 0 and rises by one for each.
        connection->sendTilingFinished (sequence, scale, planes, nullptr);
        return true;
    }

    void PluginConnectionImpl::uploadResult (const XImage& image, int x, int y, int width, int height, double scale,
                                             CMM::ICCProfileImpl* profile)
    {
        uploadResultChecked (image, x, y, width, height, scale, profile);
    }

    PipeStyleData PluginConnectionImpl::buildStyleData()
    {
        PipeStyleData style;
        auto* project = CurrentDocument::getProject();
        // The object is found by its id and not through a kept pointer, so if the user has removed
        // it the lookup simply gives null.
        auto* object = project != nullptr ? project->findObjectByGlobalId (getPluginObjectId()) : nullptr;
        auto* graph = object != nullptr ? object->getGraphManager() : nullptr;

        std::unique_ptr<juce::XmlElement> element;
        // The order matters: the graph is tested before it is dereferenced. A graph also implies a
        // project, which is why the project is used below without another check.
        if (graph == nullptr || createComplexFilterXml (*graph, element, false, nullptr, nullptr) != 0 || element == nullptr)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont plugin", TRANS ("Failed to create style."));
            return style;
        }
        auto& canvas = project->getCanvasSetup();
        // The rounded canvas size travels with the style, and createHostImageObject reads it back
        // when the style comes in again.
        element->setAttribute ("canvaswidth", juce::roundToInt (canvas.getScaledWidth()));
        element->setAttribute ("canvasheight", juce::roundToInt (canvas.getScaledHeight()));

        // The history entry is a side product: without a viewport, picture, thumbnail or history
        // it is left out and the style is still made.
        if (auto* viewport = mainViewport())
            if (auto picture = viewport->copyPreviewImage())
                if (auto thumbnail = scaleImageToFit (picture.get(), 200, 200))
                    if (auto* history = StyleHistoryMgr::getInstance())
                        history->addToHistory (graph, element.get(), thumbnail.get(), ! exitFlag.load());

        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        const auto text = element->toString (format);
        // The length is in UTF-8 bytes and not in characters, so a letter such as é counts as 2.
        // The receiver compares and unpacks by this number.
        const auto length = (int) text.getNumBytesAsUTF8();
        // The same limit as in extractStyleText: a longer text would be refused on the way back,
        // so it is not sent at all.
        if (length > maxStyleTextBytes)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont plugin", TRANS ("Failed to create style."));
            return style;
        }
        style.textLength = length;
        style.compressed = compressTextToBlock (text);
        return style;
    }

    void PluginConnectionImpl::sendFinalResultStyle()
    {
        // After a cancel there is no final message, and the session state is left as it is.
        if (cancelFlag.load() || connection == nullptr)
            return;
        PipeStyleData style;
        if (! runOnMessageThread ([this, &style] { style = buildStyleData(); }))
            writeToLog ("PluginConnection: the style was not made (the program is closing)");
        // An empty block means that no style could be made. The message is then sent without one,
        // so the host still learns that the rendering has ended.
        connection->sendFinalRenderingFinished (style.compressed.isEmpty() ? nullptr : &style, exitFlag.load());
        setState (PluginSessionState::resultSent);
        juce::MessageManager::callAsync ([]
        {
            if (auto* window = mainWindow())
                window->setMinimised (true);
        });
    }

    //==============================================================================
    std::unique_ptr<XImage> PluginConnectionImpl::copyHostImage() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        // The caller owns the copy and can use it without the lock; null means that no host image
        // is held.
        return target != nullptr ? XImage::copy (target.get(), nullptr) : nullptr;
    }

    juce::Point<int> PluginConnectionImpl::getHostImageSize() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        // Without an image the size is 0 x 0.
        return target != nullptr ? juce::Point<int> (target->getWidth(), target->getHeight()) : juce::Point<int>();
    }

    void PluginConnectionImpl::setPluginObjectId (const juce::Uuid& id)
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        pluginObjectId = id;
    }

    juce::Uuid PluginConnectionImpl::getPluginObjectId() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        return pluginObjectId;
    }

    CMM::ICCProfileImpl::Ptr PluginConnectionImpl::getHostProfile() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        // Returning the counted pointer keeps the profile alive for the caller even if the next
        // host image replaces the member.
        return hostProfile;
    }

    juce::Colour PluginConnectionImpl::getForegroundColour() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        return foreground;
    }

    juce::Colour PluginConnectionImpl::getBackgroundColour() const
    {
        const std::lock_guard<std::mutex> sl (hostLock);
        return background;
    }

    void PluginConnectionImpl::startNotificationTimerOnce()
    {
        // The exchange reads and sets the flag in one step, so even with two callers at the same
        // moment only one starts the timer.
        if (! notificationTimerStarted.exchange (true))
            startTimer (1000);
    }

    void PluginConnectionImpl::timerCallback()
    {
        // The timer would otherwise repeat each second; stopping it first makes this a single
        // notification. The environment is not created just to receive it.
        stopTimer();
        if (auto* hub = AppEnvironment::getInstanceWithoutCreating())
            hub->notifyObjectLoaded ({});
    }
}
