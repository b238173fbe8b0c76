#include "imagecache/ImageCacheItem.h"
#include "foundation/PixelRows.h"
#include "imagecache/ImageCacheManager.h"
#include "foundation/ImageCacheException.h"
#include "foundation/XImage.h"
#include "core/Log.h"
#include "kernels/SideBySide.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define QUILL_CACHE_STREAMING_STORES 1
#endif

namespace quill
{
    namespace
    {
        // Swap files are written straight through: every write then reports its own failure,
        // and no flush is needed, which in JUCE would also sync the file to the disk - pointless
        // for scratch data that the next start deletes anyway.
        constexpr size_t unbuffered = 0;

        // InputStream::read takes an int count: large items are read in pieces.
        bool readFully (juce::InputStream& in, juce::uint8* data, juce::int64 bytes)
        {
            while (bytes > 0)
            {
                const int chunk = (int) juce::jmin (bytes, (juce::int64) (1 << 30));
                if (in.read (data, chunk) != chunk)
                    return false;
                data += chunk;
                bytes -= chunk;
            }
            return true;
        }

        // Items this large do not stay in the processor's caches: stores into them go around the
        // caches, so the destination is not read in before it is overwritten (nor does it push
        // the stored tile out). The tile itself goes on to its request from the caller's copy.
        constexpr juce::int64 streamingItemBytes = 8 << 20;

        // Copies of at least this many pixels (whole pictures: a tile with even a wide margin is
        // far below it) go in bands of rows side by side on the render's threads.
        constexpr juce::int64 smallestCopySideBySide = (juce::int64) 1 << 20;

        /** rows (top, bottom) for [0, height): in bands side by side for a large copy, else
            at once on the calling thread. */
        template <typename Rows>
        void copyInRowBands (int width, int height, Rows&& rows)
        {
            if ((juce::int64) width * height < smallestCopySideBySide)
            {
                rows (0, height);
                return;
            }
            runRowsSideBySideWhenLarge (width, height, 16, nullptr, [&rows] (int top, int bottom, RenderContext*)
            {
                rows (top, bottom);
                return true;
            });
        }

