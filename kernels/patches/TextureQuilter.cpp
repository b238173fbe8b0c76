/*
 * Keeps the source as tightly packed RGB with a pyramid built over it, and pastes chosen patches
 * into an output buffer owned by the caller. pastePatch splits a patch into eight border regions
 * and a centre, and sends each to copyBlock or blendBlock. Both step by the stored row lengths,
 * and blending reads the ramps, so init, setOutputRowLength and buildBlendRamps with the same
 * overlap must precede a feathered paste.
 */
#include "kernels/patches/TextureQuilter.h"
#include "foundation/ImageInterface.h"
#include <cmath>
#include <cstring>

namespace quill
{
    // Members are destroyed in reverse order of declaration, which would free sourcePixels before
    // root. Calling release() takes the pyramid down while its pixels still exist.
    TextureQuilter::~TextureQuilter()
    {
        release();
    }

    void TextureQuilter::init (const ImageInterface& image, int levels)
    {
        // The old pyramid has to go before sourcePixels is reassigned, which may move or overwrite
        // the pixels it was built over.
        release();
        sourceWidth = std::max (0, image.getWidth());
        sourceHeight = std::max (0, image.getHeight());
        sourceRowLength = 3 * sourceWidth;
        sourcePixels.assign ((size_t) sourceRowLength * (size_t) sourceHeight, 0);

        uint8_t* p = sourcePixels.data();
        for (int y = 0; y < sourceHeight; ++y)
            for (int x = 0; x < sourceWidth; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                *p++ = c.getRed();
                *p++ = c.getGreen();
                *p++ = c.getBlue();
            }

        root.build (sourcePixels.data(), sourceWidth, sourceHeight, std::max (1, levels), 1, 0, 0);
    }

    void TextureQuilter::release()
    {
        root.destroy();
        sourcePixels.clear();
        sourcePixels.shrink_to_fit();
        sourceWidth = sourceHeight = sourceRowLength = 0;
    }

    void TextureQuilter::buildBlendRamps (int o)
    {
        o = std::max (0, o);
        rampOverlap = o;
        edgeRamp.assign ((size_t) o, 0.0f);
        cornerTable.assign ((size_t) o * (size_t) o, 0.0f);

        // Dividing by o + 1 keeps the weights strictly between 0 and 1. For o = 4 the ramp is 0.2,
        // 0.4, 0.6, 0.8, and mirrored entries sum to 1 up to rounding.
        const float unit = 1.0f / (float) (o + 1);
        for (int k = 0; k < o; ++k)
            edgeRamp[(size_t) k] = (float) (k + 1) * unit;

        auto cell = [this, o] (int r, int c) -> float& { return cornerTable[(size_t) r * (size_t) o + (size_t) c]; };

        // Rings from the innermost out; each ring writes its near cells and their mirrored
        // complements, so opposite cells always sum to exactly 1.
        for (int i = (o + 1) / 2 - 1; i >= 0; --i)
            for (int j = i; j <= o - 1 - i; ++j)
            {
                // The + 1 terms keep d1 above zero. For o = 4, cell (0, 0) has d1 = 1.41 and d2 =
                // 5.66, so w = 0.2 and cell (3, 3) gets 0.8; cell (0, 3) is equally far from both
                // corners and gets 0.5.
                const float d1 = std::sqrt ((float) ((i + 1) * (i + 1) + (j + 1) * (j + 1)));
                const float d2 = std::sqrt ((float) ((o - i) * (o - i) + (o - j) * (o - j)));
                const float w = d1 / (d1 + d2);
                cell (i, j) = w;
                cell (j, i) = w;
                cell (o - 1 - i, o - 1 - j) = 1.0f - w;
                cell (o - 1 - j, o - 1 - i) = 1.0f - w;
            }
    }

    void TextureQuilter::releaseBlendRamps()
    {
        edgeRamp.clear();
        cornerTable.clear();
        rampOverlap = 0;
    }

    void TextureQuilter::copyBlock (int width, int rows, const uint8_t* source, uint8_t* output) const noexcept
    {
        // With an overlap of 0 the border regions have no width or no rows, so nothing is copied
        // for them.
        if (width <= 0 || source == nullptr || output == nullptr)
            return;

        for (int r = 0; r < rows; ++r, source += sourceRowLength, output += outputRowLength)
            std::memcpy (output, source, 3 * (size_t) width);
    }

