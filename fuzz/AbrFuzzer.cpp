// Feeds arbitrary bytes to the brush-file reader: it must read them or reject them, never crash,
// hang, read out of bounds or allocate without limit.
#include "graph/sources/ABRFile.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::OwnedArray<quill::XImage> tips;
    quill::readABRStream (in, tips, nullptr);
    return 0;
}
