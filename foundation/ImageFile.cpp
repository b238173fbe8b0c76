#include "foundation/ImageFile.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFileOrientation.h"
#include "foundation/ImageLoadingCtx.h"
#include "app/core/Log.h"

namespace quill
{
    namespace
    {
        juce::CriticalSection& loadLock()
        {
            static juce::CriticalSection lock;
            return lock;
        }
    }

    int loadImageFile (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info, CMM::ICCProfileImpl* profile)
    {
        if (path.isEmpty())
            return imageFileEmptyPath;

        const juce::ScopedLock sl (loadLock());
        const auto file = imageFileFromPath (path);
        auto* context = ImageLoadingCtx::getCurrent();

        if (context != nullptr)
        {
            if (auto* cached = context->getImage (file))
            {
                image = XImage::copy (cached, nullptr);
                if (info != nullptr)
                    context->copyInfoTo (file, *info);
                return image != nullptr ? imageFileOk : imageFileFailed;
            }
        }

        std::unique_ptr<XImage> loaded;
        try
        {
            loaded = FreeImageLoader::load (path, info, profile);
        }
        catch (const InvalidFileException& e)
        {
            writeToLog ("Cannot load image file \"" + path + "\": " + e.what());
            return imageFileFailed;
        }

        if (loaded == nullptr)
            return imageFileFailed;

        int result = imageFileOk;
        if (info != nullptr && info->hasFlag (ImageFileInfo::orientationSet))
            result = turnImageUpright (loaded, info->orientation);

        if (context != nullptr)
        {
            context->setImage (file, XImage::copy (loaded.get(), nullptr));
            if (info != nullptr)
                context->storeInfo (file, *info);
        }

        image = std::move (loaded);
        return result;
    }

    int saveImageFile (const XImage* image, const juce::String& path, const ImageFileInfo* info, const ImageSaveOptions* options)
    {
        if (image == nullptr)
        {
            writeToLog ("Cannot save image file \"" + path + "\": no image");
            return imageFileFailed;
        }
        return FreeImageLoader::save (*image, path, info, options) ? imageFileOk : imageFileFailed;
    }
}
