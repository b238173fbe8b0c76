// Paint presets from outside: one ".brushpreset" file through the installer, into a scratch
// Brushes folder; then a ".brush" package's extraction from the same bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SilentDialogs.h"
#include "brushes/library/BrushPresets.h"
#include "brushes/ui/BrushSelector.h"
#include "brushes/ui/PaintPresetInstaller.h"
#include "foundation/FolderHelpers.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService scope { dialogs };

    quill::PaintPresetInstaller installer (quill::fuzz::writeInput (data, size, ".brushpreset"));
    installer.install();
    (void) quill::installBrushPackage (quill::fuzz::writeInput (data, size, ".brush"));

    // The next input starts from the shipped presets and an empty folder.
    quill::BrushPresetMgr::getInstance()->unload();
    quill::getBrushesFolder().deleteRecursively();
    return 0;
}
