/*
 * Chooses a loader by file extension and reads ordinary image files for an image source. The load
 * locates the file, decodes it, limits its size and then hands the source what was learned. A
 * probing call makes no call on the source at all. An image is returned only together with code 0;
 * each failure leaves the pointer null.
 */
#include "graph/sources/FileLoadingStrategy.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/sources/PSDFileLoadingStrategy.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageFile.h"
#include "core/Log.h"

namespace quill
{
    int IMageFileLoadingStrategy::load (BaseImageSourceFilter& source, const juce::String& path, const juce::String& itemName,
                                        int flags, std::unique_ptr<XImage>& image, bool findIfMissing)
    {
        image.reset();
        const bool probing = (flags & probeOnly) != 0;
        const bool exists = juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
        juce::String file = path;

        if (! exists && findIfMissing)
        {
            file = findMissingSourceFile (path, "Loading Image File");

            if (file.isEmpty())
                return ResultCode::parseError;

            // Done before decoding, so the source keeps the found path even if the file then
            // cannot be read.
            if (! probing)
                source.setImageFile (file, itemName, {}, 0, nullptr);
        }

        ImageFileInfo info;
        CMM::ICCProfileImpl::Ptr profile (new CMM::ICCProfileImpl());

        if (loadImageFile (file, image, &info, profile.get()) != 0 || image == nullptr)
        {
            image.reset();
            return ResultCode::parseError;
        }

        // A picture halved as it was decoded stands for one twice its size (which fits the limit).
        const auto* sink = ScopedDecodedRowSink::current();
        // With factor 2, a decoded picture of 3000 by 2000 is reported to the source as 6000 by
        // 4000 and is not limited again. With factor 1 the source gets the size left after
        // limiting.
        const int factor = sink != nullptr && sink->tookRows() ? 2 : 1;

        if (factor == 1)
            limitImageSize (image);

        if (! probing)
        {
            source.setImageSize (image->getWidth() * factor, image->getHeight() * factor);

            if (! source.getSizeSpec().isValid() && ! source.hasNoMetadata())
                source.applyImageFileInfo (&info);

            if (profile->hasIccInformation())
                source.setInputProfile (profile.get(), "Embedded");
        }

        return 0;
    }

    juce::String findMissingSourceFile (const juce::String& path, const juce::String& prompt)
    {
        auto* finder = FileFinder::getInstance();
        auto found = finder != nullptr ? finder->findFile (juce::File::createFileWithoutCheckingPath (path).getFileName(), nullptr, prompt)
                                       : FoundFile();
        // load takes the empty string as not found and gives up with parseError.
        return found.isFoundOnDisk() ? found.getFile().getFullPathName() : juce::String();
    }

    IFileLoadingStrategy::Ptr createLoadingStrategyForExtension (const juce::String& extension, const juce::String& itemName)
    {
        if (extension == ".psd")
        {
            if (itemName.isEmpty())
                return new PSDMergedResultLoadingStrategy();

            return new PSDLayerLoadingStrategy();
        }

        return new IMageFileLoadingStrategy();
    }

    IFileLoadingStrategy::Ptr createFileLoadingStrategy (const juce::String& extension, const juce::String& layerName)
    {
        // The comparison in createLoadingStrategyForExtension is exact, so ".PSD" is rewritten to
        // ".psd" first; other extensions pass through unchanged.
        return createLoadingStrategyForExtension (extension.equalsIgnoreCase (".psd") ? juce::String (".psd") : extension, layerName);
    }
}
