#pragma once

#include "base/ServiceSlot.h"
#include "base/Singleton.h"
#include "foundation/CacheSupportedObject.h"
#include "imagecache/ImageCacheItem.h"
#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <mutex>

namespace quill
{
    class XImage;

    /** The cache of the filter graph's intermediate images.

        Every image output pin keeps its computed tiles in one item, identified by an int id, and
        reads areas back from it; a pin that passes another pin's pixels on unchanged reads that
        pin's item instead (shareItem). When memory runs short, whole items are written to swap files,
        least recently used first, and read back when they are needed again; an item on disk is
        read and patched in its file without being brought back, and only whole-image reads bring
        it back first. The cache is also the memory service of every XImage and VectorField2D
        (CacheSupportedObject): it installs itself when created and removes itself when destroyed.

        Memory budget. The items' pixel blocks in memory may take "ImageCache.memory" percent of
        the physical memory (or an explicit budget set in bytes); the cache counts what it hands
        out. An item allocation that would pass the budget first swaps least recently used items
        out (every access stamps an item); an item that alone is larger than the budget cannot be
        stored. Bringing an item back from disk waits for room within the budget (otherwise its
        areas are read from its file), and a block above 4,000,000 bytes, once allocated, makes
        room when a second block of its size would pass the budget. With memory overcommitted
        (Linux) a failed allocation may never come before the system's out-of-memory killer does,
        so the budget is what keeps a render within memory. Failed allocations still make room and
        retry: an XImage or VectorField2D whose block cannot be allocated asks makeRoom for twice
        its size and retries; when that fails too, swapOutAll writes every item out before the last
        retries, and then ImageCacheException is thrown (CacheSupportedObject::acquireMemory). The
        first store into an item that cannot get its block makes room for it once, then throws.

        Swap files live in a folder of the cache's own, "ImageCache" inside the chosen cache folder
        ("ImageCache.cachepath", by default the user data folder's "System"), named by the item id
        with ".dat". Files of an earlier run in that folder are deleted at construction; nothing
        else is ever deleted, so a cache folder the user chose may hold other files.

        Threads and locks. All operations may be called from any thread; tile workers working on
        different items, or on disjoint areas of one item, do not wait for each other.
        - The manager lock guards the item map, the paths and the preference, and nothing else:
          it is held only to look items up, to add and remove them and to pick makeRoom's
          victims, never while pixels are copied, a pixel block is allocated or a swap file is
          read or written.
        - Each item has its own lock (ImageCacheItemLock) over its pixels, its swap file and its
          in-memory or on-disk state: copies and swap-file I/O run under it alone.
        - Lock order: the room lock (held while room is made for the budget), the manager lock,
          then an item's lock, never the reverse; all come after the callers' pin locks (the order
          across classes: docs/render-path.md). Code that holds an item's lock never takes the
          manager lock (nor builds an XImage, whose memory may need
          makeRoom); the only wait for an item's lock under the manager lock is removal's.
        - Items are counted references: an operation holds the item it found, so an item removed
          or replaced meanwhile stays alive until the copy in flight has finished. An operation
          that reaches an item after its removal looks the id up again, as if it had started
          after the removal. Removal waits for the item's operations in flight before it deletes
          the swap file, so a new item under the same id never loses its file.
        - makeRoom and swapOutAll write items out under the item's lock only; makeRoom skips an
          item that is busy and waits for one only when nothing else can be written.
    */
    class ImageCacheManager : public ICacheMemoryService,
                              public Singleton<ImageCacheManager>
    {
    public:
        /** The name of the cache's own folder inside the chosen cache folder. */
        static constexpr const char* swapFolderName = "ImageCache";

        /** A cache whose default folder is the program's user data folder's "System". */
        ImageCacheManager();

        /** A cache whose default folder is `userDataFolder`'s "System" (created when missing). */
        explicit ImageCacheManager (const juce::File& userDataFolder);

        ~ImageCacheManager() override;

        // The application's cache comes from getInstance, made on first use; deleteInstance
        // destroys it at shut-down.

        //==============================================================================
        /** Stores the preference, clamped to 0..100. */
        void setMemoryPercent (int percent);
        int getMemoryPercent() const;

        /** The bytes the items' pixels may take in memory: the explicit budget when one is set,
            else the memory percentage of the physical memory. */
        juce::int64 getMemoryBudget() const;

        /** Sets an explicit budget in bytes in place of the percentage; 0 returns to it. */
        void setMemoryBudget (juce::int64 bytes);

        /** The bytes of the items' pixel blocks now in memory. */
        juce::int64 getPixelBytesInMemory() const;

        /** True when `bytes` more item pixels would pass the budget. */
        bool wouldPassBudget (juce::int64 bytes) override;

        /** The cache folder chosen later in the run (empty until set); swap files go to its own
            sub-folder from then on. */
        void setCachePath (const juce::String& path);
        juce::String getCachePath() const;

        /** The cache folder read from the settings at construction. */
        juce::String getSettingsCachePath() const;

        /** Re-reads "ImageCache.memory" (default 50) and "ImageCache.cachepath" (default empty);
            only a non-empty path changes anything, and then both values are applied. */
        void applySettings();

        /** The folder the swap files go to now: the cache's own sub-folder of the cache path when
            set, else of the settings' cache path. */
        juce::File getSwapFolder() const;

        /** The swap file of an item: the swap folder, the id in decimal, ".dat". */
        juce::File getSwapFilePath (int id) const;

        //==============================================================================
        /** True when an item exists under the id. */
        bool containsItem (int id) const;

        /** Replaces any item under the id by a new empty item of the size, which gets its pixels
            at its first store (the old item's block goes back to the pixel memory). Always true. */
        bool createItem (int id, int width, int height);

        /** Removes the item, deleting its swap file when it lies on disk, or ends the id's
            sharing (shareItem). Always true. */
        bool removeItem (int id);

        /** Makes `id` answer from the item of `sharedId` instead of an item of its own, for a pin
            that passes another pin's pixels on unchanged: any item under `id` is removed, reads,
            sizes and swapIn of `id` go to the shared item, and stores into `id` store nothing and
            succeed (the pixels are already there). createItem or removeItem under `id` ends the
            sharing. An id that shares another's passes that one on: `id` then shares the item
            itself, and so do the ids that shared the item `id` gives up. False, with nothing
            done, when the ids come to the same or there is no item to share. */
        bool shareItem (int id, int sharedId);

        /** True while `id` answers from another id's item. */
        bool isSharingItem (int id) const;

        /** The id whose item `id` answers from, or noItem when it has an item of its own or none. */
        int getSharedId (int id) const;

        /** Ends the sharing of `id` and gives it an item of its own of width x height, holding a
            copy of the shared item's pixels when it is of that size (else empty), for a pin whose
            next pixels are no longer the shared item's. The item takes its place under the id
            with its pixels, so a read meanwhile answers the shared pixels or the copy. False
            when `id` was not sharing. Throws ImageCacheException when memory cannot be had. */
        bool endSharing (int id, int width, int height);

        /** The item's size; the outputs are left alone and false returned when there is no item. */
        bool getItemSize (int id, int& width, int& height);

        struct Size { int width = 0, height = 0; };

        /** Brings an item that lies on disk back into memory and answers its size ((0, 0) without
            item). */
        Size ensureInMemory (int id);

        /** A new image of w x h holding the area (x, y, w, h) of the item, read from the swap file
            when the item lies on disk. The part of the rectangle inside the item lands at its own
            place in the result, the rest is transparent black. Null without item, for an empty
            item, or when the rectangle misses the item or the swap file cannot be read. */
        std::unique_ptr<XImage> getImageArea (int id, int x, int y, int w, int h);

        /** Copies the w x h block at (srcX, srcY) of `source` to (destX, destY) of the item,
            clipped to the item and to the source: into memory (making room first when the pixels
            cannot be allocated) or, for an item on disk, into its swap file. True when stored or
            when there is no item; false when the swap file could not be patched (the area is then
            not stored and must not be taken as valid). Throws ImageCacheException when memory
            cannot be had or a swap file cannot be written. */
        bool storeImageArea (int id, const XImage* source, int destX, int destY, int srcX, int srcY, int w, int h);

        /** Stores the whole of `image` into the item of its size by taking its pixel block, with no
            copy (ImageCacheItem::takePixelBlockOf): the image then has no data. False, with
            nothing done, without item or when the item cannot take the block; storeImageArea
            then stores a copy. */
        bool storeWholeImageTakingPixels (int id, XImage& image);

        /** A new image of the whole item, which is brought back into memory first. Null without
            item or when its pixels cannot be read. */
        std::unique_ptr<XImage> getImageCopy (int id);

        //==============================================================================
        /** Brings an item on disk back into memory (making room for it first). False without item. */
        bool swapIn (int id);

        /** Writes the item to its swap file; false without item or data. */
        bool swapOutItem (int id);

        /** Reads the item back from its swap file; false without item or when it cannot be read. */
        bool swapInItem (int id);

        /** Writes every item in memory to its swap file, in id order; true when any was in memory. */
        bool swapOutAll() override;

        /** Writes least recently used items (other than `exceptItemId`) to disk until at least
            `bytesNeeded` bytes were written: first among items at least that large, then among
            all; items used in the current millisecond only when no other is left. True when
            enough was written (when the render was cancelled first: when anything was); false
            when nothing more could be written, and for 0 bytes. */
        bool makeRoom (juce::int64 bytesNeeded, int exceptItemId);

        /** makeRoom excepting no item, as the memory registration of images asks it. */
        void makeRoom (juce::int64 bytesNeeded) override;

        /** An id that no item has, for makeRoom's `exceptItemId`. */
        static constexpr int noItem = std::numeric_limits<int>::min();

        //==============================================================================
        /** Shows a warning to the user. The default posts an alert titled "Quillmont" to the
            message thread (swap files fail on render threads, which must not show dialogs). */
        struct WarningHandler : ServiceSlot<WarningHandler, std::function<void (const juce::String& text)>> {};

        /** Asks the running render to stop; installed by the render pipeline. */
        struct RenderCancelHandler : ServiceSlot<RenderCancelHandler, std::function<void()>> {};

        /** Called by items whose swap file cannot be written. */
        static void reportDiskFailure();

    private:
        /** The item under the id (a reference of the caller's own), the shared one for an id
            that shares another's, or null; `sharing` says which. */
        ImageCacheItem::Ptr findItem (int id, bool& sharing) const;
        ImageCacheItem::Ptr findItem (int id) const;

        /** Removes the item under the id; the manager lock is held. */
        void removeItemLocked (int id);

        /** swapIn for an item found. */
        void swapInFound (ImageCacheItem& item);

        /** Makes room for `bytes` more item pixels when they would pass the budget; false when
            they cannot fit. */
        bool keepWithinBudget (juce::int64 bytes, int exceptItemId);

        juce::File getSwapFolderLocked() const;
        juce::File getSwapFilePathLocked (int id) const;
        void deleteOldSwapFiles() const;

        mutable std::mutex lock;
        std::map<int, ImageCacheItem::Ptr> items;
        std::map<int, int> sharedIds;   // an id that answers from another's item, and that id
        std::atomic<int> memoryPercent { 40 };
        std::atomic<juce::int64> explicitBudget { 0 };
        const ImageCacheItem::PixelAccount pixelBytes = std::make_shared<std::atomic<juce::int64>> (0);

        // Taken before the manager lock, and only when the budget would be passed: of several
        // threads that need room at once, one makes it and the others see it made.
        std::mutex roomLock;
        juce::String settingsCachePath, cachePath;

        // This cache as the memory service of pixel blocks, from the end of construction until
        // destruction begins.
        std::unique_ptr<CacheMemoryService::Scoped> memoryServiceInstallation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageCacheManager)
    };
}
