/*
 * Saves an image through the FreeImage library, or hands it to the raw dump writer when the
 * extension is .bin. The pixels are converted to the layout and bit depth the format wants, given
 * a colour profile if the caller supplies one, and encoded into a memory stream. Those bytes go
 * into a transaction's temporary file, where metadata may be added before the commit replaces the
 * target. Failures up to the commit are logged and return false, but missing metadata alone does
 * not fail the save.
 */
#include "foundation/FreeImageLoader.h"
#include "foundation/FreeImageLibrary.h"
#include "foundation/ImageFileProblems.h"
#include "foundation/ImageFileSniffing.h"
#include "foundation/Premultiply.h"
#include "foundation/XmpToolkit.h"
#include "foundation/cmm/ColorManager.h"
#include "io/SafeFileWriter.h"
#include "core/Log.h"
#include <cmath>

namespace quill
{
    using namespace imagefiles;

    namespace
    {
        /** The library's writer for a file name, as its own lookup by name finds it. That lookup
            splits each format's extension list with strtok, whose one place in the process is
            shared by every thread: two saves at once read each other's freed copies. */
        FREE_IMAGE_FORMAT writerForFileName (const juce::File& file)
        {
            // getFileExtension gives ".jpg" with its dot, while the library's names and lists have
            // none.
            const auto extension = file.getFileExtension().fromFirstOccurrenceOf (".", false, false);
            if (extension.isEmpty())
                return FIF_UNKNOWN;

            // Formats are tried in the library's own order and the first match wins, with disabled
            // ones passed over. For "jpg" the name "JPEG" does not match, but an entry of that
            // format's comma-separated list does.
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
    }

    // Picks the library's quality step nearest to the requested value. For 0.6 the distances are
    // 0.4, 0.15, 0.1, 0.35 and 0.5, so JPEG_QUALITYNORMAL is chosen. Other formats, or a call
    // without options, get 0, the library's default. The first distance is capped at 1.0, so a
    // value below -0.9 ends at JPEG_QUALITYSUPERB instead of at the lowest step.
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

        // The comparison is strict, so a tie keeps the earlier, better quality: 0.625 lies 0.125
        // from both 0.75 and 0.5 and gives JPEG_QUALITYGOOD.
        auto best = choices[0];
        for (auto& c : choices)
            if (c.distance < best.distance)
                best = c;

        return best.flag | JPEG_OPTIMIZE | JPEG_SUBSAMPLING_420;
    }

    // Builds a 32-bit bitmap first, whatever depth is wanted, and reduces it afterwards. `bitmap`
    // is assigned only on success, so a failed allocation or conversion leaves the caller's bitmap
    // as it was.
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
                // XImage words hold alpha in the top byte and colours already multiplied by it;
                // the file formats expect plain colours, so each channel is divided back. The
                // FI_RGBA indices put the bytes in the order the library uses on this platform.
                const uint32_t a = word >> 24;
                dst[FI_RGBA_RED]   = unpremultiplyChannel ((word >> 16) & 0xff, a);
                dst[FI_RGBA_GREEN] = unpremultiplyChannel ((word >> 8) & 0xff, a);
                dst[FI_RGBA_BLUE]  = unpremultiplyChannel (word & 0xff, a);
                dst[FI_RGBA_ALPHA] = (BYTE) a;
            }
        }

        if (bitsPerPixel == 24 || bitsPerPixel == 8)
        {
            // This step drops the alpha channel without blending against a background. The 8-bit
            // path needs it too, because the NNQUANT quantizer works on 24-bit pixels. Depths
            // other than 24 and 8 keep the 32-bit bitmap.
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

        // The lock is shared, so several saves can run side by side; this is why writerForFileName
        // must not touch process-wide state.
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

        // Checked before the conversion, so that a format without a writer, or one that does not
        // take this bit depth, costs no pixel work.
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
            // The library copies the profile into the bitmap, so iccBytes may go out of scope.
            // When the profile cannot be serialised, the picture is saved without one.
            if (info->profileToEmbed->saveToMemoryBlock (iccBytes) && iccBytes.getSize() > 0)
                FreeImage_CreateICCProfile (bitmap.get(), iccBytes.getData(), (long) iccBytes.getSize());
        }

        // Encoded into memory, because the image-file library does not notice a short write to a
        // file; the bytes then go through the safe writer beside the target.
        FreeImageMemory encoded (FreeImage_OpenMemory());
        // After FreeImage_AcquireMemory this points into the stream's own buffer, so `encoded`
        // must stay open and unchanged until the last transaction.write below, including the
        // rewrite after failed metadata.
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
                // The session lives only for this block, so it has ended before the temporary file
                // is rewritten or committed.
                XmpToolkit::Session session;
                xmpWritten = writeXmp (transaction.getTemporaryFile().getFullPathName(), format, info,
                                       options != nullptr && options->targetExisted);
            }
            catch (const std::exception& e)
            {
                // Only logged: xmpWritten is still false, which leads to the rewrite below.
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

        // After a metadata update the final length is no longer byteCount, hence the -1; otherwise
        // the commit is given the exact encoded size.
        if (! transaction.commit (expectedSize, &error))
        {
            logSaveFailure (path, error);
            return false;
        }
        return true;
    }
}
