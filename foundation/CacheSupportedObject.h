#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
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

        /** Registers a freshly built object with the image cache, for `byteSize` bytes exactly.

            When the object's data is missing: asks the cache to make room for twice the bytes,
            gives freed heap memory back to the system and tries allocateData up to 10 times, a
            retry delay apart; then swaps every cache item out, calls the low-memory handler and
            tries 10 times more; then throws ImageCacheException. For blocks above 4,000,000 bytes
            it afterwards asks the cache whether another block of that size would pass its memory
            budget, and makes room when it would. Uses nothing of the object but hasData and
            allocateData.
        */
        void acquireMemory (bool clear, size_t byteSize);

        /** acquireMemory for an image: the byte count passes through the size rule first. */
        static void registerObject (CacheSupportedObject& object, bool clear, size_t byteCount);
    };

    /** What the registration needs of the image cache. The cache installs itself here when it is
        created; with none installed, making room does nothing. */
    class ICacheMemoryService
    {
    public:
        virtual ~ICacheMemoryService() = default;
        /** Writes least recently used items to disk until at least `bytes` were written out,
            or nothing more can be. */
        virtual void makeRoom (juce::int64 bytes) = 0;
        /** Writes every in-memory item to its swap file; true when any was written. */
        virtual bool swapOutAll() = 0;
        /** True when `bytes` more would take the cache's pixel memory past its budget. */
        virtual bool wouldPassBudget (juce::int64 bytes) { juce::ignoreUnused (bytes); return false; }
    };

    /** The installed cache service. */
    struct CacheMemoryService : ServiceSlot<CacheMemoryService, ICacheMemoryService> {};

    /** The application's low-memory hook (the style browser drops hidden thumbnails), called once
        the cache has swapped out everything. Called without any lock held. */
    struct LowMemoryHandler : ServiceSlot<LowMemoryHandler, std::function<void()>> {};

    /** Memory policy settings of the registration. */
    struct CacheMemoryHooks
    {
        /** Milliseconds slept after a failed attempt (100; tests shorten it). */
        static void setRetryDelayMsForTesting (int ms) noexcept;
        static int getRetryDelayMs() noexcept;
    };

    /** The allocator behind every pixel and vector-field block, replaceable so that tests can
        make allocation fail. Blocks are 64-byte aligned. A replacement must hand out blocks from
        std::aligned_alloc or std::malloc (or null): release gives them back with std::free, or
        keeps tile-sized ones for the next allocation of about their size. The standard
        allocation maps whole-picture blocks itself and keeps the last few released mapped, each
        until a few requests for such blocks have passed without taking it. */
    struct PixelMemory
    {
        using AllocateFn = void* (*) (size_t bytes);

        /** The standard allocation: 64-byte aligned, null on failure. */
        static void* standardAllocate (size_t bytes) noexcept;

        static void* allocate (size_t bytes) noexcept;

        /** allocate, with every byte zero. */
        static void* allocateCleared (size_t bytes) noexcept;

        /** allocate for a caller that can treat old bytes as cleared itself (the image cache's
            items mark them so): a kept block of about the size is handed out as it is, and
            `cleared` says false; anything else comes zeroed, `cleared` true. */
        static void* allocateClearedOrKept (size_t bytes, bool& cleared) noexcept;

        static void release (void* block) noexcept;

        /** For a block that is written in a few rows only (a canvas of which every few rows are
            sampled): a whole-picture block's pages are given back and come again in small pages
            as they are written, so that the rows never written take no memory, and the block
            is not kept once released. Its bytes then read as zero until written. Does nothing
            for other blocks. */
        static void useSparsely (void* block) noexcept;

        /** Gives the blocks kept for reuse back to the system. Decoding a new picture calls it:
            its decoder's buffers and the new picture should not sit on top of blocks kept for
            the renders of the last one. */
        static void giveBackKeptBlocks() noexcept;

        /** The bytes of the released whole-picture blocks kept mapped for reuse. */
        static size_t getKeptLargeBytes() noexcept;

        /** Replaces the allocator; null restores the standard one. */
        static void setAllocatorForTesting (AllocateFn allocateFn) noexcept;
    };
}
