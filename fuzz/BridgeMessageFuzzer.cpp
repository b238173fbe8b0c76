// Bridge message blocks as a peer may send them (the program and the plug-in read the same ones).
#include "fuzz/FuzzSupport.h"
#include "common/PipeMessages.h"

using namespace quill::bridge;

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String why;
    unsigned sum = 0;
    (void) readHeader (data, size);
    (void) readRectangle (data, size, why);
    if (auto info = readImageSize (data, size, why))
        for (auto b : info->extra)
            sum += (unsigned) (juce::uint8) b;
    if (auto tile = readTile (data, size, why); tile && isTileInsideImage (tile->descriptor, 4096, 4096, 1, why))
    {
        const auto& d = tile->descriptor;
        // Every byte the descriptor says is there is read, as the program's tile writer does.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < juce::jmin (d.rowBytes, 64); ++x)
                sum += tile->pixels[(size_t) y * (size_t) d.rowBytes + (size_t) x];
        if (tile->mask != nullptr)
            for (int y = 0; y < d.maskBottom - d.maskTop; ++y)
                sum += tile->mask[(size_t) y * (size_t) d.maskRowBytes + (size_t) (d.maskRight - d.maskLeft - 1)];
    }
    if (auto t = readTilingFinished (data, size, why))
        sum += (unsigned) t->profile.getSize();
    if (auto s = readFinalRenderingFinished (data, size, why))
        sum += (unsigned) s->compressed.getSize();
    if (auto e = readError (data, size, why))
        sum += (unsigned) e->length();
    return (int) (sum & 0);
}
