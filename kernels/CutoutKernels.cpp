#include "kernels/CutoutKernels.h"
#include "kernels/SideBySide.h"
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace quill
{
    namespace
    {
        /** Runs work (i) for i in [0, items) on up to `workers` threads, the calling one among
            them, each thread with its own sub-context; the remaining items are not started once
            it is cancelled. False when cancelled. */
        template <typename Work>
        bool inParallel (int items, int workers, RenderContext* context, Work&& work)
        {
            runSideBySideOn (juce::jlimit (1, 64, workers), items, context, [&work] (int i, RenderContext*) { work (i); });
            return ! RenderContext::isCancelled (context);
        }

        /** Three box passes of radius r along each of rows [y0, y1), or along each of columns
            [x0, x1) of a w x h field, borders repeated; every row and column is blurred on its
            own, so pieces of either go side by side with the same bytes. The field is blurred
            by all its rows first, then all its columns. */
        struct FieldBlur
        {
            std::vector<float> line, out;
            int r;
            float scale;

            explicit FieldBlur (int radius, int longest)
                : line ((size_t) longest), out ((size_t) longest), r (radius), scale (1.0f / (float) (2 * radius + 1)) {}

            void pass (int n)
            {
                // A running sum over the window, its ends held at the first and last sample.
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k)
                    sum += line[(size_t) juce::jlimit (0, n - 1, k)];
                for (int i = 0; i < n; ++i)
                {
                    out[(size_t) i] = sum * scale;
                    sum += line[(size_t) juce::jmin (n - 1, i + r + 1)] - line[(size_t) juce::jmax (0, i - r)];
                }
                std::copy (out.begin(), out.begin() + n, line.begin());
            }

            void rows (std::vector<float>& f, int w, int y0, int y1)
            {
                for (int y = y0; y < y1; ++y)
                {
                    std::copy (f.begin() + (ptrdiff_t) y * w, f.begin() + (ptrdiff_t) (y + 1) * w, line.begin());
                    for (int p = 0; p < 3; ++p)
                        pass (w);
                    std::copy (line.begin(), line.begin() + w, f.begin() + (ptrdiff_t) y * w);
                }
            }

            void columns (std::vector<float>& f, int w, int h, int x0, int x1)
            {
                for (int x = x0; x < x1; ++x)
                {
                    for (int y = 0; y < h; ++y)
                        line[(size_t) y] = f[(size_t) y * (size_t) w + (size_t) x];
                    for (int p = 0; p < 3; ++p)
                        pass (h);
                    for (int y = 0; y < h; ++y)
                        f[(size_t) y * (size_t) w + (size_t) x] = line[(size_t) y];
                }
            }
        };

        uint32_t blendWords (uint32_t a, uint32_t b, float t) noexcept
        {
            uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const float ca = (float) ((a >> shift) & 0xff), cb = (float) ((b >> shift) & 0xff);
                word |= (uint32_t) juce::jlimit (0, 255, (int) (cb + (ca - cb) * t + 0.5f)) << shift;
            }
            return word;
        }

        // Beyond this many colours the borders are not rounded (a field a colour would be too much).
        constexpr size_t maximumSmoothedColours = 32;
    }

    CutoutRegions findCutoutRegions (const XImage& mapped, int minimumRim, RenderContext* context)
    {
        CutoutRegions regions;
        const int w = mapped.getWidth(), h = mapped.getHeight();
        if (w <= 0 || h <= 0)
            return regions;

        // The picture is worked on in bands of rows side by side (one band for a small one or
        // one thread); what a band finds is merged in band order, so every number comes out as
        // one scan over the whole picture gives it.
        const size_t n = (size_t) w * (size_t) h;
        const int bandRows = goesSideBySide (w, h) ? juce::jlimit (1, 256, h / (3 * getSideBySideThreads())) : h;
        const int bandCount = (h + bandRows - 1) / bandRows;
        struct Band
        {
            int top = 0, bottom = 0;
            std::vector<uint32_t> words;        // the band's distinct words, in scan order
            std::vector<uint16_t> toColour;     // their positions in the picture's colours
            std::vector<int> rim;               // per patch of the band, its pixels on a rim
            int firstPatch = 0;                 // the band's first patch among all bands'
        };
        std::vector<Band> bands ((size_t) bandCount);
        for (int b = 0; b < bandCount; ++b)
            bands[(size_t) b].top = b * bandRows, bands[(size_t) b].bottom = juce::jmin (h, (b + 1) * bandRows);

        std::vector<int> label (n, -1);
        std::vector<uint16_t> index (n);
        std::atomic<bool> stopped { false };
        const auto eachBand = [&] (auto&& work)
        {
            runSideBySide (bandCount, context, [&] (int b, RenderContext* c)
            {
                if (! work (bands[(size_t) b], c))
                    stopped = true;
            });
            return ! stopped && ! RenderContext::isCancelled (context);
        };
        const auto pixelsOf = [w] (const Band& band)
        {
            return std::pair { (size_t) band.top * (size_t) w, (size_t) band.bottom * (size_t) w };
        };

        // The distinct words: each band's in its scan order (the position held in `label` for
        // now), then the bands' lists in order make the picture's.
        if (! eachBand ([&] (Band& band, RenderContext*)
                        {
                            std::unordered_map<uint32_t, int> known;
                            uint32_t last = 0;
                            int lastPosition = -1;
                            for (int y = band.top; y < band.bottom; ++y)
                            {
                                const auto* line = mapped.getLine (y);
                                for (int x = 0; x < w; ++x)
                                {
                                    if (lastPosition < 0 || line[x] != last)
                                    {
                                        auto found = known.find (line[x]);
                                        if (found == known.end())
                                        {
                                            found = known.emplace (line[x], (int) band.words.size()).first;
                                            band.words.push_back (line[x]);
                                        }
                                        last = line[x];
                                        lastPosition = found->second;
                                    }
                                    label[(size_t) y * (size_t) w + (size_t) x] = lastPosition;
                                }
                            }
                            return true;
                        }))
            return {};

        std::vector<uint32_t> colours;
        {
            std::unordered_map<uint32_t, uint16_t> known;
            for (auto& band : bands)
                for (auto word : band.words)
                {
                    auto found = known.find (word);
                    if (found == known.end())
                    {
                        if (colours.size() < 0xffff)
                            colours.push_back (word);
                        found = known.emplace (word, (uint16_t) (colours.size() - 1)).first;
                    }
                    band.toColour.push_back (found->second);
                }
        }

        // The patches of each band, flooded without recursion within its rows; a pixel is on
        // its patch's rim when a neighbour (in any band) is of another colour or beyond the border.
        if (! eachBand ([&] (Band& band, RenderContext*)
                        {
                            const auto [begin, end] = pixelsOf (band);
                            for (size_t p = begin; p < end; ++p)
                                index[p] = band.toColour[(size_t) label[p]];
                            std::fill (label.begin() + (ptrdiff_t) begin, label.begin() + (ptrdiff_t) end, -1);
                            return true;
                        }))
            return {};

        if (! eachBand ([&] (Band& band, RenderContext* c)
                        {
                            const auto [begin, end] = pixelsOf (band);
                            std::vector<size_t> stack;
                            for (size_t start = begin; start < end; ++start)
                            {
                                if (label[start] >= 0)
                                    continue;
                                if ((start - begin) % ((size_t) w * 10) == 0 && RenderContext::isCancelled (c))
                                    return false;
                                const int id = (int) band.rim.size();
                                band.rim.push_back (0);
                                label[start] = id;
                                stack.push_back (start);
                                while (! stack.empty())
                                {
                                    const size_t p = stack.back();
                                    stack.pop_back();
                                    const int x = (int) (p % (size_t) w), y = (int) (p / (size_t) w);
                                    bool onRim = false;
                                    auto visit = [&] (bool inside, bool inBand, size_t q)
                                    {
                                        if (! inside || index[q] != index[p])
                                        {
                                            onRim = true;
                                            return;
                                        }
                                        if (inBand && label[q] < 0)
                                        {
                                            label[q] = id;
                                            stack.push_back (q);
                                        }
                                    };
                                    visit (x + 1 < w, true, p + 1);
                                    visit (x > 0, true, p - 1);
                                    visit (y > 0, y > band.top, p - (size_t) w);
                                    visit (y + 1 < h, y + 1 < band.bottom, p + (size_t) w);
                                    band.rim[(size_t) id] += onRim ? 1 : 0;
                                }
                            }
                            return true;
                        }))
            return {};

        // Patches that meet across a seam between bands are one: joined, then numbered in the
        // order of their first pixels, as one flood over the whole picture numbers them.
        int patches = 0;
        for (auto& band : bands)
        {
            band.firstPatch = patches;
            patches += (int) band.rim.size();
        }
        std::vector<int> parent ((size_t) patches);
        for (int i = 0; i < patches; ++i)
            parent[(size_t) i] = i;
        const auto find = [&parent] (int i)
        {
            while (parent[(size_t) i] != i)
                i = parent[(size_t) i] = parent[(size_t) parent[(size_t) i]];
            return i;
        };
        for (size_t b = 1; b < bands.size(); ++b)
        {
            const size_t below = (size_t) bands[b].top * (size_t) w, above = below - (size_t) w;
            for (size_t x = 0; x < (size_t) w; ++x)
                if (index[above + x] == index[below + x])
                {
                    const int i = find (bands[b - 1].firstPatch + label[above + x]), j = find (bands[b].firstPatch + label[below + x]);
                    if (i != j)
                        parent[(size_t) juce::jmax (i, j)] = juce::jmin (i, j);
                }
        }
        std::vector<int> number ((size_t) patches, -1), rim;
        int count = 0;
        for (int i = 0; i < patches; ++i)
        {
            const int root = find (i);
            if (number[(size_t) root] < 0)
            {
                number[(size_t) root] = count++;
                rim.push_back (0);
            }
            number[(size_t) i] = number[(size_t) root];
        }
        for (const auto& band : bands)
            for (size_t i = 0; i < band.rim.size(); ++i)
                rim[(size_t) number[(size_t) band.firstPatch + i]] += band.rim[i];

        std::vector<uint8_t> kept ((size_t) count);
        int keptCount = 0, longest = 0;
        for (int i = 0; i < count; ++i)
        {
            kept[(size_t) i] = rim[(size_t) i] >= minimumRim ? 1 : 0;
            keptCount += kept[(size_t) i];
            if (rim[(size_t) i] > rim[(size_t) longest])
                longest = i;
        }
        if (keptCount == 0)
        {
            kept[(size_t) longest] = 1;
            keptCount = 1;
        }

        // Dissolved patches grow in from the kept ones around them, nearest first: a breadth-
        // first walk from every kept pixel in scan order, of which only those beside a dissolved
        // pixel ever reach one (each band lists its own, in order).
        std::vector<uint8_t> done (n);
        std::vector<std::vector<size_t>> starts (bands.size());
        if (! eachBand ([&] (Band& band, RenderContext*)
                        {
                            const auto [begin, end] = pixelsOf (band);
                            for (size_t p = begin; p < end; ++p)
                                done[p] = kept[(size_t) number[(size_t) band.firstPatch + label[p]]];
                            return true;
                        }))
            return {};
        if (keptCount < count
            && ! eachBand ([&] (Band& band, RenderContext*)
                           {
                               auto& mine = starts[(size_t) (&band - bands.data())];
                               const auto [begin, end] = pixelsOf (band);
                               for (size_t p = begin; p < end; ++p)
                               {
                                   if (! done[p])
                                       continue;
                                   const int x = (int) (p % (size_t) w), y = (int) (p / (size_t) w);
                                   if ((x + 1 < w && ! done[p + 1]) || (x > 0 && ! done[p - 1])
                                       || (y > 0 && ! done[p - (size_t) w]) || (y + 1 < h && ! done[p + (size_t) w]))
                                       mine.push_back (p);
                               }
                               return true;
                           }))
            return {};

        std::vector<size_t> queue;
        for (const auto& mine : starts)
            queue.insert (queue.end(), mine.begin(), mine.end());
        for (size_t head = 0; head < queue.size(); ++head)
        {
            const size_t p = queue[head];
            const int x = (int) (p % (size_t) w), y = (int) (p / (size_t) w);
            auto grow = [&] (bool inside, size_t q)
            {
                if (inside && ! done[q])
                {
                    done[q] = 1;
                    index[q] = index[p];
                    queue.push_back (q);
                }
            };
            grow (x + 1 < w, p + 1);
            grow (x > 0, p - 1);
            grow (y > 0, p - (size_t) w);
            grow (y + 1 < h, p + (size_t) w);
        }

        regions.width = w;
        regions.height = h;
        regions.colours = std::move (colours);
        regions.index = std::move (index);
        regions.regionCount = count;
        regions.keptCount = keptCount;
        return regions;
    }

    bool fillCutoutRegions (XImage& dst, const CutoutRegions& regions, float smoothing, float scale,
                            int workers, RenderContext* context)
    {
        const int W = dst.getWidth(), H = dst.getHeight(), w = regions.width, h = regions.height;
        const size_t k = regions.colours.size();
        if (W <= 0 || H <= 0 || w <= 0 || h <= 0 || k == 0 || ! (scale > 0.0f))
            return true;

        // Where each output column and row falls between region pixels (pixel centres matched).
        struct Tap { int i0, i1; float f; };
        auto taps = [scale] (int count, int size)
        {
            std::vector<Tap> t ((size_t) count);
            for (int i = 0; i < count; ++i)
            {
                const float u = juce::jlimit (0.0f, (float) (size - 1), ((float) i + 0.5f) / scale - 0.5f);
                const int i0 = juce::jmin (size - 1, (int) u);
                t[(size_t) i] = { i0, juce::jmin (size - 1, i0 + 1), u - (float) i0 };
            }
            return t;
        };
        const auto columns = taps (W, w), rows = taps (H, h);
        constexpr int bandRows = 16;
        const int bands = (H + bandRows - 1) / bandRows;

        if (k == 1 || k > maximumSmoothedColours)
        {
            return inParallel (bands, workers, context, [&] (int band)
            {
                for (int y = band * bandRows; y < juce::jmin (H, (band + 1) * bandRows); ++y)
                {
                    auto* out = dst.getLine (y);
                    const auto* line = regions.index.data() + (size_t) rows[(size_t) y].i0 * (size_t) w;
                    for (int x = 0; x < W; ++x)
                        out[x] = regions.colours[line[columns[(size_t) x].i0]];
                }
            });
        }

        // Each colour's share of the pixels, rounded by the blur; then per region pixel the
        // leading colour and its lead over the next.
        const size_t n = (size_t) w * (size_t) h;
        const int radius = juce::jmax (0, (int) std::lround (smoothing - 0.5f));
        std::vector<std::vector<float>> fields (k);
        bool blurred = inParallel ((int) k, workers, context, [&] (int c)
        {
            auto& f = fields[(size_t) c];
            f.resize (n);
            for (size_t p = 0; p < n; ++p)
                f[p] = regions.index[p] == c ? 1.0f : 0.0f;
        });
        if (blurred && radius > 0)
        {
            // Every colour's rows, then every colour's columns, in pieces of a few lines.
            constexpr int linesPerPiece = 16;
            const int rowPieces = (h + linesPerPiece - 1) / linesPerPiece, columnPieces = (w + linesPerPiece - 1) / linesPerPiece;
            blurred = inParallel ((int) k * rowPieces, workers, context, [&] (int i)
                      {
                          const int y0 = (i % rowPieces) * linesPerPiece;
                          FieldBlur (radius, w).rows (fields[(size_t) (i / rowPieces)], w, y0, juce::jmin (h, y0 + linesPerPiece));
                      })
                   && inParallel ((int) k * columnPieces, workers, context, [&] (int i)
                      {
                          const int x0 = (i % columnPieces) * linesPerPiece;
                          FieldBlur (radius, h).columns (fields[(size_t) (i / columnPieces)], w, h, x0, juce::jmin (w, x0 + linesPerPiece));
                      });
        }
        if (! blurred)
            return false;

        std::vector<uint16_t> best (n);
        std::vector<float> lead (n);
        const bool ranked = inParallel (h, workers, context, [&] (int row)
        {
            for (size_t p = (size_t) row * (size_t) w; p < (size_t) (row + 1) * (size_t) w; ++p)
            {
                float a = -1.0f, b = -1.0f;
                uint16_t ia = 0;
                for (size_t c = 0; c < k; ++c)
                {
                    const float v = fields[c][p];
                    if (v > a)
                    {
                        b = a;
                        a = v;
                        ia = (uint16_t) c;
                    }
                    else if (v > b)
                    {
                        b = v;
                    }
                }
                best[p] = ia;
                lead[p] = a - b;
            }
        });
        if (! ranked)
            return false;

        // How much a lead changes across one output pixel at a border: the blurred step's
        // steepest slope (two colours, one rising, one falling), or the plain step's. It is
        // never more than the whole step: on an output smaller than the regions a plain step
        // came to more, so no pixel was solid and every patch's inside was blended a third
        // with another colour (a small picture's cutout went darker by a fifth).
        const float sigma = std::sqrt ((float) (radius * radius + radius));
        const float perOutputPixel = juce::jmin (2.0f, radius > 0 ? 0.8f / (sigma * scale) : 2.0f / scale);

        // A cell between four region pixels whose corners share the leading colour, each by more
        // than a pixel's change, is that colour everywhere inside (what is interpolated between
        // the corners keeps the lead): its output pixels need no further look.
        std::vector<uint16_t> solid (n);
        const bool marked = inParallel (h, workers, context, [&] (int row)
        {
            const size_t r0 = (size_t) row * (size_t) w, r1 = (size_t) juce::jmin (h - 1, row + 1) * (size_t) w;
            for (int x = 0; x < w; ++x)
            {
                const size_t x1 = (size_t) juce::jmin (w - 1, x + 1);
                const size_t p00 = r0 + (size_t) x, p01 = r0 + x1, p10 = r1 + (size_t) x, p11 = r1 + x1;
                const auto c = best[p00];
                const bool same = best[p01] == c && best[p10] == c && best[p11] == c
                                   && juce::jmin (juce::jmin (lead[p00], lead[p01]), juce::jmin (lead[p10], lead[p11])) >= perOutputPixel;
                solid[p00] = same ? (uint16_t) (c + 1) : 0;
            }
        });
        if (! marked)
            return false;

        return inParallel (bands, workers, context, [&] (int band)
        {
            for (int y = band * bandRows; y < juce::jmin (H, (band + 1) * bandRows); ++y)
            {
                auto* out = dst.getLine (y);
                const auto ty = rows[(size_t) y];
                const size_t r0 = (size_t) ty.i0 * (size_t) w, r1 = (size_t) ty.i1 * (size_t) w;
                const auto* solidRow = solid.data() + r0;
                for (int x = 0; x < W; ++x)
                {
                    const auto tx = columns[(size_t) x];
                    if (const auto s = solidRow[tx.i0]; s != 0)
                    {
                        out[x] = regions.colours[(size_t) (s - 1)];
                        continue;
                    }

                    const size_t p00 = r0 + (size_t) tx.i0, p01 = r0 + (size_t) tx.i1, p10 = r1 + (size_t) tx.i0, p11 = r1 + (size_t) tx.i1;
                    float a = -1.0f, b = -1.0f;
                    size_t ia = 0, ib = 0;
                    for (size_t i = 0; i < k; ++i)
                    {
                        const auto& f = fields[i];
                        const float top = f[p00] + (f[p01] - f[p00]) * tx.f;
                        const float bottom = f[p10] + (f[p11] - f[p10]) * tx.f;
                        const float v = top + (bottom - top) * ty.f;
                        if (v > a)
                        {
                            b = a;
                            ib = ia;
                            a = v;
                            ia = i;
                        }
                        else if (v > b)
                        {
                            b = v;
                            ib = i;
                        }
                    }
                    const float t = juce::jlimit (0.5f, 1.0f, 0.5f + (a - b) / perOutputPixel);
                    out[x] = t >= 1.0f || k < 2 ? regions.colours[ia] : blendWords (regions.colours[ia], regions.colours[ib], t);
                }
            }
        });
    }
}
