#pragma once

#include "foundation/FreeImageLoader.h"

namespace quill
{
    /** The image files' PSD reader (the foundation's PsdPictureReader slot): the merged picture
        through the program's own PSD file model, and the file's colour profile. */
    class PSDPictureReader : public IPsdPictureReader
    {
    public:
        std::unique_ptr<XImage> readMergedPicture (const juce::String& path, CMM::ICCProfileImpl* profile) override;
    };
}
