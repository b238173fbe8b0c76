#include "graph/RenderVirtualTarget.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    RenderVirtualTarget::RenderVirtualTarget (std::unique_ptr<XImage> initialImage)
        : image (std::move (initialImage))
    {
    }

    RenderVirtualTarget::~RenderVirtualTarget() = default;

    void RenderVirtualTarget::tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin*)
    {
        const juce::ScopedLock sl (imageLock);

        if (image == nullptr || tileImage == nullptr || tileRect.isEmpty() || ! image->hasData() || ! tileImage->hasData())
            return;

        auto target = image->getImage();
        const auto cleared = tileRect.getIntersection (image->getBounds());
        if (! cleared.isEmpty())
            target.clear (cleared);

        juce::Graphics g (target);
        g.drawImageAt (tileImage->getImage(), tileRect.getX(), tileRect.getY());
    }

    void RenderVirtualTarget::renderStarted (int width, int height, int, OutputPin*)
    {
        const juce::ScopedLock sl (imageLock);

        if (image != nullptr && image->getWidth() == width && image->getHeight() == height)
            return;

        image.reset();
        image = std::make_unique<XImage> (width, height, true);
    }

    void RenderVirtualTarget::renderReset()
    {
        const juce::ScopedLock sl (imageLock);
        image.reset();
        image = createWarningImage (320, 320);
    }

    std::unique_ptr<XImage> RenderVirtualTarget::takeImage()
    {
        const juce::ScopedLock sl (imageLock);
        return std::move (image);
    }

    std::unique_ptr<XImage> RenderVirtualTarget::copyImage() const
    {
        const juce::ScopedLock sl (imageLock);
        return XImage::copy (image.get(), nullptr);
    }

    bool RenderVirtualTarget::hasImage() const
    {
        const juce::ScopedLock sl (imageLock);
        return image != nullptr;
    }

    juce::Rectangle<int> RenderVirtualTarget::getImageBounds() const
    {
        const juce::ScopedLock sl (imageLock);
        return image != nullptr ? image->getBounds() : juce::Rectangle<int>();
    }
}
