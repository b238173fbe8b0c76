/*
 * Serves a payload that arrives whole, by way of one picture. A pull makes the owner calculate
 * while the pin is dirty; publishing installs a picture and then calls showPicture, which brings
 * area, invalid list and dirty flag in line with it. Readers use the plain picture pointer, while
 * ownedPicture is filled only when the pin itself must delete that image.
 */
#include "model/pins/PayloadOutputPin.h"
#include "model/filter/GenericFilter.h"
#include "foundation/RenderContext.h"

namespace quill
{
    PayloadOutputPin::PayloadOutputPin (GenericFilter* o, const juce::String& n)
        : OutputPin (o, n)
    {
    }

    PayloadOutputPin::~PayloadOutputPin() = default;

    bool PayloadOutputPin::isPipelineCancelled()
    {
        auto* state = RenderContext::getPipelineState();
        // Without a pipeline state nothing counts as cancelled.
        return state != nullptr && state->isRenderCancelled();
    }

    void PayloadOutputPin::calculateWhenDirty()
    {
        if (isDirty())
            if (auto* o = getOwner())
                o->calculate ({});
    }

    void PayloadOutputPin::showPicture (bool tellOwner)
    {
        if (picture == nullptr)
            return;

        area = juce::Rectangle<int> (picture->getWidth(), picture->getHeight());
        invalid.clear();
        setDirty (false);
        raiseVersion();

        // The pin's state is complete before the owner hears of it, so a handler that reads the
        // pin back finds it valid.
        if (tellOwner)
            if (auto* o = getOwner(); o != nullptr && o->getOutputPinUnlocked (0) == this)
                o->outputUpdated (this);
    }

    void PayloadOutputPin::setOwnedPicture (std::unique_ptr<XImage> newPicture)
    {
        ownedPicture = std::move (newPicture);
        picture = ownedPicture.get();
    }

    void PayloadOutputPin::dropPicture()
    {
        // Cleared first because it may point at the image deleted next; for a picture the pin does
        // not own, the reset does nothing.
        picture = nullptr;
        ownedPicture.reset();
    }

    std::unique_ptr<XImage> PayloadOutputPin::getResult (const Area& rectangle)
    {
        // Returning before the lock means a missing rectangle starts no calculation.
        if (! rectangle.has_value())
            return {};

        ScopedPinLock sl (lock);
        calculateWhenDirty();
        return copyImageInArea (picture, area, rectangle);
    }

    std::unique_ptr<XImage> PayloadOutputPin::getImage()
    {
        ScopedPinLock sl (lock);
        return picture != nullptr ? XImage::copy (picture, nullptr) : nullptr;
    }

    XImage* PayloadOutputPin::getOwnedImage()
    {
        ScopedPinLock sl (lock);
        return picture;
    }

    //==============================================================================
    std::unique_ptr<XImage> copyImageInArea (const XImage* picture, const std::optional<juce::Rectangle<int>>& area,
                                             const std::optional<juce::Rectangle<int>>& rectangle)
    {
        if (picture == nullptr || ! area.has_value() || ! rectangle.has_value())
            return {};

        auto overlap = area->getIntersection (*rectangle);

        if (overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
            return {};

        auto result = std::make_unique<XImage> (overlap.getWidth(), overlap.getHeight(), true);
        // The picture's first pixel lies at the area's corner, hence the subtraction: area (0, 0,
        // 320, 320) and rectangle (300, 10, 50, 20) give a 20 x 20 image read from (300, 10).
        copyImageArea (result.get(), 0, 0, picture, overlap.getX() - area->getX(), overlap.getY() - area->getY(),
                       overlap.getWidth(), overlap.getHeight(), nullptr);
        return result;
    }
}
