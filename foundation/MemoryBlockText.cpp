#include "foundation/MemoryBlockText.h"

namespace quill
{
    namespace
    {
        const char encodingTable[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

        // Indexed by character - 43, as the class library decodes; entries for characters outside
        // the alphabet are 0.
        const signed char decodingTable[] =
        {
            63, 0, 0, 0, 0, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0, 0, 0, 0, 0, 0, 0,
            1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
            0, 0, 0, 0, 0, 0, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52
        };
    }

    juce::String encodeMemoryBlockText (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);
        const size_t numChars = (numBytes * 8 + 5) / 6;

        std::string out = std::to_string (numBytes);
        out.reserve (out.size() + 1 + numChars);
        out += '.';

        size_t i = 0;

        // Three bytes make four characters, lowest bits first.
        for (; i + 3 <= numBytes; i += 3)
        {
            const juce::uint32 v = (juce::uint32) bytes[i] | ((juce::uint32) bytes[i + 1] << 8) | ((juce::uint32) bytes[i + 2] << 16);
            out += encodingTable[v & 63];
            out += encodingTable[(v >> 6) & 63];
            out += encodingTable[(v >> 12) & 63];
            out += encodingTable[(v >> 18) & 63];
        }

        if (i < numBytes)
        {
            juce::uint32 v = bytes[i];
            if (i + 1 < numBytes)
                v |= (juce::uint32) bytes[i + 1] << 8;

            const size_t remainingChars = numChars - (i / 3) * 4;
            for (size_t c = 0; c < remainingChars; ++c)
                out += encodingTable[(v >> (6 * c)) & 63];
        }

        return juce::String (out.data(), out.size());   // plain ASCII
    }

    juce::String encodeMemoryBlockText (const juce::MemoryBlock& block)
    {
        return encodeMemoryBlockText (block.getData(), block.getSize());
    }

    bool decodeMemoryBlockText (juce::StringRef text, juce::MemoryBlock& result)
    {
        result.reset();

        auto p = text.text;
        juce::uint64 declared = 0;
        int digits = 0;

        while (*p >= '0' && *p <= '9')
        {
            declared = declared * 10 + (juce::uint64) (*p - '0');
            if (declared > ((juce::uint64) 1 << 40))
                return false;
            ++p;
            ++digits;
        }

        if (digits == 0 || *p != '.')
            return false;

        ++p;

        // Count the characters that carry bits before trusting the declared length.
        juce::uint64 numSymbols = 0;
        for (auto q = p; ! q.isEmpty(); ++q)
            if (juce::isPositiveAndBelow ((int) *q - 43, (int) sizeof (decodingTable)))
                ++numSymbols;

        if (declared > (numSymbols * 6) / 8 + 1)
            return false;

        result.setSize ((size_t) declared, true);
        auto* out = static_cast<juce::uint8*> (result.getData());
        const juce::uint64 totalBits = declared * 8;

        juce::uint64 bitPos = 0;
        for (; ! p.isEmpty() && bitPos < totalBits; ++p)
        {
            const int index = (int) *p - 43;
            if (! juce::isPositiveAndBelow (index, (int) sizeof (decodingTable)))
                continue;

            const juce::uint32 bits = (juce::uint32) decodingTable[index];
            const size_t byte = (size_t) (bitPos >> 3);
            const int shift = (int) (bitPos & 7);

            out[byte] |= (juce::uint8) (bits << shift);
            if (shift > 2 && byte + 1 < (size_t) declared)
                out[byte + 1] |= (juce::uint8) (bits >> (8 - shift));

            bitPos += 6;
        }

        return true;
    }
}
