/*
 * Operations are admitted through one mutex, one condition and the state they guard. Constructors
 * wait until that state allows them in and record themselves before unlocking. Releasing removes
 * the record, then wakes all waiters, whole and area alike, to test again.
 */
#include "imagecache/ImageCacheItemLock.h"
#include <algorithm>

namespace quill
{
    ImageCacheItemLock::ScopedWhole::ScopedWhole (ImageCacheItemLock& lock, bool tryOnly)
        : owner (lock)
    {
        std::unique_lock<std::mutex> l (owner.mutex);

        if (tryOnly)
        {
            locked = ! owner.wholeHeld && owner.areasInFlight.empty();
        }
        else
        {
            // Counted before the wait unlocks the mutex, so areas arriving meanwhile see it and
            // hold back.
            ++owner.wholeWaiting;
            owner.changed.wait (l, [this] { return ! owner.wholeHeld && owner.areasInFlight.empty(); });
            --owner.wholeWaiting;
            locked = true;
        }

        if (locked)
            owner.wholeHeld = true;
    }

    ImageCacheItemLock::ScopedWhole::~ScopedWhole()
    {
        release();
    }

    void ImageCacheItemLock::ScopedWhole::release()
    {
        // After an early release or a failed try, the destructor must not clear a flag another
        // holder has set.
        if (! locked)
            return;

        {
            const std::lock_guard<std::mutex> l (owner.mutex);
            owner.wholeHeld = false;
            locked = false;
        }
        owner.changed.notify_all();
    }

    //==============================================================================
    ImageCacheItemLock::ScopedArea::ScopedArea (ImageCacheItemLock& lock, juce::Rectangle<int> a, bool w)
        : owner (lock), area (a), writes (w)
    {
        std::unique_lock<std::mutex> l (owner.mutex);
        owner.changed.wait (l, [this]
        {
            // Tested before this area joins the list; otherwise a non-empty write would conflict
            // with itself and wait forever.
            return ! owner.wholeHeld && owner.wholeWaiting == 0 && ! owner.conflictsWithAreaInFlight (*this);
        });
        owner.areasInFlight.push_back (this);
    }

    ImageCacheItemLock::ScopedArea::~ScopedArea()
    {
        {
            const std::lock_guard<std::mutex> l (owner.mutex);
            auto& inFlight = owner.areasInFlight;
            inFlight.erase (std::find (inFlight.begin(), inFlight.end(), this));
        }
        owner.changed.notify_all();
    }

    bool ImageCacheItemLock::hasWholeOperationWaiting() const
    {
        const std::lock_guard<std::mutex> l (mutex);
        return wholeWaiting > 0;
    }

    bool ImageCacheItemLock::conflictsWithAreaInFlight (const ScopedArea& candidate) const
    {
        return std::any_of (areasInFlight.begin(), areasInFlight.end(), [&candidate] (const ScopedArea* other)
        {
            // Writes to columns 0-63 and 64-127 only touch, so both run; overlapping reads do too.
            return (candidate.writes || other->writes) && candidate.area.intersects (other->area);
        });
    }
}