        void copyRowAroundCaches (juce::uint8* to, const juce::uint8* from, size_t bytes) noexcept
        {
           #if QUILL_CACHE_STREAMING_STORES
            const auto misalignment = (size_t) (reinterpret_cast<std::uintptr_t> (to) & 15u);
            const auto head = misalignment != 0 ? std::min (bytes, 16 - misalignment) : (size_t) 0;
            std::memcpy (to, from, head);
            to += head;
            from += head;
            bytes -= head;

            for (; bytes >= 64; bytes -= 64, to += 64, from += 64)
            {
                const auto a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from));
                const auto b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + 16));
                const auto c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + 32));
                const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + 48));
                _mm_stream_si128 (reinterpret_cast<__m128i*> (to), a);
                _mm_stream_si128 (reinterpret_cast<__m128i*> (to + 16), b);
                _mm_stream_si128 (reinterpret_cast<__m128i*> (to + 32), c);
                _mm_stream_si128 (reinterpret_cast<__m128i*> (to + 48), d);
            }

            for (; bytes >= 16; bytes -= 16, to += 16, from += 16)
                _mm_stream_si128 (reinterpret_cast<__m128i*> (to), _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from)));
           #endif
            std::memcpy (to, from, bytes);
        }

        /** Orders the stores made around the caches before everything after (the lock's release). */
        void finishStoresAroundCaches() noexcept
        {
           #if QUILL_CACHE_STREAMING_STORES
            _mm_sfence();
           #endif
        }

        // An opaque grey word is 0xFF followed by one byte three times: held as that byte.
        inline uint32_t wordOfGrey (juce::uint8 g) noexcept     { return 0xff000000u | (uint32_t) g * 0x010101u; }

        inline uint32_t notOpaqueGrey (uint32_t word) noexcept  { return word ^ wordOfGrey ((juce::uint8) word); }

        /** True when every pixel of the rows' area is an opaque grey (a large picture's rows are
            looked at side by side). */
        bool isOpaqueGrey (const XImage& image, juce::Rectangle<int> area)
        {
            std::atomic<bool> other { false };
            copyInRowBands (area.getWidth(), area.getHeight(), [&] (int top, int bottom)
            {
                for (int y = top; y < bottom && ! other.load (std::memory_order_relaxed); ++y)
                {
                    const auto* row = image.getLine (area.getY() + y) + area.getX();
                    uint32_t differs = 0;
                    for (int x = 0; x < area.getWidth(); ++x)
                        differs |= notOpaqueGrey (row[x]);
                    if (differs != 0)
                        other = true;
                }
            });
            return ! other.load();
        }

        juce::String savingCacheFailedMessage()
        {
            return "Saving the cache is failed.\n\n" + ImageCacheException::memoryFixes();
        }

        // Called once the item's lock is released: the handlers may do anything.
        [[noreturn]] void reportWriteFailure (int line)
        {
            ImageCacheManager::reportDiskFailure();
            throw ImageCacheException (savingCacheFailedMessage(), "ImageCacheItem", line);
        }

        // Developers' timing of the area operations, in debug builds only: a line per tile
        // would drown everything else in a release build's output.
        struct AreaTimer
        {
            explicit AreaTimer (const char* n) : name (n) {}
            void succeeded()
            {
               #if JUCE_DEBUG
                DBG (name << ": " << (juce::Time::getMillisecondCounterHiRes() - start) << " ms");
               #endif
            }
            const char* name;
            double start = juce::Time::getMillisecondCounterHiRes();
        };
    }

    ImageCacheItem::ImageCacheItem (int w, int h, PixelAccount a)
        : width (juce::jmax (0, w)), height (juce::jmax (0, h)), lastUse (juce::Time::currentTimeMillis()),
          account (std::move (a))
    {
    }

    ImageCacheItem::~ImageCacheItem()
    {
        releasePixels();
    }

    void ImageCacheItem::stamp() noexcept
    {
        lastUse.store (juce::Time::currentTimeMillis());
    }

    //==============================================================================
    bool ImageCacheItem::takePixelBlockOf (XImage& image)
    {
        if (image.getWidth() != width || image.getHeight() != height || image.getLineStride() != getLineStride())
            return false;

        // Looked at before the lock: the image is the caller's alone.
        const bool opaqueGrey = isOpaqueGrey (image, image.getBounds());

        const ImageCacheItemLock::ScopedWhole whole (lock);

        if (removed || onDisk)
            return false;

        auto* block = image.releasePixelBlock();
        if (block == nullptr)
            return false;

        // A grey picture keeps a byte a pixel; its own block goes back at once.
        bool asGrey = false;
        if (opaqueGrey)
            if (auto* bytes = static_cast<juce::uint8*> (PixelMemory::allocate ((size_t) width * (size_t) height)))
            {
                const auto* words = reinterpret_cast<const uint32_t*> (block);
                copyInRowBands (width, height, [&] (int top, int bottom)
                {
                    for (juce::int64 i = (juce::int64) top * width, end = (juce::int64) bottom * width; i < end; ++i)
                        bytes[i] = (juce::uint8) words[i];
                });
                PixelMemory::release (block);
                block = bytes;
                asGrey = true;
            }

        // The account counts the item's block from now (an item without pixels yet: its caller
        // kept the budget).
        forgetStaleParts();
        if (pixels != nullptr && account != nullptr)
            *account -= getBlockBytes();
        PixelMemory::release (pixels);
        pixels = block;
        grey = asGrey;
        imageExists = true;
        pixelsExist = true;
        if (account != nullptr)
            *account += getBlockBytes();
        return true;
    }

    bool ImageCacheItem::holdFullDepth()
    {
        const ImageCacheItemLock::ScopedWhole whole (lock);

        if (! grey || removed || onDisk || pixels == nullptr)
            return true;

        auto* words = static_cast<uint32_t*> (PixelMemory::allocate ((size_t) getByteSize()));
        if (words == nullptr)
            return false;
        copyInRowBands (width, height, [&] (int top, int bottom)
        {
            for (juce::int64 i = (juce::int64) top * width, end = (juce::int64) bottom * width; i < end; ++i)
                words[i] = wordOfGrey (pixels[i]);
        });
        if (account != nullptr)
            *account += getByteSize() - getBlockBytes();
        PixelMemory::release (pixels);
        pixels = reinterpret_cast<juce::uint8*> (words);
        grey = false;
        return true;
    }

    void ImageCacheItem::forgetStaleParts()
    {
        const std::lock_guard<std::mutex> sl (staleLock);
        staleParts.clear();
        anyStale = false;
    }

    void ImageCacheItem::clearStalePixels()
    {
        // A grey block's stale parts are cleared in the words written from it.
        if (! anyStale.load() || grey)
            return;

        const std::lock_guard<std::mutex> sl (staleLock);
        if (pixels != nullptr)
            for (auto r : staleParts)
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    std::memset (pixels + y * getLineStride() + (juce::int64) r.getX() * bytesPerPixel, 0,
                                 (size_t) r.getWidth() * bytesPerPixel);
        staleParts.clear();
        anyStale = false;
    }

    bool ImageCacheItem::allocatePixels (bool clear, bool asGrey)
    {
        releasePixels();
        if (asGrey)
        {
            // Nothing stored yet reads as cleared: the whole item is stale until stored over.
            pixels = static_cast<juce::uint8*> (PixelMemory::allocate ((size_t) width * (size_t) height));
            if (pixels != nullptr)
            {
                grey = true;
                imageExists = true;
                pixelsExist = true;
                if (account != nullptr)
                    *account += getBlockBytes();
                const std::lock_guard<std::mutex> sl (staleLock);
                staleParts = juce::RectangleList<int> (getBounds());
                anyStale = ! staleParts.isEmpty();
                return true;
            }
        }
        const auto bytes = (size_t) getByteSize();
        bool cleared = ! clear;
        // A block kept from a released picture (an item renewed, a whole-picture stage's input)
        // is taken as it is: its old pixels count as cleared until stored over, as an adopted
        // block's do, which spares clearing it and keeps fresh pages from faulting in.
        pixels = static_cast<juce::uint8*> (clear ? PixelMemory::allocateClearedOrKept (bytes, cleared) : PixelMemory::allocate (bytes));
        imageExists = true;
        pixelsExist = pixels != nullptr;

        if (pixels != nullptr && account != nullptr)
            *account += getByteSize();

        if (pixels != nullptr && ! cleared)
        {
            const std::lock_guard<std::mutex> sl (staleLock);
            staleParts = juce::RectangleList<int> (getBounds());
            anyStale = ! staleParts.isEmpty();
        }

        return pixels != nullptr;
    }

    void ImageCacheItem::releasePixels()
    {
        forgetStaleParts();

        if (pixels != nullptr && account != nullptr)
            *account -= getBlockBytes();

        PixelMemory::release (pixels);
        pixels = nullptr;
        grey = false;
        pixelsExist = false;
        imageExists = false;
    }

    bool ImageCacheItem::getImage (bool asGrey)
    {
        const ImageCacheItemLock::ScopedWhole whole (lock);

        if (removed || onDisk || pixels != nullptr)
            return true;
        return allocatePixels (true, asGrey);
    }

    //==============================================================================
    bool ImageCacheItem::writeWhole (const juce::File& file)
    {
        file.deleteFile();
        file.getParentDirectory().createDirectory();

        clearStalePixels();

        bool written = false;
        {
            juce::FileOutputStream out (file, unbuffered);
            written = out.openedOk();
            if (written && grey)
            {
                // The file holds the words: a band of rows at a time is made of the greys.
                const int bandRows = juce::jlimit (1, juce::jmax (1, height), (1 << 20) / juce::jmax (1, width));
                std::vector<uint32_t> band ((size_t) bandRows * (size_t) width);
                for (int top = 0; written && top < height; top += bandRows)
                {
                    const int rows = juce::jmin (bandRows, height - top);
                    const auto* from = pixels + (juce::int64) top * width;
                    for (size_t i = 0, n = (size_t) rows * (size_t) width; i < n; ++i)
                        band[i] = wordOfGrey (from[i]);
                    if (anyStale.load())
                    {
                        const std::lock_guard<std::mutex> sl (staleLock);
                        for (auto r : staleParts)
                            for (int y = juce::jmax (top, r.getY()); y < juce::jmin (top + rows, r.getBottom()); ++y)
                                std::fill_n (band.data() + (size_t) (y - top) * (size_t) width + (size_t) r.getX(), (size_t) r.getWidth(), 0u);
                    }
                    written = out.write (band.data(), (size_t) rows * (size_t) width * 4);
                }
            }
            else if (written)
            {
                written = out.write (pixels, (size_t) getByteSize());
            }
        }

        if (! written)
        {
            // The pixels are still in memory: keep them there and leave no partial file behind.
            file.deleteFile();
            writeToLog ("ImageCacheItem::writeToDisk: cannot write " + file.getFullPathName());
            return false;
        }

        swapFile = file;
        onDisk = true;
        releasePixels();
        return true;
    }

    bool ImageCacheItem::writeToDisk (const juce::File& file)
    {
        {
            const ImageCacheItemLock::ScopedWhole whole (lock);

            // An image whose buffer could not be allocated holds nothing worth writing; taking
            // memory for it now would only turn a shortage of memory into a disk error.
            if (removed || onDisk || ! hasPixelData())
                return false;

            if (writeWhole (file))
                return true;
        }
        reportWriteFailure (__LINE__);
    }

    ImageCacheItem::SwapOutResult ImageCacheItem::tryWriteToDisk (const juce::File& file)
    {
        {
            const ImageCacheItemLock::ScopedWhole whole (lock, true);

            if (! whole.isLocked())
                return SwapOutResult::busy;

            if (removed || onDisk || ! hasPixelData())
                return SwapOutResult::nothingToWrite;

            if (writeWhole (file))
                return SwapOutResult::written;
        }
        reportWriteFailure (__LINE__);
    }

    bool ImageCacheItem::readFromDisk()
    {
        const ImageCacheItemLock::ScopedWhole whole (lock);

        if (removed || ! onDisk || ! hasData() || ! swapFile.existsAsFile())
            return false;

        bool complete = false;

        if (allocatePixels (false))
        {
            juce::FileInputStream in (swapFile);
            complete = in.openedOk() && in.getTotalLength() == getByteSize()
                    && readFully (in, pixels, getByteSize());
        }

        if (! complete)
        {
            releasePixels();
            return false;
        }

        swapFile.deleteFile();
        swapFile = juce::File();
        onDisk = false;
        return true;
    }

    void ImageCacheItem::remove()
    {
        const ImageCacheItemLock::ScopedWhole whole (lock);

        if (onDisk && swapFile != juce::File())
            swapFile.deleteFile();

        releasePixels();
        removed = true;
    }

    //==============================================================================
    std::optional<ImageCacheItem::ClippedBlock> ImageCacheItem::clipBlock (juce::Rectangle<int> itemBounds,
                                                                           juce::Rectangle<int> sourceBounds,
                                                                           int destX, int destY, int srcX, int srcY,
                                                                           int w, int h)
    {
        if (w <= 0 || h <= 0)
            return std::nullopt;

        // Work in item coordinates, in 64 bits so that no sum overflows: the source is moved so
        // that (srcX, srcY) falls on (destX, destY).
        using I = juce::int64;
        const I dx = (I) destX - srcX, dy = (I) destY - srcY;
        const I left   = std::max ({ (I) destX, (I) itemBounds.getX(), (I) sourceBounds.getX() + dx });
        const I top    = std::max ({ (I) destY, (I) itemBounds.getY(), (I) sourceBounds.getY() + dy });
        const I right  = std::min ({ (I) destX + w, (I) itemBounds.getRight(), (I) sourceBounds.getRight() + dx });
        const I bottom = std::min ({ (I) destY + h, (I) itemBounds.getBottom(), (I) sourceBounds.getBottom() + dy });

        if (right <= left || bottom <= top)
            return std::nullopt;

        ClippedBlock result;
        result.dest = { (int) left, (int) top, (int) (right - left), (int) (bottom - top) };
        result.srcX = (int) (left - dx);
        result.srcY = (int) (top - dy);
        return result;
    }

    bool ImageCacheItem::isOpaqueGreyBlock (const XImage& source, int destX, int destY, int srcX, int srcY, int w, int h,
                                            juce::Rectangle<int> itemBounds)
    {
        const auto block = clipBlock (itemBounds, source.getBounds(), destX, destY, srcX, srcY, w, h);
        return block.has_value() && source.hasData()
            && isOpaqueGrey (source, { block->srcX, block->srcY, block->dest.getWidth(), block->dest.getHeight() });
    }

    ImageCacheItem::AreaResult ImageCacheItem::readArea (juce::Rectangle<int> area, XImage& dest, int destX, int destY)
    {
        const ImageCacheItemLock::ScopedArea held (lock, area, false);

        if (removed)
            return AreaResult::removed;

        if (onDisk)
            return readAreaFromDisk (area, dest, destX, destY) ? AreaResult::done : AreaResult::failed;

        copyAreaTo (area, dest, destX, destY);
        return AreaResult::done;
    }

    ImageCacheItem::AreaResult ImageCacheItem::storeArea (const XImage& source, int destX, int destY,
                                                          int srcX, int srcY, int w, int h)
    {
        const auto block = clipBlock (getBounds(), source.getBounds(), destX, destY, srcX, srcY, w, h);
        if (! block.has_value())
            return isRemoved() ? AreaResult::removed : AreaResult::done;

        const ImageCacheItemLock::ScopedArea held (lock, block->dest, true);

        if (removed)
            return AreaResult::removed;

        if (onDisk)
            return saveImageAreaToDisk (source, *block) ? AreaResult::done : AreaResult::failed;

        if (pixels == nullptr)
            return AreaResult::noPixels;

        if (grey && ! isOpaqueGrey (source, { block->srcX, block->srcY, block->dest.getWidth(), block->dest.getHeight() }))
            return AreaResult::fullDepthNeeded;

        copyAreaFrom (source, *block);
        return AreaResult::done;
    }

    //==============================================================================
    bool ImageCacheItem::saveImageAreaToDisk (const XImage& source, const ClippedBlock& block)
    {
        AreaTimer timer ("ImageCacheItem::saveImageAreaToDisk");

        if (! onDisk || ! hasData() || ! swapFile.existsAsFile() || swapFile.getSize() != getByteSize())
            return false;

        if (! source.hasData())
            return false;

        // Rewrite exactly the bytes of the block, row by row, at their places in the file.
        juce::FileOutputStream out (swapFile, unbuffered);
        if (! out.openedOk())
            return false;

        const auto rowBytes = (size_t) block.dest.getWidth() * bytesPerPixel;
        for (int r = 0; r < block.dest.getHeight(); ++r)
        {
            const auto offset = (juce::int64) block.dest.getX() * bytesPerPixel
                              + (juce::int64) (block.dest.getY() + r) * getLineStride();
            const auto* row = source.getLine (block.srcY + r) + block.srcX;

            if (! out.setPosition (offset) || ! out.write (row, rowBytes))
                return false;
        }

        timer.succeeded();
        return true;
    }

    bool ImageCacheItem::readAreaFromDisk (juce::Rectangle<int> area, XImage& dest, int destX, int destY)
    {
        AreaTimer timer ("ImageCacheItem::loadImageAreaFromDisk");

        if (! onDisk || ! hasData() || ! getBounds().contains (area) || ! dest.hasData())
            return false;

        juce::FileInputStream in (swapFile);
        if (! in.openedOk() || in.getTotalLength() != getByteSize())
            return false;

        const auto rowBytes = area.getWidth() * bytesPerPixel;
        for (int i = 0; i < area.getHeight(); ++i)
        {
            const auto offset = (juce::int64) area.getX() * bytesPerPixel + (juce::int64) (area.getY() + i) * getLineStride();
            if (! in.setPosition (offset) || in.read (dest.getLine (destY + i) + destX, rowBytes) != rowBytes)
                return false;
        }

        timer.succeeded();
        return true;
    }

    void ImageCacheItem::copyAreaTo (juce::Rectangle<int> area, XImage& dest, int destX, int destY) const
    {
        const auto rowBytes = (size_t) area.getWidth() * bytesPerPixel;

        // A whole picture (a filter that draws its output at once pulls its input so) is copied
        // in bands side by side; a tile stays on its worker.
        copyInRowBands (area.getWidth(), area.getHeight(), [&] (int top, int bottom)
        {
            for (int i = top; i < bottom; ++i)
            {
                auto* to = dest.getLine (destY + i) + destX;
                if (pixels != nullptr && grey)
                {
                    const auto* from = pixels + (juce::int64) (area.getY() + i) * width + area.getX();
                    for (int x = 0; x < area.getWidth(); ++x)
                        to[x] = wordOfGrey (from[x]);
                    continue;
                }
                if (pixels != nullptr && i + pixelRowPrefetchDistance < bottom)
                    prefetchPixelRow (pixels + (area.getY() + i + pixelRowPrefetchDistance) * getLineStride()
                                        + (juce::int64) area.getX() * bytesPerPixel, rowBytes);
                if (pixels != nullptr)
                    std::memcpy (to, pixels + (area.getY() + i) * getLineStride() + (juce::int64) area.getX() * bytesPerPixel, rowBytes);
                else
                    std::memset (to, 0, rowBytes);
            }
        });

        // Writes that overlap the area wait for this read, so its stale parts cannot change now.
        if (! anyStale.load())
            return;

        juce::RectangleList<int> stale;
        {
            const std::lock_guard<std::mutex> sl (staleLock);
            stale = staleParts;
        }
        stale.clipTo (area);

        for (auto r : stale)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                std::memset (dest.getLine (destY + y - area.getY()) + destX + (r.getX() - area.getX()), 0,
                             (size_t) r.getWidth() * bytesPerPixel);
    }

    void ImageCacheItem::copyAreaFrom (const XImage& source, const ClippedBlock& block)
    {
        if (pixels == nullptr || ! source.hasData())
            return;

        const auto rowBytes = (size_t) block.dest.getWidth() * bytesPerPixel;
        const bool aroundCaches = getByteSize() >= streamingItemBytes;

        // A whole picture's store goes in bands side by side, as its pull does.
        copyInRowBands (block.dest.getWidth(), block.dest.getHeight(), [&] (int top, int bottom)
        {
            for (int r = top; r < bottom; ++r)
            {
                if (grey)
                {
                    auto* to = pixels + (juce::int64) (block.dest.getY() + r) * width + block.dest.getX();
                    const auto* from = source.getLine (block.srcY + r) + block.srcX;
                    for (int x = 0; x < block.dest.getWidth(); ++x)
                        to[x] = (juce::uint8) from[x];
                    continue;
                }
                auto* to = pixels + (block.dest.getY() + r) * getLineStride() + (juce::int64) block.dest.getX() * bytesPerPixel;
                const auto* from = reinterpret_cast<const juce::uint8*> (source.getLine (block.srcY + r) + block.srcX);

                if (aroundCaches)
                    copyRowAroundCaches (to, from, rowBytes);
                else
                    std::memcpy (to, from, rowBytes);
            }

            // Each thread's streaming stores are ordered before it returns.
            if (aroundCaches && ! grey)
                finishStoresAroundCaches();
        });

        if (anyStale.load())
        {
            const std::lock_guard<std::mutex> sl (staleLock);
            staleParts.subtract (block.dest);
            anyStale = ! staleParts.isEmpty();
        }
    }
}
