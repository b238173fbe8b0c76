#include "imagecache/ImageCacheManager.h"
#include "foundation/BriefSpin.h"
#include "foundation/MessageBoxes.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "platform/PlatformFolders.h"
#include <algorithm>
#include <vector>

namespace quill
{
    namespace
    {
        const char* const memoryKey = "ImageCache.memory";
        const char* const cachePathKey = "ImageCache.cachepath";

        void showWarningOnMessageThread (const juce::String& text)
        {
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return;

            // Through the program's dialog service (posted when called off the message thread).
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text);
        }

        bool isRenderCancelled()
        {
            auto* state = RenderContext::getPipelineState();
            return state != nullptr && state->isRenderCancelled();
        }

        juce::String diskFailureText()
        {
            return "Quillmont could not save the temporary image data to the selected hard disk.\n\n"
                   "1. Try changing your cache directory in Preferences.\n"
                   "2. Try freeing more space on your hard disk.\n"
                   "3. Try using a smaller image.\n"
                   "4. Try simplifying the style.\n\n"
                   " The render will now abort.";
        }

        [[noreturn]] void throwNotEnoughMemoryToCalculate (int line)
        {
            throw ImageCacheException (ImageCacheException::notEnoughMemoryToCalculateImage(), "ImageCacheManager", line);
        }
    }

    //==============================================================================
    ImageCacheManager::ImageCacheManager()
        : ImageCacheManager (platform::getUserDataFolder())
    {
    }

    ImageCacheManager::ImageCacheManager (const juce::File& userDataFolder)
    {
        memoryPercent = juce::jlimit (0, 100, AppSettings::getInt (memoryKey, 40));

        userDataFolder.createDirectory();
        const auto defaultFolder = userDataFolder.getChildFile ("System");
        defaultFolder.createDirectory();

        settingsCachePath = AppSettings::getString (cachePathKey, defaultFolder.getFullPathName());
        if (settingsCachePath.isEmpty())
            settingsCachePath = defaultFolder.getFullPathName();
        else if (! juce::File::isAbsolutePath (settingsCachePath))
        {
            writeToLog ("ImageCacheManager: cache folder \"" + settingsCachePath + "\" is not an absolute path; using the default one");
            settingsCachePath = defaultFolder.getFullPathName();
        }

        deleteOldSwapFiles();
        memoryServiceInstallation = std::make_unique<CacheMemoryService::Scoped> (*this);
    }

    ImageCacheManager::~ImageCacheManager()
    {
        memoryServiceInstallation.reset();

        const std::lock_guard<std::mutex> sl (lock);
        items.clear();
        sharedIds.clear();
    }

    void ImageCacheManager::deleteOldSwapFiles() const
    {
        // Only the cache's own folder: a folder the user chose may hold files of their own.
        const auto folder = juce::File (settingsCachePath).getChildFile (swapFolderName);
        folder.createDirectory();

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.dat"))
            if (! f.deleteFile())
                writeToLog ("ImageCacheManager: cannot delete old swap file " + f.getFullPathName());
    }

    //==============================================================================
    void ImageCacheManager::setMemoryPercent (int percent)
    {
        memoryPercent = juce::jlimit (0, 100, percent);
    }

    int ImageCacheManager::getMemoryPercent() const
    {
        return memoryPercent;
    }

    juce::int64 ImageCacheManager::getMemoryBudget() const
    {
        if (const auto bytes = explicitBudget.load(); bytes > 0)
            return bytes;

        // A preference of 0 would leave no memory for any picture: it gives the default share.
        static const auto physical = (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() << 20;
        const int percent = memoryPercent.load();
        return physical / 100 * (percent > 0 ? percent : 40);
    }

    void ImageCacheManager::setMemoryBudget (juce::int64 bytes)
    {
        explicitBudget = juce::jmax ((juce::int64) 0, bytes);
    }

    juce::int64 ImageCacheManager::getPixelBytesInMemory() const
    {
        return pixelBytes->load();
    }

    bool ImageCacheManager::wouldPassBudget (juce::int64 bytes)
    {
        return pixelBytes->load() + bytes > getMemoryBudget();
    }

    bool ImageCacheManager::keepWithinBudget (juce::int64 bytes, int exceptItemId)
    {
        if (! wouldPassBudget (bytes))
            return true;

        if (bytes > getMemoryBudget())
            return false;   // does not fit even alone: nothing is swapped for it

        const std::lock_guard<std::mutex> room (roomLock);
        const auto excess = pixelBytes->load() + bytes - getMemoryBudget();

        if (excess > 0)
            makeRoom (excess, exceptItemId);

        return ! wouldPassBudget (bytes);
    }

    void ImageCacheManager::setCachePath (const juce::String& path)
    {
        const std::lock_guard<std::mutex> sl (lock);
        cachePath = path;
    }

    juce::String ImageCacheManager::getCachePath() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return cachePath;
    }

    juce::String ImageCacheManager::getSettingsCachePath() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return settingsCachePath;
    }

    void ImageCacheManager::applySettings()
    {
        const auto percent = AppSettings::getInt (memoryKey, 50);
        const auto path = AppSettings::getString (cachePathKey, {});

        if (path.isNotEmpty())
        {
            setMemoryPercent (percent);
            setCachePath (path);
        }
    }

    juce::File ImageCacheManager::getSwapFolderLocked() const
    {
        const auto& base = cachePath.isNotEmpty() && juce::File::isAbsolutePath (cachePath) ? cachePath : settingsCachePath;
        return juce::File (base).getChildFile (swapFolderName);
    }

    juce::File ImageCacheManager::getSwapFilePathLocked (int id) const
    {
        return getSwapFolderLocked().getChildFile (juce::String (id) + ".dat");
    }

    juce::File ImageCacheManager::getSwapFolder() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return getSwapFolderLocked();
    }

    juce::File ImageCacheManager::getSwapFilePath (int id) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return getSwapFilePathLocked (id);
    }

    ImageCacheItem::Ptr ImageCacheManager::findItem (int id, bool& sharing) const
    {
        // Every tile's read and store looks its item up, from every worker at once.
        const BriefSpinLockGuard sl (lock);
        sharing = false;
        if (const auto it = items.find (id); it != items.end())
            return it->second;
        if (sharedIds.empty())
            return nullptr;
        const auto s = sharedIds.find (id);
        if (s == sharedIds.end())
            return nullptr;
        sharing = true;
        const auto it = items.find (s->second);
        return it != items.end() ? it->second : nullptr;
    }

    ImageCacheItem::Ptr ImageCacheManager::findItem (int id) const
    {
        bool sharing = false;
        return findItem (id, sharing);
    }

    bool ImageCacheManager::shareItem (int id, int sharedId)
    {
        const std::lock_guard<std::mutex> sl (lock);
        if (const auto s = sharedIds.find (sharedId); s != sharedIds.end())
            sharedId = s->second;   // the item itself: no id shares one that shares
        if (id == sharedId || items.find (sharedId) == items.end())
            return false;

        removeItemLocked (id);
        for (auto& [sharer, shared] : sharedIds)
            if (shared == id)
                shared = sharedId;
        sharedIds[id] = sharedId;
        return true;
    }

    int ImageCacheManager::getSharedId (int id) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        const auto s = sharedIds.find (id);
        return s != sharedIds.end() ? s->second : noItem;
    }

    bool ImageCacheManager::isSharingItem (int id) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return sharedIds.find (id) != sharedIds.end();
    }

    bool ImageCacheManager::endSharing (int id, int width, int height)
    {
        int sharedId = noItem;
        {
            const std::lock_guard<std::mutex> sl (lock);
            const auto it = sharedIds.find (id);
            if (it == sharedIds.end())
                return false;
            sharedId = it->second;
        }

        // Copied and given to the new item before it goes under the id (no lock held: the copy
        // may make room).
        ImageCacheItem::Ptr own (new ImageCacheItem (width, height, pixelBytes));
        auto copy = getImageCopy (sharedId);
        if (copy != nullptr && (copy->getWidth() != width || copy->getHeight() != height))
            copy.reset();
        if (copy != nullptr)
        {
            if (! keepWithinBudget (own->getByteSize(), id))
                throwNotEnoughMemoryToCalculate (__LINE__);
            if (own->takePixelBlockOf (*copy))
                copy.reset();
        }

        {
            const std::lock_guard<std::mutex> sl (lock);
            removeItemLocked (id);
            items[id] = own;
        }

        if (copy != nullptr)   // the block could not be taken: stored as a copy
            storeImageArea (id, copy.get(), 0, 0, 0, 0, width, height);
        return true;
    }

    //==============================================================================
    bool ImageCacheManager::containsItem (int id) const
    {
        return findItem (id) != nullptr;
    }

    bool ImageCacheManager::createItem (int id, int width, int height)
    {
        ImageCacheItem::Ptr fresh (new ImageCacheItem (width, height, pixelBytes));

        const std::lock_guard<std::mutex> sl (lock);

        // A renewed item (a whole invalidation) gets no pixels until the first store: the old
        // item's block is kept by the pixel memory for whichever picture of its size comes
        // first, which is often a whole-picture stage's own (its input, its result) rather than
        // the item; holding it here meanwhile took another block's worth for the render.
        removeItemLocked (id);
        items[id] = std::move (fresh);
        return true;
    }

    bool ImageCacheManager::removeItem (int id)
    {
        const std::lock_guard<std::mutex> sl (lock);
        removeItemLocked (id);
        return true;
    }

    void ImageCacheManager::removeItemLocked (int id)
    {
        sharedIds.erase (id);
        const auto it = items.find (id);
        if (it == items.end())
            return;

        // Waits for the item's operations in flight (none of which needs the manager lock), so
        // that its swap file is gone before a new item under the id can be written to the same
        // file.
        it->second->remove();
        items.erase (it);
    }

    bool ImageCacheManager::getItemSize (int id, int& width, int& height)
    {
        auto item = findItem (id);
        if (item == nullptr)
            return false;

        item->stamp();
        width = item->getWidth();
        height = item->getHeight();
        return true;
    }

    ImageCacheManager::Size ImageCacheManager::ensureInMemory (int id)
    {
        auto item = findItem (id);
        if (item == nullptr)
            return {};

        swapInFound (*item);
        item->stamp();
        return { item->getWidth(), item->getHeight() };
    }

    std::unique_ptr<XImage> ImageCacheManager::getImageArea (int id, int x, int y, int w, int h)
    {
        // An item replaced or removed between the look-up and the copy is looked up again: the
        // read then comes after the removal, as if it had started later.
        for (;;)
        {
            auto item = findItem (id);
            if (item == nullptr)
                return nullptr;

            item->stamp();

            const juce::Rectangle<int> requested (x, y, w, h);
            const auto part = requested.getIntersection (item->getBounds());
            if (w <= 0 || h <= 0 || part.isEmpty())
                return nullptr;

            // Made before the item is locked: making its memory may swap the item out, and the
            // read then comes from the swap file.
            const bool whole = part == requested;
            auto result = std::make_unique<XImage> (w, h, ! whole);
            if (! result->hasData())
                return nullptr;

            // The visible part stays at its own place in the result, also when the rectangle
            // starts left of or above the item: callers widen their areas by margins.
            const int offX = part.getX() - x, offY = part.getY() - y;

            switch (item->readArea (part, *result, offX, offY))
            {
                case ImageCacheItem::AreaResult::done:     return result;
                case ImageCacheItem::AreaResult::removed:  continue;
                case ImageCacheItem::AreaResult::failed:
                case ImageCacheItem::AreaResult::noPixels:
                case ImageCacheItem::AreaResult::fullDepthNeeded: return nullptr;
            }
        }
    }

    bool ImageCacheManager::storeImageArea (int id, const XImage* source, int destX, int destY,
                                            int srcX, int srcY, int w, int h)
    {
        for (;;)
        {
            bool sharing = false;
            auto item = findItem (id, sharing);
            if (item == nullptr || sharing)
                return true;   // a sharing id's pixels are the shared item's already

            item->stamp();

            if (source == nullptr || ! source->hasData())
                return false;

            if (! ImageCacheItem::clipBlock (item->getBounds(), source->getBounds(), destX, destY, srcX, srcY, w, h))
                return true;

            for (bool roomMade = false;;)
            {
                const auto stored = item->storeArea (*source, destX, destY, srcX, srcY, w, h);

                if (stored == ImageCacheItem::AreaResult::done)     return true;
                if (stored == ImageCacheItem::AreaResult::failed)   return false;
                if (stored == ImageCacheItem::AreaResult::removed)  break;   // into the item now under the id

                // Other than greys into an item held as grey: its four bytes a pixel first.
                if (stored == ImageCacheItem::AreaResult::fullDepthNeeded)
                {
                    if (item->holdFullDepth())
                        continue;
                    if (roomMade || ! makeRoom (item->getByteSize(), id))
                        throwNotEnoughMemoryToCalculate (__LINE__);
                    roomMade = true;
                    if (! item->holdFullDepth())
                        throwNotEnoughMemoryToCalculate (__LINE__);
                    continue;
                }

                // The first store into an item allocates its pixel block, under the item's lock
                // only, and within the budget: least recently used items go to disk first.
                if (! item->hasPixelData() && ! keepWithinBudget (item->getByteSize(), id))
                    throwNotEnoughMemoryToCalculate (__LINE__);

                // An item whose first pixels are opaque greys keeps a byte a pixel.
                if (item->getImage (ImageCacheItem::isOpaqueGreyBlock (*source, destX, destY, srcX, srcY, w, h, item->getBounds())))
                    continue;

                // Swap other items out and try once more before giving up on the render.
                if (roomMade || ! makeRoom (item->getByteSize(), id))
                    throwNotEnoughMemoryToCalculate (__LINE__);
                roomMade = true;

                if (! item->getImage())
                    throwNotEnoughMemoryToCalculate (__LINE__);
            }
        }
    }

    bool ImageCacheManager::storeWholeImageTakingPixels (int id, XImage& image)
    {
        bool sharing = false;
        auto item = findItem (id, sharing);
        if (item == nullptr || sharing)
            return false;
        item->stamp();
        // An item without pixels yet counts the block from now on, within the budget as a
        // first store's would be.
        if (! item->hasPixelData() && ! keepWithinBudget (item->getByteSize(), id))
            return false;
        return item->takePixelBlockOf (image);
    }

    std::unique_ptr<XImage> ImageCacheManager::getImageCopy (int id)
    {
        for (;;)
        {
            auto item = findItem (id);
            if (item == nullptr)
                return nullptr;

            swapInFound (*item);
            item->stamp();

            auto result = std::make_unique<XImage> (item->getWidth(), item->getHeight(), false);
            if (! result->hasData())
                return nullptr;

            // When it could not be brought back (or went out again to make the copy's memory),
            // it is read whole from its file.
            switch (item->readArea (item->getBounds(), *result, 0, 0))
            {
                case ImageCacheItem::AreaResult::done:     return result;
                case ImageCacheItem::AreaResult::removed:  continue;
                case ImageCacheItem::AreaResult::failed:
                case ImageCacheItem::AreaResult::noPixels:
                case ImageCacheItem::AreaResult::fullDepthNeeded: return nullptr;
            }
        }
    }

    //==============================================================================
    bool ImageCacheManager::swapIn (int id)
    {
        auto item = findItem (id);
        if (item == nullptr)
            return false;

        swapInFound (*item);
        return true;
    }

    void ImageCacheManager::swapInFound (ImageCacheItem& item)
    {
        // Brought back only within the budget; otherwise it stays on disk and is read from its
        // file.
        if (item.isOnDisk() && keepWithinBudget (item.getByteSize(), noItem))
        {
            item.stamp();
            item.readFromDisk();
        }
    }

    bool ImageCacheManager::swapOutItem (int id)
    {
        for (;;)
        {
            ImageCacheItem::Ptr item;
            juce::File file;
            {
                const std::lock_guard<std::mutex> sl (lock);
                const auto it = items.find (id);
                if (it == items.end())
                    return false;
                item = it->second;
                file = getSwapFilePathLocked (id);
            }

            item->stamp();
            const bool written = item->writeToDisk (file);
            if (written || ! item->isRemoved())
                return written;
        }
    }

    bool ImageCacheManager::swapInItem (int id)
    {
        for (;;)
        {
            auto item = findItem (id);
            if (item == nullptr)
                return false;

            item->stamp();
            if (item->readFromDisk())
                return true;
            if (! item->isRemoved())
                return false;
        }
    }

    bool ImageCacheManager::swapOutAll()
    {
        std::vector<int> inMemory;
        {
            const std::lock_guard<std::mutex> sl (lock);
            for (auto& [id, item] : items)
                if (! item->isOnDisk())
                    inMemory.push_back (id);
        }

        // In id order, each under its own lock only.
        for (auto id : inMemory)
            swapOutItem (id);
        return ! inMemory.empty();
    }

    void ImageCacheManager::makeRoom (juce::int64 bytesNeeded)
    {
        makeRoom (bytesNeeded, noItem);
    }

    bool ImageCacheManager::makeRoom (juce::int64 bytesNeeded, int exceptItemId)
    {
        juce::int64 occupied = 0;
        int itemCount = 0;
        {
            const std::lock_guard<std::mutex> sl (lock);
            for (auto& [id, item] : items)
                if (! item->isOnDisk())
                    occupied += item->getBlockBytes();
            itemCount = (int) items.size();
        }

        writeToLog ("Low memory. Occupied memory size is imagecache is ["
                    + juce::String (juce::roundToInt ((double) occupied / (1024.0 * 1024.0)))
                    + "] by [" + juce::String (itemCount) + "] items");

        juce::int64 freed = 0;
        bool result = false;

        if (bytesNeeded > 0)
        {
            // Items another thread was working on when they were chosen, and items that had
            // nothing to write by the time they were reached: both left out of later choices.
            std::vector<ImageCacheItem::Ptr> busy, spent;
            auto isIn = [] (const std::vector<ImageCacheItem::Ptr>& list, const ImageCacheItem* item)
            {
                return std::find (list.begin(), list.end(), item) != list.end();
            };

            while (! isRenderCancelled())
            {
                ImageCacheItem::Ptr chosen;
                juce::File file;
                bool mustWait = false;
                {
                    const std::lock_guard<std::mutex> sl (lock);
                    const auto now = juce::Time::currentTimeMillis();

                    // The least recently used item in memory, excepting one; on equal times the
                    // lower id wins. `fromBusy` chooses among the busy items only; `before` is
                    // the time an item's last use must be earlier than.
                    auto choose = [&] (bool largeEnoughOnly, bool fromBusy, juce::int64 before)
                    {
                        auto it = items.end();
                        auto best = before;
                        for (auto i = items.begin(); i != items.end(); ++i)
                        {
                            auto* item = i->second.get();
                            if (i->first == exceptItemId || item->isOnDisk() || ! item->hasPixelData())
                                continue;
                            if (largeEnoughOnly && item->getByteSize() < bytesNeeded)
                                continue;
                            if (isIn (spent, item) || isIn (busy, item) != fromBusy)
                                continue;
                            if (item->getLastUse() < best)
                            {
                                best = item->getLastUse();
                                it = i;
                            }
                        }
                        return it;
                    };

                    // Items used in this very millisecond (the one just written, say) come last,
                    // but they do come: swapping them beats failing the render.
                    auto pick = [&] (bool fromBusy)
                    {
                        for (auto before : { now, std::numeric_limits<juce::int64>::max() })
                            for (bool largeEnoughOnly : { true, false })
                                if (auto it = choose (largeEnoughOnly, fromBusy, before); it != items.end())
                                    return it;
                        return items.end();
                    };

                    auto it = pick (false);
                    if (it == items.end())
                    {
                        // Every candidate is in use: wait for the best of them rather than fail.
                        it = pick (true);
                        mustWait = true;
                    }
                    if (it == items.end())
                        return false;

                    chosen = it->second;
                    file = getSwapFilePathLocked (it->first);
                }

                // Written out under the item's lock only: the other items' traffic goes on.
                const auto outcome = mustWait ? (chosen->writeToDisk (file) ? ImageCacheItem::SwapOutResult::written
                                                                            : ImageCacheItem::SwapOutResult::nothingToWrite)
                                              : chosen->tryWriteToDisk (file);

                if (outcome == ImageCacheItem::SwapOutResult::busy)
                {
                    busy.push_back (chosen);
                    continue;
                }

                if (outcome == ImageCacheItem::SwapOutResult::nothingToWrite)
                {
                    spent.push_back (chosen);
                    continue;
                }

                chosen->stamp();
                freed += chosen->getBlockBytes();
                juce::Thread::sleep (1);
                result = true;

                if (freed >= bytesNeeded)
                    break;
            }
        }

        writeToLog ("Additional memory after disk operation, " + juce::String (freed / (1 << 20)) + " MB");
        return result;
    }

    //==============================================================================
    void ImageCacheManager::reportDiskFailure()
    {
        auto* warn = WarningHandler::get();
        auto* cancel = RenderCancelHandler::get();

        const auto text = juce::translate (diskFailureText());
        if (warn != nullptr && *warn)
            (*warn) (text);
        else
            showWarningOnMessageThread (text);

        if (cancel != nullptr && *cancel)
            (*cancel)();
    }
}
