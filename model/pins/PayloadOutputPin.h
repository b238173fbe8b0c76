#pragma once

#include "model/pins/OutputPin.h"

namespace quill
{
    /** The common part of the output pins whose payload is one whole object that the filter sets
        at once (curve, palette, strokes, mesh): the pin keeps a picture of the payload, and its
        area is the picture's rectangle once a payload is published.

        The pin starts dirty without area. The first pull of its data makes the owner calculate
        while the pin lock is held, so that other threads wait for the payload rather than see a
        half-made one; publishing gives the pin the picture's area, with nothing invalid, not dirty.
        An invalidation from upstream makes it dirty again, and the next pull recalculates.
    */
    class PayloadOutputPin : public OutputPin
    {
    public:
        PayloadOutputPin (GenericFilter* owner, const juce::String& name);
        ~PayloadOutputPin() override;

        /** Under the pin lock: calculates the owner when dirty, then answers the part of the picture
            under the rectangle (area coordinates); null without picture, area or overlap. */
        std::unique_ptr<XImage> getResult (const Area& rectangle) override;

        /** A copy of the picture at its own size; null without picture. */
        std::unique_ptr<XImage> getImage() override;

        /** The picture itself. */
        XImage* getOwnedImage() override;

    protected:
        /** Under the pin lock: when the pin is dirty, its owner calculates its whole output. */
        void calculateWhenDirty();

        /** After a publish: the area becomes the picture's rectangle, nothing is invalid, the pin is
            not dirty, the version rises; output pin 0 tells its owner when asked. Nothing without
            picture. Called under the pin lock. */
        void showPicture (bool tellOwner);

        /** The picture shown (owned by the pin, or for curves by the payload), or null. */
        XImage* picture = nullptr;

        /** A picture the pin owns becomes the one shown. */
        void setOwnedPicture (std::unique_ptr<XImage> newPicture);

        /** Drops the picture (deleting it when the pin owns it). */
        void dropPicture();

        /** True while the render pipeline stops rendering: whole payloads published then are dropped. */
        static bool isPipelineCancelled();

    private:
        std::unique_ptr<XImage> ownedPicture;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PayloadOutputPin)
    };

    /** A new image of the overlap of the area and the rectangle, holding the picture's pixels at the
        overlap's position (the picture addressed in area coordinates); null when any of them is
        missing or they do not overlap. */
    std::unique_ptr<XImage> copyImageInArea (const XImage* picture, const std::optional<juce::Rectangle<int>>& area,
                                             const std::optional<juce::Rectangle<int>>& rectangle);
}
