#pragma once

// What the benchmarks over the document model share: JUCE, a private configuration folder, the
// engine's and the document's services, the built-in filters and an open project, for the whole
// program.

#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "filters/BuiltInFilters.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "platform/PlatformFolders.h"

namespace quill::bench
{
    struct DocumentBenchEnvironment
    {
        /** The folder is a new one under the temp folder, named from the prefix. */
        explicit DocumentBenchEnvironment (const juce::String& folderPrefix)
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (folderPrefix, {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            new juce::ScopedJuceInitialiser_GUI();   // lives as long as the process
            engine = installEngineServices();
            installBuiltInFilters();
            registerObjectFactories();
            RenderExecutionThread::getInstance();
            services = std::make_unique<DocumentServices>();
            CurrentDocument::setProject (&project);
        }

        juce::File folder;
        std::unique_ptr<EngineServices> engine;
        std::unique_ptr<DocumentServices> services;
        Project project;
    };
}
