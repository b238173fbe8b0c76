// Envelope and plain XML files: read or refused with a code, never a crash, hang or unbounded
// allocation (the envelope inflates its payload).
#include "fuzz/FuzzSupport.h"
#include "foundation/InformationFile.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".xml");
    std::unique_ptr<juce::XmlElement> root;
    quill::readInformationElement (file.getFullPathName(), root, true);
    return 0;
}
