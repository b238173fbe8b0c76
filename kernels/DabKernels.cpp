/*
 * Turns one dab into changed canvas bytes. A caller runs clampDab first and stops if it returns
 * false, since makeDabMask divides by the squared radius. drawDab then builds the mask once, walks
 * the tiles that tileRangeOf yields through forEachTile, and blends the pixels inside the ellipse.
 * Nothing is kept between calls except the canvas itself.
 */
#include "kernels/DabKernels.h"

namespace quill::dabs
{
    bool clampDab (Dab& d) noexcept
    {
        if (! std::isfinite (d.x) || ! std::isfinite (d.y) || ! std::isfinite (d.radius) || ! std::isfinite (d.angle)
             || ! std::isfinite (d.aspectRatio))
            return false;

        // A ratio of 1 or more only narrows the ellipse, so it stays within the circle of the
        // radius and drawDab's square covers it.
        if (d.aspectRatio < 1.0f)
            d.aspectRatio = 1.0f;
        d.alphaEraser = clamp01 (d.alphaEraser);
        d.opaque = clamp01 (d.opaque);
        d.hardness = clamp01 (d.hardness);

        // Tested after the clamps, so a negative opacity or hardness has become 0 and is rejected
        // here too.
        return ! (d.opaque == 0.0f || d.radius < 0.1f || d.hardness == 0.0f);
    }

    TileRange tileRangeOf (float x, float y, float fringe, int width, int height) noexcept
    {
        constexpr int t = tileSize;
        // Tile numbers stay doubles until they are clamped to the canvas: a dab far outside (or
        // of a huge radius) has tile numbers no int can hold.
        auto tileOf = [] (double v) { return std::floor (std::floor (v) / t); };
        const double lastX = std::floor ((double) (width - 1) / t), lastY = std::floor ((double) (height - 1) / t);
        TileRange r;
        // First may reach one past the last tile and last may drop to -1, which leaves a dab off
        // the canvas an empty range. Width 100, x 500, fringe 10: lastX is 1, tx0 is 2, tx1 is 1.
        r.tx0 = (int) std::min (lastX + 1.0, std::max (0.0, tileOf ((double) x - fringe)));
        r.tx1 = (int) std::max (-1.0, std::min (lastX, tileOf ((double) x + fringe)));
        r.ty0 = (int) std::min (lastY + 1.0, std::max (0.0, tileOf ((double) y - fringe)));
        r.ty1 = (int) std::max (-1.0, std::min (lastY, tileOf ((double) y + fringe)));
        return r;
    }

    DabMask makeDabMask (const Dab& d) noexcept
    {
        const float a = d.angle / 360.0f * 2.0f * 3.141592f;
        DabMask m;
        m.cs = std::cos (a);
        m.sn = std::sin (a);
        m.aspectRatio = d.aspectRatio;
        m.oneOverRadius2 = 1.0f / (d.radius * d.radius);
        m.opaque = d.opaque;
        m.hardness = d.hardness;
        // Makes both slopes of maskOpacityAt meet at rr = hardness: at 0.5 the factor is 1 and
        // each gives half of opaque. Full hardness would divide by zero, and the mask doesn't read
        // the factor then.
        m.hardnessFactor = d.hardness < 1.0f ? d.hardness / (1.0f - d.hardness) : 0.0f;
        return m;
    }

    bool drawDab (const PixelView& canvas, const Dab& dab, float colorR, float colorG, float colorB, bool erase) noexcept
    {
        if (canvas.pixels == nullptr)
            return false;

        const float fringe = dab.radius + 1.0f;
        const auto mask = makeDabMask (dab);
        const float colour[4] = { clamp01 (colorB), clamp01 (colorG), clamp01 (colorR), 1.0f };
        bool written = false;

        forEachTile (canvas.width, canvas.height, dab.x, dab.y, fringe, [&] (const TileSpan& s)
        {
            // Set per visited tile, even if the ellipse then misses each of its pixel centres.
            written = true;
            juce::uint8* const base = canvas.pixels + (size_t) s.tile.getY() * (size_t) canvas.lineStride
                                      + (size_t) s.tile.getX() * 4;
            for (int py = s.py0; py <= s.py1; ++py)
            {
                juce::uint8* row = base + (size_t) py * (size_t) canvas.lineStride;
                const float dy = (float) py + 0.5f - s.yy;
                for (int px = s.px0; px <= s.px1; ++px)
                {
                    float opacity;
                    if (! maskOpacityAt (mask, (float) px + 0.5f - s.xx, dy, opacity))
                        continue;
                    juce::uint8* p = row + (size_t) px * 4;
                    if (erase)
                        erasePixel (p, opacity);
                    else
                        paintPixel (p, opacity, dab.alphaEraser, colour);
                }
            }
        });
        return written;
    }
}
