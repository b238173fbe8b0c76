/*
 * Translates pixels between the host's interleaved bytes and the program's premultiplied ARGB
 * words, in both directions. Incoming tiles go through writeHostTile, which picks the area to keep
 * and then one writeTile instance for the mode, so that the mode is not tested again for each
 * pixel. Outgoing areas go through convertResultTile, which makes the colours straight, sends each
 * row through a ResultColourTransform and packs it in the host's order. The functions check no
 * bounds of their own: tile position, plane count and buffer size have to be right when they are
 * called.
 */
#include "app/hostconnection/HostPixels.h"
#include "foundation/XImage.h"
#include "foundation/cmm/ColorManager.h"
#include "foundation/cmm/PixelTransform.h"
#include "colourmath/ColourConversions.h"
#include <vector>

namespace quill::hostpixels
{
    using namespace bridge;

    namespace
    {
        // Expects an alpha from 1 to 254. Value 200 at alpha 128 gives (25600 + 127) / 256 = 100.
        // Full alpha must not come here, because 255 at alpha 255 would give 254 and darken opaque
        // pixels; writeTile handles it apart.
        inline juce::uint8 premultiplied (int value, int alpha) noexcept
        {
            return (juce::uint8) ((value * alpha + 127) / 256);
        }

        // The reverse step, with rounding by half of alpha: 100 at alpha 128 gives (25500 + 64) /
        // 128 = 199. Alpha must not be 0, as it is the divisor. The limit of 255 catches a stored
        // colour greater than its alpha, which would not fit in a byte.
        inline juce::uint8 straight (int value, int alpha) noexcept
        {
            return (juce::uint8) juce::jmin (255, (value * 255 + alpha / 2) / alpha);
        }

        /** The writer of one mode: colour and alpha of a host pixel. */
        template <int mode>
        inline void readHostPixel (const juce::uint8* p, int planes, int& r, int& g, int& b, int& a) noexcept
        {
            if constexpr (mode == hostModeGrayscale)
            {
                r = g = b = p[0];
                // The alpha byte is read only if the plane count has room for it; a host pixel
                // without one is opaque.
                a = planes >= 2 ? p[1] : 255;
            }
            else if constexpr (mode == hostModeRGB)
            {
                r = p[0]; g = p[1]; b = p[2];
                a = planes >= 4 ? p[3] : 255;
            }
            else if constexpr (mode == hostModeCMYK)
            {
                juce::uint8 rr, gg, bb;
                // The host stores 255 minus the ink, so a byte of 255 means no ink. The bytes are
                // turned back into ink amounts before the conversion to RGB.
                cmykToRgb ((juce::uint8) (255 - p[0]), (juce::uint8) (255 - p[1]), (juce::uint8) (255 - p[2]),
                           (juce::uint8) (255 - p[3]), rr, gg, bb);
                r = rr; g = gg; b = bb;
                a = planes >= 5 ? p[4] : 255;
            }
            else
            {
                // Other modes have no known layout, so no source byte is read and the pixel
                // becomes opaque white.
                r = g = b = 255;
                a = 255;
            }
        }

        template <int mode>
        void writeTile (XImage& target, const PipeTile& tile, int planes, juce::Rectangle<int> keep, bool keepAll)
        {
            const auto& d = tile.descriptor;
            // A row may be shorter than the width claims. With a width of 256, 750 row bytes and 3
            // planes only 250 pixels are read, and the rest of the target row keeps what it had.
            // The test for planes above 0 guards the division.
            const int columns = planes > 0 ? juce::jmin (d.width, d.rowBytes / planes) : d.width;
            for (int row = 0; row < d.height; ++row)
            {
                // Each row starts from rowBytes and not from where the last one ended, so padding
                // at the end of a host row is skipped.
                const auto* src = tile.pixels + (size_t) row * (size_t) d.rowBytes;
                // The target pointer is used without a range check; the caller has to make sure
                // that the tile lies inside the image.
                auto* dst = target.getLine (d.y + row) + d.x;
                const int y = d.y + row;
                for (int col = 0; col < columns; ++col, src += planes)
                {
                    int r, g, b, a;
                    readHostPixel<mode> (src, planes, r, g, b, a);
                    // The rectangle is in image coordinates, hence the tile's offset. Its right
                    // and bottom edges are exclusive: a rectangle from 10 to 20 keeps columns 10
                    // to 19.
                    if (! keepAll && ! keep.contains (d.x + col, y))
                        a = 0;

                    // A fully transparent pixel is written as a zero word, colour included, which
                    // is the premultiplied form. Together with the opaque case this keeps 0 and
                    // 255 away from the approximate formula.
                    if (a == 0)
                        dst[col] = 0;
                    else if (a == 255)
                        dst[col] = 0xff000000u | ((juce::uint32) r << 16) | ((juce::uint32) g << 8) | (juce::uint32) b;
                    else
                        dst[col] = ((juce::uint32) a << 24) | ((juce::uint32) premultiplied (r, a) << 16)
                                 | ((juce::uint32) premultiplied (g, a) << 8) | (juce::uint32) premultiplied (b, a);
                }
            }
        }
    }

