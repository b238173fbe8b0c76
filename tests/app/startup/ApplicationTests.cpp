// The application's start-up and shut-down run in the test process: the steps and their log
// lines in order, the services they install and remove, first-run answers and failures.

#include "document/ObjectResizing.h"
#include "app/startup/QuillApplication.h"
#include "app/startup/EULAWindow.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "shell/services/PluginConnection.h"
#include "colourmanagement/ColourSettingsHost.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/StrokeKernels.h"
#include "foundation/XImage.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/catalogue/FilterTypeCatalogue.h"
#include "graph/sources/ImageSourceServices.h"
#include "platform/UserRegistry.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "brushes/library/BrushCatalog.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "styledb/StyleDB.h"
#include "ui/viewports/Viewport2D.h"
#include "tests/kit/TestSupport.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace quill::test
{
    namespace
    {
        /** This process's own folder for the photos (test programs run side by side over one temp
            folder), in the test configuration folder, which goes at exit. */
        juce::File photoFolder()
        {
            static const auto folder = makeTempFolder ("photos");
            return folder;
        }

        juce::File writePhoto (const juce::String& name, juce::Colour colour)
        {
            juce::Image image (juce::Image::RGB, 40, 30, true);
            juce::Graphics (image).fillAll (colour);
            auto file = photoFolder().getChildFile (name);
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }

        /** The lines of the log file without their counters and times. */
        juce::StringArray logTexts (const juce::File& log)
        {
            juce::StringArray texts;
            for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
                if (line.startsWith ("["))
                    texts.add (line.fromFirstOccurrenceOf ("] ", false, false));
            return texts;
        }

        /** The positions of the texts in the log, -1 for one that is missing. */
        void expectInOrder (const juce::StringArray& log, const juce::StringArray& expected)
        {
            int from = 0;
            for (const auto& e : expected)
            {
                const int at = log.indexOf (e, false, from);
                ASSERT_GE (at, 0) << "missing or out of order: " << e;
                from = at + 1;
            }
        }

        struct FakeBridge : PluginConnection
        {
            void connect() override                          { calls.add ("connect"); }
            void setStarted (bool s) override                { calls.add (s ? "started" : "stopped"); }
            PluginSessionState getState() override           { return PluginSessionState::invocationInProgress; }
            bool cancelInvocation() override                 { calls.add ("cancel"); return false; }
            void enterShuttingDownLock() override            { calls.add ("shuttingdown"); }
            void releaseLocks() override                     { calls.add ("release"); }
            void closeConnection() override                  { calls.add ("close"); }
            juce::StringArray calls;
        };
    }

    struct ApplicationTest : StartupTest
    {
        ApplicationTest()
        {
            destroyAppProperties();   // start-up makes the settings store
            AppFlags::styleDBLoaded = false;
            AppFlags::shuttingDown = false;
            AppFlags::pluginMode = false;
            AppFlags::loggingOn = false;
            resetReleaseNotesShownFlag();
            platform::UserRegistry::setValue ("UserDataRoot", {});
        }

        ~ApplicationTest() override
        {
            endRun();
            AppFlags::pluginMode = false;
            AppFlags::styleDBLoaded = false;
        }

        /** After a run's shut-down: what the program ends for good comes back for the next run. */
        void endRun()
        {
            app = nullptr;
            RenderManager::resetForTesting();
            RenderExecutionThread::resetForTesting();
            AutoSaveMgr::resetForTesting();
            resetReleaseNotesShownFlag();
            AppFlags::shuttingDown = false;
        }

        /** Makes the application; the agreement is answered with `agreement` (2 accept, 0 quit). */
        QuillApplication& make (int agreement = 2)
        {
            ScriptedDialogService::Answer a;
            a.result = agreement;
            dialogs.addAnswer (a);
            app = std::make_unique<QuillApplication>();
            QuillApplication::Options o;
            o.splashMinimumMs = 20;
            o.startupDelayMs = 10;
            o.singleInstance = false;
            o.quit = [this] { ++quits; };
            app->setOptions (o);
            return *app;
        }

        /** Starts with the arguments and waits for the end of start-up (or a quit). */
        bool startAndWait (const juce::StringArray& arguments)
        {
            if (! app->start (arguments, juce::File::getSpecialLocation (juce::File::tempDirectory)))
                return false;
            logFile = getCurrentLogFile();
            return pumpUntil ([this] { return app->isStartupFinished() || quits > 0; });
        }

        std::unique_ptr<QuillApplication> app;
        int quits = 0;
        juce::File logFile;
    };

    TEST_F (ApplicationTest, StartsInOrderInstallsTheServicesAndTakesThemDownInReverse)
    {
        const auto photo = writePhoto ("start-photo.png", juce::Colours::orange);
        const auto during = writePhoto ("during-start.png", juce::Colours::red);
        // A snapshot a crashed run left behind: the settled start-up clears it.
        auto undoFolder = platform::getUserDataFolder().getChildFile ("Undo");
        undoFolder.createDirectory();
        undoFolder.getChildFile ("left.undo1").replaceWithText ("old");
        make();
        // Each of the four photos asks the object resize question ("resizecanvaswheninsert"),
        // accepted; the missing style database's box takes one answer before them.
        for (int i = 0; i < 5; ++i)
            dialogs.addAnswer (1);
        EXPECT_EQ (FilterRenderEnvironment::get(), nullptr);
        ASSERT_TRUE (app->start ({ "/logging=true", photo.getFullPathName() }, juce::File::getSpecialLocation (juce::File::tempDirectory)));
        logFile = getCurrentLogFile();
        // A later start's file that arrives while start-up runs waits for its end.
        app->handOverArguments ({ during.getFullPathName() });
        ASSERT_TRUE (pumpUntil ([this] { return app->isStartupFinished() || quits > 0; }));
        EXPECT_EQ (quits, 0);
        EXPECT_NE (ObjectResizeDialog::get(), nullptr);
        EXPECT_TRUE (isLoggingOn());
        EXPECT_FALSE (isStartupInProgress());

        // Everything the libraries below ask of the program is answered.
        EXPECT_NE (FilterRenderEnvironment::get(), nullptr);
        EXPECT_NE (StrokeKernels::getColouredMask(), nullptr);
        EXPECT_NE (ImageSourceServices::get(), nullptr);
        EXPECT_NE (MainWindowLookup::get(), nullptr);
        EXPECT_EQ (getMainWindow(), app->getMainWindow());
        EXPECT_NE (CMM::ColourSettingsHost::get(), nullptr);
        EXPECT_NE (RenderExecutionThread::DisplayTransform::get(), nullptr);
        EXPECT_NE (ProjectLevelUndo::getLiveInstance(), nullptr);
        // One recent-projects list: the application's is the content's.
        EXPECT_EQ (&app->getRecentProjects(), &QuillContentComponent::getRecentProjects());

        // A stamp draws: a white stamp coloured red comes out red (within the rounding of its alpha).
        {
            juce::Image white (juce::Image::ARGB, 4, 4, true);
            juce::Graphics (white).fillAll (juce::Colours::white);
            auto stamp = StrokeKernels::createColouredMask (juce::Colours::red, XImage (white));
            ASSERT_NE (stamp, nullptr);
            const auto pixel = stamp->getPixelAt (1, 1);
            EXPECT_GE (pixel.getAlpha(), 250);
            EXPECT_GE (pixel.getRed(), 250);
            EXPECT_EQ (pixel.getGreen() + pixel.getBlue(), 0);
        }

        // A new graph starts with its result filter, and every built-in type makes its filter.
        {
            GraphManager graph;
            EXPECT_NE (graph.getResultFilter(), nullptr);
            juce::Array<const FilterTypeDescriptor*> types;
            listSourceFilterTypes (&types);
            listTransformationFilterTypes (&types);
            listGeneratorFilterTypes (&types);
            EXPECT_GT (types.size(), 50);
            // Their classes come with the painting editor, the compositing guides and the host
            // connection.
            const juce::Array<int> notYet { 22, 81, 101 };
            for (auto* t : types)
            {
                if (notYet.contains (t->typeId))
                    continue;
                GenericFilter::Ptr filter;
                EXPECT_EQ (createFilter (t->typeId, &filter), 0) << t->typeId;
                EXPECT_NE (filter, nullptr) << t->typeId;
            }
        }

        // The photos of the command line and of the start-up's hand-over were opened in turn (the
        // simple layout holds one image: each opens into a new project), and the recent list
        // names them.
        auto opened = [] (const juce::File& f) { return AppSettings::getString ("LastUsedObjects").contains (f.getFullPathName()); };
        ASSERT_NE (app->getContent()->getProject(), nullptr);
        EXPECT_EQ (app->getContent()->getProject()->getCurrentVariation()->getNumObjects(), 1);
        EXPECT_TRUE (opened (photo));
        EXPECT_TRUE (opened (during));
        EXPECT_TRUE (app->getMainWindow()->isFullScreenFlag()) << "a first start opens maximised";

        // A later start's file opens at once now.
        const auto second = writePhoto ("second-photo.png", juce::Colours::blue);
        app->handOverArguments ({ second.getFullPathName() });
        EXPECT_TRUE (opened (second));

        // While a modal window runs (a merge, a question) a handed-over file waits for its end.
        {
            const auto third = writePhoto ("while-modal.png", juce::Colours::yellow);
            juce::Component modal;
            modal.setSize (10, 10);
            modal.enterModalState (false);
            app->handOverArguments ({ third.getFullPathName() });
            pumpUntil ([] { return false; }, 400);
            EXPECT_FALSE (opened (third));
            modal.exitModalState (0);
            ASSERT_TRUE (pumpUntil ([&] { return opened (third); }, 3000));
            int resizeQuestions = 0;
            for (auto& c : dialogs.getCalls())
                resizeQuestions += c.title == "Object resize" ? 1 : 0;
            EXPECT_EQ (resizeQuestions, 4);
        }

        // The user data folder is published once.
        EXPECT_EQ (platform::UserRegistry::getValue ("UserDataRoot"), platform::getUserDataFolder().getFullPathName());

        // Undo records once the start has settled, and the undo folder starts empty.
        ASSERT_TRUE (pumpUntil ([&] { return ! undoFolder.getChildFile ("left.undo1").exists(); }, 3000));
        EXPECT_EQ (ProjectLevelUndo::getInstance()->getDisableCount(), 0);

        // The brush catalogue was loaded (the program's own brushes at least) and answers the pickers.
        ASSERT_NE (BrushCatalog::getInstance(), nullptr);
        EXPECT_NE (BrushCatalog::getInstance()->findCategory ("basic"), nullptr);
        EXPECT_NE (BrushCatalogService::get(), nullptr);

        app->shutdown();
        EXPECT_EQ (BrushCatalog::getInstanceWithoutCreating(), nullptr);   // released
        EXPECT_EQ (FilterRenderEnvironment::get(), nullptr);
        EXPECT_EQ (ImageSourceServices::get(), nullptr);
        EXPECT_EQ (MainWindowLookup::get(), nullptr);
        EXPECT_EQ (CMM::ColourSettingsHost::get(), nullptr);
        EXPECT_EQ (RenderExecutionThread::DisplayTransform::get(), nullptr);
        EXPECT_EQ (StrokeKernels::getColouredMask(), nullptr);
        EXPECT_EQ (app->getMainWindow(), nullptr);

        const auto log = logTexts (logFile);
        expectInOrder (log, {
            "Quillmont started on Linux", "64bit architecture is detected", "Application build: 3.0.4990",
            "FreeImageLoader::initialise done", "registerObjectFactories done", "createDefaultAppPropertiesFile done",
            "pluginPropertiesFile->save done", "InstallHelpers::copyIniFile done", "createDefaultAppPropertiesFile done",
            "runInstallCompletionDialog done", "LanguageMgr::getInstance()->loadConfig done", "EULAWindow done",
            "recentFiles.restoreFromString done", "FileFinder::getInstance()->readConfig done",
            "builtInGeneratorFilters done", "builtInGenericFilters done", "builtInSourceFilters done",
            "installHelpers->doInstallCompletion done", "loadOrCreateDatabase done [xr=0]",
            "BrushCatalog::getInstance()->load done", "SaveDialogExPersistence::getInstance()->loadSettings done", "StyleHistoryMgr::getInstance()->loadHistory done",
            "QuillApplication::finishStartup called", "StyleDB::getInstance()->checkIfMergeRequired done",
            "new QuillMainWindow done", "mergeDBIfNeeded IN", "mergeDBIfNeeded done",
            "ImageCacheManager::getInstance()->readSettings() done", "buildStyleBrowserFolders done", "setStyleBrowser done",
            "setVisible done", "checkForUpdates done", "addFocusChangeListener done",
            // Linux has neither a pen for the stylus nor a WinTab library: the mouse works alone.
            "RealtimeStylusSupport created", "RealtimeStylusSupport initialisation failed", "WinTabSupport created",
            "Wintab not available", "Wintabsupport initialisation failed", "tabletSupport.init done", "Startup sequence finished.",
            "shutdown started", "shutdown 5", "shutdown 0.6", "shutdown 0.7", "shutdown 0.8", "shutdown 0.5", "shutdown 0.9",
            "shutdown 0.10", "shutdown 0.11", "shutdown 0.12", "shutdown 0.13", "shutdown 0.17", "shutdown 1", "shutdown 2",
            "shutdown 4", "shutdown 7", "shutdown 10", "shutdown 11", "shutdown 12", "shutdown 12.1", "shutdown 12.2",
            "shutdown 12.3", "shutdown 12.4", "shutdown 13", "shutdown 14", "shutdown 15", "shutdown 15.2", "shutdown 16",
            "shutdown 17", "shutdown 18", "shutdown finished", "Style database deallocated" });
        EXPECT_EQ (log[log.size() - 1], "Style database deallocated");
        // The window, layout (the simple one's split too) and language keys reached the settings file.
        juce::PropertiesFile saved (getMainSettingsFile(), getSettingsFileOptions ("Quillmont 3"));
        for (auto* key : { "mainwindow.fullscreen", "mainwindow.x", "mainwindow.w", "layout.gui.mode", "dummy.layout.1.position",
                           "language", "agreement.lastversion" })
            EXPECT_TRUE (saved.containsKey (key)) << key;
        EXPECT_EQ (saved.getValue ("layout.gui.mode"), "simple");
        EXPECT_TRUE (getPluginLocationFile().loadFileAsString().contains ("qlmlocation.64"));
    }

    TEST_F (ApplicationTest, StoredWindowBoundsAreUsedOnlyOnTheMainMonitor)
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        struct Case { int x, y, w, h; bool used; };
        const Case cases[] = { { area.getX() + 10, area.getY() + 20, 1100, 700, true },
                               { area.getRight() + 5, area.getY() + 20, 1100, 700, false },
                               { area.getX() + 10, area.getY() - 1, 1100, 700, false },
                               { area.getX() + 10, area.getY() + 20, 0, 700, false } };
        // A value another installation published is left alone.
        platform::UserRegistry::setValue ("UserDataRoot", "/elsewhere");
        for (const auto& c : cases)
        {
            {
                // What the last run's shut-down wrote.
                juce::PropertiesFile last (getMainSettingsFile(), getSettingsFileOptions ("Quillmont 3"));
                last.setValue ("mainwindow.fullscreen", false);
                last.setValue ("mainwindow.x", c.x);
                last.setValue ("mainwindow.y", c.y);
                last.setValue ("mainwindow.w", c.w);
                last.setValue ("mainwindow.h", c.h);
                last.setValue ("agreement.accepted", true);
                last.setValue ("agreement.lastversion", "3.0.4990");
                last.save();
            }
            make();
            ASSERT_TRUE (startAndWait ({}));
            const auto bounds = app->getMainWindow()->getBounds();
            EXPECT_EQ (bounds == juce::Rectangle<int> (c.x, c.y, c.w, c.h), c.used) << bounds.toString();
            EXPECT_FALSE (app->getMainWindow()->isFullScreenFlag());
            app->shutdown();
            endRun();
        }
        EXPECT_EQ (platform::UserRegistry::getValue ("UserDataRoot"), "/elsewhere");
    }

    TEST_F (ApplicationTest, AStartWithoutAFileShowsTheSamplePhotographInTheViewport)
    {
        make();
        // The missing style database's box, then the sample's object resize question: accepted.
        dialogs.addAnswer (1);
        dialogs.addAnswer (1);
        ASSERT_TRUE (startAndWait ({}));
        auto* content = app->getContent();
        ASSERT_NE (content, nullptr);
        auto* variation = content->getProject()->getCurrentVariation();
        ASSERT_EQ (variation->getNumObjects(), 1);
        EXPECT_FALSE (QuillContentComponent::hasNoImageToRender (variation->getObject (0)));
        auto* viewport = content->getViewport2D();
        ASSERT_NE (viewport, nullptr);
        // Without a style clicked: the preview of the sample comes by itself, and it is no blank.
        std::unique_ptr<XImage> shown;
        ASSERT_TRUE (pumpUntil ([&]
        {
            shown = viewport->copyPreviewImage();
            if (shown == nullptr || shown->getWidth() <= 1)
                return false;
            const auto picture = shown->getImage();
            juce::Colour first = picture.getPixelAt (0, 0);
            for (int y = 0; y < picture.getHeight(); y += 7)
                for (int x = 0; x < picture.getWidth(); x += 7)
                    if (picture.getPixelAt (x, y) != first)
                        return true;
            return false;
        }, 20000)) << "the viewport stays blank";
        app->shutdown();
    }

    TEST_F (ApplicationTest, QuitInTheAgreementEndsBeforeTheDataLoad)
    {
        make (0);
        startAndWait ({});
        EXPECT_EQ (quits, 1);
        EXPECT_EQ (app->getMainWindow(), nullptr);
        app->shutdown();
        const auto log = logTexts (logFile);
        EXPECT_FALSE (log.contains ("EULAWindow done"));
        EXPECT_FALSE (log.contains ("loadOrCreateDatabase done [xr=0]"));
        expectInOrder (log, { "shutdown started", "shutdown 4", "shutdown finished", "Style database deallocated" });
        EXPECT_FALSE (log.contains ("shutdown 0.11")) << "no window, no window steps";
        EXPECT_FALSE (log.contains ("shutdown 0.6")) << "no database, no database save";
    }

    TEST_F (ApplicationTest, ACorruptStyleDatabaseGivesTheMessageAndQuitsLeavingTheFileAsItWas)
    {
        const auto db = platform::getUserDataFolder().getChildFile ("StyleDB/StyleDatabase.xml");
        db.getParentDirectory().createDirectory();
        const juce::String corrupt = "<?xml version=\"1.0\"?><styledb><categorytree><node";
        db.replaceWithText (corrupt);
        make();
        startAndWait ({});
        EXPECT_EQ (quits, 1);
        // The splash closes by itself, and no main window is ever made.
        pumpUntil ([] { return false; }, 200);
        EXPECT_EQ (app->getMainWindow(), nullptr);
        const auto boxes = callsOf (ScriptedDialogService::Kind::messageBox);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0].message, "The style database can not be loaded. Be sure that the file is intact or delete it before restarting.");
        app->shutdown();
        EXPECT_EQ (db.loadFileAsString(), corrupt);
        const auto log = logTexts (logFile);
        EXPECT_FALSE (log.contains ("shutdown 0.6"));
        EXPECT_EQ (log[log.size() - 1], "Style database deallocated");
    }

    TEST_F (ApplicationTest, AnAutosaveLeftBehindIsOfferedAndYesReloadsTheWork)
    {
        // A run with a photo autosaves, then ends without its shut-down: the file stays.
        const auto photo = writePhoto ("autosaved-photo.png", juce::Colours::green);
        make();
        ASSERT_TRUE (startAndWait ({ photo.getFullPathName() }));
        auto* autosave = AutoSaveMgr::getInstance();
        ASSERT_TRUE (autosave->writeAutosave());
        juce::MemoryBlock left;
        ASSERT_TRUE (autosave->getAutosaveFile().loadFileAsData (left));
        app->shutdown();
        ASSERT_FALSE (autosave->getAutosaveFile().exists()) << "a normal end deletes it";
        autosave->getAutosaveFile().replaceWithData (left.getData(), left.getSize());
        endRun();
        dialogs.clear();

        // The next start without a file asks, and Yes brings the photo back.
        make();
        dialogs.addAnswer (1);   // "Quillmont AutoSave": Yes
        ASSERT_TRUE (startAndWait ({})) << logTexts (logFile).joinIntoString ("\n");
        std::vector<ScriptedDialogService::Call> questions;
        for (const auto& c : dialogs.getCalls())
            if (c.title == "Quillmont AutoSave")
                questions.push_back (c);
        ASSERT_EQ (questions.size(), 2u);
        EXPECT_EQ (questions[0].kind, ScriptedDialogService::Kind::okCancel);
        EXPECT_TRUE (questions[1].message.startsWith ("The auto-saved project was reloaded."));
        // The work instead of the start image.
        EXPECT_EQ (app->getContent()->getProject()->getCurrentVariation()->getNumObjects(), 1);
        EXPECT_FALSE (AppSettings::getString ("LastUsedObjects").contains ("Quillmont sample.jpg"));
        app->shutdown();
    }

    TEST_F (ApplicationTest, PluginModeSkipsTheSplashAndTheStandaloneFilesAndTalksToTheBridge)
    {
        FakeBridge bridge;
        const PluginConnection::Bridge::Scoped installed (bridge);
        make();
        ASSERT_TRUE (startAndWait ({ "runasplugin" }));
        EXPECT_TRUE (isPluginMode());
        EXPECT_FALSE (getPluginLocationFile().exists());
        EXPECT_EQ (bridge.calls[0], "connect");
        ASSERT_TRUE (pumpUntil ([&] { return bridge.calls.contains ("started"); }, 2000));
        app->shutdown();
        EXPECT_EQ (bridge.calls, juce::StringArray ({ "connect", "started", "shuttingdown", "cancel", "close", "release" }));
        const auto log = logTexts (logFile);
        EXPECT_FALSE (log.contains ("pluginPropertiesFile->save done"));
        expectInOrder (log, { "shutdown 0.8", "shutdown 0.1", "pluginconnection is to canceled", "cancelPluginInvokeNoneGUI has timed out",
                              "shutdown 0.2", "shutdown 0.3", "shutdown 0.4", "shutdown 0.5" });
        EXPECT_FALSE (log.contains ("shutdown 0.17")) << "plug-in mode keeps no autosave";
    }

    TEST_F (ApplicationTest, WithoutTheHostConnectionPluginModeSaysSoAndEnds)
    {
        make();
        EXPECT_FALSE (app->start ({ "runasplugin" }, juce::File::getCurrentWorkingDirectory()));
        EXPECT_EQ (quits, 1);
        const auto boxes = callsOf (ScriptedDialogService::Kind::messageBox);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_TRUE (boxes[0].message.startsWith ("Plug-in mode is not available"));
        EXPECT_FALSE (isPluginMode());
        app->shutdown();
    }
}

