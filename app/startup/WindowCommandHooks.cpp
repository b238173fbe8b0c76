/*
 * Connects the window's commands to the code that carries them out, by installing services into
 * process-wide slots for as long as one object lives. Building that object fills the slots and
 * destroying it empties them, so the commands need no direct link to the dialogs and helpers used
 * here. A "Save as" request travels through its slot to an adapter, which unpacks it into locals,
 * runs the dialog and packs the outcome into the answer. The help and prior-version adapters
 * forward each call to the application's own functions.
 */
#include "app/startup/WindowCommandHooks.h"

#include "psdproject/PSDShellEntryPoints.h"
#include "app/psdservice/PSDFilesService.h"
#include "app/mainwindow/FileCommandServices.h"
#include "app/mainwindow/HelpCommands.h"
#include "app/mainwindow/PriorVersionData.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "app/savedialog/RunSaveDialog.h"
#include "app/startup/AboutBox.h"
#include "app/startup/QuillApplication.h"
#include "app/startup/EULAWindow.h"
#include "app/startup/InstallHelpers.h"
#include "app/startup/UpdateChecker.h"
#include "document/Project.h"

namespace quill
{
    namespace
    {
        /** The save dialog as the file commands ask for it: the request's types, proposal and
            result image in, the chosen path, options, image and type out. */
        bool runSaveDialogForRequest (QuillContentComponent& content, SaveDialogRequest& request, SaveDialogAnswer& answer)
        {
            // The name and type index start as the request's proposal and are read back after the
            // dialog as the user's choice. Working on locals means a cancelled dialog leaves the
            // answer untouched.
            juce::String fileName = request.proposedName;
            ImageSaveOptions options;
            std::unique_ptr<XImage> image;
            int typeIndex = request.typeIndex;
            bool fullSize = false;
            // Without an open project the variation is null, and the dialog is still run.
            auto* project = content.getProject();
            auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;

            // The request gives up its image here, so a caller must not count on request.image
            // afterwards, even when the result is false.
            if (! runSaveDialog (fileName, options, image, typeIndex, fullSize, request.types, std::move (request.image),
                                 request.imageKind, request.sourceFlags, request.sourceSize, request.object, variation))
                return false;

            answer.path = fileName;
            answer.typeIndex = typeIndex;
            answer.image = std::move (image);
            answer.extraChoice = fullSize;
            answer.options.image = options;
            answer.options.useSourceProfile = options.embedProfile;
            answer.options.profileName = options.profileName;
            answer.options.renderingIntent = options.renderingIntent;
            answer.options.fileExisted = options.targetExisted;
            // The test ignores case: "photo.PSD" sets psdMode from the format number, while
            // "photo.png" leaves the answer's psdMode as the caller had it.
            if (juce::File (fileName).getFileExtension().equalsIgnoreCase (".psd"))
                answer.options.psdMode = options.getFormatInt();
            return true;
        }
    }

    namespace
    {
        struct ApplicationHelpCommands : IHelpCommands
        {
            void showAbout() override          { showAboutBox(); }
            void checkForUpdates() override    { UpdateChecker::getInstance()->checkForUpdatesNow(); }

            void showReleaseNotes() override
            {
                // Starts as false, so the program goes on unless the agreement call sets it.
                bool quit = false;
                showReleaseNotesAndAgreement (quit, true);
                // Turning the agreement down from the menu ends the program, as at start-up
                // (through the application's own quit, which survives the closed modal window).
                if (quit)
                    if (auto* application = QuillApplication::getInstance())
                        application->requestQuit();
            }
        };
    }

    namespace
    {
        /** The older installations as the installation helpers find them, looked for again at
            every question: their folders may come and go while the program runs. */
        struct InstalledPriorVersionData : IPriorVersionData
        {
            bool hasPriorVersionData() override
            {
                helpers.markFoundInstallations();
                return helpers.hasPriorInstall();
            }

            bool copyPriorVersionDataFiles() override
            {
                helpers.markFoundInstallations();
                return helpers.copyPriorVersionDataFiles (true);
            }

            juce::File getPriorStyleDatabaseFile() override
            {
                helpers.markFoundInstallations();
                return helpers.priorStyleDatabaseFile();
            }

            // Kept between calls, which is why each method above marks the installations again
            // before it asks anything.
            InstallHelpers helpers { false };
        };
    }

    struct WindowCommandHooks::Installed
    {
        // The save lambda holds the content by reference and runs long after this constructor
        // returns, so the content must outlive this object.
        explicit Installed (QuillContentComponent& content)
            : psdService (content),
              psdFiles (psdService),
              saveDialog ([&content] (SaveDialogRequest& request, SaveDialogAnswer& answer)
                          { return runSaveDialogForRequest (content, request, answer); })
        {
        }

        // Declaration order matters: each service stands before the scope that installs it.
        // Members are destroyed in reverse, so a slot lets go of its service before that service
        // dies, and the scopes end innermost first.
        PSDFilesService psdService;
        PsdFiles::Scoped psdFiles;
        ScopedCanvasPSDLoading canvasPsd;
        SaveDialogRunner::Scoped saveDialog;
        ApplicationHelpCommands helpCommands;
        HelpCommands::Scoped help { helpCommands };
        InstalledPriorVersionData priorVersionData;
        PriorVersionData::Scoped priorData { priorVersionData };
    };

    WindowCommandHooks::WindowCommandHooks (QuillContentComponent& content)
        : installed (std::make_unique<Installed> (content))
    {
    }

    // Defaulted here rather than in the header because unique_ptr can delete Installed only where
    // that type is complete.
    WindowCommandHooks::~WindowCommandHooks() = default;
}
