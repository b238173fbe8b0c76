/*
 * Keeps images under integer ids and, when memory has to be freed, moves the least recently used
 * ones to files. A request looks its id up, stamps the item and then works on the pixels in memory
 * or in the swap file, whichever holds them. The manager's lock guards the map and the settings
 * and is taken before an item's lock; both are re-entrant, so methods call one another while
 * holding them. The application's instance is made on first use under a lock of its own, and the
 * warning and cancel handlers have a third one.
 */
#include "graph/ImageCacheManager.h"
#include "foundation/ImageCacheException.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "app/core/AppProperties.h"
#include "app/core/Log.h"
#include "platform/PlatformFolders.h"

namespace quill
{
    namespace
    {
        const char* const memoryKey = "ImageCache.memory";
        const char* const cachePathKey = "ImageCache.cachepath";

        // The accessor of the application's instance.
        juce::CriticalSection instanceLock;
        ImageCacheManager* instance = nullptr;
        // Stays true after a deletion, so that getInstance can log a second creation.
        bool createdOnce = false;
        // True while getInstance runs the constructor. The instance lock is re-entrant, so it does
        // not stop a nested call from the same thread; this flag does.
        bool beingCreated = false;

        // Separate from the cache's own lock, so handlers can be set or copied without waiting for
        // a swap to finish.
        juce::CriticalSection hookLock;
        std::function<void (const juce::String&)> warningHandler;
        std::function<void()> renderCancelHandler;

        void showWarningOnMessageThread (const juce::String& text)
        {
            // Without a message manager there is no message loop to run the callback, so the
            // warning is dropped.
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return;

            // The text is captured by value because the lambda runs after this function has
            // returned. The calling thread, often a render thread, does not wait for the box.
            juce::MessageManager::callAsync ([text]
            {
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quillmont", text);
            });
        }

        bool isRenderCancelled()
        {
            // A missing pipeline state counts as not cancelled, so makeRoom also works when no
            // render is running.
            auto* state = RenderContext::getPipelineState();
            return state != nullptr && state->isRenderCancelled();
        }

        juce::String diskFailureText()
        {
            // The whole text is also the key handed to juce::translate in reportDiskFailure:
            // changing a single character here loses its translation.
            return "Quillmont could not save the temporary image data to the selected hard disk.\n\n"
                   "1. Try changing your cache directory in Preferences.\n"
                   "2. Try freeing more space on your hard disk.\n"
                   "3. Try using a smaller image.\n"
                   "4. Try simplifying the style.\n\n"
                   " The render will now abort.";
        }

        // The line is passed in by the caller, so the exception names the place that ran out of
        // memory and not this helper.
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

    // The order matters: settingsCachePath must be settled before deleteOldSwapFiles builds its
    // folder from it, and the manager registers itself with the memory hooks last, when it is
    // ready to serve them.
    ImageCacheManager::ImageCacheManager (const juce::File& userDataFolder)
    {
        // A stored value outside the range is pulled to its nearest end: 250 becomes 100 and -5
        // becomes 0.
        memoryPercent = juce::jlimit (0, 100, AppSettings::getInt (memoryKey, 40));

        userDataFolder.createDirectory();
        const auto defaultFolder = userDataFolder.getChildFile ("System");
        defaultFolder.createDirectory();

        settingsCachePath = AppSettings::getString (cachePathKey, defaultFolder.getFullPathName());
        // An empty path falls back to the default folder silently, a relative one with a log
        // entry. juce::File needs an absolute path, so afterwards settingsCachePath can be turned
        // into a file directly.
        if (settingsCachePath.isEmpty())
            settingsCachePath = defaultFolder.getFullPathName();
        else if (! juce::File::isAbsolutePath (settingsCachePath))
        {
            writeToLog ("ImageCacheManager: cache folder \"" + settingsCachePath + "\" is not an absolute path; using the default one");
            settingsCachePath = defaultFolder.getFullPathName();
        }

        deleteOldSwapFiles();
        CacheMemoryHooks::setService (this);
    }

    ImageCacheManager::~ImageCacheManager()
    {
        {
            const juce::ScopedLock sl (instanceLock);
            // A manager that is not the application's instance leaves the pointer alone.
            if (instance == this)
                instance = nullptr;
        }

        // Unregistered before the items are destroyed, and only when no other manager has taken
        // the place in the meantime.
        if (CacheMemoryHooks::getService() == this)
            CacheMemoryHooks::setService (nullptr);

        const juce::ScopedLock sl (lock);
        items.clear();
    }

