#include "app/startup/QuillApplication.h"
#include "foundation/AllocationArenas.h"
#include "ui/browsers/ObjectResizeDialogBox.h"
#include "brushes/ui/BrushSelectorRow.h"
#include "stock/StockFiles.h"
#include "app/savedialog/SaveDialogExPersistence.h"
#include "stock/ui/FotoliaDownloads.h"
#include "foundation/FunctionScheduler.h"
#include "app/mainwindow/CommandLineFiles.h"
#include "app/startup/WindowCommandHooks.h"
#include "app/savedialog/SaveDialogExPersistence.h"
#include "ui/browsers/ThumbnailModes.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/LanguageMgr.h"
#include "shell/services/PluginConnection.h"
#include "shell/services/ShellServices.h"
#include "app/startup/EULAWindow.h"
#include "app/startup/InstallHelpers.h"
#include "app/startup/QuillSplashScreen.h"
#include "app/startup/ShellHooks.h"
#include "stock/StockServices.h"
#include "app/startup/UpdateChecker.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentServices.h"
#include "document/ObjectFactories.h"
#include "document/undo/ProjectLevelUndo.h"
#include "painting/MacroRecorderImpl.h"
#include "brushes/library/BitmapBrushes.h"
#include "brushes/library/BrushCatalog.h"
#include "painters/bitmap/BitmapBrushPainters.h"
#include "filters/BuiltInFilters.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FileFinder.h"
#include "foundation/MessageBoxes.h"
#include "foundation/cmm/ColorManager.h"
#include "graph/EngineServices.h"
#include "imagecache/ImageCacheManager.h"
#include "platform/PlatformFolders.h"
#include "platform/UserRegistry.h"
#include "ui/stylebrowser/MergingWindow.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleHistoryMgr.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "platform/UserInterProcessLock.h"

namespace quill
{
    namespace
    {
        QuillApplication* runningApplication = nullptr;
    }

    QuillApplication::QuillApplication()
    {
        runningApplication = this;
        openCommandLineFile = [] (QuillContentComponent& content, const juce::String& path, bool several)
        {
            return CommandLineFiles (content).openFileFromCommandLine (path, several);
        };
    }

    QuillApplication::~QuillApplication()
    {
        *alive = false;
        if (standaloneLock != nullptr)
            standaloneLock->exit();
        standaloneLock = nullptr;
        instanceChannel = nullptr;
        installHelpers = nullptr;
        if (runningApplication == this)
            runningApplication = nullptr;
    }

    QuillApplication* QuillApplication::getInstance() noexcept   { return runningApplication; }

    void QuillApplication::requestQuit()
    {
        quitRequested = true;
        if (options.quit)
            options.quit();
        else
            // Later, from a message of its own: the class library's Linux loop can miss a quit
            // that is posted while the messages around a closed modal window are dispatched,
            // and would then wait for ever without a window.
            FunctionScheduler::callAfterDelay (50, [] { juce::JUCEApplicationBase::quit(); });
    }

    void QuillApplication::afterDelay (int ms, std::function<void()> step)
    {
        std::weak_ptr<bool> flag = alive;
        FunctionScheduler::callAfterDelay (ms, [flag, step = std::move (step)]
        {
            if (auto f = flag.lock(); f != nullptr && *f)
                step();
        });
    }

    //==============================================================================
    void QuillApplication::initialise (const juce::String&)
    {
        limitAllocationArenas();
        start (getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory());
    }

    bool QuillApplication::start (const juce::StringArray& arguments, const juce::File& workingDirectory)
    {
        commandLine = StartupCommandLine::parse (arguments, workingDirectory);

        // One running program per user: a later start hands its files over and ends at once.
        if (options.singleInstance && ! commandLine.runAsPlugin)
        {
            instanceChannel = std::make_unique<InstanceChannel> (InstanceChannel::getDefaultFolder());
            std::weak_ptr<bool> flag = alive;
            if (! instanceChannel->becomeFirstInstance ([this, flag] (const juce::StringArray& a)
                                                        {
                                                            if (auto f = flag.lock(); f != nullptr && *f)
                                                                handOverArguments (a);
                                                        }))
            {
                const bool sent = instanceChannel->sendToFirstInstance (commandLine.files);
                instanceChannel = nullptr;
                if (sent)
                {
                    setApplicationReturnValue (0);
                    requestQuit();
                    return false;
                }
                // The lock is held but nobody listens (a folder we cannot use): run on our own.
            }
        }

        started = true;
        if (commandLine.logging)
            AppFlags::loggingOn = true;
        if (openLogFile() == LogOpenResult::dataFolderFailed)
            requestQuit();
        writeToLog ("Quillmont started on Linux");
        if (sizeof (void*) == 8)
            writeToLog ("64bit architecture is detected");
        writeToLog ("Application build: " + getApplicationVersion());
        AppFlags::startupInProgress = true;

        if (commandLine.runAsPlugin)
        {
            auto* bridge = PluginConnection::getInstance();
            if (bridge == nullptr)
            {
                writeToLog ("Plug-in mode is not available in this build; the program ends");
                showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                TRANS ("Plug-in mode is not available in this version of Quillmont. The program will now close."));
                setApplicationReturnValue (1);
                requestQuit();
                return false;
            }
            AppFlags::pluginMode = true;
            bridge->connect();
        }