    int getResultPlanes (int mode, int hostPlanes) noexcept
    {
        switch (mode)
        {
            case hostModeGrayscale: return hostPlanes >= 2 ? 2 : 1;
            case hostModeRGB:       return hostPlanes >= 4 ? 4 : 3;
            case hostModeCMYK:      return hostPlanes >= 5 ? 5 : 4;
            // Agrees with convertResultTile, which writes three colour bytes and one alpha byte
            // for such a mode.
            default:                return 4;
        }
    }

    juce::Colour convertHostColour (const juce::uint8 bytes[4], int mode) noexcept
    {
        switch (mode)
        {
            case hostModeGrayscale: return juce::Colour (bytes[0], bytes[0], bytes[0]);
            case hostModeRGB:       return juce::Colour (bytes[0], bytes[1], bytes[2]);
            case hostModeCMYK:
            {
                juce::uint8 r, g, b;
                // The same inversion as for a CMYK pixel, so a colour and a pixel with equal bytes
                // come out alike.
                cmykToRgb ((juce::uint8) (255 - bytes[0]), (juce::uint8) (255 - bytes[1]), (juce::uint8) (255 - bytes[2]),
                           (juce::uint8) (255 - bytes[3]), r, g, b);
                return juce::Colour (r, g, b);
            }
            default:                return juce::Colours::white;
        }
    }

    void writeHostTile (XImage& target, const PipeTile& tile, int mode, int planes, juce::Rectangle<int> selection)
    {
        const auto& d = tile.descriptor;
        juce::Rectangle<int> keep;
        bool keepAll = true;
        // A mask takes precedence over the selection, and only its rectangle counts here; the mask
        // bytes themselves are not read. An empty mask rectangle therefore clears the whole tile,
        // whereas an empty selection means that everything is kept.
        if (d.maskBytes > 0 && tile.mask != nullptr)
        {
            keep = juce::Rectangle<int>::leftTopRightBottom (d.maskLeft, d.maskTop, d.maskRight, d.maskBottom);
            keepAll = false;
        }
        else if (selection.getWidth() > 0 && selection.getHeight() > 0)
        {
            keep = selection;
            keepAll = false;
        }

        switch (mode)
        {
            case hostModeGrayscale: writeTile<hostModeGrayscale> (target, tile, planes, keep, keepAll); break;
            case hostModeRGB:       writeTile<hostModeRGB> (target, tile, planes, keep, keepAll); break;
            case hostModeCMYK:      writeTile<hostModeCMYK> (target, tile, planes, keep, keepAll); break;
            default:                writeTile<0> (target, tile, planes, keep, keepAll); break;
        }
    }

    //==============================================================================
    ResultColourTransform::ResultColourTransform (CMM::ICCProfileImpl::Ptr c)
    {
        // The same rules as the single-pixel converter: an RGB source and three output channels.
        auto check = CMM::PixelTransform::create (c.get());
        // The chain is kept only if a pixel transform can be made from it and does real work.
        // Otherwise it stays null, which is what isPassThrough and convertRow test.
        if (check != nullptr && ! check->isPassThrough())
        {
            // The pointer is moved only after the check has been built from it.
            chain = std::move (c);
            encoding = check->getEncoding();
        }
    }

    ResultColourTransform ResultColourTransform::forHostProfile (CMM::ICCProfileImpl* hostProfile)
    {
        auto* manager = CMM::ColorManager::getInstance();
        if (hostProfile == nullptr || manager == nullptr || ! manager->isEnabled())
            return {};
        const int intent = manager->getRenderingIntent();
        // A negative intent counts as not set and is replaced by 1.
        return ResultColourTransform (manager->createDisplayToProfileTransform (hostProfile, intent >= 0 ? intent : 1));
    }

