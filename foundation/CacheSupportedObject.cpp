#include "foundation/CacheSupportedObject.h"
#include "foundation/ImageCacheException.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quill
{
    namespace
    {
        std::atomic<int> retryDelayMs { 100 };

        std::atomic<PixelMemory::AllocateFn> allocateFn { &PixelMemory::standardAllocate };

        void makeRoom (juce::int64 bytes)
        {
            if (auto* s = CacheMemoryService::get())
                s->makeRoom (bytes);
        }

        void releaseKeptBlocks() noexcept;

        // Hands free heap pages (and the kept tile blocks) back to the system, so that a large
        // block can be mapped afresh.
        void compactHeap()
        {
            releaseKeptBlocks();
            malloc_trim (0);
        }

        bool tryAllocate (CacheSupportedObject& object, bool clear)
        {
            for (int attempt = 0; attempt < 10 && ! object.hasData(); ++attempt)
            {
                if (object.allocateData (clear) && object.hasData())
                    return true;
                juce::Thread::sleep (retryDelayMs.load());
            }
            return object.hasData();
        }
    }

    size_t CacheSupportedObject::roundAllocationSize (size_t bytes) noexcept
    {
        if (bytes < 512)
            return 512;
        return (bytes + 1023) & ~(size_t) 1023;
    }

    void CacheSupportedObject::acquireMemory (bool clear, size_t byteSize)
    {
        const auto bytes = (juce::int64) byteSize;

        if (! hasData())
        {
            makeRoom (2 * bytes);
            compactHeap();

            if (! tryAllocate (*this, clear))
            {
                if (auto* s = CacheMemoryService::get())
                    s->swapOutAll();

                if (auto* handler = LowMemoryHandler::get(); handler != nullptr && *handler)
                    (*handler)();

                compactHeap();

                if (! tryAllocate (*this, clear))
                    throw ImageCacheException (ImageCacheException::notEnoughMemoryToHandleImage(), "CacheSupportedObject", 97);
            }
        }

        if (bytes > 4000000)
        {
            // With memory overcommitted a probe allocation never fails, so the cache's budget
            // decides instead: when another block this size would pass it, the next image will
            // need room, so make it now. Within the budget nothing waits here.
            if (auto* s = CacheMemoryService::get(); s != nullptr && s->wouldPassBudget (bytes))
                makeRoom (2 * bytes);
        }
    }

    void CacheSupportedObject::registerObject (CacheSupportedObject& object, bool clear, size_t byteCount)
    {
        object.acquireMemory (clear, roundAllocationSize (byteCount));
    }

    void CacheMemoryHooks::setRetryDelayMsForTesting (int ms) noexcept { retryDelayMs = juce::jmax (0, ms); }
    int CacheMemoryHooks::getRetryDelayMs() noexcept        { return retryDelayMs.load(); }

    //==============================================================================
    namespace
    {
        // Tile-sized blocks (the images a tile worker makes for each tile) are kept when released
        // and handed out again, so that a render does not fault fresh pages in for every tile.
        // Large blocks (cache items, whole images) are mapped straight from the system in large
        // pages where it allows them, which come zeroed when first touched: no clearing pass over
        // them, and the tile workers that first write them share the faulting.
        // The last few large blocks released are kept mapped too: a whole-picture filter takes
        // two or three of them a render (its input's copy, its output), and faulting a fresh
        // 24-megapixel block in page by page costs ten times what writing it does. Two such
        // blocks fit the kept capacity, not three: a third kept beside the last stages of a
        // many-staged look (Comic Print) was 160 MB of its peak on eight workers, for no time
        // that the renders measured.
        constexpr size_t minPooledBytes = (size_t) 1 << 20;
        constexpr size_t maxPooledBytes = (size_t) 16 << 20;
        constexpr size_t poolCapacityBytes = (size_t) 160 << 20;
        constexpr size_t minMappedBytes = maxPooledBytes;
        constexpr size_t keptMappedCapacityBytes = (size_t) 256 << 20;

        // A kept block that this many requests for large blocks pass over is given back. What
        // is kept is resident: a longer life kept the blocks of a look's last render beside
        // the next one's pictures (Comic Print peaked 35 MB higher with eight), while a stage
        // asks for its sizes close together (its input copy, a turned canvas, its result).
        constexpr juce::uint64 keptBlockRequestsToLive = 2;

        struct KeptBlock
        {
            void* block;
            size_t length;
            juce::uint64 releasedAt;   // the number of large requests when it was released
        };

        struct BlockPool
        {
            std::mutex mutex;
            std::vector<std::pair<void*, size_t>> blocks;   // released blocks and their usable sizes
            size_t pooledBytes = 0;
            std::unordered_map<void*, size_t> mapped;       // mapped blocks in use and their lengths
            std::vector<KeptBlock> keptMapped;               // released mapped blocks, oldest first
            size_t keptMappedBytes = 0;
            juce::uint64 largeRequests = 0;                  // requests for mapped blocks so far
            std::unordered_set<void*> sparse;                // blocks in use that useSparsely took
        };

        BlockPool& pool()
        {
            static BlockPool* p = new BlockPool();   // never destroyed: images may outlive statics
            return *p;
        }

        bool isStandard() noexcept
        {
            return allocateFn.load() == &PixelMemory::standardAllocate;
        }

        // The smallest of `blocks` that is at least `bytes` and wastes at most an eighth of it,
        // the latest released among equals (blocks run oldest first); end when none fits. The
        // first fit would hand a picture the block of a slightly larger canvas released just
        // before it, and the canvas's next request would find only the picture's block, too
        // small, and map a fresh one.
        template <typename Blocks, typename SizeOf>
        auto smallestFit (Blocks& blocks, size_t bytes, SizeOf sizeOf)
        {
            auto best = blocks.end();
            for (auto it = blocks.begin(); it != blocks.end(); ++it)
            {
                const size_t size = sizeOf (*it);
                if (size >= bytes && size - bytes <= bytes / 8 && (best == blocks.end() || size <= sizeOf (*best)))
                    best = it;
            }
            return best;
        }

        // A kept block at least `bytes` large that wastes at most an eighth of it.
        void* takePooled (size_t bytes)
        {
            auto& p = pool();
            const std::lock_guard<std::mutex> sl (p.mutex);

            auto it = smallestFit (p.blocks, bytes, [] (const auto& b) { return b.second; });
            if (it == p.blocks.end())
                return nullptr;

            auto* block = it->first;
            p.pooledBytes -= it->second;
            p.blocks.erase (it);
            return block;
        }

        // The smallest kept mapped block at least `bytes` long that wastes at most an eighth of
        // it, the latest released among equals; it counts as in use again. Kept blocks go back to the system on
        // the way, as few as will do: those that no request took within their lifetime, and
        // when none fits, the least recently released ones until they hold as many bytes as the
        // block about to be mapped, so that the new block does not sit on top of them. The
        // others stay for the sizes that come round again (a render's pictures, canvases and
        // copies alternate), where giving every kept block back made each of them mapped anew.
        void* takeMapped (size_t bytes) noexcept
        {
            std::vector<KeptBlock> stale;
            void* found = nullptr;
            try
            {
                auto& p = pool();
                const std::lock_guard<std::mutex> sl (p.mutex);
                const auto now = ++p.largeRequests;

                if (auto it = smallestFit (p.keptMapped, bytes, [] (const KeptBlock& k) { return k.length; });
                    it != p.keptMapped.end())
                {
                    p.mapped.emplace (it->block, it->length);
                    p.keptMappedBytes -= it->length;
                    found = it->block;
                    p.keptMapped.erase (it);
                }

                size_t toGiveBack = found == nullptr ? bytes : 0;
                stale.reserve (p.keptMapped.size());
                auto goesBack = [&] (const KeptBlock& k)
                {
                    if (toGiveBack > 0)
                    {
                        toGiveBack -= juce::jmin (toGiveBack, k.length);
                        return true;
                    }
                    return now - k.releasedAt > keptBlockRequestsToLive;
                };
                std::vector<KeptBlock> staying;
                staying.reserve (p.keptMapped.size());
                for (auto& k : p.keptMapped)   // oldest first
                    (goesBack (k) ? stale : staying).push_back (k);
                p.keptMapped.swap (staying);
                for (auto& k : stale)
                    p.keptMappedBytes -= k.length;
            }
            catch (...) {}

            for (auto& k : stale)
                munmap (k.block, k.length);
            return found;
        }

        // Unmaps the kept large blocks.
        void releaseKeptMapped() noexcept
        {
            std::vector<KeptBlock> kept;
            try
            {
                auto& p = pool();
                const std::lock_guard<std::mutex> sl (p.mutex);
                kept.swap (p.keptMapped);
                p.keptMappedBytes = 0;
            }
            catch (...) {}
            for (auto& k : kept)
                munmap (k.block, k.length);
        }

        void* mapZeroed (size_t bytes) noexcept;

        // A large block: a kept one of about its size, else a fresh mapping.
        void* takeOrMap (size_t bytes, bool clear) noexcept
        {
            if (auto* block = takeMapped (bytes))
            {
                if (clear)
                    std::memset (block, 0, bytes);
                return block;
            }
            return mapZeroed (bytes);
        }

        void* mapZeroed (size_t bytes) noexcept
        {
            auto* block = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                return nullptr;

            // Large pages where the system allows them: a five-hundredth of the faults.
            madvise (block, bytes, MADV_HUGEPAGE);

            try
            {
                auto& p = pool();
                const std::lock_guard<std::mutex> sl (p.mutex);
                p.mapped.emplace (block, bytes);
            }
            catch (...)
            {
                munmap (block, bytes);
                return nullptr;
            }
            return block;
        }

        // Gives the kept blocks back, when memory is short.
        void releaseKeptBlocks() noexcept
        {
            std::vector<std::pair<void*, size_t>> kept;
            {
                auto& p = pool();
                const std::lock_guard<std::mutex> sl (p.mutex);
                kept.swap (p.blocks);
                p.pooledBytes = 0;
            }
            for (auto& [block, size] : kept)
                std::free (block);
            releaseKeptMapped();
        }
    }

    void* PixelMemory::standardAllocate (size_t bytes) noexcept
    {
        return std::aligned_alloc (64, (juce::jmax ((size_t) 1, bytes) + 63) & ~(size_t) 63);
    }

    void* PixelMemory::allocate (size_t bytes) noexcept
    {
        if (bytes >= minPooledBytes && bytes <= maxPooledBytes && isStandard())
        {
            try
            {
                if (auto* block = takePooled (bytes))
                    return block;
            }
            catch (...) {}
        }

        // Whole images above the pool's sizes (a resized picture) are mapped in large pages too:
        // the C library would map them in small ones, faulting every 4 KB.
        if (bytes > maxPooledBytes && isStandard())
            return takeOrMap (bytes, false);

        return allocateFn.load() (bytes);
    }

    void* PixelMemory::allocateCleared (size_t bytes) noexcept
    {
        if (bytes >= minMappedBytes && isStandard())
            return takeOrMap (bytes, true);

        auto* block = allocate (bytes);
        if (block != nullptr)
            std::memset (block, 0, bytes);
        return block;
    }

    void* PixelMemory::allocateClearedOrKept (size_t bytes, bool& cleared) noexcept
    {
        cleared = true;
        if (bytes >= minMappedBytes && isStandard())
        {
            if (auto* block = takeMapped (bytes))
            {
                cleared = false;
                return block;
            }
            return mapZeroed (bytes);
        }
        return allocateCleared (bytes);
    }

    void PixelMemory::release (void* block) noexcept
    {
        if (block == nullptr)
            return;

        try
        {
            auto& p = pool();
            std::unique_lock<std::mutex> sl (p.mutex);

            if (auto it = p.mapped.find (block); it != p.mapped.end())
            {
                const auto length = it->second;
                p.mapped.erase (it);

                // A sparse block is mostly untouched and has small pages: not worth keeping.
                if (p.sparse.erase (block) != 0)
                {
                    sl.unlock();
                    munmap (block, length);
                    return;
                }

                // Kept for the next block of about its size; the oldest kept make room (at
                // most a few blocks: each taken out is unmapped once the lock is let go).
                KeptBlock dropped[8];
                int numDropped = 0;
                bool kept = false;
                if (length <= keptMappedCapacityBytes)
                {
                    while (numDropped < 8 && p.keptMappedBytes + length > keptMappedCapacityBytes)
                    {
                        dropped[numDropped++] = p.keptMapped.front();
                        p.keptMappedBytes -= p.keptMapped.front().length;
                        p.keptMapped.erase (p.keptMapped.begin());
                    }
                    try
                    {
                        if (p.keptMappedBytes + length <= keptMappedCapacityBytes)
                        {
                            p.keptMapped.push_back ({ block, length, p.largeRequests });
                            p.keptMappedBytes += length;
                            kept = true;
                        }
                    }
                    catch (...) {}
                }
                sl.unlock();
                for (int i = 0; i < numDropped; ++i)
                    munmap (dropped[i].block, dropped[i].length);
                if (! kept)
                    munmap (block, length);
                return;
            }

            const auto usable = malloc_usable_size (block);

            if (usable >= minPooledBytes && usable <= maxPooledBytes + maxPooledBytes / 8
                 && (reinterpret_cast<std::uintptr_t> (block) & 63) == 0
                 && p.pooledBytes + usable <= poolCapacityBytes)
            {
                p.blocks.emplace_back (block, usable);
                p.pooledBytes += usable;
                return;
            }
        }
        catch (...) {}

        std::free (block);
    }

    void PixelMemory::useSparsely (void* block) noexcept
    {
        size_t length = 0;
        try
        {
            auto& p = pool();
            const std::lock_guard<std::mutex> sl (p.mutex);
            if (auto it = p.mapped.find (block); it != p.mapped.end())
            {
                p.sparse.insert (block);
                length = it->second;
            }
        }
        catch (...) { return; }

        if (length == 0)
            return;

        // Small pages first: a large page would bring in the rows between the written ones.
        // Giving the pages back drops what a kept block held, so that only the rows written
        // from now on are resident.
        madvise (block, length, MADV_NOHUGEPAGE);
        madvise (block, length, MADV_DONTNEED);
    }

    void PixelMemory::giveBackKeptBlocks() noexcept
    {
        releaseKeptBlocks();
    }

    size_t PixelMemory::getKeptLargeBytes() noexcept
    {
        auto& p = pool();
        const std::lock_guard<std::mutex> sl (p.mutex);
        return p.keptMappedBytes;
    }

    void PixelMemory::setAllocatorForTesting (AllocateFn a) noexcept
    {
        allocateFn = a != nullptr ? a : &PixelMemory::standardAllocate;
    }
}
