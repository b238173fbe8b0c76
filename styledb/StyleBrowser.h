#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    class CategoryTreeItem;

    /** What the style database asks of the style browser. */
    class StyleBrowser
    {
    public:
        virtual ~StyleBrowser() = default;

        /** A visible view holding the node's category refreshes it; otherwise the browser opens the
            path to the node and shows it. */
        virtual void showNode (CategoryTreeItem* node, bool flag) = 0;

        /** Every visible view showing the node updates its thumbnail; with notify the browser's
            listeners hear of it too. */
        virtual void refreshNodeEverywhere (CategoryTreeItem* node, bool notify) = 0;

        /** Whether a visible view holds the category node. */
        virtual bool hasViewFor (CategoryTreeItem* node) = 0;

        /** Deletes the node through its view (with its file when asked); false when no view holds it. */
        virtual bool deleteNode (CategoryTreeItem* node, bool withFile) = 0;
    };
}
