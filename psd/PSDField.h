#pragma once

#include "base/QuillJuce.h"
#include <vector>

namespace quill
{
    class PSDField;
    class PSDReadContext;
    class PSDWriteContext;

    /** Told of every read and write of the fields it was added to; all operations do nothing by
        default. Blocks listen to their own fields to validate values, create sub-blocks, skip
        unread bytes, record positions and register lengths that are only known later. */
    class PSDFieldListener
    {
    public:
        virtual ~PSDFieldListener() = default;

        /** After the field has been read. */
        virtual void fieldRead (PSDField&, PSDReadContext&) {}
        /** Before the field is written. */
        virtual void beforeFieldWrite (PSDField&, PSDWriteContext&) {}
        /** Before the field is read. */
        virtual void beforeFieldRead (PSDField&, PSDReadContext&) {}
        /** After the field has been written. */
        virtual void fieldWritten (PSDField&, PSDWriteContext&) {}
    };

    //==============================================================================
    /** One named piece of a PSD file that knows its size and reads and writes itself, telling
        its listeners before and after. Every value in the file is big-endian. */
    class PSDField
    {
    public:
        explicit PSDField (juce::String fieldName) : name (std::move (fieldName)) {}
        virtual ~PSDField() = default;

        /** Writes the field: listeners' beforeFieldWrite, the bytes, then fieldWritten. */
        void write (juce::OutputStream& out, PSDWriteContext& context);
        /** Reads the field: listeners' beforeFieldRead, the bytes, then fieldRead. */
        void read (juce::InputStream& in, PSDReadContext& context);
        /** The bytes the field occupies in the file. */
        virtual juce::int64 getSize() const = 0;

        const juce::String& getName() const noexcept    { return name; }
        void setName (const juce::String& newName)      { name = newName; }

        /** Appends a listener (not owned); listeners are told in the order they were added. */
        void addListener (PSDFieldListener* listener)   { listeners.push_back (listener); }

        /** Only included fields are read, written and counted by their block. */
        bool isIncluded() const noexcept                { return included; }
        void setIncluded (bool shouldBeIncluded) noexcept { included = shouldBeIncluded; }

    protected:
        /** The bytes of the field itself, between the notifications. */
        virtual void writeContent (juce::OutputStream& out, PSDWriteContext& context) = 0;
        virtual void readContent (juce::InputStream& in, PSDReadContext& context) = 0;

        void notifyBeforeWrite (PSDWriteContext&);
        void notifyWritten (PSDWriteContext&);
        void notifyBeforeRead (PSDReadContext&);
        void notifyRead (PSDReadContext&);

    private:
        juce::String name;
        std::vector<PSDFieldListener*> listeners;
        bool included = true;
    };

    //==============================================================================
    /** Reads exactly `numBytes` or throws PSDFileBlockBoundaryValidatedException: the stream
        ended inside data that the file announced. */
    void readExactly (juce::InputStream& in, void* dest, juce::int64 numBytes);
    /** Writes the bytes; a stream that refuses them is a write failure (std::runtime_error). */
    void writeExactly (juce::OutputStream& out, const void* data, size_t numBytes);

    /** An integer of 1, 2 or 4 bytes, big-endian in the file when the context converts byte
        order, host order otherwise. */
    template <typename IntType>
    class PSDIntegerField : public PSDField
    {
    public:
        PSDIntegerField (juce::String fieldName, IntType initialValue = 0)
            : PSDField (std::move (fieldName)), value (initialValue) {}

        juce::int64 getSize() const override        { return (juce::int64) sizeof (IntType); }
        IntType getValue() const noexcept           { return value; }
        virtual void setValue (IntType newValue)    { value = newValue; }

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        IntType value;
    };

    using PSDByteField          = PSDIntegerField<juce::uint8>;
    using PSDFieldInt16         = PSDIntegerField<juce::int16>;
    using PSDFieldUnSignedInt16 = PSDIntegerField<juce::uint16>;
    using PSDFieldInt32         = PSDIntegerField<juce::uint32>;
    using PSDFieldSignedInt32   = PSDIntegerField<juce::int32>;

    extern template class PSDIntegerField<juce::uint8>;
    extern template class PSDIntegerField<juce::int16>;
    extern template class PSDIntegerField<juce::uint16>;
    extern template class PSDIntegerField<juce::uint32>;
    extern template class PSDIntegerField<juce::int32>;

    //==============================================================================
    /** The base of the raw byte fields. */
    class PSDFixedLengthByteArray : public PSDField
    {
    public:
        using PSDField::PSDField;

        /** The bytes as stored. */
        virtual const juce::uint8* getData() const noexcept = 0;
        /** True when the bytes are reversed on the way in and out with byte-order conversion
            on; false for every array the model creates. */
        bool isReversed() const noexcept            { return reversed; }

    protected:
        bool reversed = false;
    };

    /** N raw bytes (N = 2, 4 or 6), zero until set. */
    template <int N>
    class PSDFieldByteArray : public PSDFixedLengthByteArray
    {
    public:
        explicit PSDFieldByteArray (juce::String fieldName) : PSDFixedLengthByteArray (std::move (fieldName)) {}

        juce::int64 getSize() const override                 { return N; }
        const juce::uint8* getData() const noexcept override { return bytes; }
        /** Copies the first min(length, N) bytes. */
        void setData (const void* source, size_t length)     { std::memcpy (bytes, source, juce::jmin ((size_t) N, length)); }
        /** True when the bytes equal the first N characters of `text`. */
        bool equals (const char* text) const noexcept        { return std::memcmp (bytes, text, N) == 0; }

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        juce::uint8 bytes[N] = {};
    };

    extern template class PSDFieldByteArray<2>;
    extern template class PSDFieldByteArray<4>;
    extern template class PSDFieldByteArray<6>;

    /** A raw byte buffer whose count another field gives, optionally padded to an even length. */
    class PSDFieldVariableLength : public PSDFixedLengthByteArray
    {
    public:
        PSDFieldVariableLength (juce::String fieldName, bool padToEven)
            : PSDFixedLengthByteArray (std::move (fieldName)), pad (padToEven) {}

        juce::int64 getSize() const override;
        const juce::uint8* getData() const noexcept override { return buffer.getData(); }
        juce::int64 getCount() const noexcept               { return count; }

        /** Releases the buffer and sets the count of the next read. */
        void setCount (juce::int64 newCount);
        /** Replaces the buffer by a copy of the bytes. */
        void setBytes (const void* data, juce::int64 numBytes);

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        juce::int64 count = 0;
        juce::HeapBlock<juce::uint8> buffer;
        bool pad;
    };

    /** A length byte, up to 255 characters and zero bytes up to a multiple of the padding unit.
        Characters map to bytes as Latin-1 both ways; a character beyond it is written as '?'. */
    class PSDFieldPascalString : public PSDField
    {
    public:
        PSDFieldPascalString (juce::String fieldName, int paddingUnit);

        juce::int64 getSize() const override        { return occupied; }
        const juce::String& getValue() const noexcept { return text; }
        /** Sets the text, cut to its first 255 characters. */
        virtual void setValue (const juce::String& newText);

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

    private:
        juce::int64 paddedSize (int length) const noexcept;

        juce::String text;
        int unit;
        juce::int64 occupied;
    };
}
