/*
 * Keeps an owned list of strokes, passes edits on to each of them, builds new ones by following a
 * vector field, and paints them. There are two painters: renderInto fills a target that stands for
 * an area of the picture and can apply a mask, while drawStrokes composites onto an existing
 * Graphics. Both draw on transparent black, then, for a positive smear length, scatter pixels read
 * from an untouched copy and blur the result. Pixels are stored premultiplied, so alpha is changed
 * on the straight colour and converted back. Long loops poll the context, and a cancelled call can
 * leave partial results.
 */
#include "foundation/Strokes.h"
#include "foundation/Premultiply.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/RenderContext.h"
#include "foundation/StrokeKernels.h"
#include "foundation/VectorField2D.h"
#include "foundation/XImage.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Drawing starts on transparent black, the only transparent premultiplied word: a
        // "transparent white" (0x00FFFFFF) would add white to whatever it is composited onto,
        // whitening a picture drawStrokes draws on and the anti-aliased edges of every stroke.
        constexpr juce::uint32 transparent = 0x00000000u;
        // White has two roles in tracing: in the mask it marks pixels no trace may enter, in the
        // coverage image pixels that are still free.
        constexpr juce::uint32 opaqueWhite = 0xFFFFFFFFu;
        constexpr juce::uint32 opaqueBlack = 0xFF000000u;

        void fillWords (XImage& image, juce::uint32 word) noexcept
        {
            for (int y = 0; y < image.getHeight(); ++y)
                std::fill_n (image.getLine (y), image.getWidth(), word);
        }

        /** Stores a straight colour premultiplied. */
        void setStraight (XImage& image, int x, int y, juce::Colour c) noexcept
        {
            // A Colour holds straight components while the image words are premultiplied, so
            // writing the ARGB value directly would make translucent pixels too bright.
            image.setPixelWord (x, y, premultiplyARGB (c.getARGB()));
        }

        juce::Colour straightAt (const XImage& image, int x, int y) noexcept
        {
            return juce::Colour (unpremultiplyARGB (image.getPixelWord (x, y)));
        }
    }

    //==============================================================================
    Strokes::Strokes() = default;
    Strokes::~Strokes() = default;

    void Strokes::addStroke (std::unique_ptr<Stroke> stroke)
    {
        // Null is dropped here because the loops over the list dereference every entry without a
        // check.
        if (stroke != nullptr)
            strokes.push_back (std::move (stroke));
    }

    void Strokes::takeStrokesFrom (Strokes& other)
    {
        // Taking from itself would append to the vector while iterating over it, which invalidates
        // the iterators, and the clear would then drop everything.
        if (&other == this)
            return;
        for (auto& s : other.strokes)
            strokes.push_back (std::move (s));
        // The moves leave null pointers behind; they must go, since the other list's methods would
        // dereference them.
        other.strokes.clear();
    }

    void Strokes::clear()
    {
        strokes.clear();
    }

    void Strokes::setColours (juce::Colour start, juce::Colour middle, juce::Colour end)
    {
        for (auto& s : strokes)
            s->setColours (start, middle, end);
    }

    void Strokes::setWidths (float start, float middle, float end)
    {
        for (auto& s : strokes)
            s->setWidths (start, middle, end);
    }

    void Strokes::setDrawType (int type)
    {
        for (auto& s : strokes)
            s->setDrawType (type);
    }

    void Strokes::makeBristles (int count, float width)
    {
        for (auto& s : strokes)
            s->makeBristles (count, width);
    }

    void Strokes::simplify (int distance)
    {
        for (auto& s : strokes)
            s->simplify (distance);
    }

    void Strokes::scale (float factor)
    {
        for (auto& s : strokes)
            for (auto& p : s->getPoints())
            {
                p.x *= factor;
                p.y *= factor;
                // z is scaled as well, so that the 3-D length changes in the same proportion as
                // the flat one.
                p.z *= factor;
            }
    }

    void Strokes::smooth (double tolerance, RenderContext* context)
    {
        for (auto& s : strokes)
        {
            // Polled between strokes, so a cancelled call leaves the earlier strokes smoothed and
            // the later ones as they were.
            if (RenderContext::isCancelled (context))
                return;
            s->fitBezier (tolerance);
        }
    }

    Strokes::Ptr Strokes::getStrokesInRect (const juce::Rectangle<int>& rect, RenderContext* context) const
    {
        Ptr result = new Strokes();
        // The smear settings travel with the selection, so that it is drawn with the same smear as
        // the full list.
        result->smearLength = smearLength;
        result->referenceWidth = referenceWidth;
        result->referenceHeight = referenceHeight;

        for (size_t i = 0; i < strokes.size(); ++i)
        {
            // A cancelled search returns the strokes found so far, never null.
            if (i % 10 == 0 && RenderContext::isCancelled (context))
                break;
            if (strokes[i]->intersectsRect (&rect))
                result->strokes.push_back (strokes[i]->createCopy (context));
        }
        return result;
    }

    //==============================================================================
    void Strokes::traceVectorField (const XImage& mask, const VectorField2D& field, float spacing,
                                    RenderContext* context, int maxLength)
    {
        // Starts a trace at each grid point the mask allows and follows the field from pixel to
        // pixel, marking covered pixels so that later traces stop when they run into earlier ones.
        // The old strokes are gone even when the mask is empty or the call is cancelled.
        strokes.clear();

        const int w = mask.getWidth(), h = mask.getHeight();
        if (w <= 0 || h <= 0)
            return;

        const float s = spacing >= 1.0f ? spacing : 1.0f;     // also catches NaN
        // The grid is in whole pixels: a spacing of 3.7 starts a trace every 3 pixels. The bound
        // keeps the cast to int in range, and the step is at least 1 so that the loops advance.
        const int gridStep = std::isfinite (s) && s < 1.0e6f ? juce::jmax (1, (int) std::floor (s)) : 1;
        // Widened before multiplying, because the square of a length such as 50000 no longer fits
        // in 32 bits.
        const long long maxDistance2 = (long long) maxLength * (long long) maxLength;

        XImage coverage (w, h, false);
        fillWords (coverage, opaqueWhite);
        juce::Graphics coverageGraphics (coverage.getImage());
        coverageGraphics.setColour (juce::Colours::black);
        const float disc = s / 2.0f;

        auto insideBoth = [&] (int x, int y)
        {
            return x >= 0 && y >= 0 && x < w && y < h && x < field.getWidth() && y < field.getHeight();
        };

        // Half the spacing in the field's direction, so a spacing of 8 moves 4 pixels. Call it
        // only for positions that passed insideBoth.
        auto stepAt = [&] (int x, int y)
        {
            Vector2D v = field.get (x, y);
            normalise2D (v);
            v.scale (s / 2.0f);
            return v;
        };

        // Every point of a trace lands on a pixel it then covers, so a trace can take at most
        // one step per pixel.
        const long long maxSteps = (long long) w * (long long) h;

        for (int y = 0; y < h; y += gridStep)
            for (int x = 0; x < w; x += gridStep)
            {
                if (RenderContext::isCancelled (context))
                    return;

                // The mask alone decides whether a trace may start; coverage is consulted from the
                // second point on.
                if (mask.getPixelWord (x, y) == opaqueWhite || ! insideBoth (x, y))
                    continue;

                auto stroke = std::make_unique<Stroke>();
                stroke->addPoint ({ (float) x, (float) y });

                Vector2D step = stepAt (x, y);
                Vector2D previous = step;
                int cx = x, cy = y;

                // The first turn compares the step with itself. Later turns compare the step
                // leaving a point with the one that led to it, so the trace ends where the field
                // bends by 1.57 or more.
                for (long long n = 0; n < maxSteps && angleBetweenVectors2D (step, previous) < 1.57f; ++n)
                {
                    int nx = (int) ((float) cx + step.x);
                    int ny = (int) ((float) cy + step.y);
                    // The casts cut off the fraction, so a short step can stay on its pixel: with
                    // spacing 1, the step (0.5, 0) from (5, 5) gives (5, 5) again. The trace then
                    // jumps by the spacing on both axes, here to (6, 6).
                    if (nx == cx && ny == cy)
                    {
                        nx = (int) ((float) cx + s);
                        ny = (int) ((float) cy + s);
                    }

                    // A trace ends where the mask or the field ends.
                    if (! insideBoth (nx, ny))
                        break;
                    if (coverage.getPixelWord (nx, ny) == opaqueBlack || mask.getPixelWord (nx, ny) == opaqueWhite)
                        break;

                    stroke->addPoint ({ (float) nx, (float) ny });

                    const long long dx = nx - x, dy = ny - y;
                    // Measures the straight distance from the start, not the length walked. The
                    // point that crosses the limit is kept as the last one but is not marked as
                    // covered: with a limit of 10, a point 8 across and 7 down gives 113 > 100 and
                    // ends the trace.
                    if (dx * dx + dy * dy > maxDistance2)
                        break;

                    coverageGraphics.fillEllipse ((float) nx - disc / 2.0f, (float) ny - disc / 2.0f, disc, disc);
                    // The disc has soft edges and can be smaller than a pixel, and only exact
                    // black counts as covered, so the centre is set outright.
                    coverage.setPixelWord (nx, ny, opaqueBlack);

                    previous = step;
                    step = stepAt (nx, ny);
                    cx = nx;
                    cy = ny;
                }

                // A start that could not move has one point and no direction, so it is dropped.
                if (stroke->getNumPoints() >= 2)
                    strokes.push_back (std::move (stroke));
            }
    }

    //==============================================================================
    void Strokes::renderInto (XImage& target, const XImage* mask, RenderContext* context) const
    {
        // The area places the target within the full image. The size checks come before the first
        // write, so a mismatch leaves the target untouched.
        const auto area = RenderContext::getArea (context).value_or (target.getBounds());
        if (area.getWidth() != target.getWidth() || area.getHeight() != target.getHeight())
            return;
        if (mask != nullptr && (mask->getWidth() != area.getWidth() || mask->getHeight() != area.getHeight()))
            return;

        fillWords (target, transparent);

        {
            // One Graphics serves all strokes, and the block ends it before the passes below
            // access the pixels directly.
            juce::Graphics g (target.getImage());
            for (size_t i = 0; i < strokes.size(); ++i)
            {
                if (i % 10 == 0 && RenderContext::isCancelled (context))
                    break;
                strokes[i]->drawInto (g, target, area.getPosition());
            }
        }
        if (RenderContext::isCancelled (context))
            return;

        const int w = target.getWidth(), h = target.getHeight();
        const int L = smearLength;

        if (L > 0)
        {
            // The smear reads from this copy and writes to the target; reading the target would
            // smear pixels that had just been scattered.
            XImage copy (w, h, false);
            copyPixels (&copy, &target, nullptr);
            // Looked up by full-image coordinates, so a pixel's step depends on its place in the
            // picture rather than on the area being rendered.
            PseudoRandomTable table (0, 1.0);
            const float l2 = (float) L * (float) L;
            bool cancelled = false;

            for (int i = 0; i < h && ! cancelled; ++i)
                for (int j = 0; j < w; ++j)
                {
                    if (i % 10 == 0 && j % 10 == 0 && RenderContext::isCancelled (context))
                    {
                        cancelled = true;
                        break;
                    }

                    const auto word = copy.getPixelWord (j, i);
                    if ((word >> 24) == 0)
                        continue;

                    const juce::Colour c (unpremultiplyARGB (word));
                    // The same diagonal step at every turn of this pixel's walk.
                    const float move = 2.0f * table.floatAt (area.getX() + j, area.getY() + i) - 1.0f;
                    float wx = (float) j, wy = (float) i;
                    int count = 0;

                    for (int k = 1; k <= L; ++k)
                    {
                        const float ex = wx - (float) j, ey = wy - (float) i;
                        // Stops the walk once it is L or further from its start. With L = 10 and a
                        // move of 1, seven steps reach a squared distance of 98 and an eighth is
                        // still taken; it reaches 128, so count ends at 8.
                        if (! (l2 > ex * ex + ey * ey))
                            break;      // the walk only moves away from its start
                        ++count;
                        wx += move;
                        wy += move;
                        const int px = (int) wx, py = (int) wy;
                        if (px >= 0 && py >= 0 && px < w && py < h)
                            setStraight (target, px, py, c.withAlpha (1.0f - (float) k / (float) L));
                    }

                    // Written after the walk because small moves can land on the starting pixel
                    // again. The pixel loses 5% of its alpha per step, so 8 steps keep 0.6; from
                    // 20 steps on it would reach zero or less, hence the clamp.
                    setStraight (target, j, i, c.withMultipliedAlpha (juce::jmax (0.0f, 1.0f - (float) count * 0.05f)));
                }

            if (cancelled || RenderContext::isCancelled (context))
                return;

            StrokeKernels::blur (target, 0.5f, context);
            if (RenderContext::isCancelled (context))
                return;
        }

        // Comes last so that smeared and blurred pixels are masked too. White keeps a pixel here,
        // unlike in tracing, where it excludes one.
        if (mask != nullptr)
        {
            for (int i = 0; i < h; ++i)
            {
                auto* line = target.getLine (i);
                const auto* m = mask->getLine (i);
                for (int j = 0; j < w; ++j)
                {
                    if (i % 10 == 0 && j % 10 == 0 && RenderContext::isCancelled (context))
                        return;

                    const juce::uint32 a = line[j] >> 24;
                    if (a == 0)
                        continue;
                    const juce::uint32 red = (m[j] >> 16) & 0xFFu;
                    const juce::uint32 straight = unpremultiplyARGB (line[j]);
                    // The mask's red level scales the alpha while the straight colour stays: alpha
                    // 200 under red 128 becomes 25600 / 255 = 100.
                    line[j] = premultiplyARGB ((straight & 0x00FFFFFFu) | (((a * red) / 255u) << 24));
                }
            }
        }
    }

    //==============================================================================
    void drawStrokes (const Strokes& strokes, juce::Graphics& g, RenderContext* context)
    {
        const auto clip = g.getClipBounds();
        if (clip.isEmpty())
            return;

        // The strokes get an image of their own so that the smear and blur do not touch the
        // picture already under g.
        XImage offscreen (clip.getWidth(), clip.getHeight(), false);
        fillWords (offscreen, transparent);

        {
            juce::Graphics og (offscreen.getImage());
            for (int i = 0; i < strokes.size(); ++i)
            {
                // Cancelling here returns before anything reaches g, whereas cancelling during the
                // smear still composites what has been drawn.
                if (i % 100 == 0 && RenderContext::isCancelled (context))
                    return;
                strokes.getStroke (i).drawInto (og, offscreen, {});
            }
        }

        const int L = strokes.getSmearLength();
        if (L > 0 && ! RenderContext::isCancelled (context))
        {
            // Limits where walks start, not where they end: they may scatter anywhere in the
            // offscreen image. The intersection keeps the copy's reads in bounds.
            const auto area = RenderContext::getArea (context)
                                .value_or (juce::Rectangle<int> (strokes.getReferenceWidth(), strokes.getReferenceHeight()))
                                .getIntersection (offscreen.getBounds());
            XImage copy (offscreen.getWidth(), offscreen.getHeight(), false);
            copyPixels (&copy, &offscreen, nullptr);
            // Seeded from the clock, so the smear can differ from one drawing to the next, unlike
            // in renderInto.
            juce::Random random (juce::Time::currentTimeMillis());
            const float l2 = (float) L * (float) L;
            bool cancelled = false;

            for (int row = area.getY(); row < area.getBottom(); ++row)
            {
                if (RenderContext::isCancelled (context))
                {
                    cancelled = true;
                    break;
                }

                for (int col = area.getX(); col < area.getRight(); ++col)
                {
                    const juce::Colour c = straightAt (copy, col, row);
                    if (c.getAlpha() == 0)
                        continue;

                    float wx = (float) col, wy = (float) row;
                    int moves = 0;
                    for (int k = 1; k <= L; ++k)
                    {
                        const float ex = wx - (float) col, ey = wy - (float) row;
                        if (! (l2 > ex * ex + ey * ey))
                            break;
                        // Each axis gets a fresh move between -1 and 1 at every step, so the walk
                        // wanders and may turn back.
                        wx += 2.0f * random.nextFloat() - 1.0f;
                        wy += 2.0f * random.nextFloat() - 1.0f;
                        ++moves;
                        const int px = (int) wx, py = (int) wy;
                        if (px >= 0 && py >= 0 && px < offscreen.getWidth() && py < offscreen.getHeight())
                            setStraight (offscreen, px, py, c.withAlpha (1.0f - (float) k / (float) L));
                    }

                    // A full walk costs at most a fifth of the alpha: 20 moves at L = 20 and 4
                    // moves at L = 4 both keep 0.8, while 2 moves at L = 2 keep 0.9.
                    const float keep = L >= 5 ? 1.0f - (float) moves * 0.2f / (float) L
                                              : 1.0f - (float) moves * 0.05f;
                    setStraight (offscreen, col, row, c.withMultipliedAlpha (juce::jmax (0.0f, keep)));
                }

                // Reports the row's full width, including transparent pixels that were skipped, so
                // a completed smear adds up to the area's pixel count.
                RenderContext::reportProgress (context, area.getWidth());
            }

            if (! cancelled)
                StrokeKernels::blur (offscreen, 0.5f, context);
        }

        // An opacity the caller had set on g would otherwise fade the whole image. It is not
        // restored afterwards.
        g.setOpacity (1.0f);
        g.drawImageAt (offscreen.getImage(), 0, 0);
    }
}
