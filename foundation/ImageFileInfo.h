#pragma once

#include "foundation/cmm/ICCProfileImpl.h"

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

    /** The save dialog's options that saving uses. */
    struct ImageSaveOptions
    {
        float jpegQuality = 0.75f;      ///< 0 to 1
        bool reuseSourceMetadata = false;   ///< write the source file's XMP packet again
    };

    /** One row of the table of formats that saving knows by extension. */
    struct ImageFileFormatEntry
    {
        int format;                 ///< FreeImage format number
        const char* extension;
        const char* secondExtension;   ///< null when none
        const char* mimeType;
        int bitsPerPixel;           ///< written
    };

    /** The format table, in its order: JPEG, PNG, BMP, TGA, GIF, TIF. */
    const std::array<ImageFileFormatEntry, 6>& getImageFileFormats();

    /** The FreeImage format of an extension (with its dot, case ignored), -1 when not tabled. */
    int formatFromExtension (const juce::String& extension);

    /** The MIME type of a format, "image/unknown" for one not tabled. */
    juce::String mimeTypeForFormat (int format);

    /** The bits per pixel saving writes for a format, 32 for one not tabled. */
    int bitsPerPixelForFormat (int format);

    /** The extension of a path: the text from its last "." after its last folder separator. */
    juce::String getPathExtension (const juce::String& path);
}
