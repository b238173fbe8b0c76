#include "foundation/FreeImageLoader.h"
#include "foundation/FreeImageBitmapCopies.h"
#include "foundation/FreeImageLibrary.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageFileProblems.h"
#include "foundation/ImageFileProfiles.h"
#include "foundation/ImageFileSniffing.h"
#include "foundation/TgaHeader.h"
#include "foundation/JpegDecoder.h"
#include "foundation/CacheSupportedObject.h"
#include "foundation/XmpToolkit.h"
#include "foundation/FolderHelpers.h"
#include "core/Log.h"

namespace quill
{
    using namespace imagefiles;

    juce::File imageFileFromPath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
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

    //==============================================================================
    // The steps of `load`, in their order.
    namespace
    {
        /** False (and logged) unless the path names a regular file with bytes in it. */
        bool isReadableImageFile (const juce::File& file, const juce::String& path)
        {
            if (! file.existsAsFile())
            {
                logFailure (path, file.isDirectory() ? "it is a folder" : "it does not exist");
                return false;
            }
            // A device or a pipe is never opened: a pipe would block the load, a device never ends.
            if (! isRegularFile (file))
            {
                logFailure (path, "it is not a regular file");
                return false;
            }
            if (file.getSize() == 0)
            {
                logFailure (path, "the file is empty");
                return false;
            }
            return true;
        }

        /** A PSD file's merged picture by the installed PSD reader. PSD files never reach
            FreeImage: its PSD reader copies negative lengths from valid files. */
        std::unique_ptr<XImage> loadPsdPicture (const juce::File& file, const juce::String& path, ImageFileInfo* info,
                                                CMM::ICCProfileImpl* profile)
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

        /** A JPEG reaches FreeImage from memory, without its metadata blocks; one cut short is
            refused rather than shown with its missing part grey. Null (and logged) when the
            file is refused. */
        std::unique_ptr<juce::MemoryBlock> readJpegWithoutMetadata (const juce::File& file, const juce::String& path)
        {
            juce::MemoryBlock bytes;
            if (file.getSize() >= 0xffffffffLL || ! file.loadFileAsData (bytes))
            {
                logFailure (path, "the file cannot be read");
                return nullptr;
            }
            bool complete = false;
            auto jpeg = std::make_unique<juce::MemoryBlock> (jpegWithoutMetadata (bytes, complete));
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
            return jpeg;
        }

        /** A TGA file that FreeImage would read with wrong pixels, as bytes it reads as the file
            says (TgaHeader::rewriteForLibrary); null for any other file, which is read as it is. */
        std::unique_ptr<juce::MemoryBlock> rewriteTgaForLibrary (const juce::File& file)
        {
            juce::uint8 bytes[18] = {};
            {
                juce::FileInputStream in (file);
                if (! in.openedOk() || in.read (bytes, 18) != 18)
                    return nullptr;
            }
            TgaHeader header;
            juce::MemoryBlock whole;
            if (header.read (bytes) != TgaHeader::Parse::ok || ! header.needsRewriteForLibrary()
                || file.getSize() >= 0xffffffffLL || ! file.loadFileAsData (whole))
                return nullptr;
            auto rewritten = std::make_unique<juce::MemoryBlock> (header.rewriteForLibrary (whole));
            return rewritten->isEmpty() ? nullptr : std::move (rewritten);
        }

        /** The file decoded by FreeImage: a TIFF with a colour profile from memory with the
            profile hidden, a JPEG from its bytes without metadata, a TGA rewritten for the
            library from those bytes, any other file from its path. Empty (and logged) when it
            cannot be decoded or is too large. A failure inside the image-file library throws
            InvalidFileException. */
        FreeImageBitmap decodeWithFreeImage (const juce::File& file, FREE_IMAGE_FORMAT fif, const std::string& utf8Path,
                                             const juce::String& path, bool tiffHasProfile, juce::MemoryBlock* jpeg,
                                             juce::MemoryBlock* tga)
        {
            FreeImageBitmap decoded;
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
                else if (tga != nullptr)
                {
                    FreeImageMemory memory (FreeImage_OpenMemory (static_cast<BYTE*> (tga->getData()), (DWORD) tga->getSize()));
                    if (memory != nullptr)
                        decoded.reset (FreeImage_LoadFromMemory (fif, memory.get(), 0));
                }
                else if (! tiffHasProfile)
                {
                    decoded.reset (FreeImage_Load (fif, utf8Path.c_str(), 0));
                }
            }
            catch (...)
            {
                throw InvalidFileException (path);
            }

