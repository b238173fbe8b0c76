// The bridge's blocks, byte by byte, in both directions, and the receive checks.
#include "common/PipeMessages.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace quill::bridge;

namespace
{
    // Reads four bytes as a little-endian signed number on any machine. The offset counts from the
    // block's start, header included, need not be a multiple of four, and is not range-checked.
    juce::int32 intAt (const juce::MemoryBlock& b, size_t offset)
    {
        return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + offset);
    }

    float floatAt (const juce::MemoryBlock& b, size_t offset)
    {
        const auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + offset);
        float f;
        std::memcpy (&f, &bits, 4);
        return f;
    }

    juce::uint8 byteAt (const juce::MemoryBlock& b, size_t offset)   { return static_cast<const juce::uint8*> (b.getData())[offset]; }

    // Neighbouring fields get different values, so two fields swapped in the layout show up as
    // wrong numbers. ImageInfoOffsetsBothWays adds the lengths and the extra bytes.
    PipeImageInfoBlock sampleInfo()
    {
        PipeImageInfoBlock info;
        info.colourMode = 4; info.planes = 5; info.progressTotal = 14;
        info.width = 1000; info.height = 600;
        info.filterX = 100; info.filterY = 110; info.filterWidth = 200; info.filterHeight = 210;
        info.outTileWidth = 64; info.outTileHeight = 32;
        info.parameterOrigin = 1; info.selectionKind = 2;
        info.horizontalResolution = 300.0f; info.verticalResolution = 150.0f;
        for (int i = 0; i < 4; ++i) { info.background[i] = (juce::uint8) (10 + i); info.foreground[i] = (juce::uint8) (200 + i); }
        return info;
    }
}

TEST (BridgeMessages, BlockSizesOnThePipe)
{
    // 512 rows of 1536 bytes are 786432. With 24 bytes of header and 60 of descriptor that makes
    // 786516, padded to the 786520 below.
    std::vector<juce::uint8> tile ((size_t) 512 * 1536, 9);
    PipeTileDescriptor d;
    d.width = d.height = 512; d.rowBytes = 1536; d.pixelBytes = 512 * 1536;

    PipeStyleData style;
    style.textLength = 100;
    style.compressed.setSize (17, true);

    // Each size is header, fixed body and variable bytes, rounded up to a multiple of 8. An image
    // description without extra has 24 + 73 = 97 bytes and takes 104; a style of 17 has 24 + 8 +
    // 17 = 49 and takes 56.
    const struct { const char* what; juce::MemoryBlock block; size_t size; } cases[] =
    {
        { "header only",             buildHeaderOnly (PipeMessageCanceled),                                24 },
        { "rectangle",               buildRectangle (PipeMessageTilingStarted, { 1, 2, 3, 4 }),           40 },
        { "image size, no extra",    buildImageSize ({}),                                                  104 },
        { "RGB tile 512 x 512",      buildTile (d, tile.data(), nullptr),                                 786520 },
        { "tiling finished",         buildTilingFinished ({}),                                             48 },
        { "tiling finished + 5",     buildTilingFinished ({ 1.0, 4, 3, juce::MemoryBlock (5, true) }),    56 },
        { "no style",                buildFinalRenderingFinished ({}, false),                              32 },
        { "style of 17 bytes",       buildFinalRenderingFinished (style, true),                            56 },
        { "error text",              buildError ("bad"),                                                    32 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.block.getSize(), c.size);
        EXPECT_EQ (c.block.getSize() % 8, 0u);
    }
}

TEST (BridgeMessages, HeaderLayout)
{
    // The arguments after the type are the ready and exit bytes. 0 and 1 are the reverse of the
    // defaults checked further down, so swapped or ignored arguments are noticed.
    const auto b = buildHeaderOnly (PipeMessageStarted, 0, 1);
    ASSERT_EQ (b.getSize(), 24u);
    // Ten bytes hold 0.0.1 filled up with zeros, the next eight QLMPIPE and its zero.
    EXPECT_EQ (std::memcmp (b.getData(), "0.0.1\0\0\0\0\0QLMPIPE\0", 18), 0);
    EXPECT_EQ (byteAt (b, 18), 0);
    EXPECT_EQ (byteAt (b, 19), 1);
    EXPECT_EQ (intAt (b, 20), 11);

    const auto standard = buildHeaderOnly (PipeMessageExit);
    EXPECT_EQ (byteAt (standard, 18), 1);
    EXPECT_EQ (byteAt (standard, 19), 0);

    auto header = readHeader (b.getData(), b.getSize());
    ASSERT_TRUE (header.has_value());
    EXPECT_EQ (header->type, PipeMessageStarted);
    EXPECT_EQ (header->ready, 0);
    EXPECT_EQ (header->exit, 1);
    EXPECT_FALSE (readHeader (b.getData(), 23).has_value());
}

