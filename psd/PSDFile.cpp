/*
 * Reads a whole PSD file from memory into a tree of blocks and writes such a tree back. Much of
 * the control sits in listener callbacks: a length just read sets the size, end or inclusion of
 * what follows, and the header values choose the channels and the colour composer. On writing, the
 * lengths of the larger sections are registered by position while the stream runs and are
 * completed at the end by PSDFile::writeContent. Start and end positions kept in the blocks link
 * these callbacks, so they depend on the order in which constructors create the fields.
 */
#include "psd/PSDFile.h"
#include "psd/PSDColorComposer.h"
#include "psd/PSDFileException.h"

namespace quill
{
    namespace
    {
        // Second argument for checkLength where no enclosing section end serves as a limit.
        constexpr auto noLimit = std::numeric_limits<juce::int64>::max();
        /** The fewest bytes a layer record takes: rectangle, channel count, blend signature and
            key, four bytes, extra data length. */
        constexpr juce::int64 minimumLayerRecord = 34;
    }

    PSDFileHeader::PSDFileHeader() : PSDFileBlock ("header")
    {
        // Creation order is the order in the file. ColorMode comes last, so by the time PSDFile
        // hears of it, the channel count and depth have been read and checked.
        signature = createField<PSDFieldByteArray<4>> ("signature");
        signature->setData ("8BPS", 4);
        version = createField<PSDFieldInt16> ("version", (juce::int16) 1);
        reserved = createField<PSDFieldByteArray<6>> ("reserved");
        channels = createField<PSDFieldInt16> ("Channels");
        rows = createField<PSDFieldInt32> ("Rows");
        columns = createField<PSDFieldInt32> ("Columns");
        depth = createField<PSDFieldInt16> ("Depth");
        colorMode = createField<PSDFieldInt16> ("ColorMode");
    }

    //==============================================================================
    PSDFileColorModeData::PSDFileColorModeData() : PSDFileBlock ("Color mode data")
    {
        length = createField<PSDFieldInt32> ("Length");
        data = createField<PSDFieldVariableLength> ("Data", false);
        length->addListener (this);
        data->addListener (this);
    }