    ImageCacheManager* ImageCacheManager::getInstance()
    {
        const juce::ScopedLock sl (instanceLock);

        if (instance == nullptr)
        {
            // Other threads wait at the lock above, so this is reached only when the constructor,
            // on this very thread, asks for the instance. Null ends what would otherwise be an
            // endless recursion.
            if (beingCreated)
                return nullptr;

            if (createdOnce)
                writeToLog ("ImageCacheManager: created again after it was deleted");

            beingCreated = true;
            try
            {
                instance = new ImageCacheManager();
            }
            catch (...)
            {
                // Without this reset a failed construction would make every later call return
                // null.
                beingCreated = false;
                throw;
            }
            beingCreated = false;
            createdOnce = true;
        }
        return instance;
    }

    void ImageCacheManager::deleteInstance()
    {
        const juce::ScopedLock sl (instanceLock);
        // The destructor takes instanceLock a second time on this thread, which a JUCE critical
        // section allows. Deleting a null instance does nothing.
        delete instance;   // its destructor clears the pointer
        instance = nullptr;
    }

    // Runs in the constructor while the map is still empty, so no file found here can belong to
    // one of this manager's items.
    void ImageCacheManager::deleteOldSwapFiles() const
    {
        // Only the cache's own folder: a folder the user chose may hold files of their own.
        const auto folder = juce::File (settingsCachePath).getChildFile (swapFolderName);
        folder.createDirectory();

        // Subfolders are not searched. A file that cannot be deleted is logged and does not stop
        // the start.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.dat"))
            if (! f.deleteFile())
                writeToLog ("ImageCacheManager: cannot delete old swap file " + f.getFullPathName());
    }

    //==============================================================================
    void ImageCacheManager::setMemoryPercent (int percent)
    {
        const juce::ScopedLock sl (lock);
        memoryPercent = juce::jlimit (0, 100, percent);
    }

    int ImageCacheManager::getMemoryPercent() const
    {
        const juce::ScopedLock sl (lock);
        return memoryPercent;
    }

    // The path is stored unchecked; getSwapFolder decides whether it can be used. Items already on
    // disk keep their old file (see getFileOf), so a new folder counts for later swaps only.
    void ImageCacheManager::setCachePath (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        cachePath = path;
    }

    juce::String ImageCacheManager::getCachePath() const
    {
        const juce::ScopedLock sl (lock);
        return cachePath;
    }

    juce::String ImageCacheManager::getSettingsCachePath() const
    {
        const juce::ScopedLock sl (lock);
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

    juce::File ImageCacheManager::getSwapFolder() const
    {
        const juce::ScopedLock sl (lock);
        // The path set at run time wins when it is absolute; an empty or relative one falls back
        // to the path settled in the constructor.
        const auto& base = cachePath.isNotEmpty() && juce::File::isAbsolutePath (cachePath) ? cachePath : settingsCachePath;
        return juce::File (base).getChildFile (swapFolderName);
    }

    juce::File ImageCacheManager::getSwapFilePath (int id) const
    {
        // Id 7 gives "7.dat". The ending must match the pattern in deleteOldSwapFiles, or files
        // left behind would not be found at the next start.
        return getSwapFolder().getChildFile (juce::String (id) + ".dat");
    }

    juce::File ImageCacheManager::getFileOf (int id, const ImageCacheItem& item) const
    {
        // An item on disk stays with the file it was written to, even when the folder changed since.
        if (item.isOnDisk())
            if (auto f = item.getSwapFile(); f != juce::File())
                return f;
        return getSwapFilePath (id);
    }

    // Takes no lock itself: callers hold the manager's lock and may use the pointer only as long
    // as they keep it, because removeItem destroys the item.
    ImageCacheItem* ImageCacheManager::findItem (int id) const
    {
        const auto it = items.find (id);
        return it != items.end() ? it->second.get() : nullptr;
    }

    //==============================================================================
    bool ImageCacheManager::containsItem (int id) const
    {
        const juce::ScopedLock sl (lock);
        return findItem (id) != nullptr;
    }

    bool ImageCacheManager::createItem (int id, int width, int height)
    {
        const juce::ScopedLock sl (lock);
        // An id in use starts afresh. Going through removeItem also deletes the swap file of the
        // old item, which could have another size.
        removeItem (id);
        items[id] = std::make_unique<ImageCacheItem> (width, height);
        return true;
    }

    // Also true for an unknown id: afterwards the id is free in either case.
    bool ImageCacheManager::removeItem (int id)
    {
        const juce::ScopedLock sl (lock);

        if (auto* item = findItem (id))
        {
            {
                // This block must end before the erase below: the lock is a member of the item,
                // and releasing it after the item is destroyed would touch freed memory.
                const juce::ScopedLock il (item->getLock());
                if (item->isOnDisk())
                    getFileOf (id, *item).deleteFile();
            }
            items.erase (id);
        }
        return true;
    }

    bool ImageCacheManager::getItemSize (int id, int& width, int& height)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return false;

        // Asking for the size counts as a use and so puts off the item's turn to be swapped out.
        item->stamp();
        width = item->getWidth();
        height = item->getHeight();
        return true;
    }

