#include "foundation/ImageFileSniffing.h"
#include "foundation/FreeImageBitmap.h"
#include "foundation/FreeImageLibrary.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileInfo.h"
#include "foundation/ImageFileProblems.h"
#include "foundation/TgaHeader.h"
#include <tiffio.h>

namespace quill::imagefiles
{
    namespace
    {
        bool startsWith (const juce::uint8* header, size_t size, std::initializer_list<int> signature)
        {
            if (size < signature.size())
                return false;
            size_t i = 0;
            for (auto b : signature)
                if (header[i++] != (juce::uint8) b)
                    return false;
            return true;
        }

        // Whether the first bytes of a file carry the signature of that FreeImage format.
        bool hasSignature (int format, const juce::uint8* header, size_t size)
        {
            switch (format)
            {
                case FIF_JPEG: return startsWith (header, size, { 0xFF, 0xD8, 0xFF });
                case FIF_PNG:  return startsWith (header, size, { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A });
                case FIF_BMP:  return startsWith (header, size, { 'B', 'M' });
                case FIF_GIF:  return startsWith (header, size, { 'G', 'I', 'F', '8', '7', 'a' })
                                   || startsWith (header, size, { 'G', 'I', 'F', '8', '9', 'a' });
                case FIF_TIFF: return startsWith (header, size, { 'I', 'I', 0x2A, 0x00 }) || startsWith (header, size, { 'M', 'M', 0x00, 0x2A })
                                   || startsWith (header, size, { 'I', 'I', 0x2B, 0x00 }) || startsWith (header, size, { 'M', 'M', 0x00, 0x2B });
                case FIF_PSD:  return startsWith (header, size, { '8', 'B', 'P', 'S' });
                default:       return false;
            }
        }

        // The size a GIF file declares: the larger of its logical screen and its first frame,
        // read from the headers; false when they are not there.
        bool readGifSize (const juce::File& file, juce::int64& w, juce::int64& h)
        {
            juce::FileInputStream in (file);
            juce::uint8 header[13] = {};
            if (! in.openedOk() || in.read (header, 13) != 13)
                return false;
            w = header[6] | (header[7] << 8);
            h = header[8] | (header[9] << 8);
            if ((header[10] & 0x80) != 0)
                in.skipNextBytes (3 << ((header[10] & 7) + 1));   // global colour table

            for (int blocks = 0; blocks < 4096 && ! in.isExhausted(); ++blocks)
            {
                const int introducer = in.readByte();
                if (introducer == 0x2C)   // image descriptor
                {
                    juce::uint8 d[8] = {};
                    if (in.read (d, 8) != 8)
                        return false;
                    w = juce::jmax (w, (juce::int64) (d[4] | (d[5] << 8)));
                    h = juce::jmax (h, (juce::int64) (d[6] | (d[7] << 8)));
                    return true;
                }
                if (introducer != 0x21)   // only extensions come before the first frame
                    return true;
                in.readByte();   // label
                for (int length = (juce::uint8) in.readByte(); length > 0 && ! in.isExhausted(); length = (juce::uint8) in.readByte())
                    in.skipNextBytes (length);
            }
            return true;
        }

        /** A TGA file's header, and whether the file can hold the pixels it declares: the
            image-file library fills in what is missing, so a header of a few bytes that declares
            a picture of a hundred megapixels would take gigabytes to show nothing. */
        enum class TgaCheck { ok, unreadable, unsupported, cutShort };

        TgaCheck checkTgaHeader (const juce::File& file, juce::int64& w, juce::int64& h)
        {
            juce::FileInputStream in (file);
            juce::uint8 bytes[18] = {};
            if (! in.openedOk() || in.read (bytes, 18) != 18)
                return TgaCheck::unreadable;
            TgaHeader header;
            const auto parse = header.read (bytes);
            if (parse != TgaHeader::Parse::ok)
                return parse == TgaHeader::Parse::unreadable ? TgaCheck::unreadable : TgaCheck::unsupported;
            w = header.width;
            h = header.height;
            return file.getSize() - header.pixelDataOffset() < juce::jmax ((juce::int64) 1, header.leastPixelBytes())
                       ? TgaCheck::cutShort : TgaCheck::ok;
        }

