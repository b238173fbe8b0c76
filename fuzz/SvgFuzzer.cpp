// SVG drawings, as the SVG source reads and draws them: read or refused, never a crash, a hang or
// an allocation without limit.
#include "fuzz/FuzzSupport.h"
#include "graph/sources/SVGSourceFilter.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (auto drawing = quill::SVGSourceFilter::parseDrawing (data, size))
    {
        const auto bounds = drawing->getDrawableBounds();
        const auto natural = quill::SVGSourceFilter::naturalSize (bounds, 64);
        juce::Image image (juce::Image::ARGB, natural.x, natural.y, true);
        juce::Graphics g (image);
        drawing->draw (g, 1.0f, quill::SVGSourceFilter::placement (bounds, natural.x, natural.y));
    }
    return 0;
}
