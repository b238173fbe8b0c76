#pragma once

// What the document benchmarks share: JUCE, a private configuration folder, the engine's and the
// document's services and an open project for the whole program, a 300 x 200 photo, and a
// project of image objects with styles.

#include "document/CanvasResizer.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Object2D.h"
#include "document/Project.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "filters/BuiltInFilters.h"
#include "platform/PlatformFolders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quill::bench
{
    /** JUCE, a private configuration folder of the given name, the engine's and the document's
        services with the built-in filters and the object factories, and a project that is the
        current document: what every benchmark of a document starts from. */
    struct DocumentBenchServices
    {
        explicit DocumentBenchServices (const char* folderName)
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (folderName, {}, false))
        {
            folder.createDirectory();
            removedAtExit().paths.push_back (folder.getFullPathName().toStdString());
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            new juce::ScopedJuceInitialiser_GUI();   // lives as long as the process
            engine = installEngineServices();
            installBuiltInFilters();
            registerObjectFactories();
            RenderExecutionThread::getInstance();
            services = std::make_unique<DocumentServices>();
            CurrentDocument::setProject (&project);
        }

        /** Starts the render manager with a display's render size budget, as the main window has. */
        static void startRendering()
        {
            RenderManager::getInstance()->startThread();
            RenderManager::getInstance()->enableRendering();
            RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::defaultDisplayBudget);
        }

        /** An image object of the photo in the project, centred on a canvas of its size; its
            layers are still to be built. */
        Object2D::Ptr addPhotoObject (const juce::File& photo)
        {
            auto& variation = *project.getCurrentVariation();
            Object2D::Ptr object (new Object2D());
            object->declarePropertiesNow();
            object->setImageFile (photo.getFullPathName());
            object->loadContent();
            variation.addObject (object.get());
            object->centreOnCanvas();
            CanvasResizer (object.get(), &variation, false).setCanvasToObjectSize (true, false);
            return object;
        }

        /** The folders go when the process ends: the services live as long as the process, and
            each run's folder holds a camera-size photo and its settings, which filled the disk. */
        struct FoldersRemovedAtExit
        {
            std::vector<std::string> paths;
            ~FoldersRemovedAtExit()
            {
                std::error_code ignored;
                for (const auto& path : paths)
                    std::filesystem::remove_all (path, ignored);
            }
        };

        static FoldersRemovedAtExit& removedAtExit()
        {
            static FoldersRemovedAtExit folders;
            return folders;
        }

        juce::File folder;
        std::unique_ptr<EngineServices> engine;
        std::unique_ptr<DocumentServices> services;
        Project project;
    };

    struct DocumentBenchEnvironment : DocumentBenchServices
    {
        DocumentBenchEnvironment() : DocumentBenchServices ("quill-bench-document")
        {
            juce::Image picture (juce::Image::ARGB, 300, 200, false);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) (x ^ y), (juce::uint8) 255));
            photo = folder.getChildFile ("photo.png");
            juce::FileOutputStream out (photo);
            juce::PNGImageFormat().writeImageToStream (picture, out);
        }

        static DocumentBenchEnvironment& get()
        {
            static DocumentBenchEnvironment environment;
            return environment;
        }

        juce::File photo;
    };

    /** 10 image objects of the photo, each with 20 filters in front of its layer; each object is
        also handed to `extra`. */
    template <typename Extra>
    void fillProject (Project& project, const juce::File& photo, Extra&& extra)
    {
        auto& variation = *project.getCurrentVariation();

        for (int i = 0; i < 10; ++i)
        {
            Object2D::Ptr o (new Object2D());
            o->declarePropertiesNow();
            o->setImageFile (photo.getFullPathName());
            o->loadContent();

            for (int f = 0; f < 20; ++f)
            {
                GenericFilter::Ptr filter;
                if (createFilter (f % 2 == 0 ? 10 : 60, &filter) == 0)
                    o->getGraphManager()->insertFilter (filter.get(), 5, 0);
            }

            o->rebuildLayers();
            extra (*o);
            variation.addObject (o.get());
        }
    }

    inline void fillProject (Project& project, const juce::File& photo)
    {
        fillProject (project, photo, [] (Object2D&) {});
    }
}
