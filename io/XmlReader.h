#pragma once

#include <juce_core/juce_core.h>   // the class library's core only: this library sits below the platform layer

namespace quill
{
    /** The one way the program reads an XML text: envelopes, palettes, styles, presets, settings.

        Every text is checked before the class library's parser sees it, because that parser loops
        for ever on some malformed input, reads past its buffer on invalid UTF-8, accepts
        unterminated elements and recurses once per nesting level. The check is done by expat: a
        small, widely fuzzed, non-recursive parser that the metadata toolkit already brings along
        and whose time is linear in the input. A text passes only when it is valid UTF-8 (a UTF-8
        byte-order mark is skipped; UTF-16 with a byte-order mark is converted first), a complete
        well-formed document, nested at most maxXmlNestingDepth levels, without a document type
        declaration (the program writes none, and refusing them rules out entity expansion) and
        without text after a processing instruction (the class library loops for ever on it).
        Only then is it parsed into elements by the class library, so the elements keep its rules
        for white space and text.

        All functions may be called from any thread.
    */

    /** The deepest nesting of elements a document may have. */
    inline constexpr int maxXmlNestingDepth = 3000;

    /** The largest text the reader takes (the class library's strings count in int). */
    inline constexpr juce::int64 maxXmlTextBytes = 0x7fffffff;

    /** True when the bytes are valid UTF-8 (no overlong forms, surrogates or values past
        U+10FFFF); otherwise false and, when asked, the offset of the first bad byte. */
    bool isValidUtf8 (const void* data, size_t size, size_t* firstBadByte = nullptr) noexcept;

    /** Checks a document given as UTF-8 bytes. Empty when it is readable; otherwise the reason,
        such as "line 3, column 7: mismatched tag". */
    juce::String checkXmlDocument (const void* utf8, size_t size);

    /** Turns the bytes of a file into text, refusing what is not valid UTF-8 (see above).
        False and the reason in `error` on refusal. */
    bool decodeXmlBytes (const void* data, size_t size, juce::String& text, juce::String& error);

    /** Checks and parses a document given as bytes. Null and the reason in `error` when the
        bytes are refused or hold no document element. */
    std::unique_ptr<juce::XmlElement> parseXmlChecked (const void* data, size_t size, juce::String& error);

    /** Checks and parses a document given as text. */
    std::unique_ptr<juce::XmlElement> parseXmlChecked (const juce::String& text, juce::String& error);

    /** As parseXmlChecked for the whole content of a file ("the file cannot be read" when it
        cannot be opened or is larger than maxXmlTextBytes). */
    std::unique_ptr<juce::XmlElement> parseXmlFileChecked (const juce::File& file, juce::String& error);

    /** Reads a file's bytes, at most maxXmlTextBytes. False when it cannot be read. */
    bool loadXmlFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::String& error);
}
