#include "foundation/BrushTipRaster.h"
#include "foundation/XImage.h"

namespace quill
{
    bool unpackPackBits (const juce::uint8* source, int sourceSize,
                         std::unique_ptr<juce::uint8[]>* buffer, int* unpackedSize)
    {
        if (buffer == nullptr || *buffer != nullptr)
            return false;

        const auto size = (source != nullptr && sourceSize > 0) ? (size_t) sourceSize : (size_t) 0;

        // A read past the end gives 0, as a copy packet cut off by the end of the data is
        // completed with zeros.
        auto byteAt = [source, size] (size_t i) -> juce::uint8 { return i < size ? source[i] : 0; };

        juce::MemoryOutputStream out (256);
        size_t pos = 0;

        while (pos + 1 < size)
        {
            const auto n = (int) (juce::int8) source[pos++];

            if (n >= 0)
            {
                for (int i = 0; i <= n; ++i)
                    out.writeByte ((char) byteAt (pos++));
            }
            else
            {
                out.writeRepeatedByte (byteAt (pos++), (size_t) (1 - n));
            }
        }

        const auto length = out.getDataSize();
        auto result = std::make_unique<juce::uint8[]> (length);

        if (length > 0)
            std::memcpy (result.get(), out.getData(), length);

        if (unpackedSize != nullptr)
            *unpackedSize = (int) length;

        *buffer = std::move (result);
        return true;
    }

    bool greyBytesToImage (const juce::uint8* greyBytes, XImage* image)
    {
        if (greyBytes == nullptr || image == nullptr || ! image->hasData())
            return true;

        const auto width = image->getWidth();
        const auto height = image->getHeight();

        for (int y = 0; y < height; ++y)
        {
            auto* row = image->getLine (y);
            const auto* grey = greyBytes + (size_t) y * (size_t) width;

            for (int x = 0; x < width; ++x)
                row[x] = 0xFF000000u + (juce::uint32) grey[x] * 0x010101u;
        }

        return true;
    }
}
