// The application object: starts the services, opens the main window with the photograph given on
// the command line, and takes everything down again in the reverse order.

#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "app/core/AppFlags.h"
#include "app/core/AppProperties.h"
#include "app/core/Log.h"
#include "app/services/AppEnvironment.h"
#include "app/services/LanguageMgr.h"
#include "app/services/ShellServices.h"
#include "document/DocumentServices.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "foundation/EmbeddedResources.h"
#include "graph/EngineServices.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"

namespace quill
{
    class QuillApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override     { return "Quillmont"; }
        const juce::String getApplicationVersion() override  { return "3.0"; }
        bool moreThanOneInstanceAllowed() override           { return true; }

        void initialise (const juce::String& commandLine) override
        {
            AppFlags::startupInProgress = true;
            openLogFile();
            createAppProperties();
            engineServices = installEngineServices();
            installBuiltInFilters();
            registerObjectFactories();
            documentServices = std::make_unique<DocumentServices>();
            shellServices = std::make_unique<ShellServices> (*AppEnvironment::getInstance());
            LanguageMgr::getInstance()->loadConfig();

            // The style folders of the window read the database, so it is there before the window;
            // the first run writes it from the shipped one.
            if (const auto code = StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"); code != 0)
                writeToLog ("Cannot load the style database (" + juce::String (code) + ")");

            mainWindow = std::make_unique<QuillMainWindow> (this);
            mainWindow->setVisible (true);
            mainWindow->setBoundsTracking (true);
            auto* content = mainWindow->getContent();
            content->restoreLayoutCurrentState();
            content->restoreStoredLayout();

            const auto image = findStartImage();
            if (image != juce::File() && content->openImage (image.getFullPathName()) == nullptr)
                writeToLog ("Cannot open the image " + image.getFullPathName());
            juce::ignoreUnused (commandLine);
            AppFlags::startupInProgress = false;
        }

        void shutdown() override
        {
            AppFlags::shuttingDown = true;
            if (mainWindow != nullptr)
            {
                auto* content = mainWindow->getContent();
                content->saveLayouts();
                AppSettings::set ("layout.gui.mode", content->getLayoutMode() == 0 ? "std" : "simple");
                AppSettings::set ("mainwindow.fullscreen", mainWindow->isFullScreenFlag());
            }
            mainWindow = nullptr;
            StyleDB::deleteInstance();
            shellServices = nullptr;
            documentServices = nullptr;
            engineServices = nullptr;
            destroyAppProperties();
            closeLogFile();
        }

        void systemRequestedQuit() override
        {
            quit();
        }

    private:
        /** The first argument that names a file; without one the built-in sample photograph, written
            to the temporary folder so that it opens like any file. */
        juce::File findStartImage()
        {
            for (const auto& argument : getCommandLineParameterArray())
            {
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argument.unquoted());
                if (file.existsAsFile())
                    return file;
                writeToLog ("No such image: " + argument);
            }
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource ("sample.jpg", data, size))
                return {};
            const auto sample = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Quillmont sample.jpg");
            if (! sample.replaceWithData (data, (size_t) size))
                return {};
            return sample;
        }

        std::unique_ptr<EngineServices> engineServices;
        std::unique_ptr<DocumentServices> documentServices;
        std::unique_ptr<ShellServices> shellServices;
        std::unique_ptr<QuillMainWindow> mainWindow;
    };
}

START_JUCE_APPLICATION (quill::QuillApplication)