    void ResultColourTransform::convertRow (juce::uint8* bgr, int count) const
    {
        if (chain == nullptr || count <= 0)
            return;
        // The buffers belong to the thread and keep their capacity from row to row, so a long
        // upload does not allocate for each row and two threads do not share them.
        thread_local std::vector<float> in, out;
        in.resize ((size_t) count * 3);
        // The output is packed by the chain's own channel count, which is read below; 16 floats
        // per pixel leave room for up to 16 channels.
        out.resize ((size_t) count * 16);
        for (int i = 0; i < count; ++i)
        {
            // The bytes are blue first and the chain takes red first, so the order is turned round
            // here and back again below. Byte 51 becomes 0.2.
            in[(size_t) i * 3 + 0] = bgr[i * 3 + 2] / 255.0f;
            in[(size_t) i * 3 + 1] = bgr[i * 3 + 1] / 255.0f;
            in[(size_t) i * 3 + 2] = bgr[i * 3 + 0] / 255.0f;
        }
        // Nothing has been written to the row yet, so a failed conversion leaves its colours
        // unchanged.
        if (! chain->convertFloats (in.data(), out.data(), count))
            return;
        const int channels = chain->getOutputChannels();
        for (int i = 0; i < count; ++i)
        {
            const float* o = out.data() + (size_t) i * (size_t) channels;
            bgr[i * 3 + 2] = CMM::Encoding::deviceByte (o[0]);
            // With encoding 2 the second and third channels are signed Lab values and need their
            // own mapping to a byte; the first channel is mapped in the same way for each
            // encoding.
            bgr[i * 3 + 1] = encoding == 2 ? CMM::Encoding::signedLabByte (o[1]) : CMM::Encoding::deviceByte (o[1]);
            bgr[i * 3 + 0] = encoding == 2 ? CMM::Encoding::signedLabByte (o[2]) : CMM::Encoding::deviceByte (o[2]);
        }
    }

    void convertResultTile (const XImage& image, juce::Rectangle<int> area, int mode, int planes,
                            const ResultColourTransform& transform, juce::uint8* out)
    {
        const int w = area.getWidth();
        std::vector<juce::uint8> bgr ((size_t) w * 3), alpha ((size_t) w);
        // Alpha is sent only if the planes go beyond the mode's colour bytes: RGB with 4 planes
        // carries it, RGB with 3 does not.
        const bool withAlpha = (mode == hostModeGrayscale && planes >= 2) || (mode == hostModeRGB && planes >= 4)
                            || (mode == hostModeCMYK && planes >= 5) || (mode != hostModeGrayscale && mode != hostModeRGB
                                                                         && mode != hostModeCMYK && planes >= 4);
        for (int row = 0; row < area.getHeight(); ++row)
        {
            const auto* src = image.getLine (area.getY() + row) + area.getX();
            for (int col = 0; col < w; ++col)
            {
                const auto argb = src[col];
                const int a = (int) (argb >> 24);
                int r = (int) ((argb >> 16) & 0xff), g = (int) ((argb >> 8) & 0xff), b = (int) (argb & 0xff);
                // Opaque pixels are already straight, and alpha 0 would be a division by zero, so
                // both keep their stored colour.
                if (a != 255 && a != 0)
                {
                    r = straight (r, a);
                    g = straight (g, a);
                    b = straight (b, a);
                }
                bgr[(size_t) col * 3 + 0] = (juce::uint8) b;
                bgr[(size_t) col * 3 + 1] = (juce::uint8) g;
                bgr[(size_t) col * 3 + 2] = (juce::uint8) r;
                alpha[(size_t) col] = (juce::uint8) a;
            }
            // The transform works on straight colours, so it has to run after the division by
            // alpha. Alpha waits in its own array and is not changed by it.
            transform.convertRow (bgr.data(), w);

            // Rows are packed without padding, so the caller's buffer needs width x height x
            // planes bytes.
            auto* dst = out + (size_t) row * (size_t) w * (size_t) planes;
            for (int col = 0; col < w; ++col, dst += planes)
            {
                const auto b = bgr[(size_t) col * 3 + 0], g = bgr[(size_t) col * 3 + 1], r = bgr[(size_t) col * 3 + 2];
                int used = 0;
                switch (mode)
                {
                    case hostModeGrayscale:
                        dst[used++] = r;
                        break;
                    case hostModeRGB:
                        dst[used++] = r; dst[used++] = g; dst[used++] = b;
                        break;
                    case hostModeCMYK:
                    {
                        juce::uint8 c, m, y, k;
                        rgbToCmyk (r, g, b, c, m, y, k);
                        // The ink is inverted again, as the host expects; this is the counterpart
                        // of the reading side.
                        dst[used++] = (juce::uint8) (255 - c); dst[used++] = (juce::uint8) (255 - m);
                        dst[used++] = (juce::uint8) (255 - y); dst[used++] = (juce::uint8) (255 - k);
                        break;
                    }
                    default:
                        // No pixel layout for other modes: the bytes are the colour as RGB.
                        dst[used++] = r; dst[used++] = g; dst[used++] = b;
                        break;
                }
                if (withAlpha && used < planes)
                    dst[used++] = alpha[(size_t) col];
                // Planes left over after colour and alpha are set to 0, so a reused buffer does
                // not leak bytes of the previous tile into this one.
                for (; used < planes; ++used)
                    dst[used] = 0;
            }
        }
    }
}
