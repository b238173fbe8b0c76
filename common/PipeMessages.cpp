/*
 * Builds and parses the binary blocks that travel through the pipes, and holds the time-outs and
 * names of the message types. A block starts with a fixed header, followed by little-endian fields
 * packed without gaps and zero padding up to a multiple of 8 bytes. The build functions append
 * fields in order through PipeMessageBuilder, and the matching read functions fetch them at fixed
 * offsets, so the two must change together. Readers check every length against the block before
 * using it and return nullopt with a reason in whyNot when it does not fit; readHeader gives no
 * reason.
 */
#include "common/PipeMessages.h"
#include <cmath>
#include <cstring>

namespace quill::bridge
{
    namespace
    {
        struct TimingRow
        {
            int32 type;
            const char* name;
            MessageTiming timing;
        };

        // Write time-out and wait of every type; types that no side sends in this system carry
        // the default 5000 ms and no wait.
        constexpr TimingRow timingRows[] =
        {
            { PipeMessageImageSize,              "PipeMessageImageSize",              { 5000, 5000 } },
            { PipeMessageTileSet,                "PipeMessageTileSet",                { 20000, 20010 } },
            { PipeMessageCanceled,               "PipeMessageCanceled",               { 5000, 10000 } },
            { PipeMessageReturnWithApply,        "PipeMessageReturnWithApply",        { 5000, 10000 } },
            { PipeMessageTileRequest,            "PipeMessageTileRequest",            { 5000, -1 } },
            { PipeMessagePreviewReady,           "PipeMessagePreviewReady",           { 5000, 10000 } },
            { PipeMessageFinalRenderingFinished, "PipeMessageFinalRenderingFinished", { 5000, 10000 } },
            { PipeMessageBringToFront,           "PipeMessageBringToFront",           { 5000, -1 } },
            { PipeMessageTilingFinished,         "PipeMessageTilingFinished",         { 5000, 10000 } },
            { PipeMessageTilingStarted,          "PipeMessageTilingStarted",          { 5000, 10000 } },
            { PipeMessageStarted,                "PipeMessageStarted",                { 5000, -1 } },
            { PipeMessageQueryStarted,           "PipeMessageQueryStarted",           { 5000, -1 } },
            { PipeMessageRequestStyle,           "PipeMessageRequestStyle",           { 5000, -1 } },
            { PipeMessageError,                  "PipeMessageError",                  { 5000, -1 } },
            { PipeMessageImageSizeAccepted,      "PipeMessageImageSizeAccepted",      { 5000, 1000 } },
            { PipeMessageKeepAlive,              "PipeMessageKeepAlive",              { 5000, -1 } },
            { PipeMessageUserAbort,              "PipeMessageUserAbort",              { 5000, 1000 } },
            { PipeMessageApplyWithdrawn,         "PipeMessageApplyWithdrawn",         { 5000, 10000 } },
            { PipeMessageExit,                   "PipeMessageExit",                   { 5000, 1000 } },
        };

        // Returns null for a type without a row, and each of the two callers then supplies its own
        // fallback.
        const TimingRow* findRow (int type) noexcept
        {
            for (auto& row : timingRows)
                if (row.type == type)
                    return &row;
            return nullptr;
        }

        //==============================================================================
        /** Little-endian fields of a block, read at fixed offsets. */
        struct BlockReader
        {
            const uint8* data;
            size_t size;

            // The offset is not checked here, so callers must have proved the range with holds.
            // Fields need not be aligned: selectionKind starts at byte 69 of its block.
            int32 i32 (size_t offset) const noexcept   { return (int32) juce::ByteOrder::littleEndianInt (data + offset); }
            uint8 u8 (size_t offset) const noexcept    { return data[offset]; }

            float f32 (size_t offset) const noexcept
            {
                // The bits are put in order as an integer and then copied, which avoids reading an
                // integer through a float pointer.
                const auto bits = juce::ByteOrder::littleEndianInt (data + offset);
                float f;
                std::memcpy (&f, &bits, sizeof (f));
                return f;
            }

