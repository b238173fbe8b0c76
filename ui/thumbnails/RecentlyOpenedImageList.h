#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** The recently opened image files behind the "Recent Images" menu, newest first, each with a
        40 x 40 thumbnail cached in "{user data}/Thumbnails/{file name}.thumbnail.bin".

        JUCE's list does the bookkeeping; it is wrapped because its methods are not virtual, and the
        three places where the cache must follow the list (adding, listing, dropping) are here.
        The entries are kept under "LastUsedObjects" in JUCE's string form by the owner.
        Message thread.
    */
    class RecentlyOpenedImageList
    {
    public:
        /** A list whose cache lives in the user data folder's "Thumbnails". */
        RecentlyOpenedImageList();

        /** A list whose cache lives in the given folder (tests). */
        explicit RecentlyOpenedImageList (const juce::File& thumbnailFolder);

        /** Moves the file to (or inserts it at) the front, drops what no longer fits (with its
            thumbnail), then writes the file's thumbnail anew. */
        void addFile (const juce::File& file);

        /** Drops an entry and its cached thumbnail. */
        void removeEntry (int index);

        /** Drops the entry of that file, if listed. */
        void removeFile (const juce::File& file);

        /** One item a listed entry, ids from baseId, each with its cached thumbnail when it loads. */
        void createPopupMenuItems (juce::PopupMenu& menu, int baseId, bool showFullPaths) const;

        /** The item of one entry: id baseId + index, the full path or the file name. */
        void addMenuItem (juce::PopupMenu& menu, int baseId, int index, bool showFullPaths) const;

        /** The cached thumbnail of a file, or null when it is missing or not a valid cache file
            (8 + w x h x 4 bytes, at most 40 x 40). */
        std::unique_ptr<XImage> loadThumbnail (const juce::File& file) const;

        /** Where the thumbnail of a file is cached (always inside the cache folder). */
        juce::File getThumbnailFile (const juce::File& file) const;

        /** Makes the 40 x 40 thumbnail of an image: fitted, centred, over transparency; null for null. */
        static std::unique_ptr<XImage> makeThumbnail (const XImage* image);

        void setMaxNumberOfItems (int n);
        int getMaxNumberOfItems() const noexcept                { return files.getMaxNumberOfItems(); }
        int getNumFiles() const                                 { return files.getNumFiles(); }
        juce::File getFile (int index) const                    { return files.getFile (index); }
        juce::StringArray getAllFilenames() const               { return files.getAllFilenames(); }
        void clear();

        /** JUCE's string form, as "LastUsedObjects" has always kept it. */
        juce::String toString() const                           { return files.toString(); }
        void restoreFromString (const juce::String& text)       { files.restoreFromString (text); }

        static constexpr int thumbnailSize = 40;

    private:
        juce::File getFolder() const;
        void writeThumbnail (const juce::File& file);

        juce::RecentlyOpenedFilesList files;
        juce::File folder;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecentlyOpenedImageList)
    };
}
