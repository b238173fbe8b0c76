/*
 * Paints the canvas beneath a linked image object, limited to the part of the image that the
 * surface shows.
 */
#include "ui/editor/CanvasObject.h"
#include "ui/editor/DrawingSurface.h"

namespace quill
{
    juce::Rectangle<float> CanvasObject::getBounds() const
    {
        return imageObject != nullptr ? imageObject->getBounds() : juce::Rectangle<float>();
    }

    void CanvasObject::paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float*)
    {
        if (canvasInfo == nullptr || imageObject == nullptr || surface == nullptr)
            return;
        const auto* shown = imageObject->getImage();
        if (shown == nullptr)
            return;

        // The object's own transform applies first and the view second, so the visible area comes
        // out in surface pixels.
        const auto d = transform.followedBy (viewTransform);
        const auto area = VisibleImageArea::find ({ (float) shown->getWidth(), (float) shown->getHeight() }, d,
                                                  surface->getLocalBounds().toFloat());
        const auto destination = area.destination.toNearestInt();
        // The checkerboard has its own switch and is still drawn while the canvas is hidden.
        if (checkerboard)
            fillCheckerboard (g, destination);
        if (! destination.isEmpty() && canvasVisible)
            canvasInfo->paintCanvas (owner, g, viewTransform, destination, area.source.toNearestInt());
    }
}