            double f64 (size_t offset) const noexcept
            {
                const auto bits = juce::ByteOrder::littleEndianInt64 (data + offset);
                double d;
                std::memcpy (&d, &bits, sizeof (d));
                return d;
            }

            /** Whether [offset, offset + length) lies inside the block (64-bit arithmetic). */
            bool holds (juce::int64 offset, juce::int64 length) const noexcept
            {
                // Negative values are refused before the sum. In a block of 100 bytes, offset 97
                // with length 4 ends at 101 and fails, while offset 100 with length 0 passes.
                return offset >= 0 && length >= 0 && offset + length <= (juce::int64) size;
            }
        };

        template <typename T>
        std::optional<T> refuse (juce::String& whyNot, const juce::String& reason)
        {
            // Stores the reason and gives the empty result in one step, so that a reader can
            // refuse in a single return statement.
            whyNot = reason;
            return std::nullopt;
        }

        constexpr size_t bodyStart = (size_t) headerSize;
    }

    //==============================================================================
    MessageTiming getMessageTiming (int type) noexcept
    {
        if (auto* row = findRow (type))
            return row->timing;
        return {};
    }

    juce::String getMessageTypeName (int type)
    {
        if (auto* row = findRow (type))
            return row->name;
        // A type without a row still gets a readable name, for example 77 becomes "PipeMessage77".
        return "PipeMessage" + juce::String (type);
    }

    bool isSupportedHostLayout (int colourMode, int planes) noexcept
    {
        switch (colourMode)
        {
            // In each mode the larger count is the colour planes plus one more.
            case hostModeGrayscale: return planes == 1 || planes == 2;
            case hostModeRGB:       return planes == 3 || planes == 4;
            case hostModeCMYK:      return planes == 4 || planes == 5;
            default:                return false;
        }
    }

    int32 PipeImageInfoBlock::computeProgressTotal (int32 w, int32 h) noexcept
    {
        // Each side is rounded to the nearest count of 512-pixel steps: 1000 x 700 gives 2 x 1 +
        // 10 = 12. Below 256 pixels a side counts as 0, and the constant 10 keeps the total above
        // zero.
        return (int32) std::lround (w / 512.0) * (int32) std::lround (h / 512.0) + 10;
    }

    juce::MemoryBlock PipeStyleData::toBody() const
    {
        juce::MemoryOutputStream out;
        // Without compressed data both lengths are written as zero, whatever textLength holds, so
        // the receiver does not expect text that was not sent.
        if (compressed.isEmpty())
        {
            out.writeInt (0);
            out.writeInt (0);
        }
        else
        {
            out.writeInt (textLength);
            out.writeInt ((int) compressed.getSize());
            out.write (compressed.getData(), compressed.getSize());
        }
        return out.getMemoryBlock();
    }

    //==============================================================================
    PipeMessageBuilder::PipeMessageBuilder (int32 type, uint8 ready, uint8 exit)
    {
        // Starts as zeros, so the gaps behind the two texts are defined bytes. With its terminator
        // the first text must fit in 10 bytes and the second in 8, otherwise the parts of the
        // header would overlap.
        uint8 header[headerSize] {};
        std::memcpy (header, headerVersion, std::strlen (headerVersion) + 1);
        std::memcpy (header + 10, headerMagic, std::strlen (headerMagic) + 1);
        header[18] = ready;
        header[19] = exit;
        // memcpy copies bytes as they lie in memory, so the value is brought into little-endian
        // order first.
        const auto t = juce::ByteOrder::swapIfBigEndian ((juce::uint32) type);
        std::memcpy (header + 20, &t, 4);
        out.write (header, sizeof (header));
    }

    // The field methods add no alignment padding and return the builder for chaining. The order of
    // the calls alone decides the offset of each field.
    PipeMessageBuilder& PipeMessageBuilder::int32Field (int32 value)    { out.writeInt (value); return *this; }
    PipeMessageBuilder& PipeMessageBuilder::byteField (uint8 value)     { out.writeByte ((char) value); return *this; }
    PipeMessageBuilder& PipeMessageBuilder::floatField (float value)    { out.writeFloat (value); return *this; }
    PipeMessageBuilder& PipeMessageBuilder::doubleField (double value)  { out.writeDouble (value); return *this; }

