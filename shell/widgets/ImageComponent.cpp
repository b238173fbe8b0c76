/*
 * Shows an owned picture, taken over or copied from the caller's, so the display never depends on
 * an image the caller keeps. Both the constructor and setImage obtain it through one helper, and
 * paint stretches whatever is held at that moment.
 */
#include "shell/widgets/ImageComponent.h"

namespace quill
{
    namespace
    {
        // With `takeOwnership` the caller must not delete the pointer afterwards; without it the
        // caller's image stays the caller's.
        std::unique_ptr<XImage> keepOrCopy (XImage* image, bool takeOwnership)
        {
            if (image == nullptr)
                return {};
            if (takeOwnership)
                return std::unique_ptr<XImage> (image);
            return image->createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr);
        }
    }

    ImageComponent::ImageComponent (XImage* newImage, bool border, int m, bool takeOwnership)
        : image (keepOrCopy (newImage, takeOwnership)), drawBorder (border), margin (m)
    {
    }

    ImageComponent::ImageComponent (bool border, int m)
        : drawBorder (border), margin (m)
    {
    }

    ImageComponent::~ImageComponent() = default;

    void ImageComponent::setImage (XImage* newImage, bool takeOwnership)
    {
        image.reset();
        image = keepOrCopy (newImage, takeOwnership);
        repaint();
    }

    void ImageComponent::paint (juce::Graphics& g)
    {
        if (image == nullptr)
            return;

        const juce::Graphics::ScopedSaveState state (g);
        const int w = getWidth(), h = getHeight();
        if (drawBorder)
        {
            g.setColour (juce::Colour (0xFF808080));
            g.drawRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 2.0f, 1.0f);
        }
        // The border takes one more pixel per side: margin 4 with a border gives 5, so a width of
        // 100 leaves 90 for the picture.
        const int m = drawBorder ? margin + 1 : margin;
        g.drawImage (image->getImage(), juce::Rectangle<int> (m, m, w - 2 * m, h - 2 * m).toFloat(),
                     juce::RectanglePlacement::stretchToFit);
    }
}
