/*
 * Builds one output pixel at a time from channel samples that arrive separately.
 * createColorComposer picks a composer by colour mode and depth; for each pixel the caller then
 * runs reset, setChannelSample once per channel, and composePixel. Samples are reduced to 8 bits
 * on arrival, and a channel that is not delivered keeps the value reset gave it. The composers
 * share writePremultiplied for the final byte order and alpha scaling.
 */
#include "psd/PSDColorComposer.h"
#include "psd/PSDFileException.h"
#include "colourmath/ColourConversions.h"
#include <bit>
#include <cmath>

namespace quill
{
    juce::uint8 reduceSample (const juce::uint8* sample, int bytesPerSample) noexcept
    {
        if (bytesPerSample != 4)
            return sample[0];   // 8 bits, or the high byte of a big-endian 16-bit sample

        // Assembling the bytes by shifts gives the same bits on any host byte order: 3F 00 00 00
        // becomes 0.5, which ends as 128.
        auto bits = ((juce::uint32) sample[0] << 24) | ((juce::uint32) sample[1] << 16)
                  | ((juce::uint32) sample[2] << 8) | (juce::uint32) sample[3];
        auto f = std::bit_cast<float> (bits);

        if (! (f > 0.0f))   // also NaN
            return 0;

        // Testing for 1 first keeps infinity and oversized values away from lround and the
        // narrowing cast.
        return f >= 1.0f ? (juce::uint8) 255 : (juce::uint8) std::lround (f * 255.0f);
    }

    void writePremultiplied (juce::uint8* out, juce::uint8 r, juce::uint8 g, juce::uint8 b, juce::uint8 a) noexcept
    {
        // Opaque pixels need their own branch: the formula below would turn 255 at alpha 255 into
        // (65025 + 127) >> 8 = 254.
        if (a == 255)
        {
            out[0] = b; out[1] = g; out[2] = r; out[3] = 255;
        }
        else if (a == 0)
        {
            out[0] = out[1] = out[2] = out[3] = 0;
        }
        else
        {
            // A value of 200 at alpha 128 gives 25727 >> 8 = 100. The result never exceeds alpha,
            // as premultiplied pixels require.
            out[0] = (juce::uint8) ((b * a + 127) >> 8);
            out[1] = (juce::uint8) ((g * a + 127) >> 8);
            out[2] = (juce::uint8) ((r * a + 127) >> 8);
            out[3] = a;
        }
    }

    namespace
    {
        // Scales by a percentage and drops the fraction: 255 at 50 gives 127. The result fits a
        // byte as long as opacity is at most 100.
        juce::uint8 withOpacity (juce::uint8 s, juce::uint16 opacity) noexcept
        {
            return (juce::uint8) (int) ((float) s * (float) opacity / 100.0f);
        }

        /** RGB of any depth: the samples are kept whole, only their 8-bit value is composed. */
        template <int BytesPerSample>
        class RGBComposer : public PSDColorComposer
        {
        public:
            // The default pixel is in BGRA order, so red comes from index 2 and blue from index 0.
            void reset (const juce::uint8* p) override   { r = p[2]; g = p[1]; b = p[0]; a = p[3]; }

            void setChannelSample (int id, int, const juce::uint8* sample, int, juce::uint16 opacity) override
            {
                // Moves negative ids past the colours: -1 becomes 3 and -2 becomes 4. These and
                // any id above 2 end in the default case, so when several such channels arrive,
                // the last one sets alpha.
                if (id < 0)
                    id = 2 - id;

                auto s = reduceSample (sample, BytesPerSample);

                switch (id)
                {
                    case 0:  r = s; break;
                    case 1:  g = s; break;
                    case 2:  b = s; break;
                    default: a = withOpacity (s, opacity); break;
                }
            }

            void composePixel (juce::uint8* out) override { writePremultiplied (out, r, g, b, a); }

        private:
            juce::uint8 r = 0, g = 0, b = 0, a = 0;
        };

        // CMYK of any depth. Inks stay as stored until composePixel converts them to RGB, and
        // alpha is taken without applying opacity.
        template <int BytesPerSample>
        class CMYKComposer : public PSDColorComposer
        {
        public:
            void reset (const juce::uint8* p) override
            {
                rgbToCmyk (p[2], p[1], p[0], c, m, y, k);
                // The default pixel's alpha is not used: a pixel without an alpha channel comes
                // out opaque.
                a = 255;
            }

            void setChannelSample (int id, int, const juce::uint8* sample, int, juce::uint16) override
            {
                // Black occupies id 3 here, so the offset is one more than for RGB: -1 becomes 4,
                // which is alpha.
                if (id < 0)
                    id = 3 - id;

                auto s = reduceSample (sample, BytesPerSample);

                switch (id)
                {
                    case 0:  c = s; break;
                    case 1:  m = s; break;
                    case 2:  y = s; break;
                    case 3:  k = s; break;
                    default: a = s; break;
                }
            }

            void composePixel (juce::uint8* out) override
            {
                // The file stores ink inverted: 255 is no ink.
                juce::uint8 r, g, b;
                cmykToRgb ((juce::uint8) (255 - c), (juce::uint8) (255 - m), (juce::uint8) (255 - y), (juce::uint8) (255 - k), r, g, b);
                writePremultiplied (out, r, g, b, a);
            }

        private:
            juce::uint8 c = 0, m = 0, y = 0, k = 0, a = 255;
        };

        // Grey of any depth, with the sample width held as a member instead of a template
        // argument. One value serves all three colours.
        class GrayScaleComposer : public PSDColorComposer
        {
        public:
            explicit GrayScaleComposer (int bytes) : bytesPerSample (bytes) {}

            // The grey default is taken from the red byte alone.
            void reset (const juce::uint8* p) override   { grey = p[2]; a = p[3]; }

            void setChannelSample (int id, int, const juce::uint8* sample, int, juce::uint16 opacity) override
            {
                auto s = reduceSample (sample, bytesPerSample);

                // Any id other than 0, negative ones included, sets alpha.
                if (id == 0)
                    grey = s;
                else
                    a = withOpacity (s, opacity);
            }

            void composePixel (juce::uint8* out) override { writePremultiplied (out, grey, grey, grey, a); }

        private:
            int bytesPerSample;
            juce::uint8 grey = 0, a = 0;
        };
    }

    std::unique_ptr<PSDColorComposer> createColorComposer (int colorMode, int depth)
    {
        // Maps depth to bytes per sample: 1 and 8 give 1, 16 gives 2, 32 gives 4.
        if (colorMode == 1)   // every grey depth
            return std::make_unique<GrayScaleComposer> (depth >= 32 ? 4 : (depth >= 16 ? 2 : 1));

        // A depth not listed for RGB or CMYK falls through to the throw at the end.
        if (colorMode == 3)
        {
            if (depth == 8)  return std::make_unique<RGBComposer<1>>();
            if (depth == 16) return std::make_unique<RGBComposer<2>>();
            if (depth == 32) return std::make_unique<RGBComposer<4>>();
        }

        if (colorMode == 4)
        {
            if (depth == 8)  return std::make_unique<CMYKComposer<1>>();
            if (depth == 16) return std::make_unique<CMYKComposer<2>>();
            if (depth == 32) return std::make_unique<CMYKComposer<4>>();
        }

        QUILL_PSD_THROW (PSDFileUnsupportedColorSpaceException);
    }
}
