/*
 * Turns the dark pixels of a thresholded image into hatch strokes in two passes. The first walks
 * parallel lines across the picture pixel by pixel and collects runs as pairs of end points; the
 * second bends each run into a five-point stroke and appends it to the list. Random values come
 * from a table cursor placed afresh from the seed and a line's position, not carried from line to
 * line, which lets ranges of lines be traced separately and joined. Counting and tracing share
 * HatchWalk and the same running sum, so their line numbers agree.
 */
#include "foundation/Strokes.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include <cmath>
#include <limits>

namespace quill
{
    namespace
    {
        constexpr juce::uint32 opaqueWhite = 0xFFFFFFFFu;

        /** A table cursor for seed + offset, reduced into the table's range first, so that large
            or negative seeds and offsets cannot overflow or index outside it. */
        PseudoRandomTable tableFor (int seed, long long offset) noexcept
        {
            constexpr long long size = PseudoRandomTable::tableSize;
            const long long sum = (long long) seed + offset;
            // The second remainder folds negatives into range: a sum of -1 becomes size - 1.
            return PseudoRandomTable ((int) (((sum % size) + size) % size), 1.0);
        }

        /** trunc (v) mod 400 with the remainder's sign following v, for any float. */
        long long truncMod400 (float v) noexcept
        {
            if (! std::isfinite (v))
                return 0;
            // fmod keeps the sign of its first argument, so -410.7 gives -10, and tableFor folds
            // that later. Reducing before the cast keeps huge floats within the range of long
            // long.
            return (long long) std::fmod (std::trunc ((double) v), 400.0);
        }

        // A stretch of dark pixels in picture coordinates. lineStart belongs to the whole line,
        // not the run, because the second pass takes its table position and phase distance from
        // there.
        struct Run
        {
            juce::Point<float> start, end, lineStart;
        };

        /** The walked area and the picture's size, as traceHatchLines takes them. */
        struct HatchWalk
        {
            HatchWalk (const XImage& image, const juce::Rectangle<int>& fullRect, float lineSpacing, RenderContext* context)
            {
                // W and H stay those of the full picture even for a small area, so tiles of one
                // picture walk the same lines. Without an area, fullRect is not used.
                if (auto area = RenderContext::getArea (context))
                {
                    x0 = area->getX();
                    y0 = area->getY();
                    x1 = area->getRight();
                    y1 = area->getBottom();
                    W = (float) fullRect.getWidth();
                    H = (float) fullRect.getHeight();
                }
                else
                {
                    x1 = image.getWidth();
                    y1 = image.getHeight();
                    W = (float) x1;
                    H = (float) y1;
                }
                // Also catches NaN: a line per half pixel is already more than enough.
                spacing = lineSpacing >= 0.5f ? lineSpacing : 0.5f;
            }

            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            float W = 0.0f, H = 0.0f, spacing = 0.5f;
        };
    }

