/*
 * Vets XML with expat and builds juce::XmlElement trees from what passes. File bytes become a
 * string in decodeXmlBytes; the text overload of parseXmlChecked runs checkXmlDocument over it and
 * hands it to juce::XmlDocument once that succeeds. During the check the expat handlers share one
 * CheckState, and a handler that objects stores a reason there and stops the parse. Failures
 * travel back as a filled error string.
 */
#include "io/XmlReader.h"

#include <expat.h>

namespace quill
{
    namespace
    {
        struct CheckState
        {
            XML_Parser parser = nullptr;
            int depth = 0;
            bool afterInstruction = false;   // a processing instruction, then no element or CDATA yet
            juce::String error;

            void refuse (const juce::String& reason)
            {
                // The first reason wins, as expat may still deliver some callbacks after a stop.
                if (error.isEmpty())
                    error = reason;
                // XML_FALSE makes the stop final, so the running XML_Parse returns an error and
                // checkXmlDocument learns of the refusal.
                XML_StopParser (parser, XML_FALSE);
            }
        };

        void XMLCALL onStartElement (void* user, const XML_Char*, const XML_Char**)
        {
            auto& state = *static_cast<CheckState*> (user);
            state.afterInstruction = false;
            // The root is level 1, so the 3001st nested start tag is refused; siblings add
            // nothing, as onEndElement takes the level back.
            if (++state.depth > maxXmlNestingDepth)
                state.refuse ("the elements are nested more than " + juce::String (maxXmlNestingDepth) + " levels deep");
        }

        void XMLCALL onEndElement (void* user, const XML_Char*)
        {
            auto& state = *static_cast<CheckState*> (user);
            --state.depth;
            state.afterInstruction = false;
        }

        void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            // expat reports the declaration before reading its internal subset, so the stop comes
            // before an entity is declared.
            static_cast<CheckState*> (user)->refuse ("a document type declaration is not accepted");
        }

        // The class library's parser loops for ever on a processing instruction that text follows
        // (comments and white space between them or not); the program writes no instructions.
        void XMLCALL onProcessingInstruction (void* user, const XML_Char*, const XML_Char*)
        {
            static_cast<CheckState*> (user)->afterInstruction = true;
        }

        void XMLCALL onCdataStart (void* user)
        {
            static_cast<CheckState*> (user)->afterInstruction = false;
        }

        void XMLCALL onCharacters (void* user, const XML_Char* text, int length)
        {
            auto& state = *static_cast<CheckState*> (user);
            if (! state.afterInstruction)
                return;
            // One run of text may arrive in several calls, so white space leaves the flag set: two
            // spaces in one call and an x in the next are still refused.
            for (int i = 0; i < length; ++i)
                if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
                    return state.refuse ("text after a processing instruction is not accepted");
        }

        struct ParserDeleter
        {
            void operator() (XML_Parser p) const noexcept { XML_ParserFree (p); }
        };

