// Raw image dumps: the render result files and the loader's ".bin" dumps.
#include "fuzz/FuzzSupport.h"
#include "foundation/FreeImageLoader.h"
#include "graph/RenderResultFiles.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".bin");
    (void) quill::readRenderResultFile (file);
    (void) quill::FreeImageLoader::loadRawDump (file.getFullPathName());
    return 0;
}
