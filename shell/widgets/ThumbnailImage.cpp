/*
 * Fits an image into the component's bounds and paints in layers: fill, frame, image, label. paint
 * asks getImageArea for the rectangle on each call, so it follows the current bounds and highlight
 * state. Without an image only the fill and the empty text can appear.
 */
#include "shell/widgets/ThumbnailImage.h"

namespace quill
{
    ThumbnailImage::ThumbnailImage (int w, int h, bool keep) : preferredWidth (w), preferredHeight (h), keepAspectRatio (keep) {}
    ThumbnailImage::~ThumbnailImage() = default;

    void ThumbnailImage::setImage (std::unique_ptr<XImage> newImage)
    {
        image = std::move (newImage);
        repaint();
    }

    juce::Rectangle<float> ThumbnailImage::getImageArea() const
    {
        // The size checks also keep the scale below from dividing by zero.
        if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
            return {};
        const float areaW = (float) (highlighted ? getWidth() - 4 : getWidth());
        const float areaH = (float) (highlighted ? getHeight() - 4 : getHeight());
        if (! keepAspectRatio)
            return { 2.0f, 2.0f, areaW, areaH };

        // The tighter side decides: highlighted bounds of 104 x 84 leave 100 x 80, so a 200 x 100
        // image scales by 0.5 to 100 x 50 and, centred, lands at (2, 17).
        const float scale = juce::jmin (areaW / (float) image->getWidth(), areaH / (float) image->getHeight());
        const float w = (float) image->getWidth() * scale, h = (float) image->getHeight() * scale;
        const float dx = placement == 1 ? 0.0f : (float) juce::roundToInt ((areaW - w) / 2.0f);
        const float dy = placement == 1 ? 0.0f : (float) juce::roundToInt ((areaH - h) / 2.0f);
        return { dx + 2.0f, dy + 2.0f, w, h };
    }

    void ThumbnailImage::paint (juce::Graphics& g)
    {
        if (background != juce::Colours::black)
            g.fillAll (background);

        if (image == nullptr)
        {
            if (emptyText.isNotEmpty())
            {
                g.setColour (juce::Colours::black);
                g.drawFittedText (emptyText, getLocalBounds(), juce::Justification::centred, 3, 0.5f);
            }
            return;
        }

        if (highlighted)
        {
            g.setColour (juce::Colour (0xff00008b));
            g.drawRoundedRectangle (getLocalBounds().toFloat(), 5.0f, 1.0f);
        }
        g.drawImage (image->getImage(), getImageArea());

        if (label.isNotEmpty())
        {
            g.setColour (juce::Colours::black);
            // A 10-pixel strip ending one pixel above the bottom edge, drawn last so that it stays
            // readable over the image.
            g.drawText (label, 1, getHeight() - 11, getWidth() - 2, 10, juce::Justification::centred, true);
        }
    }
}