            if (! decoded)
            {
                logFailure (path, "the file cannot be decoded", "it is damaged or cut short");
                return {};
            }
            if (! sizeIsLoadable (FreeImage_GetWidth (decoded.get()), FreeImage_GetHeight (decoded.get())))
            {
                logFailure (path, "its size is " + sizeText (FreeImage_GetWidth (decoded.get()), FreeImage_GetHeight (decoded.get())) + " pixels");
                return {};
            }
            return decoded;
        }

        /** The decoded bitmap as a picture; null (and logged) when its pixels cannot be converted. */
        std::unique_ptr<XImage> pictureFromBitmap (FIBITMAP* decoded, const juce::String& path)
        {
            // The usual photo: copied straight from its 24-bit rows, without a 32-bit bitmap of
            // the whole picture beside both (a 24-megapixel JPEG would hold 96 MB more at once).
            if (isOpaqueRgb (decoded))
                return copyFromRgbBitmap (decoded);

            auto bits32 = to32Bits (decoded);
            if (! bits32)
            {
                logFailure (path, "its pixels cannot be converted");
                return nullptr;
            }
            return copyFromBitmap (bits32.get());
        }

        /** The record of a file read: its XMP metadata, its colour profile when one is asked
            for (the JPEG's own when libjpeg decoded it, else as the format recognised reads it),
            and its size. */
        void fillFileRecord (ImageFileInfo& info, CMM::ICCProfileImpl* profile, const juce::String& path, const juce::File& file,
                             FREE_IMAGE_FORMAT fif, FIBITMAP* decoded, const juce::MemoryBlock& jpegProfile, int width, int height)
        {
            {
                XmpToolkit::Session session;
                FreeImageLoader::readXmp (path, info);
            }

            // The profile is read again only as the format recognised above (its own reader for PNG
            // and TIFF files), never by a library reader the file was not checked for.
            if (profile != nullptr)
            {
                if (! jpegProfile.isEmpty())
                    takeProfile (jpegProfile.getData(), jpegProfile.getSize(), 0, profile, info);
                else
                    takeProfile (decoded, fif, file, profile, info);
            }

            info.flags |= ImageFileInfo::widthSet | ImageFileInfo::heightSet;
            info.width = width;
            info.height = height;
        }
    }

    std::unique_ptr<XImage> FreeImageLoader::load (const juce::String& path, ImageFileInfo* info, CMM::ICCProfileImpl* profile)
    {
        if (getPathExtension (path).equalsIgnoreCase (".bin"))
            return loadRawDump (path);

        ensureFreeImage();
        const auto file = imageFileFromPath (path);
        if (! isReadableImageFile (file, path))
            return nullptr;

        const auto utf8 = file.getFullPathName().toStdString();
        const FREE_IMAGE_FORMAT fif = recogniseFormat (file, path);
        if (fif == FIF_UNKNOWN || (fif != FIF_PSD && ! FreeImage_FIFSupportsReading (fif)))
        {
            logFailure (path, "its format is not known", "it is not an image");
            return nullptr;
        }

        if (fif == FIF_PSD)
            return loadPsdPicture (file, path, info, profile);

        std::unique_ptr<juce::MemoryBlock> jpeg;
        if (fif == FIF_JPEG && (jpeg = readJpegWithoutMetadata (file, path)) == nullptr)
            return nullptr;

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
            auto tga = fif == FIF_TARGA ? rewriteTgaForLibrary (file) : nullptr;
            decoded = decodeWithFreeImage (file, fif, utf8, path, tiffHasProfile, jpeg.get(), tga.get());
            if (! decoded || (image = pictureFromBitmap (decoded.get(), path)) == nullptr)
                return nullptr;
        }

        // The decoded bitmap is kept only for its colour profile.
        if (info == nullptr || profile == nullptr)
            decoded.reset();

        if (info != nullptr)
            fillFileRecord (*info, profile, path, file, fif, decoded.get(), jpegProfile,
                            decodedWidth > 0 ? decodedWidth : image->getWidth(),
                            decodedHeight > 0 ? decodedHeight : image->getHeight());
        return image;
    }
}
