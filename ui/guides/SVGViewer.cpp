/*
 * Draws a borrowed drawing as a black silhouette, scaled and centred by fitTransform, with a
 * border that appears only while a drawing is set.
 */
#include "ui/guides/SVGViewer.h"

namespace quill
{
    void SVGViewer::setDrawing (juce::Drawable* newDrawing)
    {
        drawing = newDrawing;
        repaint();
    }

    bool SVGViewer::fitTransform (juce::Rectangle<float> b, int width, int height, juce::AffineTransform& transform)
    {
        const float w = b.getWidth(), h = b.getHeight();

        // Written as a negated test so that NaN sizes fail it as well.
        if (! (w > 0.0f && h > 0.0f) || width <= 8 || height <= 8)
            return false;

        // The smaller ratio keeps the whole drawing inside. Bounds of 100 x 50 in a 404 x 404 view
        // give min (3.96, 7.92) = 3.96, so 396 x 198 pixels placed at (4, 103).
        const float s = juce::jmin ((float) (width - 8) / w, (float) (height - 8) / h);
        auto t = juce::AffineTransform::translation (-b.getX() - w / 2.0f, -b.getY() - h / 2.0f).scaled (s);

        const auto placed = b.transformedBy (t);
        transform = t.translated (-placed.getX(), -placed.getY())
                     .translated ((float) (width / 2) - placed.getWidth() / 2.0f, (float) (height / 2) - placed.getHeight() / 2.0f);
        return true;
    }

    void SVGViewer::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0x00FFFFFFu));

        if (drawing == nullptr)
            return;

        g.setColour (borderColour);
        g.drawRect (getLocalBounds(), borderThickness);

        juce::AffineTransform t;

        if (! fitTransform (drawing->getDrawableBounds(), getWidth(), getHeight(), t))
            return;

        // In black whatever colours the drawing has: drawn offscreen, then its coverage filled.
        juce::Image coverage (juce::Image::ARGB, getWidth(), getHeight(), true);
        {
            // The block ends this context before the image is read.
            juce::Graphics offscreen (coverage);
            drawing->draw (offscreen, 1.0f, t);
        }
        g.setColour (juce::Colours::black);
        g.drawImageAt (coverage, 0, 0, true);
    }
}
