#include "model/pins/ImageOutputPin.h"
#include "model/pins/ChangeWave.h"
#include "model/filter/GenericFilter.h"
#include "graph/cache/ImageCacheManager.h"

namespace quill
{
    namespace
    {
        ImageCacheManager* cache()
        {
            return ImageCacheManager::getInstance();
        }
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
            freshItem.store (true);
            return;
        }

        if (partOnly)
            return;   // the item keeps the results outside the part

        int w = 0, h = 0;
        c->getItemSize (id, w, h);

        if (w != newArea.getWidth() || h != newArea.getHeight() || ! freshItem.load())
            c->createItem (id, newArea.getWidth(), newArea.getHeight());

        freshItem.store (true);
    }

    void ImageOutputPin::resultsForgotten()
    {
        ++invalidations;
        if (auto* c = cache())
            if (c->containsItem (getCacheId()))
                c->removeItem (getCacheId());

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
                if (o->calculate (missing) != 0)
                    return {};   // failed or cancelled: no blank tile in place of a result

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
        GenericFilter* owner = nullptr;
        ImageCacheManager* c = nullptr;
        juce::RectangleList<int> parts;
        juce::Rectangle<int> covered;
        juce::uint64 generation = 0;

        {
            ScopedPinLock sl (lock);

            owner = getOwner();

            if (image == nullptr || ! rectangle.has_value() || owner == nullptr || owner->isRenderCancelled())
                return;

            covered = owner->rendersPartially() ? *rectangle : area.value_or (*rectangle);
            c = cache();

            if (c == nullptr || ! area.has_value() || ! c->containsItem (getCacheId()))
                return;

            auto overlap = area->getIntersection (covered);

            if (overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
                return;

            // The image may be smaller than what it claims to cover: only its own pixels are read.
            auto imageBounds = juce::Rectangle<int> (covered.getX(), covered.getY(), image->getWidth(), image->getHeight())
                                   .getIntersection (covered);
            parts = invalidPartsWithin (imageBounds);
            generation = invalidations.load();
        }

        // The pixels are copied outside the pin lock (the cache item guards its own areas), so
        // workers storing tiles of one pin do not wait for each other's copies.
        juce::Array<juce::Rectangle<int>> stored;

        for (int i = parts.getNumRectangles(); --i >= 0;)
        {
            auto r = parts.getRectangle (i);

            if (c->storeImageArea (getCacheId(), image, r.getX(), r.getY(),
                                   r.getX() - covered.getX(), r.getY() - covered.getY(),
                                   r.getWidth(), r.getHeight()))
                stored.add (r);
        }

        {
            ScopedPinLock sl (lock);

            // An invalidation that came while the pixels were copied wins: what was stored is
            // older than it and stays invalid.
            if (generation == invalidations.load())
            {
                for (auto r : stored)
                    markValid (r);

                if (! stored.isEmpty())
                    freshItem.store (false);
            }

            raiseVersion();
        }

        owner->outputUpdated (this);
    }

    //==============================================================================
    std::unique_ptr<XImage> ImageOutputPin::getImage()
    {
        if (auto* c = cache())
            return c->getImageCopy (getCacheId());

        return {};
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
