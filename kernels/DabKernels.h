#pragma once

#include "base/QuillJuce.h"
#include <algorithm>
#include <cmath>

namespace quill::dabs
{
    /*  The pixels of a MyPaint dab on a premultiplied canvas (bytes blue, green, red, alpha), as
        the drawing surface paints it: the dab's parameters are clamped, the canvas is walked in
        64 x 64 tiles under the dab's square, each pixel gets the dab's mask, and the mask's opacity
        is blended in (painting or erasing). One function for each step, no state between calls.
    */

    constexpr int tileSize = 64;

    /** The canvas bytes a dab writes or a sample reads (not owned). */
    struct PixelView
    {
        int width = 0, height = 0;
        juce::uint8* pixels = nullptr;
        int lineStride = 0;
    };

    /** One dab: centre and radius in canvas pixels, opacity, hardness and the eraser's alpha (0..1
        once clamped), the ellipse's aspect ratio (1 or more once clamped) and its angle in degrees. */
    struct Dab
    {
        float x = 0, y = 0, radius = 0;
        float opaque = 0, hardness = 0, alphaEraser = 0;
        float aspectRatio = 1, angle = 0;
    };

    inline float clamp01 (float v) noexcept   { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    /** Clamps the dab's parameters into their ranges; false when it paints nothing (a position,
        radius, angle or ratio that is not finite, no opacity, no hardness or a radius below 0.1). */
    bool clampDab (Dab& dab) noexcept;

    /** The tiles a square around (x, y) touches, limited to the canvas's own tiles (the others are
        skipped anyway, and a huge radius must not walk millions of them); empty ranges have the
        last number below the first. */
    struct TileRange
    {
        int tx0, tx1, ty0, ty1;
    };

    TileRange tileRangeOf (float x, float y, float fringe, int width, int height) noexcept;

    /** The part of one tile a square around a point reaches: the tile within the canvas, the point
        relative to the tile, and the first and last pixel column and row within the tile. */
    struct TileSpan
    {
        juce::Rectangle<int> tile;
        float xx, yy;
        int px0, px1, py0, py1;
    };

    /** Calls visit (const TileSpan&) for every non-empty tile of a width x height canvas that the
        square of half side `fringe` around (x, y) touches, row of tiles by row. */
    template <typename Visit>
    void forEachTile (int width, int height, float x, float y, float fringe, Visit&& visit)
    {
        const auto range = tileRangeOf (x, y, fringe, width, height);
        for (int ty = range.ty0; ty <= range.ty1; ++ty)
        {
            for (int tx = range.tx0; tx <= range.tx1; ++tx)
            {
                TileSpan s;
                s.tile = juce::Rectangle<int> (tx * tileSize, ty * tileSize, tileSize, tileSize).getIntersection ({ width, height });
                if (s.tile.isEmpty())
                    continue;
                s.xx = x - (float) s.tile.getX();
                s.yy = y - (float) s.tile.getY();
                const int w = s.tile.getWidth(), h = s.tile.getHeight();
                s.px0 = std::max (0, (int) std::floor (s.xx - fringe));
                s.px1 = std::min (w - 1, (int) std::ceil (s.xx + fringe));
                s.py0 = std::max (0, (int) std::floor (s.yy - fringe));
                s.py1 = std::min (h - 1, (int) std::ceil (s.yy + fringe));
                visit (s);
            }
        }
    }

    /** A clamped dab's mask: the ellipse turned by the angle, soft towards its edge below full
        hardness. */
    struct DabMask
    {
        float cs, sn, aspectRatio, oneOverRadius2;
        float opaque, hardness, hardnessFactor;
    };

    DabMask makeDabMask (const Dab& dab) noexcept;

    /** The mask's opacity at (dx, dy) from the dab's centre; false outside the ellipse. */
    inline bool maskOpacityAt (const DabMask& m, float dx, float dy, float& opacity) noexcept
    {
        const float yyr = (dy * m.cs - dx * m.sn) * m.aspectRatio;
        const float xxr = dy * m.sn + dx * m.cs;
        const float rr = (yyr * yyr + xxr * xxr) * m.oneOverRadius2;
        if (rr > 1.0f)
            return false;
        opacity = m.opaque;
        if (m.hardness < 1.0f)
            opacity = rr < m.hardness ? (rr + 1.0f - rr / m.hardness) * m.opaque
                                      : m.hardnessFactor * (1.0f - rr) * m.opaque;
        return true;
    }

    /** Paints the colour (blue, green, red, 1; each 0..1) over one pixel with the opacity, the
        eraser's alpha scaling what is added. */
    inline void paintPixel (juce::uint8* p, float opacity, float alphaEraser, const float (&colour)[4]) noexcept
    {
        const float pa = opacity * alphaEraser, pb = 1.0f - opacity;
        // An opaque pixel under a painting dab is opaque again on paper, but the float sum lands
        // just below 255 and would truncate to 254 (a smudge's alpha_eraser, an average of opaque
        // pixels, is a hair below 1 too): a result within half a step of opaque keeps it opaque.
        const bool wasOpaque = p[3] == 255;
        for (int c = 0; c < 4; ++c)
        {
            const float v = 255.0f * ((float) p[c] * pb / 255.0f + pa * colour[c]);
            p[c] = (juce::uint8) (v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
            if (c == 3 && wasOpaque && v >= 254.5f)
                p[3] = 255;
        }
    }

    /** Takes half the opacity's share of one pixel's alpha away, its colour kept. */
    inline void erasePixel (juce::uint8* p, float opacity) noexcept
    {
        int colour[3] = { p[0], p[1], p[2] };
        const int alpha = p[3];
        if (alpha < 255)
            for (auto& c : colour)
                c = alpha == 0 ? 0 : std::min (255, c * 255 / alpha);

        const float na = (1.0f - 0.5f * opacity) * (float) alpha;
        const int newAlpha = (int) (na < 0.0f ? 0.0f : (na > 255.0f ? 255.0f : na));
        if (newAlpha < 255)
            for (auto& c : colour)
                c = newAlpha == 0 ? 0 : (c * newAlpha + 127) >> 8;

        p[0] = (juce::uint8) colour[0];
        p[1] = (juce::uint8) colour[1];
        p[2] = (juce::uint8) colour[2];
        p[3] = (juce::uint8) newAlpha;
    }

    /** Paints (or erases) a clamped dab of the colour (red, green, blue; 0..1 each, clamped here)
        into the canvas; true when a tile of the canvas was written. */
    bool drawDab (const PixelView& canvas, const Dab& dab, float colorR, float colorG, float colorB, bool erase) noexcept;
}
