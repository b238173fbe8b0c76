/*
 * Loads a PSD's merged image or one of its layers, with the thread's loading context as a cache in
 * front of the disk. load tries the context, then finds and reads the file, lets the subclass's
 * takePicture copy out the picture, passes resolution, profile and size to the source, and stores
 * the limited result. keepInContext fills the same entries without a load, so both must build
 * their keys with the same helpers.
 */
#include "graph/sources/PSDFileLoadingStrategy.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "psd/PSDFileLoader.h"
#include "psd/PSDImportSettings.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/ScopedWaitCursor.h"

namespace quill
{
    namespace
    {
        // The loading context keeps pictures by file; each PSD layer gets an entry of its own,
        // and the resolution resource is kept beside them as an information record.
        juce::File contextKey (const juce::String& path, const juce::String& itemName)
        {
            // These names are only keys and are not opened: "a.psd" with the item "Layer 2"
            // becomes "a.psd#Layer 2", while the merged image uses the plain path.
            return juce::File::createFileWithoutCheckingPath (itemName.isEmpty() ? path : path + "#" + itemName);
        }

        juce::File resolutionKey (const juce::String& path)
        {
            return juce::File::createFileWithoutCheckingPath (path + "#resolution");
        }

        void storeResolution (ImageLoadingCtx& context, const juce::String& path, const PSDResolutionValues& r)
        {
            // The image record is borrowed as a container: mode carries the width unit here, so
            // recallResolution has to unpack the fields in the same pairing.
            ImageFileInfo info;
            info.xResolution = r.horizontalResolution;
            info.resolutionUnit = r.horizontalResolutionUnit;
            info.mode = r.widthUnit;
            context.storeInfo (resolutionKey (path), info);
        }

        bool recallResolution (const ImageLoadingCtx& context, const juce::String& path, PSDResolutionValues& r)
        {
            ImageFileInfo info;

            if (! context.copyInfoTo (resolutionKey (path), info))
                return false;

            r.horizontalResolution = (int) info.xResolution;
            r.horizontalResolutionUnit = info.resolutionUnit;
            r.widthUnit = info.mode;
            return true;
        }
    }

    void PSDFileLoadingStrategy::keepInContext (ImageLoadingCtx& context, const juce::String& path, const juce::String& itemName,
                                                const XImage& image, const PSDFile& file)
    {
        if (auto* r = file.getResolutionData())
            storeResolution (context, path, { r->getHorizontalResolution(), r->getHorizontalResolutionUnit(), r->getWidthUnit() });

        // Limiting may replace the picture, so it works on a copy and the caller's image stays as
        // it is.
        auto copy = XImage::copy (&image, nullptr);
        limitImageSize (copy);

        if (copy != nullptr)
            context.setImage (contextKey (path, itemName), std::move (copy));
    }

    int PSDFileLoadingStrategy::load (BaseImageSourceFilter& source, const juce::String& path, const juce::String& itemName,
                                      int flags, std::unique_ptr<XImage>& image, bool findIfMissing)
    {
        const ScopedWaitCursor waitCursor;
        image.reset();
        const bool probing = (flags & probeOnly) != 0;
        auto* context = ImageLoadingCtx::getCurrent();

        // The context is asked before the disk, so a hit needs no read and succeeds even if the
        // file is gone.
        if (context != nullptr)
            if (auto* kept = context->getImage (contextKey (path, itemName)))
            {
                image = XImage::copy (kept, nullptr);
                PSDResolutionValues r;

                if ((loadsLayer() || ! probing) && recallResolution (*context, path, r))
                    source.setSizeFromPsdResolution (&r, image->getWidth(), image->getHeight());

                // As after a read: a source served from the context knows its picture's size.
                if (! probing)
                    source.setImageSize (image->getWidth(), image->getHeight());

                return PSDResult::ok;
            }

        juce::String file = path;
        // A relative path counts as missing, and testing for that first keeps it out of the
        // juce::File constructor, which expects an absolute one.
        const bool exists = juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();

        if (! exists)
        {
            // Success without an image: callers must test the image as well as the result.
            if (! findIfMissing)
                return PSDResult::ok;

            file = findMissingSourceFile (path, "PSD file for loading");

            if (file.isEmpty())
                return PSDResult::unreadable;

            // Pointing the source at the found file spares later loads the search. A probe must
            // leave the source unchanged, so it skips this.
            if (! probing)
                source.setImageFile (file, itemName, source.getItemDisplayName(), flags & 0xffff, nullptr);
        }

        PSDFileLoader loader (file, flags & PSDFileLoader::forceAlpha);
        auto psd = loader.load (getReadMode(), itemName);

        // The order matters: psd is dereferenced only after the loader has reported no failure.
        if (loader.wasLoadFailed() || ! psd->isLoaded())
            return PSDResult::unreadable;

        // takePicture can return ok with a null copy, which becomes unreadable here; a specific
        // code such as layerMissing is passed on.
        if (const int result = takePicture (*psd, itemName, image); result != PSDResult::ok || image == nullptr)
        {
            image.reset();
            return result != PSDResult::ok ? result : PSDResult::unreadable;
        }

        // Copied out because it has two uses: the source takes it only on a real load, the context
        // also on a probe, so that a later load served from there still has it.
        std::optional<PSDResolutionValues> resolution;

        if (auto* r = psd->getResolutionData())
            resolution = PSDResolutionValues { r->getHorizontalResolution(), r->getHorizontalResolutionUnit(), r->getWidthUnit() };

        if (! probing)
        {
            // Runs before limitImageSize, so the specification is worked out from the picture's
            // full pixel size.
            if (resolution)
                source.setSizeFromPsdResolution (&*resolution, image->getWidth(), image->getHeight());

            if (auto* profile = psd->getICCProfile())
                source.setInputProfile (profile, profile->getDescription());
        }

        if (context != nullptr && resolution)
            storeResolution (*context, path, *resolution);

        // Limiting comes before setImageSize and the context's copy, so both agree with the
        // picture that is returned.
        limitImageSize (image);

        if (image == nullptr)
            return PSDResult::unreadable;

        if (! probing)
            source.setImageSize (image->getWidth(), image->getHeight());

        // The key uses the requested path, not the place where the file was found, so asking again
        // for the old path hits this entry.
        if (context != nullptr)
            context->setImage (contextKey (path, itemName), XImage::copy (image.get(), nullptr));

        return PSDResult::ok;
    }

