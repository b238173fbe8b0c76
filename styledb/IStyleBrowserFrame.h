#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CategoryTreeItem;

    /** The style browser's frame with its two thumbnail views, as the style database sees it (the
        user interface's StyleBrowserFrame implements it). */
    class IStyleBrowserFrame
    {
    public:
        /** One thumbnail entry of a view. */
        class Entry
        {
        public:
            virtual ~Entry() = default;

            virtual bool isVisible() const = 0;

            /** The state word; onScreen while it is shown. */
            virtual int getState() const = 0;

            virtual CategoryTreeItem* getNode() const = 0;

            /** Drops every cached image of the entry. */
            virtual void freeCachedImages() = 0;

            static constexpr int onScreen = 2;
        };

        /** One thumbnail view: the first lists its entries in one list, the second in two. */
        class View
        {
        public:
            virtual ~View() = default;

            /** The flags word; showsThumbnails while the view shows its thumbnails. */
            virtual int getFlags() const = 0;

            virtual int getNumEntries() const = 0;
            virtual Entry* getEntry (int index) const = 0;

            static constexpr int showsThumbnails = 2;
        };

        virtual ~IStyleBrowserFrame() = default;

        /** View 0 or 1; null for any other index. */
        virtual View* getView (int index) const = 0;
    };
}
