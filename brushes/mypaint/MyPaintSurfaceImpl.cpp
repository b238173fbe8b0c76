/*
 * Lets the libmypaint brush engine paint into an XImage and sample colours from it. The library
 * calls plain C callbacks, which find the owning object behind the surface struct and forward to
 * drawDab() or getColor(). Both walk the image tile by tile over four-byte pixels, stored blue,
 * green, red, alpha with the colour already multiplied by alpha. attach() supplies the image to
 * paint on; for cloning, the source image must be set before its transform, and setStrokeStart()
 * before the first dab. Images, listener and transform holder are borrowed, so they must outlive
 * their use here.
 */
#include "brushes/mypaint/MyPaintSurfaceImpl.h"
#include "foundation/XImage.h"
#include <algorithm>
#include <cmath>

namespace quill
{
    namespace
    {
        // Valid just for a surface set up by the constructor below; with another MyPaintSurface
        // the bytes after the struct would be read as an owner pointer.
        MyPaintSurfaceImpl& ownerOf (MyPaintSurface* s)
        {
            // The library's struct is the first member of ours, followed by the owner.
            return *reinterpret_cast<MyPaintSurfaceImpl::Embedded*> (s)->owner;
        }

        // The last two parameters are ignored, so locking alpha and colorizing have no effect on
        // this surface. The result tells the library whether the dab reached the image.
        int drawDabCallback (MyPaintSurface* s, float x, float y, float radius, float r, float g, float b,
                             float opaque, float hardness, float alphaEraser, float aspectRatio, float angle,
                             float /*lockAlpha*/, float /*colorize*/)
        {
            return ownerOf (s).drawDab (x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle) ? 1 : 0;
        }

        void getColorCallback (MyPaintSurface* s, float x, float y, float radius, float* r, float* g, float* b, float* a)
        {
            ownerOf (s).getColor (x, y, radius, *r, *g, *b, *a);
        }

        // drawDab() writes its pixels at once, so there is nothing to collect or flush. The
        // rectangle given to endAtomic stays untouched; changed areas are reported through the
        // listener instead.
        void beginAtomic (MyPaintSurface*) {}
        void endAtomic (MyPaintSurface*, MyPaintRectangle*) {}
        void destroySurface (MyPaintSurface*) {}   // owned by MyPaintSurfaceImpl, never by the library

        inline float clamp01 (float v) noexcept   { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

        /** The tiles a dab's square touches, limited to the image's own tiles (the others are
            skipped anyway, and a huge radius must not walk millions of them). */
        struct TileRange
        {
            // Both ends are inclusive, and a first tile above the last means an empty range.
            int tx0, tx1, ty0, ty1;
        };

        // Taking 64 as the tile size and a width of 200, the last tile is 3. A dab at x = 70 with
        // fringe 11 spans 59 to 81, so tiles 0 to 1. One at x = -50 spans -61 to -39, tile -1 at
        // both ends, which clamps to 0 and -1, and the loops don't run.
        TileRange tileRange (float x, float y, float fringe, int width, int height)
        {
            constexpr int t = MyPaintSurfaceImpl::tileSize;
            // Tile numbers stay doubles until they are clamped to the canvas: a dab far outside
            // (or of a huge radius) has tile numbers no int can hold.
            auto tileOf = [] (double v) { return std::floor (std::floor (v) / t); };
            const double lastX = std::floor ((double) (width - 1) / t), lastY = std::floor ((double) (height - 1) / t);
            TileRange r;
            // The first tile may go one past the last and the last one down to -1. Clamping both
            // into the canvas instead would make a dab wholly outside it visit an edge tile. A
            // width of 0 gives lastX = -1 and again the range 0 to -1.
            r.tx0 = (int) std::min (lastX + 1.0, std::max (0.0, tileOf ((double) x - fringe)));
            r.tx1 = (int) std::max (-1.0, std::min (lastX, tileOf ((double) x + fringe)));
            r.ty0 = (int) std::min (lastY + 1.0, std::max (0.0, tileOf ((double) y - fringe)));
            r.ty1 = (int) std::max (-1.0, std::min (lastY, tileOf ((double) y + fringe)));
            return r;
        }
    }

