#pragma once

#include "psd/PSDContext.h"
#include "psd/PSDImage.h"

namespace quill
{
    class PSDLayer;

    /** One channel record of a layer: its id and the length of its data (compression field
        included); optionally where its samples come from when writing. */
    class PSDLayerChannelInfo : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDLayerChannelInfo (int channelId, int index, std::unique_ptr<PSDLayerChannelImageSource> source = nullptr);

        int getId() const noexcept                 { return id->getValue(); }
        juce::int32 getLength() const noexcept     { return length->getValue(); }
        void setLength (juce::int32 value)         { length->setValue (value); }
        int getIndex() const noexcept              { return channelIndex; }
        const PSDLayerChannelImageSource* getSource() const noexcept { return source.get(); }

        PSDLayer* layer = nullptr;
        /** The channel of the layer's image or mask image that holds this record's data. */
        PSDImageChannel* channel = nullptr;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;

        PSDFieldInt16* id;
        PSDFieldSignedInt32* length;
        int channelIndex;
        std::unique_ptr<PSDLayerChannelImageSource> source;
    };

    /** The layer mask data. Size 20: rectangle, default colour, flags, 2 padding bytes; size 36:
        rectangle, default colour, flags, then the real flags, real background and real
        rectangle (the mask the user-mask and vector-mask channels share); any other size is
        skipped. */
    class PSDLayerMask : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDLayerMask();

        /** Sets "Size" and switches the fields to match it (none for an unknown size). */
        void setSize (juce::uint32 size);
        juce::uint32 getSizeValue() const noexcept    { return sizeField->getValue(); }

        int getTop() const noexcept     { return (juce::int32) top->getValue(); }
        int getLeft() const noexcept    { return (juce::int32) left->getValue(); }
        int getBottom() const noexcept  { return (juce::int32) bottom->getValue(); }
        int getRight() const noexcept   { return (juce::int32) right->getValue(); }
        juce::uint32 getDefaultColor() const noexcept { return defaultColor->getValue(); }

        /** True when the mask has a real rectangle of its own (size 36). */
        bool hasRealRectangle() const noexcept  { return realTop->isIncluded(); }
        int getRealTop() const noexcept    { return (juce::int32) realTop->getValue(); }
        int getRealLeft() const noexcept   { return (juce::int32) realLeft->getValue(); }
        int getRealBottom() const noexcept { return (juce::int32) realBottom->getValue(); }
        int getRealRight() const noexcept  { return (juce::int32) realRight->getValue(); }

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void switchFields (juce::uint32 size);

        PSDFieldInt32* sizeField;
        PSDFieldInt32 *top, *left, *bottom, *right;
        PSDByteField *defaultColor, *flags;
        PSDFieldByteArray<2>* padding;
        PSDByteField *realFlags, *realBackground;
        PSDFieldInt32 *realTop, *realLeft, *realBottom, *realRight;
    };

    /** One channel's blending range: source and destination, lower and upper (8 bytes). */
    class PSDChannelRange : public PSDFileBlock
    {
    public:
        explicit PSDChannelRange (int number);
    };

    /** The blending ranges of a layer: a length, then up to one range per channel. */
    class PSDBlendingRanges : public PSDFileBlock, private PSDFieldListener
    {
    public:
        explicit PSDBlendingRanges (PSDLayer& owner);
        int getNumRanges() const noexcept          { return ranges->getNumFields(); }

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;

        PSDLayer& layer;
        PSDFieldInt32* length;
        PSDFileBlock* ranges;
        juce::int64 rangesStart = 0;
    };

    //==============================================================================
    /** One layer record. Its pixel data (the layer image and the mask image) is not part of the
        record: the pixel data block after all records reads and writes it. */
    class PSDLayer : public PSDFileBlock, private PSDFieldListener
    {
    public:
        explicit PSDLayer (juce::String blockName);
        ~PSDLayer() override;

        int getTop() const noexcept      { return top->getValue(); }
        int getLeft() const noexcept     { return left->getValue(); }
        int getBottom() const noexcept   { return bottom->getValue(); }
        int getRight() const noexcept    { return right->getValue(); }
        int getOpacity() const noexcept  { return opacity->getValue(); }
        int getFlags() const noexcept    { return flags->getValue(); }
        int getChannelCount() const noexcept { return numberOfChannels->getValue(); }
        juce::String getName() const     { return name->getValue(); }
        /** The record's block name: "Layer %d" with its 1-based position when read. */
        const juce::String& getBlockName() const noexcept { return PSDField::getName(); }
        /** The four characters of the blend-mode key. */
        juce::String getBlendModeKey() const;
        /** True when bottom - top >= 1 and right - left >= 1. */
        bool hasArea() const noexcept;

        void setTop (int v)              { top->setValue (v); }
        void setLeft (int v)             { left->setValue (v); }
        void setBottom (int v)           { bottom->setValue (v); }
        void setRight (int v)            { right->setValue (v); }
        void setOpacity (int v)          { opacity->setValue ((juce::uint8) v); }
        void setFlags (int v)            { flags->setValue ((juce::uint8) v); }
        void setChannelCount (int n)     { numberOfChannels->setValue ((juce::int16) n); }
        void setName (const juce::String& text) { name->setValue (text); }
        /** Sets the key from its first four characters (padded with spaces). */
        void setBlendModeKey (const juce::String& key);
        /** The layer image's source image for writing, and its compression. */
        void setImage (const XImage* image, int compression);

        /** Appends a channel record and a channel for it in the layer image. */
        void addChannel (std::unique_ptr<PSDLayerChannelInfo> record);
        int getNumChannelRecords() const noexcept  { return channels->getNumFields(); }
        PSDLayerChannelInfo* getChannelRecord (int index) const;

        /** The composed layer image (null when none was composed). */
        const XImage* getImage() const noexcept    { return image->getImage(); }
        PSDImage& getLayerImage() noexcept         { return *image; }
        PSDImage& getMaskImage() noexcept          { return *maskImage; }
        PSDLayerMask& getMask() noexcept           { return *mask; }
        const PSDLayerMask& getMask() const noexcept { return *mask; }
        PSDBlendingRanges& getBlendingRanges() noexcept { return *blendingRanges; }

        PSDFile* file = nullptr;
        juce::int64 extraDataStart = 0, extraDataEnd = 0;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        void fieldWritten (PSDField&, PSDWriteContext&) override;
        void writeUnicodeName (juce::OutputStream&, PSDWriteContext&);

        PSDFieldSignedInt32 *top, *left, *bottom, *right;
        PSDFieldInt16* numberOfChannels;
        PSDFileBlock* channels;
        PSDFieldByteArray<4> *signature, *blendKey;
        PSDByteField *opacity, *clipping, *flags, *filler;
        PSDFieldInt32* extraDataSize;
        PSDLayerMask* mask;
        PSDBlendingRanges* blendingRanges;
        PSDFieldPascalString* name;
        std::unique_ptr<PSDImage> image, maskImage;
    };

    /** The layer's extra-data end minus its extra-data start. */
    class ExtraDataBlockDataProvider : public FileBlockDataProvider
    {
    public:
        explicit ExtraDataBlockDataProvider (PSDLayer& l) : FileBlockDataProvider (l), layer (l) {}
        juce::uint32 getValue (const void*) override { return (juce::uint32) (layer.extraDataEnd - layer.extraDataStart); }

    private:
        PSDLayer& layer;
    };
}
