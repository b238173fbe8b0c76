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

        if (! (w > 0.0f && h > 0.0f) || width <= 8 || height <= 8)
            return false;

        const float s = juce::jmin ((float) (width - 8) / w, (float) (height - 8) / h);
        auto t = juce::AffineTransform::translation (-b.getX() - w / 2.0f, -b.getY() - h / 2.0f).scaled (s);

        float cx[4] = { b.getX(), b.getRight(), b.getRight(), b.getX() };
        float cy[4] = { b.getY(), b.getY(), b.getBottom(), b.getBottom() };

        for (int i = 0; i < 4; ++i)
            t.transformPoint (cx[i], cy[i]);

        const float minX = juce::jmin (juce::jmin (cx[0], cx[1]), juce::jmin (cx[2], cx[3]));
        const float maxX = juce::jmax (juce::jmax (cx[0], cx[1]), juce::jmax (cx[2], cx[3]));
        const float minY = juce::jmin (juce::jmin (cy[0], cy[1]), juce::jmin (cy[2], cy[3]));
        const float maxY = juce::jmax (juce::jmax (cy[0], cy[1]), juce::jmax (cy[2], cy[3]));

        transform = t.translated (-minX, -minY)
                     .translated ((float) (width / 2) - (maxX - minX) / 2.0f, (float) (height / 2) - (maxY - minY) / 2.0f);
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
            juce::Graphics offscreen (coverage);
            drawing->draw (offscreen, 1.0f, t);
        }
        g.setColour (juce::Colours::black);
        g.drawImageAt (coverage, 0, 0, true);
    }
}
