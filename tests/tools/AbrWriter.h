#pragma once

// Writes Photoshop brush files (".abr") of versions 1, 2 and 6 from known tips, for the reader's
// tests, its fixtures and the fuzzer's seed corpus. Big-endian throughout.

#include "base/QuillJuce.h"
#include <vector>

namespace quill::test
{
    /** One brush record: a computed brush (no pixels) or a sampled tip of grey bytes. */
    struct AbrBrush
    {
        bool computed = false;
        int width = 0, height = 0;
        std::vector<juce::uint8> grey;   ///< width x height bytes (x 2 for depth 16), rows from the top
        bool compressed = false;
        int depth = 8;
        int left = 0, top = 0;           ///< where the rectangle starts (the size is what counts)

        /** A sampled tip whose bytes follow a simple pattern of the seed. */
        static AbrBrush sampled (int w, int h, int seed, bool compressed)
        {
            AbrBrush b;
            b.width = w;
            b.height = h;
            b.compressed = compressed;
            b.grey.resize ((size_t) (w * h));

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)   // runs along each row, so that packing has repeats
                    b.grey[(size_t) (y * w + x)] = (juce::uint8) ((seed * 37 + y * 11 + (x / 3) * 5) & 0xFF);

            return b;
        }

        static AbrBrush computedBrush()
        {
            AbrBrush b;
            b.computed = true;
            return b;
        }
    };

    class AbrBytes
    {
    public:
        void u8 (int v)        { data.push_back ((juce::uint8) v); }
        void i16 (int v)       { u8 (v >> 8); u8 (v); }
        void i32 (juce::int64 v) { u8 ((int) (v >> 24)); u8 ((int) (v >> 16)); u8 ((int) (v >> 8)); u8 ((int) v); }
        void bytes (const std::vector<juce::uint8>& b) { data.insert (data.end(), b.begin(), b.end()); }
        void text (const char* t) { while (*t != 0) u8 (*t++); }
        void zeros (size_t n)  { data.insert (data.end(), n, 0); }

        size_t size() const noexcept { return data.size(); }
        void putI32At (size_t offset, juce::int64 v)
        {
            data[offset] = (juce::uint8) (v >> 24);
            data[offset + 1] = (juce::uint8) (v >> 16);
            data[offset + 2] = (juce::uint8) (v >> 8);
            data[offset + 3] = (juce::uint8) v;
        }

        std::vector<juce::uint8> data;
    };

    /** PackBits as encoders write it: runs of 2 to 128 equal bytes as 1 - n, literals as n - 1. */
    inline std::vector<juce::uint8> packBits (const juce::uint8* p, size_t n)
    {
        std::vector<juce::uint8> out;
        size_t i = 0;

        while (i < n)
        {
            size_t run = 1;
            while (i + run < n && run < 128 && p[i + run] == p[i])
                ++run;

            if (run >= 2)
            {
                out.push_back ((juce::uint8) (1 - (int) run));
                out.push_back (p[i]);
                i += run;
                continue;
            }

            size_t start = i, lit = 0;
            while (i < n && lit < 128 && ! (i + 1 < n && p[i + 1] == p[i]))
            {
                ++i;
                ++lit;
            }

            if (lit == 0)   // a run of two begins here; take it as a literal pair's first byte
            {
                ++i;
                lit = 1;
            }

            out.push_back ((juce::uint8) (lit - 1));
            out.insert (out.end(), p + start, p + start + lit);
        }

        return out;
    }

    /** The rectangle, depth, compression and pixel data of a sampled tip. */
    inline void writeTipData (AbrBytes& out, const AbrBrush& b)
    {
        out.i32 (b.top);
        out.i32 (b.left);
        out.i32 (b.top + b.height);
        out.i32 (b.left + b.width);
        out.i16 (b.depth);
        out.u8 (b.compressed ? 1 : 0);

        if (! b.compressed)
        {
            out.bytes (b.grey);
            return;
        }

        const size_t rowBytes = (size_t) b.width * (b.depth == 16 ? 2 : 1);
        std::vector<std::vector<juce::uint8>> rows;

        for (int y = 0; y < b.height; ++y)
            rows.push_back (packBits (b.grey.data() + (size_t) y * rowBytes, rowBytes));

        for (auto& r : rows)
            out.i16 ((int) r.size());

        for (auto& r : rows)
            out.bytes (r);
    }

    /** A version 1 or 2 file. */
    inline std::vector<juce::uint8> writeAbrV1V2 (int version, const std::vector<AbrBrush>& brushes)
    {
        AbrBytes out;
        out.i16 (version);
        out.i16 ((int) brushes.size());

        for (auto& b : brushes)
        {
            AbrBytes body;

            if (b.computed)
            {
                body.zeros (14);   // misc, spacing, diameter, roundness, angle, hardness
                out.i16 (1);
            }
            else
            {
                body.i32 (0);       // misc
                body.i16 (25);      // spacing

                if (version == 2)
                {
                    body.i32 (3);   // name length in characters, two bytes each
                    body.i16 ('T'); body.i16 ('i'); body.i16 ('p');
                }

                body.u8 (1);        // antialias
                body.zeros (8);     // the bounds as shorts
                writeTipData (body, b);
                out.i16 (2);
            }

            out.i32 ((juce::int64) body.size());
            out.bytes (body.data);
        }

        return out.data;
    }

    /** A version 6 file of sub-version 1 or 2; computed brushes are not written. */
    inline std::vector<juce::uint8> writeAbrV6 (int subVersion, const std::vector<AbrBrush>& brushes)
    {
        AbrBytes out;
        out.i16 (6);
        out.i16 (subVersion);
        out.text ("8BIMsamp");
        const auto lengthAt = out.size();
        out.i32 (0);

        for (auto& b : brushes)
        {
            if (b.computed)
                continue;

            AbrBytes body;
            const char* key = "$1a2b3c";
            body.u8 ((int) std::strlen (key));
            body.text (key);
            body.zeros (subVersion == 1 ? 10 : 264);
            writeTipData (body, b);

            if (subVersion == 2)
                body.zeros (8);

            out.i32 ((juce::int64) body.size());
            out.bytes (body.data);
            out.zeros ((4 - body.size() % 4) % 4);
        }

        out.putI32At (lengthAt, (juce::int64) (out.size() - lengthAt - 4));
        return out.data;
    }
}
