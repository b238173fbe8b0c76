// Palette installs: a ".pal" file or a ZIP archive of palettes, into a scratch Palettes folder.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SilentDialogs.h"
#include "colour/palettes/PaletteLib.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService scope { dialogs };
    quill::PaletteLib lib;
    (void) lib.installFromFile (quill::fuzz::writeInput (data, size, ".pal"));
    for (int i = 0; i < lib.getNumPalettes(); ++i)
        if (auto* d = lib.getDescriptor (i); d != nullptr && ! d->builtIn)
            lib.deletePalette (d->palette.get());   // the next input starts from the shipped ones
    return 0;
}
