/*
 * Ends the program: settles whether a quit may go ahead, then saves and takes down what start-up
 * built. systemRequestedQuit and perform ask about unsaved changes before they request the quit.
 * shutdown calls runShutdownSteps, which stops running work, saves while window and settings still
 * exist, and then releases content and singletons; removeServices follows even if one of those
 * steps threw. Many singletons are reached through getInstanceWithoutCreating, so that ending does
 * not create something that was never used.
 */
#include "app/startup/QuillApplication.h"
#include "brushes/library/BrushCatalog.h"
#include "brushes/library/BrushPresets.h"
#include "app/startup/WindowCommandHooks.h"
#include "app/batch/BatchThreads.h"
#include "app/savedialog/SaveDialogExPersistence.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "painting/BitmapEditorControl.h"
#include "shell/services/LanguageMgr.h"
#include "shell/services/PluginConnection.h"
#include "shell/services/ShellServices.h"
#include "app/startup/ShellHooks.h"
#include "stock/FotoliaSettings.h"
#include "stock/FotoliaStock.h"
#include "stock/StockServices.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentServices.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/FileFinder.h"
#include "foundation/ScopedWaitCursor.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "model/PropertyRegistry.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/stylebrowser/SimpleGUI.h"

namespace quill
{
    void QuillApplication::shutdown()
    {
        // A start that handed its files to the running program has nothing to take down.
        if (shutDownDone || ! started)
            return;
        // Set before the work begins: the message loop still runs while batch threads end, and a
        // second call arriving then must return at once.
        shutDownDone = true;
        {
            // The enclosing block ends the wait cursor before the log and the settings are closed.
            const ScopedWaitCursor waitCursor;
            auto* renderManager = RenderManager::getInstanceWithoutCreating();
            // An exception skips the remaining steps but is only logged, so that the queue is
            // released and the services are removed in either case.
            try
            {
                runShutdownSteps();
            }
            catch (const std::exception& e)
            {
                unhandledException (&e, "..\\..\\..\\QuillMain", __LINE__);
            }
            catch (...)
            {
                unhandledException (nullptr, "..\\..\\..\\QuillMain", __LINE__);
            }
            // Undoes the blockQueue of runShutdownSteps, also when a later step threw. The pointer
            // from before the steps is compared with the current instance, so a manager deleted
            // meanwhile is not touched.
            if (renderManager != nullptr && renderManager == RenderManager::getInstanceWithoutCreating())
                renderManager->unblockQueue();

            removeServices();
        }
        closeLogFile();
        // The settings go last because the steps above read and save them. They can be null if
        // start-up ended before creating them.
        if (getAppProperties() != nullptr)
            destroyAppProperties();
        AppFlags::startupInProgress = false;
    }

