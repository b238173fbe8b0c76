// TGA files written byte by byte: each kind read as its header says, and files that cannot hold
// the pixels they declare refused before anything is allocated for them.
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFile.h"
#include "foundation/Premultiply.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/LogCapture.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    using Bytes = std::vector<juce::uint8>;

    void put16 (Bytes& b, int v) { b.push_back ((juce::uint8) (v & 0xff)); b.push_back ((juce::uint8) (v >> 8)); }

    /** An 18-byte header; the descriptor puts row 0 at the top (and 8 alpha bits for 32-bit pixels). */
    Bytes tgaHeader (int imageType, int width, int height, int pixelBits, int mapType = 0, int mapFirst = 0,
                     int mapLength = 0, int mapEntryBits = 0, int idLength = 0)
    {
        Bytes b { (juce::uint8) idLength, (juce::uint8) mapType, (juce::uint8) imageType };
        put16 (b, mapFirst); put16 (b, mapLength); b.push_back ((juce::uint8) mapEntryBits);
        put16 (b, 0); put16 (b, 0); put16 (b, width); put16 (b, height);
        b.push_back ((juce::uint8) pixelBits);
        b.push_back ((juce::uint8) (0x20 | (pixelBits == 32 ? 8 : 0)));
        b.insert (b.end(), (size_t) idLength, (juce::uint8) 'i');
        return b;
    }

    /** One colour as the file stores it in `bits` (15/16: 5 bits a channel, blue lowest). */
    void putColour (Bytes& b, juce::uint32 argb, int bits)
    {
        const int a = (int) (argb >> 24), r = (int) (argb >> 16) & 0xff, g = (int) (argb >> 8) & 0xff, bl = (int) argb & 0xff;
        if (bits == 15 || bits == 16)
            put16 (b, ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
        else if (bits == 8)
            b.push_back ((juce::uint8) bl);
        else
        {
            b.insert (b.end(), { (juce::uint8) bl, (juce::uint8) g, (juce::uint8) r });
            if (bits == 32)
                b.push_back ((juce::uint8) a);
        }
    }

    /** What a stored colour reads back as: 5-bit channels widened to 8 (within one level). */
    juce::uint32 asStored (juce::uint32 argb, int bits)
    {
        auto widen = [] (int c) { return ((c >> 3) * 255) / 31; };
        if (bits == 15 || bits == 16)
            return 0xff000000u | (juce::uint32) (widen ((int) (argb >> 16) & 0xff) << 16)
                 | (juce::uint32) (widen ((int) (argb >> 8) & 0xff) << 8) | (juce::uint32) widen ((int) argb & 0xff);
        if (bits == 8)
            return 0xff000000u | (argb & 0xff) * 0x010101u;
        return bits == 32 ? argb : (argb | 0xff000000u);
    }

    /** Pixels as raw run-length packets (a count byte before each 128 pixels or fewer). */
    Bytes rawPackets (const Bytes& pixels, int bytesPerPixel)
    {
        Bytes b;
        const size_t count = pixels.size() / (size_t) bytesPerPixel;
        for (size_t i = 0; i < count; i += 128)
        {
            const size_t n = juce::jmin ((size_t) 128, count - i);
            b.push_back ((juce::uint8) (n - 1));
            b.insert (b.end(), pixels.begin() + (std::ptrdiff_t) (i * (size_t) bytesPerPixel),
                      pixels.begin() + (std::ptrdiff_t) ((i + n) * (size_t) bytesPerPixel));
        }
        return b;
    }

    juce::uint32 patternColour (int i)
    {
        return 0xff000000u | (juce::uint32) (((i * 53) & 0xff) << 16) | (juce::uint32) ((255 - (i * 29) & 0xff) << 8)
             | (juce::uint32) ((i * 97 + 40) & 0xff);
    }

    int channelDistance (juce::uint32 a, juce::uint32 b)
    {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = juce::jmax (worst, std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)));
        return worst;
    }

    struct TgaFiles : ::testing::Test
    {
        void SetUp() override    { FreeImageLoader::initialise(); folder = test::makeTempFolder ("tgafiles"); }
        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const juce::String& name, const Bytes& bytes)
        {
            auto file = folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
            return file;
        }

        /** Loads the file and compares every pixel with `expected` (straight ARGB, row by row). */
        void expectPixels (const juce::File& file, int w, int h, const std::vector<juce::uint32>& expected, const juce::String& what)
        {
            std::unique_ptr<XImage> image;
            ASSERT_EQ (loadImageFile (file.getFullPathName(), image), 0) << what;
            ASSERT_EQ (image->getWidth(), w) << what;
            ASSERT_EQ (image->getHeight(), h) << what;
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto want = premultiplyARGB (expected[(size_t) (y * w + x)]);
                    const auto got = image->getPixelWord (x, y);
                    if (channelDistance (want, got) > 1 && wrong++ < 4)
                        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << juce::String::toHexString ((int) got)
                                      << ", not " << juce::String::toHexString ((int) want);
                }
            EXPECT_EQ (wrong, 0) << what;
        }

        juce::File folder;
    };
}

