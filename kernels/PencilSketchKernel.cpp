#include "kernels/PencilSketchKernel.h"
#include "kernels/EdgeKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/VectorField2D.h"
#include <cmath>

namespace quill
{
    namespace
    {
        /** The HSB brightness byte: the colour with no saturation, read as its red byte. */
        int brightnessByte (juce::Colour c)
        {
            return (int) c.withSaturation (0.0f).getRed();
        }

        /** Half offsets of a stroke: a part of a pixel becomes a whole one, so that no stroke
            collapses to a dot. */
        float atLeastOnePixel (float v)
        {
            if (v > 0.0f && v < 1.0f)  return 1.0f;
            if (v < 0.0f && v > -1.0f) return -1.0f;
            return v;
        }

        /** Strokes the quadratic curve from a through control to b in the colour. The clip is
            narrowed to the stroke first: the renderer's edge table spans the whole clip, which for
            a short stroke on a large canvas would cost a row of work for every canvas row. */
        void drawStroke (juce::Graphics& g, const juce::PathStrokeType& type, juce::Point<float> a,
                         juce::Point<float> control, juce::Point<float> b, juce::Colour colour)
        {
            juce::Path path;
            path.startNewSubPath (a);
            path.quadraticTo (control, b);

            const auto reach = type.getStrokeThickness() + 2.0f;
            const auto box = juce::Rectangle<float> (a, b).getUnion (juce::Rectangle<float> (control, control)).expanded (reach);

            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (box.getSmallestIntegerContainer());
            g.setColour (colour);
            g.strokePath (path, type);
        }
    }

    int drawPencilSketch (XImage* image, const PencilSketchSettings& s, RenderContext* context)
    {
        if (image == nullptr)
            return KernelResult::nullInput;

        const int width = image->getWidth(), height = image->getHeight();
        const float scale = s.scale;

        XImage canvas (width, height, false);
        if (! canvas.hasData())
            return KernelResult::failed;
        fillImage (canvas, s.paper, nullptr);
        const auto paperWord = canvas.getPixelWord (0, 0);

        std::unique_ptr<XImage> angles;
        if (s.directions == nullptr)
        {
            angles = XImage::copy (image, nullptr);
            if (angles == nullptr)
                return KernelResult::failed;
            boxBlur (angles.get(), (int) ((float) s.directionFiltering * scale), nullptr);
        }

        PseudoRandomTable random (s.seed, 1.0);

        const auto area = RenderContext::getArea (context).value_or (juce::Rectangle<int> (width, height));
        const int ax = area.getX(), ay = area.getY();
        const float x1 = (float) area.getRight(), y1 = (float) area.getBottom();
        const int passes = juce::jmax (0, s.passes);
        juce::Graphics g (canvas.getImage());
        const juce::PathStrokeType stroke (s.lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

        for (int pass = 0; pass < passes; ++pass)
        {
            const float o = (float) ((passes - pass) * (6 - s.coverage));
            const float p = juce::jmax (o * scale, 1.0f) * 0.5f;
            const float stepX = juce::jmax (p, 1.0f), stepY = juce::jmax (p, 1.0f) + 1.0f;
            const int len = s.lineLength * (passes - pass);
            const float L = (float) len;

            for (int row = (int) ((float) ay / stepY); (float) row <= y1 / stepY; ++row)
            {
                // Grid positions are taken on the canvas (floor, not truncation towards the
                // image's corner), so that a point has one place whatever the image's offset.
                const int ty = (int) std::floor ((float) row * stepY) - ay;
                const int firstColumn = (int) std::nearbyint ((float) ax / stepX), lastColumn = (int) std::nearbyint (x1 / stepX);

                for (int column = firstColumn; column <= lastColumn; ++column)
                {
                    if ((column & 1) == 0 && RenderContext::isCancelled (context))
                        return KernelResult::ok;

                    const int tx = (int) std::floor ((float) column * stepX) - ax;
                    const float r = random.floatAt ((int) ((float) (ax + tx) * scale), (int) ((float) (ay + ty) * scale));
                    const int jitter = (int) (5.0f * scale * r);
                    const int px = (int) ((float) (tx + jitter) - 2.0f * scale);
                    const int py = (int) ((float) (ty + jitter) - 2.0f * scale);

                    if (r > (float) s.density / 100.0f)
                        continue;

                    float a;
                    if (s.directions != nullptr)
                    {
                        const auto v = s.directions->getVector (px, py);
                        a = std::atan2 (v.x, v.y);
                    }
                    else
                    {
                        a = edgeAngleAt (*angles, px, py);
                    }

                    const float hx = atLeastOnePixel (std::sin (a) * L * 0.5f), hy = atLeastOnePixel (std::cos (a) * L * 0.5f);
                    const juce::Point<float> plus ((float) px + hx, (float) py + hy), minus ((float) px - hx, (float) py - hy);

                    if (s.colouredPencils)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (g, stroke, plus, control, minus, image->getPixelAt (px, py));
                        continue;
                    }

                    const int bi = brightnessByte (image->getPixelAt (px, py));
                    const auto canvasColour = canvas.getPixelAt (px, py);
                    const int bc = brightnessByte (canvasColour);

                    if (std::abs (bc - bi) <= s.contrast)
                        continue;

                    if (bi < bc)
                    {
                        const auto control = juce::Line<float> (plus, minus).getPointAlongLine (L * 0.5f, L * s.curvature * (1.0f - r));
                        drawStroke (g, stroke, plus, control, minus, s.darkInk);
                    }
                    else if (s.useLightInk && juce::isPositiveAndBelow (px, width) && juce::isPositiveAndBelow (py, height)
                              && canvas.getPixelWord (px, py) == paperWord)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (g, stroke, plus, control, minus, s.lightInk);
                    }
                }

                RenderContext::reportProgress (context, area.getWidth());
            }
        }

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        copyImageArea (image, 0, 0, &canvas, 0, 0, width, height, nullptr);
        return KernelResult::ok;
    }
}
