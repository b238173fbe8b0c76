#include "foundation/CacheSupportedObject.h"
#include "foundation/ImageCacheException.h"
#include <atomic>
#include <cstdlib>
#include <malloc.h>

namespace quill
{
    namespace
    {
        std::atomic<ICacheMemoryService*> cacheService { nullptr };
        std::atomic<int> retryDelayMs { 100 };

        juce::CriticalSection hookLock;
        std::function<void()> lowMemoryHandler;

        std::atomic<PixelMemory::AllocateFn> allocateFn { &PixelMemory::standardAllocate };

        void makeRoom (juce::int64 bytes)
        {
            if (auto* s = cacheService.load())
                s->makeRoom (bytes);
        }

        // Hands free heap pages back to the system, so that a large block can be mapped afresh.
        void compactHeap()
        {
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
                if (auto* s = cacheService.load())
                    s->swapOutAll();

                std::function<void()> handler;
                {
                    const juce::ScopedLock sl (hookLock);
                    handler = lowMemoryHandler;
                }
                if (handler)
                    handler();

                compactHeap();

                if (! tryAllocate (*this, clear))
                    throw ImageCacheException (ImageCacheException::notEnoughMemoryToHandleImage(), "CacheSupportedObject", 97);
            }
        }

        if (bytes > 4000000)
        {
            // Check that a block this size could still be had; if not, the next image will need
            // room, so make it now.
            juce::Thread::sleep (1);
            compactHeap();
            if (auto* probe = PixelMemory::allocate (byteSize))
                PixelMemory::release (probe);
            else
                makeRoom (2 * bytes);
        }
    }

    void CacheSupportedObject::registerObject (CacheSupportedObject& object, bool clear, size_t byteCount)
    {
        object.acquireMemory (clear, roundAllocationSize (byteCount));
    }

    void CacheMemoryHooks::setService (ICacheMemoryService* service) noexcept { cacheService = service; }
    ICacheMemoryService* CacheMemoryHooks::getService() noexcept             { return cacheService.load(); }

    void CacheMemoryHooks::setLowMemoryHandler (std::function<void()> handler)
    {
        const juce::ScopedLock sl (hookLock);
        lowMemoryHandler = std::move (handler);
    }

    void CacheMemoryHooks::setRetryDelayMsForTesting (int ms) noexcept { retryDelayMs = juce::jmax (0, ms); }
    int CacheMemoryHooks::getRetryDelayMs() noexcept        { return retryDelayMs.load(); }

    void* PixelMemory::standardAllocate (size_t bytes) noexcept
    {
        return std::aligned_alloc (64, (juce::jmax ((size_t) 1, bytes) + 63) & ~(size_t) 63);
    }

    void* PixelMemory::allocate (size_t bytes) noexcept
    {
        return allocateFn.load() (bytes);
    }

    void PixelMemory::release (void* block) noexcept
    {
        std::free (block);
    }

    void PixelMemory::setAllocatorForTesting (AllocateFn a) noexcept
    {
        allocateFn = a != nullptr ? a : &PixelMemory::standardAllocate;
    }
}
