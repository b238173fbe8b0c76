// The colour composers and the PackBits coders.
#include "PsdTestSupport.h"
#include "psd/PSDPackBits.h"

using namespace quill;

namespace
{
    // A channel id with one sample as stored bytes, high byte first. Ids 0, 1 and 2 carry red,
    // green and blue in mode 3, and -1 carries alpha.
    struct Sample { int id; std::vector<uint8_t> bytes; };

    // Runs one pixel through a fresh composer: reset to the base, feed the samples, then compose.
    // The default base is opaque white, so a case without an alpha sample comes out with alpha
    // 255.
    std::vector<int> compose (int mode, int depth, const std::vector<Sample>& samples, uint32_t base = 0xffffffffu)
    {
        auto composer = createColorComposer (mode, depth);
        // The base is packed with blue in the low byte and alpha in the top one, so 0x80336699
        // becomes 0x99, 0x66, 0x33, 0x80. Shifting keeps that order on any host.
        const uint8_t basePixel[4] = { (uint8_t) base, (uint8_t) (base >> 8), (uint8_t) (base >> 16), (uint8_t) (base >> 24) };
        composer->reset (basePixel);

        for (size_t i = 0; i < samples.size(); ++i)
            composer->setChannelSample (samples[i].id, (int) i, samples[i].bytes.data(), depth / 8, 100);

        uint8_t out[4];
        composer->composePixel (out);
        return { out[0], out[1], out[2], out[3] };   // B, G, R, A
    }

    // High byte first, as the composer is given its samples: 0.5f is 0x3f000000 and gives 0x3f, 0,
    // 0, 0.
    std::vector<uint8_t> f32 (float v)
    {
        auto bits = std::bit_cast<uint32_t> (v);
        return { (uint8_t) (bits >> 24), (uint8_t) (bits >> 16), (uint8_t) (bits >> 8), (uint8_t) bits };
    }
}

TEST (PSDComposers, PixelsAsTheyCompose)
{
    struct Case { const char* what; int mode, depth; std::vector<Sample> samples; std::vector<int> bgra; };
    // Expected colours are premultiplied and listed blue first, so red 200 at alpha 128 stands
    // third as 100. White at alpha 128 is 127, not 128, while alpha 255 leaves 90 unchanged. CMYK
    // samples are inverted: 255 is no ink, 0 full ink. Float 0.5 is 127.5 of 255 and rounds up to
    // 128.
    const Case cases[] = {
        { "RGB with alpha 128", 3, 8, { { 0, { 200 } }, { 1, { 100 } }, { 2, { 50 } }, { -1, { 128 } } }, { 25, 50, 100, 128 } },
        { "alpha 0", 3, 8, { { 0, { 200 } }, { 1, { 100 } }, { 2, { 50 } }, { -1, { 0 } } }, { 0, 0, 0, 0 } },
        { "opaque RGB", 3, 8, { { 0, { 1 } }, { 1, { 2 } }, { 2, { 3 } } }, { 3, 2, 1, 255 } },
        { "16-bit keeps the high byte", 3, 16, { { 0, { 0x12, 0x34 } }, { 1, { 0, 0xff } }, { 2, { 0xff, 0 } } }, { 0xff, 0, 0x12, 255 } },
        { "32-bit floats, clamped", 3, 32, { { 0, f32 (0.5f) }, { 1, f32 (-0.25f) }, { 2, f32 (7.0f) } }, { 255, 0, 128, 255 } },
        { "32-bit alpha", 3, 32, { { 0, f32 (1.0f) }, { 1, f32 (1.0f) }, { 2, f32 (1.0f) }, { -1, f32 (0.5f) } }, { 127, 127, 127, 128 } },
        { "CMYK no ink", 4, 8, { { 0, { 255 } }, { 1, { 255 } }, { 2, { 255 } }, { 3, { 255 } } }, { 255, 255, 255, 255 } },
        { "CMYK full black", 4, 16, { { 0, { 255, 0 } }, { 1, { 255, 0 } }, { 2, { 255, 0 } }, { 3, { 0, 0 } } }, { 0, 0, 0, 255 } },
        { "CMYK alpha", 4, 8, { { 0, { 255 } }, { 1, { 255 } }, { 2, { 255 } }, { 3, { 255 } }, { -1, { 128 } } }, { 127, 127, 127, 128 } },
        { "grey with alpha", 1, 8, { { 0, { 90 } }, { -1, { 255 } } }, { 90, 90, 90, 255 } },
        { "grey, half alpha", 1, 16, { { 0, { 200, 1 } }, { -1, { 128, 7 } } }, { 100, 100, 100, 128 } },
        { "grey from the base pixel", 1, 8, {}, { 25, 25, 25, 128 } },   // the base's red, premultiplied
    };

    // The label picks the base, so renaming that case would hand it the white base and make it
    // fail. Wrapping it in juce::String compares the text rather than two pointers.
    for (auto& c : cases)
        EXPECT_EQ (compose (c.mode, c.depth, c.samples, juce::String (c.what) == "grey from the base pixel" ? 0x80336699u : 0xffffffffu), c.bgra) << c.what;
}