    PipeMessageBuilder& PipeMessageBuilder::bytes (const void* data, size_t size)
    {
        // A size without data is filled with zeros, so the fields behind it keep their offsets.
        if (size > 0 && data != nullptr)
            out.write (data, size);
        else if (size > 0)
            out.writeRepeatedByte (0, size);
        return *this;
    }

    juce::MemoryBlock PipeMessageBuilder::finish()
    {
        // A block of 97 bytes gets 7 zeros and becomes 104; one of 40 stays as it is.
        // PipeConnection's reader refuses lengths that are not multiples of 8.
        const auto length = out.getDataSize();
        if (const auto over = length % 8; over != 0)
            out.writeRepeatedByte (0, 8 - over);
        return out.getMemoryBlock();
    }

    //==============================================================================
    juce::MemoryBlock buildHeaderOnly (int32 type, uint8 ready, uint8 exit)
    {
        return PipeMessageBuilder (type, ready, exit).finish();
    }

    juce::MemoryBlock buildRectangle (int32 type, const PipeRectangle& r)
    {
        return PipeMessageBuilder (type).int32Field (r.x).int32Field (r.y).int32Field (r.width).int32Field (r.height).finish();
    }

    juce::MemoryBlock buildImageSize (const PipeImageInfoBlock& info)
    {
        PipeMessageBuilder b (PipeMessageImageSize);
        // Eleven integers fill the first 44 bytes of the body and parameterOrigin takes one, so
        // everything behind it sits at odd offsets from 45 on. readImageSize has these offsets
        // written out and must follow any change of order.
        b.int32Field (info.colourMode).int32Field (info.planes).int32Field (info.progressTotal)
         .int32Field (info.width).int32Field (info.height)
         .int32Field (info.filterX).int32Field (info.filterY).int32Field (info.filterWidth).int32Field (info.filterHeight)
         .int32Field (info.outTileWidth).int32Field (info.outTileHeight)
         .byteField (info.parameterOrigin).int32Field (info.selectionKind)
         .floatField (info.horizontalResolution).floatField (info.verticalResolution)
         .bytes (info.background, 4).bytes (info.foreground, 4)
         .int32Field (info.styleTextLength).int32Field ((int32) info.extra.getSize())
         .bytes (info.extra.getData(), info.extra.getSize());
        return b.finish();
    }

    juce::MemoryBlock buildTile (const PipeTileDescriptor& d, const void* pixels, const void* mask)
    {
        PipeMessageBuilder b (PipeMessageTileSet);
        // The order of these fifteen values must match the pointer table in readTile.
        for (auto v : { d.x, d.y, d.width, d.height, d.rowBytes, d.sequence, d.sendTime, d.receiveTime,
                        d.pixelBytes, d.maskBytes, d.maskRowBytes, d.maskLeft, d.maskTop, d.maskRight, d.maskBottom })
            b.int32Field (v);
        // A negative count writes no bytes here; cast straight to size_t it would become an
        // enormous size.
        b.bytes (pixels, (size_t) juce::jmax (0, d.pixelBytes));
        b.bytes (mask, (size_t) juce::jmax (0, d.maskBytes));
        return b.finish();
    }

    juce::MemoryBlock buildTilingFinished (const PipeTilingFinished& t)
    {
        PipeMessageBuilder b (PipeMessageTilingFinished);
        // The zero fills the four bytes at body offset 16, which readTilingFinished skips before
        // it takes the profile length at 20.
        b.doubleField (t.scale).int32Field (t.tileCount).int32Field (t.planes).int32Field (0)
         .int32Field ((int32) t.profile.getSize()).bytes (t.profile.getData(), t.profile.getSize());
        return b.finish();
    }

