/*
 * Takes the program from the closed splash to a usable main window and afterwards serves the
 * command lines that later starts hand over. finishStartup creates the window, merges the style
 * database if that is required, restores bounds and layout, and then opens the requested files,
 * offers a recovery or loads the sample picture. Files from this start and from later ones share
 * one queue, pendingCommandLines, which openPendingFiles empties. Some steps run the message loop,
 * so a quit or a hand-over can arrive in the middle of the sequence; the repeated tests of
 * quitRequested and mainWindow exist for that.
 */
#include "app/startup/QuillApplication.h"
#include "app/startup/WindowCommandHooks.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "app/mainwindow/StandardGUI.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/ToolbarController.h"
#include "ui/propertypane/PropertyPane.h"
#include "stock/ui/FotoliaBubble.h"
#include "shell/services/PluginConnection.h"
#include "app/startup/UpdateChecker.h"
#include "document/AutoSaveMgr.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "foundation/MessageBoxes.h"
#include "foundation/cmm/ColorManager.h"
#include "imagecache/ImageCacheManager.h"
#include "platform/PlatformFolders.h"
#include "platform/UserRegistry.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/stylebrowser/StyleThumbnailBrowser.h"

namespace quill
{
    namespace
    {
        /** Registered with the desktop for the life of the program; it only has to exist. */
        struct GlobalFocusChangeListener : juce::FocusChangeListener
        {
            void globalFocusChanged (juce::Component*) override {}
        };

        // Used both by plug-in start-up and as the closing callback of the merging window. The
        // result of offerRecovery is dropped, so unlike recoverOrStartProject no start image can
        // follow from here.
        void offerRecoveryWithoutQuestion()
        {
            if (auto* autosave = AutoSaveMgr::getInstance())
                autosave->offerRecovery (false);
        }
    }

