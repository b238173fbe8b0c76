// SVG drawings, as the SVG source reads and draws them: read or refused, never a crash, a hang or
// an allocation without limit.
#include "fuzz/FuzzSupport.h"
#include "graph/sources/SVGSourceFilter.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (auto drawing = quill::SVGSourceFilter::parseDrawing (data, size))
    {
        const auto natural = quill::SVGSourceFilter::naturalSize (drawing->getDrawableBounds(), 64);
        quill::XImage image (natural.x, natural.y, true);
        quill::SVGSourceFilter::drawInto (*drawing, image);
    }
    return 0;
}
