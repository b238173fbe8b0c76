/*
 * Decodes PSD pixel data into samples and composes them into images on reading, and cuts source
 * images into channel planes on writing. An image with a single compression keeps one row count
 * table for all its channels: it reads the table before them, or reserves it and fills it in after
 * them. The channels step through that table with the shared rowIndex, so they must run in the
 * order they were added. Otherwise each channel carries its own compression and table. Layer and
 * mask images are reached through the serializer at the end, which visits them in one fixed order.
 */
#include "psd/PSDImage.h"
#include "psd/PSDColorComposer.h"
#include "psd/PSDContext.h"
#include "psd/PSDFile.h"
#include "psd/PSDFileException.h"
#include "psd/PSDPackBits.h"

namespace quill
{
    namespace
    {
        // PackBits expands at most 64 times (2 bytes give 128); twice that leaves room for rows
        // that decode short, and still bounds a plane by the bytes the file really holds.
        constexpr juce::int64 maxExpansion = 128;

        // Has to run before a value is used: the later branches test only for 0 and treat
        // everything else as RLE.
        void checkCompression (int value)
        {
            if (value != 0 && value != 1)
                QUILL_PSD_THROW (PSDFileInvalidCompressionException);
        }

        // Bytes are placed by hand, so the result does not depend on the machine's byte order:
        // 0x0102 is written as 01 02 when bigEndian is set and as 02 01 otherwise.
        void writeUInt16 (juce::OutputStream& out, juce::uint16 v, bool bigEndian)
        {
            juce::uint8 b[2] = { (juce::uint8) (bigEndian ? v >> 8 : v), (juce::uint8) (bigEndian ? v : v >> 8) };
            writeExactly (out, b, 2);
        }

        juce::uint16 readUInt16 (const juce::uint8* b, bool bigEndian) noexcept
        {
            return bigEndian ? (juce::uint16) ((b[0] << 8) | b[1]) : (juce::uint16) ((b[1] << 8) | b[0]);
        }
    }

    // Fills an 8-bit plane of width by height from a 32-bit image whose colours are premultiplied.
    // Selector 0, 1 or 2 takes the colour byte at bit 16, 8 or 0, a negative one takes alpha, and
    // a higher one gives 0. The plane must hold width * height bytes.
    void extractPlane (const XImage& image, int selector, const XImage* mask, juce::uint8* plane, int width, int height)
    {
        auto w = juce::jmin (width, image.getWidth());
        auto h = juce::jmin (height, image.getHeight());
        // Clearing first gives 0 to the part of the plane that lies beyond the image, since the
        // loops cover only the overlap.
        std::memset (plane, 0, (size_t) width * (size_t) height);

        for (int y = 0; y < h; ++y)
        {
            auto* src = image.getLine (y);
            auto* dst = plane + (size_t) y * (size_t) width;
            auto* maskLine = (mask != nullptr && y < mask->getHeight()) ? mask->getLine (y) : nullptr;

            for (int x = 0; x < w; ++x)
            {
                auto p = src[x];
                auto a = p >> 24;
                juce::uint32 v = 0;

                if (selector < 0)
                    v = a;
                else if (selector <= 2)
                {
                    auto c = (p >> (16 - 8 * selector)) & 0xff;
                    // Undoes the premultiplication: alpha 128 and colour 64 give 64 * 255 / 128 =
                    // 127. Alpha 0 is kept out of the division, and the limit of 255 catches a
                    // colour byte larger than its alpha, which would otherwise wrap in the cast to
                    // 8 bits.
                    v = a == 255 ? c : (a == 0 ? 0 : juce::jmin<juce::uint32> (255, c * 255 / a));
                }

                // Scales by the mask's alpha: value 200 under mask alpha 128 becomes 100. Where a
                // mask is given but does not reach, the result is 0, not the unmasked value.
                if (mask != nullptr)
                    v = (maskLine != nullptr && x < mask->getWidth()) ? v * (maskLine[x] >> 24) / 255 : 0;

                dst[x] = (juce::uint8) v;
            }
        }
    }