    void QuillApplication::finishStartup()
    {
        // This step is reached through a delay, so a quit may have been requested before it runs.
        // A window that already exists means the sequence has been here before and must not
        // replace it.
        if (quitRequested || mainWindow != nullptr)
            return;
        CMM::ColorManager::getInstance()->loadSettings();
        writeToLog ("QuillApplication::finishStartup called");
        // The answer is used further down: mergeDBIfNeeded reads it through isMergeRequired once
        // there is a window to work under.
        StyleDB::getInstance()->checkIfMergeRequired();
        writeToLog ("StyleDB::getInstance()->checkIfMergeRequired done");
        StyleHistoryMgr::getInstance()->installHistoryFolder (*StyleDB::getInstance());
        writeToLog ("ObjectLayerThumbnailsEnum::loadFromInifile skipped: the object browser's thumbnail settings come with the browser");

        // Undo records nothing until the window and the start project have settled.
        ProjectLevelUndo::getInstance();
        // The guard is a member because it has to outlive this method. The 1000 ms step below
        // releases it, or removeServices does if the program ends sooner.
        startupUndoGuard = std::make_unique<DisableProjectLevelUndo>();
        mainWindow = std::make_unique<QuillMainWindow> (this);
        // A plain pointer to what the window holds. runShutdownSteps sets it to null directly
        // after clearContentComponent, so code running late has to test it.
        contentComponent = mainWindow->getContent();
        // The hooks take the content by reference: they are made after it and dropped before it at
        // shutdown.
        windowCommandHooks = std::make_unique<WindowCommandHooks> (*contentComponent);
        writeToLog ("new QuillMainWindow done");

        if (auto* gui = contentComponent->getStandardGUI())
        {
            gui->getViewportFrame().setHelpModeAuto();
            writeToLog ("contentComponent->viewportFrame->setHelpModeAuto done");
        }
        else
            writeToLog ("contentComponent->viewportFrame->setHelpModeAuto skipped: the simple layout has no quick-start guide");

        // The files are queued, not opened, because the merge and the layout come first. An entry
        // is added even when the command line named no file; openPendingFiles then finds nothing
        // to open and returns false.
        if (! isPluginMode())
            pendingCommandLines.add (commandLine.files);

        mergeDBIfNeeded();
        writeToLog ("mergeDBIfNeeded done");
        // The merge lets other messages through, a quit among them. The lines below use mainWindow
        // without a test, so this one must stay between them and the merge.
        if (quitRequested || mainWindow == nullptr)
            return;

        ImageCacheManager::getInstance()->applySettings();
        writeToLog ("ImageCacheManager::getInstance()->readSettings() done");
        StyleDB::getInstance()->addStyleHistoryMgr (StyleHistoryMgr::getInstance());
        writeToLog ("buildStyleBrowserFolders done");
        writeToLog ("setStyleBrowser done");
        StyleThumbnailBrowser::readSettings();
        writeToLog ("StyleThumbnailBrowser::readSettings done");

        // The bounds are set while the window is still hidden, so it does not jump on the screen.
        // Tracking is switched on only after both the restored bounds and the showing are done.
        restoreWindowBounds();
        mainWindow->setVisible (true);
        writeToLog ("setVisible done");
        mainWindow->setBoundsTracking (true);

        if (runtimeFolderProblem.isNotEmpty())
            showMessageBoxWithParent (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                      TRANS ("Quillmont cannot use its runtime folder:") + " " + runtimeFolderProblem + ".\n\n"
                                          + TRANS ("The folder must belong to you, and nobody else may open it (mode 700). Until it does, the host plug-in cannot tell that Quillmont is running and cannot work with it."),
                                      {}, mainWindow.get());

        // The property pane's own layout comes first, then the content's current and stored state,
        // and the floating windows last. The pane may be null; the content is restored all the
        // same.
        if (contentComponent->getLayoutMode() == QuillContentComponent::LayoutMode::standard)
        {
            auto* pane = contentComponent->getPropertyPane();
            if (pane != nullptr)
            {
                pane->restoreLayout();
                writeToLog ("propertyPane->restoreLayout done");
            }
            contentComponent->restoreLayoutCurrentState();
            writeToLog ("restoreLayoutCurrentState done");
            contentComponent->restoreStoredLayout();
            writeToLog ("restoreStoredLayout done");
            if (pane != nullptr)
            {
                pane->restoreExploded();
                writeToLog ("restoreFloatingWindows done");
            }
            // Restoring the layout can change which commands are enabled or ticked, so the command
            // manager is told to query its targets again.
            mainWindow->getCommandManager().commandStatusChanged();
            writeToLog ("commandStatusChanged done");
        }

        // Published once; a value another installation wrote is left alone.
        if (platform::UserRegistry::getValue ("UserDataRoot").isEmpty())
            platform::UserRegistry::setValue ("UserDataRoot", platform::getUserDataFolder().getFullPathName());

        UpdateChecker::getInstance()->checkForUpdatesAtStartup();
        writeToLog ("checkForUpdates done");
        if (quitRequested || mainWindow == nullptr)
            return;

        // The desktop keeps only a pointer to the listener. The member keeps the object alive
        // until runShutdownSteps has unregistered it.
        focusListener = std::make_unique<GlobalFocusChangeListener>();
        juce::Desktop::getInstance().addFocusChangeListener (focusListener.get());
        writeToLog ("addFocusChangeListener done");
        // getPeer gives null for a component that has no native window. Tablet support is started
        // even then, with two null pointers.
        if (auto* peer = mainWindow->getPeer())
            tabletSupport.start (peer, peer->getNativeHandle());
        else
            tabletSupport.start (nullptr, nullptr);
        writeToLog ("tabletSupport.init done");

        if (isPluginMode())
            offerRecoveryWithoutQuestion();
        else
        {
            if (contentComponent->getLayoutMode() == QuillContentComponent::LayoutMode::standard)
                fotolia::FotoliaBubble::showBubbleIfNeeded (contentComponent,
                                                            contentComponent->getToolbarController().findItem (CommandIds::stock));
            // The argument is evaluated first: files are tried before any recovery is offered. One
            // path that opens gives true, and no start image is loaded over it; an empty command
            // line gives false and leads to the recovery question or the sample.
            recoverOrStartProject (openPendingFiles());
        }

        // Runs from the message loop after this method has returned. Dropping the guard lets undo
        // record again, and the folder is then cleared, so the history begins with the settled
        // project.
        afterDelay (1000, [this]
        {
            startupUndoGuard = nullptr;
            if (auto* undo = ProjectLevelUndo::getInstance())
                undo->clearUndoFolder();
        });

        // Until here openPendingFilesWhenIdle returned early and left hand-overs in the queue.
        // From here on it opens them itself, and the test below collects those that came before.
        AppFlags::startupInProgress = false;
        startupFinished = true;
        // What arrived from later starts while the start-up ran (a merge pumps the message loop).
        if (! pendingCommandLines.isEmpty())
            openPendingFiles();

        // The strip's thumbnails wait for the end of start-up (a photo opened during it only
        // reset them): the simple layout starts them now.
        if (contentComponent->getLayoutMode() == QuillContentComponent::LayoutMode::simple)
            if (auto* simple = contentComponent->getSimpleGUI())
                simple->refreshCurrentFolder();
        writeToLog ("Startup sequence finished.");

        auto textures = platform::getUserDataFolder().getChildFile ("Textures");
        // An existing folder skips the creation. If the folder can be neither found nor created,
        // start-up goes on without this search path.
        if (textures.isDirectory() || textures.createDirectory())
            FileFinder::getInstance()->addUserPath (textures, false);

        // Captures nothing: mode and connection are looked up when the step runs, so a connection
        // that is gone by then is simply passed over.
        afterDelay (200, []
        {
            if (isPluginMode())
                if (auto* bridge = PluginConnection::getInstance())
                    bridge->setStarted (true);
        });
    }

