// Image files of every format the loader knows (the format is found from the content), and the
// raw dumps of render results and of the loader.
#include "fuzz/FuzzSupport.h"
#include "foundation/FreeImageLoader.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".img");
    (void) quill::FreeImageLoader::load (file.getFullPathName());
    return 0;
}
