#pragma once

#include "ui/editor/ImageObject.h"
#include "ui/editor/IQueryCanvasInfo.h"

namespace quill
{
    /** The canvas under a picture: covers the area of a linked image object and has the owner's
        canvas information paint it, over an optional checkerboard. */
    class CanvasObject : public DisplayObject
    {
    public:
        CanvasObject (juce::Component* ownerComponent, IQueryCanvasInfo* info) noexcept
            : canvasInfo (info), owner (ownerComponent) {}

        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;

        /** The bounds of the linked image object (empty without one). */
        juce::Rectangle<float> getBounds() const override;

        /** The image object whose area the canvas covers. */
        void setImageObject (ImageObject* object) noexcept  { imageObject = object; }
        void setCanvasVisible (bool shouldBeVisible) noexcept { canvasVisible = shouldBeVisible; }
        bool isCanvasVisible() const noexcept               { return canvasVisible; }
        void setCheckerboard (bool shouldDraw) noexcept     { checkerboard = shouldDraw; }

    private:
        IQueryCanvasInfo* canvasInfo = nullptr;
        juce::Component* owner = nullptr;
        bool checkerboard = true;
        bool canvasVisible = true;
        juce::ReferenceCountedObjectPtr<ImageObject> imageObject;
    };
}
