#pragma once

#include "app/mainwindow/PaintingEnvironment.h"
#include "ui/editor/tablet/TabletSupport.h"
#include "app/startup/InstanceChannel.h"
#include "app/startup/StartupCommandLine.h"
#include "ui/properties/FileNamePropertyEditor.h"
#include "base/QuillJuce.h"
#include "platform/UserInterProcessLock.h"
#include <functional>

namespace quill
{
    class DisableProjectLevelUndo;
    class DocumentServices;
    class PaintingServices;
    class ScopedBrushPainterTools;
    class ScopedBrushCatalogService;
    class ScopedBrushSelectorRows;
    class ScopedBrushLibraryListing;
    class EngineServices;
    class InstallHelpers;
    class Object;
    class QuillContentComponent;
    class QuillMainWindow;
    class ShellHooks;
    class ScopedObjectResizeDialog;
    namespace fotolia { class StockServices; }
    class WindowCommandHooks;
    class ShellServices;

    /** The application object: starts the program in timed steps on the message thread (each
        completed step writes its fixed log line), keeps one running instance per user, and takes
        everything down again in a fixed, logged order.

        Start-up: initialise → 100 ms → runStartupSequence (libraries, factories, locks, settings,
        installation, language, agreement) → splash with loadApplicationData (style database) →
        splash closed → 100 ms → finishStartup (colour management, main window, merge, layout,
        update check, recovery, the files of the command line). Plug-in mode skips the splash.
        Message thread only. */
    class QuillApplication : public juce::JUCEApplication
    {
    public:
        QuillApplication();
        ~QuillApplication() override;

        const juce::String getApplicationName() override     { return "Quillmont"; }
        const juce::String getApplicationVersion() override  { return "3.0.4990"; }
        /** The class library's hand-over of command lines does nothing on this platform; the
            program keeps one instance itself (InstanceChannel). */
        bool moreThanOneInstanceAllowed() override           { return true; }

        void initialise (const juce::String& commandLine) override;
        void shutdown() override;
        void anotherInstanceStarted (const juce::String& commandLine) override;
        void systemRequestedQuit() override;
        void unhandledException (const std::exception* e, const juce::String& sourceFile, int lineNumber) override;
        bool perform (const InvocationInfo& info) override;

        //==============================================================================
        /** What tests change: the splash's minimum time, the single-instance folder (null: none)
            and what a quit request does (by default: stop the message loop). */
        struct Options
        {
            int splashMinimumMs = 3000;
            int startupDelayMs = 100;
            bool singleInstance = true;
            std::function<void()> quit;
        };
        void setOptions (Options o)                          { options = std::move (o); }

        /** initialise with the arguments already split (the executable path dropped); false when
            another instance took them. */
        bool start (const juce::StringArray& arguments, const juce::File& workingDirectory);

        void runStartupSequence();
        bool loadApplicationData();
        void onSplashClosed();
        void finishStartup();

        /** Arguments handed over by a later start: opened now, or after start-up. */
        void handOverArguments (const juce::StringArray& arguments);

        /** Opens the pending files once start-up is over and no modal window runs. */
        void openPendingFilesWhenIdle();

        /** Opens the files of the pending command lines in turn; true when one opened. */
        bool openPendingFiles();

        /** How a file of the command line is opened (by default the content's openImage). */
        std::function<bool (QuillContentComponent&, const juce::String& path, bool several)> openCommandLineFile;

        QuillMainWindow* getMainWindow() const noexcept      { return mainWindow.get(); }
        QuillContentComponent* getContent() const noexcept   { return contentComponent; }
        bool isStartupFinished() const noexcept              { return startupFinished; }
        bool wasQuitRequested() const noexcept               { return quitRequested; }
        const StartupCommandLine& getCommandLine() const noexcept { return commandLine; }
        InstallHelpers* getInstallHelpers() const noexcept   { return installHelpers.get(); }
        /** The one recent-projects list (the content component's). */
        juce::RecentlyOpenedFilesList& getRecentProjects() noexcept;

        /** The running application object, or null. */
        static QuillApplication* getInstance() noexcept;

        /** Ends the program from its own message, so that a quit asked for right after a modal
            window is not lost by the class library's Linux loop. */
        void requestQuit();

    private:
        void initialiseImageLibraries();
        void deInitialiseImageLibraries();
        void afterDelay (int ms, std::function<void()> step);
        void installEngineAndShellServices();
        void mergeDBIfNeeded();
        void restoreWindowBounds();
        void recoverOrStartProject (bool openedFiles);
        void openStartImage();
        void runShutdownSteps();
        void removeServices();

        Options options;
        StartupCommandLine commandLine;
        std::unique_ptr<QuillMainWindow> mainWindow;
        QuillContentComponent* contentComponent = nullptr;
        juce::Array<juce::StringArray> pendingCommandLines;
        std::unique_ptr<platform::UserInterProcessLock> standaloneLock;
        juce::String runtimeFolderProblem;   // why the stand-alone lock could not be used, told once the window shows
        std::unique_ptr<InstallHelpers> installHelpers;
        std::unique_ptr<InstanceChannel> instanceChannel;

        std::unique_ptr<EngineServices> engineServices;
        std::unique_ptr<DocumentServices> documentServices;
        std::unique_ptr<PaintingServices> paintingServices;
        std::unique_ptr<ScopedBrushPainterTools> brushPainters;
        std::unique_ptr<ScopedBrushLibraryListing> brushListing;
        std::unique_ptr<ScopedBrushCatalogService> brushCatalogService;
        std::unique_ptr<ScopedBrushSelectorRows> brushSelectorRows;
        std::unique_ptr<ShellServices> shellServices;
        PaintingEnvironment paintingEnvironment;
        std::unique_ptr<ResultFilterEnvironment::Scoped> paintingEnvironmentInstallation;
        std::unique_ptr<ShellHooks> shellHooks;
        std::unique_ptr<fotolia::StockServices> stockServices;
        std::unique_ptr<ScopedObjectResizeDialog> resizeDialog;
        std::unique_ptr<StockFileInfoSlot::Scoped> stockFileInfo;
        std::unique_ptr<FileEditorFoldersSlot::Scoped> fileEditorFolders;
        std::unique_ptr<WindowCommandHooks> windowCommandHooks;
        std::unique_ptr<DisableProjectLevelUndo> startupUndoGuard;
        std::unique_ptr<juce::FocusChangeListener> focusListener;
        TabletSupport tabletSupport;
        TheTabletSupport::Scoped tabletSupportInstallation { tabletSupport };
        juce::Component::SafePointer<juce::Component> splash;

        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
        bool quitRequested = false, startupFinished = false, askingToQuit = false, shutDownDone = false;
        bool libraryInitialised = false, started = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillApplication)
    };
}
