#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    // The class library's text form of a memory block, as the program's files keep binary data: the
    // block's length in decimal, a full stop, then one character for every six bits of the block
    // (bits taken from the lowest of each byte up) from the alphabet
    // ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+". It is not RFC 4648 base 64.
    //
    // Texts read from files are untrusted: the decoder checks the stated length against the
    // characters that follow, so a damaged or hostile text never makes it allocate more than the
    // text itself can fill.

    /** The text form of the bytes (the same text as juce::MemoryBlock::toBase64Encoding). */
    juce::String encodeMemoryBlockText (const void* data, size_t numBytes);
    juce::String encodeMemoryBlockText (const juce::MemoryBlock& block);

    /** Decodes a text form. Characters are read as the class library reads them (characters outside
        the alphabet's code range are skipped, others inside it count as zero bits). False, with an
        empty block, when there is no full stop, the length is not a plain non-negative number, or it
        claims more bytes than the characters hold. */
    bool decodeMemoryBlockText (juce::StringRef text, juce::MemoryBlock& result);
}