        juce::int64 readLittleEndian (const juce::uint8* p, int bytes)
        {
            juce::int64 v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = (v << 8) | p[i];
            return v;
        }

        /** Whether a BMP whose pixels are stored as they are holds them: its rows from the pixel
            data's offset, the last one without its padding. The image-file library fills what is
            missing, so a header alone would give a picture of any size. Run-length encoded
            pictures (4 and 8 bits) pass: their runs may end the picture early. */
        bool bmpHoldsItsPixels (const juce::File& file)
        {
            juce::FileInputStream in (file);
            juce::uint8 b[34] = {};
            const int got = in.openedOk() ? in.read (b, 34) : 0;
            const juce::int64 infoSize = got >= 18 ? readLittleEndian (b + 14, 4) : 0;
            juce::int64 w = 0, h = 0, bits = 0, compression = 0;
            if (infoSize == 12 && got >= 26)
            {
                w = readLittleEndian (b + 18, 2);
                h = readLittleEndian (b + 20, 2);
                bits = readLittleEndian (b + 24, 2);
            }
            else if (infoSize >= 40 && got >= 34)
            {
                w = (juce::int32) readLittleEndian (b + 18, 4);
                h = std::abs ((juce::int64) (juce::int32) readLittleEndian (b + 22, 4));   // negative: rows top-down
                bits = readLittleEndian (b + 28, 2);
                compression = readLittleEndian (b + 30, 4);
            }
            else
            {
                return true;   // the library's header load has judged it
            }

            // The library reads pixels of more than 8 bits as rows whatever the compression says
            // (bit fields are rows too), and refuses a compression it does not know for the others.
            const bool runLength = bits <= 8 && (compression == 1 || compression == 2);
            if (runLength || w <= 0 || h <= 0 || bits <= 0)
                return true;
            const juce::int64 dataOffset = juce::jmax (readLittleEndian (b + 10, 4), 14 + infoSize);
            const juce::int64 rowBytes = (w * bits + 31) / 32 * 4;
            return file.getSize() - dataOffset >= rowBytes * (h - 1) + (w * bits + 7) / 8;
        }

