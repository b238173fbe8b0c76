/*
 * Keeps a list of recent image files in step with a folder of small cached pictures. addFile()
 * makes room through removeEntry(), enters the file and lets writeThumbnail() load, shrink and
 * save it; the menu methods read the pictures back through loadThumbnail(). clear(), removeFile()
 * and the size limit also go through removeEntry(), which deletes a cached picture along with the
 * last entry that uses it. Writing, reading and deleting all find the cache file through
 * getThumbnailFile(), so its naming must stay the same for stored pictures to be found.
 */
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"

namespace quill
{
    RecentlyOpenedImageList::RecentlyOpenedImageList()
    {
        files.setMaxNumberOfItems (10);
    }

    RecentlyOpenedImageList::RecentlyOpenedImageList (const juce::File& thumbnailFolder) : folder (thumbnailFolder)
    {
        files.setMaxNumberOfItems (10);
    }

    juce::File RecentlyOpenedImageList::getFolder() const
    {
        // An empty folder member selects the user data folder, which is looked up anew on each
        // call.
        return folder != juce::File() ? folder : getUserDataFolder().getChildFile ("Thumbnails");
    }

    juce::File RecentlyOpenedImageList::getThumbnailFile (const juce::File& file) const
    {
        // The file name only (never a path), so the cache file stays inside the folder.
        return getFolder().getChildFile (file.getFileName() + ".thumbnail.bin");
    }

    void RecentlyOpenedImageList::setMaxNumberOfItems (int n)
    {
        // Trims from the oldest end before JUCE applies its own limit, since JUCE would drop
        // entries but leave their cache files. The floor of 1 matches JUCE, which keeps room for
        // at least one item: with n = 0 and three entries, two are removed.
        while (files.getNumFiles() > juce::jmax (1, n))
            removeEntry (files.getNumFiles() - 1);
        files.setMaxNumberOfItems (n);
    }

    void RecentlyOpenedImageList::clear()
    {
        while (files.getNumFiles() > 0)
            removeEntry (files.getNumFiles() - 1);
    }

    void RecentlyOpenedImageList::addFile (const juce::File& file)
    {
        // JUCE trims the list itself without telling anyone; the oldest entries go here first,
        // so that their thumbnails go with them.
        if (! files.getAllFilenames().contains (file.getFullPathName()))
            while (files.getNumFiles() >= files.getMaxNumberOfItems() && files.getNumFiles() > 0)
                removeEntry (files.getNumFiles() - 1);

        // By now there is room: with 10 of 10 listed, a new file has cost the entry at index 9,
        // while a file already listed only moves to the front.
        files.addFile (file);
        writeThumbnail (file);
    }

    void RecentlyOpenedImageList::removeEntry (int index)
    {
        const auto file = files.getFile (index);
        // JUCE gives an empty File for an index out of range, so a bad index changes nothing.
        if (file == juce::File())
            return;

        // Same-named images of other folders share the cache file: it goes with the last of them.
        bool shared = false;
        for (int i = 0; i < files.getNumFiles(); ++i)
            if (i != index && files.getFile (i).getFileName() == file.getFileName())
                shared = true;

        if (! shared)
        {
            const auto cache = getThumbnailFile (file);
            if (cache.existsAsFile())
                cache.deleteFile();
        }
        files.removeFile (file);
    }

    void RecentlyOpenedImageList::removeFile (const juce::File& file)
    {
        const int index = files.getAllFilenames().indexOf (file.getFullPathName());
        if (index >= 0)
            removeEntry (index);
    }

    std::unique_ptr<XImage> RecentlyOpenedImageList::makeThumbnail (const XImage* image)
    {
        auto scaled = scaleImageToFit (image, thumbnailSize, thumbnailSize);
        if (scaled == nullptr)
            return {};

        auto thumbnail = std::make_unique<XImage> (thumbnailSize, thumbnailSize, true);
        const int w = scaled->getWidth(), h = scaled->getHeight();
        // Centres the fitted picture on the transparent square: one of 40 x 20 lands at x 0, y 10.
        copyImageArea (thumbnail.get(), (thumbnailSize - w) / 2, (thumbnailSize - h) / 2, scaled.get(), 0, 0, w, h, nullptr);
        return thumbnail;
    }

    void RecentlyOpenedImageList::writeThumbnail (const juce::File& file)
    {
        std::unique_ptr<XImage> image;
        ImageFileInfo info;
        if (loadImageFile (file.getFullPathName(), image, &info) != imageFileOk || image == nullptr)
            return;   // listed without thumbnail

        auto thumbnail = makeThumbnail (image.get());
        image.reset();
        if (thumbnail == nullptr || ! getFolder().createDirectory())
            return;
        saveImageFile (thumbnail.get(), getThumbnailFile (file).getFullPathName());
    }

    std::unique_ptr<XImage> RecentlyOpenedImageList::loadThumbnail (const juce::File& file) const
    {
        const auto cache = getThumbnailFile (file);
        juce::FileInputStream in (cache);
        if (! in.openedOk() || in.getTotalLength() < 8)
            return {};

        // Checked before the loader allocates: only what this list writes is taken back.
        const juce::int64 w = in.readInt(), h = in.readInt();
        // The sizes are held as 64-bit values, so the product cannot overflow before it is
        // compared. A full 40 x 40 thumbnail must be exactly 8 + 6400 = 6408 bytes long.
        if (w < 1 || h < 1 || w > thumbnailSize || h > thumbnailSize || in.getTotalLength() != 8 + w * h * 4)
            return {};

        std::unique_ptr<XImage> image;
        if (loadImageFile (cache.getFullPathName(), image) != imageFileOk)
            return {};
        return image;
    }

    void RecentlyOpenedImageList::addMenuItem (juce::PopupMenu& menu, int baseId, int index, bool showFullPaths) const
    {
        const auto file = files.getFile (index);
        const auto text = showFullPaths ? file.getFullPathName() : file.getFileName();
        juce::Image picture;
        // The thumbnail object ends with this if, so the menu item gets its own copy of the
        // pixels. Without a thumbnail the picture stays null and the item shows text alone.
        if (auto thumbnail = loadThumbnail (file))
            picture = thumbnail->getImage().createCopy();
        // baseId must be above 0, because a JUCE menu reports 0 when nothing was chosen.
        menu.addItem (baseId + index, text, true, false, picture);
    }

    void RecentlyOpenedImageList::createPopupMenuItems (juce::PopupMenu& menu, int baseId, bool showFullPaths) const
    {
        for (int i = 0; i < files.getNumFiles(); ++i)
            addMenuItem (menu, baseId, i, showFullPaths);
    }
}