    //==============================================================================
    MyPaintSurfaceImpl::MyPaintSurfaceImpl()
    {
        static_assert (offsetof (Embedded, owner) == sizeof (MyPaintSurface));
        // The base struct is initialised before its callbacks are filled in. The owner pointer
        // stored at the end is this object's address, so the object must stay where it is for as
        // long as the library uses the surface.
        mypaint_surface_init (&surface.base);
        surface.base.draw_dab = drawDabCallback;
        surface.base.get_color = getColorCallback;
        surface.base.begin_atomic = beginAtomic;
        surface.base.end_atomic = endAtomic;
        surface.base.destroy = destroySurface;
        surface.base.save_png = nullptr;
        surface.owner = this;
    }

    MyPaintSurfaceImpl::~MyPaintSurfaceImpl() = default;

    // Copies addresses and sizes, not pixels. If an image's pixel storage moves or changes size,
    // the view is stale until attach() or one of the cloning setters builds it again. A null image
    // or one without data gives the default view.
    MyPaintSurfaceImpl::View MyPaintSurfaceImpl::viewOf (XImage* image)
    {
        View v;
        if (image == nullptr || ! image->hasData())
            return v;
        v.width = image->getWidth();
        v.height = image->getHeight();
        v.pixels = image->getPixelData();
        v.lineStride = image->getLineStride();
        v.pixelStride = 4;
        // One past the last row. The product is formed in size_t because large images exceed int:
        // a stride of 160000 bytes times 40000 rows is 6.4 billion.
        v.end = v.pixels != nullptr ? v.pixels + (size_t) v.lineStride * (size_t) v.height : nullptr;
        return v;
    }

    void MyPaintSurfaceImpl::attach (XImage* t, IRepaintListener* l)
    {
        target = t;
        listener = l;
        // Must precede updateSourceView(), which copies targetView when no cloning is set up.
        targetView = viewOf (target);
        updateSourceView();
    }

    // Drops the transform along with the old source, so setCloningTransform() has to follow;
    // called the other way round, the transform is lost and sampling goes back to the target.
    void MyPaintSurfaceImpl::setCloningSourceImage (XImage* s)
    {
        source = s;
        transformHolder = nullptr;
        updateSourceView();
    }

    void MyPaintSurfaceImpl::setCloningTransform (CloningSourceLocation* holder)
    {
        transformHolder = holder;
        updateSourceView();
    }

    void MyPaintSurfaceImpl::updateSourceView()
    {
        // Cloning needs both the source and the transform holder; with one alone the view is the
        // target's.
        sourceView = (source != nullptr && transformHolder != nullptr) ? viewOf (source) : targetView;
    }

    void MyPaintSurfaceImpl::setStrokeStart (float x, float y)
    {
        // Given in the target's coordinates, like the dabs: getColor() sends it through the same
        // inverse transform.
        startX = x;
        startY = y;
        painted = false;
        paintedCount = 0;
    }

    //==============================================================================
    bool MyPaintSurfaceImpl::drawDab (float x, float y, float radius, float colorR, float colorG, float colorB,
                                      float opaque, float hardness, float alphaEraser, float aspectRatio, float angle)
    {
        // A NaN or infinity would carry through the bounds below, and converting such a value to
        // int is undefined.
        if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (radius) || ! std::isfinite (angle)
             || ! std::isfinite (aspectRatio))
            return false;

        // Ratios below 1 are treated as 1, a round dab, so the other axis can't be stretched
        // beyond the radius that the bounds are based on.
        if (aspectRatio < 1.0f)
            aspectRatio = 1.0f;
        alphaEraser = clamp01 (alphaEraser);
        opaque = clamp01 (opaque);
        hardness = clamp01 (hardness);

