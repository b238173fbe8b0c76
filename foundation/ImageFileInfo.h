#pragma once

#include "foundation/cmm/ICCProfileImpl.h"
#include "foundation/FileTypeFilterList.h"
#include <bit>

namespace quill
{
    /** What callers learn about a loaded image file, or tell about a file to write.

        `flags` says which fields carry information read from or meant for a file. Copying the
        record copies every field (the profile to embed is shared).
    */
    struct ImageFileInfo
    {
        enum Flags : juce::uint32
        {
            dateTextValid   = 0x1,
            orientationSet  = 0x2,
            resolutionUnitSet = 0x4,
            xResolutionSet  = 0x10,
            yResolutionSet  = 0x20,
            widthSet        = 0x80,
            heightSet       = 0x100,
            colourModeSet   = 0x400,
            profileNameSet  = 0x800
        };

        juce::uint32 flags = 0;
        juce::String dateText;          ///< used for all three XMP dates with dateTextValid
        int orientation = 1;            ///< EXIF/TIFF orientation 1 to 8
        int resolutionUnit = 0;         ///< TIFF resolution unit
        juce::String creatorTool;
        double xResolution = 96.0;      ///< pixels per unit
        double yResolution = 96.0;
        int mode = 3;                   ///< carried along
        int width = 0, height = 0;      ///< pixel size of the loaded image
        juce::String formatText;        ///< carried along
        juce::String profileName;       ///< the name of the colour profile
        int colourMode = -1;            ///< the Photoshop colour mode number
        CMM::ICCProfileImpl::Ptr profileToEmbed;   ///< the profile written into a saved file
        int metadataUnavailable = 0;    ///< 1 when the file's metadata could not be read
        juce::String xmpPacket;         ///< the whole packet read from the source file
        juce::String documentId;        ///< a saved result's own identifier, new for every save

        bool hasFlag (juce::uint32 f) const noexcept  { return (flags & f) != 0; }
    };

    /** The save options record: the save dialog's current format page fills it, the code that
        writes the file reads it. A new record converts nothing (no profile, no intent) and saves
        JPEG at quality 0.75.

        The format value is four bytes whose meaning the format gives: the JPEG quality (a float,
        0 to 1) or the PSD export mode (an int); the accessors say which is meant. */
    struct ImageSaveOptions
    {
        /** The format value as a JPEG quality, 0 to 1. */
        float getFormatFloat() const noexcept       { return std::bit_cast<float> (formatValue); }
        void setFormatFloat (float value) noexcept  { formatValue = std::bit_cast<juce::uint32> (value); }

        /** The format value as an int (the PSD export mode). */
        int getFormatInt() const noexcept           { return std::bit_cast<int> (formatValue); }
        void setFormatInt (int value) noexcept      { formatValue = std::bit_cast<juce::uint32> (value); }

        juce::uint32 formatValue = std::bit_cast<juce::uint32> (0.75f);
        int formatExtra = 0;            ///< PSD: 1 once the caller converted the merged image to the profile
        bool embedProfile = false;      ///< the chosen profile is the image's own one
        juce::String profileName;       ///< the chosen profile, "Embedded" for the image's own; empty: no conversion
        int renderingIntent = -1;       ///< 0 perceptual .. 3 absolute colorimetric, -1 none
        bool targetExisted = false;     ///< set by the saving code: a file of that name existed, whose XMP packet is written again
    };

    /** One row of the table of image formats: the ones saving knows by extension, which are also
        the ones the program offers to open and the only ones the loader hands to the image-file
        library. */
    struct ImageFileFormatEntry
    {
        int format;                 ///< FreeImage format number
        const char* extension;
        const char* secondExtension;   ///< null when none
        const char* mimeType;
        int bitsPerPixel;           ///< written
        const char* typeDescription;   ///< the file chooser's entry for the format (untranslated)
        const char* pattern;           ///< the chooser's first wildcard, such as "*.jpg"
        const char* secondPattern;     ///< null when none
    };

    /** The format table, in its order: JPEG, PNG, BMP, TGA, GIF, TIF. */
    const std::array<ImageFileFormatEntry, 6>& getImageFileFormats();

    /** Adds one chooser entry for each format of the table, in its order (descriptions translated). */
    void addImageFileTypes (FileTypeFilterList& list);

    /** Whether a path's name matches one of the row's chooser wildcards (case ignored). */
    bool nameMatchesFormat (const ImageFileFormatEntry& row, const juce::String& path);

    /** The FreeImage format of an extension (with its dot, case ignored), -1 when not tabled. */
    int formatFromExtension (const juce::String& extension);

    /** The MIME type of a format, "image/unknown" for one not tabled. */
    juce::String mimeTypeForFormat (int format);

    /** The bits per pixel saving writes for a format, 32 for one not tabled. */
    int bitsPerPixelForFormat (int format);

    /** The extension of a path: the text from its last "." after its last folder separator. */
    juce::String getPathExtension (const juce::String& path);
}
