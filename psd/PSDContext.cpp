/*
 * Holds the shared state of one read or one write and the helpers that keep both within bounds.
 * Reading checks lengths against the stream and the enclosing block before consuming bytes.
 * Writing handles lengths that are not known yet: a field is registered with its position and a
 * provider, the blocks are written, and writeBackAll then asks each provider for its value and
 * overwrites the field in place.
 */
#include "psd/PSDContext.h"
#include "psd/PSDColorComposer.h"
#include "psd/PSDFileBlock.h"
#include "psd/PSDFileException.h"
#include <stdexcept>

namespace quill
{
    PSDReadContext::PSDReadContext (juce::InputStream& input) : stream (input) {}
    // Defined here because deleting the composer needs the full PSDColorComposer type, which the
    // header only declares.
    PSDReadContext::~PSDReadContext() = default;

    juce::int64 PSDReadContext::getRemaining() const
    {
        auto total = stream.getTotalLength();
        // A quarter of the maximum leaves room to add a stream position without overflow.
        return total < 0 ? std::numeric_limits<juce::int64>::max() / 4
                         : juce::jmax<juce::int64> (0, total - stream.getPosition());
    }

    void PSDReadContext::checkLength (juce::int64 length, juce::int64 limitEnd) const
    {
        auto position = stream.getPosition();

        // Comparing with limitEnd - position avoids the sum position + length, which a huge length
        // could overflow. At position 100 with limit 150, a length of 60 fails because 60 > 50.
        if (length < 0 || length > getRemaining() || length > limitEnd - position)
            QUILL_PSD_THROW (PSDFileInvalidDimensionException);
    }

    void skipBytes (PSDReadContext& context, juce::int64 count)
    {
        if (count <= 0)
            return;

        if (count > context.getRemaining())
            QUILL_PSD_THROW (PSDFileBlockBoundaryValidatedException);

        // Short skips, such as padding, go byte by byte and leave the scratch buffer alone.
        if (count <= 9)
        {
            for (juce::int64 i = 0; i < count; ++i)
            {
                juce::uint8 b;
                readExactly (context.stream, &b, 1);
            }

            return;
        }

        // In chunks, so that a length from the file never sizes the scratch buffer beyond one chunk.
        constexpr juce::int64 chunk = 1 << 16;

        // A skip of 150000 bytes reads 65536, 65536 and 18928. The buffer is kept in the context,
        // so later skips reuse it.
        while (count > 0)
        {
            auto n = (size_t) juce::jmin (count, chunk);

            if (context.scratchSize < n)
            {
                context.scratch.malloc (n);
                context.scratchSize = n;
            }

            readExactly (context.stream, context.scratch.getData(), (juce::int64) n);
            count -= (juce::int64) n;
        }
    }

    // Lets a reader stop early in a block: at position 120 with end 128 it skips 8 bytes, and at
    // the end itself it does nothing.
    void validateEnd (PSDReadContext& context, juce::int64 end)
    {
        auto position = context.stream.getPosition();

        if (position > end)
            QUILL_PSD_THROW (PSDFileBlockBoundaryValidatedException);

        skipBytes (context, end - position);
    }

    //==============================================================================
    juce::uint32 FileBlockDataProvider::getValue (const void* argument)
    {
        // The argument must have been passed as a const PSDField pointer, since a cast back from
        // void* adjusts nothing. Naming the length field itself keeps its own bytes out of the
        // length.
        auto size = argument == nullptr ? block.getSize()
                                        : block.getSizeExcept (static_cast<const PSDField*> (argument), nullptr);
        return (juce::uint32) size;
    }

    juce::uint32 BlockSizeDataProvider::getValue (const void*)
    {
        // Meaningful only once the block's write has set both positions: start 40 and end 100 give
        // 60.
        return (juce::uint32) (block.writeEnd - block.writeStart);
    }

    // Overwrites the field where it was first written, so it must take up the same number of bytes
    // again. The field is held by reference: it must still exist at this point, and it keeps the
    // new value afterwards.
    template <typename FieldType>
    void PSDWriteSeekbackField<FieldType>::writeBack (juce::OutputStream& out, PSDWriteContext& context)
    {
        field.setValue ((decltype (field.getValue())) provider->getValue (argument));
        seekOutput (out, position);
        field.write (out, context);
    }

    // The body of writeBack is in this file only, so another field type used elsewhere needs its
    // own line here to link.
    template class PSDWriteSeekbackField<PSDFieldInt32>;
    template class PSDWriteSeekbackField<PSDFieldSignedInt32>;

    //==============================================================================
    PSDWriteContext::PSDWriteContext (juce::OutputStream& output, CMM::ICCProfileImpl::Ptr outputProfile)
        : stream (output), profile (std::move (outputProfile)) {}

    PSDWriteContext::~PSDWriteContext() = default;

    bool PSDWriteContext::isRegistered (const PSDField& field) const
    {
        // Fields are told apart by address, not by value.
        for (auto& s : seekbacks)
            if (s->getField() == &field)
                return true;

        return false;
    }

    // The first registration wins: a later call for the same field is dropped along with its
    // position and provider.
    void PSDWriteContext::addSeekbackField (juce::int64 position, PSDFieldInt32& field, IPSDFileBlockDataProvider::Ptr provider, const void* argument)
    {
        if (! isRegistered (field))
            seekbacks.push_back (std::make_unique<PSDWriteSeekbackField<PSDFieldInt32>> (position, field, std::move (provider), argument));
    }

    void PSDWriteContext::addSeekbackField (juce::int64 position, PSDFieldSignedInt32& field, IPSDFileBlockDataProvider::Ptr provider, const void* argument)
    {
        if (! isRegistered (field))
            seekbacks.push_back (std::make_unique<PSDWriteSeekbackField<PSDFieldSignedInt32>> (position, field, std::move (provider), argument));
    }

    void PSDWriteContext::writeBackAll()
    {
        // Call this after the blocks are complete, since providers measure them now. The end is
        // remembered because each write-back leaves the stream in the middle of the output, where
        // further writing would overwrite data.
        auto end = stream.getPosition();

        // By index: a field written back may be told again and register nothing new, but the
        // list must not be walked by iterators it could invalidate.
        for (size_t i = 0; i < seekbacks.size(); ++i)
            seekbacks[i]->writeBack (stream, *this);

        seekOutput (stream, end);
    }

    void seekOutput (juce::OutputStream& out, juce::int64 position)
    {
        // Deferred lengths depend on seeking, so a stream that refuses stops the write instead of
        // putting the value in the wrong place.
        if (! out.setPosition (position))
            throw std::runtime_error ("PSD output stream cannot seek");
    }
}
