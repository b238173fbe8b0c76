/*
 * Keeps the displayed source and the shared location in step: setLocation() moves the object, and
 * transformChanged() writes the object's movements back to the location.
 */
#include "painting/CloningSourceObject.h"

namespace quill
{
    CloningSourceObject::~CloningSourceObject() = default;

    void CloningSourceObject::setLocation (CloningSourceLocation* given)
    {
        if (given == nullptr)
            return;

        syncing = true;

        if (location != nullptr)
        {
            location->copyFrom (*given);
            syncing = false;
            setTransform (given->transform);
        }
        else
        {
            location = given;
            setTransform (given->transform);
            syncing = false;
        }
    }

    void CloningSourceObject::setSourceImage (XImage* displayCopy, XImage* source)
    {
        setImage (displayCopy);
        // Resetting a unique_ptr to the pointer it already holds would delete the image still in
        // use.
        if (source != sourceImage.get())
            sourceImage.reset (source);
    }

    void CloningSourceObject::transformChanged (const juce::AffineTransform& newTransform)
    {
        if (! syncing && location != nullptr)
            location->transform = newTransform;
    }
}
