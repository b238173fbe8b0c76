#include "model/pins/ImageOutputPin.h"
#include "model/pins/ChangeWave.h"
#include "model/filter/GenericFilter.h"
#include "imagecache/ImageCacheManager.h"
#include <utility>

namespace quill
{
    namespace
    {
        ImageCacheManager* cache()
        {
            return ImageCacheManager::getInstance();
        }

        /** A getResult call waiting on this thread for the owner's calculation of exactly its
            rectangle. Calls nest (a filter pulls its inputs), so each keeps the one it covers. */
        struct ResultHandOff
        {
            const ImageOutputPin* pin;
            juce::Rectangle<int> rectangle;
            const XImage* storedWhole = nullptr;    // the image whose store wrote the whole rectangle
            std::unique_ptr<XImage> image;
        };

        thread_local ResultHandOff* waitingCall = nullptr;

        struct ScopedHandOff
        {
            ScopedHandOff (const ImageOutputPin* pin, juce::Rectangle<int> r)
                : handOff { pin, r, nullptr, nullptr }, previous (std::exchange (waitingCall, &handOff)) {}
            ~ScopedHandOff() { waitingCall = previous; }

            ResultHandOff handOff;
            ResultHandOff* const previous;
        };
    }

    ImageOutputPin::ImageOutputPin (GenericFilter* o, const juce::String& n)
        : OutputPin (o, n, WorkCounting::invalidPartsWhilePartial)
    {
    }

    ImageOutputPin::~ImageOutputPin()
    {
        if (auto* c = cache())
            c->removeItem (getCacheId());
    }

    //==============================================================================
    void ImageOutputPin::invalidate (const Area& newArea)
    {
        if (newArea.has_value() && (newArea->getWidth() <= 0 || newArea->getHeight() <= 0))
            return;

        OutputPin::invalidate (newArea);
    }

    void ImageOutputPin::areaInvalidated (juce::Rectangle<int> newArea, bool partOnly)
    {
        ++invalidations;
        auto* c = cache();

        if (c == nullptr)
            return;

        auto id = getCacheId();

        if (! c->containsItem (id))
        {
            c->createItem (id, newArea.getWidth(), newArea.getHeight());
            sharingItem = false;
            freshItem.store (true);
            return;
        }

        if (partOnly)
            return;   // the item keeps the results outside the part

        int w = 0, h = 0;
        c->getItemSize (id, w, h);

        // A pin that shared an item takes its own again: its owner's next pixels may be its own.
        if (w != newArea.getWidth() || h != newArea.getHeight() || ! freshItem.load() || sharingItem)
        {
            c->createItem (id, newArea.getWidth(), newArea.getHeight());
            sharingItem = false;
        }

        freshItem.store (true);
    }

    void ImageOutputPin::resultsForgotten()
    {
        ++invalidations;
        if (auto* c = cache())
            if (c->containsItem (getCacheId()) || sharingItem)
                c->removeItem (getCacheId());
        sharingItem = false;

        freshItem.store (true);
    }

    //==============================================================================
    std::unique_ptr<XImage> ImageOutputPin::getResult (const Area& rectangle)
    {
        if (! rectangle.has_value() || rectangle->getWidth() <= 0 || rectangle->getHeight() <= 0)
            return {};

        std::optional<juce::Rectangle<int>> missing;

        if (! findMissingBounds (*rectangle, missing))
            return {};

        // The filter computes outside the pin lock: other threads read valid parts meanwhile, and
        // the filter's store takes the lock itself.
        if (missing.has_value())
            if (auto* o = getOwner())
            {
                ScopedHandOff waiting (this, *rectangle);

                if (o->calculate (missing) != 0)
                    return {};   // failed or cancelled: no blank tile in place of a result

                if (waiting.handOff.image != nullptr)
                    return std::move (waiting.handOff.image);
            }

        // Null when the pin has no item (getImageArea answers null for an absent id). Read outside
        // the pin lock: the cache item guards its own areas, so tiles are copied out in parallel.
        auto* c = cache();

        if (c == nullptr)
            return {};

        return c->getImageArea (getCacheId(), rectangle->getX(), rectangle->getY(),
                                rectangle->getWidth(), rectangle->getHeight());
    }

    void ImageOutputPin::storeImage (const XImage* image, const Area& rectangle)
    {
        store (image, rectangle, nullptr, false);
    }

    void ImageOutputPin::storeImagePassedOn (const XImage* image, const Area& rectangle, ImageOutputPin& source)
    {
        bool shares = false;

        if (auto* c = cache(); c != nullptr && image != nullptr && &source != this)
        {
            ScopedPinLock sl (lock);
            const auto id = getCacheId(), sourceId = source.getCacheId();
            int w = 0, h = 0;

            if (area.has_value() && area->getPosition().isOrigin() && (sharingItem || c->containsItem (id))
                  && c->getItemSize (sourceId, w, h) && w == area->getWidth() && h == area->getHeight())
            {
                // The item the source answers from (its own, or one it shares itself).
                const auto passedOnId = c->getSharedId (sourceId);
                const auto wanted = passedOnId != ImageCacheManager::noItem ? passedOnId : sourceId;

                if (sharingItem && c->getSharedId (id) == wanted)
                    shares = true;
                else if (c->shareItem (id, sourceId))
                    shares = sharingItem = true;
            }
        }

        // Otherwise stored as any image: a pin that shared an item takes one of its own again.
        store (image, rectangle, nullptr, shares);
    }

