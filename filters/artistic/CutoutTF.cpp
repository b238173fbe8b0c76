#include "filters/artistic/CutoutTF.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/PaletteKernels.h"

namespace quill
{
    CutoutTF::CutoutTF (const juce::String& name, const juce::String& description)
        : BuiltInFilter (name, description)
    {
        initialize();
    }

    void CutoutTF::declareProperties()
    {
        numberOfColours = declareInt ("Number of colors", 3, 2, 16);
        formSimplification = declareInt ("Form simplification", 10, 2, 20);
        edgeSimplification = declareInt ("Edge simplification", 30, 2, 100);
    }

    juce::Point<int> CutoutTF::workingSize (int width, int height, float& d)
    {
        d = (float) juce::jmin (width, height) * 0.001953125f;
        const double pixels = (double) width * height;
        if (d <= 0.0f || pixels / ((double) d * d) > (double) maximumWorkingPixels)
            d = (float) std::sqrt (pixels / (double) maximumWorkingPixels);
        if (d <= 0.0f)
            d = 1.0f;
        return { juce::jmax (1, (int) ((float) width / d)), juce::jmax (1, (int) ((float) height / d)) };
    }

    namespace
    {
        /** Every pixel whose four neighbours all have its colour keeps it; the others, and
            everything beyond the border, become transparent black. */
        bool keepInterior (const XImage& from, XImage& to, RenderContext* context)
        {
            const int w = from.getWidth(), h = from.getHeight();
            auto at = [&] (int x, int y) -> uint32_t { return x < 0 || y < 0 || x >= w || y >= h ? 0u : from.getLine (y)[x]; };
            for (int y = 0; y < h; ++y)
            {
                auto* out = to.getLine (y);
                for (int x = 0; x < w; ++x)
                {
                    if (y % 10 == 0 && x % 10 == 0 && RenderContext::isCancelled (context))
                        return false;
                    const auto c = at (x, y);
                    out[x] = at (x + 1, y) == c && at (x - 1, y) == c && at (x, y - 1) == c && at (x, y + 1) == c ? c : 0u;
                }
            }
            return true;
        }
    }

    std::vector<CutoutTF::Outline> CutoutTF::traceOutlines (const XImage& mapped, int n, RenderContext* context)
    {
        const int w = mapped.getWidth(), h = mapped.getHeight();
        XImage regions (w, h, false), rims (w, h, false);
        if (! keepInterior (mapped, regions, context))
            return {};

        // The rim: the pixels of the interiors that touch something else.
        copyPixels (&rims, &regions, nullptr);
        for (int y = 0; y < h; ++y)
        {
            auto* out = rims.getLine (y);
            for (int x = 0; x < w; ++x)
            {
                const auto c = regions.getLine (y)[x];
                auto at = [&] (int px, int py) -> uint32_t { return px < 0 || py < 0 || px >= w || py >= h ? 0u : regions.getLine (py)[px]; };
                if (at (x + 1, y) == c && at (x - 1, y) == c && at (x, y - 1) == c && at (x, y + 1) == c)
                    out[x] = 0u;
            }
        }

        // Walk each rim, erasing what is visited: right, up, left, down, then the diagonals.
        static constexpr int dx[] = { 1, 0, -1, 0, -1, 1, 1, -1 };
        static constexpr int dy[] = { 0, -1, 0, 1, -1, -1, 1, 1 };
        std::vector<Outline> traced;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                if (y % 10 == 0 && x % 10 == 0 && RenderContext::isCancelled (context))
                    return {};
                const auto m = rims.getLine (y)[x];
                if (m == 0)
                    continue;

                Outline outline;
                outline.colour = juce::Colour (unpremultiplyARGB (m));
                int px = x, py = y;
                for (bool moved = true; moved;)
                {
                    moved = false;
                    for (int d = 0; d < 8; ++d)
                    {
                        for (;;)
                        {
                            const int nx = px + dx[d], ny = py + dy[d];
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || rims.getLine (ny)[nx] != m)
                                break;
                            outline.points.push_back ({ (float) px, (float) py });
                            rims.getLine (py)[px] = 0u;
                            px = nx;
                            py = ny;
                            moved = true;
                        }
                    }
                }
                if (outline.points.size() >= 40)
                    traced.push_back (std::move (outline));
            }
        }

        // Smoothing: runs of n points averaged; short rims vanish.
        std::vector<Outline> smoothed;
        const size_t run = (size_t) juce::jmax (1, n);
        for (auto& o : traced)
        {
            if (o.points.size() < 4 * run)
                continue;
            Outline s;
            s.colour = o.colour;
            for (size_t start = 0; start < o.points.size(); start += run)
            {
                const size_t end = juce::jmin (o.points.size(), start + run);
                float sx = 0.0f, sy = 0.0f;
                for (size_t i = start; i < end; ++i)
                {
                    sx += o.points[i].x;
                    sy += o.points[i].y;
                }
                s.points.push_back ({ sx / (float) (end - start), sy / (float) (end - start) });
            }
            s.points.push_back (o.points.back());
            smoothed.push_back (std::move (s));
        }
        return smoothed;
    }

    int CutoutTF::process (RenderContext* context)
    {
        FrameSteps steps;
        steps.stopWhenCancelledOnEntry = true;
        return processFrame (context, steps, [this, context] (FilterWork& work)
        {
            const int W = work.result->getWidth(), H = work.result->getHeight();
            float d = 1.0f;
            const auto size = workingSize (W, H, d);
            auto working = work.result->createCopy (size.x, size.y, juce::Graphics::mediumResamplingQuality, nullptr);
            work.result.reset();
            if (working == nullptr)
            {
                work.stop (noImage);
                return 0;
            }
            if (RenderContext::isCancelled (context))
                return 0;

            // The analysis covers the whole working copy, whatever its size against the output.
            auto sub = context != nullptr ? context->createSubContext (working->getBounds()) : RenderContext (nullptr, working->getBounds());
            juce::Array<juce::Colour> colours;
            extractPalette (&sub, *working, colours, numberOfColours.value(), learningPalette);
            XPalette::Ptr palette (new XPalette());
            palette->setColours (colours);
            mapToPalette (working.get(), palette.get(), formSimplification.value(), false, &sub);
            if (RenderContext::isCancelled (context))
                return 0;

            const auto outlines = traceOutlines (*working, edgeSimplification.value(), &sub);
            working.reset();
            if (RenderContext::isCancelled (context))
                return 0;

            work.result = std::make_unique<XImage> (W, H, true);
            auto view = work.result->getImage();
            juce::Graphics g (view);
            for (size_t i = 0; i < outlines.size(); ++i)
            {
                if (i % 2 == 0 && RenderContext::isCancelled (context))
                    return 0;
                const auto& o = outlines[i];
                juce::Path path;
                path.startNewSubPath (o.points[0] * d);
                for (size_t k = 1; k + 1 < o.points.size(); ++k)
                    path.lineTo (o.points[k] * d);
                path.closeSubPath();
                g.setColour (o.colour);
                g.fillPath (path);
            }
            return 0;
        });
    }

    int CutoutTF::runOnTestImage (XImage& image)
    {
        for (int i = 0; i < 10; ++i)
            invertColours (&image, nullptr);
        return 10;
    }
}
