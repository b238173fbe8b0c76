#pragma once

#include "platform/QuillJuce.h"
#include <functional>

namespace quill
{
    /** An object whose memory the image cache accounts for and can make it re-obtain
        when memory is short (images and vector fields). */
    class CacheSupportedObject
    {
    public:
        virtual ~CacheSupportedObject() = default;

        /** True when the object's data block exists. */
        virtual bool hasData() const = 0;

        /** Frees the data block and allocates a new one, zero-filled when `clear`. True on success. */
        virtual bool allocateData (bool clear) = 0;

        /** The size rule for data blocks and registered byte counts: below 512 becomes 512,
            anything else is rounded up to a whole multiple of 1024. */
        static size_t roundAllocationSize (size_t bytes) noexcept;

        /** Registers a freshly built object with the image cache. When its data is missing, makes
            room and retries as the cache's memory policy says; throws ImageCacheException when the
            memory cannot be had. */
        static void registerObject (CacheSupportedObject& object, bool clear, size_t byteCount);
    };

    /** What the registration needs of the image cache. The cache installs itself here when it is
        created; with none installed, making room does nothing. */
    class ICacheMemoryService
    {
    public:
        virtual ~ICacheMemoryService() = default;
        /** Writes least recently used items to disk until the bytes fit the memory budget. */
        virtual void makeRoom (juce::int64 bytes) = 0;
        /** Writes every in-memory item to its swap file; true when any was written. */
        virtual bool swapOutAll() = 0;
    };

    /** Memory policy hooks of the registration. */
    struct CacheMemoryHooks
    {
        /** Installs the cache service (null removes it). */
        static void setService (ICacheMemoryService* service) noexcept;
        static ICacheMemoryService* getService() noexcept;

        /** The application's low-memory hook, called once the cache has swapped out everything. */
        static void setLowMemoryHandler (std::function<void()> handler);

        /** Milliseconds slept after a failed attempt (100; tests shorten it). */
        static void setRetryDelayMs (int ms) noexcept;
        static int getRetryDelayMs() noexcept;
    };

    /** The allocator behind every pixel and vector-field block, replaceable so that tests can
        make allocation fail. Blocks are 64-byte aligned and always released with std::free, so a
        replacement must hand out blocks from std::aligned_alloc or std::malloc (or null). */
    struct PixelMemory
    {
        using AllocateFn = void* (*) (size_t bytes);

        /** The standard allocation: 64-byte aligned, null on failure. */
        static void* standardAllocate (size_t bytes) noexcept;

        static void* allocate (size_t bytes) noexcept;
        static void release (void* block) noexcept;

        /** Replaces the allocator; null restores the standard one. */
        static void setAllocator (AllocateFn allocateFn) noexcept;
    };
}