        afterDelay (options.startupDelayMs, [this] { runStartupSequence(); });
        return true;
    }

    void QuillApplication::installEngineAndShellServices()
    {
        // Before any graph is made: the result filter of new graphs, the stroke kernels, the
        // pipeline's answers; then what the document and the shell answer above them.
        engineServices = installEngineServices();
        shellHooks = std::make_unique<ShellHooks> ([this]() -> juce::Component* { return mainWindow.get(); });
        documentServices = std::make_unique<DocumentServices> (shellHooks.get());
        paintingServices = std::make_unique<PaintingServices>();   // masks and retouched sources record from here on
        brushPainters = std::make_unique<ScopedBrushPainterTools>();      // the painting editor's paint tools
        brushListing = std::make_unique<ScopedBrushLibraryListing>();     // families paint with their active members
        brushCatalogService = std::make_unique<ScopedBrushCatalogService>(); // the brush pickers read the catalogue
        brushSelectorRows = std::make_unique<ScopedBrushSelectorRows>();      // brush family rows open the brush selector
        shellServices = std::make_unique<ShellServices> (*AppEnvironment::getInstance());
        // Painted masks, retouched sources and painting filters reach the painting editor here.
        paintingEnvironmentInstallation = std::make_unique<ResultFilterEnvironment::Scoped> (paintingEnvironment);
        shellHooks->install();
        // The stock client names new objects after the titles of downloaded stock images.
        stockServices = std::make_unique<fotolia::StockServices>();
        // Objects and the canvas are resized through the object resize dialog.
        resizeDialog = std::make_unique<ScopedObjectResizeDialog>();
        // File rows show the stock information of downloaded images and offer their purchase.
        StockFileInfo stock;
        stock.parseFileName = [] (const juce::File& f, int& id, juce::String& size) { return fotolia::parseStockFileName (f, id, size); };
        stock.readSideCar = [] (const juce::File& f, juce::StringPairArray& values) { return fotolia::readStockInfoProperties (f, values); };
        stock.purchase = [] (int id, const juce::String& folder, juce::String& newPath) { return fotolia::buyDownloadedImage (id, folder, newPath); };
        stockFileInfo = std::make_unique<StockFileInfoSlot::Scoped> (std::move (stock));
        // and name folders as the save dialog does, which remembers the new ones.
        FileEditorFolders folders;
        folders.build = [] (juce::Array<FileEditorFolder>& out)
        {
            SaveFolderList list;
            buildFolderList (list);
            for (auto& e : list)
                out.add ({ e.kind, e.path, e.label });
        };
        folders.remember = [] (const juce::Array<FileEditorFolder>& in)
        {
            SaveFolderList list;
            for (auto& f : in)
            {
                SaveFolderEntry e;
                e.kind = f.kind;
                e.path = f.path;
                e.label = f.label;
                list.add (e);
            }
            SaveDialogExPersistence::getInstance()->addRecentFolders (list);
        };
        fileEditorFolders = std::make_unique<FileEditorFoldersSlot::Scoped> (std::move (folders));
    }

    void QuillApplication::runStartupSequence()
    {
        if (quitRequested)
            return;
        initialiseImageLibraries();
        writeToLog ("FreeImageLoader::initialise done");

        installEngineAndShellServices();
        registerObjectFactories();
        writeToLog ("registerObjectFactories done");

        if (! isPluginMode())
        {
            // The host plug-in refuses to work while a stand-alone copy holds this lock. The lock
            // is the user's own (another user's or session's copy never holds it); a copy of this
            // user with another data folder may hold it already, which tells the plug-in the same,
            // so start-up never waits.
            standaloneLock = std::make_unique<platform::UserInterProcessLock> ("qlm_standalone_existance_indicator");
            if (! standaloneLock->enter (0))
            {
                // A lock that cannot be used at all is not another copy's: the user is told why,
                // since the plug-in can neither see this copy nor reach one in plug-in mode.
                runtimeFolderProblem = standaloneLock->getProblem();
                if (runtimeFolderProblem.isNotEmpty())
                    writeToLog ("The stand-alone lock qlm_standalone_existance_indicator cannot be used: " + runtimeFolderProblem);
                else
                    writeToLog ("Another stand-alone Quillmont holds qlm_standalone_existance_indicator");
                standaloneLock = nullptr;
            }
            auto pluginProperties = openSettingsFile (getPluginLocationFile(), "QuillmontPlugin");
            writeToLog ("createDefaultAppPropertiesFile done");
            pluginProperties->setValue ("qlmlocation.64", juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
            if (pluginProperties->save())
                writeToLog ("pluginPropertiesFile->save done");
            else
                writeToLog ("pluginPropertiesFile->save failed: " + getPluginLocationFile().getFullPathName());
        }

        installHelpers = std::make_unique<InstallHelpers> (commandLine.cleanInstallAllowed);
        const int copied = installHelpers->copyIniFile (false);
        if (copied == 0)
        {
            writeToLog ("InstallHelpers::copyIniFile done");
            createAppProperties();
            writeToLog ("createDefaultAppPropertiesFile done");
        }
        else
        {
            createAppProperties();
            if (copied == 3)
                AppSettings::set ("showqsgagain", true);
            writeToLog ("new PropertiesFile done");
        }

        if (getAppProperties() == nullptr)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                            TRANS ("Unable to create the data folder. Be sure that you have system permissions/rights to create it. Application will now close."));
            requestQuit();
            return;
        }

        installHelpers->runInstallCompletionDialog();
        writeToLog ("runInstallCompletionDialog done");
        LanguageMgr::getInstance()->loadConfig();
        writeToLog ("LanguageMgr::getInstance()->loadConfig done");

        bool quitChosen = false;
        showReleaseNotesAndAgreement (quitChosen, false);
        if (quitChosen)
        {
            writeToLog ("The legal statement was not accepted; the program ends");
            requestQuit();
            return;
        }
        writeToLog ("EULAWindow done");

        if (isPluginMode())
        {
            if (loadApplicationData())
                finishStartup();
            return;
        }

        std::weak_ptr<bool> flag = alive;
        splash = new QuillSplashScreen ([this, flag]
                               {
                                   if (auto f = flag.lock(); f != nullptr && *f)
                                       onSplashClosed();
                               },
                               700, 250, options.splashMinimumMs);
        loadApplicationData();
    }

    juce::RecentlyOpenedFilesList& QuillApplication::getRecentProjects() noexcept
    {
        return QuillContentComponent::getRecentProjects();
    }

    bool QuillApplication::loadApplicationData()
    {
        auto& recentProjects = getRecentProjects();
        recentProjects.setMaxNumberOfItems (50);
        recentProjects.restoreFromString (AppSettings::getString ("LastUsedProjects"));
        writeToLog ("recentFiles.restoreFromString done");

        writeToLog ("CanvasSetup::setPreviewScaleForcedTo1_1 skipped: the forced 1:1 preview comes with the canvas preferences");

        if (auto* props = getAppProperties())
            FileFinder::getInstance()->readConfig (*props);
        writeToLog ("FileFinder::getInstance()->readConfig done");

        // One call installs all three tables of built-in types (generators, transformations, sources).
        if (const int refused = installBuiltInFilters(); refused != 0)
            writeToLog ("installBuiltInFilters: " + juce::String (refused) + " classes were refused");
        writeToLog ("builtInGeneratorFilters done");
        writeToLog ("builtInGenericFilters done");
        writeToLog ("builtInSourceFilters done");

        installHelpers->doInstallCompletion();
        writeToLog ("installHelpers->doInstallCompletion done");

        const int result = StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml");
        if (result != 0)
        {
            // The splash stays on top of everything: it goes before the message can be read.
            if (splash != nullptr)
                delete splash.getComponent();
            showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                            TRANS ("The style database can not be loaded. Be sure that the file is intact or delete it before restarting."));
            writeToLog ("The stlye database could not be loaded [xr=" + juce::String (result) + "]");
            requestQuit();
            return false;
        }
        writeToLog ("loadOrCreateDatabase done [xr=0]");
        AppFlags::styleDBLoaded = true;

        if (auto* catalog = BrushCatalog::getInstance())
            catalog->load();
        writeToLog ("BrushCatalog::getInstance()->load done");
        SaveDialogExPersistence::getInstance()->loadSettings();
        writeToLog ("SaveDialogExPersistence::getInstance()->loadSettings done");
        loadThumbnailMode();
        writeToLog ("loadThumbnailMode done");
        StyleHistoryMgr::getInstance()->loadHistory();
        writeToLog ("StyleHistoryMgr::getInstance()->loadHistory done");
        return true;
    }

    void QuillApplication::onSplashClosed()
    {
        if (! isStyleDBLoaded() || quitRequested || isShuttingDown())
            return;
        afterDelay (100, [this] { finishStartup(); });
    }
}