        // The size of a TIFF file's first image, whether it has a colour profile, and whether its
        // pixels can be had: stored with a compression libtiff decodes, and when uncompressed,
        // every row of every plane in the file (the image-file library gives a blank picture of
        // the declared size for what it cannot read). Read with libtiff itself: FreeImage's TIFF
        // loads copy the profile from memory libtiff has already freed (see hideTiffProfile).
        bool readTiffSize (const juce::File& file, juce::int64& w, juce::int64& h, bool& hasProfile,
                           bool& knownCompression, bool& holdsPixels)
        {
            TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
            if (tif == nullptr)
                return false;
            uint32_t width = 0, height = 0, profileSize = 0;
            uint16_t compression = COMPRESSION_NONE, planes = PLANARCONFIG_CONTIG, samples = 1;
            void* profileData = nullptr;
            const bool found = TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &width) == 1
                            && TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &height) == 1;
            hasProfile = TIFFGetField (tif, TIFFTAG_ICCPROFILE, &profileSize, &profileData) == 1 && profileSize > 0;
            TIFFGetFieldDefaulted (tif, TIFFTAG_COMPRESSION, &compression);
            TIFFGetFieldDefaulted (tif, TIFFTAG_PLANARCONFIG, &planes);
            TIFFGetFieldDefaulted (tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
            knownCompression = TIFFIsCODECConfigured (compression) != 0;
            holdsPixels = true;
            if (found && compression == COMPRESSION_NONE)
            {
                // A row of one plane when the samples are stored plane by plane; the rows lie
                // from the first strip or tile on.
                const auto rowBytes = (juce::int64) TIFFScanlineSize64 (tif);
                const juce::int64 planeCount = planes == PLANARCONFIG_SEPARATE ? samples : 1;
                const auto firstOffset = (juce::int64) TIFFGetStrileOffset (tif, 0);
                holdsPixels = rowBytes * (juce::int64) height * planeCount <= file.getSize() - firstOffset;
            }
            TIFFClose (tif);
            w = width;
            h = height;
            return found;
        }
    }

    FREE_IMAGE_FORMAT recogniseFormat (const juce::File& file, const juce::String& path)
    {
        juce::uint8 header[16] = {};
        size_t size = 0;
        {
            juce::FileInputStream in (file);
            if (! in.openedOk())
                return FIF_UNKNOWN;
            size = (size_t) juce::jmax (0, in.read (header, (int) sizeof (header)));
        }

        if (hasSignature (FIF_PSD, header, size) || file.hasFileExtension ("psd;psb"))
            return FIF_PSD;

        for (const auto& row : getImageFileFormats())
            if (hasSignature (row.format, header, size))
                return (FREE_IMAGE_FORMAT) row.format;

        for (const auto& row : getImageFileFormats())
            if (row.format == FIF_TARGA && nameMatchesFormat (row, path))
                return FIF_TARGA;

        return FIF_UNKNOWN;
    }

    bool sizeIsLoadable (juce::int64 w, juce::int64 h)
    {
        return w > 0 && h > 0 && w * h <= FreeImageLoader::maxPixelsToLoad;
    }

    juce::String sizeText (juce::int64 w, juce::int64 h)
    {
        return juce::String (w) + " x " + juce::String (h);
    }

    bool checkDeclaredSize (const juce::File& file, FREE_IMAGE_FORMAT fif, const char* utf8Path, const juce::String& path,
                            bool& tiffHasProfile, juce::MemoryBlock* jpegBytes)
    {
        juce::int64 w = 0, h = 0;
        bool holdsPixels = true;   // checked here for uncompressed TIFFs, below for BMPs
        if (fif == FIF_GIF)
        {
            if (! readGifSize (file, w, h))
            {
                logFailure (path, "the GIF header is incomplete", "it is cut short");
                return false;
            }
        }
        else if (fif == FIF_TIFF)
        {
            bool knownCompression = true;
            if (! readTiffSize (file, w, h, tiffHasProfile, knownCompression, holdsPixels))
            {
                logFailure (path, "its header cannot be read", "it is not an image or it is damaged");
                return false;
            }
            if (! knownCompression)
            {
                logFailure (path, "its pixels are stored with a compression that cannot be decoded",
                            "it is not an image or it is damaged");
                return false;
            }
        }
        else if (fif == FIF_TARGA)
        {
            const auto check = checkTgaHeader (file, w, h);
            if (check == TgaCheck::unreadable)
            {
                logFailure (path, "its header cannot be read", "it is not an image or it is damaged");
                return false;
            }
            if (check == TgaCheck::unsupported)
            {
                logFailure (path, "it is a colour-mapped TGA without a colour map or with indexes of other than 8 bits",
                            "its kind of TGA cannot be read");
                return false;
            }
            if (check == TgaCheck::cutShort && sizeIsLoadable (w, h))
            {
                logFailure (path, "the TGA data is too short for " + sizeText (w, h) + " pixels (the file is cut short)");
                return false;
            }
        }
        else if (FreeImage_FIFSupportsNoPixels (fif))
        {
            FreeImageBitmap header;
            try
            {
                if (jpegBytes != nullptr)
                {
                    FreeImageMemory memory (FreeImage_OpenMemory (static_cast<BYTE*> (jpegBytes->getData()), (DWORD) jpegBytes->getSize()));
                    if (memory != nullptr)
                        header.reset (FreeImage_LoadFromMemory (fif, memory.get(), FIF_LOAD_NOPIXELS));
                }
                else
                {
                    header.reset (FreeImage_Load (fif, utf8Path, FIF_LOAD_NOPIXELS));
                }
            }
            catch (...)
            {
                throw InvalidFileException (path);
            }
            if (! header)
            {
                logFailure (path, "its header cannot be read", "it is not an image or it is damaged");
                return false;
            }
            w = FreeImage_GetWidth (header.get());
            h = FreeImage_GetHeight (header.get());
        }
        else
        {
            return true;   // the format cannot tell its size without decoding
        }

        if (! sizeIsLoadable (w, h))
        {
            logFailure (path, "it declares a size of " + sizeText (w, h) + " pixels");
            return false;
        }
        if (! holdsPixels || (fif == FIF_BMP && ! bmpHoldsItsPixels (file)))
        {
            logFailure (path, juce::String (fif == FIF_BMP ? "the BMP" : "the TIFF") + " data is too short for "
                                  + sizeText (w, h) + " pixels (the file is cut short)");
            return false;
        }
        return true;
    }
}
