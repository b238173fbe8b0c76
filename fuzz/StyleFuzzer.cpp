// Style files: the envelope, then the "complexFilter" graph with its filters' property sets.
#include "fuzz/FuzzSupport.h"
#include "foundation/InformationFile.h"
#include "graph/xml/ComplexFilterXml.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = quill::fuzz::writeInput (data, size, ".style");
    std::unique_ptr<juce::XmlElement> root;
    if (quill::readInformationElement (file.getFullPathName(), root, true) == 0 && root != nullptr)
    {
        quill::GraphManager::Ptr graph;
        quill::loadGraphFromComplexFilterXml (root.get(), graph, nullptr);
    }
    return 0;
}
