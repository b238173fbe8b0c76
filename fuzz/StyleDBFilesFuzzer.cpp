// Style and preset files as the style database reads them: the style record (name, thumbnail,
// canvas, graph with its image paths cleared), a style's thumbnail, and the preset record.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SilentDialogs.h"
#include "styledb/StyleDBLoader.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    // The readers show the envelope's format-error box.
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService scope (dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".style");
    const auto path = file.getFullPathName();
    quill::StyleDBLoader loader;

    loader.loadStyleFromPath (path);
    loader.loadStyleByName (file.getFileName(), false, file.getParentDirectory().getFullPathName());
    loader.loadStyleThumbnail (file.getFileName(), nullptr, file.getParentDirectory().getFullPathName());

    juce::String styleRef;
    loader.loadPresetFile (path, true, &styleRef, 0);
    loader.loadPresetThumbnail (path);
    return 0;
}