    void Strokes::traceHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect,
                                   float spacing, float angle, float waviness, int runLength, int seed,
                                   RenderContext* context)
    {
        traceHatchLines (image, fullRect, spacing, angle, waviness, runLength, seed, context, 0, std::numeric_limits<int>::max());
    }

    int Strokes::countHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect, float spacing,
                                  RenderContext* context)
    {
        const HatchWalk walk (image, fullRect, spacing, context);
        int count = 0;
        // Must step exactly as the tracing loop does, since a count by division could round
        // differently. With W = 100 and spacing 25, b takes the values -75 to 200, which makes 12
        // lines, including those that miss the area.
        for (float b = -walk.W; b < 2.0f * walk.W && count < std::numeric_limits<int>::max();)
        {
            b += walk.spacing;
            ++count;
        }
        return count;
    }

    void Strokes::traceHatchLines (const XImage& image, const juce::Rectangle<int>& fullRect,
                                   float lineSpacing, float angle, float waviness, int runLength, int seed,
                                   RenderContext* context, int firstLine, int lineCount)
    {
        const HatchWalk walk (image, fullRect, lineSpacing, context);
        const int x0 = walk.x0, y0 = walk.y0, x1 = walk.x1, y1 = walk.y1;
        const float W = walk.W, H = walk.H, spacing = walk.spacing;
        // Added as long long because the whole-walk overload passes the largest int as its count.
        const long long lastLine = (long long) juce::jmax (0, firstLine) + juce::jmax (0, lineCount);
        // A run length below 1 would close runs where they open, with no length to swing over.
        const int run = juce::jmax (1, runLength);

        const float fx0 = (float) x0, fy0 = (float) y0, fx1 = (float) x1, fy1 = (float) y1;
        const juce::Line<float> edges[4] = { { fx0, fy0, fx1, fy0 }, { fx0, fy1, fx1, fy1 },
                                             { fx0, fy0, fx0, fy1 }, { fx1, fy0, fx1, fy1 } };
        const auto rotation = juce::AffineTransform::rotation (angle, W / 2.0f, H / 2.0f);

        std::vector<Run> runs;
        bool open = false;

        auto openRun = [&] (juce::Point<float> p, juce::Point<float> lineStart)
        {
            runs.push_back ({ p, {}, lineStart });
            open = true;
        };
        auto closeRun = [&] (juce::Point<float> p)
        {
            // Valid only while a run is open, as it fills in the last run pushed.
            runs.back().end = p;
            open = false;
        };

        bool cancelled = false;
        long long line = -1;
        for (float b = -W; b < 2.0f * W && ! cancelled;)
        {
            // Lines outside the range only move the walk on (b is the same running sum).
            b += spacing;
            if (++line < firstLine)
                continue;
            if (line >= lastLine)
                break;
            if (RenderContext::isCancelled (context))
                return;

            // The distance from the walk's start picks the table position, so it repeats every 400
            // pixels: lines at 3 and 403 draw the same values.
            auto table = tableFor (seed, truncMod400 (b + W));
            auto start = juce::Point<float> (b, -H).transformedBy (rotation);
            auto end = juce::Point<float> (b, 2.0f * H).transformedBy (rotation);
            const juce::Line<float> line (start, end);

            const float f = table.nextFloat();
            const auto n = table.nextRaw();
            // The number of counted steps after which a run is cut. With run = 20 and f = 0.5 it
            // is 17, or 18 when n % 2 is 1.
            const float cap = (float) (n % 2) + (1.0f - 0.3f * f) * (float) run;

            bool meets = false;
            for (auto& edge : edges)
                meets = meets || line.intersects (edge);
            if (! meets)
                continue;

            int counter = 0;
            open = false;
            const float length = line.getLength();
            juce::Point<float> p;

            // Each point is computed from k rather than added up, so rounding errors do not build
            // up along the line.
            for (int k = 0; (float) k < length; ++k)
            {
                if (RenderContext::isCancelled (context))
                {
                    cancelled = true;
                    break;
                }

                p = line.getPointAlongLine ((float) k);
                const int px = (int) p.x, py = (int) p.y;

                if (px >= x0 && px < x1 && py >= y0 && py < y1)
                {
                    const bool dark = image.getPixelAt (px - x0, py - y0).getARGB() != opaqueWhite;
                    if (dark && open)
                        ++counter;
                    else if (dark)
                        openRun (p, start);
                    else if (open)
                        closeRun (p);

                    // The opening pixel is not counted, and the next dark pixel after a cut opens
                    // a new run. Only a cut resets the counter: a run closed by a white pixel or
                    // the area's border leaves its count to the next run on the line.
                    if ((float) counter >= cap)
                    {
                        if (open)
                            closeRun (p);
                        counter = 0;
                    }
                }
                else if (open)
                {
                    closeRun (p);
                }
            }

            // A run still open when the walk ends closes at its last step, so that every run
            // keeps its own end.
            if (open)
                closeRun (p);
        }

        for (const auto& r : runs)
        {
            if (RenderContext::isCancelled (context))
                return;

            const float L = r.start.getDistanceFrom (r.end);
            // A run opened at the walk's last step starts and ends at the same point; skipping it
            // also keeps the divisions by L valid.
            if (! (L > 0.0f))
                continue;     // nothing to swing over

            // Runs of one line get the same phase, because the table position depends on the
            // line's start alone.
            auto table = tableFor (seed, truncMod400 (r.lineStart.x + r.lineStart.y));
            const float phase = table.nextFloat() * 100.0f;
            const float amplitude = spacing * waviness * 0.5f;
            const juce::Point<float> along = (r.end - r.start) / L;
            const juce::Point<float> left (-along.y, along.x);

            auto stroke = std::make_unique<Stroke>();
            for (int j = 0; j <= 4; ++j)
            {
                const auto pt = r.start + along * (L * (float) j * 0.25f);
                const float d = pt.getDistanceFrom (r.lineStart) + phase;
                // The distance grows by L from the run's start to its end, so the sine advances a
                // quarter turn over any run, or 22.5 degrees between neighbouring points.
                const float offset = std::sin (d * 1.5707964f / L) * amplitude;
                const auto q = pt + left * offset;
                stroke->addPoint ({ q.x - fx0, q.y - fy0 });
            }
            stroke->fitBezier (10.0);
            addStroke (std::move (stroke));
        }
    }
}
