#include "foundation/InformationFile.h"
#include "foundation/MemoryBlockText.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"
#include "foundation/XmlHelpers.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"
#include "core/AppProperties.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // The program's own key: the shipped envelopes are enciphered with it. It is an obfuscation
        // of the files, not a protection, and only a setting replaces it.
        constexpr const char* defaultEnvelopeKey = "6A1F3C9E-52B4-4D7A-8E0C-F39B21D4A785";

        constexpr const char* writtenVersion = "3.0.4990";
        constexpr const char* compressedSince = "0.9.2189";
        constexpr const char* fillerSince = "0.9.1848";
        constexpr int fillerBytes = 10;

        // Ordinal, case-sensitive comparison, character by character; a shorter prefix sorts first.
        bool versionAtLeast (const juce::String& version, const char* threshold)
        {
            return version.compare (juce::String (threshold)) >= 0;
        }

        juce::File fileFromPath (const juce::String& path)
        {
            return juce::File::isAbsolutePath (path) ? juce::File (path)
                                                     : juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }

        void putLittleEndian (juce::uint8* b, juce::uint32 v) noexcept
        {
            b[0] = (juce::uint8) v;
            b[1] = (juce::uint8) (v >> 8);
            b[2] = (juce::uint8) (v >> 16);
            b[3] = (juce::uint8) (v >> 24);
        }

        void decipherBlocks (const juce::BlowFish& cipher, juce::MemoryBlock& block)
        {
            auto* bytes = static_cast<juce::uint8*> (block.getData());
            const size_t whole = block.getSize() / 8;

            for (size_t i = 0; i < whole; ++i)
            {
                auto* b = bytes + i * 8;
                auto left = juce::ByteOrder::littleEndianInt (b);
                auto right = juce::ByteOrder::littleEndianInt (b + 4);
                cipher.decrypt (left, right);
                putLittleEndian (b, left);
                putLittleEndian (b + 4, right);
            }
        }

        void encipherBlocks (const juce::BlowFish& cipher, juce::MemoryBlock& block)
        {
            auto* bytes = static_cast<juce::uint8*> (block.getData());
            const size_t whole = block.getSize() / 8;

            for (size_t i = 0; i < whole; ++i)
            {
                auto* b = bytes + i * 8;
                auto left = juce::ByteOrder::littleEndianInt (b);
                auto right = juce::ByteOrder::littleEndianInt (b + 4);
                cipher.encrypt (left, right);
                putLittleEndian (b, left);
                putLittleEndian (b + 4, right);
            }
        }

        juce::MemoryBlock deflate (const void* data, size_t size)
        {
            juce::MemoryOutputStream compressed;
            {
                // Level -1 is zlib's default level; window bits 0 keeps the zlib wrapper.
                juce::GZIPCompressorOutputStream zip (compressed, -1, 0);
                zip.write (data, size);
                zip.flush();
            }
            return compressed.getMemoryBlock();
        }

        // Always 1 to 8 zero bytes, up to (c div 8) x 8 + 8.
        void padToBlocks (juce::MemoryBlock& block)
        {
            const size_t c = block.getSize();
            block.setSize ((c / 8) * 8 + 8, true);
        }

        // Inflates at most `limit` bytes straight into the result, which grows by doubling but
        // never past the limit: a stream that inflates without end costs no more than the limit.
        juce::MemoryBlock inflate (const void* data, size_t size, juce::int64 limit)
        {
            juce::MemoryBlock out;

            if (limit <= 0 || size == 0)
                return out;

            juce::GZIPDecompressorInputStream unzip (new juce::MemoryInputStream (data, size, false), true,
                                                     juce::GZIPDecompressorInputStream::zlibFormat);
            size_t used = 0;

            for (;;)
            {
                if (used == out.getSize())
                {
                    if ((juce::int64) used >= limit)
                        break;
                    out.setSize ((size_t) juce::jmin (limit, juce::jmax ((juce::int64) 65536, (juce::int64) used * 2)), false);
                }

                const auto room = (int) juce::jmin ((size_t) 1 << 30, out.getSize() - used);
                const int got = unzip.read (static_cast<char*> (out.getData()) + used, room);

                if (got <= 0)
                    break;

                used += (size_t) got;
            }

            out.setSize (used, false);
            return out;
        }

        // The bytes after `skip` up to the first zero, as text; empty unless they are valid UTF-8.
        juce::String bytesToText (const juce::MemoryBlock& block, size_t skip)
        {
            if (block.getSize() <= skip)
                return {};

            const auto* start = static_cast<const char*> (block.getData()) + skip;
            const auto length = ::strnlen (start, block.getSize() - skip);

            if (! isValidUtf8 (start, length))
                return {};

            return juce::String::fromUTF8 (start, (int) length);
        }

        juce::String getEnvelopeKey()
        {
            auto key = AppSettings::getString (informationKeySetting, defaultEnvelopeKey);
            return key.isNotEmpty() ? key : juce::String (defaultEnvelopeKey);
        }

        // The inner text of an outer root that carries "data".
        juce::String innerTextOf (const juce::XmlElement& root, juce::String& error)
        {
            const auto version = getAttributeIgnoringCase (&root, "version");
            const auto data = getAttributeIgnoringCase (&root, "data");
            const int size = getIntAttributeIgnoringCase (&root, "size", 0);

            // Refused before anything is inflated: the declared size bounds the inflation.
            if ((juce::int64) size > maxInnerDocumentBytes)
            {
                error = "the declared size of " + juce::String (size) + " bytes is larger than the limit of "
                      + juce::File::descriptionOfSizeInBytes (maxInnerDocumentBytes);
                return {};
            }

            juce::MemoryBlock block;
            if (! decodeMemoryBlockText (data, block))
                return {};

            auto cipher = createEnvelopeCipher();

            if (version.isNotEmpty() && versionAtLeast (version, compressedSince))
                return decipherText (*cipher, block, fillerBytes, true, size);

            if (version.isNotEmpty() && versionAtLeast (version, fillerSince))
                return decipherText (*cipher, block, fillerBytes, false, size);

            return decipherText (*cipher, block, 0, false, size);
        }

        void reportFormatError (const juce::String& path, const juce::String& error, bool quiet);

        struct Unwrapped
        {
            bool readable = false;
            juce::String documentText;                 // the inner document's text
            std::unique_ptr<juce::XmlElement> root;    // its root element, parsed once
            juce::String error;
        };

        // Parses the outer document; a root without "data" is the document itself. Both are
        // read through the checked reader, so a damaged file is refused before it is parsed.
        Unwrapped unwrap (const juce::String& outerText)
        {
            Unwrapped result;
            auto root = parseXmlChecked (outerText, result.error);

            if (root == nullptr)
                return result;

            if (getAttributeIgnoringCase (root.get(), "data").isEmpty())
            {
                result.readable = true;
                result.documentText = outerText;
                result.root = std::move (root);
                return result;
            }

            juce::String sizeError;
            result.documentText = innerTextOf (*root, sizeError);
            root.reset();

            if (sizeError.isNotEmpty())
            {
                result.error = sizeError;
                return result;
            }

            // A damaged payload, a wrong key or a too small "size" leave a text that is no document.
            juce::String innerError;
            result.root = parseXmlChecked (result.documentText, innerError);

            if (result.root == nullptr)
            {
                result.error = result.documentText.isEmpty()
                                 ? juce::String ("the enciphered data could not be read")
                                 : "the enciphered data is damaged (" + innerError + ")";
                return result;
            }

            result.readable = true;
            return result;
        }

        Unwrapped unwrap (const juce::MemoryBlock& outerBytes)
        {
            Unwrapped result;
            juce::String outerText;

            if (! decodeXmlBytes (outerBytes.getData(), outerBytes.getSize(), outerText, result.error))
                return result;

            return unwrap (outerText);
        }

        // The checks and the outer reading shared by the file readers.
        int readFile (const juce::String& path, bool quiet, Unwrapped& result)
        {
            if (path.isEmpty())
                return InformationFileResult::emptyPath;

            const auto file = fileFromPath (path);
            if (! file.existsAsFile())
                return InformationFileResult::doesNotExist;

            juce::MemoryBlock bytes;
            juce::String error;
            result = loadXmlFileBytes (file, bytes, error) ? unwrap (bytes) : Unwrapped { false, {}, {}, error };

            if (! result.readable)
            {
                reportFormatError (path, result.error, quiet);
                return InformationFileResult::parseError;
            }

            return InformationFileResult::ok;
        }

        void reportFormatError (const juce::String& path, const juce::String& error, bool quiet)
        {
            const auto message = "File format error: " + error;

            if (! quiet)
                showMessageBox (juce::MessageBoxIconType::InfoIcon, productName, message);

            writeToLog (formatString2 ("error on {0}: {1}", path, message));
        }
    }

    juce::String getApplicationVersionText()
    {
        if (auto* app = dynamic_cast<juce::JUCEApplication*> (juce::JUCEApplicationBase::getInstance()))
        {
            const auto v = app->getApplicationVersion();
            if (v.isNotEmpty() && versionAtLeast (v, compressedSince))
                return v;
        }

        return writtenVersion;
    }

    //==============================================================================
    std::unique_ptr<juce::BlowFish> createEnvelopeCipher()
    {
        const auto key = getEnvelopeKey();
        return std::make_unique<juce::BlowFish> (key.toRawUTF8(), (int) key.getNumBytesAsUTF8());
    }

    juce::MemoryBlock encipherText (const juce::BlowFish& cipher, const juce::String& text, int fillerLength, bool compress)
    {
        if (text.isEmpty())
            return {};

        fillerLength = juce::jmax (0, fillerLength);
        const size_t textBytes = text.getNumBytesAsUTF8();

        juce::MemoryBlock plain ((size_t) fillerLength + textBytes + 1, true);
        auto* bytes = static_cast<juce::uint8*> (plain.getData());

        // Filler of no meaning; readers skip it unchecked.
        juce::Random random ((juce::int64) juce::Time::getMillisecondCounter());
        for (int i = 0; i < fillerLength; ++i)
            bytes[i] = (juce::uint8) (random.nextInt() & 0xff);

        memcpy (bytes + fillerLength, text.toRawUTF8(), textBytes);

        juce::MemoryBlock block;

        if (compress)
        {
            block = deflate (plain.getData(), plain.getSize());
            padToBlocks (block);
        }
        else
        {
            block = plain;
        }

        encipherBlocks (cipher, block);
        return block;
    }

    juce::String decipherText (const juce::BlowFish& cipher, const juce::MemoryBlock& block, int fillerLength,
                               bool compressed, int size)
    {
        if (block.isEmpty())
            return {};

        fillerLength = juce::jmax (0, fillerLength);

        if (compressed)
        {
            if (block.getSize() % 8 != 0 || size < 0)
                return {};

            juce::MemoryBlock plain (block);
            decipherBlocks (cipher, plain);

            if ((juce::int64) size > maxInnerDocumentBytes)
                return {};

            const auto limit = (juce::int64) size + 16;
            auto inflated = inflate (plain.getData(), plain.getSize(), limit);
            return bytesToText (inflated, (size_t) fillerLength);
        }

        juce::MemoryBlock plain (block);
        decipherBlocks (cipher, plain);
        return bytesToText (plain, (size_t) fillerLength);
    }

    juce::MemoryBlock compressTextToBlock (const juce::String& text)
    {
        if (text.isEmpty())
            return {};

        auto block = deflate (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        padToBlocks (block);
        return block;
    }

    juce::String decompressBlockToText (const juce::MemoryBlock& block, int length)
    {
        if (block.isEmpty() || length <= 0 || (juce::int64) length > maxInnerDocumentBytes)
            return {};

        auto inflated = inflate (block.getData(), block.getSize(), length);
        return bytesToText (inflated, 0);
    }

    //==============================================================================
    int writeInformationFile (const juce::String& path, const juce::XmlElement* content, const juce::String& kindText)
    {
        if (content == nullptr)
            return InformationFileResult::nullArgument;

        if (path.isEmpty())
            return InformationFileResult::emptyPath;

        const auto innerText = content->toString (getFileTextFormat());
        auto cipher = createEnvelopeCipher();
        const auto block = encipherText (*cipher, innerText, fillerBytes, true);

        juce::XmlElement outer ("Information");
        outer.setAttribute ("file", kindText);
        outer.setAttribute ("size", (int) innerText.getNumBytesAsUTF8());
        outer.setAttribute ("version", getApplicationVersionText());
        outer.setAttribute ("data", encodeMemoryBlockText (block));

        const auto file = fileFromPath (path);
        juce::String error;
        if (SafeFileWriter::writeXml (file, outer, getFileTextFormat(), &error))
            return InformationFileResult::ok;

        writeToLog (formatString2 ("could not write {0}: {1}", path, error));
        return InformationFileResult::failed;
    }

    int readInformationFile (const juce::String& path, std::unique_ptr<juce::XmlDocument>& holder, bool quiet)
    {
        if (holder != nullptr)
            return InformationFileResult::nullArgument;

        Unwrapped unwrapped;
        const int result = readFile (path, quiet, unwrapped);

        if (result == InformationFileResult::ok)
            holder = std::make_unique<juce::XmlDocument> (unwrapped.documentText);

        return result;
    }

    int readInformationElement (const juce::String& path, std::unique_ptr<juce::XmlElement>& holder, bool quiet)
    {
        if (holder != nullptr)
            return InformationFileResult::nullArgument;

        Unwrapped unwrapped;
        const int result = readFile (path, quiet, unwrapped);

        if (result == InformationFileResult::ok)
            holder = std::move (unwrapped.root);

        return result;
    }

    int readInformationText (const juce::String& text, std::unique_ptr<juce::XmlDocument>& holder)
    {
        if (holder != nullptr)
            return InformationFileResult::nullArgument;

        if (text.isEmpty())
            return InformationFileResult::emptyPath;

        auto unwrapped = unwrap (text);

        if (! unwrapped.readable)
            return InformationFileResult::failed;

        holder = std::make_unique<juce::XmlDocument> (unwrapped.documentText);
        return InformationFileResult::ok;
    }
}
