// Style and preset files as the style database reads them: the style record (name, thumbnail,
// canvas, graph with its image paths cleared), a style's thumbnail, and the preset record.
#include "fuzz/FuzzSupport.h"
#include "foundation/DialogService.h"
#include "styledb/StyleDBLoader.h"

namespace
{
    // The readers show the envelope's format-error box; nobody answers boxes here.
    struct SilentDialogs : quill::DialogService
    {
        void showMessageBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                             const juce::String&, juce::Component*) override {}
        int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                                const juce::String&, const juce::String&, juce::Component*) override { return 0; }
        bool showOkCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                              const juce::String&, juce::Component*) override { return false; }
        bool askForText (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         juce::String&, juce::Component*) override { return false; }
        bool chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, juce::File&) override { return false; }
        int runModalDialog (juce::DialogWindow::LaunchOptions&) override { return 0; }
        int runModalWindow (juce::Component&, const juce::String&, juce::Component*) override { return 0; }
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    static SilentDialogs dialogs;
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
