#pragma once

namespace quill
{
    class StyleFolderContentComponent;
    class SimpleGUIThumbnailModel;
    class StyleDBStyleFactory;

    /** What a folder strip tells its owner: selection, application of a style, favourites. */
    class StyleFolderContentListener
    {
    public:
        virtual ~StyleFolderContentListener() = default;
        virtual void folderSelectionChanged (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel* model)  { (void) folder; (void) model; }
        /** Apply the style (the factory stays the caller's). */
        virtual void applyStyle (StyleDBStyleFactory* factory) = 0;
        virtual void folderFavouriteRemoved (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel* model)  { (void) folder; (void) model; }
    };

    /** The strip's owner, asked to refresh the current folder's thumbnails after scrolling. */
    class StyleFolderContentOwner
    {
    public:
        virtual ~StyleFolderContentOwner() = default;
        virtual void refreshCurrentFolder() = 0;
    };
}
