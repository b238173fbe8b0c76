#pragma once

#include "base/QuillJuce.h"
#include "base/ResultCodes.h"

namespace quill
{
    /** The Information envelope: the wrapper of project, style, preset and style-database files.

        The outer document is one element "Information" with the attributes "file" (the kind text),
        "size" (UTF-8 bytes of the inner document), "version" (the writing program's version) and
        "data": the inner document's text behind 10 filler bytes and a closing zero, compressed as one
        zlib stream, zero-padded to whole 8-byte blocks (always 1 to 8 bytes), each block enciphered
        with Blowfish (two little-endian words, the first the left half), in the memory-block text
        form. Older files without compression are still read (see the version rules in the .cpp).
        Files whose root has no "data" are read as plain XML.

        The cipher key is a setting ("informationfile.key") whose default is the program's own key;
        it is never logged or shown. Every call builds its own cipher and streams: any thread.

        Result codes: 0 success, 1 failure (writing) or not XML (text reader), 2 null content or a
        filled holder, 5 no such file, 13 empty path or text, 16 the file is not readable XML.
    */
    namespace InformationFileResult
    {
        enum
        {
            ok = ResultCode::ok,
            failed = ResultCode::failed,
            nullArgument = ResultCode::nullArgument,
            doesNotExist = ResultCode::doesNotExist,
            emptyPath = ResultCode::emptyPath,
            parseError = ResultCode::parseError
        };

        static_assert (ok == 0);
        static_assert (failed == 1);
        static_assert (nullArgument == 2);
        static_assert (doesNotExist == 5);
        static_assert (emptyPath == 13);
        static_assert (parseError == 16);
    }

    /** The kind texts written into the "file" attribute. */
    namespace InformationFileKind
    {
        inline constexpr const char* project  = "Marvek Quillmont project file";
        inline constexpr const char* style    = "Marvek Quillmont style file";
        inline constexpr const char* preset   = "Marvek Quillmont preset file";
        inline constexpr const char* database = "Marvek Quillmont database file";
    }

    /** The settings key of the envelope's cipher key. */
    inline constexpr const char* informationKeySetting = "informationfile.key";

    /** The version text recorded by the writer: the application's version, or this release's
        ("3.0.4990") when no application object tells one. */
    juce::String getApplicationVersionText();

    //==============================================================================
    /** Writes the envelope of the element. The file is replaced only once the new one is complete,
        so a failed save leaves the previous file as it was. 0 written; 1 not written; 2 no content;
        13 empty path. */
    int writeInformationFile (const juce::String& path, const juce::XmlElement* content, const juce::String& kindText);

    /** Reads an envelope or plain XML file; the holder receives a parser over the inner document.
        0 success; 2 the holder is filled (nothing read); 5 no such file (a folder counts as missing);
        13 empty path; 16 the file, or the document inside the envelope, is not readable XML (both
        go through the checked XML reader, so a cut, deep or invalid document is refused), or the
        envelope declares an inner document larger than maxInnerDocumentBytes: the message
        "File format error: ..." is shown (unless quiet) and logged. */
    int readInformationFile (const juce::String& path, std::unique_ptr<juce::XmlDocument>& holder, bool quiet);

    /** As readInformationFile, handing out the inner document's root element. 2 when the holder is
        filled; the other codes pass through. */
    int readInformationElement (const juce::String& path, std::unique_ptr<juce::XmlElement>& holder, bool quiet);

    /** As readInformationFile for an envelope or plain XML given as text; shows and logs nothing.
        0 success; 1 not readable XML (outer or inner); 2 the holder is filled; 13 empty text. */
    int readInformationText (const juce::String& text, std::unique_ptr<juce::XmlDocument>& holder);

    //==============================================================================
    /** A Blowfish cipher keyed with the envelope key. */
    std::unique_ptr<juce::BlowFish> createEnvelopeCipher();

    /** The payload block of a text: filler bytes, the UTF-8 text and a zero; with `compress`, as one
        zlib stream zero-padded to whole blocks, else as it is; every whole 8-byte block enciphered.
        An empty block for an empty text. */
    juce::MemoryBlock encipherText (const juce::BlowFish& cipher, const juce::String& text, int fillerLength, bool compress);

    /** The reverse, for all layouts: compressed (filler 10, compressed, the "size" value), filler
        (10, not compressed) and bare (0, not compressed). Empty on any failure. */
    juce::String decipherText (const juce::BlowFish& cipher, const juce::MemoryBlock& block, int fillerLength,
                               bool compressed, int size);

    /** The UTF-8 text and a zero byte as one zlib stream, zero-padded to whole 8-byte blocks; not
        enciphered. Empty for an empty text. */
    juce::MemoryBlock compressTextToBlock (const juce::String& text);

    /** Inflates at most `length` bytes (the text's byte length, told by the peer) from the block;
        empty for an empty block or a negative or absurd length. */
    juce::String decompressBlockToText (const juce::MemoryBlock& block, int length);

    /** The largest inner document the readers accept (1 GiB). A larger declared "size" is refused
        before anything is inflated; a smaller one bounds the inflation to that size and a little. */
    inline constexpr juce::int64 maxInnerDocumentBytes = (juce::int64) 1 << 30;
}
