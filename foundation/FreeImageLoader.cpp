#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/CacheSupportedObject.h"
#include "foundation/XmpToolkit.h"
#include "foundation/Premultiply.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/FolderHelpers.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include <FreeImage.h>
#include <zlib.h>
#include <tiffio.h>
#include <jpeglib.h>
#include <csetjmp>
#include <cstdlib>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <cstring>
#include <cstdarg>
#include <cstdio>

namespace quill
{
    //==============================================================================
    void FreeImageBitmap::reset (FIBITMAP* b) noexcept
    {
        if (bitmap != nullptr && bitmap != b)
            FreeImage_Unload (bitmap);
        bitmap = b;
    }

    juce::File imageFileFromPath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    namespace
    {
        /** `problem`: the reason in the words of a user who can act on it, when the logged one
            does not say it. */
        void logFailure (const juce::String& path, const juce::String& reason, const juce::String& problem = {})
        {
            writeToLog ("Cannot load image file \"" + path + "\": " + reason);
            setLastImageFileProblem (problem.isNotEmpty() ? problem + " (" + reason + ")" : reason);
        }

        void logSaveFailure (const juce::String& path, const juce::String& reason)
        {
            writeToLog ("Cannot save image file \"" + path + "\": " + reason);
            setLastImageFileProblem ("it cannot be written (" + reason + ")");
        }

        // FreeImage's messages repeat bytes of the file being read, which need not be text at all:
        // only printable ASCII of them is kept, cut to a line, before anything treats it as text.
        juce::String printableLine (const char* message)
        {
            char text[256];
            size_t n = 0;
            for (const char* c = message; c != nullptr && *c != 0 && n < sizeof (text) - 1; ++c)
            {
                const auto byte = (unsigned char) *c;
                text[n++] = (byte >= 0x20 && byte < 0x7f) ? (char) byte : '?';
            }
            text[n] = 0;
            return juce::String (text);
        }

        void DLL_CALLCONV freeImageMessage (FREE_IMAGE_FORMAT fif, const char* message)
        {
            const char* name = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF (fif) : nullptr;
            writeToLog (juce::String ("FreeImage (") + (name != nullptr ? name : "unknown format") + "): " + printableLine (message));
        }

        // libtiff speaks to stderr unless told otherwise; FreeImage's TIFF reader makes it list
        // every tag it does not know. Such chatter is kept for trace logs only.
        void tiffMessage (const char* module, const char* format, va_list args)
        {
            char text[512];
            std::vsnprintf (text, sizeof (text), format, args);
            writeToLogIfTracing (juce::String ("libtiff (") + (module != nullptr ? module : "") + "): " + juce::String::fromUTF8 (text));
        }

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

        /** The format a file is read as. The image-file library gets only the formats the program
            offers to open (the format table), each recognised by its signature, and a TGA file,
            which has none, by its name: its other readers are never reached by a file from outside.
            FIF_PSD for a PSD file (by signature or name), FIF_UNKNOWN for anything else. Only the
            first bytes are read. */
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

        /** The library's writer for a file name, as its own lookup by name finds it. That lookup
            splits each format's extension list with strtok, whose one place in the process is
            shared by every thread: two saves at once read each other's freed copies. */
        FREE_IMAGE_FORMAT writerForFileName (const juce::File& file)
        {
            const auto extension = file.getFileExtension().fromFirstOccurrenceOf (".", false, false);
            if (extension.isEmpty())
                return FIF_UNKNOWN;

            for (int i = 0; i < FreeImage_GetFIFCount(); ++i)
            {
                const auto fif = (FREE_IMAGE_FORMAT) i;
                if (FreeImage_IsPluginEnabled (fif) != TRUE)
                    continue;
                const char* name = FreeImage_GetFormatFromFIF (fif);
                if (name != nullptr && extension.equalsIgnoreCase (name))
                    return fif;
                const char* list = FreeImage_GetFIFExtensionList (fif);
                if (list != nullptr)
                    for (const auto& candidate : juce::StringArray::fromTokens (list, ",", {}))
                        if (extension.equalsIgnoreCase (candidate))
                            return fif;
            }
            return FIF_UNKNOWN;
        }

        void ensureFreeImage()
        {
            static std::once_flag once;
            std::call_once (once, []
            {
                FreeImage_Initialise (FALSE);
                FreeImage_SetOutputMessage (freeImageMessage);
                TIFFSetErrorHandler (tiffMessage);
                TIFFSetWarningHandler (tiffMessage);
            });
        }

        struct FreeImageMemoryDeleter
        {
            void operator() (FIMEMORY* m) const noexcept { FreeImage_CloseMemory (m); }
        };
        using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageMemoryDeleter>;

        // What FreeImage shares between calls is its plugin registry, which its counted
        // initialisation builds and its last de-initialisation frees, and the message handler set
        // once with it. Encoding one bitmap touches nothing another encoding uses, so saves hold
        // this lock shared and run side by side; only initialising and shutting down hold it alone.
        std::shared_mutex& registryLock()
        {
            static std::shared_mutex lock;
            return lock;
        }

        bool sizeIsLoadable (juce::int64 w, juce::int64 h)
        {
            return w > 0 && h > 0 && w * h <= FreeImageLoader::maxPixelsToLoad;
        }

        juce::String sizeText (juce::int64 w, juce::int64 h)
        {
            return juce::String (w) + " x " + juce::String (h);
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

        // The size of a TIFF file's first image, and whether it has a colour profile, read with
        // libtiff itself: FreeImage's TIFF loads copy the profile from memory libtiff has already
        // freed (see hideTiffProfile).
        bool readTiffSize (const juce::File& file, juce::int64& w, juce::int64& h, bool& hasProfile)
        {
            TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
            if (tif == nullptr)
                return false;
            uint32_t width = 0, height = 0, profileSize = 0;
            void* profileData = nullptr;
            const bool found = TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &width) == 1
                            && TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &height) == 1;
            hasProfile = TIFFGetField (tif, TIFFTAG_ICCPROFILE, &profileSize, &profileData) == 1 && profileSize > 0;
            TIFFClose (tif);
            w = width;
            h = height;
            return found;
        }

