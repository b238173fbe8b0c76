/*
 * Moves single PSD values between memory and a stream, telling listeners on both sides of the
 * transfer. The public read and write calls notify, run the subclass's content method and notify
 * again, so a block can check a value or prepare later fields while the file streams through.
 * Nearly all bytes pass through readExactly and writeExactly, which turn a short transfer into an
 * exception. Byte order comes from the context and may change between fields.
 */
#include "psd/PSDField.h"
#include "psd/PSDContext.h"
#include "psd/PSDFileException.h"
#include <stdexcept>

namespace quill
{
    void PSDField::write (juce::OutputStream& out, PSDWriteContext& context)
    {
        // Listeners may still change the value here, which is how some length fields get filled in
        // just before their bytes go out. If writeContent throws, the second round is skipped, so
        // fieldWritten means that writeContent completed.
        notifyBeforeWrite (context);
        writeContent (out, context);
        notifyWritten (context);
    }

    void PSDField::read (juce::InputStream& in, PSDReadContext& context)
    {
        notifyBeforeRead (context);
        readContent (in, context);
        notifyRead (context);
    }

    // Listeners may add listeners while being told, so walk by index.
    void PSDField::notifyBeforeWrite (PSDWriteContext& c) { for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->beforeFieldWrite (*this, c); }
    void PSDField::notifyWritten (PSDWriteContext& c)     { for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->fieldWritten (*this, c); }
    void PSDField::notifyBeforeRead (PSDReadContext& c)   { for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->beforeFieldRead (*this, c); }
    void PSDField::notifyRead (PSDReadContext& c)         { for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->fieldRead (*this, c); }

    //==============================================================================
    void readExactly (juce::InputStream& in, void* dest, juce::int64 numBytes)
    {
        auto* d = static_cast<char*> (dest);

        while (numBytes > 0)
        {
            // InputStream::read takes an int count, so larger requests go in pieces of at most 1
            // << 30 bytes. It may also return fewer bytes than asked for, hence the loop.
            auto chunk = (int) juce::jmin<juce::int64> (numBytes, 1 << 30);
            auto got = in.read (d, chunk);

            if (got <= 0)
                QUILL_PSD_THROW (PSDFileBlockBoundaryValidatedException);

            d += got;
            numBytes -= got;
        }
    }

    void writeExactly (juce::OutputStream& out, const void* data, size_t numBytes)
    {
        // An empty write returns without calling the stream, so data may be null when numBytes is
        // 0.
        if (numBytes > 0 && ! out.write (data, numBytes))
            throw std::runtime_error ("PSD output stream refused data");
    }

    //==============================================================================
    template <typename IntType>
    void PSDIntegerField<IntType>::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        using U = std::make_unsigned_t<IntType>;
        // Going through the unsigned type keeps the sign from spreading when the value is widened
        // for shifting: int16 -2 becomes 0xFFFE, giving the bytes FF FE with conversion on and FE
        // FF with it off.
        auto v = (U) value;
        juce::uint8 bytes[sizeof (IntType)];

        for (size_t i = 0; i < sizeof (IntType); ++i)
        {
            auto shift = context.convertByteOrder ? 8 * (sizeof (IntType) - 1 - i) : 8 * i;
            bytes[i] = (juce::uint8) ((juce::uint64) v >> shift);
        }

