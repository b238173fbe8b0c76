/*
 * Checks a TGA header, works out where its pixels lie and how many bytes they need at least, and
 * rebuilds files whose colour map the image library would misread. The other methods rely on the
 * fields that read() fills, so it must run first, and rewriteForLibrary() must get the same file's
 * bytes.
 */
#include "foundation/TgaHeader.h"
#include <cstring>

namespace quill::imagefiles
{
    namespace
    {
        // Low byte first: the bytes 0x40, 0x01 give 320.
        int read16 (const juce::uint8* p) noexcept   { return p[0] | (p[1] << 8); }

        void write16 (juce::uint8* p, int value) noexcept
        {
            p[0] = (juce::uint8) (value & 0xff);
            p[1] = (juce::uint8) ((value >> 8) & 0xff);
        }

        // Rounds up to whole bytes, so 15 bits take 2.
        int entryBytes (int bits) noexcept   { return (bits + 7) / 8; }
    }

    TgaHeader::Parse TgaHeader::read (const juce::uint8* h)
    {
        idLength = h[0];
        mapType = h[1];
        imageType = h[2];
        mapFirst = read16 (h + 3);
        mapLength = read16 (h + 5);
        mapEntryBits = h[7];
        width = read16 (h + 12);
        height = read16 (h + 14);
        pixelBits = h[16];

        const bool knownType = imageType == 1 || imageType == 2 || imageType == 3
                            || imageType == 9 || imageType == 10 || imageType == 11;
        const bool knownDepth = pixelBits == 8 || pixelBits == 15 || pixelBits == 16 || pixelBits == 24 || pixelBits == 32;
        const bool knownEntries = mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 || mapEntryBits == 32;
        // The entry size matters only when a map is present; without one, any value there is
        // accepted.
        if (mapType > 1 || ! knownType || ! knownDepth || (mapType == 1 && ! knownEntries))
            return Parse::unreadable;
        if (isColourMapped() && (mapType != 1 || mapLength == 0 || pixelBits != 8))
            return Parse::unsupported;
        return Parse::ok;
    }

    juce::int64 TgaHeader::pixelDataOffset() const noexcept
    {
        // A map of 256 entries of 24 bits and no image ID puts the pixels at 18 + 768 = 786.
        const juce::int64 mapBytes = mapType == 1 ? (juce::int64) mapLength * entryBytes (mapEntryBits) : 0;
        return 18 + idLength + mapBytes;
    }

    juce::int64 TgaHeader::leastPixelBytes() const noexcept
    {
        // Two 16-bit sides can multiply beyond the range of int, hence the 64-bit product.
        const juce::int64 pixels = (juce::int64) width * height;
        const int bytesPerPixel = entryBytes (pixelBits);
        // For 130 pixels of 24 bits, run-length data needs at least 2 packets of 4 bytes, 8 in
        // all, against 390 bytes stored plainly.
        return isRunLength() ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
    }

    bool TgaHeader::needsRewriteForLibrary() const noexcept
    {
        if (mapType != 1)
            return false;
        return ! isColourMapped() || mapFirst != 0 || mapEntryBits == 15;
    }

    juce::MemoryBlock TgaHeader::rewriteForLibrary (const juce::MemoryBlock& file) const
    {
        const auto* in = static_cast<const juce::uint8*> (file.getData());
        const juce::int64 mapStart = 18 + idLength, pixelsStart = pixelDataOffset();
        // This check covers every read of the header, ID and map below, as they all lie before
        // pixelsStart.
        if ((juce::int64) file.getSize() < pixelsStart)
            return {};

        juce::uint8 header[18];
        std::memcpy (header, in, 18);
        juce::MemoryOutputStream out (file.getSize() + 1024);

        if (! isColourMapped())
        {
            // The map means nothing to a picture that is not colour-mapped: it goes.
            header[1] = 0;
            write16 (header + 3, 0);
            write16 (header + 5, 0);
            header[7] = 0;
            out.write (header, 18);
            out.write (in + 18, (size_t) idLength);
        }
        else
        {
            // All 256 entries an 8-bit index reaches, each where the file puts it.
            const int bytesPerEntry = entryBytes (mapEntryBits);
            write16 (header + 3, 0);
            write16 (header + 5, 256);
            header[7] = (juce::uint8) (bytesPerEntry * 8);   // 15-bit entries are 16-bit ones with the top bit unused
            out.write (header, 18);
            out.write (in + 18, (size_t) idLength);

            const juce::uint8 zero[4] = {};
            for (int index = 0; index < 256; ++index)
            {
                // With mapFirst = 16 and mapLength = 32, indexes 16 to 47 take the file's entries
                // 0 to 31 and the others become zero. Padding the map this way lets the pixel
                // indexes stay unchanged.
                const int entry = index - mapFirst;
                if (entry >= 0 && entry < mapLength)
                    out.write (in + mapStart + (juce::int64) entry * bytesPerEntry, (size_t) bytesPerEntry);
                else
                    out.write (zero, (size_t) bytesPerEntry);
            }
        }

        // Everything after the map is copied as it is, including any footer, which is why the
        // signature is looked for at the end of the new block.
        out.write (in + pixelsStart, file.getSize() - (size_t) pixelsStart);

        juce::MemoryBlock rewritten (out.getData(), out.getDataSize());
        static constexpr char signature[] = "TRUEVISION-XFILE.";
        const size_t signatureBytes = sizeof (signature);   // with its closing zero
        auto* bytes = static_cast<juce::uint8*> (rewritten.getData());
        const size_t size = rewritten.getSize();
        // The size test comes first so that the comparison cannot start before the block; 18 + 26
        // is the header plus a whole footer.
        if (size >= 18 + 26 && std::memcmp (bytes + size - signatureBytes, signature, signatureBytes) == 0)
            std::memset (bytes + size - signatureBytes, 0, signatureBytes);
        return rewritten;
    }
}