    void extractPlane (const XImage& image, int selector, const XImage* mask, juce::uint8* plane)
    {
        extractPlane (image, selector, mask, plane, image.getWidth(), image.getHeight());
    }

    //==============================================================================
    PSDImageChannel::PSDImageChannel (int channelId, PSDLayerChannelInfo* info, int index, int channelCount)
        : PSDFileBlock (info != nullptr ? "layer image channel" : "final image channel"),
          id (channelId), channelInfo (info), channelIndex (index), numChannels (channelCount)
    {
        compression = createField<PSDFieldInt16> ("Compression", (juce::int16) 1);
    }

    int PSDImageChannel::getId() const noexcept
    {
        // The layer's channel record takes precedence; the id passed to the constructor counts
        // only for a channel without one.
        return channelInfo != nullptr ? channelInfo->getId() : id;
    }

    int PSDImageChannel::getWidth() const
    {
        // Channel -3 takes its size from the mask's real rectangle when there is one, so it may
        // differ from its owner's size. compose() leaves out channels whose size differs.
        if (owner != nullptr && owner->mask != nullptr && owner->mask->hasRealRectangle() && getId() == -3)
            return owner->mask->getRealRight() - owner->mask->getRealLeft();

        return owner != nullptr ? owner->getWidth() : 0;
    }

    int PSDImageChannel::getHeight() const
    {
        if (owner != nullptr && owner->mask != nullptr && owner->mask->hasRealRectangle() && getId() == -3)
            return owner->mask->getRealBottom() - owner->mask->getRealTop();

        return owner != nullptr ? owner->getHeight() : 0;
    }

    void PSDImageChannel::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        // Must be taken before the compression field is read, because the record's length counts
        // from here and includes that field.
        readStart = in.getPosition();
        auto limit = std::numeric_limits<juce::int64>::max();

        if (channelInfo != nullptr)
        {
            context.checkLength (channelInfo->getLength(), limit);
            limit = readStart + channelInfo->getLength();
        }

        readFields (in, context, 0, nullptr, nullptr);

        auto w = getWidth(), h = getHeight();

        // Both sides are bounded before they are multiplied: at most 30000 * 30000 = 900,000,000
        // pixels, which the 64-bit product holds with room for the bytes per sample.
        if (w < 0 || h < 0 || w > PSDFile::maxDimension || h > PSDFile::maxDimension)
            QUILL_PSD_THROW (PSDFileInvalidDimensionException);

        auto pixels = (juce::int64) w * h;
        // Old samples are dropped even if the channel is empty, so an area of 0 leaves a null
        // pointer, which compose() tests for.
        samples.free();

        if (pixels != 0)
        {
            // With a single compression the channel's own field is excluded and was not read, so
            // the owner's value has to be used.
            auto comp = (owner != nullptr && owner->isSingleCompression()) ? owner->getCompression()
                                                                            : compression->getValue();
            checkCompression (comp);
            auto bytes = pixels * context.bytesPerSample;

            if (comp == 0)
            {
                // The announced size is checked before the allocation, so a false dimension does
                // not first claim the memory.
                context.checkLength (bytes, limit);
                samples.malloc ((size_t) bytes);
                readExactly (in, samples.getData(), bytes);
            }
            else
            {
                readRLE (in, context, (juce::int64) w * context.bytesPerSample, h);
            }
        }

        if (channelInfo != nullptr)
            validateEnd (context, limit);