    void PSDFileColorModeData::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == length)
        {
            context.checkLength ((juce::int64) length->getValue(), noLimit);
            data->setCount ((juce::int64) length->getValue());
            dataStart = context.stream.getPosition();
        }
        else if (&field == data && length->getValue() != 0)
        {
            // Moves to the announced end if reading the data stopped short of it, so the next
            // section starts at the right position. With dataStart 30 and length 200 the end is
            // 230.
            auto end = dataStart + (juce::int64) length->getValue();

            if (context.stream.getPosition() < end)
                skipBytes (context, end - context.stream.getPosition());
        }
    }

    void PSDFileColorModeData::beforeFieldWrite (PSDField& field, PSDWriteContext&)
    {
        // Runs before the length's own bytes go out, so the written length follows the current
        // data and replaces whatever was set on the field earlier.
        if (&field == length)
            length->setValue ((juce::uint32) data->getSize());
    }

    //==============================================================================
    PSDFileImageResourceSection::PSDFileImageResourceSection() : PSDFileBlock ("resource section")
    {
        length = createField<PSDFieldSignedInt32> ("Lenght");
        length->addListener (this);
    }

    PSDFileImageResourceSection::~PSDFileImageResourceSection() = default;

    void PSDFileImageResourceSection::addResource (std::unique_ptr<PSDFileImageResourceBlock> block)
    {
        for (auto& r : resources)
        {
            // A second block with the same id takes the first one's place in the list and destroys
            // it, so pointers that findResource gave for the old block become invalid. A new id
            // goes to the end. The block must not be null.
            if (r->getId() == block->getId())
            {
                r = std::move (block);
                return;
            }
        }

        resources.push_back (std::move (block));
    }

    PSDFileImageResourceBlock* PSDFileImageResourceSection::findResource (int id) const
    {
        for (auto& r : resources)
            if (r->getId() == id)
                return r.get();

        return nullptr;
    }

    PSDChannelDisplayInfoBlock* PSDFileImageResourceSection::addChannelDisplayInfoBlock()
    {
        // Appends without looking for an existing block, unlike addResource, so the caller checks
        // first, as PSDFile::addChannelDisplayInfo does. The list owns the block; the returned
        // pointer is borrowed.
        auto block = std::make_unique<PSDChannelDisplayInfoBlock>();
        auto* raw = block.get();
        resources.push_back (std::move (block));
        return raw;
    }

    juce::int64 PSDFileImageResourceSection::getSize() const
    {
        // A resource of odd size is followed by a pad byte that its own getSize leaves out: sizes
        // 13 and 20 count as 14 and 20, which with the 4 bytes of the length field makes 38.
        auto total = length->getSize();

        for (auto& r : resources)
        {
            auto s = r->getSize();
            total += s + ((s & 1) != 0 ? 1 : 0);
        }

        return total;
    }

    void PSDFileImageResourceSection::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        // The section gives its length in bytes and no number of resources, so blocks are read one
        // after another until that length is used up.
        length->read (in, context);
        auto start = in.getPosition();
        context.checkLength (length->getValue(), noLimit);
        auto end = start + length->getValue();

        // With ten bytes or fewer left, no further resource is started and the remainder is left
        // to validateEnd.
        while (in.getPosition() < end - 10)
        {
            // A temporary block reads the header first, because createResourceBlock needs it to
            // build the block that is kept.
            PSDFileImageResourceBlock header ("resource block", 0);
            header.readHeader (in, context);
            auto payloadStart = in.getPosition();
            auto size = (juce::int64) header.getDataSize();
            // An odd payload is followed by a pad byte: size 7 at position 100 ends at 108. The
            // test below leaves the pad out and compares 107 with the section end.
            auto payloadEnd = payloadStart + size + (size & 1);

            if (payloadStart + size > end)
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);

            auto block = createResourceBlock (header);
            // The raw pointer stays valid after the move, since the list takes over the same
            // object. Adding comes before readPayload, so a payload that throws leaves its block
            // in the list.
            auto* raw = block.get();
            raw->readStart = payloadStart;
            addResource (std::move (block));
            raw->readPayload (in, context);
            validateEnd (context, payloadEnd);
        }

        validateEnd (context, end);
    }

    void PSDFileImageResourceSection::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        length->write (out, context);

        for (auto& r : resources)
        {
            r->write (out, context);
            // Taken before the pad byte, so the block's extent covers its own bytes only; the
            // section's writeEnd below does include the pads.
            r->writeEnd = out.getPosition();

            if (((r->writeEnd - r->writeStart) & 1) != 0)
                writeExactly (out, "", 1);
        }

        writeEnd = out.getPosition();
    }

    void PSDFileImageResourceSection::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        // The section size is not known yet. The stream stands where the length is about to go, so
        // this position is registered, and the value is completed by writeBackAll once the rest is
        // out.
        if (&field == length)
            context.addSeekbackField (context.stream.getPosition(), *length, new BlockSizeDataProvider (*this), nullptr);
    }

    void PSDFileImageResourceSection::fieldWritten (PSDField& field, PSDWriteContext& context)
    {
        // Set after the length field, so that its own four bytes stay out of the section's extent.
        if (&field == length)
            writeStart = context.stream.getPosition();
    }

    //==============================================================================
    PSDFileLayers::PSDFileLayers() : PSDFileBlock ("layer")
    {
        count = createField<PSDFieldInt16> ("number of layers");
        layers = createField<PSDFileBlock> ("Layers");
        count->addListener (this);
    }

    void PSDFileLayers::addLayer (std::unique_ptr<PSDLayer> layer)
    {
        // The layers block takes ownership, and listeners are told once the layer is in place.
        // PSDFile relies on this to set the file pointers, both for layers being read and for
        // layers added by a caller.
        auto* raw = layers->addField (std::move (layer));

        for (auto* l : layersListeners)
            l->layerAdded (*raw);
    }

    PSDLayer* PSDFileLayers::getLayer (int index) const
    {
        // The unchecked cast relies on the block holding nothing but PSDLayer fields, which is
        // what addLayer puts there.
        return static_cast<PSDLayer*> (layers->getField (index));
    }

    void PSDFileLayers::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field != count)
            return;

        auto n = (int) count->getValue();

        // A negative count carries the number of layers as its absolute value and sets
        // mergedAlpha: -3 means three layers. n is an int, so even -32768 can be negated.
        if (n < 0)
        {
            mergedAlpha = true;
            n = -n;
        }

        // Checked before any layer is created, so a large count in a short section fails early:
        // three layers need at least 3 * 34 = 102 bytes before sectionEnd.
        context.checkLength ((juce::int64) n * minimumLayerRecord, sectionEnd);

        // The new layers go into the block that follows count, so they are in place when that
        // block's turn to be read comes.
        for (int i = 0; i < n; ++i)
            addLayer (std::make_unique<PSDLayer> ("Layer " + juce::String (i + 1)));
    }

    void PSDFileLayers::beforeFieldWrite (PSDField& field, PSDWriteContext&)
    {
        // Written as a negative number, so that reading the file back sets mergedAlpha; two layers
        // go out as -2.
        if (&field == count)
            count->setValue ((juce::int16) -getNumLayers());
    }

    //==============================================================================
    PSDFileLayerInfoSection::PSDFileLayerInfoSection() : PSDFileBlock ("Layer info section")
    {
        length = createField<PSDFieldSignedInt32> ("Layer info section length");
        layers = createField<PSDFileLayers>();
        pixelData = createField<PSDLayerImageDataSerializer> (layers->getLayersBlock());
        length->addListener (this);
        pixelData->addListener (this);
    }

    void PSDFileLayerInfoSection::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == length)
        {
            readStart = context.stream.getPosition();
            context.checkLength (length->getValue(), noLimit);
            // PSDFileLayers needs this limit for its count check, so it must be set before that
            // block is read. A length of 0 leaves out the layer count as well, while pixelData is
            // still read and brings on the end check.
            layers->sectionEnd = readStart + length->getValue();
            layers->setIncluded (length->getValue() > 0);
        }
        else if (&field == pixelData)
        {
            validateEnd (context, readStart + length->getValue());
        }
    }

    void PSDFileLayerInfoSection::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        if (&field == length)
            context.addSeekbackField (context.stream.getPosition(), *length, new BlockSizeDataProvider (*this), nullptr);
    }

    void PSDFileLayerInfoSection::fieldWritten (PSDField& field, PSDWriteContext& context)
    {
        auto position = context.stream.getPosition();

        if (&field == length)
        {
            writeStart = position;
            context.savedPosition = position;
        }
        else if (&field == pixelData)
        {
            // The pad byte goes in before writeEnd is taken, so the section's extent includes it:
            // 101 bytes of content become 102. Resource blocks differ, as their pad lies outside
            // the block.
            if (((position - writeStart) & 1) != 0)
                writeExactly (context.stream, "", 1);

            writeEnd = context.stream.getPosition();
        }
    }

    //==============================================================================
    PSDFileLayersAndMasksSection::PSDFileLayersAndMasksSection() : PSDFileBlock ("Layers and masks section")
    {
        length = createField<PSDFieldSignedInt32> ("Length");
        layerInfo = createField<PSDFileLayerInfoSection>();
        layerMasks = createField<PSDFileBlock> ("Layer masks");
        length->addListener (this);
        layerMasks->addListener (this);
    }

    void PSDFileLayersAndMasksSection::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == length)
        {
            readStart = context.stream.getPosition();
            context.checkLength (length->getValue(), noLimit);
            // An empty section ends right after its length, so neither child may touch the stream.
            // The end check below does not run then either, because layerMasks is not read.
            layerInfo->setIncluded (length->getValue() != 0);
            layerMasks->setIncluded (length->getValue() != 0);
        }
        else if (&field == layerMasks)
        {
            validateEnd (context, readStart + length->getValue());
        }
    }

    void PSDFileLayersAndMasksSection::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        if (&field != length)
            return;

        // Decided anew on each write, before the children get their turn, because the flags may
        // still reflect an earlier read. Without layers the length is plainly 0 and nothing has to
        // be filled in later.
        auto hasLayers = layerInfo->layers->getNumLayers() > 0;
        layerInfo->setIncluded (hasLayers);
        layerMasks->setIncluded (hasLayers);

        if (hasLayers)
            context.addSeekbackField (context.stream.getPosition(), *length, new BlockSizeDataProvider (*this), nullptr);
        else
            length->setValue (0);
    }

    void PSDFileLayersAndMasksSection::fieldWritten (PSDField& field, PSDWriteContext& context)
    {
        if (&field == length)
            writeStart = context.stream.getPosition();
        else if (&field == layerMasks)
            writeEnd = context.stream.getPosition();
    }

    //==============================================================================
    PSDFile::PSDFile (juce::String name) : PSDFileBlock ("PSDFile"), fileName (std::move (name))
    {
        header = createField<PSDFileHeader>();
        colorModeData = createField<PSDFileColorModeData>();
        resources = createField<PSDFileImageResourceSection>();
        layersAndMasks = createField<PSDFileLayersAndMasksSection>();
        merged = createField<PSDImage> (true);
        merged->file = this;

        for (auto* f : std::initializer_list<PSDField*> { header->signature, header->version, header->colorMode, header->channels,
                                                          header->depth, header->rows, header->columns })
            f->addListener (this);

        layersAndMasks->layerInfo->layers->addLayersListener (this);
    }

    PSDFile::~PSDFile() = default;

    std::unique_ptr<PSDFile> PSDFile::readFromMemory (const void* data, size_t numBytes, int loadMode, int loadFlags, const juce::String& layerName)
    {
        // The stream reads straight from the caller's memory without copying it, so data must stay
        // valid during the call. If reading throws, the partly filled file is destroyed and the
        // exception reaches the caller.
        juce::MemoryInputStream in (data, numBytes, false);
        PSDReadContext context (in);
        context.loadMode = loadMode;
        context.loadFlags = loadFlags;
        context.layerName = layerName;
        auto file = std::make_unique<PSDFile>();
        file->read (in, context);
        return file;
    }

    void PSDFile::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        // Stays false while the listeners run, and also afterwards if reading throws.
        loaded = false;
        PSDFileBlock::readContent (in, context);
        loaded = true;
    }

    void PSDFile::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        PSDFileBlock::writeContent (out, context);
        // Must come last: the registered sizes depend on end positions that are set only once the
        // sections have been written.
        context.writeBackAll();
    }

    void PSDFile::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == header->signature)
        {
            if (! header->signature->equals ("8BPS"))
                QUILL_PSD_THROW (PSDFileSignatureMismatchException);
        }
        else if (&field == header->version)
        {
            auto v = header->version->getValue();

            // Version 1 stored low byte first is 01 00, which reads as 256 with conversion on. The
            // fields after this one are then read low byte first, and the version is reset to 1 so
            // that later users see the normal value.
            if (v == 255 || v == 256)
            {
                context.convertByteOrder = false;   // a file written in the other byte order
                header->version->setValue (1);
            }
            else if (v != 1)
            {
                QUILL_PSD_THROW (PSDFileVersionMismatchException);
            }
        }
        else if (&field == header->channels)
        {
            auto n = header->channels->getValue();

            if (n < 1 || n > 56)
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);
        }
        else if (&field == header->rows || &field == header->columns)
        {
            // PSDFieldInt32 is unsigned despite its name, so there are no negative values to test
            // for.
            auto v = static_cast<PSDFieldInt32&> (field).getValue();

            if (v < 1 || v > (juce::uint32) maxDimension)
                QUILL_PSD_THROW (PSDFileInvalidDimensionException);
        }
        else if (&field == header->depth)
        {
            auto d = header->depth->getValue();

            if (d != 8 && d != 16 && d != 32)
                QUILL_PSD_THROW (PSDFileUnsupportedColorDepthException);

            // Depth 16 gives 2 bytes per sample.
            context.bytesPerSample = d / 8;
        }
        else if (&field == header->colorMode)
        {
            auto m = header->colorMode->getValue();

            if (m != 1 && m != 3 && m != 4)
                QUILL_PSD_THROW (PSDFileUnsupportedColorModeException);

            createMergedChannels();
            context.composer = createColorComposer (m, header->depth->getValue());
        }
    }

    void PSDFile::createMergedChannels()
    {
        auto n = (int) header->channels->getValue();
        auto m = header->colorMode->getValue();
        // Channels beyond the colour channels get negative ids counting down from -1: mode 3 with
        // five channels gives 0, 1, 2, -1, -2.
        auto colour = m == 1 ? 1 : (m == 4 ? 4 : 3);

        for (int i = 0; i < n; ++i)
            merged->addChannel (std::make_unique<PSDImageChannel> (i < colour ? i : -(i - colour + 1), nullptr, i, n));
    }

    void PSDFile::layerAdded (PSDLayer& layer)
    {
        layer.file = this;
        layer.getLayerImage().file = this;
        layer.getMaskImage().file = this;
    }

    //==============================================================================
    const XImage* PSDFile::getMergedImage() const noexcept   { return merged->getImage(); }
    int PSDFile::getLayerCount() const noexcept              { return layersAndMasks->layerInfo->layers->getNumLayers(); }

    void PSDFile::collectLayers (juce::Array<PSDLayer*>& result) const
    {
        for (int i = 0; i < getLayerCount(); ++i)
            result.add (layersAndMasks->layerInfo->layers->getLayer (i));
    }

    PSDLayer* PSDFile::findLayer (const juce::String& name) const
    {
        // If several layers share a name, the one with the lowest index is returned. The
        // comparison is case-sensitive.
        for (int i = 0; i < getLayerCount(); ++i)
            if (auto* l = layersAndMasks->layerInfo->layers->getLayer (i); l->getName() == name)
                return l;

        return nullptr;
    }

    PSDLayer* PSDFile::findLayerByBlockName (const juce::String& blockName) const
    {
        for (int i = 0; i < getLayerCount(); ++i)
            if (auto* l = layersAndMasks->layerInfo->layers->getLayer (i); l->getBlockName() == blockName)
                return l;

        return nullptr;
    }

    PSDResolutionData* PSDFile::getResolutionData() const
    {
        // The cast gives null both when the resource is absent and when its id is held by a block
        // of another type.
        return dynamic_cast<PSDResolutionData*> (resources->findResource (1005));
    }

    CMM::ICCProfileImpl* PSDFile::getICCProfile() const
    {
        auto* block = dynamic_cast<PSDICCProfile*> (resources->findResource (1039));
        return block != nullptr ? block->getProfile() : nullptr;
    }

    PSDChannelDisplayInfo* PSDFile::getChannelDisplayInfo (int index) const
    {
        auto* block = dynamic_cast<PSDChannelDisplayInfoBlock*> (resources->findResource (1007));
        return block != nullptr ? block->getRecord (index) : nullptr;
    }

    void PSDFile::initialiseForExport()
    {
        // Setting values directly does not call fieldRead, so the merged channels that reading
        // would create are added by hand below. Their ids match what createMergedChannels gives
        // for mode 3 with four channels. Use it on a file that has no merged channels yet.
        header->channels->setValue (4);
        header->depth->setValue (8);
        header->colorMode->setValue (3);
        colorModeData->data->setCount (0);
        colorModeData->length->setValue (0);

        const int ids[] = { 0, 1, 2, -1 };

        for (int i = 0; i < 4; ++i)
            merged->addChannel (std::make_unique<PSDImageChannel> (ids[i], nullptr, i, 4));
    }

    void PSDFile::setMergedImage (const XImage* image, int compression)
    {
        merged->setSourceImage (image, compression);

        // A null image is still passed on to merged, but the rows and columns keep their earlier
        // values.
        if (image != nullptr)
        {
            header->rows->setValue ((juce::uint32) image->getHeight());
            header->columns->setValue ((juce::uint32) image->getWidth());
        }
    }

    void PSDFile::addLayer (std::unique_ptr<PSDLayer> layer)
    {
        layersAndMasks->layerInfo->layers->addLayer (std::move (layer));
    }

    void PSDFile::addResource (std::unique_ptr<PSDFileImageResourceBlock> block)
    {
        resources->addResource (std::move (block));
    }

    void PSDFile::addChannelDisplayInfo (std::unique_ptr<PSDChannelDisplayInfo> record)
    {
        auto* block = dynamic_cast<PSDChannelDisplayInfoBlock*> (resources->findResource (1007));

        // The first record creates the block; later ones join it, so the records share one
        // resource.
        if (block == nullptr)
            block = resources->addChannelDisplayInfoBlock();

        block->addRecord (std::move (record));
    }

    void PSDFile::setICCProfile (CMM::ICCProfileImpl::Ptr profile)
    {
        // A null profile changes nothing: a profile set earlier stays in the file.
        if (profile == nullptr)
            return;

        auto block = std::make_unique<PSDICCProfile>();
        block->setProfile (std::move (profile));
        addResource (std::move (block));
    }

    void PSDFile::setICCUntagged (bool untagged)
    {
        // The block is added for false as well, so the flag is stored either way.
        auto block = std::make_unique<PSDICCUntaggedProfile>();
        block->setUntagged (untagged);
        addResource (std::move (block));
    }
}
