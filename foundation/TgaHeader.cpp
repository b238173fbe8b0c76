#include "foundation/TgaHeader.h"

namespace quill::imagefiles
{
    namespace
    {
        int read16 (const juce::uint8* p) noexcept   { return p[0] | (p[1] << 8); }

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
        if (mapType > 1 || ! knownType || ! knownDepth || (mapType == 1 && ! knownEntries))
            return Parse::unreadable;
        return Parse::ok;
    }

    juce::int64 TgaHeader::pixelDataOffset() const noexcept
    {
        const juce::int64 mapBytes = mapType == 1 ? (juce::int64) mapLength * entryBytes (mapEntryBits) : 0;
        return 18 + idLength + mapBytes;
    }

    juce::int64 TgaHeader::leastPixelBytes() const noexcept
    {
        const juce::int64 pixels = (juce::int64) width * height;
        const int bytesPerPixel = entryBytes (pixelBits);
        return isRunLength() ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
    }
}
