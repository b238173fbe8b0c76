#pragma once

#include "psd/PSDField.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include <memory>

namespace quill
{
    class PSDColorComposer;
    class PSDFileBlock;

    /** What one read of a file shares: the stream, the byte order, what to compose and the colour
        composer chosen from the header. */
    class PSDReadContext
    {
    public:
        explicit PSDReadContext (juce::InputStream& input);
        ~PSDReadContext();

        juce::InputStream& stream;
        /** True when 16- and 32-bit integers are big-endian in the file (the header may switch it off). */
        bool convertByteOrder = true;
        /** 0 compose the merged image and every layer, 1 the merged image only, 2 only the layer
            whose block name is `layerName`. */
        int loadMode = 0;
        juce::String layerName;
        /** Bit 0: keep the merged image's extra channels that have no display information. */
        int loadFlags = 0;
        /** 1 until the header's depth is read, then depth / 8. */
        int bytesPerSample = 1;
        /** Chosen when the header's colour mode is read; owned. */
        std::unique_ptr<PSDColorComposer> composer;

        /** Bytes left in the stream, or a huge value when its length is unknown. */
        juce::int64 getRemaining() const;

        /** Throws PSDFileInvalidDimensionException unless 0 <= length and the current position
            plus the length lies within both `limitEnd` and the stream. */
        void checkLength (juce::int64 length, juce::int64 limitEnd) const;

        /** Scratch space for skipping; grows as needed up to one chunk. */
        juce::HeapBlock<juce::uint8> scratch;
        size_t scratchSize = 0;

        JUCE_DECLARE_NON_COPYABLE (PSDReadContext)
    };

    /** Advances the input by reading and discarding `count` bytes; nothing for 0 or less. A count
        beyond the stream's end throws PSDFileBlockBoundaryValidatedException. */
    void skipBytes (PSDReadContext& context, juce::int64 count);

    /** Skips to `end` when the position is short of it; throws PSDFileBlockBoundaryValidatedException
        when the position lies beyond it. */
    void validateEnd (PSDReadContext& context, juce::int64 end);

    //==============================================================================
    /** Gives the value of a length that is only known after its block was written. Counted:
        the seek-back fields that hold it own it. */
    class IPSDFileBlockDataProvider : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IPSDFileBlockDataProvider>;
        ~IPSDFileBlockDataProvider() override = default;
        virtual juce::uint32 getValue (const void* argument) = 0;
    };

    /** The size of a block, leaving out the field given as argument (none when null). */
    class FileBlockDataProvider : public IPSDFileBlockDataProvider
    {
    public:
        explicit FileBlockDataProvider (PSDFileBlock& blockToMeasure) : block (blockToMeasure) {}
        juce::uint32 getValue (const void* argument) override;

    protected:
        PSDFileBlock& block;
    };

    /** The block's write end minus its write start. */
    class BlockSizeDataProvider : public FileBlockDataProvider
    {
    public:
        using FileBlockDataProvider::FileBlockDataProvider;
        juce::uint32 getValue (const void* argument) override;
    };

    /** A length field written again at its own position once its value is known. */
    class IPSDWriteSeekbackField
    {
    public:
        virtual ~IPSDWriteSeekbackField() = default;
        virtual void writeBack (juce::OutputStream& out, PSDWriteContext& context) = 0;
        virtual const PSDField* getField() const noexcept = 0;
    };

    template <typename FieldType>
    class PSDWriteSeekbackField : public IPSDWriteSeekbackField
    {
    public:
        PSDWriteSeekbackField (juce::int64 outputPosition, FieldType& fieldToWrite,
                               IPSDFileBlockDataProvider::Ptr valueProvider, const void* providerArgument)
            : position (outputPosition), field (fieldToWrite), provider (std::move (valueProvider)), argument (providerArgument) {}

        void writeBack (juce::OutputStream& out, PSDWriteContext& context) override;
        const PSDField* getField() const noexcept override { return &field; }

    private:
        juce::int64 position;
        FieldType& field;
        IPSDFileBlockDataProvider::Ptr provider;
        const void* argument;
    };

    //==============================================================================
    /** What one write of a file shares: the stream, the byte order, the deferred lengths and
        the output colour profile. */
    class PSDWriteContext
    {
    public:
        explicit PSDWriteContext (juce::OutputStream& output, CMM::ICCProfileImpl::Ptr outputProfile = nullptr);
        ~PSDWriteContext();

        juce::OutputStream& stream;
        bool convertByteOrder = true;
        /** The start of the layer info section's payload. */
        juce::int64 savedPosition = 0;
        CMM::ICCProfileImpl::Ptr profile;

        /** Registers a deferred value for a field about to be written at `position`; nothing when
            the field is already registered. */
        void addSeekbackField (juce::int64 position, PSDFieldInt32& field, IPSDFileBlockDataProvider::Ptr provider, const void* argument);
        void addSeekbackField (juce::int64 position, PSDFieldSignedInt32& field, IPSDFileBlockDataProvider::Ptr provider, const void* argument);

        /** Writes every registered value at its position in registration order, then restores
            the output position. */
        void writeBackAll();

        int getNumSeekbackFields() const noexcept     { return (int) seekbacks.size(); }

    private:
        bool isRegistered (const PSDField&) const;
        std::vector<std::unique_ptr<IPSDWriteSeekbackField>> seekbacks;

        JUCE_DECLARE_NON_COPYABLE (PSDWriteContext)
    };

    /** Moves an output stream to a position or throws std::runtime_error. */
    void seekOutput (juce::OutputStream& out, juce::int64 position);
}
