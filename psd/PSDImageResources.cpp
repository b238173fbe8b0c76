/*
 * Models the image resource blocks of a PSD file: a shared header of signature, id, name and
 * payload size, followed by fields that depend on the id. Reading goes in two steps. A block reads
 * the header, createResourceBlock picks the type for that id and hands the header over, and the
 * new block then reads its payload. Constructors create fields in file order, and listener
 * callbacks handle what depends on the data, such as checking the signature or creating as many
 * records as the size allows. On writing, the size is either registered to be filled in later or
 * set by the block itself beforehand.
 */
#include "psd/PSDImageResources.h"
#include "psd/PSDFileException.h"
#include "foundation/cmm/ColorManager.h"

namespace quill
{
    PSDFileImageResourceBlock::PSDFileImageResourceBlock (juce::String blockName, int resourceId)
        : PSDFileBlock (std::move (blockName))
    {
        // The order of creation is the layout of the header, and subclasses append their payload
        // fields after these four, so it must not change.
        ostype = createField<PSDFieldByteArray<4>> ("ostype");
        ostype->setData ("8BIM", 4);
        id = createField<PSDFieldUnSignedInt16> ("id", (juce::uint16) resourceId);
        name = createField<PSDFieldPascalString> ("resource name", 2);
        size = createField<PSDFieldSignedInt32> ("size");
        description = describe (resourceId);

        // The name is left out because no callback here reacts to it.
        for (auto* f : std::initializer_list<PSDField*> { ostype, id, size })
            f->addListener (this);
    }

    // Ids with a fixed meaning are matched first, then the path range: 2000 gives "Path
    // Information", 2999 is caught by its own case, and 3000 falls through to "Unknown".
    juce::String PSDFileImageResourceBlock::describe (int resourceId)
    {
        switch (resourceId)
        {
            case 1000: case 1003: return "Obsolete, Photoshop 2.0 only.";
            case 1001: return "[Macintosh print manager print info record.]";
            case 1005: return "Resolution information.";
            case 1006: return "Names of the alpha channels";
            case 1007: return "Display information for each channel.";
            case 1008: return "[caption]";
            case 1009: return "Border information.";
            case 1010: return "Background color.";
            case 1011: return "Print flags.";
            case 1012: return "Grayscale and multichannel halftoning information.";
            case 1013: return "Color halftoning information.";
            case 1014: return "Duotone halftoning information.";
            case 1015: return "Grayscale and multichannel transfer function.";
            case 1016: return "Color transfer functions.";
            case 1017: return "Duotone transfer functions.";
            case 1018: return "Duotone image information.";
            case 1019: return "effective black and white values for the dot range";
            case 1020: case 1023: case 1027: return "Obsolete.";
            case 1021: return "EPS options.";
            case 1022: return "Quick Mask information.";
            case 1024: return "Layer state information.";
            case 1025: return "Working path (not saved).";
            case 1026: return "Layers group information.";
            case 1028: return "IPTC-NAA record.";
            case 1029: return "Image mode for raw format files.";
            case 1030: return "JPEG quality.";
            case 1039: return "ICC Profile";
            case 1041: return "ICC Untagged Profile";
            case 2999: return "Name of clipping path";
            case 10000: return "Print flags information.";
            default: break;
        }

        return (resourceId >= 2000 && resourceId <= 2998) ? "Path Information" : "Unknown";
    }

    void PSDFileImageResourceBlock::takeHeader (const PSDFileImageResourceBlock& other)
    {
        // The signature is copied too, so a block that was read with "AgHg" does not turn into the
        // constructor's "8BIM".
        ostype->setData (other.ostype->getData(), 4);
        id->setValue (other.id->getValue());
        name->setValue (other.name->getValue());
        size->setValue (other.size->getValue());
        // Setting the id does not go through fieldRead, so the description has to be refreshed
        // here.
        description = describe (id->getValue());
    }

    void PSDFileImageResourceBlock::readHeader (juce::InputStream& in, PSDReadContext& context)
    {
        for (auto* f : std::initializer_list<PSDField*> { ostype, id, name, size })
            f->read (in, context);
    }

