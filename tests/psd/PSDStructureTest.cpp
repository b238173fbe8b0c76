// The file structure, layer records and image resources on hand-made files: what is created,
// validated and skipped on the way.
#include "PsdTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Writes one image resource: signature, id, empty name, then the data behind its 32-bit
    // length, which makes 12 bytes before the data.
    PsdBytes resource (int id, const PsdBytes& data, const char* signature = "8BIM")
    {
        PsdBytes b;
        b.raw (signature).u16 (id).u16 (0).block (data);   // empty name: 2 bytes

        // The pad makes the resource even but is not counted in its length, so a reader has to
        // skip it by itself.
        if (data.size() & 1)
            b.u8 (0);

        return b;
    }

    PsdBytes bytesOf (size_t n, int v = 0)      { PsdBytes b; b.fill (n, v); return b; }
    PsdBytes noLayers()                         { return {}; }

    // The padding covers the length byte too: "L" takes 1 + 1 + 2 bytes and "abc" exactly 4. The
    // length must fit in one byte.
    PsdBytes pascal4 (const std::string& s)
    {
        PsdBytes b;
        b.u8 ((int) s.size()).raw (s);

        while (b.size() % 4 != 0)
            b.u8 (0);

        return b;
    }

    /** Extra data of a layer: mask, blending ranges, name. */
    PsdBytes extraData (const PsdBytes& mask, const PsdBytes& ranges, const std::string& name = "L")
    {
        // An empty mask or empty ranges still write their four-byte length of 0, so the defaults
        // give 4 + 4 + 4 bytes.
        PsdBytes b;
        b.block (mask).block (ranges).add (pascal4 (name));
        return b;
    }
}

TEST (PSDStructure, HeaderAndSections)
{
    // Version 256: the file is in the other byte order from "Channels" on; the version reads 1.
    {
        PsdBytes le;
        // The version bytes 1, 0 read as 256 in big-endian order and as 1 in little-endian order.
        // They are written singly, before little is set for the numbers that follow.
        le.raw ("8BPS").u8 (1).u8 (0).fill (6);
        le.little = true;
        le.u16 (3).u32 (2).u32 (3).u16 (8).u16 (3).u32 (0).u32 (0).u32 (0).u16 (0).fill (18, 9);
        auto file = readPsd (le);
        EXPECT_EQ (file->getVersion(), 1);
        EXPECT_EQ (file->getHeight(), 2);
        EXPECT_EQ (file->getWidth(), 3);
        ASSERT_NE (file->getMergedImage(), nullptr);
        EXPECT_EQ (file->getMergedImage()->getPixelWord (2, 1), 0xff090909u);
    }

    // A layers and masks section of length 0: no layers, no error.
    {
        auto file = readPsd (psdFile (3, 1, 1, {}, {}));
        EXPECT_EQ (file->getLayerCount(), 0);
    }

    // A layer count of -3: three layers named by number, and merged alpha.
    {
        PsdBytes records;
        for (int i = 0; i < 3; ++i)
            records.add (emptyLayerRecord ({ 0 }, extraData ({}, {})));
        // The channel data follows the last record, here only a two-byte compression code per
        // layer. Placed between the records, a code would be read as the start of the next record.
        for (int i = 0; i < 3; ++i)
            records.u16 (0);

        auto file = readPsd (psdFile (3, 1, 1, {}, layerSection (-3, records)));
        EXPECT_EQ (file->getLayerCount(), 3);
        EXPECT_TRUE (file->hasMergedAlpha());
        juce::Array<PSDLayer*> layers;
        file->collectLayers (layers);
        EXPECT_EQ (layers[2]->getName(), "L");
        EXPECT_EQ (layers[2]->getName(), layers[0]->getName());
        // getName of the layer hides that of its base, so the static type decides: the layer gives
        // the name from the extra data, PSDField the block name, numbered from 1.
        EXPECT_EQ (static_cast<PSDField*> (layers[2])->getName(), "Layer 3");
        EXPECT_FALSE (layers[0]->hasArea());
    }
}

TEST (PSDStructure, MergedChannelIds)
{
    // The first ids are the colours of the mode, three for mode 3, one for mode 1 and four for
    // mode 4; further channels count down from -1. With fewer channels than colours, as in { 3, 2
    // }, no negative id appears.
    struct Case { int mode, channels; std::vector<int> ids; };
    const Case cases[] = {
        { 3, 5, { 0, 1, 2, -1, -2 } },
        { 1, 2, { 0, -1 } },
        { 3, 2, { 0, 1 } },
        { 4, 5, { 0, 1, 2, 3, -1 } },
    };

    for (auto& c : cases)
    {
        auto file = readPsd (psdFile (c.channels, 1, 1, {}, {}, c.mode));
        std::vector<int> ids;

        for (int i = 0; i < file->getMergedImageBlock().getNumChannels(); ++i)
            ids.push_back (file->getMergedImageBlock().getChannel (i)->getId());

        EXPECT_EQ (ids, c.ids) << "mode " << c.mode << ", " << c.channels << " channels";
    }
}

