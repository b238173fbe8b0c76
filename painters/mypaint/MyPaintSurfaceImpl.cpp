/*
 * Writes brush dabs into a canvas image and answers colour queries by averaging pixels around a
 * point. attach sets the canvas, and the cloning setters decide whether queries may read another
 * image; both store plain views of the pixels, which drawDab and getColor then use without asking
 * the image again. The area written gathers in dirty between beginAtomic and endAtomic. The
 * listener hears of each accepted dab before and after it is drawn.
 */
#include "painters/mypaint/MyPaintSurfaceImpl.h"
#include "foundation/XImage.h"
#include <algorithm>
#include <cmath>

namespace quill
{
    //==============================================================================
    MyPaintSurfaceImpl::MyPaintSurfaceImpl() = default;
    MyPaintSurfaceImpl::~MyPaintSurfaceImpl() = default;

    MyPaintSurfaceImpl::View MyPaintSurfaceImpl::viewOf (XImage* image)
    {
        // A missing image or one without data gives a view as constructed, which getColor
        // recognises by its null pixels.
        View v;
        if (image == nullptr || ! image->hasData())
            return v;
        v.width = image->getWidth();
        v.height = image->getHeight();
        v.pixels = image->getPixelData();
        v.lineStride = image->getLineStride();
        return v;
    }

    void MyPaintSurfaceImpl::attach (XImage* t, IRepaintListener* l)
    {
        target = t;
        listener = l;
        // The view keeps the pixel pointer, size and stride as they are now. If the image's pixel
        // storage is replaced, attach has to be called again.
        targetView = viewOf (target);
        updateSourceView();
    }

    void MyPaintSurfaceImpl::setCloningSourceImage (XImage* s)
    {
        source = s;
        // The old location belonged to the previous image. Until setCloningTransform is called
        // again, colours are taken from the canvas.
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
        sourceView = (source != nullptr && transformHolder != nullptr) ? viewOf (source) : targetView;
    }

    void MyPaintSurfaceImpl::setStrokeStart (float x, float y)
    {
        // The canvas point that the cloneAtStrokeStart mode samples for the whole stroke, so it
        // has to be set before the first colour query.
        startX = x;
        startY = y;
        painted = false;
        paintedCount = 0;
    }

    //==============================================================================
    bool MyPaintSurfaceImpl::drawDab (float x, float y, float radius, float colorR, float colorG, float colorB,
                                      float opaque, float hardness, float alphaEraser, float aspectRatio, float angle)
    {
        dabs::Dab dab { x, y, radius, opaque, hardness, alphaEraser, aspectRatio, angle };
        // A dab refused here reaches neither the listener nor the pixels.
        if (! dabs::clampDab (dab))
            return false;

        // One extra pixel on each side makes up for rounding the corner down. For x 10.5 and
        // radius 3 the square runs from 6 to 14, and the dab itself from 7.5 to 13.5.
        const float fringe = radius + 1.0f;
        const float x0 = std::floor (x - fringe), y0 = std::floor (y - fringe);
        const float size = std::ceil (2.0f * fringe);

        if (listener != nullptr)
            listener->dabBegins (x0, y0, size, size);

        const bool written = dabs::drawDab (targetView, dab, colorR, colorG, colorB, eraser);
        if (written)   // clipped while still in floats: a huge dab's square fits no int
            dirty = dirty.getUnion (juce::Rectangle<float> (x0, y0, size, size)
                                        .getIntersection ({ (float) targetView.width, (float) targetView.height })
                                        .getSmallestIntegerContainer());

        // Reported even when nothing was written, so that each dabBegins has its dabPainted; only
        // the return value and dirty tell the difference.
        if (listener != nullptr)
            listener->dabPainted (x0, y0, size, size);
        return written;
    }

    //==============================================================================
    void MyPaintSurfaceImpl::getColor (float x, float y, float radius, float& r, float& g, float& b, float& a)
    {
        const View* view = &targetView;
        if (source != nullptr && transformHolder != nullptr)
        {
            // In any other mode the canvas is sampled, even with a source and a location set.
            if (cloneMode == cloneAtStrokeStart || cloneMode == cloneUnderPointer)
            {
                float px = cloneMode == cloneAtStrokeStart ? startX : x;
                float py = cloneMode == cloneAtStrokeStart ? startY : y;
                const auto& t = transformHolder->transform;
                // The transform places the source over the canvas, so its inverse leads from
                // canvas to source: with a shift of (100, 0), canvas point (130, 20) reads source
                // point (30, 20). A transform without an inverse is skipped and the point is used
                // as it is.
                if (! t.isSingularity())
                    t.inverted().transformPoint (px, py);
                x = px;
                y = py;
                view = &sourceView;
            }
        }

        // What the caller gets when the point is not finite or no paint lies under the circle;
        // with zero alpha the colour carries no meaning.
        r = 0.0f; g = 1.0f; b = 0.0f; a = 0.0f;
        if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (radius))
            return;

        // With a smaller radius, the circle could miss every pixel centre.
        if (radius < 1.0f)
            radius = 1.0f;
        const float fringe = radius + 1.0f;
        const float oneOverRadius2 = 1.0f / (radius * radius);

        float sumW = 0, sumR = 0, sumG = 0, sumB = 0, sumA = 0;
        if (view->pixels != nullptr)
        {
            dabs::forEachTile (view->width, view->height, x, y, fringe, [&] (const dabs::TileSpan& s)
            {
                const juce::uint8* base = view->pixels + (size_t) s.tile.getY() * (size_t) view->lineStride + (size_t) s.tile.getX() * 4;
                for (int py = s.py0; py <= s.py1; ++py)
                {
                    const juce::uint8* row = base + (size_t) py * (size_t) view->lineStride;
                    const float dy = (float) py + 0.5f - s.yy;
                    for (int px = s.px0; px <= s.px1; ++px)
                    {
                        const float dx = (float) px + 0.5f - s.xx;
                        const float rr = (dx * dx + dy * dy) * oneOverRadius2;
                        if (rr > 1.0f)
                            continue;
                        // The weight falls from 1 at the centre to 0 at the rim: halfway out, rr
                        // is 0.25 and the weight 0.75.
                        const float wgt = 1.0f - rr;
                        const juce::uint8* p = row + (size_t) px * 4;
                        sumW += wgt;
                        // Pixels are stored blue, green, red, alpha.
                        sumB += (float) p[0] * wgt / 255.0f;
                        sumG += (float) p[1] * wgt / 255.0f;
                        sumR += (float) p[2] * wgt / 255.0f;
                        sumA += (float) p[3] * wgt / 255.0f;
                    }
                }
            });
        }

        // No pixel counted, as with a point outside the image. The sums are 0 as well, so any
        // positive divisor gives alpha 0 and avoids 0 / 0.
        if (! (sumW > 0.0f))
            sumW = 0.1f;
        a = sumA / sumW;
        if (a > 0.0f)
        {
            // The stored colours are premultiplied, so the mean is divided by the mean alpha: red
            // 64 with alpha 128 gives 0.251 / 0.502, which is 0.5.
            r = sumR / sumW / a;
            g = sumG / sumW / a;
            b = sumB / sumW / a;
        }
        // Rounding, or a pixel whose colour exceeds its alpha, can push a quotient above 1.
        r = dabs::clamp01 (r); g = dabs::clamp01 (g); b = dabs::clamp01 (b); a = dabs::clamp01 (a);
    }
}