        // The limits also protect the arithmetic: a hardness of 0 would be a divisor in the
        // falloff, and a radius of at least 0.1 keeps oneOverRadius2 near 100 at most. These
        // returns come before dabBegins, so the listener hears nothing of such dabs.
        if (opaque == 0.0f || radius < 0.1f || hardness == 0.0f)
            return false;

        // The extra pixel leaves room for rounding down: x = 10.3 with radius 2 gives x0 = 7 and
        // size 6, covering 7 to 13, while the circle spans 8.3 to 12.3.
        const float fringe = radius + 1.0f;
        const float oneOverRadius2 = 1.0f / (radius * radius);
        const float x0 = std::floor (x - fringe), y0 = std::floor (y - fringe);
        const float size = std::ceil (2.0f * fringe);

        // Comes before the first write, so the listener can still see the old pixels. The
        // rectangle isn't clipped to the image, and dabPainted repeats it at the end even if no
        // pixel changed.
        if (listener != nullptr)
            listener->dabBegins (x0, y0, size, size);

        const float a = angle / 360.0f * 2.0f * 3.141592f;
        const float cs = std::cos (a), sn = std::sin (a);
        // In the pixel's byte order, with 1 as the fourth entry so that the blend loop can treat
        // alpha like a colour.
        const float colourOf[4] = { clamp01 (colorB), clamp01 (colorG), clamp01 (colorR), 1.0f };
        // The 0 at full hardness avoids a division by zero and goes unused, since the falloff is
        // skipped there.
        const float hardnessFactor = hardness < 1.0f ? hardness / (1.0f - hardness) : 0.0f;

        bool written = false;
        const auto range = tileRange (x, y, fringe, targetView.width, targetView.height);

