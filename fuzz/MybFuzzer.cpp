// MyPaint brush files (".myb": the text form line by line, the JSON form through libmypaint).
#include "fuzz/FuzzSupport.h"
#include "painters/mypaint/MybBrushReader.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    auto brush = quill::readMybBrush (in);
    (void) brush->getBaseValue ("radius_logarithmic");
    return 0;
}
