#pragma once

#include "graph/sources/FileLoadingStrategy.h"

namespace quill
{
    class PSDFile;
    class ImageLoadingCtx;

    /** The steps both PSD strategies share, run under a wait cursor:
        1. an image-loading context of the thread that holds this file's picture (merged image,
           or the layer: each has its own entry) serves a copy, with the resolution it kept;
        2. a missing file gives 0 and no image, or with finding on is looked for ("PSD file for
           loading"; nothing found: 16) and, unless probing (flag 8), the source is pointed at it;
        3. the loader reads the file (flag bit 0: force alpha); an incomplete read gives 16;
        4. the subclass picks the picture (a copy);
        5. unless probing: the resolution resource (1005) sets the source's size specification,
           an ICC profile (1039) becomes its input profile;
        6. the picture is limited to the preferences' size and, unless probing, sets the source's
           size; a context keeps a copy of it and of the resolution. */
    class PSDFileLoadingStrategy : public IFileLoadingStrategy
    {
    public:
        int load (BaseImageSourceFilter& source, const juce::String& path, const juce::String& itemName,
                  int flags, std::unique_ptr<XImage>& image, bool findIfMissing) override;

        /** True for the strategy of one layer record. */
        virtual bool loadsLayer() const = 0;

        /** Keeps a picture of the file (empty selector: the merged image; else that layer record,
            its mask applied) and the file's resolution in the loading context, as a load would:
            later loads of it on this thread are served from there. */
        static void keepInContext (ImageLoadingCtx& context, const juce::String& path, const juce::String& itemName,
                                   const XImage& image, const PSDFile& file);

    protected:
        /** The loader's read mode: 1 the merged image, 2 one layer. */
        virtual int getReadMode() const = 0;

        /** The picture out of the read file: 0, or 5 / 16. */
        virtual int takePicture (const PSDFile& file, const juce::String& itemName, std::unique_ptr<XImage>& image) = 0;
    };

    /** The file's merged image (a source with an empty layer selector). */
    class PSDMergedResultLoadingStrategy : public PSDFileLoadingStrategy
    {
    public:
        bool loadsLayer() const override { return false; }

    protected:
        // The merged image only: the layers' pixels are not needed for it.
        int getReadMode() const override { return 1; }
        int takePicture (const PSDFile& file, const juce::String& itemName, std::unique_ptr<XImage>& image) override;
    };

    /** One layer record, found by its block name ("Layer %d", the record's 1-based position in
        the file; 5 when there is none, 16 when it has no image), with its layer mask applied. */
    class PSDLayerLoadingStrategy : public PSDFileLoadingStrategy
    {
    public:
        bool loadsLayer() const override { return true; }

        /** Multiplies the layer's alpha by the mask's alpha inside the mask's rectangle:
            a = (m x a) >> 8, colour re-premultiplied with rounding; outside it nothing changes. */
        static void applyLayerMask (XImage& image, juce::Rectangle<int> layerRect,
                                    const XImage& mask, juce::Rectangle<int> maskRect);

    protected:
        int getReadMode() const override { return 2; }
        int takePicture (const PSDFile& file, const juce::String& itemName, std::unique_ptr<XImage>& image) override;
    };
}