    // The numbers in the log lines are names of steps, not a sequence: 6 is written before 5, and
    // 0.6 before 0.1. A log that jumps like this is normal.
    void QuillApplication::runShutdownSteps()
    {
        writeToLog ("shutdown started");
        AppFlags::shuttingDown = true;
        // Null outside plug-in mode, so the later tests of bridge also stand for the mode. The
        // lock entered here is held until releaseLocks in the last step.
        auto* bridge = isPluginMode() ? PluginConnection::getInstance() : nullptr;
        if (bridge != nullptr)
            bridge->enterShuttingDownLock();

        // A running batch ends first: its worker waits for renders and hands its document work
        // to this thread, so the loop keeps running until the batch threads have gone.
        if (mainWindow != nullptr && contentComponent != nullptr)
            if (auto* batch = contentComponent->getBatchWidget())
            {
                writeToLog ("shutdown 6");
                batch->abortIfProcessing();
            }
        shutDownBatchThreads();

        // The queue may be blocked only after the batch threads have gone. A batch worker still
        // waiting for a render would otherwise wait for a queue that no longer moves.
        auto* renderManager = RenderManager::getInstanceWithoutCreating();
        if (renderManager != nullptr)
            renderManager->blockQueue();

        auto* simple = contentComponent != nullptr ? contentComponent->getSimpleGUI() : nullptr;
        writeToLog ("shutdown 5");
        if (simple != nullptr)
            simple->stopAllThumbnailThreads();
        if (renderManager != nullptr)
            renderManager->shutdown();

        // If start-up ended before the style database was loaded, there is nothing to write back.
        // A failed save is logged and the shutdown goes on.
        if (isStyleDBLoaded())
        {
            writeToLog ("shutdown 0.6");
            {
                StyleDBLoader loader;
                writeToLog ("shutdown 0.7");
                if (const int result = loader.saveDatabase(); result != 0)
                    writeToLog ("The style database could not be saved [xr=" + juce::String (result) + "]");
                writeToLog ("shutdown 0.8");
            }
        }

        if (bridge != nullptr)
        {
            writeToLog ("shutdown 0.1");
            // A running invocation is cancelled before the connection closes; if that times out,
            // it is closed anyway. The two sleeps hold up this thread for 10 + 1000 ms, so plug-in
            // mode takes about a second longer to end.
            if (bridge->getState() == PluginSessionState::invocationInProgress)
            {
                writeToLog ("pluginconnection is to canceled");
                if (! bridge->cancelInvocation())
                    writeToLog ("cancelPluginInvokeNoneGUI has timed out");
            }
            writeToLog ("shutdown 0.2");
            juce::Thread::sleep (10);
            writeToLog ("shutdown 0.3");
            bridge->closeConnection();
            writeToLog ("shutdown 0.4");
            juce::Thread::sleep (1000);   // the pipes deliver the last messages
        }

        writeToLog ("shutdown 0.5");
        // simple was taken from contentComponent, so when it is not null the content can be used
        // without a test of its own.
        if (simple != nullptr)
        {
            simple->stopAllThumbnailThreads();
            simple->destroyPopup();
            if (contentComponent->isSimpleLayout())
                contentComponent->saveSimpleLayoutGeometry();
        }

        if (getAppProperties() != nullptr)
            if (auto* languages = LanguageMgr::getInstanceWithoutCreating())
                languages->saveConfig();
        writeToLog ("shutdown 0.9");
        StyleBrowserFrame::stopAllThreads();
        writeToLog ("shutdown 0.10");

        // Has to run before the content is cleared further down. restoreWindowBounds reads these
        // keys at the next start: a window of 1200 x 800 at (100, 50) returns there if that point
        // is on the primary display, but with the fullscreen flag set the numbers are stored and
        // not used.
        if (mainWindow != nullptr && getAppProperties() != nullptr)
        {
            writeToLog ("shutdown 0.11");
            const auto bounds = mainWindow->getBounds();
            AppSettings::set ("mainwindow.fullscreen", mainWindow->isFullScreenFlag());
            AppSettings::set ("mainwindow.x", bounds.getX());
            AppSettings::set ("mainwindow.y", bounds.getY());
            AppSettings::set ("mainwindow.w", bounds.getWidth());
            AppSettings::set ("mainwindow.h", bounds.getHeight());
            writeToLog ("shutdown 0.12");
            contentComponent->saveLayouts();
            writeToLog ("shutdown 0.13");
            if (contentComponent->getStandardGUI() != nullptr)
            {
                writeToLog ("shutdown 0.14");
                if (auto* painting = contentComponent->getBitmapEditorControl())
                    painting->saveSettings();
                writeToLog ("shutdown 0.15");
                if (auto* batch = contentComponent->getBatchWidget())
                {
                    writeToLog ("shutdown 0.16");
                    batch->saveSettings();
                }
            }
            // The mode is written only when the matching interface object exists too. In any other
            // case the value stored earlier stays.
            if (contentComponent->getLayoutMode() == QuillContentComponent::LayoutMode::standard && contentComponent->getStandardGUI() != nullptr)
                AppSettings::set ("layout.gui.mode", "std");
            else if (contentComponent->getLayoutMode() == QuillContentComponent::LayoutMode::simple && simple != nullptr)
                AppSettings::set ("layout.gui.mode", "simple");
        }

        if (! isPluginMode())
        {
            writeToLog ("shutdown 0.17");
            if (auto* autosave = AutoSaveMgr::getInstanceWithoutCreating())
                autosave->cleanUp();
            else
                AutoSaveMgr::getInstance()->cleanUp();
            writeToLog ("shutdown 1");
            SaveDialogExPersistence::getInstance()->saveSettings();
            writeToLog ("shutdown 2");
        }

        if (mainWindow != nullptr && contentComponent != nullptr && contentComponent->getStandardGUI() != nullptr)
        {
            writeToLog ("shutdown 2.1");
            if (auto* painting = contentComponent->getBitmapEditorControl())
                painting->closePalettes();
            writeToLog ("shutdown 3.1");
        }

        writeToLog ("shutdown 4");
        // This first save puts window and layout settings on disk before the later steps run. The
        // file finder then adds its own entries to the same settings, which is why a second save
        // follows.
        if (auto* props = getAppProperties(); props != nullptr && ! props->save())
            writeToLog ("The settings file could not be saved");

        writeToLog ("shutdown 7");
        if (auto* props = getAppProperties())
        {
            if (auto* finder = FileFinder::getInstanceWithoutCreating())
                finder->writeConfig (*props);
            if (! props->save())
                writeToLog ("The settings file could not be saved");
        }
        writeToLog ("shutdown 10");

        if (mainWindow != nullptr)
        {
            writeToLog ("shutdown 11");
            // Tablet support stops while the window it was started for still exists. The menu
            // model and the command hooks are detached next, before the content they work with is
            // cleared.
            tabletSupport.stop();
            writeToLog ("shutdown 12");
            mainWindow->setMenuBarModel (nullptr);
            windowCommandHooks = nullptr;
            mainWindow->clearContentComponent();
            // From here on a quit request finds no content and does not ask about changes again.
            contentComponent = nullptr;
        }

        writeToLog ("shutdown 12.1");
        // Does nothing if initialiseImageLibraries never ran, because it tests libraryInitialised,
        // and it clears that flag so that a repeated call has no effect.
        deInitialiseImageLibraries();
        writeToLog ("shutdown 12.2");
        clearFilterTypeTables();
        writeToLog ("shutdown 12.3");
        BrushCatalog::deleteInstance();
        BrushPresetMgr::deleteInstance();
        writeToLog ("shutdown 12.4");
        writeToLog ("shutdown 13");
        if (auto* languages = LanguageMgr::getInstanceWithoutCreating())
            languages->clear();
        writeToLog ("shutdown 14");
        clearFilterTypeTables();
        clearEmbeddedCache();
        writeToLog ("shutdown 15");
        // The history was installed on the style database at start-up, so it lets go of its
        // content first.
        if (auto* history = StyleHistoryMgr::getInstanceWithoutCreating())
            history->releaseContent();
        writeToLog ("shutdown 15.2");
        if (auto* db = StyleDB::getInstanceWithoutCreating())
            db->releaseContent();
        writeToLog ("shutdown 16");
        if (auto* finder = FileFinder::getInstanceWithoutCreating())
            finder->shutDown();
        writeToLog ("shutdown 17");
        if (auto* registry = PropertyRegistry::getInstanceWithoutCreating())
            registry->clear();
        writeToLog ("shutdown 18");
        // Null puts the library's own default back. The main window is destroyed only after this
        // and must not be left with a look-and-feel that has gone.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        writeToLog ("shutdown finished");
        StyleDB::deleteInstance();
        writeToLog ("Style database deallocated");

        // Only the frame is left by now; its content was cleared above.
        mainWindow = nullptr;
        if (focusListener != nullptr)
            juce::Desktop::getInstance().removeFocusChangeListener (focusListener.get());
        focusListener = nullptr;
        // Counterpart of enterShuttingDownLock, placed last so that the lock covers the whole
        // sequence.
        if (bridge != nullptr)
            bridge->releaseLocks();
    }

