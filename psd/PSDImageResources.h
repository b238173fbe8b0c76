#pragma once

#include "psd/PSDContext.h"
#include "psd/PSDFileBlock.h"
#include "foundation/cmm/ICCProfileImpl.h"

namespace quill
{
    /** The common header of every image resource block: signature, id, name, payload size.
        An untyped block (an id the model does not know) has no payload fields: its data is
        skipped on reading. */
    class PSDFileImageResourceBlock : public PSDFileBlock, protected PSDFieldListener
    {
    public:
        PSDFileImageResourceBlock (juce::String blockName, int resourceId);

        int getId() const noexcept                   { return id->getValue(); }
        juce::int32 getDataSize() const noexcept     { return size->getValue(); }
        void setDataSize (juce::int32 value)         { size->setValue (value); }
        juce::String getResourceName() const         { return name->getValue(); }
        const juce::String& getDescription() const noexcept { return description; }
        const PSDFieldByteArray<4>& getSignature() const noexcept { return *ostype; }

        /** Takes over another block's header values (used when a typed block replaces the
            generic one that read the header). */
        void takeHeader (const PSDFileImageResourceBlock& other);
        /** Reads the four header fields only. */
        void readHeader (juce::InputStream& in, PSDReadContext& context);
        /** Reads the payload fields only. */
        void readPayload (juce::InputStream& in, PSDReadContext& context);

        /** The description text of a resource id. */
        static juce::String describe (int resourceId);

    protected:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        void fieldWritten (PSDField&, PSDWriteContext&) override;

        /** True when the typed block sets "size" itself before writing. */
        bool setsOwnSize = false;

    private:
        PSDFieldByteArray<4>* ostype;
        PSDFieldUnSignedInt16* id;
        PSDFieldPascalString* name;
        PSDFieldSignedInt32* size;
        juce::String description;
    };

    /** Resolution (id 1005): 16.16 fixed-point resolutions and PSD unit codes. */
    class PSDResolutionData : public PSDFileImageResourceBlock
    {
    public:
        PSDResolutionData();
        /** Resolutions as integers (stored shifted left by 16); unit codes 1 per inch or inches,
            2 per centimetre or centimetres. */
        PSDResolutionData (int hRes, int hResUnit, int widthUnit, int vRes, int vResUnit, int heightUnit);

        void copyFrom (const PSDResolutionData& other);
        int getHorizontalResolution() const noexcept  { return (int) (hRes->getValue() >> 16); }
        int getHorizontalResolutionUnit() const noexcept { return hResUnit->getValue(); }
        int getWidthUnit() const noexcept             { return widthUnit->getValue(); }
        juce::uint32 getRawHorizontal() const noexcept { return hRes->getValue(); }
        juce::uint32 getRawVertical() const noexcept  { return vRes->getValue(); }
        int getVerticalResolutionUnit() const noexcept { return vResUnit->getValue(); }
        int getHeightUnit() const noexcept            { return heightUnit->getValue(); }

    private:
        PSDFieldInt32* hRes;
        PSDFieldUnSignedInt16* hResUnit;
        PSDFieldUnSignedInt16* widthUnit;
        PSDFieldInt32* vRes;
        PSDFieldUnSignedInt16* vResUnit;
        PSDFieldUnSignedInt16* heightUnit;
    };

    /** Names of the alpha channels (id 1006), unpadded Pascal strings. */
    class PSDChannelNamesResource : public PSDFileImageResourceBlock
    {
    public:
        PSDChannelNamesResource();
        juce::StringArray getNames() const;

    protected:
        void fieldRead (PSDField&, PSDReadContext&) override;

    private:
        PSDFileBlock* names;
    };

    /** One 14-byte display record of an alpha channel. */
    class PSDChannelDisplayInfo : public PSDFileBlock
    {
    public:
        PSDChannelDisplayInfo (int colorSpace = 0, int c0 = 0, int c1 = 0, int c2 = 0, int c3 = 0, int opacity = 0, int kind = 0);

        int getColorSpace() const noexcept  { return colorSpace->getValue(); }
        int getColor (int i) const noexcept { return colors[i]->getValue(); }
        int getOpacity() const noexcept     { return opacity->getValue(); }
        int getKind() const noexcept        { return kind->getValue(); }

    private:
        PSDFieldUnSignedInt16* colorSpace;
        PSDFieldUnSignedInt16* colors[4];
        PSDFieldUnSignedInt16* opacity;
        PSDByteField* kind;
    };

    /** Display information of the alpha channels (id 1007). */
    class PSDChannelDisplayInfoBlock : public PSDFileImageResourceBlock
    {
    public:
        PSDChannelDisplayInfoBlock();

        void addRecord (std::unique_ptr<PSDChannelDisplayInfo> record);
        int getNumRecords() const noexcept                { return channelsBlock->getNumFields(); }
        PSDChannelDisplayInfo* getRecord (int index) const;

    protected:
        void beforeFieldRead (PSDField&, PSDReadContext&) override;

    private:
        PSDFileBlock* channelsBlock;
    };

    /** Quick mask information (id 1022). */
    class PSDQuickMaskInfo : public PSDFileImageResourceBlock
    {
    public:
        PSDQuickMaskInfo();
    };

    /** The ICC profile (id 1039): its bytes, and the profile loaded from them on reading. */
    class PSDICCProfile : public PSDFileImageResourceBlock
    {
    public:
        PSDICCProfile();

        /** For writing: keeps a reference and sets the data size to the profile's length; the
            bytes of a profile read from a file are no longer written. */
        void setProfile (CMM::ICCProfileImpl::Ptr newProfile);
        /** The profile loaded on reading, or the one set for writing. */
        CMM::ICCProfileImpl* getProfile() const noexcept  { return profile.get(); }

    protected:
        void beforeFieldRead (PSDField&, PSDReadContext&) override;
        void fieldRead (PSDField&, PSDReadContext&) override;
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;

    private:
        PSDFieldVariableLength* rawData;
        CMM::ICCProfileImpl::Ptr profile;
        /** The profile as the file held it: a profile read for display converts to the working
            space, so writing the block again gives back these bytes, not the conversion's target. */
        juce::MemoryBlock bytesRead;
    };

    /** Whether the image carries no profile (id 1041). */
    class PSDICCUntaggedProfile : public PSDFileImageResourceBlock
    {
    public:
        PSDICCUntaggedProfile();
        void setUntagged (bool untagged)             { flag->setValue (untagged ? 1 : 0); }
        bool isUntagged() const noexcept             { return flag->getValue() != 0; }

    private:
        PSDByteField* flag;
    };

    /** The typed block for the header's id (or an untyped one), with the header's values. */
    std::unique_ptr<PSDFileImageResourceBlock> createResourceBlock (const PSDFileImageResourceBlock& header);
}