    juce::MemoryBlock buildFinalRenderingFinished (const PipeStyleData& style, bool exitFlag)
    {
        const auto body = style.toBody();
        // The ready byte is set to 1 here, and the exit byte carries exitFlag.
        return PipeMessageBuilder (PipeMessageFinalRenderingFinished, 1, exitFlag ? 1 : 0)
                   .bytes (body.getData(), body.getSize()).finish();
    }

    juce::MemoryBlock buildError (const juce::String& text)
    {
        // The extra byte sends the text's terminator, without which readError would refuse the
        // message.
        return PipeMessageBuilder (PipeMessageError).int32Field (0)
                   .bytes (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1).finish();
    }

    //==============================================================================
    std::optional<PipeMessageHeader> readHeader (const void* block, size_t size)
    {
        if (block == nullptr || size < (size_t) headerSize)
            return std::nullopt;
        const BlockReader r { static_cast<const uint8*> (block), size };
        PipeMessageHeader h;
        h.ready = r.u8 (18);
        h.exit = r.u8 (19);
        h.type = r.i32 (20);
        return h;
    }

    int32 readMessageType (const void* block, size_t size) noexcept
    {
        // Zero stands for a block that is missing or too short to hold a type.
        if (block == nullptr || size < (size_t) headerSize)
            return 0;
        return BlockReader { static_cast<const uint8*> (block), size }.i32 (20);
    }

    std::optional<PipeRectangle> readRectangle (const void* block, size_t size, juce::String& whyNot)
    {
        // A null block is given size 0, so the range check fails before the pointer is read. The
        // other readers with a whyNot do the same.
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        if (! r.holds (0, headerSize + rectangleSize))
            return refuse<PipeRectangle> (whyNot, "rectangle message shorter than 40 bytes");
        return PipeRectangle { r.i32 (24), r.i32 (28), r.i32 (32), r.i32 (36) };
    }

    std::optional<PipeImageInfoBlock> readImageSize (const void* block, size_t size, juce::String& whyNot)
    {
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        // With the header this asks for 24 + 73 = 97 bytes, so all the fixed offsets below lie
        // inside the block.
        if (! r.holds (0, headerSize + imageInfoSize))
            return refuse<PipeImageInfoBlock> (whyNot, "image description shorter than its 73 bytes");

        const size_t b = bodyStart;
        PipeImageInfoBlock info;
        info.colourMode = r.i32 (b + 0);
        info.planes = r.i32 (b + 4);
        info.progressTotal = r.i32 (b + 8);
        info.width = r.i32 (b + 12);
        info.height = r.i32 (b + 16);
        info.filterX = r.i32 (b + 20);
        info.filterY = r.i32 (b + 24);
        info.filterWidth = r.i32 (b + 28);
        info.filterHeight = r.i32 (b + 32);
        info.outTileWidth = r.i32 (b + 36);
        info.outTileHeight = r.i32 (b + 40);
        info.parameterOrigin = r.u8 (b + 44);
        info.selectionKind = r.i32 (b + 45);
        info.horizontalResolution = r.f32 (b + 49);
        info.verticalResolution = r.f32 (b + 53);
        // The two colours are four single bytes each and are copied as they are, with no byte
        // order to apply.
        std::memcpy (info.background, r.data + b + 57, 4);
        std::memcpy (info.foreground, r.data + b + 61, 4);
        info.styleTextLength = r.i32 (b + 65);
        const auto extraLength = r.i32 (b + 69);

        if (info.styleTextLength < 0)
            return refuse<PipeImageInfoBlock> (whyNot, "negative style text length " + juce::String (info.styleTextLength));
        // holds also refuses a negative length, so the cast to size_t below cannot turn one into a
        // huge size. Bytes behind the extra data are allowed, since the block may be padded.
        if (! r.holds ((juce::int64) b + imageInfoSize, extraLength))
            return refuse<PipeImageInfoBlock> (whyNot, "extra length " + juce::String (extraLength) + " beyond the block");

        info.extra.replaceAll (r.data + b + imageInfoSize, (size_t) extraLength);
        return info;
    }