#include "ui/propertypane/PropertyPane.h"

namespace quill::test
{
    // The property pane comes back as the last run left it: exploded into its floating windows,
    // or docked to the right at its saved column size.
    TEST_F (ApplicationTest, ThePropertyPaneComesBackAsTheLastRunLeftIt)
    {
        struct Case { const char* what; bool exploded; int mode; };
        for (const auto& c : { Case { "exploded", true, 0 }, Case { "docked", false, 1 } })
        {
            SCOPED_TRACE (c.what);
            {
                juce::PropertiesFile last (getMainSettingsFile(), getSettingsFileOptions ("Quillmont 3"));
                last.setValue ("agreement.accepted", true);
                last.setValue ("agreement.lastversion", "3.0.4990");
                last.setValue ("layout.gui.mode", "std");
                last.setValue ("mainwindow.fullscreen", false);
                last.setValue ("mainwindow.w", 1400);
                last.setValue ("mainwindow.h", 900);
                last.setValue ("propertypane.exploded", c.exploded);
                last.setValue ("layout.propertypane.mode", c.mode);
                last.setValue ("layout.propertypane.dockedtoright", c.mode == 1);
                last.setValue ("layout.propertypane.size", -0.45);
                last.save();
            }
            make();
            ASSERT_TRUE (startAndWait ({}));
            auto* pane = app->getContent()->getPropertyPane();
            ASSERT_NE (pane, nullptr);
            EXPECT_EQ (pane->isExploded(), c.exploded);
            EXPECT_EQ (pane->getMode(), c.mode);
            const auto log = logTexts (logFile);
            expectInOrder (log, { "propertyPane->restoreLayout done", "restoreStoredLayout done", "restoreFloatingWindows done" });
            app->shutdown();
            endRun();
        }
    }
}

