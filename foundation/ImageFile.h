#pragma once

#include "foundation/XImage.h"
#include "foundation/ImageFileInfo.h"

namespace quill
{
    /** Result codes of the image-file entry points. */
    enum ImageFileResult
    {
        imageFileOk = 0,
        imageFileFailed = 1,
        imageFileEmptyPath = 13
    };

    /** Loads an image file into `image`: 0 loaded, 1 the file could not be read, 13 the path is
        empty. With a record whose orientation is set, the image is turned upright. Inside an
        ImageLoadingCtx a file is decoded once; later loads of it on that thread get copies.
        All calls of the process run one at a time. */
    int loadImageFile (const juce::String& path, std::unique_ptr<XImage>& image,
                       ImageFileInfo* info = nullptr, CMM::ICCProfileImpl* profile = nullptr);

    /** Saves an image in the format the path's extension names: 0 saved, 1 failed. */
    int saveImageFile (const XImage* image, const juce::String& path,
                       const ImageFileInfo* info = nullptr, const ImageSaveOptions* options = nullptr);
}
