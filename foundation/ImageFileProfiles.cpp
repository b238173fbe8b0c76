/*
 * Finds the colour profile embedded in an image file and hands its bytes to the colour manager.
 * TIFF and PNG files are parsed here, the first with libtiff and the second chunk by chunk; other
 * formats rely on the profile attached to the decoded bitmap. Hiding the TIFF tag changes only a
 * copy of the file in memory, so the profile can still be read from the file on disk. The parsers
 * report a missing or malformed profile by returning false.
 */
#include "foundation/ImageFileProfiles.h"
#include "foundation/cmm/ColorManager.h"
#include <tiffio.h>
#include <zlib.h>
#include <cstring>

namespace quill::imagefiles
{
    namespace
    {
        juce::uint32 bigEndian32 (const juce::uint8* p) noexcept
        {
            // The casts come before the shifts because a byte of 0x80 or more, promoted to int,
            // would be shifted into the sign bit.
            return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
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
            // The data belongs to libtiff and goes away with TIFFClose, so it is copied first.
            if (found)
                profile = juce::MemoryBlock (data, count);
            TIFFClose (tif);
            return found;
        }
    }

    bool hideTiffProfile (juce::MemoryBlock& bytes)
    {
        auto* b = static_cast<juce::uint8*> (bytes.getData());
        const size_t size = bytes.getSize();
        // 16 bytes cover the longer BigTIFF header, whose directory offset fills bytes 8 to 15, so
        // the header reads below stay in bounds.
        if (size < 16 || ! ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')))
            return false;

        const bool little = b[0] == 'I';
        // Reads n bytes in the file's own byte order. It checks no bounds, so each caller must
        // have made sure that at + n lies within the data.
        auto read = [&] (size_t at, int n) -> juce::uint64
        {
            juce::uint64 v = 0;
            for (int i = 0; i < n; ++i)
                v |= (juce::uint64) b[at + (size_t) (little ? i : n - 1 - i)] << (8 * i);
            return v;
        };

        // 42 marks a classic TIFF and 43 a BigTIFF, which has wider offsets, entry counts and
        // directory entries.
        const auto version = read (2, 2);
        const bool big = version == 43;
        if (version != 42 && ! big)
            return false;

        const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
        const auto ifd = big ? read (8, 8) : read (4, 4);
        // Subtracting from size, not adding to ifd, keeps a huge offset from wrapping round and
        // passing the test.
        if (ifd > size || size - ifd < (size_t) countBytes)
            return false;

        const auto entries = read ((size_t) ifd, countBytes);
        const size_t first = (size_t) ifd + (size_t) countBytes;
        // The division avoids the overflow that entries * entryBytes could have with a 64-bit
        // count.
        if (entries > (size - first) / (size_t) entryBytes)
            return false;

        for (size_t i = 0; i < entries; ++i)
        {
            const size_t at = first + i * (size_t) entryBytes;
            if (read (at, 2) == TIFFTAG_ICCPROFILE)
            {
                // The tag goes from 0x8773 to 0x8772, stored as 72 87 in a little-endian file and
                // 87 72 in a big-endian one. The entry's type, count and value stay as they were.
                const juce::uint16 hidden = TIFFTAG_ICCPROFILE - 1;
                b[at + (little ? 0 : 1)] = (juce::uint8) (hidden & 0xff);
                b[at + (little ? 1 : 0)] = (juce::uint8) (hidden >> 8);
            }
        }
        // Also true when the directory has no profile tag and nothing was changed.
        return true;
    }

    bool readPngProfile (const juce::File& file, juce::MemoryBlock& profile)
    {
        constexpr size_t maxProfileBytes = 16 * 1024 * 1024;
        juce::MemoryBlock data;
        // The least that can be walked is the 8-byte signature and one empty chunk: 4 bytes each
        // of length, type and CRC.
        if (! file.loadFileAsData (data) || data.getSize() < 8 + 12)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const size_t size = data.getSize();
        for (size_t pos = 8; pos + 12 <= size;)
        {
            const size_t length = bigEndian32 (bytes + pos);
            // The loop condition guarantees pos + 12 <= size, so the subtraction cannot go below
            // zero.
            if (length > size - pos - 12)
                return false;
            const auto* type = bytes + pos + 4;
            const auto* body = type + 4;

            if (std::memcmp (type, "IDAT", 4) == 0 || std::memcmp (type, "IEND", 4) == 0)
                return false;   // the profile comes before the pixels or not at all

            if (std::memcmp (type, "iCCP", 4) == 0)
            {
                // A PNG chunk's CRC covers its type and its body but not its length field, hence
                // length + 4 from the type on.
                const auto crc = (juce::uint32) crc32 (0, type, (uInt) (length + 4));
                if (crc != bigEndian32 (body + length))
                    return false;

                // Name (1 to 79 bytes), NUL, compression method 0, then the zlib stream.
                size_t nameEnd = 0;
                while (nameEnd < length && nameEnd < 80 && body[nameEnd] != 0)
                    ++nameEnd;
                // The test of nameEnd + 2 must come before the read of the method byte, which it
                // keeps inside the chunk. For the name "sRGB" nameEnd is 4, the method is byte 5
                // and the stream starts at byte 6.
                if (nameEnd == 0 || nameEnd >= 80 || nameEnd + 2 > length || body[nameEnd + 1] != 0)
                    return false;

                z_stream z {};
                if (inflateInit (&z) != Z_OK)
                    return false;
                z.next_in = const_cast<Bytef*> (body + nameEnd + 2);
                z.avail_in = (uInt) (length - nameEnd - 2);

                juce::MemoryBlock out;
                int status = Z_OK;
                // Each round offers up to 64 KB more room. A stream that is cut short ends the
                // loop when inflate can make no progress and returns an error; one that reaches
                // the cap leaves with Z_OK. Both fail the Z_STREAM_END test below.
                while (status == Z_OK)
                {
                    const size_t done = out.getSize();
                    if (done >= maxProfileBytes)
                        break;
                    out.setSize (juce::jmin (maxProfileBytes, done + 65536));
                    z.next_out = static_cast<Bytef*> (out.getData()) + done;
                    z.avail_out = (uInt) (out.getSize() - done);
                    status = inflate (&z, Z_NO_FLUSH);
                    // Trims the block to what was really written: if the first round fills 3144 of
                    // 65536 bytes, avail_out is 62392 and the size becomes 3144.
                    out.setSize (done + (out.getSize() - done - z.avail_out));
                }
                inflateEnd (&z);
                if (status != Z_STREAM_END || out.getSize() == 0)
                    return false;
                // The caller's block is touched only here, so it keeps its contents on every
                // failure.
                profile = std::move (out);
                return true;
            }
            pos += length + 12;
        }
        return false;
    }

    void takeProfile (const void* data, size_t size, juce::uint16 flags, CMM::ICCProfileImpl* profile, ImageFileInfo& info)
    {
        CMM::ColorManager::getInstance()->loadProfileFromData (profile, flags, data, size);
        // Flag and text are cleared together, so the record does not announce a name that is no
        // longer there.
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
            // Returns even without a profile, so a TIFF never falls through to the bitmap's copy.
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

        // Reached only when the bitmap brought no usable profile, so the PNG file is read again
        // just in that case.
        if (fif == FIF_PNG && readPngProfile (file, own))
            takeProfile (own.getData(), own.getSize(), 0, profile, info);
    }
}
