/*
 * Draws a picture through the view by first working out which part of it is visible, then copying
 * just that part. The same clipping yields the scale and transform kept from the last paint.
 * Ownership of the picture follows a flag, while the overlay belongs to the object.
 */
#include "ui/editor/ImageObject.h"
#include "ui/editor/DrawingSurface.h"

namespace quill
{
    VisibleImageArea VisibleImageArea::find (juce::Rectangle<float> imageBounds, const juce::AffineTransform& d,
                                             juce::Rectangle<float> surfaceBounds)
    {
        VisibleImageArea area;
        // A 100 x 100 image at scale 2 on a 150 x 150 surface gives a destination of 150 x 150 and
        // a source of 75 x 75. Under rotation both are bounding boxes.
        area.destination = imageBounds.transformedBy (d).getIntersection (surfaceBounds);
        area.source = surfaceBounds.transformedBy (d.inverted()).getIntersection (imageBounds);
        return area;
    }

    void fillCheckerboard (juce::Graphics& g, juce::Rectangle<int> area)
    {
        if (area.isEmpty())
            return;
        g.setColour (juce::Colours::white);
        g.fillRect (area);
        g.setColour (juce::Colour (0xFFD3D3D3));
        for (int y = area.getY(); y < area.getBottom(); y += 8)
        {
            // Odd rows start one square further in: with the left edge at 10, grey squares begin
            // at 10 and 26, then at 18 and 34. The intersection trims squares at the right and
            // bottom edges.
            const bool oddRow = ((y - area.getY()) / 8) % 2 != 0;
            for (int x = area.getX() + (oddRow ? 8 : 0); x < area.getRight(); x += 16)
                g.fillRect (juce::Rectangle<int> (x, y, 8, 8).getIntersection (area));
        }
    }

    ImageObject::~ImageObject()
    {
        delete overlayImage;
        if (ownsImage)
            delete image;
    }

    void ImageObject::setImage (XImage* newImage)
    {
        // Passing the current picture again must not delete it. The ownership flag is unchanged
        // and applies to the new picture too.
        if (newImage != image && ownsImage)
            delete image;
        image = newImage;
    }

    void ImageObject::setOverlayImage (XImage* overlay, bool deleteOld)
    {
        if (overlay == overlayImage)
            return;
        // Without deleteOld the old pointer is simply dropped, so the caller must already hold it.
        if (deleteOld)
            delete overlayImage;
        overlayImage = overlay;
    }

    juce::Rectangle<float> ImageObject::getBounds() const
    {
        const auto* shown = getImage();
        if (shown == nullptr)
            return {};
        return juce::Rectangle<float> ((float) shown->getWidth(), (float) shown->getHeight()).transformedBy (transform);
    }

    void ImageObject::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        const auto* shown = getImage();
        if (shown == nullptr || surface == nullptr)
            return;

        // The object's own transform (its pixels to canvas pixels) comes first, then the view.
        const auto d = transform.followedBy (viewTransform);
        const auto imageBounds = juce::Rectangle<float> ((float) shown->getWidth(), (float) shown->getHeight());
        const auto area = VisibleImageArea::find (imageBounds, d, surface->getLocalBounds().toFloat());

        if (checkerboard)
            fillCheckerboard (g, area.destination.toNearestInt());

        // Also keeps the divisions below away from a zero size. The values of the last paint then
        // stay as they were, and the overlay is not drawn.
        if (area.source.getWidth() < 1.0f || area.source.getHeight() < 1.0f || area.destination.isEmpty())
            return;

        // Rounded to whole numbers: 150 over 75 gives 2, while a view shrunk to 0.4 gives 0.
        lastScaleX = juce::roundToInt (area.destination.getWidth() / area.source.getWidth());
        lastScaleY = juce::roundToInt (area.destination.getHeight() / area.source.getHeight());
        lastTransform = d;

        const auto dest = area.destination.toNearestIntEdges();
        const auto src = area.source.toNearestIntEdges();
        g.drawImage (shown->getImage(), dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                     src.getX(), src.getY(), src.getWidth(), src.getHeight());

        if (overlayImage != nullptr)
            g.drawImageAt (overlayImage->getImage(), 5, 5);
    }
}