        for (int ty = range.ty0; ty <= range.ty1; ++ty)
        {
            for (int tx = range.tx0; tx <= range.tx1; ++tx)
            {
                const auto tile = juce::Rectangle<int> (tx * tileSize, ty * tileSize, tileSize, tileSize)
                                      .getIntersection ({ targetView.width, targetView.height });
                if (tile.isEmpty() || targetView.pixels == nullptr)
                    continue;
                // Set once the dab's square meets a tile of the image, even if no pixel centre
                // turns out to lie inside the dab.
                written = true;

                juce::uint8* const base = targetView.pixels + (size_t) tile.getY() * (size_t) targetView.lineStride
                                          + (size_t) tile.getX() * 4;
                // The centre relative to this tile; it may be negative or beyond the tile when the
                // dab reaches in from a neighbour.
                const float xx = x - (float) tile.getX(), yy = y - (float) tile.getY();
                const int w = tile.getWidth(), h = tile.getHeight();
                const int px0 = std::max (0, (int) std::floor (xx - fringe)), px1 = std::min (w - 1, (int) std::ceil (xx + fringe));
                const int py0 = std::max (0, (int) std::floor (yy - fringe)), py1 = std::min (h - 1, (int) std::ceil (yy + fringe));

                for (int py = py0; py <= py1; ++py)
                {
                    juce::uint8* row = base + (size_t) py * (size_t) targetView.lineStride;
                    const float dy = (float) py + 0.5f - yy;

                    for (int px = px0; px <= px1; ++px)
                    {
                        const float dx = (float) px + 0.5f - xx;
                        // Turns the pixel's offset into the dab's own axes and stretches one of
                        // them, which narrows the dab. At angle 0 with ratio 2 and radius 10, a
                        // pixel 5 below the centre already gives rr = 1, the edge, while sideways
                        // the dab reaches 10.
                        const float yyr = (dy * cs - dx * sn) * aspectRatio;
                        const float xxr = dy * sn + dx * cs;
                        const float rr = (yyr * yyr + xxr * xxr) * oneOverRadius2;
                        if (rr > 1.0f)
                            continue;

                        // Two straight pieces over the squared distance that meet at rr =
                        // hardness. With hardness 0.5 the factor is 1 at the centre, 0.5 at rr =
                        // 0.5 from either formula, and 0 at the rim.
                        float opa = opaque;
                        if (hardness < 1.0f)
                            opa = rr < hardness ? (rr + 1.0f - rr / hardness) * opaque
                                                : hardnessFactor * (1.0f - rr) * opaque;

                        juce::uint8* p = row + (size_t) px * 4;

                        if (! eraser)
                        {
                            // The old pixel fades by opa while the new colour enters by opa times
                            // alphaEraser, so at alphaEraser 0 the dab just removes. With opa 0.5,
                            // alphaEraser 1 and full colour, a byte of 100 becomes 50 + 127.5, cut
                            // to 177.
                            const float pa = opa * alphaEraser, pb = 1.0f - opa;
                            // An opaque pixel under a painting dab is opaque again on paper, but the
                            // float sum lands just below 255 and would truncate to 254 (a smudge's
                            // alpha_eraser, an average of opaque pixels, is a hair below 1 too): a
                            // result within half a step of opaque keeps the pixel opaque.
                            const bool wasOpaque = p[3] == 255;
                            for (int c = 0; c < 4; ++c)
                            {
                                const float v = 255.0f * ((float) p[c] * pb / 255.0f + pa * colourOf[c]);
                                p[c] = (juce::uint8) (v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
                                if (c == 3 && wasOpaque && v >= 254.5f)
                                    p[3] = 255;
                            }
                        }
                        else
                        {
                            // Erasing ignores the dab's colour and alphaEraser. The colour is
                            // first divided by alpha, then multiplied by the new alpha: byte 60 at
                            // alpha 128 becomes 119, a full dab lowers alpha to 64, and (119 * 64
                            // + 127) >> 8 gives 30.
                            int colour[3] = { p[0], p[1], p[2] };
                            const int alpha = p[3];
                            if (alpha < 255)
                                for (auto& c : colour)
                                    c = alpha == 0 ? 0 : std::min (255, c * 255 / alpha);

                            // One dab takes away half the alpha at most, so an opaque pixel under
                            // repeated full dabs goes 255, 127, 63, 31 and on down to 0.
                            const float na = (1.0f - 0.5f * opa) * (float) alpha;
                            const int newAlpha = (int) (na < 0.0f ? 0.0f : (na > 255.0f ? 255.0f : na));
                            // A pixel that ends fully transparent also loses its colour, as
                            // premultiplied storage requires.
                            if (newAlpha < 255)
                                for (auto& c : colour)
                                    c = newAlpha == 0 ? 0 : (c * newAlpha + 127) >> 8;

                            p[0] = (juce::uint8) colour[0];
                            p[1] = (juce::uint8) colour[1];
                            p[2] = (juce::uint8) colour[2];
                            p[3] = (juce::uint8) newAlpha;
                        }
                    }
                }
            }
        }

        if (listener != nullptr)
            listener->dabPainted (x0, y0, size, size);
        return written;
    }

    //==============================================================================
    void MyPaintSurfaceImpl::getColor (float x, float y, float radius, float& r, float& g, float& b, float& a)
    {
        // Without cloning the samples come from the image being painted, so a smudging brush picks
        // up its own earlier dabs.
        const View* view = &targetView;
        if (source != nullptr && transformHolder != nullptr)
        {
            if (cloneMode == cloneAtStrokeStart || cloneMode == cloneUnderPointer)
            {
                // The start mode samples the same source spot for the whole stroke; the pointer
                // mode follows the dab.
                float px = cloneMode == cloneAtStrokeStart ? startX : x;
                float py = cloneMode == cloneAtStrokeStart ? startY : y;
                const auto& t = transformHolder->transform;
                // The inverse leads from target to source: under a shift of 100 to the right, a
                // pointer at x = 150 samples the source at 50. A singular transform has no
                // inverse, so the point is then used as it is.
                if (! t.isSingularity())
                    t.inverted().transformPoint (px, py);
                x = px;
                y = py;
                view = &sourceView;
            }
        }

        // Set before the early return so that the caller's outputs are filled on each path. Where
        // nothing opaque is found, this green with alpha 0 is the result.
        r = 0.0f; g = 1.0f; b = 0.0f; a = 0.0f;
        if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (radius))
            return;

