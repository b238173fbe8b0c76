/*
 * Turns a brush file into grey XImage tips. readABRFile opens the path and hands a buffered stream
 * to readABRStream, which reads the version number and picks readBrushesV1V2 or readBrushesV6.
 * Both walk their records in file order and leave each sampled tip to readSampledTip. One
 * CheckedReader serves the whole walk and remembers the first failure, so code may make several
 * reads and test ok() afterwards. Tips gather in a local list and reach the caller's list only
 * when the whole walk has succeeded.
 */
#include "graph/sources/ABRFile.h"
#include "foundation/BrushTipRaster.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        /** The reader's view of the stream: big-endian numbers, every read checked against the
            stream's length. The first failure is kept; later reads do nothing and answer 0. */
        class CheckedReader
        {
        public:
            // The length is taken once here and every later check rests on it, so readABRStream
            // refuses a stream of unknown length before building a reader.
            explicit CheckedReader (juce::InputStream& s) : in (s), length (s.getTotalLength()) {}

            bool ok() const noexcept              { return problem.isEmpty(); }
            const juce::String& getProblem() const noexcept { return problem; }
            juce::int64 getPosition()             { return in.getPosition(); }
            juce::int64 getLength() const noexcept { return length; }
            juce::int64 remaining()               { return length - in.getPosition(); }

            // Answers false in every case, so a caller can record the reason and leave in one
            // statement. A second failure does not replace the first message, whose offset is
            // where the stream stood at that moment.
            bool fail (const juce::String& why)
            {
                if (problem.isEmpty())
                    problem = why + " at offset " + juce::String (in.getPosition());
                return false;
            }

            /** True when n more bytes are there. */
            bool need (juce::int64 n, const char* what)
            {
                if (! ok())
                    return false;

                // Compares n with what is left instead of adding it to the position, so a huge n
                // cannot overflow the sum.
                if (n < 0 || n > remaining())
                    return fail (juce::String ("truncated ") + what);

                return true;
            }

            // The value is signed: bytes FF FE give -2, and 80 00 gives -32768. Callers use this
            // to reject lengths of 32768 and more as negative.
            int readShort (const char* what)
            {
                juce::uint8 b[2] {};
                readInto (b, 2, what);
                return (int) (juce::int16) (juce::uint16) ((b[0] << 8) | b[1]);
            }

            int readInt (const char* what)
            {
                juce::uint8 b[4] {};
                readInto (b, 4, what);
                // Each byte is widened to unsigned before the shift, because a first byte of 0x80
                // or more would otherwise be shifted into the sign bit of an int.
                return (int) (juce::uint32) (((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16)
                                             | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3]);
            }

            int readByte (const char* what)
            {
                juce::uint8 b = 0;
                readInto (&b, 1, what);
                return b;
            }

            bool readInto (void* dest, juce::int64 n, const char* what)
            {
                if (! need (n, what))
                {
                    // The destination is cleared when the bytes are not there, so the number
                    // readers answer 0 after a failure. A negative n clears nothing.
                    std::memset (dest, 0, (size_t) juce::jmax ((juce::int64) 0, n));
                    return false;
                }

                if (in.read (dest, (size_t) n) != (int) n)
                    return fail (juce::String ("unreadable ") + what);

                return true;
            }

            bool skip (juce::int64 n, const char* what)
            {
                // The check comes first, so the position never moves past the end of the stream.
                // Skipping 0 bytes succeeds.
                if (! need (n, what))
                    return false;

                if (! in.setPosition (in.getPosition() + n))
                    return fail (juce::String ("cannot skip ") + what);

                return true;
            }

        private:
            juce::InputStream& in;
            const juce::int64 length;
            juce::String problem;
        };

        /** The length PackBits data unpacks to, counted without unpacking (the rules of
            unpackPackBits). */
        juce::int64 packBitsLength (const juce::uint8* data, size_t size) noexcept
        {
            juce::int64 total = 0;
            size_t pos = 0;

            while (pos + 1 < size)
            {
                // A control byte n of 0 or more announces n + 1 literal bytes; a negative one
                // repeats the next byte 1 - n times. For 02 0A 0B 0C FE 07 the count is 3 literals
                // plus 1 - (-2) = 3 repeats, so 6. A lone control byte at the very end counts for
                // nothing.
                const auto n = (int) (juce::int8) data[pos++];

                if (n >= 0)
                {
                    total += n + 1;
                    pos += (size_t) n + 1;
                }
                else
                {
                    total += 1 - n;
                    pos += 1;
                }
            }

            return total;
        }

        /** Reads one tip's rectangle, depth, compression and pixels; appends the tip to `tips`
            (tips with an empty rectangle are read and dropped). False when the file is damaged. */
        bool readSampledTip (CheckedReader& r, juce::OwnedArray<XImage>& tips)
        {
            const auto top = r.readInt ("tip bounds");
            const auto left = r.readInt ("tip bounds");
            const auto bottom = r.readInt ("tip bounds");
            const auto right = r.readInt ("tip bounds");

            const auto depth = r.readShort ("tip depth");
            const auto compression = r.readByte ("tip compression");

            // One test covers all the reads above. Without it, the zeros of a truncated header
            // would pass for an empty tip.
            if (! r.ok())
                return false;

            // Widened before subtracting, since the difference of two ints may not fit an int, for
            // example 2147483647 - (-1).
            const auto w = (juce::int64) right - left;
            const auto h = (juce::int64) bottom - top;

            if (w < 0 || h < 0)
                return r.fail ("negative tip size " + juce::String (w) + " x " + juce::String (h));

            // The sides are tested before the product, which keeps the product small. A tip of
            // 8192 x 4096 just passes; 8192 x 8192 has allowed sides but too many pixels.
            if (w > ABRLimits::maxSide || h > ABRLimits::maxSide || w * h > ABRLimits::maxPixels)
                return r.fail ("tip too large: " + juce::String (w) + " x " + juce::String (h));

            // The depth field says how many bytes a pixel takes; only 16 changes anything, and then
            // the high byte of each big-endian value is the grey level.
            const int bytesPerPixel = depth == 16 ? 2 : 1;
            const auto size = w * h * bytesPerPixel;

            juce::HeapBlock<juce::uint8> raw;
            std::unique_ptr<juce::uint8[]> unpacked;
            const juce::uint8* pixels = nullptr;

            if (compression == 0)
            {
                // Checked before the allocation, so the memory asked for is never more than the
                // file can fill.
                if (! r.need (size, "tip pixels"))
                    return false;

                // At least one byte is asked for, because an empty tip has size 0 and still passes
                // through here.
                raw.malloc ((size_t) juce::jmax ((juce::int64) 1, size));
                if (! r.readInto (raw.get(), size, "tip pixels"))
                    return false;

                pixels = raw.get();
            }
            else
            {
                // Packed pixels start with a table of h two-byte lengths, one per row. The whole
                // table is checked at once, before the loop adds up its entries.
                if (! r.need (h * 2, "tip row lengths"))
                    return false;

                juce::int64 packedSize = 0;

                for (juce::int64 row = 0; row < h; ++row)
                {
                    const auto n = r.readShort ("tip row length");

                    if (n < 0)
                        return r.fail ("negative row length");

                    packedSize += n;
                }

                // The rows lie one after another, so they are read and unpacked as a single block;
                // the row lengths serve only to find its size.
                if (! r.need (packedSize, "packed tip pixels"))
                    return false;

                raw.malloc ((size_t) juce::jmax ((juce::int64) 1, packedSize));
                if (! r.readInto (raw.get(), packedSize, "packed tip pixels"))
                    return false;

                // Counted first, so that hostile data never makes the unpacker produce far more
                // than the tip needs.
                const auto unpackedLength = packBitsLength (raw.get(), (size_t) packedSize);

                // Too few bytes would let the conversion below read past the end of the unpacked
                // buffer.
                if (unpackedLength < size)
                    return r.fail ("packed tip pixels unpack to " + juce::String (unpackedLength)
                                   + " bytes, " + juce::String (size) + " needed");

                // Some surplus is tolerated: a 100 x 100 tip at one byte a pixel needs 10000 bytes
                // and may unpack to 85536 at most.
                if (unpackedLength > size * 2 + 65536)
                    return r.fail ("packed tip pixels unpack to far more than the tip");

                int unpackedSize = 0;
                unpackPackBits (raw.get(), (int) packedSize, &unpacked, &unpackedSize);
                jassert (unpackedSize == unpackedLength);
                pixels = unpacked.get();
            }

            // Tested only now, after the pixel data has been consumed, so that the stream stands
            // behind this tip and the next record can be read.
            if (w == 0 || h == 0)
                return true;   // nothing to show: the tip is left out

            std::unique_ptr<XImage> tip;

            // Running out of memory can show as an exception or as an image without data. Both
            // become an ordinary read failure with the same message.
            try
            {
                tip = std::make_unique<XImage> ((int) w, (int) h, true);
            }
            catch (const std::exception&)
            {
                return r.fail ("no memory for a tip of " + juce::String (w) + " x " + juce::String (h));
            }

            if (! tip->hasData())
                return r.fail ("no memory for a tip of " + juce::String (w) + " x " + juce::String (h));

            if (bytesPerPixel == 1)
            {
                greyBytesToImage (pixels, tip.get());
            }
            else
            {
                // The high bytes are gathered first, because greyBytesToImage is given one byte
                // per pixel. In the pair 12 34 the 12 is kept.
                juce::HeapBlock<juce::uint8> high ((size_t) (w * h));

                for (juce::int64 i = 0; i < w * h; ++i)
                    high[(size_t) i] = pixels[(size_t) i * 2];

                greyBytesToImage (high.get(), tip.get());
            }

            tips.add (tip.release());
            return true;
        }

        void tellProgress (CheckedReader& r, IABRProgressListener* listener)
        {
            // An empty stream would divide by zero. The call comes at the start of a record, so
            // there is no closing report once the last one is done.
            if (listener != nullptr && r.getLength() > 0)
                listener->abrReadProgress ((double) r.getPosition() / (double) r.getLength());
        }

        bool readBrushesV1V2 (CheckedReader& r, int version, juce::OwnedArray<XImage>& tips, IABRProgressListener* listener)
        {
            const auto count = r.readShort ("brush count");

            // A count of 0 or less runs no round and is not damage here; readABRStream then
            // answers that there are no sampled tips.
            for (int i = 0; i < count && r.ok(); ++i)
            {
                tellProgress (r, listener);

                const auto type = r.readShort ("brush type");
                const auto recordSize = r.readInt ("brush record size");

                if (! r.ok())
                    return false;

                if (recordSize < 0)
                    return r.fail ("negative brush record size");

                // A computed brush has a fixed 14 bytes in version 1, while version 2 goes by the
                // record's own size.
                if (type == 1)
                {
                    r.skip (version == 1 ? 14 : recordSize, "computed brush");
                }
                else if (type == 2)
                {
                    // A sampled record is walked field by field and recordSize is not used to find
                    // its end, so every field must be consumed even when its value is of no
                    // interest.
                    r.readInt ("brush misc");
                    r.readShort ("brush spacing");

                    if (version == 2)
                    {
                        const auto nameLength = r.readInt ("brush name length");

                        if (r.ok() && nameLength < 0)
                            return r.fail ("negative brush name length");

                        // The name is counted in two-byte units and exists in version 2 only. The
                        // length is widened before doubling so that it cannot overflow.
                        r.skip ((juce::int64) nameLength * 2, "brush name");
                    }

                    r.readByte ("brush antialias");
                    r.skip (8, "brush short bounds");
                    // The answer may be ignored: a false one always leaves the failure in the
                    // reader, which ends the loop and decides the final return.
                    readSampledTip (r, tips);
                }
                else
                {
                    r.skip (recordSize, "brush record");
                }
            }

            return r.ok();
        }

        bool readBrushesV6 (CheckedReader& r, juce::OwnedArray<XImage>& tips, IABRProgressListener* listener)
        {
            const auto subVersion = r.readShort ("sub-version");

            if (r.ok() && subVersion != 1 && subVersion != 2)
                return r.fail ("unknown sub-version " + juce::String (subVersion));

            r.skip (8, "section tag");
            const auto sectionLength = r.readInt ("section length");

            if (! r.ok())
                return false;

            if (sectionLength < 0)
                return r.fail ("negative section length");

            // A section that claims more than the file holds ends in a truncated record.
            const auto end = (juce::int64) sectionLength + 11;

            // Positions are absolute, so the stream must stand at its beginning when reading
            // starts. The fields read so far take 16 bytes, so a section of 100 ends at 116;
            // records are begun only below 111, which leaves a remainder of up to five bytes
            // alone.
            while (r.ok() && r.getPosition() < end)
            {
                tellProgress (r, listener);

                const auto recordLength = r.readInt ("brush record length");

                if (r.ok() && recordLength < 0)
                    return r.fail ("negative brush record length");

                // Bytes that bring the record length up to a multiple of 4: 10 gives 2, 12 gives
                // 0. The length has no other use, as the record's end is found by reading its
                // fields.
                const auto pad = ((juce::int64) recordLength + 3) / 4 * 4 - recordLength;

                const auto keyLength = (int) (juce::int8) r.readByte ("brush key length");

                if (r.ok() && keyLength < 0)
                    return r.fail ("negative brush key length");

                r.skip (keyLength, "brush key");
                // The header between key and bounds depends on the sub-version. A wrong size here
                // would make readSampledTip take other bytes for the tip's bounds.
                r.skip (subVersion == 1 ? 10 : 264, "brush header");

                if (! readSampledTip (r, tips))
                    return false;

                if (subVersion == 2)
                    r.skip (8, "brush trailer");

                // The last record may end the file without its padding.
                r.skip (juce::jmin (pad, r.remaining()), "brush padding");
            }

            return r.ok();
        }
    }

    //==============================================================================
    bool readABRStream (juce::InputStream& stream, juce::OwnedArray<XImage>& brushes,
                        IABRProgressListener* listener, juce::String* error)
    {
        // Sets the caller's error on every way out and clears it on success, so a string used
        // before keeps no old reason.
        auto answer = [error] (bool result, const juce::String& why)
        {
            if (error != nullptr)
                *error = result ? juce::String() : why;
            return result;
        };

        if (stream.getTotalLength() < 0)
            return answer (false, "the stream has no known length");

        CheckedReader r (stream);
        juce::OwnedArray<XImage> tips;

        const auto version = r.readShort ("version");

        if (! r.ok())
            return answer (false, r.getProblem());

        bool read = false;

        if (version == 1 || version == 2)
            read = readBrushesV1V2 (r, version, tips, listener);
        else if (version == 6)
            read = readBrushesV6 (r, tips, listener);
        else
            return answer (false, "unknown version " + juce::String (version));

        if (! read)
            return answer (false, r.getProblem());

        if (tips.isEmpty())
            return answer (false, "no sampled brush tips");

        // Taking from the front keeps file order, and removeAndReturn gives up ownership without
        // deleting the tip. What the list held before stays in place.
        while (! tips.isEmpty())
            brushes.add (tips.removeAndReturn (0));

        return answer (true, {});
    }

    bool readABRFile (const juce::String& path, juce::OwnedArray<XImage>& brushes,
                      IABRProgressListener* listener, juce::String* error)
    {
        juce::String why;
        bool result = false;

        // The path is tested before a juce::File is made from it, since that class expects
        // absolute paths.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        {
            why = "no such file";
        }
        else if (auto in = juce::File (path).createInputStream(); in == nullptr || in->failedToOpen())
        {
            why = "cannot be opened";
        }
        else
        {
            // The buffer only refers to the file stream, which stays alive because its variable
            // belongs to the whole if-else chain.
            juce::BufferedInputStream buffered (*in, 65536);
            result = readABRStream (buffered, brushes, listener, &why);
        }

        if (! result)
            writeToLog ("Brush file not read: " + path + ": " + why);

        if (error != nullptr)
            *error = why;

        return result;
    }
}