//==============================================================================
// A map whose first entry is 16 holds the colours of indexes 16 to 79; indexes before it (and
// after it) are black, with no alpha for 32-bit entries, as other readers show them.
TEST_F (TgaFiles, ColourMapStartingPastEntryZeroGivesEachIndexItsEntry)
{
    const int w = 20, h = 5, first = 16, length = 64;
    for (const int entryBits : { 15, 16, 24, 32 })
        for (const bool rle : { false, true })
        {
            Bytes bytes = tgaHeader (rle ? 9 : 1, w, h, 8, 1, first, length, entryBits);
            std::vector<juce::uint32> map;
            for (int e = 0; e < length; ++e)
            {
                const auto colour = (patternColour (e) & 0x00ffffffu) | (entryBits == 32 ? (juce::uint32) (0x40 + e * 3) << 24 : 0xff000000u);
                map.push_back (colour);
                putColour (bytes, colour, entryBits);
            }

            Bytes indexes;
            std::vector<juce::uint32> expected;
            for (int i = 0; i < w * h; ++i)
            {
                const int index = i % 96;   // 0-15 before the map, 16-79 in it, 80-95 after it
                indexes.push_back ((juce::uint8) index);
                const bool inMap = index >= first && index < first + length;
                expected.push_back (inMap ? asStored (map[(size_t) (index - first)], entryBits)
                                          : (entryBits == 32 ? 0u : 0xff000000u));
            }
            const auto pixels = rle ? rawPackets (indexes, 1) : indexes;
            bytes.insert (bytes.end(), pixels.begin(), pixels.end());

            const auto what = juce::String (entryBits) + "-bit map" + (rle ? ", run-length" : "");
            expectPixels (write ("mapped" + juce::String (entryBits) + (rle ? "rle" : "") + ".tga", bytes), w, h, expected, what);
        }
}

// A true-colour or grey picture may carry a colour map that means nothing to it: the pixels
// start after it (with the 2.0 footer, whose offsets the reader must not follow wrongly).
TEST_F (TgaFiles, ColourMapOfAPictureThatIsNotColourMappedIsSkipped)
{
    const int w = 7, h = 3;
    struct Case { int type, bits; bool footer; };
    const Case cases[] = { { 2, 24, false }, { 2, 32, false }, { 2, 16, false }, { 10, 24, false }, { 10, 32, true },
                           { 3, 8, false }, { 11, 8, false }, { 2, 24, true } };
    for (auto& c : cases)
    {
        Bytes bytes = tgaHeader (c.type, w, h, c.bits, 1, 0, 4, 24, 3);
        for (int e = 0; e < 4; ++e)
            putColour (bytes, 0xff102030u * (juce::uint32) (e + 1), 24);

        Bytes pixels;
        std::vector<juce::uint32> expected;
        for (int i = 0; i < w * h; ++i)
        {
            auto colour = (patternColour (i) & 0x00ffffffu) | (c.bits == 32 ? (juce::uint32) (0x30 + i * 9) << 24 : 0xff000000u);
            if (c.bits == 8)
                colour = 0xff000000u | (juce::uint32) (i % 6);   // grey levels that are also indexes into the map
            putColour (pixels, colour, c.bits);
            expected.push_back (asStored (colour, c.bits));
        }
        const int bytesPerPixel = (c.bits + 7) / 8;
        const auto stored = c.type >= 9 ? rawPackets (pixels, bytesPerPixel) : pixels;
        bytes.insert (bytes.end(), stored.begin(), stored.end());

        if (c.footer)
        {
            // An extension area of 495 bytes (no postage stamp), then the footer pointing at it.
            const auto extension = (int) bytes.size();
            Bytes area (495, 0);
            area[0] = 0xef; area[1] = 0x01;
            bytes.insert (bytes.end(), area.begin(), area.end());
            bytes.insert (bytes.end(), { (juce::uint8) (extension & 0xff), (juce::uint8) (extension >> 8), 0, 0, 0, 0, 0, 0 });
            for (auto ch : juce::String ("TRUEVISION-XFILE."))
                bytes.push_back ((juce::uint8) ch);
            bytes.push_back (0);
        }

        const auto what = "type " + juce::String (c.type) + ", " + juce::String (c.bits) + " bits" + (c.footer ? ", with footer" : "");
        expectPixels (write ("truecolour" + juce::String (c.type) + "_" + juce::String (c.bits) + (c.footer ? "f" : "") + ".tga", bytes),
                      w, h, expected, what);
    }
}