    std::optional<PipeTile> readTile (const void* block, size_t size, juce::String& whyNot)
    {
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        if (! r.holds (0, headerSize + tileDescriptorSize))
            return refuse<PipeTile> (whyNot, "tile message shorter than its descriptor");

        PipeTile tile;
        auto& d = tile.descriptor;
        // Same order as in buildTile; entry i is read from four bytes at 4 * i in the body.
        int32* fields[] = { &d.x, &d.y, &d.width, &d.height, &d.rowBytes, &d.sequence, &d.sendTime, &d.receiveTime,
                            &d.pixelBytes, &d.maskBytes, &d.maskRowBytes, &d.maskLeft, &d.maskTop, &d.maskRight, &d.maskBottom };
        for (size_t i = 0; i < std::size (fields); ++i)
            *fields[i] = r.i32 (bodyStart + 4 * i);

        const juce::int64 pixelStart = headerSize + tileDescriptorSize;
        // Checked before the mask, because the mask starts where the pixels end and its offset
        // needs a pixel count that is known to be valid.
        if (! r.holds (pixelStart, d.pixelBytes))
            return refuse<PipeTile> (whyNot, "pixel byte count " + juce::String (d.pixelBytes) + " beyond the block");
        if (! r.holds (pixelStart + d.pixelBytes, d.maskBytes))
            return refuse<PipeTile> (whyNot, "mask byte count " + juce::String (d.maskBytes) + " beyond the block");
        if (d.width < 0 || d.height < 0 || d.rowBytes < 0)
            return refuse<PipeTile> (whyNot, "negative tile geometry");
        // Multiplied in 64 bits, since two large 32-bit values could overflow. 256 rows of 1024
        // bytes need a pixelBytes of at least 262144.
        if ((juce::int64) d.height * d.rowBytes > d.pixelBytes)
            return refuse<PipeTile> (whyNot, "tile rows (" + juce::String (d.height) + " x " + juce::String (d.rowBytes)
                                                 + ") beyond its pixel bytes");

        // The tile points into the caller's block and copies nothing, so the block must stay alive
        // and unmoved for as long as the tile is used.
        tile.pixels = r.data + pixelStart;
        if (d.maskBytes > 0)
        {
            // Widened before subtracting, because right minus left can exceed 32 bits when the
            // values come from a damaged message.
            const juce::int64 mw = (juce::int64) d.maskRight - d.maskLeft, mh = (juce::int64) d.maskBottom - d.maskTop;
            // The last row needs its pixels but not its padding: a mask 10 wide and 4 high with 16
            // row bytes needs 3 * 16 + 10 = 58 bytes, not 64.
            if (mw <= 0 || mh <= 0 || d.maskRowBytes < mw || (mh - 1) * d.maskRowBytes + mw > d.maskBytes)
                return refuse<PipeTile> (whyNot, "mask rectangle beyond its mask bytes");
            tile.mask = r.data + pixelStart + d.pixelBytes;
        }
        return tile;
    }

    bool isTileInsideImage (const PipeTileDescriptor& d, int imageWidth, int imageHeight, int planes,
                            juce::String& whyNot) noexcept
    {
        // The sums are formed in 64 bits so that a large x plus width cannot wrap to a small
        // value. Negative widths and heights are not tested here; readTile has refused them
        // before.
        if (d.x < 0 || d.y < 0 || (juce::int64) d.x + d.width > imageWidth || (juce::int64) d.y + d.height > imageHeight)
        {
            whyNot = "tile outside the image";
            return false;
        }
        // Counts one byte per plane and pixel, so 256 pixels in 4 planes need at least 1024 row
        // bytes. Longer rows are accepted as padding.
        if ((juce::int64) d.width * planes > d.rowBytes)
        {
            whyNot = "tile row of " + juce::String (d.width) + " pixels longer than its row bytes";
            return false;
        }
        // The mask rectangle is in image coordinates like the tile's own position: a tile at x 256
        // with width 256 allows a mask from 256 to 512.
        if (d.maskBytes > 0 && (d.maskLeft < d.x || d.maskTop < d.y
                                || (juce::int64) d.maskRight > (juce::int64) d.x + d.width
                                || (juce::int64) d.maskBottom > (juce::int64) d.y + d.height))
        {
            whyNot = "mask rectangle outside the tile";
            return false;
        }
        return true;
    }