TEST (BridgeMessages, TimingsAndNames)
{
    // The types are plain numbers, so a renumbered enumerator shows up here. Write timeout and
    // wait are independent values: type 2 expects 20000 and 20010.
    const struct { int type; int write, wait; const char* name; } rows[] =
    {
        { 1, 5000, 5000, "PipeMessageImageSize" }, { 2, 20000, 20010, "PipeMessageTileSet" },
        { 3, 5000, 10000, "PipeMessageCanceled" }, { 11, 5000, -1, "PipeMessageStarted" },
        { 15, 5000, 1000, "PipeMessageImageSizeAccepted" }, { 17, 5000, 1000, "PipeMessageUserAbort" },
        { 19, 5000, 1000, "PipeMessageExit" }, { 7, 5000, 10000, "PipeMessageFinalRenderingFinished" },
    };
    for (auto& r : rows)
    {
        EXPECT_EQ (getMessageTiming (r.type).writeTimeoutMs, r.write) << r.name;
        EXPECT_EQ (getMessageTiming (r.type).waitMs, r.wait) << r.name;
        EXPECT_EQ (getMessageTypeName (r.type), r.name);
    }
    EXPECT_EQ (getMessageTypeName (77), "PipeMessage77");
}

TEST (BridgeMessages, ImageInfoOffsetsBothWays)
{
    auto info = sampleInfo();
    const juce::String xml = juce::String::fromUTF8 ("<complexFilter name=\"\xc3\xa9t\xc3\xa9\"/>");
    // Lengths count UTF-8 bytes without a terminator: the accented letters take two each, so these
    // 27 characters are 29 bytes.
    info.styleTextLength = (int) xml.getNumBytesAsUTF8();
    info.extra.replaceAll (xml.toRawUTF8(), xml.getNumBytesAsUTF8());

    const auto b = buildImageSize (info);
    // The table's offsets start behind the header. The single byte at 44 moves what follows off
    // the four-byte grid: integers at 45, 65 and 69, floats at 49 and 53, colour bytes from 57,
    // extra bytes from 73.
    const size_t body = 24;
    const struct { size_t offset; juce::int32 value; } ints[] =
    {
        { 0, 4 }, { 4, 5 }, { 8, 14 }, { 12, 1000 }, { 16, 600 }, { 20, 100 }, { 24, 110 }, { 28, 200 }, { 32, 210 },
        { 36, 64 }, { 40, 32 }, { 45, 2 }, { 65, info.styleTextLength }, { 69, (juce::int32) xml.getNumBytesAsUTF8() },
    };
    for (auto& i : ints)
        EXPECT_EQ (intAt (b, body + i.offset), i.value) << "offset " << i.offset;
    EXPECT_EQ (byteAt (b, body + 44), 1);
    EXPECT_EQ (floatAt (b, body + 49), 300.0f);
    EXPECT_EQ (floatAt (b, body + 53), 150.0f);
    EXPECT_EQ (byteAt (b, body + 57), 10);
    EXPECT_EQ (byteAt (b, body + 60), 13);
    EXPECT_EQ (byteAt (b, body + 61), 200);
    EXPECT_EQ (std::memcmp (b.begin() + body + 73, xml.toRawUTF8(), xml.getNumBytesAsUTF8()), 0);

    juce::String why;
    // The content is 24 + 73 + 29 = 126 bytes in a block padded to 128. The reader has to go by
    // the announced length, or two padding bytes would end up in the extra.
    auto back = readImageSize (b.getData(), b.getSize(), why);
    ASSERT_TRUE (back.has_value()) << why;
    EXPECT_EQ (back->colourMode, 4);
    EXPECT_EQ (back->selectionKind, 2);
    EXPECT_EQ (back->filterHeight, 210);
    EXPECT_EQ (back->verticalResolution, 150.0f);
    EXPECT_EQ (back->foreground[3], 203);
    EXPECT_EQ (back->extra, info.extra);   // non-ASCII style text comes back byte for byte
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (back->extra.getData()), (int) back->extra.getSize()), xml);

    // The total is a tile count plus 10. With a tile side of 512, 1000 / 512 is about 1.95 and 600
    // / 512 about 1.17, so the expected 2 * 1 fits rounding to nearest, not up or down.
    EXPECT_EQ (PipeImageInfoBlock::computeProgressTotal (1000, 600), 2 * 1 + 10);
    EXPECT_EQ (PipeImageInfoBlock::computeProgressTotal (4096, 4096), 64 + 10);
}

