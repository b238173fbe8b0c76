/*
 * Checks the two steps from packed brush data to pixels: expanding PackBits packets into a new
 * array, and writing grey bytes into an image as opaque grey. The unpacker takes an empty owner
 * and fills in the array and its size; when it refuses, both stay as they were. Cut-off input is
 * not refused but gives a shorter or zero-filled result.
 */
#include "foundation/BrushTipRaster.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>
#include <vector>

namespace quill
{
    namespace
    {
        // Takes ints so that the cases can be written as plain numbers; each must fit a byte.
        std::vector<int> unpack (std::vector<int> bytes)
        {
            std::vector<juce::uint8> source (bytes.begin(), bytes.end());
            std::unique_ptr<juce::uint8[]> buffer;
            int size = -1;
            EXPECT_TRUE (unpackPackBits (source.data(), (int) source.size(), &buffer, &size));
            EXPECT_NE (buffer, nullptr);   // an array is handed out even for no bytes
            return std::vector<int> (buffer.get(), buffer.get() + size);
        }
    }

    TEST (BrushTipRaster, UnpacksPackets)
    {
        struct Case { std::vector<int> in, out; };

        // A header n below 128 copies the next n + 1 bytes, and one above 128 repeats the next
        // byte 257 - n times, so 254 gives three. In the last case 1 copies 10 and 20, 255 doubles
        // 30, and 0 copies 40.
        const std::vector<Case> cases {
            { { 2, 65, 66, 67 },         { 65, 66, 67 } },
            { { 254, 7 },                { 7, 7, 7 } },
            { { 0, 5, 7 },               { 5 } },             // the lone last byte is never read
            { { 3, 1, 2 },               { 1, 2, 0, 0 } },    // a cut-off copy packet is zero-filled
            { {},                        {} },
            { { 9 },                     {} },
            { { 1, 10, 20, 255, 30, 0, 40 }, { 10, 20, 30, 30, 40 } },
        };

        for (const auto& c : cases)
            EXPECT_EQ (unpack (c.in), c.out);
    }

    TEST (BrushTipRaster, MinusOneHundredTwentyEightRepeats129Times)
    {
        // PackBits readers commonly skip header 128 as a no-op; here it is a repeat like the
        // others, 257 - 128 = 129.
        auto out = unpack ({ 128, 9 });
        ASSERT_EQ (out.size(), 129u);
        for (auto v : out)
            EXPECT_EQ (v, 9);
    }

    TEST (BrushTipRaster, RefusesMissingOrOccupiedBuffer)
    {
        const juce::uint8 source[] = { 254, 7 };
        // An arbitrary start value that shows a refused call does not write the size.
        int size = 42;
        EXPECT_FALSE (unpackPackBits (source, 2, nullptr, &size));
        EXPECT_EQ (size, 42);

        auto existing = std::make_unique<juce::uint8[]> (1);
        auto* kept = existing.get();
        EXPECT_FALSE (unpackPackBits (source, 2, &existing, &size));
        EXPECT_EQ (existing.get(), kept);
        EXPECT_EQ (size, 42);

        std::unique_ptr<juce::uint8[]> fresh;
        // A null source counts as empty whatever length is given: the call succeeds with size 0.
        EXPECT_TRUE (unpackPackBits (nullptr, 5, &fresh, &size));
        EXPECT_EQ (size, 0);
    }

    TEST (BrushTipRaster, LongestExpansionStaysInsideTheArray)
    {
        // Every packet at its largest: 2 source bytes give 129 output bytes.
        std::vector<juce::uint8> source;
        for (int i = 0; i < 1000; ++i)
        {
            source.push_back (128);
            source.push_back ((juce::uint8) i);
        }

        std::unique_ptr<juce::uint8[]> buffer;
        int size = 0;
        ASSERT_TRUE (unpackPackBits (source.data(), (int) source.size(), &buffer, &size));
        ASSERT_EQ (size, 129000);
        // The last value pushed is 999 cut to a byte, 231, so this also shows that the final
        // packet was expanded.
        EXPECT_EQ (buffer[128999], (juce::uint8) 999);
    }

    TEST (BrushTipRaster, GreyBytesBecomeOpaqueGrey)
    {
        const juce::uint8 grey[] = { 0, 128, 255, 64, 99 };   // the fifth byte is not read
        XImage image (2, 2, false);
        EXPECT_TRUE (greyBytesToImage (grey, &image));

        EXPECT_EQ (image.getPixelWord (0, 0), 0xFF000000u);
        EXPECT_EQ (image.getPixelWord (1, 0), 0xFF808080u);
        EXPECT_EQ (image.getPixelWord (0, 1), 0xFFFFFFFFu);
        EXPECT_EQ (image.getPixelWord (1, 1), 0xFF404040u);
    }

    TEST (BrushTipRaster, WideImageRowsDoNotOverlap)
    {
        std::vector<juce::uint8> grey (7 * 3);
        // The largest value is 20 * 10 = 200, so no two bytes are equal and a pixel written to the
        // wrong row shows up.
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = (juce::uint8) (i * 10);

        XImage image (7, 3, true);
        greyBytesToImage (grey.data(), &image);

        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ (image.getPixelWord (x, y) & 0xFF, (juce::uint32) ((y * 7 + x) * 10));
    }

    TEST (BrushTipRaster, EmptyImageReadsNothing)
    {
        // With no pixels to fill, neither a null source nor a null image is an error.
        XImage empty (0, 3, true);
        EXPECT_TRUE (greyBytesToImage (nullptr, &empty));
        const juce::uint8 one = 1;
        EXPECT_TRUE (greyBytesToImage (&one, &empty));
        EXPECT_TRUE (greyBytesToImage (&one, nullptr));
    }
}