TEST (PSDComposers, OnlyKnownModesAndDepths)
{
    // Each pair has one bad half: modes 2, 9 and 0 come with a good depth, modes 3 and 4 with a
    // bad one.
    for (auto [mode, depth] : { std::pair { 2, 8 }, { 9, 8 }, { 3, 1 }, { 4, 24 }, { 0, 8 } })
        EXPECT_THROW (createColorComposer (mode, depth), PSDFileUnsupportedColorSpaceException) << mode << "/" << depth;

    for (auto [mode, depth] : { std::pair { 1, 8 }, { 1, 16 }, { 1, 32 }, { 3, 8 }, { 3, 16 }, { 3, 32 }, { 4, 8 }, { 4, 16 }, { 4, 32 } })
        EXPECT_NO_THROW (createColorComposer (mode, depth)) << mode << "/" << depth;
}

TEST (PSDPackBits, EncodersAAndB)
{
    // A header n from 0 up means n + 1 literal bytes follow; a negative n means the next byte
    // repeats 1 - n times. The encoders differ on a row that is just a pair: A writes a run, B a
    // literal. Inside a literal both leave a pair alone, since splitting 1, 2, 2, 3 would take six
    // bytes instead of five.
    struct Case { std::vector<uint8_t> row; std::vector<int> a, b; };
    std::vector<uint8_t> equal200 (200, 9);
    const Case cases[] = {
        { { 5, 5 }, { -1, 5 }, { 1, 5, 5 } },
        { { 7 }, { 0, 7 }, { 0, 7 } },
        { { 1, 2, 2, 3 }, { 3, 1, 2, 2, 3 }, { 3, 1, 2, 2, 3 } },
        { { 1, 2, 2, 2, 3 }, { 0, 1, -2, 2, 0, 3 }, { 0, 1, -2, 2, 0, 3 } },
    };

    auto packed = [] (const std::vector<uint8_t>& row, bool a)
    {
        std::vector<uint8_t> out (maxPackBitsSize (row.size()));
        auto n = a ? encodePackBitsA (row.data(), row.size(), out.data()) : encodePackBitsB (row.data(), row.size(), out.data());
        std::vector<int> result;
        // Values from 128 up turn negative so that headers read as signed. Data bytes get the same
        // treatment, so rows in the table must stay below 128.
        for (size_t i = 0; i < n; ++i)
            result.push_back ((int8_t) out[i] < 0 ? (int8_t) out[i] : out[i]);
        return result;
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (packed (c.row, true), c.a);
        EXPECT_EQ (packed (c.row, false), c.b);
    }

    // One run holds at most 128 bytes, so 200 splits into 128 (-127) and 72 (-71).
    for (bool a : { true, false })
        EXPECT_EQ (packed (equal200, a), (std::vector<int> { -127, 9, -71, 9 }));

    // Round trips within the size bound, for rows that mix runs and literals of every length.
    juce::Random random (42);

    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<uint8_t> row ((size_t) random.nextInt (700) + 1);
        // Three bytes in four are 3 or 4, which makes short runs likely; the rest can take any
        // value and break them up.
        for (auto& v : row)
            v = (uint8_t) (random.nextInt (4) == 0 ? random.nextInt (256) : (random.nextBool() ? 3 : 4));

        for (bool a : { true, false })
        {
            std::vector<uint8_t> out (maxPackBitsSize (row.size()));
            auto n = a ? encodePackBitsA (row.data(), row.size(), out.data()) : encodePackBitsB (row.data(), row.size(), out.data());
            ASSERT_LE (n, maxPackBitsSize (row.size()));
            // Filled with a non-zero value so that bytes the decoder fails to write don't pass as
            // decoded zeros.
            std::vector<uint8_t> back (row.size(), 0xaa);
            decodePackBitsRow (out.data(), n, back.data(), back.size());
            ASSERT_EQ (back, row);
        }
    }
}

TEST (PSDPackBits, Decoding)
{
    struct Case { std::vector<uint8_t> packed; size_t rowBytes; std::vector<uint8_t> row; };
    const Case cases[] = {
        { { 0x80, 1, 1, 2 }, 3, { 1, 2, 0 } },          // -128 is a no-op; a short row stays zero
        { { 0xfe, 7 }, 5, { 7, 7, 7, 0, 0 } },
        { { 0x81, 7 }, 4, { 7, 7, 7, 7 } },              // a run cut at the row end
        { { 4, 1, 2 }, 4, { 1, 2, 0, 0 } },              // a literal longer than its data
        { { 0xff }, 2, { 0, 0 } },                       // a run without its byte
    };

    for (auto& c : cases)
    {
        // The row starts at zero, so the zeros expected after short input hold whether the decoder
        // clears the tail or leaves it untouched.
        std::vector<uint8_t> row (c.rowBytes, 0);
        decodePackBitsRow (c.packed.data(), c.packed.size(), row.data(), row.size());
        EXPECT_EQ (row, c.row);
    }
}