    void PSDFileImageResourceBlock::readPayload (juce::InputStream& in, PSDReadContext& context)
    {
        // The header has already been consumed from the stream by another block. Leaving these
        // fields included would make the read below take payload bytes for a signature and an id.
        for (auto* f : std::initializer_list<PSDField*> { ostype, id, name, size })
            f->setIncluded (false);

        read (in, context);

        // The fields are switched on again so that later operations on the block, such as writing,
        // cover the header as well.
        for (auto* f : std::initializer_list<PSDField*> { ostype, id, name, size })
            f->setIncluded (true);
    }

    void PSDFileImageResourceBlock::fieldRead (PSDField& field, PSDReadContext& context)
    {
        if (&field == ostype)
        {
            if (! ostype->equals ("8BIM") && ! ostype->equals ("AgHg"))
                QUILL_PSD_THROW (PSDFileSignatureMismatchException);
        }
        else if (&field == id)
        {
            // The id in the file can differ from the one given to the constructor, so the text
            // follows the value just read.
            description = describe (id->getValue());
        }
        else if (&field == size)
        {
            context.checkLength (size->getValue(), std::numeric_limits<juce::int64>::max());
        }
    }

    void PSDFileImageResourceBlock::beforeFieldWrite (PSDField& field, PSDWriteContext& context)
    {
        // The payload length is not known yet at this point, so the position of the size field is
        // noted before it is written and a provider supplies the value later. Blocks with
        // setsOwnSize must have the final size in the field by now.
        if (&field == size && ! setsOwnSize)
            context.addSeekbackField (context.stream.getPosition(), *size, new BlockSizeDataProvider (*this), nullptr);
    }

    void PSDFileImageResourceBlock::fieldWritten (PSDField& field, PSDWriteContext& context)
    {
        // The payload begins directly after the size field, so the start is taken once that field
        // is out; the header does not count towards the size.
        if (&field == size)
            writeStart = context.stream.getPosition();
    }

    //==============================================================================
    PSDResolutionData::PSDResolutionData() : PSDFileImageResourceBlock ("resolution data", 1005)
    {
        hRes = createField<PSDFieldInt32> ("hRes");
        hResUnit = createField<PSDFieldUnSignedInt16> ("hResUnit");
        widthUnit = createField<PSDFieldUnSignedInt16> ("widthUnit");
        vRes = createField<PSDFieldInt32> ("vRes");
        vResUnit = createField<PSDFieldUnSignedInt16> ("vResUnit");
        heightUnit = createField<PSDFieldUnSignedInt16> ("heightUnit");
    }

    PSDResolutionData::PSDResolutionData (int h, int hu, int wu, int v, int vu, int htu) : PSDResolutionData()
    {
        // The integer goes into the upper 16 bits and the fraction stays 0: 72 is stored as
        // 4718592, and getHorizontalResolution shifts it back to 72. The cast to unsigned comes
        // first so that large values do not overflow a signed int.
        hRes->setValue ((juce::uint32) h << 16);
        hResUnit->setValue ((juce::uint16) hu);
        widthUnit->setValue ((juce::uint16) wu);
        vRes->setValue ((juce::uint32) v << 16);
        vResUnit->setValue ((juce::uint16) vu);
        heightUnit->setValue ((juce::uint16) htu);
    }

    void PSDResolutionData::copyFrom (const PSDResolutionData& o)
    {
        // Raw fixed-point values are copied, not the integers of the getters, so a fraction
        // survives: 72.5 would come out of getHorizontalResolution as 72.
        hRes->setValue (o.hRes->getValue());
        hResUnit->setValue (o.hResUnit->getValue());
        widthUnit->setValue (o.widthUnit->getValue());
        vRes->setValue (o.vRes->getValue());
        vResUnit->setValue (o.vResUnit->getValue());
        heightUnit->setValue (o.heightUnit->getValue());
    }

