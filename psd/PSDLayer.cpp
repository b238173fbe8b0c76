/*
 * Maps one layer record onto a list of fields: the constructors create the fields in the order
 * they have in the file, and listener callbacks steer the rest. While reading, a callback uses the
 * value that has just arrived to check it, to switch later fields in or out, or to create the
 * child fields read next. While writing, lengths that are not known yet are registered for a later
 * seek-back, so the stream positions noted on the way must be taken in the right order. Pixels
 * stay outside the record; each channel record is only linked to a channel of the layer image or
 * the mask image.
 */
#include "psd/PSDLayer.h"
#include "psd/PSDFile.h"
#include "psd/PSDFileException.h"

namespace quill
{
    namespace
    {
        // Throws for a negative side or one beyond PSDFile::maxDimension; a side of 0 passes, so
        // empty layers are accepted. The 64-bit parameters matter: bottom -2147483648 with top
        // 2147483647 gives -4294967295 and is refused, where 32 bits would wrap to 1.
        void checkRectangle (juce::int64 top, juce::int64 left, juce::int64 bottom, juce::int64 right)
        {
            auto h = bottom - top, w = right - left;

            if (h < 0 || w < 0 || h > PSDFile::maxDimension || w > PSDFile::maxDimension)
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);
        }
    }

    //==============================================================================
    PSDLayerChannelInfo::PSDLayerChannelInfo (int channelId, int index, std::unique_ptr<PSDLayerChannelImageSource> imageSource)
        : PSDFileBlock (juce::String()), channelIndex (index), source (std::move (imageSource))
    {
        // On reading, the id given here is only a placeholder that the stream overwrites.
        id = createField<PSDFieldInt16> ("id", (juce::int16) channelId);
        length = createField<PSDFieldSignedInt32> ("length");
        id->addListener (this);
        length->addListener (this);
    }

    void PSDLayerChannelInfo::fieldRead (PSDField& field, PSDReadContext&)
    {
        if (&field == id)
        {
            DBG ("Channel id=" << id->getValue());
        }
    }

    void PSDLayerChannelInfo::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        // The channel's data is written after the records, so the position of this field is noted
        // before it is written and the value is filled in later. A record with no linked channel
        // writes the length it already holds.
        if (&field == length && channel != nullptr)
            context.addSeekbackField (context.stream.getPosition(), *length, new FileBlockDataProvider (*channel), nullptr);
    }

    //==============================================================================
    PSDLayerMask::PSDLayerMask() : PSDFileBlock ("layer mask")
    {
        sizeField = createField<PSDFieldInt32> ("Size");
        top = createField<PSDFieldInt32> ("top");
        left = createField<PSDFieldInt32> ("left");
        bottom = createField<PSDFieldInt32> ("bottom");
        right = createField<PSDFieldInt32> ("right");
        defaultColor = createField<PSDByteField> ("defaultColor");
        flags = createField<PSDByteField> ("flags");
        padding = createField<PSDFieldByteArray<2>> ("padding");
        realFlags = createField<PSDByteField> ("real flags");
        realBackground = createField<PSDByteField> ("real background");
        realTop = createField<PSDFieldInt32> ("real top");
        realLeft = createField<PSDFieldInt32> ("real left");
        realBottom = createField<PSDFieldInt32> ("real bottom");
        realRight = createField<PSDFieldInt32> ("real right");
        sizeField->addListener (this);
        right->addListener (this);
        realRight->addListener (this);
        // A new mask starts with its size field alone, which is how a layer without a mask is
        // stored.
        setSize (0);
    }

    void PSDLayerMask::switchFields (juce::uint32 size)
    {
        // The two layouts add up to their sizes: 16 bytes of rectangle + 2 single bytes + 2 of
        // padding = 20, and 16 + 2 + 2 real single bytes + 16 of real rectangle = 36.
        auto isShort = size == 20, isLong = size == 36;

        for (auto* f : std::initializer_list<PSDField*> { top, left, bottom, right, defaultColor, flags })
            f->setIncluded (isShort || isLong);

        // In the long layout the real flags follow the flags directly, so including the padding
        // there would shift every later field by 2 bytes.
        padding->setIncluded (isShort);

        for (auto* f : std::initializer_list<PSDField*> { realFlags, realBackground, realTop, realLeft, realBottom, realRight })
            f->setIncluded (isLong);
    }

    // For building a mask in memory; when the size comes from a stream, fieldRead does the same
    // switch.
    void PSDLayerMask::setSize (juce::uint32 size)
    {
        sizeField->setValue (size);
        switchFields (size);
    }

    void PSDLayerMask::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == sizeField)
        {
            auto size = sizeField->getValue();
            switchFields (size);

            // No other field is included for such a size, so its bytes have to be passed over
            // here, or the blending ranges would be read from inside the mask data. The length is
            // checked before the skip.
            if (size != 0 && size != 20 && size != 36)
            {
                context.checkLength ((juce::int64) size, std::numeric_limits<juce::int64>::max());
                skipBytes (context, (juce::int64) size);
            }
        }
        else if (&field == right)
        {
            // The right side is the last of the four to be read, so the whole rectangle is known
            // only now.
            checkRectangle (getTop(), getLeft(), getBottom(), getRight());
        }
        else if (&field == realRight)
        {
            checkRectangle (getRealTop(), getRealLeft(), getRealBottom(), getRealRight());
        }
    }

    //==============================================================================
    PSDChannelRange::PSDChannelRange (int number) : PSDFileBlock (juce::String (number) + "th channel range")
    {
        createField<PSDFieldUnSignedInt16> ("source range lower", (juce::uint16) 0);
        createField<PSDFieldUnSignedInt16> ("source range upper", (juce::uint16) 0xffff);
        createField<PSDFieldUnSignedInt16> ("destination range lower", (juce::uint16) 0);
        createField<PSDFieldUnSignedInt16> ("destination range upper", (juce::uint16) 0xffff);
    }

    PSDBlendingRanges::PSDBlendingRanges (PSDLayer& owner) : PSDFileBlock ("blending ranges"), layer (owner)
    {
        length = createField<PSDFieldInt32> ("length");
        ranges = createField<PSDFileBlock> ("channel ranges");
        length->addListener (this);
        ranges->addListener (this);
    }

    void PSDBlendingRanges::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == length)
        {
            // Taken straight after the length field, because the declared length counts from here.
            rangesStart = context.stream.getPosition();
            auto n = (juce::int64) length->getValue();
            context.checkLength (n, std::numeric_limits<juce::int64>::max());
            ranges->setIncluded (n != 0);

            // Rounds a partial range up and caps the count at the layer's channels, which were
            // read earlier in the record. With 4 channels, n = 40 gives min (4, 47 / 8 = 5) = 4
            // ranges, so 32 bytes are read and the other 8 are left to validateEnd.
            auto k = juce::jmin<juce::int64> (juce::jmax (0, layer.getChannelCount()), (n + 7) / 8);

            for (int i = 0; i < (int) k; ++i)
                ranges->createField<PSDChannelRange> (i + 1);
        }
        else if (&field == ranges)
        {
            validateEnd (context, rangesStart + (juce::int64) length->getValue());
        }
    }

    void PSDBlendingRanges::beforeFieldWrite (PSDField& field, PSDWriteContext&)
    {
        // The ranges already exist in memory, so their size can be set directly and needs no
        // seek-back.
        if (&field == length)
            length->setValue ((juce::uint32) ranges->getSize());
    }

    //==============================================================================
    PSDLayer::PSDLayer (juce::String blockName) : PSDFileBlock (std::move (blockName))
    {
        top = createField<PSDFieldSignedInt32> ("layer top");
        left = createField<PSDFieldSignedInt32> ("layer left");
        bottom = createField<PSDFieldSignedInt32> ("layer bottom");
        right = createField<PSDFieldSignedInt32> ("layer right");
        numberOfChannels = createField<PSDFieldInt16> ("numberOfChannels");
        channels = createField<PSDFileBlock> ("channels");
        signature = createField<PSDFieldByteArray<4>> ("blend mode signature");
        // A default for writing; on reading it is replaced by the file's bytes, which fieldRead
        // compares with the same text.
        signature->setData ("8BIM", 4);
        blendKey = createField<PSDFieldByteArray<4>> ("blend mode key");
        blendKey->setData ("    ", 4);
        opacity = createField<PSDByteField> ("opacity", (juce::uint8) 255);
        clipping = createField<PSDByteField> ("clipping");
        flags = createField<PSDByteField> ("flags");
        filler = createField<PSDByteField> ("filler");
        extraDataSize = createField<PSDFieldInt32> ("extraDataSize");
        mask = createField<PSDLayerMask>();
        blendingRanges = createField<PSDBlendingRanges> (*this);
        name = createField<PSDFieldPascalString> ("layer name", 4);

        // Both images are owned here and not created as fields, which keeps them out of the
        // record's own reading and writing. Their back pointers don't own the layer.
        image = std::make_unique<PSDImage> (false);
        image->layer = this;
        maskImage = std::make_unique<PSDImage> (false);
        maskImage->layer = this;
        maskImage->mask = mask;
        // Stays excluded until fieldRead meets a mask whose size is not 0.
        maskImage->setIncluded (false);

        for (auto* f : std::initializer_list<PSDField*> { right, numberOfChannels, signature, extraDataSize, mask, name })
            f->addListener (this);
    }

    PSDLayer::~PSDLayer() = default;

    juce::String PSDLayer::getBlendModeKey() const
    {
        // The field holds four bytes with no terminator, so the length must be given.
        return juce::String (reinterpret_cast<const char*> (blendKey->getData()), 4);
    }

    bool PSDLayer::hasArea() const noexcept
    {
        // Widening the first operand makes the whole subtraction 64-bit, so far-apart edges can't
        // overflow.
        return (juce::int64) getBottom() - getTop() >= 1 && (juce::int64) getRight() - getLeft() >= 1;
    }

    void PSDLayer::setBlendModeKey (const juce::String& key)
    {
        // Padding before cutting covers both short and long keys: "ab" becomes "ab  ". Four bytes
        // are copied, which equals four characters for ASCII keys.
        auto k = (key + "    ").substring (0, 4);
        blendKey->setData (k.toRawUTF8(), 4);
    }

    void PSDLayer::setImage (const XImage* newImage, int compression)
    {
        image->setSourceImage (newImage, compression);
    }

    void PSDLayer::addChannel (std::unique_ptr<PSDLayerChannelInfo> record)
    {
        record->layer = this;
        // The count comes from the numberOfChannels field, which this method does not raise; the
        // caller sets it with setChannelCount.
        auto channel = std::make_unique<PSDImageChannel> (record->getId(), record.get(), record->getIndex(), getChannelCount());
        // The compression is the one the image has at this moment, so an earlier setImage call
        // decides it. Any value other than 0 is stored as 1.
        channel->getCompressionField().setValue (image->getCompression() != 0 ? 1 : 0);
        // Must come before the move below, which empties the local pointer. The image owns the
        // channel and the channels block owns the record; they refer to each other by raw pointer.
        record->channel = channel.get();
        image->addChannel (std::move (channel));
        channels->addField (std::move (record));
    }

    PSDLayerChannelInfo* PSDLayer::getChannelRecord (int index) const
    {
        // The cast holds because both places that fill this block, addChannel and fieldRead, add
        // channel records only.
        return static_cast<PSDLayerChannelInfo*> (channels->getField (index));
    }

    void PSDLayer::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == right)
        {
            checkRectangle (getTop(), getLeft(), getBottom(), getRight());
        }
        else if (&field == numberOfChannels)
        {
            auto n = (int) numberOfChannels->getValue();

            // Every record takes 6 bytes: a count beyond the stream is not a count.
            if (n < 0)
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);

            context.checkLength ((juce::int64) n * 6, std::numeric_limits<juce::int64>::max());

            for (int i = 0; i < n; ++i)
            {
                // Created empty now so that the channels block, the next field, has records to
                // read into. Listening to each one brings control to the last branch below once
                // its id and length are known.
                auto* record = channels->createField<PSDLayerChannelInfo> (0, i);
                record->layer = this;
                record->addListener (this);
            }
        }
        else if (&field == signature)
        {
            if (! signature->equals ("8BIM"))
                QUILL_PSD_THROW (PSDFileSignatureMismatchException);
        }
        else if (&field == extraDataSize)
        {
            // The start of the extra data, just before the mask; the name branch measures the
            // declared end from it.
            extraDataStart = context.stream.getPosition();
            context.checkLength ((juce::int64) extraDataSize->getValue(), std::numeric_limits<juce::int64>::max());
        }
        else if (&field == mask)
        {
            if (mask->getSizeValue() != 0)
                maskImage->setIncluded (true);
        }
        else if (&field == name)
        {
            // The name is the record's last field, so any extra data after it, such as the block
            // that writeUnicodeName adds, is left to validateEnd.
            validateEnd (context, extraDataStart + (juce::int64) extraDataSize->getValue());
        }
        else if (auto* record = dynamic_cast<PSDLayerChannelInfo*> (&field))
        {
            // Ids below -1 are mask channels: -2 goes to the mask image, while -1 (transparency)
            // and the colour channels from 0 up stay in the layer image.
            auto& target = record->getId() < -1 ? *maskImage : *image;
            auto channel = std::make_unique<PSDImageChannel> (record->getId(), record, 0, getChannelCount());
            record->channel = channel.get();
            target.addChannel (std::move (channel));
        }
    }

    void PSDLayer::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        // The provider subtracts extraDataStart from extraDataEnd, and fieldWritten sets both only
        // after this point, so the value can't be written yet.
        if (&field == extraDataSize)
            context.addSeekbackField (context.stream.getPosition(), *extraDataSize, new ExtraDataBlockDataProvider (*this), nullptr);
    }

    void PSDLayer::fieldWritten (PSDField& field, PSDWriteContext& context)
    {
        if (&field == extraDataSize)
        {
            extraDataStart = context.stream.getPosition();
        }
        else if (&field == name)
        {
            // The Unicode name is not a field, so it is written by hand here. The end must be
            // taken after it, or the extra data size would leave the block out.
            writeUnicodeName (context.stream, context);
            extraDataEnd = context.stream.getPosition();
        }
    }

    // Writes the name as a tagged block: signature and key, length, number of UTF-16 units, then
    // the units in the byte order the context asks for.
    void PSDLayer::writeUnicodeName (juce::OutputStream& out, PSDWriteContext& context)
    {
        auto text = getName();   // keeps the UTF-16 copy below alive
        auto utf16 = text.toUTF16();
        std::vector<juce::uint16> units;

        for (auto p = utf16; ! p.isEmpty() && units.size() < 255;)
        {
            auto* raw = reinterpret_cast<const juce::uint16*> (p.getAddress());
            auto c = p.getAndAdvance();
            auto n = c >= 0x10000 ? 2u : 1u;

            // Stops before a surrogate pair that would not fit whole: at 254 units a pair would
            // make 256, so the name ends at 254 instead of in half a character.
            if (units.size() + n > 255)
                break;

            units.insert (units.end(), raw, raw + n);
        }

        auto n = (juce::uint32) units.size();
        // Rounds up to an even number of units for the length only. A 5-unit name gives even = 6
        // and a length of 4 + 12 = 16, while the count written stays 5.
        auto even = (n + 1) & ~1u;
        juce::MemoryOutputStream block;
        block.write ("8BIMluni", 8);

        auto put32 = [&] (juce::uint32 v)
        {
            if (context.convertByteOrder) block.writeIntBigEndian ((int) v);
            else                          block.writeInt ((int) v);
        };

        put32 (4 + 2 * even);
        put32 (n);

        for (auto u : units)
        {
            if (context.convertByteOrder) block.writeShortBigEndian ((short) u);
            else                          block.writeShort ((short) u);
        }

        // Adds the unit that the rounded length already counts; zero needs no byte-order choice.
        if ((n & 1) != 0)
            block.writeShort (0);

        writeExactly (out, block.getData(), block.getDataSize());
    }
}