        size = in.getPosition() - readStart;
    }

    void PSDImageChannel::readRLE (juce::InputStream& in, PSDReadContext& context, juce::int64 rowBytes, int rows)
    {
        auto limit = channelInfo != nullptr ? readStart + channelInfo->getLength() : std::numeric_limits<juce::int64>::max();
        std::vector<juce::uint16> ownCounts;
        const juce::uint16* counts = nullptr;

        // The table precedes the packed rows with one 16-bit count a row. A channel with a record,
        // or one whose owner has no single compression, reads its own; the others take their share
        // of the table the owner has already read.
        if (channelInfo != nullptr || owner == nullptr || ! owner->isSingleCompression())
        {
            context.checkLength ((juce::int64) rows * 2, limit);
            juce::HeapBlock<juce::uint8> table ((size_t) rows * 2);
            readExactly (in, table.getData(), (juce::int64) rows * 2);
            ownCounts.resize ((size_t) rows);

            for (int r = 0; r < rows; ++r)
                ownCounts[(size_t) r] = readUInt16 (table + 2 * r, context.convertByteOrder);

            counts = ownCounts.data();
        }
        else
        {
            // Each channel takes the next rows entries: with 3 channels of 10 rows, the second
            // uses entries 10 to 19. Advancing rowIndex is what gives the next channel its own
            // part.
            if (owner->rowIndex + (size_t) rows > owner->rowCounts.size())
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);

            counts = owner->rowCounts.data() + owner->rowIndex;
            owner->rowIndex += (size_t) rows;
        }

        juce::int64 total = 0;

        for (int r = 0; r < rows; ++r)
            total += counts[r];

        // The counts come from the file: they must lie within the data, and the plane they fill
        // must be one that many bytes can describe.
        context.checkLength (total, limit);

        // A plane of 100 by 50 bytes needs 5000, so at least 40 packed bytes must be announced (40
        // * 128 = 5120); 39 would give 4992 and is refused. This comes before the plane is
        // allocated.
        if (rowBytes * rows > total * maxExpansion)
            QUILL_PSD_THROW (PSDFileInvalidDimensionException);

        // Cleared memory is needed because a row that decodes short would otherwise leave
        // undefined samples at its end.
        samples.calloc ((size_t) (rowBytes * rows));
        // One buffer serves all rows: a 16-bit count is at most 65535, so no row can exceed it.
        juce::HeapBlock<juce::uint8> packed (65536);

        for (int r = 0; r < rows; ++r)
        {
            readExactly (in, packed.getData(), counts[r]);
            decodePackBitsRow (packed, counts[r], samples + (size_t) (rowBytes * r), (size_t) rowBytes);
        }
    }

    // Expects the plane to have been filled by the owner's writeContent(), with one byte a pixel.
    // The plane is freed at the end, so a second write needs it filled again.
    void PSDImageChannel::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        auto single = owner != nullptr && owner->isSingleCompression();
        compression->setIncluded (! single);
        auto start = out.getPosition();
        writeFields (out, context, nullptr, nullptr);

        auto w = getWidth(), h = getHeight();
        auto comp = single ? owner->getCompression() : compression->getValue();
        checkCompression (comp);

        if ((juce::int64) w * h > 0)
        {
            if (comp == 0)
            {
                writeExactly (out, plane.getData(), (size_t) w * (size_t) h);
            }
            else
            {
                juce::HeapBlock<juce::uint8> packed (maxPackBitsSize ((size_t) w));

                if (single)
                {
                    for (int r = 0; r < h; ++r)
                    {
                        auto n = encodePackBitsB (plane + (size_t) r * (size_t) w, (size_t) w, packed);
                        // Only the count is stored here; the owner reserved the table ahead of the
                        // first channel and writes it once all channels are done.
                        owner->rowCounts[owner->rowIndex++] = (juce::uint16) n;
                        writeExactly (out, packed.getData(), n);
                    }
                }
                else
                {
                    auto tablePosition = out.getPosition();
                    std::vector<juce::uint16> counts ((size_t) h, 0);

                    // Packed sizes are not known until the rows are encoded, so zeroes hold the
                    // table's place and are overwritten below.
                    for (int r = 0; r < h; ++r)
                        writeUInt16 (out, 0, context.convertByteOrder);

                    for (int r = 0; r < h; ++r)
                    {
                        auto n = encodePackBitsA (plane + (size_t) r * (size_t) w, (size_t) w, packed);
                        counts[(size_t) r] = (juce::uint16) n;
                        writeExactly (out, packed.getData(), n);
                    }

                    auto end = out.getPosition();
                    seekOutput (out, tablePosition);

                    for (auto n : counts)
                        writeUInt16 (out, n, context.convertByteOrder);

                    // Returns to the end of the data; otherwise whatever is written next would
                    // overwrite the packed rows.
                    seekOutput (out, end);
                }
            }
        }

        size = out.getPosition() - start;
        plane.free();

        // The record's length covers compression, table and data: a raw channel of 10 by 10 gives
        // 2 + 100 = 102.
        if (channelInfo != nullptr)
            channelInfo->setLength ((juce::int32) size);
    }

    //==============================================================================
    PSDImage::PSDImage (bool singleCompression) : PSDFileBlock ("Image data"), single (singleCompression)
    {
        compression = createField<PSDFieldInt16> ("Compression", (juce::int16) 1);
        compression->setIncluded (single);
    }

    PSDImage::~PSDImage() = default;

    void PSDImage::setCompression (int value)
    {
        // Reaches only the channels added so far; one added later keeps its initial value of 1.
        // The image's own value is stored as given and checked when written.
        compression->setValue ((juce::int16) value);

        for (auto* c : channels)
            c->getCompressionField().setValue (value != 0 ? 1 : 0);
    }

    void PSDImage::addChannel (std::unique_ptr<PSDImageChannel> channel)
    {
        channel->owner = this;

        if (single)
            channel->getCompressionField().setIncluded (false);

        // The plain pointer must be taken before the move empties the unique_ptr. The field list
        // owns the channel; this second list gives typed access in the same order.
        channels.push_back (channel.get());
        addField (std::move (channel));
    }

    void PSDImage::collectChannels (juce::Array<PSDImageChannel*>& result) const
    {
        for (auto* c : channels)
            result.add (c);
    }

    PSDImageChannel* PSDImage::findTransparencyChannel() const
    {
        for (auto* c : channels)
            if (c->getId() == -1)
                return c;

        return nullptr;
    }

    // Tells whether an alpha channel of the merged image has a display record. Channels with an id
    // of 0 or more, and those of a layer, need none and answer true.
    bool PSDImage::hasChannelDisplayInfo (const PSDImageChannel& channel, int& opacity) const
    {
        opacity = 100;

        if (channel.getId() >= 0 || layer != nullptr)
            return true;

        if (file == nullptr)
            return false;

        // The display records list the alpha channels in order, after the colour channels.
        auto colourChannels = file->getColorMode() == 1 ? 1 : (file->getColorMode() == 4 ? 4 : 3);
        // In an RGB file channel 3 looks up record 0 (3 - 3); in a CMYK file that is channel 4, in
        // a grayscale file channel 1.
        return file->getChannelDisplayInfo (channel.getIndex() - colourChannels) != nullptr;
    }

    int PSDImage::getWidth() const
    {
        // The first of mask, layer, file and source that is set decides the size. The order
        // matters, as a mask has its own rectangle; getHeight() must keep to the same order.
        if (mask != nullptr)  return mask->getRight() - mask->getLeft();
        if (layer != nullptr) return layer->getRight() - layer->getLeft();
        if (file != nullptr)  return file->getWidth();
        return source != nullptr ? source->getWidth() : 0;
    }

    int PSDImage::getHeight() const
    {
        if (mask != nullptr)  return mask->getBottom() - mask->getTop();
        if (layer != nullptr) return layer->getBottom() - layer->getTop();
        if (file != nullptr)  return file->getHeight();
        return source != nullptr ? source->getHeight() : 0;
    }

    void PSDImage::setSourceImage (const XImage* image, int compressionValue)
    {
        // This image feeds the channels that have no source of their own, and gives the size only
        // if there is no mask, layer or file.
        source = image;
        setCompression (compressionValue);
    }

    bool PSDImage::shouldCompose (const PSDReadContext& context) const
    {
        // The merged image is composed in modes 0 and 1, a layer in mode 0 or, in mode 2, if its
        // block name matches. The samples are read in any case, which keeps the stream in step.
        if (layer == nullptr)
            return context.loadMode == 0 || context.loadMode == 1;

        return context.loadMode == 0 || (context.loadMode == 2 && layer->getBlockName() == context.layerName);
    }

    juce::uint32 PSDImage::getBaseColour() const
    {
        if (mask != nullptr)
            return mask->getDefaultColor();

        // Gives the pixel that composing starts from. With a transparency channel it is white
        // carrying the layer's opacity in the top byte: opacity 128 gives 0x80ffffff. Without one
        // it is opaque white.
        if (findTransparencyChannel() != nullptr)
            return ((juce::uint32) (layer != nullptr ? layer->getOpacity() : 255) << 24) | 0x00ffffffu;

        return 0xffffffffu;
    }

    void PSDImage::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        auto start = in.getPosition();
        compression->setIncluded (single);

        if (single)
        {
            // Read apart from the other fields because the row count table stands between it and
            // the first channel; readFields() below then skips it.
            compression->read (in, context);
            checkCompression (compression->getValue());
        }

        rowCounts.clear();
        rowIndex = 0;
        auto w = getWidth(), h = getHeight();

        if (single && compression->getValue() == 1 && w > 0 && h > 0)
        {
            // The table covers all channels: 3 channels of 10 rows make 30 counts, or 60 bytes.
            // The channels must therefore have been added before the image is read.
            auto n = (juce::int64) channels.size() * h;
            context.checkLength (n * 2, std::numeric_limits<juce::int64>::max());
            juce::HeapBlock<juce::uint8> table ((size_t) n * 2);
            readExactly (in, table.getData(), n * 2);
            rowCounts.resize ((size_t) n);

            for (juce::int64 i = 0; i < n; ++i)
                rowCounts[(size_t) i] = readUInt16 (table + 2 * i, context.convertByteOrder);
        }

        readFields (in, context, 0, compression, nullptr);
        size = in.getPosition() - start;

        // Has to follow the channels, whose samples it uses, and an image without area is never
        // composed.
        if (w >= 1 && h >= 1 && shouldCompose (context))
            compose (context);

        rowCounts.clear();
        rowCounts.shrink_to_fit();
    }

    void PSDImage::compose (PSDReadContext& context)
    {
        if (context.composer == nullptr)
            QUILL_PSD_THROW (PSDFileUnsupportedColorSpaceException);

        auto w = getWidth(), h = getHeight();
        auto bps = context.bytesPerSample;

        struct Feed { int id; const juce::uint8* samples; };
        std::vector<Feed> feeds;

        for (auto* c : channels)
        {
            int opacity = 100;

            // An alpha channel of the merged image without a display record is not taken as
            // transparency, unless bit 0 of the load flags forces it.
            if (layer == nullptr && c->getId() < 0 && ! hasChannelDisplayInfo (*c, opacity) && (context.loadFlags & 1) == 0)
                continue;

            // A channel with a rectangle of its own (the real user mask) does not share this grid.
            if (c->getSamples() == nullptr || c->getWidth() != w || c->getHeight() != h)
                continue;

            feeds.push_back ({ c->getId(), c->getSamples() });
        }

        composed = std::make_unique<XImage> (w, h, false);
        auto base = getBaseColour();
        // The bytes run from the lowest to the highest, so 0x80ffffff becomes ff ff ff 80, the
        // 4-byte layout given to the composer.
        const juce::uint8 basePixel[4] = { (juce::uint8) base, (juce::uint8) (base >> 8), (juce::uint8) (base >> 16), (juce::uint8) (base >> 24) };
        auto& composer = *context.composer;
        auto count = getNumChannels();

        for (int y = 0; y < h; ++y)
        {
            auto* out = reinterpret_cast<juce::uint8*> (composed->getLine (y));
            auto rowOffset = (size_t) y * (size_t) w * (size_t) bps;

            for (int x = 0; x < w; ++x)
            {
                composer.reset (basePixel);
                // All feeds share one offset, which is why channels of another size were left out
                // above. At 16 bits and width 100, pixel 5 of row 2 lies at 2 * 100 * 2 + 5 * 2 =
                // 410.
                auto offset = rowOffset + (size_t) x * (size_t) bps;

                for (auto& f : feeds)
                    composer.setChannelSample (f.id, count, f.samples + offset, bps, 100);

                composer.composePixel (out + 4 * x);
            }
        }
    }

    void PSDImage::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        auto start = out.getPosition();
        compression->setIncluded (single);
        checkCompression (compression->getValue());

        if (single)
            compression->write (out, context);

        rowIndex = 0;
        rowCounts.clear();
        auto w = getWidth(), h = getHeight();
        juce::int64 tablePosition = -1;

        if (single && compression->getValue() == 1 && w > 0 && h > 0)
        {
            tablePosition = out.getPosition();
            // Sized for all channels before any is written, since each stores its packed row sizes
            // straight into it through rowIndex.
            rowCounts.assign ((size_t) channels.size() * (size_t) h, 0);

            for (size_t i = 0; i < rowCounts.size(); ++i)
                writeUInt16 (out, 0, context.convertByteOrder);
        }

        for (auto* c : channels)
        {
            // Zeroed, so a channel without any source is written as zeroes. One plane is filled
            // and written at a time, which limits the memory held.
            c->plane.calloc ((size_t) juce::jmax (0, w) * (size_t) juce::jmax (0, h));

            auto* info = c->getInfo();
            auto* src = info != nullptr ? info->getSource() : nullptr;

            if (w > 0 && h > 0)
            {
                // A source attached to the channel's record wins over the image's own. With the
                // latter the channel id is the selector, so ids 0, 1, 2 and -1 pick the three
                // colours and alpha.
                if (src != nullptr && src->image != nullptr)
                    extractPlane (*src->image, src->selector, src->mask, c->plane, w, h);
                else if (source != nullptr)
                    extractPlane (*source, c->getId(), nullptr, c->plane, w, h);
            }

            c->write (out, context);
        }

        // Now that the channels have stored their sizes, the reserved zeroes are replaced, and the
        // position goes back to the end for what follows.
        if (tablePosition >= 0)
        {
            auto end = out.getPosition();
            seekOutput (out, tablePosition);

            for (auto n : rowCounts)
                writeUInt16 (out, n, context.convertByteOrder);

            seekOutput (out, end);
        }

        rowCounts.clear();
        size = out.getPosition() - start;
    }

    //==============================================================================
    template <typename Function>
    static void forEachImage (PSDFileBlock& layers, Function&& f)
    {
        // Visits the layer's image and then its mask image, if included, layer by layer. Reading,
        // writing and measuring share this walk so that their order cannot drift apart. The cast
        // requires that the block hold nothing but PSDLayer fields.
        for (int i = 0; i < layers.getNumFields(); ++i)
        {
            auto* layer = static_cast<PSDLayer*> (layers.getField (i));
            f (layer->getLayerImage());

            if (layer->getMaskImage().isIncluded())
                f (layer->getMaskImage());
        }
    }

    juce::int64 PSDLayerImageDataSerializer::getSize() const
    {
        juce::int64 total = 0;
        forEachImage (layers, [&] (PSDImage& image) { total += image.getSize(); });
        return total;
    }

    void PSDLayerImageDataSerializer::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        forEachImage (layers, [&] (PSDImage& image) { image.write (out, context); });
    }

    void PSDLayerImageDataSerializer::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        // The layer records must be in place by now: they determine which images are visited, and
        // their channel lengths bound each read.
        forEachImage (layers, [&] (PSDImage& image) { image.read (in, context); });
    }
}
