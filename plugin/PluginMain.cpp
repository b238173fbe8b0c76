// The library's exports: the host's entry point and the filter's property list and terminology.
#include "plugin/PhotoshopPlugin.h"

namespace
{
    // The value under "8664" has to match the name of the exported function below. The entries are
    // counted with sizeof, so a new one needs no other change.
    const HostPluginProperty pipl[] = {
        { "kind", "8BFM" },
        { "name", "Quillmont..." },
        { "category", "Marvek" },
        { "version", "4.0" },
        { "8664", "PluginMain" },
        { "supportedModes", "grayscale,RGB,CMYK" },
        { "hasTerminology", "class qlm3, event qlm3, id 16000, 306C4BB1-7BF1-4062-A501-25AEE017A44C" },
        { "enableInfo", "in (PSHOP_ImageMode, RGBMode, GrayScaleMode, CMYKMode ) ||PSHOP_ImageDepth == 32" },
        { "maxSize", "2000000 x 2000000" },
        { "filterLayerSupport", "1" },
        { "filterCaseInfo", "straight input, straight output, work with blank data, filter layer masks (all seven cases)" },
    };

    // The last three keys are the ones that storeStyleData() writes into the scripting descriptor
    // and readLastFilterData() looks for.
    const HostPluginProperty aete[] = {
        { "version", "1.0 english" },
        { "suite", "Marvek, Quillmont plugin, qlm3, level 1, version 1" },
        { "event", "Quillmont, Quillmont extension for Photoshop, class qlm3, id qlm3, no reply, direct parameter image reference" },
        { "lstf", "lastfilter, Last filter, no type" },
        { "dats", "data size, long integer" },
        { "dcms", "decompressed size, long integer" },
    };
}

extern "C"
{
    // A const object at namespace scope has internal linkage in C++; this extern declaration is
    // what lets a host look the table up by name.
    extern const HostPluginResources QuillPluginResources;
    const HostPluginResources QuillPluginResources = {
        pipl, (int32_t) (sizeof (pipl) / sizeof (pipl[0])), 16000,
        aete, (int32_t) (sizeof (aete) / sizeof (aete[0])), 16000
    };

    // C linkage keeps the name unmangled for dlsym, and the visibility attribute exports it even
    // when the library hides its symbols by default.
    __attribute__ ((visibility ("default"))) void PluginMain (int16_t selector, void* record, intptr_t* data, int16_t* result)
    {
        try
        {
            quill::plugin::PhotoshopPlugin::getInstance().main (selector, record, data, result);
        }
        catch (...)
        {
            // Nothing may unwind into the host.
            if (result != nullptr)
                *result = hostUserCanceledErr;
        }
    }
}