    //==============================================================================
    PSDChannelNamesResource::PSDChannelNamesResource() : PSDFileImageResourceBlock ("channel names", 1006)
    {
        names = createField<PSDFileBlock> ("channel names");
        // The block starts with one name field, and fieldRead adds the others one at a time, since
        // the data holds no count of names. A block that was never read therefore still reports
        // one entry in getNames.
        names->createField<PSDFieldPascalString> ("channel name", 1)->addListener (this);
    }

    void PSDChannelNamesResource::fieldRead (PSDField& field, PSDReadContext& context)
    {
        // This override replaces the base callback, which still has to check the signature and
        // handle the id and size.
        PSDFileImageResourceBlock::fieldRead (field, context);

        // Names are recognised by field name because there are many of them and no pointer is
        // kept. With readStart at 100 and a data size of 20, another name is added as long as the
        // stream is at 113 or below. Each new field needs the listener too, or the chain would
        // stop after it.
        if (field.getName() == "channel name"
             && context.stream.getPosition() <= readStart + getDataSize() - 7)
            names->createField<PSDFieldPascalString> ("channel name", 1)->addListener (this);
    }

    juce::StringArray PSDChannelNamesResource::getNames() const
    {
        juce::StringArray result;

        // The cast holds because this class puts nothing but Pascal strings into the block.
        for (int i = 0; i < names->getNumFields(); ++i)
            result.add (static_cast<PSDFieldPascalString*> (names->getField (i))->getValue());

        return result;
    }

    //==============================================================================
    PSDChannelDisplayInfo::PSDChannelDisplayInfo (int space, int c0, int c1, int c2, int c3, int op, int k)
        : PSDFileBlock ("channel display info")
    {
        // The fields add up to the 14 bytes by which the block counts its records: 2 for the
        // colour space, 8 for four colours, 2 for opacity, 1 for kind and 1 for padding. A change
        // here has to change that divisor as well.
        colorSpace = createField<PSDFieldUnSignedInt16> ("color space", (juce::uint16) space);
        const int c[] = { c0, c1, c2, c3 };

        for (int i = 0; i < 4; ++i)
            colors[i] = createField<PSDFieldUnSignedInt16> ("colors[" + juce::String (i) + "]", (juce::uint16) c[i]);

        opacity = createField<PSDFieldUnSignedInt16> ("opacity", (juce::uint16) op);
        kind = createField<PSDByteField> ("kind", (juce::uint8) k);
        createField<PSDByteField> ("padding");
    }

    PSDChannelDisplayInfoBlock::PSDChannelDisplayInfoBlock() : PSDFileImageResourceBlock ("channel display info", 1007)
    {
        channelsBlock = createField<PSDFileBlock> ("Channels");
        channelsBlock->addListener (this);
    }

    void PSDChannelDisplayInfoBlock::beforeFieldRead (PSDField& field, PSDReadContext&)
    {
        // The records are created just before their container is read, when the data size is known
        // from the header. A size of 30 gives 2 records, with the 2 remaining bytes left out; a
        // negative size gives none.
        if (&field == channelsBlock)
            for (int i = 0; i < juce::jmax (0, getDataSize()) / 14; ++i)
                channelsBlock->createField<PSDChannelDisplayInfo>();
    }

    void PSDChannelDisplayInfoBlock::addRecord (std::unique_ptr<PSDChannelDisplayInfo> record)
    {
        channelsBlock->addField (std::move (record));
    }

    PSDChannelDisplayInfo* PSDChannelDisplayInfoBlock::getRecord (int index) const
    {
        // An index out of range gives null, so callers can look up a channel that has no record
        // without checking the count first.
        if (index < 0 || index >= channelsBlock->getNumFields())
            return nullptr;

        return static_cast<PSDChannelDisplayInfo*> (channelsBlock->getField (index));
    }

    //==============================================================================
    PSDQuickMaskInfo::PSDQuickMaskInfo() : PSDFileImageResourceBlock ("quick mask", 1022)
    {
        // Both bytes are carried as plain fields; the class offers no access to their values.
        createField<PSDByteField> ("channelID");
        createField<PSDByteField> ("isempty");
    }

