#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    class XImage;

    /** Images kept on disk under a 16-byte key within one snapshot, so that undo snapshots need not
        carry the pictures of embedded sources in their XML. A source's global id is the key; the
        snapshot keeps two snapshots of one source apart (a null snapshot is a key of its own).

        Each stored image is one file, "<key as 32 lower-case hex digits>.bin" (a snapshot's key
        is "<snapshot hex>_<key hex>.bin") in the folder
        "EmbeddedCache" of the user data folder, holding only the pixel words (premultiplied ARGB,
        rows from the top); width and height live in memory, so the files serve only the running
        program. The cache is emptied, files and all, when a project is started or opened and at
        shut-down. Used on the message thread; it has no lock of its own.
    */
    class EmbeddedCache : public Singleton<EmbeddedCache>
    {
    public:
        virtual ~EmbeddedCache();

        /** Keeps the image under the key (replacing what was there). A null image does nothing;
            an image of width 0 records its height and no file. */
        void store (const juce::Uuid& key, const XImage* image)   { store (juce::Uuid::null(), key, image); }

        /** The same within a snapshot. */
        void store (const juce::Uuid& snapshot, const juce::Uuid& key, const XImage* image);

        /** A new image of the key's entry, or null (unknown key, width 0, file missing or short).
            With `remove` the entry leaves the cache; its file stays until the next clear. */
        std::unique_ptr<XImage> load (const juce::Uuid& key, bool remove)  { return load (juce::Uuid::null(), key, remove); }

        /** The same within a snapshot. */
        std::unique_ptr<XImage> load (const juce::Uuid& snapshot, const juce::Uuid& key, bool remove);

        /** Deletes every entry's file and the cache folder, and empties the cache. */
        void clear();

        /** The cache folder's path; the user data folder and the cache folder are created when missing. */
        juce::String getFolder() const;

        /** The file name of a key: its 16 bytes in stored order as lower-case hex, then ".bin". */
        static juce::String getFileNameForKey (const juce::Uuid& key);

        /** The file name of a key within a snapshot (the plain key's name for a null snapshot). */
        static juce::String getFileNameForKey (const juce::Uuid& snapshot, const juce::Uuid& key);

        /** Number of entries held. */
        int getNumEntries() const noexcept   { return (int) entries.size(); }

    private:
        friend class Singleton<EmbeddedCache>;
        EmbeddedCache();

        struct Entry
        {
            int width = 0, height = 0;
            juce::String path;
        };

        using Key = std::pair<juce::Uuid, juce::Uuid>;   // snapshot, key

        struct KeyOrder
        {
            bool operator() (const Key& a, const Key& b) const noexcept
            {
                if (const int c = memcmp (a.first.getRawData(), b.first.getRawData(), 16); c != 0)
                    return c < 0;
                return memcmp (a.second.getRawData(), b.second.getRawData(), 16) < 0;
            }
        };

        std::map<Key, Entry, KeyOrder> entries;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedCache)
    };

    /** EmbeddedCache::clear on the singleton. */
    void clearEmbeddedCache();
}
