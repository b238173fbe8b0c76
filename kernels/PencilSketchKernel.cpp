#include "kernels/PencilSketchKernel.h"
#include "kernels/EdgeKernels.h"
#include "kernels/NeighbourhoodKernels.h"
#include "foundation/PseudoRandomTable.h"
#include "foundation/VectorField2D.h"
#include <cmath>
#include <optional>

namespace quill
{
    namespace
    {
        /** The HSB brightness byte: the colour with no saturation, read as its red byte. */
        int brightnessByte (juce::Colour c)
        {
            return (int) c.withSaturation (0.0f).getRed();
        }

        /** Reads an image with positions clamped into it. The grid's jitter, the stroke's shift
            and the edge angle's neighbours reach a few pixels past the picture, where a plain read
            gives transparent black: every point there looked darker than the paper and drew a
            dark stroke, a line along each edge of the picture and of each piece it is drawn in. */
        class ClampedReader : public ImageInterface
        {
        public:
            explicit ClampedReader (const XImage& source) : image (source) {}
            juce::Colour getPixelAt (int x, int y) const override
            {
                return image.getPixelAt (juce::jlimit (0, image.getWidth() - 1, x), juce::jlimit (0, image.getHeight() - 1, y));
            }
            juce::Colour getPixelAtClamped (int x, int y) const override   { return getPixelAt (x, y); }
            int getWidth() const override                                   { return image.getWidth(); }
            int getHeight() const override                                  { return image.getHeight(); }

        private:
            const XImage& image;
        };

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

        // The canvas reaches a stroke's length past the image on every side, so that the points
        // there draw and see their own strokes as the points inside do (their colours read at the
        // nearest edge pixel): without them the pixels along the edges got strokes from one side
        // only, and reads past the image gave transparent black, which drew dark lines there.
        const int passes = juce::jmax (0, s.passes);
        const int pad = (int) std::ceil ((float) (s.lineLength * passes) * 0.5f + 5.0f * scale + s.lineWidth) + 3;
        XImage canvas (width + 2 * pad, height + 2 * pad, false);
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
        const ClampedReader picture (*image);
        std::optional<ClampedReader> blurred;
        if (angles != nullptr)
            blurred.emplace (*angles);

        const auto area = RenderContext::getArea (context).value_or (juce::Rectangle<int> (width, height));
        const int ax = area.getX(), ay = area.getY();
        const float x1 = (float) area.getRight(), y1 = (float) area.getBottom();
        juce::Graphics g (canvas.getImage());
        g.setOrigin ({ pad, pad });
        const juce::PathStrokeType stroke (s.lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

        for (int pass = 0; pass < passes; ++pass)
        {
            const float o = (float) ((passes - pass) * (6 - s.coverage));
            const float p = juce::jmax (o * scale, 1.0f) * 0.5f;
            const float stepX = juce::jmax (p, 1.0f), stepY = juce::jmax (p, 1.0f) + 1.0f;
            const int len = s.lineLength * (passes - pass);
            const float L = (float) len;

            // Points a stroke's reach beyond the image draw too (see the canvas).
            const float reach = L * 0.5f + 5.0f * scale + 2.0f;
            const int firstRow = (int) std::floor (((float) ay - reach) / stepY);
            const int firstCounted = (int) ((float) ay / stepY);
            for (int row = firstRow; (float) row <= (y1 + reach) / stepY; ++row)
            {
                // Grid positions are taken on the canvas (floor, not truncation towards the
                // image's corner), so that a point has one place whatever the image's offset.
                const int ty = (int) std::floor ((float) row * stepY) - ay;
                const int firstColumn = (int) std::nearbyint (((float) ax - reach) / stepX), lastColumn = (int) std::nearbyint ((x1 + reach) / stepX);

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
                        a = edgeAngleAt (*blurred, px, py);
                    }

                    const float hx = atLeastOnePixel (std::sin (a) * L * 0.5f), hy = atLeastOnePixel (std::cos (a) * L * 0.5f);
                    const juce::Point<float> plus ((float) px + hx, (float) py + hy), minus ((float) px - hx, (float) py - hy);

                    if (s.colouredPencils)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (g, stroke, plus, control, minus, picture.getPixelAt (px, py));
                        continue;
                    }

                    const int bi = brightnessByte (picture.getPixelAt (px, py));
                    const int bc = brightnessByte (canvas.getPixelAt (px + pad, py + pad));

                    if (std::abs (bc - bi) <= s.contrast)
                        continue;

                    if (bi < bc)
                    {
                        const auto control = juce::Line<float> (plus, minus).getPointAlongLine (L * 0.5f, L * s.curvature * (1.0f - r));
                        drawStroke (g, stroke, plus, control, minus, s.darkInk);
                    }
                    else if (s.useLightInk && juce::isPositiveAndBelow (px + pad, canvas.getWidth())
                              && juce::isPositiveAndBelow (py + pad, canvas.getHeight()) && canvas.getPixelWord (px + pad, py + pad) == paperWord)
                    {
                        const auto control = juce::Line<float> (minus, plus).getPointAlongLine (L * 0.5f, L * s.curvature);
                        drawStroke (g, stroke, plus, control, minus, s.lightInk);
                    }
                }

                if (row >= firstCounted && (float) row <= y1 / stepY)
                    RenderContext::reportProgress (context, area.getWidth());
            }
        }

        if (RenderContext::isCancelled (context))
            return KernelResult::ok;

        copyImageArea (image, 0, 0, &canvas, pad, pad, width, height, nullptr);
        return KernelResult::ok;
    }
}