TEST (BridgeMessages, TileDescriptorAndTilingFinishedBothWays)
{
    PipeTileDescriptor d;
    // Three pixels of three bytes need 9, so rows of 10 carry a padding byte and two rows make 20.
    // The mask's 3 bytes by 2 rows make 6, and its rectangle is the tile's own in image
    // coordinates.
    d.x = 512; d.y = 0; d.width = 3; d.height = 2; d.rowBytes = 10; d.sequence = 7; d.sendTime = 123; d.receiveTime = 0;
    d.pixelBytes = 20; d.maskBytes = 6; d.maskRowBytes = 3; d.maskLeft = 512; d.maskTop = 0; d.maskRight = 515; d.maskBottom = 2;
    std::vector<juce::uint8> pixels (20), mask (6, 0xee);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (juce::uint8) i;

    auto b = buildTile (d, pixels.data(), mask.data());
    const juce::int32 expected[] = { 512, 0, 3, 2, 10, 7, 123, 0, 20, 6, 3, 512, 0, 515, 2 };
    // Fifteen integers take 60 bytes, so the pixels begin at 24 + 60 = 84 and the mask directly
    // behind them at 104.
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (intAt (b, 24 + 4 * i), expected[i]) << "field " << i;
    EXPECT_EQ (byteAt (b, 84 + 19), 19);
    EXPECT_EQ (byteAt (b, 84 + 20), 0xee);

    // This writes into the finished block, so it has to follow the check that the field was built
    // as 0 and precede the reading.
    stampReceiveTime (b.getData(), b.getSize(), 4567);
    juce::String why;
    auto tile = readTile (b.getData(), b.getSize(), why);
    ASSERT_TRUE (tile.has_value()) << why;
    EXPECT_EQ (tile->descriptor.receiveTime, 4567);
    EXPECT_EQ (tile->descriptor.sequence, 7);
    EXPECT_EQ (tile->pixels[5], 5);
    ASSERT_NE (tile->mask, nullptr);
    EXPECT_EQ (tile->mask[0], 0xee);
    // The tile ends at 512 + 3 = 515, exactly the image's width: touching the edge counts as
    // inside.
    EXPECT_TRUE (isTileInsideImage (tile->descriptor, 515, 2, 3, why)) << why;

    PipeTilingFinished t { -1.0, 64, 4, juce::MemoryBlock ("icc!", 4) };
    auto f = buildTilingFinished (t);
    EXPECT_EQ (intAt (f, 32), 64);
    EXPECT_EQ (intAt (f, 36), 4);
    EXPECT_EQ (intAt (f, 40), 0);
    EXPECT_EQ (intAt (f, 44), 4);
    auto back = readTilingFinished (f.getData(), f.getSize(), why);
    ASSERT_TRUE (back.has_value()) << why;
    EXPECT_EQ (back->scale, -1.0);
    EXPECT_EQ (back->profile.toString(), "icc!");
}

TEST (BridgeMessages, StyleDataBlock)
{
    PipeStyleData none;
    auto body = none.toBody();
    ASSERT_EQ (body.getSize(), 8u);
    EXPECT_EQ (intAt (body, 0), 0);
    EXPECT_EQ (intAt (body, 4), 0);

    PipeStyleData style;
    // The text length is separate from the number of compressed bytes, and 999 beside 16 is
    // accepted.
    style.textLength = 999;
    style.compressed = juce::MemoryBlock ("0123456789abcdef", 16);
    auto m = buildFinalRenderingFinished (style, true);
    EXPECT_EQ (byteAt (m, 19), 1);
    EXPECT_EQ (intAt (m, 24), 999);
    EXPECT_EQ (intAt (m, 28), 16);
    juce::String why;
    auto back = readFinalRenderingFinished (m.getData(), m.getSize(), why);
    ASSERT_TRUE (back.has_value()) << why;
    EXPECT_EQ (back->textLength, 999);
    EXPECT_EQ (back->compressed, style.compressed);

    auto error = buildError ("went wrong");
    auto text = readError (error.getData(), error.getSize(), why);
    ASSERT_TRUE (text.has_value()) << why;
    EXPECT_EQ (*text, "went wrong");
}

