/*
 * Decides by file extension whether an image goes to the general loader or to a PSD importer, and
 * packs the importer's outcome into a result code, an image and its size. Both loading functions
 * check the path first, then share finishPsd for the PSD branch. Each call builds its own importer
 * on the stack, so no import state is kept between calls. The canvas hook is a lambda over the
 * variant that takes settings.
 */
#include "psdproject/PSDShellEntryPoints.h"
#include "psdproject/PSDExporter.h"
#include "psdproject/PSDFileImporter.h"
#include "foundation/ImageFile.h"

namespace quill
{
    namespace
    {
        // Only the name is examined, never the content: a PSD file named "photo.dat" goes to the
        // ordinary loader.
        bool isPsdPath (const juce::String& path)
        {
            return juce::File (path).getFileExtension().equalsIgnoreCase (".psd");
        }

        // The import runs while the arguments are evaluated, so `importer` already holds its
        // picture when this body starts. On a failed import, `image` and `info` stay as the caller
        // passed them.
        int finishPsd (PSDImageImporter& importer, int result, std::unique_ptr<XImage>& image, ImageFileInfo* info)
        {
            if (result != PSDResult::ok)
                return result;

            image = importer.getImageCopy();

            if (image == nullptr)
                return PSDResult::failed;

            if (info != nullptr)
            {
                info->width = image->getWidth();
                info->height = image->getHeight();
            }

            return PSDResult::ok;
        }
    }

    int loadImageOrPsd (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info, PSDImportSettings* chosen)
    {
        // The absolute test comes first because juce::File expects a full path and asserts in
        // debug builds on a relative one.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return ResultCode::doesNotExist;

        if (! isPsdPath (path))
            return loadImageFile (path, image, info, nullptr);

        PSDImageImporter importer;
        const int result = finishPsd (importer, importer.importFile (path, false), image, info);

        // The settings are read after the import and before the local importer goes away.
        if (result == PSDResult::ok && chosen != nullptr)
            *chosen = importer.getSettings();

        return result;
    }

    int loadImageOrPsdWithMode (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info,
                                const PSDImportSettings& settings, CMM::ICCProfileImpl* profile)
    {
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return ResultCode::doesNotExist;

        if (! isPsdPath (path))
            return loadImageFile (path, image, info, profile);

        PSDImageImporter importer;
        return finishPsd (importer, importer.importFileWithMode (path, false, settings), image, info);
    }

    ScopedCanvasPSDLoading::ScopedCanvasPSDLoading()
        : scope ([] (const juce::String& path, std::unique_ptr<XImage>& image, int mode, bool forceAlpha)
                 {
                     // The braces build the PSDImportSettings from the stored mode and alpha flag;
                     // the profile stays null.
                     return loadImageOrPsdWithMode (path, image, nullptr, { mode, forceAlpha });
                 })
    {
    }

    Object* openPSDFile (IPSDImportTarget& target, const juce::String& path, bool adapt, int* result)
    {
        PSDFileImporter importer (target);
        const int code = importer.importFile (path, adapt);

        if (result != nullptr)
            *result = code;

        return code == PSDResult::ok ? importer.getCreatedObjects().getFirst() : nullptr;
    }

    int saveAsPSD (const PSDExportRequest& request)
    {
        return PSDExporter::exportFile (request);
    }

    PSDExportRequest makeQuickSavePSDRequest (const juce::File& target, Variation* variation, Object* activeObject,
                                              const XImage* mergedImage, bool useCurrentImages)
    {
        PSDExportRequest r;
        r.exportMode = 0;
        r.outputPath = target;
        r.variation = variation;
        r.activeObject = activeObject;
        r.mergedImage = mergedImage;
        r.useCurrentImages = useCurrentImages;
        return r;
    }
}
