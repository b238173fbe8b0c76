// Clipboard text offered as a layer mask: the checks and the map's own reader, then the mask is
// written back out as the copy command writes it.
#include "fuzz/FuzzSupport.h"
#include "document/DocumentAlphaMap.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) juce::jmin<size_t> (size, 1 << 24));
    if (auto map = quill::readAlphaMapFromText (text))
    {
        juce::XmlElement element ("alphamap");
        map->saveToXml (&element);
    }
    return 0;
}