        writeExactly (out, bytes, sizeof (bytes));
    }

    template <typename IntType>
    void PSDIntegerField<IntType>::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        using U = std::make_unsigned_t<IntType>;
        juce::uint8 bytes[sizeof (IntType)];
        readExactly (in, bytes, sizeof (bytes));
        juce::uint64 v = 0;

        for (size_t i = 0; i < sizeof (IntType); ++i)
        {
            // Mirrors the shift used for writing: the uint16 bytes 01 02 give 0x0102 with
            // conversion on and 0x0201 with it off.
            auto shift = context.convertByteOrder ? 8 * (sizeof (IntType) - 1 - i) : 8 * i;
            v |= (juce::uint64) bytes[i] << shift;
        }

        value = (IntType) (U) v;
    }

    // The template bodies are in this source file and the header declares these instantiations
    // extern, so another integer type needs a line in both places or it will not link.
    template class PSDIntegerField<juce::uint8>;
    template class PSDIntegerField<juce::int16>;
    template class PSDIntegerField<juce::uint16>;
    template class PSDIntegerField<juce::uint32>;
    template class PSDIntegerField<juce::int32>;

    //==============================================================================
    template <int N>
    void PSDFieldByteArray<N>::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        // Reversal works on a copy, so writing leaves the stored bytes as they were and a second
        // write gives the same output.
        juce::uint8 b[N];
        std::memcpy (b, bytes, N);

        if (reversed && context.convertByteOrder)
            std::reverse (b, b + N);

        writeExactly (out, b, N);
    }

    template <int N>
    void PSDFieldByteArray<N>::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        readExactly (in, bytes, N);

        if (reversed && context.convertByteOrder)
            std::reverse (bytes, bytes + N);
    }

    template class PSDFieldByteArray<2>;
    template class PSDFieldByteArray<4>;
    template class PSDFieldByteArray<6>;

    //==============================================================================
    juce::int64 PSDFieldVariableLength::getSize() const
    {
        return count + ((pad && (count & 1) != 0) ? 1 : 0);
    }

    void PSDFieldVariableLength::setCount (juce::int64 newCount)
    {
        buffer.free();
        count = juce::jmax<juce::int64> (0, newCount);
    }

    void PSDFieldVariableLength::setBytes (const void* data, juce::int64 numBytes)
    {
        buffer.free();
        // The old buffer is already gone, so data must not point into this field's own bytes. A
        // zero or negative size leaves the field empty and data unread.
        count = juce::jmax<juce::int64> (0, numBytes);

        if (count > 0)
        {
            buffer.malloc ((size_t) count);
            std::memcpy (buffer.getData(), data, (size_t) count);
        }
    }

    void PSDFieldVariableLength::writeContent (juce::OutputStream& out, PSDWriteContext&)
    {
        // setCount alone leaves a count without bytes; nothing is then written, not even a pad.
        if (buffer == nullptr)
            return;

        writeExactly (out, buffer.getData(), (size_t) count);

        if (pad && (count & 1) != 0)
            out.writeByte (0);
    }

    void PSDFieldVariableLength::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        if (count != 0)
        {
            // The count came from the file: never allocate more than the stream still holds.
            context.checkLength (count, std::numeric_limits<juce::int64>::max());
            buffer.free();
            buffer.malloc ((size_t) count);
            readExactly (in, buffer.getData(), count);
        }

        if (pad && (count & 1) != 0)
        {
            juce::uint8 padByte;
            readExactly (in, &padByte, 1);
            ++count;   // the pad byte then counts as data; the next write needs no pad
        }
    }

    //==============================================================================
    PSDFieldPascalString::PSDFieldPascalString (juce::String fieldName, int paddingUnit)
        : PSDField (std::move (fieldName)), unit (juce::jmax (1, paddingUnit)), occupied (paddedSize (0))
    {
    }

    juce::int64 PSDFieldPascalString::paddedSize (int length) const noexcept
    {
        // The length byte is part of the padded size: 5 characters with unit 4 give 6, rounded up
        // to 8.
        auto n = 1 + length;
        return (n + unit - 1) / unit * unit;
    }

    void PSDFieldPascalString::setValue (const juce::String& newText)
    {
        text = newText.substring (0, 255);
        occupied = paddedSize (text.length());
    }

    void PSDFieldPascalString::writeContent (juce::OutputStream& out, PSDWriteContext&)
    {
        // Starting from zeros supplies the padding. The longest text takes 1 + 255 = 256 bytes,
        // which units 1, 2 and 4 leave unchanged.
        juce::uint8 bytes[256 + 4] = {};
        auto length = juce::jmin (255, text.length());
        bytes[0] = (juce::uint8) length;
        auto p = text.getCharPointer();

        for (int i = 0; i < length; ++i)
        {
            auto c = p.getAndAdvance();
            bytes[1 + i] = c < 256 ? (juce::uint8) c : (juce::uint8) '?';
        }

        occupied = paddedSize (length);
        writeExactly (out, bytes, (size_t) occupied);
    }

    void PSDFieldPascalString::readContent (juce::InputStream& in, PSDReadContext&)
    {
        juce::uint8 bytes[256 + 4] = {};
        readExactly (in, bytes, 1);
        auto length = (int) bytes[0];
        occupied = paddedSize (length);
        readExactly (in, bytes + 1, occupied - 1);

        juce::String s;
        // A character above 127 takes two bytes in the string's UTF-8 storage, hence twice the
        // length plus a terminator.
        s.preallocateBytes ((size_t) length * 2 + 1);

        for (int i = 0; i < length; ++i)
            s += juce::String::charToString ((juce::juce_wchar) bytes[1 + i]);

        text = s;
    }
}
