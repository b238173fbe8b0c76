/*
 * Holds the pixels of one image either in a memory buffer or in a swap file, and moves them
 * between the two. writeToDisk saves the whole buffer and then frees it; readFromDisk loads it
 * back and deletes the file. While the image is on disk, single areas can be read and rewritten
 * directly in the file; while it is in memory, the copy methods serve areas from the buffer. The
 * flags onDisk and imageExists together say which copy counts, and both change under the item's
 * re-entrant lock, so locked methods may call each other.
 */
#include "graph/ImageCacheItem.h"
#include "graph/ImageCacheManager.h"
#include "foundation/ImageCacheException.h"
#include "foundation/XImage.h"
#include "app/core/Log.h"
#include <algorithm>
#include <cstring>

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
                // Capped at 1 << 30 bytes, so an item of 3 * 2^30 bytes takes three reads. A piece
                // that comes back short ends the whole read as failed.
                const int chunk = (int) juce::jmin (bytes, (juce::int64) (1 << 30));
                if (in.read (data, chunk) != chunk)
                    return false;
                data += chunk;
                bytes -= chunk;
            }
            return true;
        }

        juce::String savingCacheFailedMessage()
        {
            return "Saving the cache is failed.\n\n" + ImageCacheException::memoryFixes();
        }

        // Developers' timing of the area operations, in debug builds only: a line per tile
        // would drown everything else in a release build's output.
        struct AreaTimer
        {
            explicit AreaTimer (const char* n) : name (n) {}
            // Called just before a successful return, so operations that give up early print no
            // time.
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

    // Negative sizes become 0. No buffer is taken until getImage or lockPixels asks for one.
    ImageCacheItem::ImageCacheItem (int w, int h)
        : width (juce::jmax (0, w)), height (juce::jmax (0, h)), lastUse (juce::Time::currentTimeMillis())
    {
    }

    // Frees the buffer only; a swap file that still exists is left where it is.
    ImageCacheItem::~ImageCacheItem()
    {
        PixelMemory::release (pixels);
    }

    bool ImageCacheItem::isOnDisk() const       { const juce::ScopedLock sl (lock); return onDisk; }
    // Stays true when the buffer could not be allocated; hasPixelData also asks for the buffer
    // itself.
    bool ImageCacheItem::hasImage() const       { const juce::ScopedLock sl (lock); return imageExists; }
    bool ImageCacheItem::hasPixelData() const   { const juce::ScopedLock sl (lock); return imageExists && pixels != nullptr; }
    juce::File ImageCacheItem::getSwapFile() const { const juce::ScopedLock sl (lock); return swapFile; }
    juce::int64 ImageCacheItem::getLastUse() const { const juce::ScopedLock sl (lock); return lastUse; }
    // Apart from the constructor, this alone moves lastUse here: reading, writing or copying
    // pixels does not count as a use by itself.
    void ImageCacheItem::stamp()                { const juce::ScopedLock sl (lock); lastUse = juce::Time::currentTimeMillis(); }

    // The file counts as the data only while no memory image exists beside it. Calling getImage or
    // lockPixels on a swapped-out item therefore makes this false, and the disk methods then
    // refuse to work until deleteImage is called.
    bool ImageCacheItem::hasData() const
    {
        const juce::ScopedLock sl (lock);
        return onDisk ? ! imageExists : imageExists;
    }

    // The caller must hold the lock. imageExists is set even when the allocation gives null, so a
    // later getImage or lockPixels sees the missing buffer and tries again.
    juce::uint8* ImageCacheItem::allocatePixels (bool clear)
    {
        PixelMemory::release (pixels);
        const auto bytes = (size_t) getByteSize();
        pixels = static_cast<juce::uint8*> (PixelMemory::allocate (bytes));
        imageExists = true;

        if (pixels != nullptr && clear)
            std::memset (pixels, 0, bytes);
        return pixels;
    }

    // An existing buffer is returned as it is; a new one is zeroed first. The pointer can be null,
    // and it is valid only until deleteImage or writeToDisk frees the buffer.
    juce::uint8* ImageCacheItem::getImage()
    {
        const juce::ScopedLock sl (lock);
        if (imageExists && pixels != nullptr)
            return pixels;
        return allocatePixels (true);
    }

    // Like getImage, but a new buffer has undefined content, so the caller has to fill all of it.
    // The lock is not held after the return.
    juce::uint8* ImageCacheItem::lockPixels()
    {
        const juce::ScopedLock sl (lock);
        if (imageExists && pixels != nullptr)
            return pixels;
        return allocatePixels (false);
    }

    // Leaves onDisk alone, so after a swap-out the file becomes the valid copy. Clearing the
    // pointer keeps the destructor from releasing the same buffer twice.
    void ImageCacheItem::deleteImage()
    {
        const juce::ScopedLock sl (lock);
        PixelMemory::release (pixels);
        pixels = nullptr;
        imageExists = false;
    }

    //==============================================================================
    bool ImageCacheItem::writeToDisk (const juce::File& file)
    {
        const juce::ScopedLock sl (lock);

        // An image whose buffer could not be allocated holds nothing worth writing; taking
        // memory for it now would only turn a shortage of memory into a disk error.
        if (onDisk || ! hasPixelData())
            return false;

        // JUCE's FileOutputStream appends to an existing file, so an old one has to go first or
        // the size would no longer match.
        file.deleteFile();
        file.getParentDirectory().createDirectory();

        bool written = false;
        {
            // The inner block closes the stream before the failure branch deletes the file.
            juce::FileOutputStream out (file, unbuffered);
            written = out.openedOk() && out.write (pixels, (size_t) getByteSize());
        }

        if (! written)
        {
            // The pixels are still in memory: keep them there and leave no partial file behind.
            file.deleteFile();
            writeToLog ("ImageCacheItem::writeToDisk: cannot write " + file.getFullPathName());
            ImageCacheManager::reportDiskFailure();
            throw ImageCacheException (savingCacheFailedMessage(), "ImageCacheItem", __LINE__);
        }

        // Reached only after a complete write; the buffer is given up last, when the file can
        // stand in for it.
        onDisk = true;
        swapFile = file;
        deleteImage();
        return true;
    }

    // False leaves the item on disk and its file in place, so the call can be repeated. The file
    // comes from the caller and is not compared with swapFile.
    bool ImageCacheItem::readFromDisk (const juce::File& file)
    {
        const juce::ScopedLock sl (lock);

        if (! onDisk || ! hasData() || ! file.existsAsFile())
            return false;

        auto* data = lockPixels();
        bool complete = false;

        if (data != nullptr)
        {
            juce::FileInputStream in (file);
            // The length must match exactly, so a truncated or foreign file is refused before any
            // pixel is read.
            complete = in.openedOk() && in.getTotalLength() == getByteSize()
                    && readFully (in, data, getByteSize());
        }

        if (! complete)
        {
            // lockPixels has set imageExists, even if it got no memory. Without this reset hasData
            // would stay false and every later attempt would be refused.
            deleteImage();
            return false;
        }

        // The stream is closed by now, which Windows needs before a file can be deleted. From here
        // the buffer is the only copy.
        file.deleteFile();
        swapFile = juce::File();
        onDisk = false;
        return true;
    }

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
        // Example: a 100 x 100 item, a 50 x 50 source at the origin, and a 40 x 40 block from (0,
        // 0) to (-10, 20). dx is -10 and dy is 20, so left is 0, top 20, right 30 and bottom 60: a
        // 30 x 40 block remains, read from source position (10, 0).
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

    // Patches the swap file without loading the image, which only works while the item is on disk.
    bool ImageCacheItem::saveImageAreaToDisk (const juce::File& file, const XImage& source,
                                              int destX, int destY, int srcX, int srcY, int w, int h)
    {
        const juce::ScopedLock sl (lock);
        AreaTimer timer ("ImageCacheItem::saveImageAreaToDisk");

        if (! onDisk || ! hasData() || ! file.existsAsFile() || file.getSize() != getByteSize())
            return false;

        const auto block = clipBlock (getBounds(), source.getBounds(), destX, destY, srcX, srcY, w, h);
        // A block wholly outside has nothing to write and counts as success.
        if (! block.has_value())
            return true;

        if (! source.hasData())
            return false;

        // Rewrite exactly the bytes of the block, row by row, at their places in the file.
        juce::FileOutputStream out (file, unbuffered);
        if (! out.openedOk())
            return false;

        const auto rowBytes = (size_t) block->dest.getWidth() * bytesPerPixel;
        for (int r = 0; r < block->dest.getHeight(); ++r)
        {
            const auto offset = (juce::int64) block->dest.getX() * bytesPerPixel
                              + (juce::int64) (block->dest.getY() + r) * getLineStride();
            const auto* row = source.getLine (block->srcY + r) + block->srcX;

            // Rows written before a failure keep their new content, so false does not mean an
            // unchanged file.
            if (! out.setPosition (offset) || ! out.write (row, rowBytes))
                return false;
        }

        timer.succeeded();
        return true;
    }

    // Does no clipping: the area must lie inside the item, and the caller must provide room for it
    // in dest at (destX, destY). After a failed read, dest may already hold the first rows.
    bool ImageCacheItem::readAreaFromDisk (const juce::File& file, juce::Rectangle<int> area,
                                           XImage& dest, int destX, int destY)
    {
        const juce::ScopedLock sl (lock);

        if (! onDisk || ! hasData() || ! getBounds().contains (area) || ! dest.hasData())
            return false;

        juce::FileInputStream in (file);
        if (! in.openedOk() || in.getTotalLength() != getByteSize())
            return false;

        const auto rowBytes = area.getWidth() * bytesPerPixel;
        for (int i = 0; i < area.getHeight(); ++i)
        {
            const auto offset = (juce::int64) area.getX() * bytesPerPixel + (juce::int64) (area.getY() + i) * getLineStride();
            if (! in.setPosition (offset) || in.read (dest.getLine (destY + i) + destX, rowBytes) != rowBytes)
                return false;
        }
        return true;
    }

    std::unique_ptr<XImage> ImageCacheItem::loadImageAreaFromDisk (const juce::File& file, int x, int y, int w, int h)
    {
        const juce::ScopedLock sl (lock);
        AreaTimer timer ("ImageCacheItem::loadImageAreaFromDisk");

        const juce::Rectangle<int> area (x, y, w, h);
        // Checked before the image is made, so a refused or empty area costs no allocation.
        if (! onDisk || ! hasData() || ! file.existsAsFile() || area.isEmpty() || ! getBounds().contains (area))
            return nullptr;

        auto image = std::make_unique<XImage> (w, h, false);
        if (! readAreaFromDisk (file, area, *image, 0, 0))
            return nullptr;

        timer.succeeded();
        return image;
    }

    // Expects an area inside the item and enough room in dest. Without a buffer it writes zeros,
    // also for a swapped-out item, since the file is not consulted.
    void ImageCacheItem::copyAreaTo (juce::Rectangle<int> area, XImage& dest, int destX, int destY) const
    {
        const juce::ScopedLock sl (lock);
        const auto rowBytes = (size_t) area.getWidth() * bytesPerPixel;

        for (int i = 0; i < area.getHeight(); ++i)
        {
            auto* to = dest.getLine (destY + i) + destX;
            if (imageExists && pixels != nullptr)
                std::memcpy (to, pixels + (area.getY() + i) * getLineStride() + (juce::int64) area.getX() * bytesPerPixel, rowBytes);
            else
                std::memset (to, 0, rowBytes);
        }
    }

    // Clips the block to both images, but allocates nothing: without a buffer the call has no
    // effect, so getImage or lockPixels must come first.
    void ImageCacheItem::copyAreaFrom (const XImage& source, int destX, int destY, int srcX, int srcY, int w, int h)
    {
        const juce::ScopedLock sl (lock);
        const auto block = clipBlock (getBounds(), source.getBounds(), destX, destY, srcX, srcY, w, h);
        if (! block.has_value() || pixels == nullptr || ! source.hasData())
            return;

        const auto rowBytes = (size_t) block->dest.getWidth() * bytesPerPixel;
        for (int r = 0; r < block->dest.getHeight(); ++r)
            std::memcpy (pixels + (block->dest.getY() + r) * getLineStride() + (juce::int64) block->dest.getX() * bytesPerPixel,
                         source.getLine (block->srcY + r) + block->srcX, rowBytes);
    }
}