    void ImageOutputPin::storeImageTakingPixels (std::unique_ptr<XImage>& image, const Area& rectangle)
    {
        if (image == nullptr)
            return;
        store (image.get(), rectangle, &image, false);
        handOverStoredImage (image);
    }

    void ImageOutputPin::store (const XImage* image, const Area& rectangle, std::unique_ptr<XImage>* takeable, bool passedOn)
    {
        GenericFilter* owner = nullptr;
        ImageCacheManager* c = nullptr;
        juce::RectangleList<int> parts;
        juce::Rectangle<int> covered;
        juce::uint64 generation = 0;
        bool takeWhole = false;

        {
            ScopedPinLock sl (lock);

            owner = getOwner();

            if (image == nullptr || ! rectangle.has_value() || owner == nullptr || owner->isRenderCancelled())
                return;

            covered = owner->rendersPartially() ? *rectangle : area.value_or (*rectangle);
            c = cache();

            if (c == nullptr || ! area.has_value())
                return;

            // Pixels that are not the shared item's: the pin takes an item of its own again,
            // with what it held so far.
            if (sharingItem && ! passedOn)
            {
                c->endSharing (getCacheId(), area->getWidth(), area->getHeight());
                sharingItem = false;
            }

            if (! c->containsItem (getCacheId()))
                return;

            auto overlap = area->getIntersection (covered);

            if (overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
                return;

            // The image may be smaller than what it claims to cover: only its own pixels are read.
            auto imageBounds = juce::Rectangle<int> (covered.getX(), covered.getY(), image->getWidth(), image->getHeight())
                                   .getIntersection (covered);
            parts = invalidPartsWithin (imageBounds);
            generation = invalidations.load();

            // An image of the whole item, all of it still invalid, can give the item its pixel
            // block instead of a copy, unless the call on this thread takes it whole.
            const auto* waiting = waitingCall;
            takeWhole = takeable != nullptr && covered == *area && imageBounds == covered
                          && parts.getNumRectangles() == 1 && parts.getRectangle (0) == covered
                          && ! (waiting != nullptr && waiting->pin == this && waiting->rectangle == covered);
        }

        // The pixels are copied outside the pin lock (the cache item guards its own areas), so
        // workers storing tiles of one pin do not wait for each other's copies.
        juce::Array<juce::Rectangle<int>> stored;

        if (takeWhole && c->storeWholeImageTakingPixels (getCacheId(), *takeable->get()))
        {
            stored.add (covered);
            takeable->reset();
            image = nullptr;
        }
        else
        {
            for (int i = parts.getNumRectangles(); --i >= 0;)
            {
                auto r = parts.getRectangle (i);

                if (c->storeImageArea (getCacheId(), image, r.getX(), r.getY(),
                                       r.getX() - covered.getX(), r.getY() - covered.getY(),
                                       r.getWidth(), r.getHeight()))
                    stored.add (r);
            }
        }

        {
            ScopedPinLock sl (lock);

            // An invalidation that came while the pixels were copied wins: what was stored is
            // older than it and stays invalid.
            if (generation == invalidations.load())
            {
                juce::int64 storedPixels = 0;

                for (auto r : stored)
                {
                    markValid (r);
                    storedPixels += (juce::int64) r.getWidth() * r.getHeight();
                }

                if (! stored.isEmpty())
                    freshItem.store (false);

                // The parts are disjoint, so their pixel count says whether they fill the rectangle.
                if (auto* waiting = waitingCall; image != nullptr && waiting != nullptr && waiting->pin == this
                      && covered == waiting->rectangle && parts.getBounds() == covered
                      && image->getWidth() == covered.getWidth() && image->getHeight() == covered.getHeight()
                      && storedPixels == (juce::int64) covered.getWidth() * covered.getHeight())
                    waiting->storedWhole = image;
            }

            raiseVersion();
        }

        owner->outputUpdated (this);
    }

    bool ImageOutputPin::handOverStoredImage (std::unique_ptr<XImage>& image)
    {
        auto* waiting = waitingCall;

        if (image == nullptr || waiting == nullptr || waiting->pin != this
              || waiting->storedWhole != image.get() || waiting->image != nullptr)
            return false;

        waiting->image = std::move (image);
        return true;
    }

    //==============================================================================
    std::unique_ptr<XImage> ImageOutputPin::getImage()
    {
        if (auto* c = cache())
            return c->getImageCopy (getCacheId());

        return {};
    }

    bool ImageOutputPin::getItemSize (int& width, int& height)
    {
        width = height = 0;
        auto* c = cache();
        return c != nullptr && c->getItemSize (getCacheId(), width, height);
    }

    std::unique_ptr<XImage> ImageOutputPin::getImageRows (int y, int numRows)
    {
        int width = 0, height = 0;
        if (! getItemSize (width, height) || y < 0 || numRows < 1 || y + numRows > height)
            return {};

        return cache()->getImageArea (getCacheId(), 0, y, width, numRows);
    }

    int ImageOutputPin::getImageSize (int& width, int& height)
    {
        width = height = 0;

        if (auto* c = cache())
        {
            auto size = c->ensureInMemory (getCacheId());
            width = size.width;
            height = size.height;
        }

        return 0;
    }
}
