#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    /** Turns the planar channel samples of one pixel into the program's pixel: 4 bytes blue,
        green, red, alpha, premultiplied. One composer serves all images of a file; it holds
        only the current pixel.

        Samples of 16 bits keep their first (most significant) byte; samples of 32 bits are
        big-endian IEEE floats, clamped to 0..1 and scaled to 0..255 rounded.
    */
    class PSDColorComposer
    {
    public:
        virtual ~PSDColorComposer() = default;

        /** Starts a new pixel from a default BGRA pixel. */
        virtual void reset (const juce::uint8* defaultPixel) = 0;
        /** Stores one channel's sample (`channelIndex` and `bytesPerSample` are passed along but
            the sample width is the composer's own); `opacity` is a percentage. */
        virtual void setChannelSample (int channelId, int channelIndex, const juce::uint8* sample,
                                       int bytesPerSample, juce::uint16 opacity) = 0;
        /** Writes the finished pixel as BGRA, premultiplied. */
        virtual void composePixel (juce::uint8* output) = 0;
    };

    /** The composer for a header colour mode (1 grayscale, 3 RGB, 4 CMYK) and depth (8, 16, 32;
        any depth for grayscale); throws PSDFileUnsupportedColorSpaceException for any other. */
    std::unique_ptr<PSDColorComposer> createColorComposer (int colorMode, int depth);

    /** The 8-bit value of a sample of 1, 2 or 4 bytes as the composers read it. */
    juce::uint8 reduceSample (const juce::uint8* sample, int bytesPerSample) noexcept;

    /** Writes a BGRA pixel premultiplied by `a`: as is at 255, zeros at 0, else (c a + 127) >> 8. */
    void writePremultiplied (juce::uint8* output, juce::uint8 r, juce::uint8 g, juce::uint8 b, juce::uint8 a) noexcept;
}
