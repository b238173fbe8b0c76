/*
 * Keeps the pixels of each image in a file of its own, while its size and path stay in an
 * in-memory map. store records the entry before it writes the rows, and load takes the dimensions
 * from that entry alone, since the file holds nothing but pixels. A file without its entry can
 * therefore no longer be loaded; clear drops both.
 */
#include "foundation/EmbeddedCache.h"
#include "io/SafeFileWriter.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XImage.h"

namespace quill
{
    EmbeddedCache::EmbeddedCache() = default;
    EmbeddedCache::~EmbeddedCache() = default;

    juce::String EmbeddedCache::getFileNameForKey (const juce::Uuid& key)
    {
        // Group size 0 leaves out the spaces between bytes, so 16 bytes give 32 digits and, with
        // the extension, 36 characters.
        return juce::String::toHexString (key.getRawData(), 16, 0).toLowerCase() + ".bin";
    }

    juce::String EmbeddedCache::getFileNameForKey (const juce::Uuid& snapshot, const juce::Uuid& key)
    {
        if (snapshot.isNull())
            return getFileNameForKey (key);

        return juce::String::toHexString (snapshot.getRawData(), 16, 0).toLowerCase() + "_" + getFileNameForKey (key);
    }

    juce::String EmbeddedCache::getFolder() const
    {
        // Both folders are made on each call, so a store that follows clear, which deletes the
        // cache folder, has one to write to.
        const auto dataFolder = getUserDataFolder();
        dataFolder.createDirectory();

        const auto folder = dataFolder.getChildFile ("EmbeddedCache");
        folder.createDirectory();
        return folder.getFullPathName();
    }

    void EmbeddedCache::store (const juce::Uuid& snapshot, const juce::Uuid& id, const XImage* image)
    {
        const Key key { snapshot, id };

        if (image == nullptr)
            return;

        const int w = image->getWidth();
        const int h = image->getHeight();

        if (w == 0)
        {
            entries[key] = { 0, h, {} };
            return;
        }

        const auto path = getFolder() + "/" + getFileNameForKey (snapshot, id);
        entries[key] = { w, h, path };

        // A file that cannot be written leaves the entry; its load then answers null.
        const juce::File file (path);
        // The old file goes first: after a failed write, load must not find the previous picture
        // under the new size.
        file.deleteFile();

        SafeFileWriter::Transaction transaction (file);
        bool written = transaction.begin();

        for (int y = 0; written && y < h; ++y)
            written = transaction.append (image->getLine (y), (size_t) w * 4);

        // A 3 x 2 image appends two rows of 12 bytes and commits 24; a failed append ends the loop
        // and skips the commit.
        if (written)
            transaction.commit ((juce::int64) w * 4 * h);
    }

    std::unique_ptr<XImage> EmbeddedCache::load (const juce::Uuid& snapshot, const juce::Uuid& id, bool remove)
    {
        auto it = entries.find (Key { snapshot, id });
        if (it == entries.end())
            return nullptr;

        // Copied because erase destroys the map's element. The removal stands even when a check
        // below answers null.
        const auto entry = it->second;
        if (remove)
            entries.erase (it);

        if (entry.width <= 0 || entry.height <= 0 || entry.path.isEmpty())
            return nullptr;

        const juce::File file (entry.path);
        const auto rowBytes = (juce::int64) entry.width * 4;

        if (file.getSize() < rowBytes * entry.height)
            return nullptr;

        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return nullptr;

        auto image = std::make_unique<XImage> (entry.width, entry.height, false);

        for (int y = 0; y < entry.height; ++y)
            if (in.read (image->getLine (y), (int) rowBytes) != (int) rowBytes)
                return nullptr;

        return image;
    }

    void EmbeddedCache::clear()
    {
        // Files are deleted by the path recorded in store; those whose entry load has removed go
        // with the folder below.
        for (auto& [key, entry] : entries)
            if (entry.width != 0 && entry.path.isNotEmpty())
                juce::File (entry.path).deleteFile();

        const auto folder = getUserDataFolder().getChildFile ("EmbeddedCache");
        if (folder.isDirectory())
            folder.deleteRecursively();

        entries.clear();
    }

    void clearEmbeddedCache()
    {
        EmbeddedCache::getInstance()->clear();
    }
}
