#pragma once

#include "psd/PSDImageResources.h"
#include "psd/PSDLayer.h"

namespace quill
{
    /** Told of every layer added to a layer list, on reading and on building a file. */
    class PSDFileLayersListener
    {
    public:
        virtual ~PSDFileLayersListener() = default;
        virtual void layerAdded (PSDLayer& layer) = 0;
    };

    /** The file header: signature, version, channels, rows, columns, depth, colour mode. */
    class PSDFileHeader : public PSDFileBlock
    {
    public:
        PSDFileHeader();

        PSDFieldByteArray<4>* signature;
        PSDFieldInt16* version;
        PSDFieldByteArray<6>* reserved;
        PSDFieldInt16* channels;
        PSDFieldInt32* rows;
        PSDFieldInt32* columns;
        PSDFieldInt16* depth;
        PSDFieldInt16* colorMode;
    };

    /** The colour mode data: a length and that many bytes. */
    class PSDFileColorModeData : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDFileColorModeData();
        PSDFieldInt32* length;
        PSDFieldVariableLength* data;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        juce::int64 dataStart = 0;
    };

    /** The image resource section: a length and the resource blocks, each padded to even. */
    class PSDFileImageResourceSection : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDFileImageResourceSection();
        ~PSDFileImageResourceSection() override;

        /** Replaces the block of the same id in place, or appends it. */
        void addResource (std::unique_ptr<PSDFileImageResourceBlock> block);
        PSDFileImageResourceBlock* findResource (int id) const;
        /** Appends an empty channel display block (without replacing) and answers it. */
        PSDChannelDisplayInfoBlock* addChannelDisplayInfoBlock();
        int getNumResources() const noexcept            { return (int) resources.size(); }
        PSDFileImageResourceBlock* getResource (int index) const { return resources[(size_t) index].get(); }

        juce::int64 getSize() const override;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        void fieldWritten (PSDField&, PSDWriteContext&) override;

        PSDFieldSignedInt32* length;
        std::vector<std::unique_ptr<PSDFileImageResourceBlock>> resources;
    };

    /** The layer count and the layer records. */
    class PSDFileLayers : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDFileLayers();

        void addLayer (std::unique_ptr<PSDLayer> layer);
        void addLayersListener (PSDFileLayersListener* l)   { layersListeners.push_back (l); }
        int getNumLayers() const noexcept                   { return layers->getNumFields(); }
        PSDLayer* getLayer (int index) const;
        PSDFileBlock& getLayersBlock() noexcept             { return *layers; }

        /** Set when the file gave a negative layer count. */
        bool mergedAlpha = false;
        /** The end of the enclosing section, for checking the count. */
        juce::int64 sectionEnd = 0;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;

        PSDFieldInt16* count;
        PSDFileBlock* layers;
        std::vector<PSDFileLayersListener*> layersListeners;
    };

    /** The layer info section: a length, the layer list and the layers' pixel data, padded to even. */
    class PSDFileLayerInfoSection : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDFileLayerInfoSection();
        PSDFieldSignedInt32* length;
        PSDFileLayers* layers;
        PSDLayerImageDataSerializer* pixelData;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        void fieldWritten (PSDField&, PSDWriteContext&) override;
    };

    /** The layers and masks section: a length, the layer info section and the global mask
        section (never parsed: skipped with whatever follows). */
    class PSDFileLayersAndMasksSection : public PSDFileBlock, private PSDFieldListener
    {
    public:
        PSDFileLayersAndMasksSection();
        PSDFieldSignedInt32* length;
        PSDFileLayerInfoSection* layerInfo;
        PSDFileBlock* layerMasks;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void beforeFieldWrite (PSDField&, PSDWriteContext&) override;
        void fieldWritten (PSDField&, PSDWriteContext&) override;
    };

    //==============================================================================
    /** The root of the PSD model: header, colour mode data, image resources, layers and masks,
        merged image. Reading validates the header, creates sub-blocks as counts are read and
        skips what it does not read; writing fills in every length afterwards. */
    class PSDFile : public PSDFileBlock, private PSDFieldListener, private PSDFileLayersListener
    {
    public:
        explicit PSDFile (juce::String fileName = {});
        ~PSDFile() override;

        // read (stream, context) reads the whole file and throws a PSDFileException kind on a
        // format fault; write (stream, context) writes it and then every deferred length.

        /** Reads a file from memory with the given load mode; the caller keeps the data. */
        static std::unique_ptr<PSDFile> readFromMemory (const void* data, size_t numBytes, int loadMode = 0,
                                                        int loadFlags = 0, const juce::String& layerName = {});

        int getWidth() const noexcept         { return (int) header->columns->getValue(); }
        int getHeight() const noexcept        { return (int) header->rows->getValue(); }
        int getChannels() const noexcept      { return header->channels->getValue(); }
        int getDepth() const noexcept         { return header->depth->getValue(); }
        int getColorMode() const noexcept     { return header->colorMode->getValue(); }
        int getVersion() const noexcept       { return header->version->getValue(); }
        bool isLoaded() const noexcept        { return loaded; }
        bool hasMergedAlpha() const noexcept  { return layersAndMasks->layerInfo->layers->mergedAlpha; }
        const juce::String& getFileName() const noexcept { return fileName; }

        /** The image composed from the merged channels, or null. */
        const XImage* getMergedImage() const noexcept;
        PSDImage& getMergedImageBlock() noexcept  { return *merged; }
        int getLayerCount() const noexcept;
        void collectLayers (juce::Array<PSDLayer*>& result) const;
        PSDLayer* findLayer (const juce::String& name) const;
        /** The first layer record whose block name ("Layer %d") equals the selector, or null. */
        PSDLayer* findLayerByBlockName (const juce::String& blockName) const;
        PSDResolutionData* getResolutionData() const;
        CMM::ICCProfileImpl* getICCProfile() const;
        PSDChannelDisplayInfo* getChannelDisplayInfo (int index) const;

        PSDFileHeader& getHeader() noexcept                         { return *header; }
        PSDFileColorModeData& getColorModeData() noexcept           { return *colorModeData; }
        PSDFileImageResourceSection& getResources() noexcept        { return *resources; }
        PSDFileLayersAndMasksSection& getLayersAndMasks() noexcept  { return *layersAndMasks; }

        /** Building for writing: 4 channels, 8 bits, RGB, merged channels 0, 1, 2, -1. */
        void initialiseForExport();
        /** The merged image's source and compression; sets rows and columns to its size. */
        void setMergedImage (const XImage* image, int compression);
        void addLayer (std::unique_ptr<PSDLayer> layer);
        void addResource (std::unique_ptr<PSDFileImageResourceBlock> block);
        void addChannelDisplayInfo (std::unique_ptr<PSDChannelDisplayInfo> record);
        void setICCProfile (CMM::ICCProfileImpl::Ptr profile);
        void setICCUntagged (bool untagged);

        /** The most rows or columns a file may have. */
        static constexpr int maxDimension = 30000;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        void fieldRead (PSDField&, PSDReadContext&) override;
        void layerAdded (PSDLayer& layer) override;
        void createMergedChannels();

        juce::String fileName;
        bool loaded = false;
        PSDFileHeader* header;
        PSDFileColorModeData* colorModeData;
        PSDFileImageResourceSection* resources;
        PSDFileLayersAndMasksSection* layersAndMasks;
        PSDImage* merged;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDFile)
    };
}
