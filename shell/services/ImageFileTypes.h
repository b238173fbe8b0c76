#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** The kind flags of the image file-type lists of the open and save dialogs (getImageFileFilters). */
    namespace ImageFileTypeFlags
    {
        /** With the extras: "SVG files". */
        inline constexpr int svg = 0x1;
        /** "PSD files". */
        inline constexpr int psd = 0x2;
        /** With the extras: leaves "Photoshop brush files" out. */
        inline constexpr int noBrushFiles = 0x4;
        /** With the extras, any of these bits puts "All graphics file formats" first. */
        inline constexpr int allFormatsEntry = 0xfff;

        /** The words the program passes; their bits above allFormatsEntry carry nothing. */
        inline constexpr int loadImage = 0xffffb;       ///< "Load Image...": every kind and the brush files
        inline constexpr int droppedFiles = 0xffff;     ///< files dropped on the window
        inline constexpr int imageKinds = 0xfff;        ///< the command line's and the background image's
        inline constexpr int saving = 0xffe;            ///< the save dialogs: PSD among the image types, no SVG
    }

    /** The open and save dialogs' lists of image file types, which the main window's content
        keeps (ImageFileTypes). Message thread only. */
    class IImageFileTypes
    {
    public:
        virtual ~IImageFileTypes() = default;

        /** The open dialog's file-type list for the kind flags; the entries also into `list` when
            one is given. */
        virtual juce::String getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects) = 0;
    };

    /** The installed file types, or null. */
    struct ImageFileTypes : ServiceSlot<ImageFileTypes, IImageFileTypes> {};
}