    //==============================================================================
    PSDICCProfile::PSDICCProfile() : PSDFileImageResourceBlock ("ICC Profile", 1039)
    {
        rawData = createField<PSDFieldVariableLength> ("rawdata", false);
        rawData->addListener (this);
        // The length is known before the header goes out, so the size is set directly in
        // writeContent and no later fill-in is registered.
        setsOwnSize = true;
    }

    void PSDICCProfile::setProfile (CMM::ICCProfileImpl::Ptr newProfile)
    {
        profile = std::move (newProfile);
        // writeContent prefers the bytes read from a file, so they must be dropped or the old
        // profile would be written in place of the new one.
        bytesRead.reset();
        juce::MemoryBlock bytes;

        if (profile != nullptr)
            profile->saveToMemoryBlock (bytes);

        // With a null profile nothing is saved to the block and the size becomes 0.
        setDataSize ((juce::int32) bytes.getSize());
    }

    void PSDICCProfile::beforeFieldRead (PSDField& field, PSDReadContext&)
    {
        // The raw field has no length of its own in the file; it must get the count from the
        // header before it is read.
        if (&field == rawData)
            rawData->setCount (getDataSize());
    }

    void PSDICCProfile::fieldRead (PSDField& field, PSDReadContext& context)
    {
        PSDFileImageResourceBlock::fieldRead (field, context);

        // An empty payload leaves the profile and the kept bytes as they were.
        if (&field == rawData && rawData->getCount() > 0)
        {
            auto loaded = CMM::ICCProfileImpl::Ptr (new CMM::QLMICCProfile());
            CMM::ColorManager::getInstance()->loadProfileFromData (loaded.get(), 0, rawData->getData(), (size_t) rawData->getCount());
            profile = loaded;
            bytesRead.replaceAll (rawData->getData(), (size_t) rawData->getCount());
        }
    }

    void PSDICCProfile::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        // A block read from a file writes the file's own profile; one set for writing, the bytes
        // of the profile at writing time.
        juce::MemoryBlock bytes (bytesRead);

        if (bytes.isEmpty() && profile != nullptr)
            profile->saveToMemoryBlock (bytes);

        // Field and size are both set before the base class writes anything, because the size
        // precedes the data in the stream. The size is taken again here since the bytes are
        // produced now and may differ in length from those measured in setProfile.
        rawData->setBytes (bytes.getData(), (juce::int64) bytes.getSize());
        setDataSize ((juce::int32) bytes.getSize());
        PSDFileImageResourceBlock::writeContent (out, context);
    }

    //==============================================================================
    PSDICCUntaggedProfile::PSDICCUntaggedProfile() : PSDFileImageResourceBlock ("ICC Untagged Profile", 1041)
    {
        // Any non-zero byte read counts as untagged, while setUntagged stores exactly 1 or 0.
        flag = createField<PSDByteField> ("Untagged");
    }

    //==============================================================================
    std::unique_ptr<PSDFileImageResourceBlock> createResourceBlock (const PSDFileImageResourceBlock& header)
    {
        std::unique_ptr<PSDFileImageResourceBlock> block;

        // A new typed block needs a case here; otherwise its id gets the untyped block and its
        // payload is not interpreted.
        switch (header.getId())
        {
            case 1005: block = std::make_unique<PSDResolutionData>(); break;
            case 1006: block = std::make_unique<PSDChannelNamesResource>(); break;
            case 1007: block = std::make_unique<PSDChannelDisplayInfoBlock>(); break;
            case 1022: block = std::make_unique<PSDQuickMaskInfo>(); break;
            case 1039: block = std::make_unique<PSDICCProfile>(); break;
            case 1041: block = std::make_unique<PSDICCUntaggedProfile>(); break;
            default:   block = std::make_unique<PSDFileImageResourceBlock> ("resource block", header.getId()); break;
        }

        // This must happen before readPayload, because typed blocks derive their record count, raw
        // length or end of names from the data size taken over here.
        block->takeHeader (header);
        return block;
    }
}