    std::optional<PipeTilingFinished> readTilingFinished (const void* block, size_t size, juce::String& whyNot)
    {
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        if (! r.holds (0, headerSize + tilingFinishedSize))
            return refuse<PipeTilingFinished> (whyNot, "tiling-finished message shorter than 48 bytes");

        PipeTilingFinished t;
        t.scale = r.f64 (bodyStart);
        t.tileCount = r.i32 (bodyStart + 8);
        t.planes = r.i32 (bodyStart + 12);
        const auto profileLength = r.i32 (bodyStart + 20);
        // The upper limit applies even when the block really holds that many bytes; a negative
        // length is refused by holds.
        if (profileLength > maxProfileBytes || ! r.holds (headerSize + tilingFinishedSize, profileLength))
            return refuse<PipeTilingFinished> (whyNot, "profile length " + juce::String (profileLength) + " beyond the block");
        t.profile.replaceAll (r.data + headerSize + tilingFinishedSize, (size_t) profileLength);
        return t;
    }

    std::optional<PipeStyleData> readFinalRenderingFinished (const void* block, size_t size, juce::String& whyNot)
    {
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        if (! r.holds (0, headerSize + 8))
            return refuse<PipeStyleData> (whyNot, "style message shorter than 32 bytes");

        PipeStyleData style;
        style.textLength = r.i32 (bodyStart);
        const auto length = r.i32 (bodyStart + 4);
        // A length of zero passes and leaves the compressed data empty, which is how toBody sends
        // a missing style.
        if (style.textLength < 0 || ! r.holds (headerSize + 8, length))
            return refuse<PipeStyleData> (whyNot, "compressed style length " + juce::String (length) + " beyond the block");
        style.compressed.replaceAll (r.data + headerSize + 8, (size_t) length);
        return style;
    }

    std::optional<juce::String> readError (const void* block, size_t size, juce::String& whyNot)
    {
        const BlockReader r { static_cast<const uint8*> (block), block != nullptr ? size : 0 };
        if (! r.holds (0, headerSize + 4))
            return refuse<juce::String> (whyNot, "error message shorter than 28 bytes");

        const auto* text = reinterpret_cast<const char*> (r.data + headerSize + 4);
        // Cannot go below zero after the check above. If it is zero the search finds no terminator
        // and the message is refused.
        const auto room = size - (size_t) (headerSize + 4);
        // The search stays within the block, and the first zero ends the text, so padding behind
        // it does not matter. A terminator at the very start gives an empty string.
        const auto* end = static_cast<const char*> (std::memchr (text, 0, room));
        if (end == nullptr)
            return refuse<juce::String> (whyNot, "error text without its terminator");
        return juce::String::fromUTF8 (text, (int) (end - text));
    }

    void stampReceiveTime (void* block, size_t size, int32 milliseconds) noexcept
    {
        // receiveTime is the eighth integer of the tile descriptor, at body offset 7 * 4 = 28, so
        // the block must reach 32 bytes past the header. A shorter block is left unchanged.
        if (block == nullptr || size < (size_t) (headerSize + 32))
            return;
        const auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint32) milliseconds);
        // Written in place, so a received block can be stamped before readTile without being built
        // again.
        std::memcpy (static_cast<uint8*> (block) + headerSize + 28, &v, 4);
    }

    int32 currentTimeStamp() noexcept
    {
        // Keeps the low 32 bits of the millisecond clock, which start over after about 49.7 days.
        // The result can be negative, so a stamp has a meaning only as a difference to another one
        // taken not long before or after.
        return (int32) (juce::uint32) (juce::Time::currentTimeMillis() & 0xffffffff);
    }
}
