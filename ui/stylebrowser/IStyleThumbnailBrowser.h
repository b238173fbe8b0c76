#pragma once

#include "ui/thumbnails/ThumbnailBrowser.h"

namespace quill
{
    class IStyleFactoryProvider;

    /** A cell of a style thumbnail browser: a category or a style, with the keyboard cursor flag. */
    class IStyleThumbnailCell
    {
    public:
        virtual ~IStyleThumbnailCell() = default;

        /** The cell as a component of its browser. */
        virtual ThumbnailComponent& getThumbnailComponent() = 0;

        /** Whether the keyboard cursor is on this cell. */
        virtual bool hasCursor() const = 0;

        /** True for a category that has children (Return opens it in the next browser). */
        virtual bool isCategoryWithChildren() const = 0;

        /** The style the cell shows, for applying it; null for none. */
        virtual IStyleFactoryProvider* getStyleFactoryProvider() = 0;
    };

    /** What the keyboard navigator uses of a style thumbnail browser, beyond its grid. */
    class IStyleThumbnailBrowser
    {
    public:
        virtual ~IStyleThumbnailBrowser() = default;

        /** The browser's grid (columns, cells, selection, visibility). */
        virtual ThumbnailBrowser& getThumbnailBrowser() = 0;

        /** Its cell at an index as a style cell; null out of range. */
        virtual IStyleThumbnailCell* thumbnailAt (int index) = 0;

        virtual IStyleThumbnailCell* getSelectedStyleThumbnail() = 0;

        /** The owner moves the cursor flag to the cell (off every other cell of the chain). */
        virtual void moveCursorTo (IStyleThumbnailCell* cell) = 0;

        /** Moves the scroll offset so that the cell lies inside the browser, then lays out. */
        virtual void scrollToMakeVisible (IStyleThumbnailCell* cell) = 0;
    };
}