TEST (PSDStructure, ImageResources)
{
    PsdBytes resolution;
    // Resolutions are 16.16 fixed point, so 300 is stored as 300 << 16. The order is horizontal
    // value, its unit, width unit, then the same for the vertical.
    resolution.u32 (300 << 16).u16 (1).u16 (2).u32 (150 << 16).u16 (1).u16 (2);
    PsdBytes display;
    display.add (bytesOf (14, 1)).add (bytesOf (14, 2));

    PsdBytes section;
    // The ten bytes at the end are fewer than the 12 a resource needs before its data. The unknown
    // 1040 still counts, which makes five entries and puts 2500 at index 2 and 1022 at index 4.
    section.add (resource (1040, bytesOf (3, 7)))                  // odd, unknown: skipped with its pad
           .add (resource (1005, resolution))
           .add (resource (2500, bytesOf (4), "AgHg"))
           .add (resource (1007, display))
           .add (resource (1022, bytesOf (2)))
           .fill (10, 0xee);                                       // trailing bytes: never a block

    auto file = readPsd (psdFile (3, 1, 1, section, {}));
    auto& resources = file->getResources();
    ASSERT_EQ (resources.getNumResources(), 5);
    EXPECT_EQ (resources.getResource (0)->getDescription(), "Unknown");
    EXPECT_EQ (resources.getResource (2)->getDescription(), "Path Information");
    EXPECT_EQ (resources.getResource (4)->getDescription(), "Quick Mask information.");

    auto* res = file->getResolutionData();
    ASSERT_NE (res, nullptr);
    EXPECT_EQ (res->getHorizontalResolution(), 300);
    EXPECT_EQ (res->getHorizontalResolutionUnit(), 1);
    EXPECT_EQ (res->getWidthUnit(), 2);
    EXPECT_NE (file->getChannelDisplayInfo (1), nullptr);
    EXPECT_EQ (file->getChannelDisplayInfo (2), nullptr);

    // 1007 of 27 bytes: one record, the rest skipped.
    auto short1007 = readPsd (psdFile (3, 1, 1, resource (1007, bytesOf (27)), {}));
    EXPECT_NE (short1007->getChannelDisplayInfo (0), nullptr);
    EXPECT_EQ (short1007->getChannelDisplayInfo (1), nullptr);

    // A wrong signature is refused.
    EXPECT_THROW (readPsd (psdFile (3, 1, 1, resource (1005, resolution, "8BIX"), {})), PSDFileSignatureMismatchException);
}

