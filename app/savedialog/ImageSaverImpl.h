#pragma once

#include "app/savedialog/FormatOptionPage.h"

namespace quill
{
    class XImage;

    /** Estimates file sizes by writing the image it holds (not owned) to a temporary file of its
        own, which is deleted again. */
    class ImageSaverImpl : public IImageSaver
    {
    public:
        ImageSaverImpl() = default;

        /** The image to write (not owned), or none. */
        void setImage (const XImage* newImage) noexcept     { image = newImage; }
        const XImage* getImage() const noexcept             { return image; }

        /** The written size in bytes; 0xFFFFFFFF without an image or when writing fails. The file
            is a private temporary one, so two programs (or a link planted under a fixed name in
            the shared temporary folder) never meet it. */
        juce::uint32 estimateFileSize (const juce::String& extension, const ImageSaveOptions& options) override;

        static constexpr juce::uint32 failed = 0xFFFFFFFFu;

    private:
        const XImage* image = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSaverImpl)
    };
}
