// Palette files (".pal" XML).
#include "fuzz/FuzzSupport.h"
#include "foundation/XPalette.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An empty input leaves no file at this path, as JUCE's replaceWithData deletes the target
    // when given zero bytes.
    auto palette = quill::XPalette::loadFromFile (quill::fuzz::writeInput (data, size, ".pal"));
    if (palette != nullptr)
        (void) palette->getColours().size();
    return 0;
}