// A file must hold its pixels: every pixel when stored as it is, one packet a 128 pixels when
// run-length encoded. One byte fewer than that is refused as cut short, before the image-file
// library fills a picture of the declared size with nothing.
TEST_F (TgaFiles, FileThatCannotHoldItsPixelsIsCutShort)
{
    struct Case { int type, w, h, bits, mapLength; };
    const Case cases[] = { { 2, 300, 2, 24, 0 }, { 2, 5, 7, 16, 0 }, { 3, 129, 3, 8, 0 }, { 1, 40, 4, 8, 10 },
                           { 10, 256, 3, 24, 0 }, { 10, 200, 1, 32, 0 }, { 11, 1000, 2, 8, 0 }, { 9, 300, 3, 8, 10 } };
    for (auto& c : cases)
    {
        const bool rle = c.type >= 9;
        const int bytesPerPixel = (c.bits + 7) / 8;
        Bytes bytes = tgaHeader (c.type, c.w, c.h, c.bits, c.mapLength > 0 ? 1 : 0, 0, c.mapLength, c.mapLength > 0 ? 24 : 0, 2);
        for (int e = 0; e < c.mapLength; ++e)
            putColour (bytes, patternColour (e), 24);

        // The fewest bytes: run packets of 128 equal pixels (the last one shorter).
        const int pixels = c.w * c.h;
        if (rle)
            for (int i = 0; i < pixels; i += 128)
            {
                bytes.push_back ((juce::uint8) (0x80 | (juce::jmin (128, pixels - i) - 1)));
                bytes.insert (bytes.end(), (size_t) bytesPerPixel, (juce::uint8) 0x7f);
            }
        else
            bytes.insert (bytes.end(), (size_t) (pixels * bytesPerPixel), (juce::uint8) 0x7f);

        const auto what = "type " + juce::String (c.type) + ", " + juce::String (c.w) + " x " + juce::String (c.h);
        std::unique_ptr<XImage> whole, cut;
        EXPECT_EQ (loadImageFile (write ("whole.tga", bytes).getFullPathName(), whole), 0) << what;

        bytes.pop_back();
        test::LogCapture log;
        EXPECT_EQ (loadImageFile (write ("cut.tga", bytes).getFullPathName(), cut), 1) << what;
        EXPECT_EQ (cut, nullptr) << what;
        EXPECT_TRUE (log.contains ("the file is cut short")) << what;
    }
}

// The fuzzer's input and its kind: a header of a few bytes that declares tens of megapixels.
TEST_F (TgaFiles, HostileFilesDeclaringHugePicturesAreCutShort)
{
    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");
    for (auto name : { "freeimage-tga-rle-declares-134mp-75bytes.tga", "freeimage-tga-declares-8mp-60bytes.tga" })
    {
        const auto file = hostile.getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        test::LogCapture log;
        std::unique_ptr<XImage> image;
        EXPECT_EQ (loadImageFile (file.getFullPathName(), image), 1) << name;
        EXPECT_TRUE (log.contains ("the file is cut short")) << name;
    }
}

// Kinds the image-file library would read with wrong pixels and that cannot be rewritten for it.
TEST_F (TgaFiles, ColourMappedFilesWithoutAMapOrWithWideIndexesAreRefused)
{
    struct Case { Bytes header; const char* what; };
    const Case cases[] = { { tgaHeader (1, 4, 4, 8), "no colour map" },
                           { tgaHeader (9, 4, 4, 8, 1, 0, 0, 24), "a map of no entries" },
                           { tgaHeader (1, 4, 4, 16, 1, 0, 4, 24), "16-bit indexes" } };
    for (auto& c : cases)
    {
        Bytes bytes = c.header;
        bytes.insert (bytes.end(), 64, (juce::uint8) 1);
        test::LogCapture log;
        std::unique_ptr<XImage> image;
        EXPECT_EQ (loadImageFile (write ("refused.tga", bytes).getFullPathName(), image), 1) << c.what;
        EXPECT_TRUE (log.contains ("its kind of TGA cannot be read") || log.contains ("colour-mapped TGA")) << c.what;
    }
}

// The two valid kinds among the hostile files, with the pixels their headers give.
TEST_F (TgaFiles, HostileValidKindsReadAsTheirHeadersSay)
{
    const auto hostile = juce::File (QUILL_TEST_DATA).getChildFile ("fuzz/hostile");

    // 8 x 10 indexes 0 to 79 over a map of 64 entries from entry 16: entry e is blue 4e,
    // green 255 - 4e, red 3e; indexes 0 to 15 have no entry and are black.
    std::vector<juce::uint32> mapped;
    for (int i = 0; i < 80; ++i)
    {
        const int e = i - 16;
        mapped.push_back (e < 0 ? 0xff000000u : 0xff000000u | (juce::uint32) (e * 3) << 16 | (juce::uint32) (255 - e * 4) << 8 | (juce::uint32) (e * 4));
    }
    expectPixels (hostile.getChildFile ("tga-colour-map-first-entry-16-290bytes.tga"), 8, 10, mapped, "map from entry 16");

    // 8 x 4 true-colour pixels after a map of four entries: pixel i is red 8i, green 100, blue 255 - 8i.
    std::vector<juce::uint32> trueColour;
    for (int i = 0; i < 32; ++i)
        trueColour.push_back (0xff000000u | (juce::uint32) (i * 8) << 16 | 100u << 8 | (juce::uint32) (255 - i * 8));
    expectPixels (hostile.getChildFile ("tga-true-colour-with-colour-map-126bytes.tga"), 8, 4, trueColour, "true colour with a map");
}