        // A pixel centre lies at most about 0.71 from a point inside the image, so a radius of 1
        // finds at least one pixel there.
        if (radius < 1.0f)
            radius = 1.0f;
        const float fringe = radius + 1.0f;
        const float oneOverRadius2 = 1.0f / (radius * radius);

        float sumW = 0, sumR = 0, sumG = 0, sumB = 0, sumA = 0;
        const auto range = tileRange (x, y, fringe, view->width, view->height);

        for (int ty = range.ty0; ty <= range.ty1; ++ty)
        {
            for (int tx = range.tx0; tx <= range.tx1; ++tx)
            {
                const auto tile = juce::Rectangle<int> (tx * tileSize, ty * tileSize, tileSize, tileSize)
                                      .getIntersection ({ view->width, view->height });
                if (tile.isEmpty() || view->pixels == nullptr)
                    continue;

                const juce::uint8* base = view->pixels + (size_t) tile.getY() * (size_t) view->lineStride + (size_t) tile.getX() * 4;
                const float xx = x - (float) tile.getX(), yy = y - (float) tile.getY();
                const int w = tile.getWidth(), h = tile.getHeight();
                const int px0 = std::max (0, (int) std::floor (xx - fringe)), px1 = std::min (w - 1, (int) std::ceil (xx + fringe));
                const int py0 = std::max (0, (int) std::floor (yy - fringe)), py1 = std::min (h - 1, (int) std::ceil (yy + fringe));

                for (int py = py0; py <= py1; ++py)
                {
                    const juce::uint8* row = base + (size_t) py * (size_t) view->lineStride;
                    const float dy = (float) py + 0.5f - yy;
                    for (int px = px0; px <= px1; ++px)
                    {
                        const float dx = (float) px + 0.5f - xx;
                        // The sampled area is a plain circle; the brush's angle and aspect ratio
                        // play no part.
                        const float rr = (dx * dx + dy * dy) * oneOverRadius2;
                        if (rr > 1.0f)
                            continue;
                        // Falls from 1 at the centre to 0 at the rim with the squared distance:
                        // halfway out, rr is 0.25 and the weight 0.75.
                        const float wgt = 1.0f - rr;
                        const juce::uint8* p = row + (size_t) px * 4;
                        sumW += wgt;
                        sumB += (float) p[0] * wgt / 255.0f;
                        sumG += (float) p[1] * wgt / 255.0f;
                        sumR += (float) p[2] * wgt / 255.0f;
                        sumA += (float) p[3] * wgt / 255.0f;
                    }
                }
            }
        }

        // Happens when no pixel was in reach, as outside the image. The sums are 0 then, so any
        // positive divisor yields alpha 0 instead of NaN.
        if (! (sumW > 0.0f))
            sumW = 0.1f;
        a = sumA / sumW;
        if (a > 0.0f)
        {
            // Dividing by alpha undoes the premultiplication: a mean red of 0.25 at alpha 0.5 is
            // reported as 0.5. With alpha 0 the step is skipped and the preset colour stays.
            r = sumR / sumW / a;
            g = sumG / sumW / a;
            b = sumB / sumW / a;
        }
        // Float rounding in the divisions can land a hair above 1.
        r = clamp01 (r); g = clamp01 (g); b = clamp01 (b); a = clamp01 (a);
    }
}