    // An unknown id gives a default Size. The size also comes back for an item that had to stay on
    // disk, so it does not prove that the pixels are in memory.
    ImageCacheManager::Size ImageCacheManager::ensureInMemory (int id)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return {};

        swapIn (id);

        const juce::ScopedLock il (item->getLock());
        item->stamp();
        return { item->getWidth(), item->getHeight() };
    }

    std::unique_ptr<XImage> ImageCacheManager::getImageArea (int id, int x, int y, int w, int h)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return nullptr;

        const juce::ScopedLock il (item->getLock());
        // Stamped before the result is allocated, so that a makeRoom set off by that allocation
        // sees the item as recently used.
        item->stamp();

        const juce::Rectangle<int> requested (x, y, w, h);
        // For an item of 100 x 80 and a request of (-10, 0, 50, 50) the part is (0, 0, 40, 50). It
        // goes to offset (10, 0) of the 50 x 50 result, whose left 10 columns lie outside the
        // item.
        const auto part = requested.getIntersection (item->getBounds());
        if (w <= 0 || h <= 0 || part.isEmpty())
            return nullptr;

        // Made before the item's state is looked at: making its memory may swap the item out.
        const bool whole = part == requested;
        // Clearing is needed only when some of the result lies outside the item; a request wholly
        // inside has every pixel overwritten below.
        auto result = std::make_unique<XImage> (w, h, ! whole);
        if (! result->hasData())
            return nullptr;

        // The visible part stays at its own place in the result, also when the rectangle starts
        // left of or above the item: callers widen their areas by margins.
        const int offX = part.getX() - x, offY = part.getY() - y;

