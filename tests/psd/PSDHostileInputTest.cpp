// Damaged and hostile files: a listed fault, never a crash or an allocation the input cannot back.
#include "PsdTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** Reads the bytes; true when they read, false for a PSD fault. Anything else fails the test. */
    bool readsOrRaisesAFault (const void* data, size_t size, int mode = 0)
    {
        try
        {
            PSDFile::readFromMemory (data, size, mode);
            return true;
        }
        catch (const PSDFileException&)
        {
            return false;
        }
    }

    juce::MemoryBlock fixture (const char* name)
    {
        juce::MemoryBlock data;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function that
        // returns a block cannot do.
        EXPECT_TRUE (psdData (name).loadFileAsData (data));
        return data;
    }

    // Overwrites four bytes in place, highest first, so later offsets stay as they were; at + 3
    // must lie inside the bytes already there. 30001 (0x7531) becomes 00 00 75 31.
    void setBE32 (PsdBytes& b, size_t at, uint32_t v)
    {
        b.d[at] = (uint8_t) (v >> 24); b.d[at + 1] = (uint8_t) (v >> 16);
        b.d[at + 2] = (uint8_t) (v >> 8); b.d[at + 3] = (uint8_t) v;
    }
}

TEST (PSDHostileInput, TruncatedAnywhere)
{
    for (auto* name : { "rgb8_layers.psd", "rgb16_layers.psd", "cmyk8_layers.psd", "gimp_layers.psd",
                        "rgb32_float.psd", "rgb8_extra_channels.psd" })
    {
        auto data = fixture (name);
        ASSERT_TRUE (readsOrRaisesAFault (data.getData(), data.getSize())) << name;

        // n runs from an empty prefix to one byte short of the file, and the load mode changes
        // with it: a cut at 7 is read in mode 1, one at 8 in mode 2.
        for (size_t n = 0; n < data.getSize(); ++n)
            EXPECT_FALSE (readsOrRaisesAFault (data.getData(), n, (int) n % 3)) << name << " cut at " << n;
    }
}

TEST (PSDHostileInput, GarbageAndFlippedBytes)
{
    // The fixed seed repeats the same damage on every run. Both loops draw from this generator, so
    // another number of draws in the first also changes what the second does.
    juce::Random random (7);

    for (int trial = 0; trial < 300; ++trial)
    {
        juce::MemoryBlock garbage ((size_t) random.nextInt (300));
        random.fillBitsRandomly (garbage.getData(), garbage.getSize());

        // Even trials get a valid signature, to reach the code behind that check. Sizes run from 0
        // to 299, so the size test keeps the copy inside short or empty blocks.
        if (garbage.getSize() >= 4 && trial % 2 == 0)
            std::memcpy (garbage.getData(), "8BPS", 4);

        readsOrRaisesAFault (garbage.getData(), garbage.getSize());
    }

    auto data = fixture ("rgb8_layers.psd");

    for (int trial = 0; trial < 2000; ++trial)
    {
        // A fresh copy per trial keeps the damage to at most three bytes. Positions can coincide
        // and a new value can equal the old one, so a copy may still read and the result is not
        // checked.
        auto copy = data;
        for (int k = 0; k < 3; ++k)
            static_cast<uint8_t*> (copy.getData())[random.nextInt ((int) copy.getSize())] = (uint8_t) random.nextInt (256);

        readsOrRaisesAFault (copy.getData(), copy.getSize(), trial % 3);
    }
}

