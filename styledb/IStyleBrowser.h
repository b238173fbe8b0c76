#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class CategoryTreeItem;

    /** What the style database asks of the hierarchical style browser (the user interface
        implements it). */
    class IStyleBrowser
    {
    public:
        virtual ~IStyleBrowser() = default;

        /** A visible column already showing the node selects it; otherwise the columns open the
            path to the node. */
        virtual void showNode (CategoryTreeItem* node) = 0;

        /** Every visible cell of the node takes its current thumbnail; with notify the browser's
            listeners hear of it too. */
        virtual void refreshNodeCells (CategoryTreeItem* node, bool notify) = 0;

        /** The first visible column with a cell for the node, or null. */
        virtual juce::Component* findColumnShowing (CategoryTreeItem* node) = 0;

        /** Deletes the node through the column showing it (quiet: without asking); false when no
            column shows it. */
        virtual bool deleteNode (CategoryTreeItem* node, bool quiet) = 0;
    };
}