        if (item->isOnDisk())
        {
            if (! item->readAreaFromDisk (getFileOf (id, *item), part, *result, offX, offY))
                return nullptr;
        }
        else
        {
            item->copyAreaTo (part, *result, offX, offY);
        }
        return result;
    }

    // True means stored or nothing to store, which includes an unknown id and a block that misses
    // the item. False means a source without pixels or a failed patch of the swap file. Running
    // out of memory throws.
    bool ImageCacheManager::storeImageArea (int id, const XImage* source, int destX, int destY,
                                            int srcX, int srcY, int w, int h)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return true;

        const juce::ScopedLock il (item->getLock());
        item->stamp();

        if (source == nullptr || ! source->hasData())
            return false;

        // Tested before any pixels are made, so a block that misses the item does not cost a full
        // buffer.
        if (! ImageCacheItem::clipBlock (item->getBounds(), source->getBounds(), destX, destY, srcX, srcY, w, h))
            return true;

        // An item on disk is patched in its file and not brought back, so a small store needs no
        // memory for the whole image.
        if (item->isOnDisk())
            return item->saveImageAreaToDisk (getFileOf (id, *item), *source, destX, destY, srcX, srcY, w, h);

        // The first store into a new item creates its buffer. It comes cleared, so areas that are
        // never stored read as transparent black.
        if (item->getImage() == nullptr)
        {
            // Swap other items out and try once more before giving up on the render.
            if (! makeRoom (item->getByteSize(), id))
                throwNotEnoughMemoryToCalculate (__LINE__);
            if (item->getImage() == nullptr)
                throwNotEnoughMemoryToCalculate (__LINE__);
        }

        item->copyAreaFrom (*source, destX, destY, srcX, srcY, w, h);
        return true;
    }

    std::unique_ptr<XImage> ImageCacheManager::getImageCopy (int id)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return nullptr;

        swapIn (id);

        const juce::ScopedLock il (item->getLock());
        item->stamp();

        // Not cleared, because both branches below write the full item bounds.
        auto result = std::make_unique<XImage> (item->getWidth(), item->getHeight(), false);
        if (! result->hasData())
            return nullptr;

        // When it could not be brought back, it is still read whole from its file.
        if (item->isOnDisk())
        {
            if (! item->readAreaFromDisk (getFileOf (id, *item), item->getBounds(), *result, 0, 0))
                return nullptr;
        }
        else
        {
            item->copyAreaTo (item->getBounds(), *result, 0, 0);
        }
        return result;
    }

    //==============================================================================
    bool ImageCacheManager::swapIn (int id)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return false;

        if (item->isOnDisk())
        {
            // No item needs to be excepted: this one is on disk and is passed over anyway.
            makeRoom (item->getByteSize(), noItem);
            swapInItem (id);
        }
        return true;
    }

    bool ImageCacheManager::swapOutItem (int id)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return false;

        item->stamp();
        // Written to the current swap folder, while swapInItem reads from the file recorded in the
        // item. False when there are no pixels in memory; a failed write throws
        // ImageCacheException.
        return item->writeToDisk (getSwapFilePath (id));
    }

    bool ImageCacheManager::swapInItem (int id)
    {
        const juce::ScopedLock sl (lock);

        auto* item = findItem (id);
        if (item == nullptr)
            return false;

        item->stamp();
        return item->readFromDisk (getFileOf (id, *item));
    }

    // The result tells whether any item was not on disk at the start, not whether the writes
    // succeeded. An item without pixels counts too, although swapOutItem has nothing to write for
    // it.
    bool ImageCacheManager::swapOutAll()
    {
        const juce::ScopedLock sl (lock);

        bool anyInMemory = false;
        for (auto& [id, item] : items)
        {
            if (! item->isOnDisk())
            {
                anyInMemory = true;
                swapOutItem (id);
            }
        }
        return anyInMemory;
    }

    void ImageCacheManager::makeRoom (juce::int64 bytesNeeded)
    {
        makeRoom (bytesNeeded, noItem);
    }

    // Each round prefers the least recently used item that covers the need alone, to get by with
    // one write. With 10 MB needed and items of 4 MB (oldest), 12 MB and 20 MB (newest), only the
    // 12 MB one goes. With just 4 MB and 8 MB items neither is enough, so they go one after the
    // other, oldest first, until 12 MB are freed. False when candidates run out early, even if
    // some were swapped out.
    bool ImageCacheManager::makeRoom (juce::int64 bytesNeeded, int exceptItemId)
    {
        const juce::ScopedLock sl (lock);

        juce::int64 occupied = 0;
        for (auto& [id, item] : items)
            if (! item->isOnDisk())
                occupied += item->getByteSize();

        writeToLog ("Low memory. Occupied memory size is imagecache is ["
                    + juce::String (juce::roundToInt ((double) occupied / (1024.0 * 1024.0)))
                    + "] by [" + juce::String ((int) items.size()) + "] items");

        juce::int64 freed = 0;
        bool result = false;

        if (bytesNeeded > 0)
        {
            // Cancelling is checked before each swap, so a cancelled render stops after the
            // current file.
            while (! isRenderCancelled())
            {
                const auto now = juce::Time::currentTimeMillis();

                auto choose = [&] (bool largeEnoughOnly)
                {
                    int chosen = noItem;
                    // The comparison with this start value is strict: an item stamped in the
                    // current millisecond is not chosen.
                    auto best = now;
                    for (auto& [id, item] : items)
                    {
                        // An item without a pixel buffer would free nothing.
                        if (id == exceptItemId || item->isOnDisk() || ! item->hasPixelData())
                            continue;
                        if (largeEnoughOnly && item->getByteSize() < bytesNeeded)
                            continue;
                        if (item->getLastUse() < best)
                        {
                            best = item->getLastUse();
                            chosen = id;
                        }
                    }
                    return chosen;
                };

                auto chosen = choose (true);
                if (chosen == noItem)
                    chosen = choose (false);
                if (chosen == noItem)
                    return false;

                const auto size = findItem (chosen)->getByteSize();
                if (! swapOutItem (chosen))
                    return false;

                // Counted from the image sizes, not measured, so it is the memory given up by the
                // cache and not what the system reports as free.
                freed += size;
                juce::Thread::sleep (1);
                result = true;

                if (freed >= bytesNeeded)
                    break;
            }
        }

        // Whole megabytes, rounded down: 1.5 MB is logged as 1.
        writeToLog ("Additional memory after disk operation, " + juce::String (freed / (1 << 20)) + " MB");
        return result;
    }

    //==============================================================================
    void ImageCacheManager::setWarningHandler (std::function<void (const juce::String&)> handler)
    {
        const juce::ScopedLock sl (hookLock);
        warningHandler = std::move (handler);
    }

    void ImageCacheManager::setRenderCancelHandler (std::function<void()> handler)
    {
        const juce::ScopedLock sl (hookLock);
        renderCancelHandler = std::move (handler);
    }

    void ImageCacheManager::reportDiskFailure()
    {
        std::function<void (const juce::String&)> warn;
        std::function<void()> cancel;
        {
            // The handlers are copied under the lock and called after it is released, so a slow
            // handler does not block a thread that wants to set a new one.
            const juce::ScopedLock sl (hookLock);
            warn = warningHandler;
            cancel = renderCancelHandler;
        }

        const auto text = juce::translate (diskFailureText());
        if (warn)
            warn (text);
        else
            showWarningOnMessageThread (text);

        // Without a cancel handler only the warning is given.
        if (cancel)
            cancel();
    }
}