TEST (PSDStructure, LayerMaskSizes)
{
    struct Case { int size; std::vector<int> channels; PsdBytes mask; bool maskImage; int width, height; };
    PsdBytes m20, m36, m28;
    // Top 1, left 2, bottom 3 and right 5 make a mask 3 wide and 2 high, so channel -2 carries 6
    // samples.
    m20.u32 (1).u32 (2).u32 (3).u32 (5).u8 (255).u8 (0).u16 (0);                  // rect 1,2,3,5
    // Rectangle, default, flags, real flags, real background, real rectangle.
    m36.u32 (0).u32 (0).u32 (2).u32 (3).u8 (0).u8 (0).u8 (0).u8 (255).u32 (0).u32 (0).u32 (1).u32 (1);
    m28.fill (28, 0x7f);

    const Case cases[] = {
        { 0, { 0 }, {}, false, 0, 0 },
        { 20, { 0, -2 }, m20, true, 3, 2 },
        { 36, { 0, -2, -3 }, m36, true, 3, 2 },
        { 28, { 0 }, m28, true, 0, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        PsdBytes records;
        records.add (emptyLayerRecord (c.channels, extraData (c.mask, {})));

        // Channel data: the mask channels sized by their rectangles (raw, 1 byte a pixel).
        for (auto id : c.channels)
        {
            // The u16 is the raw compression code. Channel -3 gets one sample because the real
            // rectangle in m36 is 0,0,1,1.
            records.u16 (0);
            if (id == -2) records.fill ((size_t) (c.width * c.height), 9);
            if (id == -3) records.u8 (4);
        }

        // The records above say every channel has 2 bytes: fix the lengths of the mask channels.
        auto bytes = records;
        // The first channel entry starts after the 16-byte rectangle and the 2-byte count; an
        // entry is an id of 2 bytes and a length of 4.
        size_t at = 16 + 2;
        for (auto id : c.channels)
        {
            // The length includes the compression code: 2 for channel 0, 2 + 6 = 8 for -2 and 2 +
            // 1 = 3 for -3. It has to match the data, since the next channel starts where it ends.
            int len = 2 + (id == -2 ? c.width * c.height : (id == -3 ? 1 : 0));
            bytes.d[at + 2] = (uint8_t) (len >> 24); bytes.d[at + 3] = (uint8_t) (len >> 16);
            bytes.d[at + 4] = (uint8_t) (len >> 8);  bytes.d[at + 5] = (uint8_t) len;
            at += 6;
        }

        std::unique_ptr<PSDFile> file;
        ASSERT_NO_THROW (file = readPsd (psdFile (3, 1, 1, {}, layerSection (1, bytes))));
        auto* layer = file->findLayer ("L");
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (layer->getMask().getSizeValue(), (juce::uint32) c.size);
        EXPECT_EQ (layer->getMaskImage().isIncluded(), c.maskImage);
        EXPECT_EQ (layer->getMaskImage().getWidth(), c.width);
        EXPECT_EQ (layer->getMaskImage().getHeight(), c.height);

        if (c.width > 0)
        {
            // The 36-byte case also has a channel -3 filled with 4; reading 9 here shows that the
            // image is made from -2.
            auto* mask = layer->getMaskImage().getImage();
            ASSERT_NE (mask, nullptr);
            EXPECT_EQ (mask->getPixelWord (0, 0) >> 24, 9u);
        }
    }
}

TEST (PSDStructure, BlendingRanges)
{
    // A range takes 8 bytes, and the count stops at the number of channels: 40 bytes hold five but
    // four channels keep four, while 16 bytes give two.
    struct Case { int length, channels, ranges; };
    const Case cases[] = { { 40, 4, 4 }, { 16, 4, 2 }, { 0, 3, 0 } };

    for (auto& c : cases)
    {
        std::vector<int> ids (c.channels, 0);
        PsdBytes records;
        records.add (emptyLayerRecord (ids, extraData ({}, bytesOf ((size_t) c.length, 0xab))));
        for (int i = 0; i < c.channels; ++i)
            records.u16 (0);

        auto file = readPsd (psdFile (3, 1, 1, {}, layerSection (1, records)));
        EXPECT_EQ (file->findLayer ("L")->getBlendingRanges().getNumRanges(), c.ranges) << c.length;
    }
}

TEST (PSDStructure, TaggedBlocksAfterTheNameAreSkipped)
{
    PsdBytes extra;
    // The luni block holds a count of 3, three UTF-16 units and one zero unit as padding, 4 + 8 =
    // 12 bytes. Neither block may disturb the name or the channel data after the record.
    extra.u32 (0).u32 (0).add (pascal4 ("abc")).raw ("8BIMluni").u32 (12).u32 (3).u16 ('a').u16 ('b').u16 ('c').u16 (0)
         .raw ("8BIMlyid").u32 (4).u32 (7);

    PsdBytes records;
    records.add (emptyLayerRecord ({ 0 }, extra)).u16 (0);
    auto file = readPsd (psdFile (3, 1, 1, {}, layerSection (1, records)));
    EXPECT_EQ (file->findLayer ("abc")->getName(), "abc");
}

TEST (PSDStructure, EveryFaultKindCarriesItsSourcePosition)
{
    auto withHeader = [] (auto edit)
    {
        auto b = psdFile (3, 1, 1, {}, {});
        edit (b);
        return b;
    };

    struct Case { const char* kind; PsdBytes bytes; };
    // The edited offsets are the low bytes of version (5), depth (23), mode (25) and compression
    // code (39); 14 is the top byte of the row count, which becomes negative. Removing the last
    // byte leaves the merged samples one short. The resource has 4 bytes where 1005 needs 16.
    const Case cases[] = {
        { "PSDFileSignatureMismatchException", withHeader ([] (PsdBytes& b) { b.d[0] = 'X'; }) },
        { "PSDFileVersionMismatchException", withHeader ([] (PsdBytes& b) { b.d[5] = 2; }) },
        { "PSDFileUnsupportedColorDepthException", withHeader ([] (PsdBytes& b) { b.d[23] = 1; }) },
        { "PSDFileUnsupportedColorModeException", withHeader ([] (PsdBytes& b) { b.d[25] = 2; }) },
        { "PSDFileInvalidDimensionException", withHeader ([] (PsdBytes& b) { b.d[14] = 0xff; }) },
        { "PSDFileInvalidCompressionException", withHeader ([] (PsdBytes& b) { b.d[39] = 3; }) },
        { "PSDFileInvalidDimensionException", withHeader ([] (PsdBytes& b) { b.d.pop_back(); }) },
        { "PSDFileBlockBoundaryValidatedException", psdFile (3, 1, 1, resource (1005, bytesOf (4)), {}) },
    };

    for (auto& c : cases)
    {
        try
        {
            readPsd (c.bytes);
            ADD_FAILURE() << c.kind << " not raised";
        }
        catch (const PSDFileException& e)
        {
            EXPECT_STREQ (e.getKind(), c.kind);
            EXPECT_TRUE (juce::String (e.file).contains ("psd/")) << e.file;
            EXPECT_GT (e.line, 0);
        }
    }

    try
    {
        // Called directly, because a header with a refused mode, as in the cases above, raises the
        // colour mode fault instead.
        createColorComposer (9, 8);
        ADD_FAILURE();
    }
    catch (const PSDFileUnsupportedColorSpaceException& e)
    {
        EXPECT_TRUE (juce::String (e.file).contains ("PSDColorComposer"));
        EXPECT_GT (e.line, 0);
    }
}