    void QuillApplication::removeServices()
    {
        // The render threads end before the services they call go; then the services leave in
        // the reverse order of their installation.
        RenderManager::deleteInstance();
        RenderExecutionThread::deleteInstance();
        // Still set when the program ends within the first second, before the delayed step of
        // finishStartup has released it.
        startupUndoGuard = nullptr;
        if (instanceChannel != nullptr)
            instanceChannel->close();
        stockServices = nullptr;
        fotolia::FotoliaStock::deleteInstance();
        fotolia::FotoliaSettings::deleteInstance();
        // The hooks are taken out while the shell and document services still exist; the object
        // itself is destroyed after both.
        if (shellHooks != nullptr)
            shellHooks->remove();
        paintingEnvironmentInstallation = nullptr;
        shellServices = nullptr;
        documentServices = nullptr;
        shellHooks = nullptr;
        engineServices = nullptr;
    }

    void QuillApplication::systemRequestedQuit()
    {
        if (mainWindow == nullptr || contentComponent == nullptr)
        {
            // Nothing to save yet (a start-up still on its way or failed): just end.
            if (! askingToQuit)
                requestQuit();
            return;
        }
        if (askingToQuit)
            return;
        // The question can let further messages in, and a second quit request must not open a
        // second question. The setter restores the flag on each way out, so after a refusal the
        // user can ask to quit again.
        const juce::ScopedValueSetter<bool> asking (askingToQuit, true);
        if (! contentComponent->askSaveChanges())
            return;
        requestQuit();
    }

    bool QuillApplication::perform (const InvocationInfo& info)
    {
        if (info.commandID != juce::StandardApplicationCommandIDs::quit)
            return false;
        // True tells the command manager that the command was handled, which also holds when the
        // user decides to stay.
        if (contentComponent != nullptr && ! contentComponent->askSaveChanges())
            return true;
        requestQuit();
        return true;
    }

    // Only writes to the log and returns. e is null when the thing caught was not a
    // std::exception, as in the second handler of shutdown.
    void QuillApplication::unhandledException (const std::exception* e, const juce::String& sourceFile, int lineNumber)
    {
        writeTraceToLog ("unhandled Exception detected");
        if (e != nullptr)
            writeTraceToLog (e->what());
        writeTraceToLog (sourceFile);
        writeTraceToLog (juce::String (lineNumber));
    }
}
