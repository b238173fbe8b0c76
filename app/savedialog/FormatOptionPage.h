#pragma once

#include "foundation/ImageFileInfo.h"

namespace quill
{
    class FormatOptionPage;

    /** Writes the image chosen for saving to find out how large a file would be. */
    class IImageSaver
    {
    public:
        virtual ~IImageSaver() = default;

        /** The byte size of the image saved with the extension (".jpg") and options;
            0xFFFFFFFF when it cannot be written. */
        virtual juce::uint32 estimateFileSize (const juce::String& extension, const ImageSaveOptions& options) = 0;
    };

    /** What an option page asks of the save dialog that holds it. */
    class IFormatPageHolder
    {
    public:
        virtual ~IFormatPageHolder() = default;

        /** The current page's options. */
        virtual void getCurrentOptions (ImageSaveOptions& options) = 0;

        /** The saver loaded with the image currently selected for saving; null when no output is
            selected. */
        virtual IImageSaver* getImageSaver() = 0;

        /** The page's preferred height changed: the dialog lays itself out again. */
        virtual void pageSizeChanged (FormatOptionPage* page) = 0;

        /** The object being saved has an image with its own colour profile. */
        virtual bool hasSourceProfile() = 0;

        /** That profile's description, empty when there is none. */
        virtual juce::String getSourceProfileName() = 0;
    };

    /** One file type's options in the save dialog: it fills the save options record, names the
        extensions it serves and the height it needs, and may react to the image about to be saved. */
    class FormatOptionPage : public juce::Component
    {
    public:
        explicit FormatOptionPage (IFormatPageHolder& pageHolder) : holder (pageHolder) {}

        /** Fills the record from the page's controls. */
        virtual void getOptions (ImageSaveOptions& options) = 0;

        /** Shows a size estimate; nothing here. */
        virtual void showFileSize (int bytes)           { juce::ignoreUnused (bytes); }

        /** The extensions served, ";*"-joined (".jpg;*.jpeg"). */
        virtual juce::String getFileExtensions() = 0;

        /** The height the dialog gives the page. */
        virtual int getPreferredHeight() = 0;

        /** The image to be saved was replaced or finished. */
        virtual void imageChanged() = 0;

        /** Writes the page's choice to the settings. */
        virtual void storeSettings() = 0;

        /** Reads the page's choice from the settings. */
        virtual void restoreSettings() = 0;

        /** Whether saving this type needs a rendered image; true here. */
        virtual bool needsRenderedImage()               { return true; }

        IFormatPageHolder& getHolder() const noexcept   { return holder; }

    private:
        IFormatPageHolder& holder;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormatOptionPage)
    };
}
