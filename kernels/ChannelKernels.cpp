/*
 * Rewrites pixels to show a single channel or ink, or to take one flat colour under their own
 * alpha. Both kernels store premultiplied words. The channel kernel goes through the straight
 * colour and back, while the fill needs just the alpha.
 */
#include "kernels/ChannelKernels.h"
#include "kernels/ColourToneSupport.h"
#include "colourmath/ColourConversions.h"

namespace quill
{
    using namespace colourtone;

    int extractChannel (XImage* image, int channelKind, PixelRectangle rectangle)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const auto area = clipToImage (*image, rectangle);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* line = image->getLine (y);

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                // Channels and inks are picked from the straight colour; premultiplied bytes would
                // look darker to the CMYK conversion.
                const auto straight = unpremultiplyARGB (line[x]);
                uint32_t a = straight >> 24;
                uint32_t r = (straight >> 16) & 0xff, g = (straight >> 8) & 0xff, b = straight & 0xff;

                switch (channelKind)
                {
                    case 1: g = b = 0; break;
                    case 2: r = b = 0; break;
                    case 3: r = g = 0; break;
                    case 4: case 5: case 6: case 7:
                    {
                        uint8_t ink[4];
                        rgbToCmyk ((uint8_t) r, (uint8_t) g, (uint8_t) b, ink[0], ink[1], ink[2], ink[3]);
                        // The kinds 4 to 7 become the ink indices 0 to 3, so kind 5 keeps ink[1].
                        const int keep = channelKind - 4;
                        for (int i = 0; i < 4; ++i)
                            if (i != keep)
                                ink[i] = 0;
                        const auto c = cmykToColour (ink[0], ink[1], ink[2], ink[3]);
                        // Transparent pixels become opaque here too, unlike with the kinds that
                        // keep one RGB channel.
                        a = 255; r = c.getRed(); g = c.getGreen(); b = c.getBlue();
                        break;
                    }
                    default: break;
                }

                line[x] = packPremultiplied (a, r, g, b);
            }
        }

        return KernelResult::ok;
    }

    int fillWithColourKeepingAlpha (XImage* image, juce::uint32 red, juce::uint32 green, juce::uint32 blue, RenderContext* context)
    {
        return forEachPixelWord (image, context, CancelCadence::everyTenthPixel, true,
                                 [red, green, blue] (uint32_t& word, int, int)
                                 {
                                     const uint32_t a = word >> 24;
                                     // Opaque pixels skip the multiplication, which would lose a
                                     // step: (255 x 255 + 127) >> 8 is 254. The arguments must not
                                     // exceed 255, or their bits would run into the neighbouring
                                     // channel.
                                     if (a == 255)
                                         word = 0xff000000u | (red << 16) | (green << 8) | blue;
                                     else if (a == 0)
                                         word = 0;
                                     else
                                         word = (a << 24) | (((red * a + 127) >> 8) << 16) | (((green * a + 127) >> 8) << 8)
                                                | ((blue * a + 127) >> 8);
                                 });
    }
}
