#pragma once

#include "painting/CloningSourceLocation.h"
#include "ui/editor/ICloningSourceHolder.h"
#include "ui/editor/ImageObject.h"

namespace quill
{
    /** The cloning source shown on the canvas (named "cloningsource", on layer 2): moving or
        scaling it moves the location every cloning stroke shares. */
    class CloningSourceObject : public ImageObject, public ICloningSourceHolder
    {
    public:
        static constexpr const char* objectName = "cloningsource";

        CloningSourceObject()  { name = objectName; }
        ~CloningSourceObject() override;

        /** Takes the given location's values: the first one given is held from then on and takes
            the values of later ones, so everyone who holds it sees the change. */
        void setLocation (CloningSourceLocation* location);

        /** Shows the display copy (owned) and keeps the source image (owned; the previous one is
            deleted). */
        void setSourceImage (XImage* displayCopy, XImage* source);

        void transformChanged (const juce::AffineTransform& newTransform) override;

        CloningSourceLocation* getLocation() const noexcept                  { return location.get(); }
        CloningSourceLocation* getCloningSourceLocation() const override     { return location.get(); }
        XImage* getCloningSourceData() const override                        { return sourceImage.get(); }

    private:
        CloningSourceLocation::Ptr location;
        bool syncing = false;
        std::unique_ptr<XImage> sourceImage;
    };
}
