// The settings file ("Quillmont 3.ini", XML properties).
#include "fuzz/FuzzSupport.h"
#include "core/AppProperties.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The scratch file is replaced before each opening, so settings stored in it for one input are
    // gone for the next.
    auto settings = quill::openSettingsFile (quill::fuzz::writeInput (data, size, ".ini"), "Quillmont 3");
    if (settings != nullptr)
        (void) settings->getAllProperties().size();
    return 0;
}