TEST (BridgeMessages, LengthsBeyondTheBlockAreRefused)
{
    // Works on a copy, so the valid block stays intact for the next case. The returned copy lives
    // until the full expression ends, which covers the reader's use of its data.
    auto put = [] (juce::MemoryBlock b, size_t offset, juce::int32 v)
    {
        const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) v);
        std::memcpy (b.begin() + offset, &le, 4);
        return b;
    };
    std::vector<juce::uint8> px (48, 1);
    PipeTileDescriptor d;
    d.width = 4; d.height = 4; d.rowBytes = 12; d.pixelBytes = 48;
    // The block is 24 + 60 + 48 = 132 bytes, padded to 136. A height of 5 would need 5 * 12 = 60
    // of the 48 pixel bytes. Height and row bytes of 0x40000000 multiply to 2 to the power of 60,
    // whose low 32 bits are zero, so a 32-bit product would pass for small.
    const auto tile = buildTile (d, px.data(), nullptr);
    PipeImageInfoBlock withExtra;
    withExtra.extra.setSize (10, true);
    withExtra.styleTextLength = 10;
    // The fixed description ends at 24 + 73 = 97, so the case with 96 bytes is one short.
    const auto image = buildImageSize (withExtra);
    // 48 bytes and a profile of 8 fill the 56 exactly, so 9 is the smallest length that leaves the
    // block.
    const auto finished = buildTilingFinished ({ 1.0, 1, 3, juce::MemoryBlock (8, true) });
    PipeStyleData s { 5, juce::MemoryBlock (8, true) };
    const auto style = buildFinalRenderingFinished (s, false);
    auto error = buildError ("x");
    // Overwrites the terminating zero and the padding too, so the text has no end within the
    // block.
    std::memset (error.begin() + 28, 'x', error.getSize() - 28);

    juce::String why;
    // The valid blocks pass...
    EXPECT_TRUE (readTile (tile.getData(), tile.getSize(), why).has_value());
    EXPECT_TRUE (readImageSize (image.getData(), image.getSize(), why).has_value());
    // ...and every announced length that leaves the block is refused.
    const struct { const char* what; bool refused; } cases[] =
    {
        { "extra length",          ! readImageSize (put (image, 24 + 69, 1000).getData(), image.getSize(), why).has_value() },
        { "negative extra",        ! readImageSize (put (image, 24 + 69, -4).getData(), image.getSize(), why).has_value() },
        { "short description",     ! readImageSize (image.getData(), 96, why).has_value() },
        { "pixel count",           ! readTile (put (tile, 24 + 32, 1 << 30).getData(), tile.getSize(), why).has_value() },
        { "mask count",            ! readTile (put (tile, 24 + 36, 64).getData(), tile.getSize(), why).has_value() },
        { "rows beyond pixels",    ! readTile (put (tile, 24 + 12, 5).getData(), tile.getSize(), why).has_value() },
        { "row bytes x height overflow", ! readTile (put (put (tile, 24 + 16, 0x40000000), 24 + 12, 0x40000000).getData(), tile.getSize(), why).has_value() },
        { "negative width",        ! readTile (put (tile, 24 + 8, -1).getData(), tile.getSize(), why).has_value() },
        { "short tile",            ! readTile (tile.getData(), 80, why).has_value() },
        { "profile length",        ! readTilingFinished (put (finished, 24 + 20, 9).getData(), finished.getSize(), why).has_value() },
        { "negative profile",      ! readTilingFinished (put (finished, 24 + 20, -1).getData(), finished.getSize(), why).has_value() },
        { "compressed length",     ! readFinalRenderingFinished (put (style, 28, 64).getData(), style.getSize(), why).has_value() },
        { "error terminator",      ! readError (error.getData(), error.getSize(), why).has_value() },
        { "short rectangle",       ! readRectangle (buildHeaderOnly (10).getData(), 24, why).has_value() },
    };
    for (auto& c : cases)
        EXPECT_TRUE (c.refused) << c.what;

    // Geometry against the image and the tile.
    PipeTileDescriptor g;
    g.x = 510; g.y = 0; g.width = 4; g.height = 4; g.rowBytes = 12;
    EXPECT_FALSE (isTileInsideImage (g, 512, 512, 3, why));
    g.x = 0;
    EXPECT_TRUE (isTileInsideImage (g, 512, 512, 3, why));
    EXPECT_FALSE (isTileInsideImage (g, 512, 512, 4, why));   // 4 x 4 planes > 12 row bytes
    // The mask's right edge of 5 lies one column beyond the tile's 4.
    g.maskBytes = 16; g.maskLeft = 0; g.maskTop = 0; g.maskRight = 5; g.maskBottom = 4;
    EXPECT_FALSE (isTileInsideImage (g, 512, 512, 3, why));
    // The type occupies bytes 20 to 23, which ten bytes cannot contain; the answer is then 0.
    EXPECT_EQ (readMessageType (tile.getData(), 10), 0);
}

TEST (BridgeMessages, HostLayouts)
{
    // Modes 1, 3 and 4 go with as many planes as their number or one more; modes 2 and 9 are
    // refused.
    const struct { int mode, planes; bool ok; } rows[] =
    {
        { 1, 1, true }, { 1, 2, true }, { 1, 3, false }, { 3, 3, true }, { 3, 4, true }, { 3, 2, false },
        { 4, 4, true }, { 4, 5, true }, { 4, 6, false }, { 2, 1, false }, { 9, 4, false },
    };
    for (auto& r : rows)
        EXPECT_EQ (isSupportedHostLayout (r.mode, r.planes), r.ok) << r.mode << "/" << r.planes;
}
