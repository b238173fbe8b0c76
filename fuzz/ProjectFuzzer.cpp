// Project files: the envelope, then the "project" element read into a new project: the canvas,
// the render area, the variations and their objects with their style graphs.
#include "fuzz/FuzzSupport.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    static auto engine = quill::installEngineServices();
    static quill::DocumentServices services;
    quill::registerObjectFactories();
    quill::RenderExecutionThread::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".prj");
    quill::Project project;
    quill::CurrentDocument::setProject (&project);
    project.loadFromFile (file.getFullPathName(), false, true);
    quill::CurrentDocument::setProject (nullptr);
    return 0;
}