        // Renames the colour-profile tag of a TIFF file's first directory (in memory) to a tag
        // nobody knows, so that FreeImage decodes the pixels without touching the profile, which
        // it would copy from freed memory; the profile itself is read with libtiff. The new number
        // sits just below the old one, so the directory stays sorted. False when the bytes are not
        // a TIFF file whose first directory can be walked.
        bool hideTiffProfile (juce::MemoryBlock& bytes)
        {
            auto* b = static_cast<juce::uint8*> (bytes.getData());
            const size_t size = bytes.getSize();
            if (size < 16 || ! ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')))
                return false;

            const bool little = b[0] == 'I';
            auto read = [&] (size_t at, int n) -> juce::uint64
            {
                juce::uint64 v = 0;
                for (int i = 0; i < n; ++i)
                    v |= (juce::uint64) b[at + (size_t) (little ? i : n - 1 - i)] << (8 * i);
                return v;
            };

            const auto version = read (2, 2);
            const bool big = version == 43;
            if (version != 42 && ! big)
                return false;

            const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
            const auto ifd = big ? read (8, 8) : read (4, 4);
            if (ifd > size || size - ifd < (size_t) countBytes)
                return false;

            const auto entries = read ((size_t) ifd, countBytes);
            const size_t first = (size_t) ifd + (size_t) countBytes;
            if (entries > (size - first) / (size_t) entryBytes)
                return false;

            for (size_t i = 0; i < entries; ++i)
            {
                const size_t at = first + i * (size_t) entryBytes;
                if (read (at, 2) == TIFFTAG_ICCPROFILE)
                {
                    const juce::uint16 hidden = TIFFTAG_ICCPROFILE - 1;
                    b[at + (little ? 0 : 1)] = (juce::uint8) (hidden & 0xff);
                    b[at + (little ? 1 : 0)] = (juce::uint8) (hidden >> 8);
                }
            }
            return true;
        }

        /** What FreeImage is given of a JPEG file: its segments without the APP1 (Exif, XMP) and
            APP13 (IPTC) blocks, whose parsers in FreeImage read out of bounds on damaged data.
            The metadata is read from the file itself by the XMP toolkit (the orientation
            included). `complete` tells whether the entropy-coded data ends with its end marker. */
        juce::MemoryBlock jpegWithoutMetadata (const juce::MemoryBlock& file, bool& complete)
        {
            const auto* b = static_cast<const juce::uint8*> (file.getData());
            const size_t n = file.getSize();
            juce::MemoryBlock out;
            complete = false;
            if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
                return file;

            out.append (b, 2);
            size_t pos = 2;
            bool reachedScan = false;
            while (pos + 1 < n)
            {
                // Bytes between segments are skipped, as the decoder skips them ("extraneous
                // bytes before marker"): a metadata block behind them must not reach it either.
                while (pos < n && b[pos] != 0xFF)
                    ++pos;
                if (pos + 1 >= n)
                    break;
                size_t m = pos + 1;
                while (m < n && b[m] == 0xFF)
                    ++m;   // fill bytes
                if (m >= n)
                    break;
                const int marker = b[m];
                if (marker == 0x00)
                {
                    pos = m + 1;   // a stuffed zero is no marker: the decoder discards it and looks on
                    continue;
                }
                if (marker == 0xDA)
                {
                    reachedScan = true;   // the scan: copied with the rest
                    break;
                }
                if (marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                    break;
                if (m + 2 >= n)
                    break;
                const size_t length = ((size_t) b[m + 1] << 8) | b[m + 2];
                const size_t end = m + 1 + length;
                if (length < 2 || end > n)
                    break;
                if (marker != 0xE1 && marker != 0xED)
                    out.append (b + pos, end - pos);
                pos = end;
            }
            // Segments that could not be walked up to the scan: what follows is nothing the
            // decoder should read (it would find the metadata blocks there).
            if (! reachedScan)
                return {};

            out.append (b + pos, n - pos);

            // An end-of-image marker after the start of the scan: in entropy-coded data an 0xFF
            // byte is always followed by 0 or a restart marker.
            for (size_t i = pos; i + 1 < n; ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xD9)
                {
                    complete = true;
                    break;
                }
            return out;
        }

        // Checks the size a file declares before anything allocates its pixels, so that a header
        // that claims a huge picture cannot exhaust memory.
        bool checkDeclaredSize (const juce::File& file, FREE_IMAGE_FORMAT fif, const char* utf8Path, const juce::String& path,
                                bool& tiffHasProfile, juce::MemoryBlock* jpegBytes)
        {
            juce::int64 w = 0, h = 0;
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
                if (! readTiffSize (file, w, h, tiffHasProfile))
                {
                    logFailure (path, "its header cannot be read", "it is not an image or it is damaged");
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
            return true;
        }

        // Any bitmap FreeImage loaded, as 32 bits per pixel.
        FreeImageBitmap to32Bits (FIBITMAP* dib)
        {
            const auto type = FreeImage_GetImageType (dib);
            if (type == FIT_BITMAP || type == FIT_RGB16 || type == FIT_RGBA16)
                return FreeImageBitmap (FreeImage_ConvertTo32Bits (dib));

            FreeImageBitmap standard (FreeImage_ConvertToStandardType (dib, TRUE));
            if (! standard)
                return {};
            return FreeImageBitmap (FreeImage_ConvertTo32Bits (standard.get()));
        }

        // Copies a 32-bit bitmap into a new XImage: rows flipped (FreeImage stores them bottom-up),
        // colours premultiplied.
        std::unique_ptr<XImage> copyFromBitmap (FIBITMAP* dib32)
        {
            const int w = (int) FreeImage_GetWidth (dib32);
            const int h = (int) FreeImage_GetHeight (dib32);
            auto image = std::make_unique<XImage> (w, h, false);

            for (int r = 0; r < h; ++r)
            {
                const auto* src = FreeImage_GetScanLine (dib32, h - 1 - r);
                auto* dst = image->getLine (r);

                for (int x = 0; x < w; ++x, src += 4)
                {
                    const uint32_t a = src[FI_RGBA_ALPHA];
                    const uint32_t red = src[FI_RGBA_RED], green = src[FI_RGBA_GREEN], blue = src[FI_RGBA_BLUE];
                    dst[x] = (a << 24) | ((uint32_t) premultiplyChannel (red, a) << 16)
                           | ((uint32_t) premultiplyChannel (green, a) << 8) | premultiplyChannel (blue, a);
                }
            }
            return image;
        }

        // A standard bitmap of 24 bits per pixel in the colour order of FreeImage's RGB masks.
        bool isOpaqueRgb (FIBITMAP* dib)
        {
            return FreeImage_GetImageType (dib) == FIT_BITMAP && FreeImage_GetBPP (dib) == 24
                && FreeImage_GetRedMask (dib) == FI_RGBA_RED_MASK && FreeImage_GetGreenMask (dib) == FI_RGBA_GREEN_MASK
                && FreeImage_GetBlueMask (dib) == FI_RGBA_BLUE_MASK;
        }

        // Copies an opaque 24-bit bitmap into a new XImage, rows flipped: what the 32-bit
        // conversion and copyFromBitmap give (alpha 255, so the colours stay as they are).
        std::unique_ptr<XImage> copyFromRgbBitmap (FIBITMAP* dib24)
        {
            const int w = (int) FreeImage_GetWidth (dib24);
            const int h = (int) FreeImage_GetHeight (dib24);
            auto image = std::make_unique<XImage> (w, h, false);

            for (int r = 0; r < h; ++r)
            {
                const auto* src = FreeImage_GetScanLine (dib24, h - 1 - r);
                auto* dst = image->getLine (r);

                for (int x = 0; x < w; ++x, src += 3)
                    dst[x] = 0xff000000u | ((uint32_t) src[FI_RGBA_RED] << 16) | ((uint32_t) src[FI_RGBA_GREEN] << 8) | src[FI_RGBA_BLUE];
            }
            return image;
        }

        //==============================================================================
        // A colour JPEG decoded by libjpeg straight into the picture's rows. FreeImage, over the
        // same libjpeg, first decodes the whole picture into 24-bit rows, which are then copied:
        // for a 24-megapixel photo 72 MB more at once, and a pass over every pixel. The settings
        // are those of FreeImage's accurate load (the accurate inverse DCT, smooth upsampling), and
        // libjpeg writes blue, green, red and an opaque alpha, which is the picture's word in memory,
        // so the pixels are the same. Other JPEGs (grey, CMYK) go the FreeImage way.
        static_assert (JCS_EXTENSIONS == 1, "libjpeg with the extended colour spaces (libjpeg-turbo)");

        struct JpegErrors
        {
            jpeg_error_mgr manager;
            std::jmp_buf jump;
        };

        struct JpegReader
        {
            jpeg_decompress_struct info;
            JpegErrors errors;
            const juce::MemoryBlock* data = nullptr;
            juce::uint32** rows = nullptr;     // one per output row, top to bottom
            juce::uint32* row = nullptr;       // or one row handed to the sink
            DecodedRowSink* sink = nullptr;
            JOCTET* icc = nullptr;
            unsigned int iccSize = 0;
        };

        // libjpeg's warnings (damaged data: decoding goes on) and its reason for giving up reach the
        // log as FreeImage's messages do.
        void jpegMessage (j_common_ptr info)
        {
            char text[JMSG_LENGTH_MAX];
            (*info->err->format_message) (info, text);
            writeToLog ("libjpeg: " + printableLine (text));
        }

        [[noreturn]] void jpegFailed (j_common_ptr info)
        {
            (*info->err->output_message) (info);
            std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
        }

        // The steps between the guards hold nothing with a destructor: libjpeg leaves them by a jump.
        void readJpegHeader (JpegReader& r)
        {
            jpeg_mem_src (&r.info, static_cast<const unsigned char*> (r.data->getData()), (unsigned long) r.data->getSize());
            jpeg_save_markers (&r.info, JPEG_APP0 + 2, 0xFFFF);   // the colour profile's pieces
            jpeg_read_header (&r.info, TRUE);
        }

        void readJpegRows (JpegReader& r)
        {
            jpeg_start_decompress (&r.info);

            while (r.info.output_scanline < r.info.output_height)
            {
                JSAMPROW row = reinterpret_cast<JSAMPROW> (r.rows[r.info.output_scanline]);
                jpeg_read_scanlines (&r.info, &row, 1);
            }

            if (jpeg_read_icc_profile (&r.info, &r.icc, &r.iccSize) == FALSE)
                r.icc = nullptr, r.iccSize = 0;

            jpeg_finish_decompress (&r.info);
        }

        void readJpegRowsIntoSink (JpegReader& r)
        {
            jpeg_start_decompress (&r.info);

            while (r.info.output_scanline < r.info.output_height)
            {
                const int y = (int) r.info.output_scanline;
                JSAMPROW row = reinterpret_cast<JSAMPROW> (r.row);
                jpeg_read_scanlines (&r.info, &row, 1);
                r.sink->takeRow (y, r.row);
            }

            if (jpeg_read_icc_profile (&r.info, &r.icc, &r.iccSize) == FALSE)
                r.icc = nullptr, r.iccSize = 0;

            jpeg_finish_decompress (&r.info);
        }

        bool guardedJpegStep (JpegReader& r, void (*step) (JpegReader&))
        {
            if (setjmp (r.errors.jump) != 0)
                return false;

            step (r);
            return true;
        }

        enum class JpegDecode { done, notColour, failed };

        /** The picture of a JPEG of three colour components (YCbCr or RGB), and its colour
            profile when it has one; notColour for other JPEGs, failed when libjpeg gives up. When
            the sink takes the rows, the picture is the sink's. */
        JpegDecode decodeColourJpeg (const juce::MemoryBlock& data, std::unique_ptr<XImage>& image, juce::MemoryBlock& icc,
                                     DecodedRowSink* sink, int& width, int& height)
        {
            image.reset();
            icc.reset();

            auto reader = std::make_unique<JpegReader>();
            auto& r = *reader;
            r.data = &data;
            r.info.err = jpeg_std_error (&r.errors.manager);
            r.errors.manager.error_exit = jpegFailed;
            r.errors.manager.output_message = jpegMessage;
            jpeg_create_decompress (&r.info);

            struct Destroy { jpeg_decompress_struct& info; ~Destroy() { jpeg_destroy_decompress (&info); } } destroy { r.info };

            if (! guardedJpegStep (r, readJpegHeader))
                return JpegDecode::failed;

            if (r.info.num_components != 3 || (r.info.jpeg_color_space != JCS_YCbCr && r.info.jpeg_color_space != JCS_RGB))
                return JpegDecode::notColour;

            if (! sizeIsLoadable (r.info.image_width, r.info.image_height))
                return JpegDecode::notColour;   // refused by the usual path with its message

            r.info.out_color_space = JCS_EXT_BGRA;
            r.info.dct_method = JDCT_ISLOW;
            r.info.do_fancy_upsampling = TRUE;

            std::unique_ptr<XImage> picture;
            std::vector<juce::uint32*> rows;
            std::vector<juce::uint32> row;
            bool read = false;

            if (sink != nullptr && sink->offerRows ((int) r.info.image_width, (int) r.info.image_height))
            {
                row.resize ((size_t) r.info.image_width);
                r.row = row.data();
                r.sink = sink;
                read = guardedJpegStep (r, readJpegRowsIntoSink);

                if (read && (picture = sink->finishRows()) == nullptr)
                    read = false;
            }
            else
            {
                picture = std::make_unique<XImage> ((int) r.info.image_width, (int) r.info.image_height, false);

                if (! picture->hasData())
                    return JpegDecode::failed;

                rows.resize ((size_t) picture->getHeight());

                for (int y = 0; y < picture->getHeight(); ++y)
                    rows[(size_t) y] = picture->getLine (y);

                r.rows = rows.data();
                read = guardedJpegStep (r, readJpegRows);
            }

            if (r.icc != nullptr)
            {
                if (read)
                    icc.replaceAll (r.icc, r.iccSize);
                std::free (r.icc);
            }

            if (! read)
                return JpegDecode::failed;

            image = std::move (picture);
            width = (int) r.info.image_width;
            height = (int) r.info.image_height;
            return JpegDecode::done;
        }

        juce::uint32 bigEndian32 (const juce::uint8* p) noexcept
        {
            return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
        }

        // The profile of a PNG file's iCCP chunk. FreeImage as built here does not hand it out.
        // Every length is checked against the file, the chunk's CRC must match, and the inflated
        // profile is capped, so a damaged file gives no profile rather than harm.
        bool readPngProfile (const juce::File& file, juce::MemoryBlock& profile)
        {
            constexpr size_t maxProfileBytes = 16 * 1024 * 1024;
            juce::MemoryBlock data;
            if (! file.loadFileAsData (data) || data.getSize() < 8 + 12)
                return false;

            const auto* bytes = static_cast<const juce::uint8*> (data.getData());
            const size_t size = data.getSize();
            for (size_t pos = 8; pos + 12 <= size;)
            {
                const size_t length = bigEndian32 (bytes + pos);
                if (length > size - pos - 12)
                    return false;
                const auto* type = bytes + pos + 4;
                const auto* body = type + 4;

                if (std::memcmp (type, "IDAT", 4) == 0 || std::memcmp (type, "IEND", 4) == 0)
                    return false;   // the profile comes before the pixels or not at all

                if (std::memcmp (type, "iCCP", 4) == 0)
                {
                    const auto crc = (juce::uint32) crc32 (0, type, (uInt) (length + 4));
                    if (crc != bigEndian32 (body + length))
                        return false;

                    // Name (1 to 79 bytes), NUL, compression method 0, then the zlib stream.
                    size_t nameEnd = 0;
                    while (nameEnd < length && nameEnd < 80 && body[nameEnd] != 0)
                        ++nameEnd;
                    if (nameEnd == 0 || nameEnd >= 80 || nameEnd + 2 > length || body[nameEnd + 1] != 0)
                        return false;

                    z_stream z {};
                    if (inflateInit (&z) != Z_OK)
                        return false;
                    z.next_in = const_cast<Bytef*> (body + nameEnd + 2);
                    z.avail_in = (uInt) (length - nameEnd - 2);

                    juce::MemoryBlock out;
                    int status = Z_OK;
                    while (status == Z_OK)
                    {
                        const size_t done = out.getSize();
                        if (done >= maxProfileBytes)
                            break;
                        out.setSize (juce::jmin (maxProfileBytes, done + 65536));
                        z.next_out = static_cast<Bytef*> (out.getData()) + done;
                        z.avail_out = (uInt) (out.getSize() - done);
                        status = inflate (&z, Z_NO_FLUSH);
                        out.setSize (done + (out.getSize() - done - z.avail_out));
                    }
                    inflateEnd (&z);
                    if (status != Z_STREAM_END || out.getSize() == 0)
                        return false;
                    profile = std::move (out);
                    return true;
                }
                pos += length + 12;
            }
            return false;
        }

        // The profile of a TIFF file's ICC tag, read with libtiff itself: FreeImage as built here
        // hands out the TIFF profile with its first bytes overwritten.
        bool readTiffProfile (const juce::File& file, juce::MemoryBlock& profile)
        {
            TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
            if (tif == nullptr)
                return false;
            uint32_t count = 0;
            void* data = nullptr;
            const bool found = TIFFGetField (tif, TIFFTAG_ICCPROFILE, &count, &data) == 1 && data != nullptr && count > 0;
            if (found)
                profile = juce::MemoryBlock (data, count);
            TIFFClose (tif);
            return found;
        }

        void takeProfile (const void* data, size_t size, juce::uint16 flags, CMM::ICCProfileImpl* profile, ImageFileInfo& info)
        {
            CMM::ColorManager::getInstance()->loadProfileFromData (profile, flags, data, size);
            info.flags &= ~(juce::uint32) ImageFileInfo::profileNameSet;
            info.profileName.clear();
        }

        void takeProfile (FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const juce::File& file, CMM::ICCProfileImpl* profile, ImageFileInfo& info)
        {
            juce::MemoryBlock own;
            if (fif == FIF_TIFF)
            {
                if (readTiffProfile (file, own))
                    takeProfile (own.getData(), own.getSize(), 0, profile, info);
                return;
            }

            if (auto* icc = dib != nullptr ? FreeImage_GetICCProfile (dib) : nullptr)
            {
                if (icc->size > 0 && icc->data != nullptr)
                {
                    takeProfile (icc->data, (size_t) icc->size, icc->flags, profile, info);
                    return;
                }
            }

            if (fif == FIF_PNG && readPngProfile (file, own))
                takeProfile (own.getData(), own.getSize(), 0, profile, info);
        }
    }

    //==============================================================================
    void FreeImageLoader::initialise()
    {
        {
            const std::unique_lock<std::shared_mutex> sl (registryLock());
            ensureFreeImage();
            FreeImage_Initialise (FALSE);   // counted; costs nothing when already up
        }
        XmpToolkit::initialise();
    }

    void FreeImageLoader::deInitialise()
    {
        writeToLog ("FreeImageLoader::deInitialise 1");
        {
            const std::unique_lock<std::shared_mutex> sl (registryLock());
            FreeImage_DeInitialise();
        }
        writeToLog ("FreeImageLoader::deInitialise 2");
        XmpToolkit::terminate();
        writeToLog ("FreeImageLoader::deInitialise 3");
    }

    int FreeImageLoader::formatFromExtension (const juce::String& extension)
    {
        return quill::formatFromExtension (extension);
    }

    int FreeImageLoader::jpegSaveFlags (int format, const ImageSaveOptions* options)
    {
        if (format != FIF_JPEG || options == nullptr)
            return 0;

        const double q = options->getFormatFloat();
        const struct { int flag; double distance; } choices[] = {
            { JPEG_QUALITYSUPERB,  juce::jmin (std::abs (q - 1.0), 1.0) },
            { JPEG_QUALITYGOOD,    std::abs (q - 0.75) },
            { JPEG_QUALITYNORMAL,  std::abs (q - 0.5) },
            { JPEG_QUALITYAVERAGE, std::abs (q - 0.25) },
            { JPEG_QUALITYBAD,     std::abs (q - 0.1) },
        };

        auto best = choices[0];
        for (auto& c : choices)
            if (c.distance < best.distance)
                best = c;

        return best.flag | JPEG_OPTIMIZE | JPEG_SUBSAMPLING_420;
    }

    //==============================================================================
    std::unique_ptr<XImage> FreeImageLoader::load (const juce::String& path, ImageFileInfo* info, CMM::ICCProfileImpl* profile)
    {
        if (getPathExtension (path).equalsIgnoreCase (".bin"))
            return loadRawDump (path);

        ensureFreeImage();
        const auto file = imageFileFromPath (path);
        if (! file.existsAsFile())
        {
            logFailure (path, file.isDirectory() ? "it is a folder" : "it does not exist");
            return nullptr;
        }
        // A device or a pipe is never opened: a pipe would block the load, a device never ends.
        if (! isRegularFile (file))
        {
            logFailure (path, "it is not a regular file");
            return nullptr;
        }
        if (file.getSize() == 0)
        {
            logFailure (path, "the file is empty");
            return nullptr;
        }

        const auto utf8 = file.getFullPathName().toStdString();
        const FREE_IMAGE_FORMAT fif = recogniseFormat (file, path);
        if (fif == FIF_UNKNOWN || (fif != FIF_PSD && ! FreeImage_FIFSupportsReading (fif)))
        {
            logFailure (path, "its format is not known", "it is not an image");
            return nullptr;
        }

        // PSD files never reach FreeImage: its PSD reader copies negative lengths from valid files.
        if (fif == FIF_PSD)
        {
            auto* reader = PsdPictureReader::get();
            if (reader == nullptr)
            {
                logFailure (path, "PSD files are read by the program's PSD reader, which is not installed");
                return nullptr;
            }
            auto picture = reader->readMergedPicture (file.getFullPathName(), profile);
            if (picture != nullptr && info != nullptr)
            {
                info->flags |= ImageFileInfo::widthSet | ImageFileInfo::heightSet;
                info->width = picture->getWidth();
                info->height = picture->getHeight();
            }
            return picture;
        }

        // A JPEG reaches FreeImage from memory, without its metadata blocks; one cut short is
        // refused rather than shown with its missing part grey.
        std::unique_ptr<juce::MemoryBlock> jpeg;
        if (fif == FIF_JPEG)
        {
            juce::MemoryBlock bytes;
            if (file.getSize() >= 0xffffffffLL || ! file.loadFileAsData (bytes))
            {
                logFailure (path, "the file cannot be read");
                return nullptr;
            }
            bool complete = false;
            jpeg = std::make_unique<juce::MemoryBlock> (jpegWithoutMetadata (bytes, complete));
            if (jpeg->isEmpty())
            {
                logFailure (path, "its JPEG segments cannot be read");
                return nullptr;
            }
            if (! complete)
            {
                logFailure (path, "the JPEG data ends before the picture does (the file is cut short)");
                return nullptr;
            }
        }

        bool tiffHasProfile = false;
        if (! checkDeclaredSize (file, fif, utf8.c_str(), path, tiffHasProfile, jpeg.get()))
            return nullptr;

        // Every format is decoded by FreeImage, colour JPEGs by libjpeg itself with FreeImage's
        // settings (its errors end the load, they never escape it). JUCE's own PNG, JPEG and GIF
        // readers (over the system libpng and libjpeg) crash on damaged files, which a load must survive.
        PixelMemory::giveBackKeptBlocks();
        std::unique_ptr<XImage> image;
        juce::MemoryBlock jpegProfile;
        int decodedWidth = 0, decodedHeight = 0;   // the file's size, also when a sink made the picture

        if (jpeg != nullptr)
        {
            const auto decode = decodeColourJpeg (*jpeg, image, jpegProfile, ScopedDecodedRowSink::current(),
                                                 decodedWidth, decodedHeight);

            if (decode == JpegDecode::failed)
            {
                logFailure (path, "the file cannot be decoded", "it is damaged or cut short");
                return nullptr;
            }

            if (decode == JpegDecode::done)
                jpeg.reset();   // its pixels are in the picture; nothing more is read from it
        }

        FreeImageBitmap decoded;

        if (image == nullptr)
        {
            try
            {
                juce::MemoryBlock bytes;
                if (tiffHasProfile && file.getSize() < 0xffffffffLL && file.loadFileAsData (bytes) && hideTiffProfile (bytes))
                {
                    FreeImageMemory memory (FreeImage_OpenMemory (static_cast<BYTE*> (bytes.getData()), (DWORD) bytes.getSize()));
                    if (memory != nullptr)
                        decoded.reset (FreeImage_LoadFromMemory (fif, memory.get(), 0));
                }
                else if (jpeg != nullptr)
                {
                    // A JPEG with the accurate inverse DCT and smooth chroma upsampling: the fast mode
                    // is off by tens of levels at colour edges of 4:2:0 files.
                    FreeImageMemory memory (FreeImage_OpenMemory (static_cast<BYTE*> (jpeg->getData()), (DWORD) jpeg->getSize()));
                    if (memory != nullptr)
                        decoded.reset (FreeImage_LoadFromMemory (fif, memory.get(), JPEG_ACCURATE));
                }
                else if (! tiffHasProfile)
                {
                    decoded.reset (FreeImage_Load (fif, utf8.c_str(), 0));
                }
            }
            catch (...)
            {
                throw InvalidFileException (path);
            }

            if (! decoded)
            {
                logFailure (path, "the file cannot be decoded", "it is damaged or cut short");
                return nullptr;
            }
            if (! sizeIsLoadable (FreeImage_GetWidth (decoded.get()), FreeImage_GetHeight (decoded.get())))
            {
                logFailure (path, "its size is " + sizeText (FreeImage_GetWidth (decoded.get()), FreeImage_GetHeight (decoded.get())) + " pixels");
                return nullptr;
            }

            if (isOpaqueRgb (decoded.get()))
            {
                // The usual photo: copied straight from its 24-bit rows, without a 32-bit bitmap of
                // the whole picture beside both (a 24-megapixel JPEG would hold 96 MB more at once).
                image = copyFromRgbBitmap (decoded.get());
            }
            else
            {
                auto bits32 = to32Bits (decoded.get());
                if (! bits32)
                {
                    logFailure (path, "its pixels cannot be converted");
                    return nullptr;
                }
                image = copyFromBitmap (bits32.get());
            }
        }

        // The decoded bitmap is kept only for its colour profile.
        if (info == nullptr || profile == nullptr)
            decoded.reset();

        if (info != nullptr)
        {
            XmpToolkit::Session session;
            readXmp (path, *info);
        }

        // The profile is read again only as the format recognised above (its own reader for PNG
        // and TIFF files), never by a library reader the file was not checked for.
        if (info != nullptr && profile != nullptr)
        {
            if (! jpegProfile.isEmpty())
                takeProfile (jpegProfile.getData(), jpegProfile.getSize(), 0, profile, *info);
            else
                takeProfile (decoded.get(), fif, file, profile, *info);
        }

        if (info != nullptr)
        {
            info->flags |= ImageFileInfo::widthSet | ImageFileInfo::heightSet;
            info->width = decodedWidth > 0 ? decodedWidth : image->getWidth();
            info->height = decodedHeight > 0 ? decodedHeight : image->getHeight();
        }
        return image;
    }

    //==============================================================================
    bool FreeImageLoader::copyToFipImage (const XImage& image, FreeImageBitmap& bitmap, int bitsPerPixel)
    {
        const int w = image.getWidth(), h = image.getHeight();
        FreeImageBitmap dib (FreeImage_AllocateT (FIT_BITMAP, w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
        if (! dib)
            return false;

        for (int r = 0; r < h; ++r)
        {
            const auto* src = image.getLine (r);
            auto* dst = FreeImage_GetScanLine (dib.get(), h - 1 - r);

            for (int x = 0; x < w; ++x, dst += 4)
            {
                const auto word = src[x];
                const uint32_t a = word >> 24;
                dst[FI_RGBA_RED]   = unpremultiplyChannel ((word >> 16) & 0xff, a);
                dst[FI_RGBA_GREEN] = unpremultiplyChannel ((word >> 8) & 0xff, a);
                dst[FI_RGBA_BLUE]  = unpremultiplyChannel (word & 0xff, a);
                dst[FI_RGBA_ALPHA] = (BYTE) a;
            }
        }

        if (bitsPerPixel == 24 || bitsPerPixel == 8)
        {
            FreeImageBitmap rgb (FreeImage_ConvertTo24Bits (dib.get()));
            if (! rgb)
                return false;

            if (bitsPerPixel == 8)
            {
                FreeImageBitmap indexed (FreeImage_ColorQuantize (rgb.get(), FIQ_NNQUANT));
                if (! indexed)
                    return false;
                bitmap = std::move (indexed);
            }
            else
            {
                bitmap = std::move (rgb);
            }
            return true;
        }

        bitmap = std::move (dib);
        return true;
    }

    bool FreeImageLoader::save (const XImage& image, const juce::String& path, const ImageFileInfo* info, const ImageSaveOptions* options)
    {
        // A raw dump is the program's own format: the image-file library takes no part in it.
        if (getPathExtension (path).equalsIgnoreCase (".bin"))
            return saveRawDump (path, image);

        const std::shared_lock<std::shared_mutex> sl (registryLock());
        ensureFreeImage();
        if (path.isEmpty())
        {
            logSaveFailure (path, "no file name");
            return false;
        }

        const auto file = imageFileFromPath (path);
        if (file.isDirectory())
        {
            logSaveFailure (path, "a folder of that name exists");
            return false;
        }

        const int format = formatFromExtension (getPathExtension (path));
        const int bits = bitsPerPixelForFormat (format);
        const int w = image.getWidth(), h = image.getHeight();
        if (w < 1 || h < 1 || w > maxSideToSave || h > maxSideToSave || ! image.hasData())
        {
            logSaveFailure (path, "an image of " + sizeText (w, h) + " pixels cannot be written");
            return false;
        }

        const FREE_IMAGE_FORMAT fif = writerForFileName (file);
        if (fif == FIF_UNKNOWN || ! FreeImage_FIFSupportsWriting (fif) || ! FreeImage_FIFSupportsExportBPP (fif, bits))
        {
            logSaveFailure (path, "the format cannot be written with " + juce::String (bits) + " bits per pixel");
            return false;
        }

        FreeImageBitmap bitmap;
        if (! copyToFipImage (image, bitmap, bits))
        {
            logSaveFailure (path, "the pixels cannot be converted");
            return false;
        }

        if (info != nullptr && info->profileToEmbed != nullptr)
        {
            juce::MemoryBlock iccBytes;
            if (info->profileToEmbed->saveToMemoryBlock (iccBytes) && iccBytes.getSize() > 0)
                FreeImage_CreateICCProfile (bitmap.get(), iccBytes.getData(), (long) iccBytes.getSize());
        }

        // Encoded into memory, because the image-file library does not notice a short write to a
        // file; the bytes then go through the safe writer beside the target.
        FreeImageMemory encoded (FreeImage_OpenMemory());
        BYTE* bytes = nullptr;
        DWORD byteCount = 0;
        bool written = false;
        try
        {
            written = encoded != nullptr
                   && FreeImage_SaveToMemory (fif, bitmap.get(), encoded.get(), jpegSaveFlags (format, options)) != FALSE
                   && FreeImage_AcquireMemory (encoded.get(), &bytes, &byteCount) != FALSE
                   && bytes != nullptr && byteCount > 0;
        }
        catch (...)
        {
            written = false;
        }

        if (! written)
        {
            logSaveFailure (path, "the image-file library failed to write it");
            return false;
        }

        SafeFileWriter::Transaction transaction (file);
        juce::String error;
        if (! transaction.write (bytes, byteCount, &error))
        {
            logSaveFailure (path, error);
            return false;
        }

        // The metadata goes into the temporary file, so that the target is replaced only once.
        juce::int64 expectedSize = byteCount;
        if (info != nullptr)
        {
            bool xmpWritten = false;
            try
            {
                XmpToolkit::Session session;
                xmpWritten = writeXmp (transaction.getTemporaryFile().getFullPathName(), format, info,
                                       options != nullptr && options->targetExisted);
            }
            catch (const std::exception& e)
            {
                writeToLog ("XMP: no metadata written into \"" + path + "\": " + e.what());
            }

            // A failed metadata update may have left the temporary file half rewritten: the image
            // is written again without it, and the save still counts as done.
            if (xmpWritten)
                expectedSize = -1;
            else if (! transaction.write (bytes, byteCount, &error))
            {
                logSaveFailure (path, error);
                return false;
            }
        }

        if (! transaction.commit (expectedSize, &error))
        {
            logSaveFailure (path, error);
            return false;
        }
        return true;
    }

    //==============================================================================
    namespace
    {
        /** A raw dump through one checked transaction: the two sizes as little-endian words, then
            what `appendRows` appends (bodyBytes in all); the file is kept only whole. */
        bool writeRawDump (const juce::String& path, const juce::File& file, int width, int height, size_t bodyBytes,
                           const std::function<bool (SafeFileWriter::Transaction&, juce::String&)>& appendRows)
        {
            const juce::uint32 sizes[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) width),
                                            juce::ByteOrder::swapIfBigEndian ((juce::uint32) height) };
            SafeFileWriter::Transaction transaction (file);
            juce::String error;
            const bool written = transaction.begin (&error) && transaction.append (sizes, sizeof (sizes), &error)
                                 && appendRows (transaction, error);

            if (! written || ! transaction.commit ((juce::int64) sizeof (sizes) + (juce::int64) bodyBytes, &error))
            {
                logSaveFailure (path, error);
                return false;
            }
            return true;
        }
    }

    bool FreeImageLoader::saveRawDump (const juce::String& path, const XImage& image)
    {
        if (path.isEmpty())
            return false;

        const auto file = imageFileFromPath (path);
        if (file.isDirectory())
        {
            logSaveFailure (path, "a folder of that name exists");
            return false;
        }

        // The rows as they are in memory.
        const bool hasPixels = image.getWidth() > 0 && image.getHeight() > 0 && image.hasData();
        const size_t rowBytes = hasPixels ? (size_t) image.getWidth() * 4 : 0;
        return writeRawDump (path, file, image.getWidth(), image.getHeight(), rowBytes * (size_t) (hasPixels ? image.getHeight() : 0),
                             [&] (SafeFileWriter::Transaction& transaction, juce::String& error)
                             {
                                 bool written = true;
                                 for (int y = 0; written && hasPixels && y < image.getHeight(); ++y)
                                     written = transaction.append (image.getLine (y), rowBytes, &error);
                                 return written;
                             });
    }

    bool FreeImageLoader::saveRawDumpInBands (const juce::String& path, int width, int height, const RowSource& rows)
    {
        const auto file = imageFileFromPath (path);
        if (path.isEmpty() || file.isDirectory() || width < 1 || height < 1 || rows == nullptr)
        {
            logSaveFailure (path, file.isDirectory() ? "a folder of that name exists" : "no picture to write");
            return false;
        }

        const size_t rowBytes = (size_t) width * 4;
        return writeRawDump (path, file, width, height, rowBytes * (size_t) height,
                             [&] (SafeFileWriter::Transaction& transaction, juce::String& error)
                             {
                                 // Bands of about a mebibyte: each band's copy is still in the
                                 // processor's caches when it is written.
                                 const int bandRows = juce::jlimit (1, height, (int) ((1 << 20) / rowBytes));
                                 bool written = true;

                                 for (int y = 0; written && y < height; y += bandRows)
                                 {
                                     const int n = juce::jmin (bandRows, height - y);
                                     std::unique_ptr<XImage> band;
                                     try
                                     {
                                         band = rows (y, n);
                                     }
                                     catch (const std::exception& e)
                                     {
                                         error = e.what();
                                     }

                                     if (band == nullptr || band->getWidth() != width || band->getHeight() != n || ! band->hasData())
                                     {
                                         error = "rows " + juce::String (y) + " to " + juce::String (y + n - 1) + " cannot be had"
                                               + (error.isNotEmpty() ? " (" + error + ")" : juce::String());
                                         return false;
                                     }

                                     if ((size_t) band->getLineStride() == rowBytes)
                                         written = transaction.append (band->getLine (0), rowBytes * (size_t) n, &error);
                                     else
                                         for (int r = 0; written && r < n; ++r)
                                             written = transaction.append (band->getLine (r), rowBytes, &error);
                                 }
                                 return written;
                             });
    }

    std::unique_ptr<XImage> FreeImageLoader::loadRawDump (const juce::String& path)
    {
        const auto file = imageFileFromPath (path);
        juce::FileInputStream in (file);
        if (file.isDirectory() || ! in.openedOk())
        {
            logFailure (path, "the raw image file cannot be opened");
            return nullptr;
        }

        if (in.getTotalLength() < 8)
        {
            logFailure (path, "the raw image file has no header");
            return nullptr;
        }

        const juce::int64 w = in.readInt();
        const juce::int64 h = in.readInt();
        // The declared size must be backed by the file's own bytes before any memory is taken.
        if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() / 4 || w * h * 4 > in.getNumBytesRemaining())
        {
            logFailure (path, "the raw image file declares " + sizeText (w, h) + " pixels for "
                                 + juce::String (in.getNumBytesRemaining()) + " bytes");
            return nullptr;
        }

        auto image = std::make_unique<XImage> ((int) w, (int) h, false);
        const size_t rowBytes = (size_t) w * 4;
        for (int y = 0; y < (int) h; ++y)
        {
            if (in.read (image->getLine ((int) y), (int) rowBytes) != (int) rowBytes)
            {
                logFailure (path, "the raw image file is shorter than it says");
                return nullptr;
            }
        }
        return image;
    }
}
