#pragma once

#include "psdproject/PSDExportRequest.h"
#include "psdproject/IPSDImportTarget.h"
#include "psd/PSDImportSettings.h"
#include "foundation/ImageFileInfo.h"
#include "document/CanvasImageLoader.h"

namespace quill
{
    // What the application shell and the image helpers call for PSD files.

    /** Loads an image that may be a PSD file: 5 when the path is no existing file; a file whose
        extension is not ".psd" (case ignored) goes to loadImageFile without a colour profile;
        a PSD file is imported as one picture (the user may be asked how: 17 when cancelled),
        and on success `chosen` (when given) receives the settings the user picked. */
    int loadImageOrPsd (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info = nullptr,
                        PSDImportSettings* chosen = nullptr);

    /** The same with given import settings and without asking; other files are loaded with the
        colour profile (may be null). */
    int loadImageOrPsdWithMode (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info,
                                const PSDImportSettings& settings, CMM::ICCProfileImpl* profile = nullptr);

    /** The shell's open-image step for a ".psd" file: imports it into the target's current
        variation (asking how when the file has layers or an undeclared alpha channel). The
        first created object, or null with the code in `result` (1 unreadable, 17 cancelled). */
    Object* openPSDFile (IPSDImportTarget& target, const juce::String& path, bool adapt, int* result = nullptr);

    /** The shell's save of the result as ".psd": the export of the request (codes of
        PSDExporter::exportFile: 0, 1, 8, 17). */
    int saveAsPSD (const PSDExportRequest& request);

    /** Lets the canvas load PSD background pictures with its stored import settings, for the
        scope (installed by the shell at start-up). */
    struct ScopedCanvasPSDLoading
    {
        ScopedCanvasPSDLoading();

    private:
        CanvasImageLoader::Scoped scope;
    };

    /** The request of a quick save to a known ".psd" path: mode 0, no profile. */
    PSDExportRequest makeQuickSavePSDRequest (const juce::File& target, Variation* variation, Object* activeObject,
                                              const XImage* mergedImage, bool useCurrentImages);
}
