#pragma once

#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include "foundation/ImageFileInfo.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/FreeImageBitmap.h"

#include <functional>

namespace quill
{
    /** Reads the merged picture of a PSD file: the program's own PSD reader, installed by the
        engine (FreeImage's PSD reader is not safe on hostile files, so it is never used). */
    class IPsdPictureReader
    {
    public:
        virtual ~IPsdPictureReader() = default;

        /** The file's merged picture, or null (the reader logs why); fills `profile` with the
            file's colour profile when it has one and a profile is given. */
        virtual std::unique_ptr<XImage> readMergedPicture (const juce::String& path, CMM::ICCProfileImpl* profile) = 0;
    };

    struct PsdPictureReader : ServiceSlot<PsdPictureReader, IPsdPictureReader> {};

    /** The one place where image files are read into XImages and written from them.

        The formats of the format table (JPEG, PNG, BMP, TGA, GIF, TIFF) are read and written by
        the image-file library (FreeImage): the class library's own readers crash on damaged
        files. A file is read as one of them only when its first bytes carry that format's
        signature (a TGA file, which has none, when its name ends in ".tga"); any other file is
        refused before the library sees it, as is anything that is not a regular file. PSD files
        go to the installed PsdPictureReader; without one they are not read. A file's declared
        size is checked before its pixels are allocated. Metadata travels as XMP through the XMP toolkit. Files with the
        suffix ".bin" are raw dumps of an image's pixels, the program's own working format.

        `load` takes no lock. Saves run side by side on any threads: one that goes through the
        image-file library holds its registry's lock shared for the whole call, which only
        `initialise` and `deInitialise` take alone; a raw dump takes no lock. Saves of one target
        at once each write a temporary file of their own, and the last to finish replaces the
        target whole. Paths are UTF-8 texts; relative ones are taken from the working folder.
    */
    class FreeImageLoader
    {
    public:
        /** Initialises FreeImage (counted) with a message handler that logs the printable ASCII of
            each message (they repeat bytes of the file), and the XMP toolkit
            once per process. Throws XMPInitializationException when the toolkit refuses. */
        static void initialise();

        /** Shuts FreeImage and the XMP toolkit down; called once at shut-down. */
        static void deInitialise();

        /** A new image from the file, or null. Fills `info` (metadata, size) and `profile` (an
            embedded colour profile) when given. A failure inside the image-file library throws
            InvalidFileException; everything else that fails is logged and gives null. */
        static std::unique_ptr<XImage> load (const juce::String& path, ImageFileInfo* info = nullptr,
                                             CMM::ICCProfileImpl* profile = nullptr);

        /** Writes the image in the format the path's extension names; true when the file was
            written (the metadata step does not change that). An existing file is replaced only
            once the new one is complete. */
        static bool save (const XImage& image, const juce::String& path, const ImageFileInfo* info = nullptr,
                          const ImageSaveOptions* options = nullptr);

        /** Loads a file that may have moved: when the path names no file, the file finder looks
            for its name (the open project's folder first). `foundPath` receives where it was
            found, empty for an embedded resource. */
        static std::unique_ptr<XImage> loadByName (const juce::String& path, ImageFileInfo* info = nullptr,
                                                   juce::String* foundPath = nullptr);

        //==============================================================================
        /** Reads the file's XMP into the record's metadata fields and flags, and keeps the packet. */
        static void readXmp (const juce::String& path, ImageFileInfo& info);

        /** Writes XMP into a file just saved: the record's packet when `reuseSourceMetadata` and it
            is not empty, else one built from the record. True without a record. */
        static bool writeXmp (const juce::String& path, int format, const ImageFileInfo* info, bool reuseSourceMetadata);

        /** The RDF packet built from the record; every value in it is XML-escaped. */
        static juce::String buildXmpPacket (int format, const ImageFileInfo& info);

        //==============================================================================
        /** The format of an extension (case ignored), -1 when not in the table. */
        static int formatFromExtension (const juce::String& extension);

        /** The FreeImage save flags: the nearest JPEG quality flag ORed with 0x24000 for JPEG
            with options, else 0. */
        static int jpegSaveFlags (int format, const ImageSaveOptions* options);

        /** Fills a new 32-bit bitmap with the image un-premultiplied, bottom-up, and converts it
            to the bit count (24; 8 by NeuQuant quantisation to 256 colours; 32 as it is). */
        static bool copyToFipImage (const XImage& image, FreeImageBitmap& bitmap, int bitsPerPixel);

        /** Writes the raw dump: width, height (32-bit little-endian), then the pixel block. */
        static bool saveRawDump (const juce::String& path, const XImage& image);

        /** Rows [y, y + numRows) of a picture as a new image of its width, or null when they
            cannot be had. */
        using RowSource = std::function<std::unique_ptr<XImage> (int y, int numRows)>;

        /** Writes the raw dump of a width x height picture whose rows come from `rows` band by
            band, each band written as soon as it is had: the bytes saveRawDump writes for the
            whole picture, which is never held whole here. False (and logged) when a band cannot
            be had or written, or a size is below 1; the previous file is then unchanged. */
        static bool saveRawDumpInBands (const juce::String& path, int width, int height, const RowSource& rows);

        /** Reads a raw dump; null for a file that cannot be opened, a size below 1 or too few bytes. */
        static std::unique_ptr<XImage> loadRawDump (const juce::String& path);

        //==============================================================================
        /** Where by-name loading looks first: the folder of the open project's file. The document
            installs this; without it there is no preferred folder. */
        struct ProjectFolderProvider : ServiceSlot<ProjectFolderProvider, std::function<juce::File()>> {};

        /** Sets the application-wide don't-ask flag of by-name loading back to false; the shell
            calls it when a project is created or opened. */
        static void resetDontAskFlag();

        /** The most pixels a file may declare to be loaded (width x height). */
        static constexpr juce::int64 maxPixelsToLoad = (juce::int64) 1 << 28;

        /** The most pixels on either side of a saved image. */
        static constexpr int maxSideToSave = 65535;
    };

    /** A TIFF/XMP rational "a/b" as a number: a / b; a text without "/" gives 1.0; a zero
        denominator or unreadable parts give NaN (not available). */
    double parseRational (const juce::String& text);

    /** The file a path names; a relative path is taken from the working folder. */
    juce::File imageFileFromPath (const juce::String& path);
}
