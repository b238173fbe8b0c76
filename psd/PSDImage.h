#pragma once

#include "psd/PSDFileBlock.h"
#include "foundation/XImage.h"

namespace quill
{
    class PSDFile;
    class PSDLayer;
    class PSDLayerMask;
    class PSDLayerChannelInfo;
    class PSDImage;

    /** Where a layer channel's samples come from when writing: a component of a source image,
        optionally multiplied by the alpha of a mask image (neither owned). */
    struct PSDLayerChannelImageSource
    {
        const XImage* image = nullptr;
        /** 0, 1, 2 red, green, blue (un-premultiplied); negative: alpha; anything else: 0. */
        int selector = 0;
        const XImage* mask = nullptr;
    };

    /** Extracts one plane (width x height bytes) from a premultiplied image, see
        PSDLayerChannelImageSource. */
    void extractPlane (const XImage& image, int selector, const XImage* mask, juce::uint8* plane);

    /** The same into a plane of the given size: what lies outside the image is 0. */
    void extractPlane (const XImage& image, int selector, const XImage* mask, juce::uint8* plane, int width, int height);

    //==============================================================================
    /** One channel plane of an image: the samples as stored in the file, rows top to bottom. */
    class PSDImageChannel : public PSDFileBlock
    {
    public:
        /** A merged channel (its own id) or a layer channel (described by `info`). */
        PSDImageChannel (int channelId, PSDLayerChannelInfo* info, int index, int channelCount);

        int getId() const noexcept;
        int getIndex() const noexcept                 { return channelIndex; }
        PSDLayerChannelInfo* getInfo() const noexcept { return channelInfo; }
        PSDFieldInt16& getCompressionField() noexcept { return *compression; }

        /** The samples (pixel count x bytes per sample), null until read or written. */
        const juce::uint8* getSamples() const noexcept { return samples.getData(); }

        /** Dimensions: the owner's, except the user-mask channel of a mask that has its own. */
        int getWidth() const;
        int getHeight() const;

        juce::int64 getSize() const override          { return size; }

        PSDImage* owner = nullptr;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        friend class PSDImage;
        void readRLE (juce::InputStream& in, PSDReadContext& context, juce::int64 rowBytes, int rows);

        int id;
        PSDLayerChannelInfo* channelInfo;
        int channelIndex, numChannels;
        PSDFieldInt16* compression;
        juce::HeapBlock<juce::uint8> samples;
        juce::HeapBlock<juce::uint8> plane;   // the extracted plane while writing
        juce::int64 size = 0;
    };

    //==============================================================================
    /** A set of channels with the dimensions of its owner: the merged image, a layer's image or
        a layer's mask image. Composes an XImage through the file's colour composer on reading;
        encodes planes of its source image on writing (always 8 bits a sample). */
    class PSDImage : public PSDFileBlock
    {
    public:
        explicit PSDImage (bool singleCompression);
        ~PSDImage() override;

        /** Sets the image's compression and every channel's (1 for any non-zero value). */
        void setCompression (int value);
        int getCompression() const noexcept          { return compression->getValue(); }

        void addChannel (std::unique_ptr<PSDImageChannel> channel);
        int getNumChannels() const noexcept          { return (int) channels.size(); }
        PSDImageChannel* getChannel (int index) const noexcept { return channels[(size_t) index]; }
        void collectChannels (juce::Array<PSDImageChannel*>& result) const;
        PSDImageChannel* findTransparencyChannel() const;

        /** True (opacity 100) for colour and layer channels; for an extra channel of the merged
            image, whether the file has a display record for channel index - 3. */
        bool hasChannelDisplayInfo (const PSDImageChannel& channel, int& opacity) const;

        int getWidth() const;
        int getHeight() const;

        /** The composed image after reading, or the source image for writing (may be null). */
        const XImage* getImage() const noexcept      { return composed != nullptr ? composed.get() : source; }
        /** Gives the image a source for writing and its compression. */
        void setSourceImage (const XImage* image, int compressionValue);

        juce::int64 getSize() const override         { return size; }

        bool isSingleCompression() const noexcept    { return single; }

        PSDLayer* layer = nullptr;
        PSDFile* file = nullptr;
        PSDLayerMask* mask = nullptr;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        friend class PSDImageChannel;
        bool shouldCompose (const PSDReadContext&) const;
        void compose (PSDReadContext&);
        juce::uint32 getBaseColour() const;

        bool single;
        PSDFieldInt16* compression;
        std::vector<PSDImageChannel*> channels;   // owned as fields
        std::unique_ptr<XImage> composed;
        const XImage* source = nullptr;
        std::vector<juce::uint16> rowCounts;
        size_t rowIndex = 0;
        juce::int64 size = 0;
    };

    //==============================================================================
    /** The channel data of all layers, after the layer records: each layer's image, then its
        mask image when that is switched on. */
    class PSDLayerImageDataSerializer : public PSDFileBlock
    {
    public:
        explicit PSDLayerImageDataSerializer (PSDFileBlock& layersBlock)
            : PSDFileBlock ("pixel data"), layers (layersBlock) {}

        juce::int64 getSize() const override;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        PSDFileBlock& layers;
    };
}