#include "tests/kit/ScopedRuntimeDir.h"
#include <sys/stat.h>
#include <unistd.h>

namespace quill::test
{
    // A runtime folder that is refused (others may open it, another user owns it) leaves the
    // program without its stand-alone lock: the window says why, and the log says what was refused.
    TEST_F (ApplicationTest, ARefusedRuntimeFolderIsToldInTheWindowAndNamedInTheLog)
    {
        struct Case { const char* what; std::function<bool (const juce::File&)> spoil; const char* why; };
        const Case cases[] = {
            { "open to others", [] (const juce::File& f) { return ::chmod (f.getFullPathName().toRawUTF8(), 0755) == 0; },
              "may be opened by other users" },
            { "another user's", [] (const juce::File& f) { return ::getuid() == 0 && ::chown (f.getFullPathName().toRawUTF8(), 54321, 54321) == 0; },
              "belongs to another user" },
        };
        for (const auto& c : cases)
        {
            const auto runtime = makeTempFolder ("runtime");
            const auto folder = runtime.getChildFile ("quillmont");
            ASSERT_TRUE (folder.createDirectory().wasOk());
            if (! c.spoil (folder))
            {
                std::cerr << c.what << ": needs root, left out\n";
                continue;
            }
            const ScopedRuntimeDir env (runtime.getFullPathName().toRawUTF8());
            dialogs.clear();
            make();
            ASSERT_TRUE (startAndWait ({})) << c.what;
            const auto refusal = folder.getFullPathName() + " " + c.why;

            std::vector<ScriptedDialogService::Call> told;
            for (const auto& call : callsOf (ScriptedDialogService::Kind::messageBox))
                if (call.message.contains ("runtime folder"))
                    told.push_back (call);
            ASSERT_EQ (told.size(), 1u) << c.what;
            EXPECT_TRUE (told[0].message.startsWith ("Quillmont cannot use its runtime folder: " + refusal + ".")) << told[0].message;
            EXPECT_EQ (told[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (told[0].parent, app->getMainWindow()) << "over the window";
            app->shutdown();

            const auto log = logTexts (logFile);
            EXPECT_TRUE (log.contains ("The stand-alone lock qlm_standalone_existance_indicator cannot be used: " + refusal))
                << log.joinIntoString ("\n");
            EXPECT_FALSE (log.contains ("Another stand-alone Quillmont holds qlm_standalone_existance_indicator")) << c.what;
            endRun();
        }
    }
}

#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBLoader.h"
#include "ui/stylebrowser/DynamicStyleThumbnail.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/stylebrowser/SimpleStyleBrowser.h"

namespace quill::test
{
    // A first start with a photo on the command line: the simple layout's strip shows each look
    // on the photo once it is rendered, with no tab switch to start the renders.
    TEST_F (ApplicationTest, AFirstStartWithAPhotoShowsTheLooksOnThePhotoInTheStrip)
    {
        // A database whose "Photo" folder holds two looks that invert the picture.
        {
            StyleDB::deleteInstance();
            auto& db = *StyleDB::getInstance();
            auto* folder = db.addCategory (nullptr, "Photo", nullptr);
            for (auto* name : { "Negative", "Second Negative" })
            {
                StyleDBBuiltInFilter::Ptr look (new StyleDBBuiltInFilter (name));
                look->setFilterType (2);
                db.addItem (look.get(), false);
                folder->addChild (new CategoryTreeItem (look.get()));
            }
            db.setFileName ("StyleDatabase.xml");
            ASSERT_EQ (0, StyleDBLoader().saveDatabase());
            StyleDB::deleteInstance();
        }
        const auto photo = writePhoto ("first-start-photo.png", juce::Colours::orange);
        make();
        dialogs.addAnswer (1);   // the photo's object resize question: OK
        ASSERT_TRUE (startAndWait ({ photo.getFullPathName() }));
        auto* simple = app->getContent()->getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        auto& browser = simple->getStyleBrowser();
        auto* strip = browser.getStrip (browser.getCurrentIndex());
        ASSERT_NE (strip, nullptr);
        ASSERT_EQ (strip->getFolderNode()->getCaption(), "Photo");
        ASSERT_EQ (strip->getModelCount(), 2);

        // Each card paints the inverted photo (orange becomes a light blue) in its picture area.
        const juce::Colour inverted (0xff005aff);
        auto cardShowsTheLook = [&] (int index)
        {
            auto* model = strip->getModel (index);
            if (model->getRenderState() != SimpleGUIThumbnailModel::finished)
                return false;
            std::function<DynamicStyleThumbnail* (juce::Component&)> findCard = [&] (juce::Component& c) -> DynamicStyleThumbnail*
            {
                if (auto* card = dynamic_cast<DynamicStyleThumbnail*> (&c); card != nullptr && card->getModel() == model)
                    return card;
                for (auto* child : c.getChildren())
                    if (auto* found = findCard (*child))
                        return found;
                return nullptr;
            };
            auto* card = findCard (*strip);
            if (card == nullptr)
                return false;
            const auto centre = card->createComponentSnapshot (card->getLocalBounds()).getPixelAt (60, 35 + 60);
            return std::abs (centre.getRed() - inverted.getRed()) < 8 && std::abs (centre.getGreen() - inverted.getGreen()) < 8
                && std::abs (centre.getBlue() - inverted.getBlue()) < 8;
        };
        EXPECT_TRUE (pumpUntil ([&] { return cardShowsTheLook (0) && cardShowsTheLook (1); }, 20000))
            << "the cards show no look: render states " << strip->getModel (0)->getRenderState() << ", " << strip->getModel (1)->getRenderState();
        app->shutdown();
    }
}
