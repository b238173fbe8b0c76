/*
 * Stores a display object's transform before announcing it, and finds the editor through whichever
 * surface holds the object.
 */
#include "ui/editor/DisplayObject.h"
#include "ui/editor/DrawingSurface.h"

namespace quill
{
    void DisplayObject::setTransform (const juce::AffineTransform& newTransform)
    {
        transform = newTransform;
        transformChanged (transform);
    }

    Editor* DisplayObject::getEditor() const noexcept
    {
        return surface != nullptr ? surface->getEditor() : nullptr;
    }
}