    void QuillApplication::restoreWindowBounds()
    {
        // True is the default, so a first start without stored settings opens maximised and the
        // stored numbers are not read.
        if (AppSettings::getBool ("mainwindow.fullscreen", true))
        {
            mainWindow->maximiseButtonPressed();
            return;
        }
        const int x = AppSettings::getInt ("mainwindow.x"), y = AppSettings::getInt ("mainwindow.y");
        const int w = AppSettings::getInt ("mainwindow.w"), h = AppSettings::getInt ("mainwindow.h");
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display == nullptr)
            return;
        const auto area = display->userArea;
        // Only the top left corner has to lie inside the primary display's user area. With an area
        // of 1920 x 1040 at (0, 0), the stored values 100, 50, 1200, 800 are applied, while x =
        // 1920 is refused because the right edge is exclusive. Refused or missing values leave the
        // window as it was created.
        if (w > 0 && h > 0 && x >= area.getX() && x < area.getRight() && y >= area.getY() && y < area.getBottom())
            mainWindow->setBounds (x, y, w, h);
    }

    void QuillApplication::mergeDBIfNeeded()
    {
        writeToLogIfTracing ("mergeDBIfNeeded IN");
        auto* db = StyleDB::getInstance();
        if (db == nullptr || ! db->isMergeRequired())
        {
            writeToLogIfTracing ("mergeDBIfNeeded OUT");
            return;
        }
        writeToLogIfTracing ("mergeDBIfNeeded 1");
        auto* window = showMergingWindow (contentComponent);
        writeToLogIfTracing ("mergeDBIfNeeded 2");
        // The callback is a free function and refers to no member, so it does not matter to this
        // object how late the window closes.
        if (window != nullptr)
            window->setClosingCallback (&offerRecoveryWithoutQuestion);
        writeToLogIfTracing ("mergeDBIfNeeded 3");
        // Gives the merging window half a second of message handling to appear before the merge
        // begins. Whatever else is waiting is handled here as well, which is why finishStartup
        // tests its state again after this method.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        writeToLogIfTracing ("mergeDBIfNeeded 4");
        const int result = StyleDBLoader().mergeWithDBInResource (window, false, false, false);
        writeToLogIfTracing ("mergeDBIfNeeded 5");
        // Only a successful merge with entries in its log keeps the window open, to show that it
        // has finished. A failure, or a success with an empty log, schedules its deletion, and a
        // failure also brings the warning.
        if (result != 0 || db->getMergeLog().isEmpty())
        {
            if (window != nullptr)
                window->scheduleDelete();
            writeToLogIfTracing ("mergeDBIfNeeded 7");
            if (result != 0)
                showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", TRANS ("Database merging failed"));
        }
        else
        {
            if (window != nullptr)
                window->showMergeFinished ({});
            writeToLogIfTracing ("mergeDBIfNeeded 6");
        }
        writeToLogIfTracing ("mergeDBIfNeeded OUT");
    }

    void QuillApplication::handOverArguments (const juce::StringArray& arguments)
    {
        juce::Logger::outputDebugString ("anotherInstanceStarted: " + arguments.joinIntoString (" "));
        // The sender made its paths absolute; switches of a later start change nothing here.
        const auto received = StartupCommandLine::parse (arguments, juce::File::getCurrentWorkingDirectory());
        // Comes before the test for files, so that a later start without any file still brings the
        // running window to the front.
        if (mainWindow != nullptr)
            mainWindow->toFront (true);
        if (received.files.isEmpty())
            return;
        pendingCommandLines.add (received.files);
        openPendingFilesWhenIdle();
    }

    void QuillApplication::openPendingFilesWhenIdle()
    {
        // During start-up finishStartup opens them. While a modal window runs (a style database
        // merge pumps the message loop under its window, a question waits for its answer) the
        // project must not change underneath it: look again shortly.
        if (isStartupInProgress() || contentComponent == nullptr || pendingCommandLines.isEmpty())
            return;
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        {
            // The queue stays untouched while waiting, and further hand-overs may join it, each
            // with a retry of its own. The first retry that finds no modal window empties the
            // queue; the others then stop at the empty test.
            afterDelay (250, [this] { openPendingFilesWhenIdle(); });
            return;
        }
        openPendingFiles();
    }

    void QuillApplication::anotherInstanceStarted (const juce::String& line)
    {
        juce::StringArray arguments;
        // The true keeps quoted text together, so a quoted path with a space in it stays one
        // argument.
        arguments.addTokens (line, true);
        handOverArguments (arguments);
    }

    // A file that cannot be opened is logged and reported, and the loop goes on with the next. One
    // success among several failures is enough for true.
    bool QuillApplication::openPendingFiles()
    {
        if (contentComponent == nullptr)
            return false;
        // The queue is taken out before anything is opened, because opening a file or showing a
        // message can let a new hand-over in while the loops run. Such an entry lands in the
        // cleared member and waits for a later call.
        auto pending = std::move (pendingCommandLines);
        pendingCommandLines.clear();
        // Counts across all entries, not within one: two hand-overs of one file each give 2, so
        // both files are opened with the last argument true.
        int count = 0;
        for (const auto& files : pending)
            count += files.size();
        bool opened = false;
        for (const auto& files : pending)
            for (const auto& path : files)
            {
                if (openCommandLineFile (*contentComponent, path, count > 1))
                {
                    opened = true;
                }
                else
                {
                    writeToLog ("The file of the command line cannot be opened: " + path);
                    showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                    TRANS ("The file \"{0}\" cannot be opened: it is not an image or a project, or it cannot be read.")
                                        .replace ("{0}", juce::File (path).getFileName()));
                }
            }
        return opened;
    }

    void QuillApplication::recoverOrStartProject (bool openedFiles)
    {
        auto* autosave = AutoSaveMgr::getInstance();
        if (openedFiles)
        {
            if (autosave != nullptr)
                autosave->offerRecovery (false);
            return;
        }
        // True from offerRecovery means that a recovered project takes the place of the start
        // image.
        if (autosave != nullptr && autosave->offerRecovery (true))
            return;
        openStartImage();
    }

    void QuillApplication::openStartImage()
    {
        // A new project starts with the sample photograph. It goes in as a picture in memory, not
        // as a file: the size question and the recent images are for pictures the user opened.
        const void* data = nullptr;
        int size = 0;
        if (contentComponent == nullptr || ! findEmbeddedResource ("sample.jpg", data, size))
            return;
        const auto decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        if (! decoded.isValid())
            return;
        // An exception stops here because finishStartup still has to clear the start-up flag and
        // open what is queued. A missing or undecodable sample has already returned above, leaving
        // the program without a start image.
        try
        {
            if (contentComponent->openImage ({}, true, "Quillmont sample", convertToXImage (decoded)) != nullptr)
                contentComponent->refreshPreview();     // the viewport shows it too, not only the thumbnails
        }
        catch (const std::exception& e)
        {
            writeToLog ("The start image was not opened: " + juce::String (e.what()));
        }
    }
}