    namespace
    {
        // The weights sum to about 1, so the result stays within a byte, and adding 0.5 makes the
        // truncation round to nearest: 100 x 0.8 + 203 x 0.2 = 120.6 becomes 121.
        inline uint8_t mix (uint8_t existing, uint8_t incoming, float wExisting, float wNew) noexcept
        {
            return (uint8_t) (int) ((float) existing * wExisting + (float) incoming * wNew + 0.5f);
        }
    }

    void TextureQuilter::blendBlock (int width, int rows, const uint8_t* source, uint8_t* output, int h, int v) const noexcept
    {
        if (width <= 0 || source == nullptr || output == nullptr)
            return;

        if (h == 0 && v == 0)
        {
            copyBlock (width, rows, source, output);
            return;
        }

        const int o = rampOverlap;

        for (int r = 0; r < rows; ++r, source += sourceRowLength, output += outputRowLength)
            for (int c = 0; c < width; ++c)
            {
                float wNew, wExisting;

                if (h != 0 && v != 0)
                {
                    // Turns the corner so that (0, 0) is the pixel nearest both neighbours, where
                    // the new patch weighs least. With o = 4 and a neighbour on the right, column
                    // 3 maps to cc = 0.
                    const int rr = v > 0 ? r : o - 1 - r;
                    const int cc = h > 0 ? c : o - 1 - c;
                    if (rr < 0 || cc < 0 || rr >= o || cc >= o)
                        continue;
                    wNew = cornerTable[(size_t) rr * (size_t) o + (size_t) cc];
                    wExisting = cornerTable[(size_t) (o - 1 - rr) * (size_t) o + (size_t) (o - 1 - cc)];
                }
                else
                {
                    // j is the distance from the placed neighbour. With o = 4 and h = -1 in a
                    // block 4 wide, column 3 gives j = 0: the new pixel weighs 0.2 and the
                    // existing one 0.8.
                    const int j = v != 0 ? (v > 0 ? r : rows - 1 - r)
                                         : (h > 0 ? c : width - 1 - c);
                    if (j < 0 || j >= o)
                        continue;
                    wNew = edgeRamp[(size_t) j];
                    wExisting = edgeRamp[(size_t) (o - 1 - j)];
                }

                const uint8_t* s = source + 3 * c;
                uint8_t* d = output + 3 * c;
                d[0] = mix (d[0], s[0], wExisting, wNew);
                d[1] = mix (d[1], s[1], wExisting, wNew);
                d[2] = mix (d[2], s[2], wExisting, wNew);
            }
    }

    void TextureQuilter::pastePatch (int mask, int o, int inner, const PatchRegions& source, const PatchRegions& output) const
    {
        // A side counts only when all of its bits are set, so a corner bit shared by two sides
        // does not pass for a second neighbour.
        const bool left  = (mask & PatchMask::left)  == PatchMask::left;
        const bool right = (mask & PatchMask::right) == PatchMask::right;
        const bool above = (mask & PatchMask::above) == PatchMask::above;
        const bool below = (mask & PatchMask::below) == PatchMask::below;

        // Regions run row by row and skip the centre, which is index 8: 0 1 2 on top, 3 and 4 at
        // the sides, 5 6 7 at the bottom.
        static constexpr int column[8] = { 0, 1, 2, 0, 2, 0, 1, 2 };   // 0 left, 1 middle, 2 right
        static constexpr int row[8]    = { 0, 0, 0, 1, 1, 2, 2, 2 };   // 0 top, 1 middle, 2 bottom

        for (int k = 0; k < 8; ++k)
        {
            const int w = column[k] == 1 ? inner : o;
            const int hgt = row[k] == 1 ? inner : o;

            if ((mask & (1 << k)) != 0)
            {
                // A corner uses the corner table only if both of its sides have neighbours. With
                // left and above placed, region 0 gets (1, 1), region 2 gets (0, 1) and region 5
                // gets (1, 0), so the edge ramp runs on through the single-sided corners.
                const int hSide = (column[k] == 0 && left) ? 1 : (column[k] == 2 && right) ? -1 : 0;
                const int vSide = (row[k] == 0 && above) ? 1 : (row[k] == 2 && below) ? -1 : 0;
                blendBlock (w, hgt, source[k], output[k], hSide, vSide);
            }
            else
            {
                copyBlock (w, hgt, source[k], output[k]);
            }
        }

        copyBlock (inner, inner, source[8], output[8]);
    }
}
