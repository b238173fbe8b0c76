#include "app/savedialog/ImageSaverImpl.h"
#include "foundation/ImageFile.h"

namespace quill
{
    juce::uint32 ImageSaverImpl::estimateFileSize (const juce::String& extension, const ImageSaveOptions& options)
    {
        if (image == nullptr)
            return failed;

        // A fresh name in a folder only this user can enter; TemporaryFile deletes it again.
        juce::TemporaryFile temp (extension, juce::TemporaryFile::useHiddenFile);

        if (saveImageFile (image, temp.getFile().getFullPathName(), nullptr, &options) != imageFileOk)
            return failed;

        const auto size = temp.getFile().getSize();
        return (size > 0 && size < (juce::int64) failed) ? (juce::uint32) size : failed;
    }
}