TEST (PSDHostileInput, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // Builds a file with one layer and applies edit to the finished bytes, so lengths elsewhere
    // keep their old values. The u16 after the record is the compression code of its one channel.
    auto layerWith = [] (auto edit)
    {
        PsdBytes records;
        records.add (emptyLayerRecord ({ 0 }, PsdBytes().u32 (0).u32 (0).u8 (1).raw ("L").u16 (0))).u16 (0);
        auto b = psdFile (3, 1, 1, {}, layerSection (1, records));
        edit (b);
        return b;
    };

    ASSERT_NO_THROW (readPsd (layerWith ([] (PsdBytes&) {})));   // the unedited file reads

    // Offsets in these files: header 26, colour data 4, resources 4, layers section length at 34,
    // layer info length at 38, count at 42, the record from 44.
    struct Case { const char* what; PsdBytes bytes; };
    // In a file without layers, 14 and 18 hold rows and columns, 26 and 30 the colour mode and
    // resource lengths, and 39 the low byte of the compression code. In a layer record, bottom is
    // at 8, right at 12, the channel count at 16, the first channel length at 20, the extra size
    // at 36 and the mask size at 40. So 0xfffffff0 gives a bottom of -16, and 0x7f at 16 turns one
    // channel into 0x7f01, or 32513.
    const Case cases[] = {
        { "rows 30001", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 14, 30001); return b; }() },
        { "columns 0", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 18, 0); return b; }() },
        { "rows negative", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 14, 0x80000000u); return b; }() },
        { "30000 x 30000 raw in a small file", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 14, 30000); setBE32 (b, 18, 30000); return b; }() },
        { "30000 x 30000 RLE without rows", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 14, 30000); setBE32 (b, 18, 30000); b.d[39] = 1; return b; }() },
        { "colour mode data beyond the file", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 26, 0x7fffffff); return b; }() },
        { "resource section beyond the file", [] { auto b = psdFile (3, 1, 1, {}, {}); setBE32 (b, 30, 0x7ffffff0); return b; }() },
        { "resource beyond its section", [] { PsdBytes r; r.raw ("8BIM").u16 (1039).u16 (0).u32 (0x7fffffff).fill (8); return psdFile (3, 1, 1, r, {}); }() },
        { "layer section beyond the file", layerWith ([] (PsdBytes& b) { setBE32 (b, 34, 0x7fffff00); }) },
        { "layer info beyond the file", layerWith ([] (PsdBytes& b) { setBE32 (b, 38, 0x7fffff00); }) },
        { "layer count beyond its section", layerWith ([] (PsdBytes& b) { b.d[42] = 0x7f; b.d[43] = 0xff; }) },
        { "negative layer rectangle", layerWith ([] (PsdBytes& b) { setBE32 (b, 44 + 8, 0xfffffff0); }) },
        { "layer rectangle above the limit", layerWith ([] (PsdBytes& b) { setBE32 (b, 44 + 8, 40000); setBE32 (b, 44 + 12, 40000); }) },
        { "channel count beyond the file", layerWith ([] (PsdBytes& b) { b.d[44 + 16] = 0x7f; }) },
        { "channel length beyond the file", layerWith ([] (PsdBytes& b) { setBE32 (b, 44 + 20, 0x7ffffff0); }) },
        { "extra data beyond the file", layerWith ([] (PsdBytes& b) { setBE32 (b, 44 + 24 + 12, 0x7ffffff0); }) },
        { "mask size beyond the file", layerWith ([] (PsdBytes& b) { setBE32 (b, 44 + 24 + 16, 0x7ffffff0); }) },
    };

    for (auto& c : cases)
        EXPECT_THROW (readPsd (c.bytes), PSDFileInvalidDimensionException) << c.what;
}

TEST (PSDHostileInput, RleRowCountsBeyondTheData)
{
    // A 3 x 2 grey file whose RLE rows claim more bytes than follow.
    auto b = psdHeader (1, 2, 3, 8, 1);
    // After three empty sections come compression 1 and the two row counts. Row 0 claims 4000
    // bytes, but two are left in the file.
    b.u32 (0).u32 (0).u32 (0).u16 (1).u16 (4000).u16 (2).u8 (0xfe).u8 (5);
    EXPECT_THROW (readPsd (b), PSDFileInvalidDimensionException);

    // The same with honest counts reads, and a short row stays zero.
    auto ok = psdHeader (1, 2, 3, 8, 1);
    // PackBits: 0xfe is -2 and repeats the next byte three times, so row 0 is 5, 5, 5. 0xff is -1
    // and repeats it twice, so row 1 is 6, 6 and its third pixel keeps 0.
    ok.u32 (0).u32 (0).u32 (0).u16 (1).u16 (2).u16 (2).u8 (0xfe).u8 (5).u8 (0xff).u8 (6);
    auto file = readPsd (ok);
    ASSERT_NE (file->getMergedImage(), nullptr);
    EXPECT_EQ (file->getMergedImage()->getPixelWord (2, 0), 0xff050505u);
    EXPECT_EQ (file->getMergedImage()->getPixelWord (1, 1), 0xff060606u);
    EXPECT_EQ (file->getMergedImage()->getPixelWord (2, 1), 0xff000000u);
}