    //==============================================================================
    int PSDMergedResultLoadingStrategy::takePicture (const PSDFile& file, const juce::String&, std::unique_ptr<XImage>& image)
    {
        if (file.getMergedImage() == nullptr)
            return PSDResult::unreadable;

        image = XImage::copy (file.getMergedImage(), nullptr);
        return PSDResult::ok;
    }

    //==============================================================================
    int PSDLayerLoadingStrategy::takePicture (const PSDFile& file, const juce::String& itemName, std::unique_ptr<XImage>& image)
    {
        auto* layer = file.findLayerByBlockName (itemName);

        if (layer == nullptr)
            return PSDResult::layerMissing;

        if (layer->getImage() == nullptr)
            return PSDResult::unreadable;

        image = XImage::copy (layer->getImage(), nullptr);

        if (image == nullptr)
            return PSDResult::unreadable;

        // The mask has its own position and size, which may differ from the layer's, so both
        // rectangles are passed in the same coordinates.
        auto& mask = layer->getMask();

        if (auto* maskImage = layer->getMaskImage().getImage())
            applyLayerMask (*image, { layer->getLeft(), layer->getTop(), image->getWidth(), image->getHeight() },
                            *maskImage, { mask.getLeft(), mask.getTop(), maskImage->getWidth(), maskImage->getHeight() });

        return PSDResult::ok;
    }

    void PSDLayerLoadingStrategy::applyLayerMask (XImage& image, juce::Rectangle<int> layerRect,
                                                  const XImage& mask, juce::Rectangle<int> maskRect)
    {
        // With a layer at (10, 10) sized 100 x 100 and a mask at (50, 0) sized 100 x 60, the area
        // runs over x 50 to 109 and y 10 to 59. Its first pixel is (40, 0) in the layer and (0,
        // 10) in the mask. Without an overlap the loops do nothing.
        const auto area = layerRect.getIntersection (maskRect);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto m = mask.getPixelWord (x - maskRect.getX(), y - maskRect.getY()) >> 24;
                const auto p = image.getPixelWord (x - layerRect.getX(), y - layerRect.getY());
                const auto a = p >> 24;

                // Undoes the premultiplication, so that the new alpha can be applied to the plain
                // colour: c = 64 with a = 128 gives 127. Zero alpha is caught before the division,
                // and the clamp holds values where c exceeds a.
                auto colour = [&] (int shift) -> juce::uint32
                {
                    const auto c = (p >> shift) & 0xff;

                    if (a == 255)
                        return c;

                    return a == 0 ? 0 : std::min<juce::uint32> (255, c * 255 / a);
                };

                // The shift divides by 256, so m = 128 and a = 128 give 64, and a plain colour of
                // 127 is then stored as (127 * 64 + 127) >> 8 = 32. Two full values of 255 give
                // 254.
                const auto na = (m * a) >> 8;
                juce::uint32 out = 0;

                // When the new alpha is 0 the whole word stays 0, so no colour is left in a
                // transparent pixel.
                if (na != 0)
                    out = (na << 24) | (((colour (16) * na + 127) >> 8) << 16)
                                     | (((colour (8) * na + 127) >> 8) << 8)
                                     | ((colour (0) * na + 127) >> 8);

                image.setPixelWord (x - layerRect.getX(), y - layerRect.getY(), out);
            }
    }
}
