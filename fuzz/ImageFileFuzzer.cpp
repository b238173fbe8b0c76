// Image files of every format the loader reads: the format is found from the content's signature,
// and a file without one is read as TGA, the format known by its name (so every input reaches a
// decoder or is refused as no image).
#include "fuzz/FuzzSupport.h"
#include "foundation/FreeImageLoader.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".tga");
    (void) quill::FreeImageLoader::load (file.getFullPathName());
    return 0;
}
