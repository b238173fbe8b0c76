// PSD files read from memory in every load mode, then what the importer makes of a read file (the
// merged image computed from the layers, the layer overview, the layer a source selects); format
// faults are exceptions of the PSD model, anything else (or a crash, a leak, an absurd allocation)
// is a finding.
#include "fuzz/FuzzSupport.h"
#include "psd/PSDFile.h"
#include "psd/PSDFileException.h"
#include "psd/PSDLayerComposer.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The last byte picks the load mode and flags, so that every composing path is reached.
    auto mode = size > 0 ? data[size - 1] % 3 : 0;
    auto flags = size > 0 ? (data[size - 1] >> 2) & 1 : 0;

    try
    {
        auto file = quill::PSDFile::readFromMemory (data, size, mode, flags, "Layer 1");
        (void) file->findLayerByBlockName ("Layer 1");
        (void) quill::PSDLayerComposer::computeMergedImage (*file, nullptr);
        (void) quill::PSDLayerComposer::computeOverview (*file, nullptr);
    }
    catch (const quill::PSDFileException&)
    {
    }

    return 0;
}