        juce::String positionText (XML_Parser parser)
        {
            // expat counts lines from 1 but columns from 0, so its column 6 is shown as 7.
            return "line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser))
                 + ", column " + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser) + 1) + ": ";
        }
    }

    bool isValidUtf8 (const void* data, size_t size, size_t* firstBadByte) noexcept
    {
        const auto* s = static_cast<const juce::uint8*> (data);
        size_t i = 0;

        while (i < size)
        {
            const juce::uint8 c = s[i];

            if (c < 0x80)
            {
                ++i;
                continue;
            }

            int extra = 0;
            juce::uint32 value = 0, lowest = 0;

            // The lead byte gives the count of continuation bytes, the first payload bits and the
            // lowest value allowed at this length. E2 82 AC starts at 2 and ends as 0x20AC, above
            // 0x800. A stray 0x80 matches no case and ends the scan.
            if ((c & 0xe0) == 0xc0)      { extra = 1; value = c & 0x1f; lowest = 0x80; }
            else if ((c & 0xf0) == 0xe0) { extra = 2; value = c & 0x0f; lowest = 0x800; }
            else if ((c & 0xf8) == 0xf0) { extra = 3; value = c & 0x07; lowest = 0x10000; }
            else break;

            // Stops before reading past the end: with one byte left and extra 1, 1 <= 1 refuses
            // the cut sequence.
            if (size - i <= (size_t) extra)
                break;

            bool ok = true;
            for (int k = 1; k <= extra && ok; ++k)
            {
                const juce::uint8 next = s[i + (size_t) k];
                ok = (next & 0xc0) == 0x80;
                value = (value << 6) | (next & 0x3f);
            }

            // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is refused as
            // overlong.
            if (! ok || value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                break;

            i += (size_t) extra + 1;
        }

        // A refusal leaves i on the lead byte, so that offset is reported even when a continuation
        // byte is wrong. Empty input passes.
        if (i == size)
            return true;

        if (firstBadByte != nullptr)
            *firstBadByte = i;
        return false;
    }

    juce::String checkXmlDocument (const void* utf8, size_t size)
    {
        if ((juce::int64) size > maxXmlTextBytes)
            return "the text is larger than " + juce::File::descriptionOfSizeInBytes (maxXmlTextBytes);

        size_t bad = 0;
        if (! isValidUtf8 (utf8, size, &bad))
            return "the text is not valid UTF-8 (byte " + juce::String ((juce::int64) bad) + ")";

        // The declared encoding is overridden: the text has just been found to be UTF-8, and
        // the class library reads it as such whatever the declaration says.
        std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
        if (parser == nullptr)
            return "out of memory";

        CheckState state;
        state.parser = parser.get();
        XML_SetUserData (parser.get(), &state);
        XML_SetElementHandler (parser.get(), onStartElement, onEndElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), onDoctype);
        XML_SetProcessingInstructionHandler (parser.get(), onProcessingInstruction);
        XML_SetCdataSectionHandler (parser.get(), onCdataStart, nullptr);
        XML_SetCharacterDataHandler (parser.get(), onCharacters);

        const auto* bytes = static_cast<const char*> (utf8);
        constexpr size_t chunk = 1 << 20;
        size_t done = 0;

        // XML_Parse takes an int length, hence the pieces: 2.5 MiB makes three calls, the third
        // with last set, which lets expat report elements left open. Size 0 still gets one call,
        // so that the missing root is reported.
        do
        {
            const size_t n = juce::jmin (chunk, size - done);
            const bool last = done + n == size;

            if (XML_Parse (parser.get(), bytes + done, (int) n, last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            {
                // After a refusal expat's own code says just that parsing was aborted, so the
                // stored reason comes first.
                if (state.error.isNotEmpty())
                    return positionText (parser.get()) + state.error;
                return positionText (parser.get()) + XML_ErrorString (XML_GetErrorCode (parser.get()));
            }

            done += n;
        }
        while (done < size);

        return {};
    }

    bool decodeXmlBytes (const void* data, size_t size, juce::String& text, juce::String& error)
    {
        const auto* b = static_cast<const juce::uint8*> (data);

        // UTF-16 with a byte-order mark: converted by the class library, which copies it into a
        // terminated buffer first, then checked like any other text.
        if (size >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff)))
        {
            text = juce::String::createStringFromData (data, (int) juce::jmin (size, (size_t) maxXmlTextBytes));
            return true;
        }

        if (size >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        {
            b += 3;
            size -= 3;
        }

        // Must come before fromUTF8, which takes the length as an int.
        if ((juce::int64) size > maxXmlTextBytes)
        {
            error = "the text is larger than " + juce::File::descriptionOfSizeInBytes (maxXmlTextBytes);
            return false;
        }

        size_t bad = 0;
        if (! isValidUtf8 (b, size, &bad))
        {
            error = "the text is not valid UTF-8 (byte " + juce::String ((juce::int64) bad) + ")";
            return false;
        }

        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (b), (int) size);
        return true;
    }

    std::unique_ptr<juce::XmlElement> parseXmlChecked (const juce::String& text, juce::String& error)
    {
        // Text passed in directly has not been through decodeXmlBytes, so this check is its first
        // UTF-8 test. The assignment also clears an error left by an earlier call.
        error = checkXmlDocument (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (error.isNotEmpty())
            return nullptr;

        juce::XmlDocument document (text);
        auto root = document.getDocumentElement();

        // The class library can still reject what expat accepts; the fallback message keeps a null
        // result paired with a non-empty error.
        if (root == nullptr)
            error = document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                              : juce::String ("the text holds no element");
        return root;
    }

    std::unique_ptr<juce::XmlElement> parseXmlChecked (const void* data, size_t size, juce::String& error)
    {
        juce::String text;
        if (! decodeXmlBytes (data, size, text, error))
            return nullptr;

        return parseXmlChecked (text, error);
    }

    bool loadXmlFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::String& error)
    {
        // The size is tested before loading, so a file over the limit is not read into memory.
        if (! file.existsAsFile() || file.getSize() > maxXmlTextBytes || ! file.loadFileAsData (bytes))
        {
            error = "the file cannot be read";
            return false;
        }
        return true;
    }

    std::unique_ptr<juce::XmlElement> parseXmlFileChecked (const juce::File& file, juce::String& error)
    {
        juce::MemoryBlock bytes;
        if (! loadXmlFileBytes (file, bytes, error))
            return nullptr;

        return parseXmlChecked (bytes.getData(), bytes.getSize(), error);
    }
}
