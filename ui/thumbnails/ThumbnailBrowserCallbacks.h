#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class ThumbnailBrowser;
    class ThumbnailComponent;

    /** What a thumbnail browser reports to its owner; every operation does nothing by default, so
        an owner answers only what it needs. `browserId` tells the browsers of one owner apart. */
    class ThumbnailBrowserCallbacks
    {
    public:
        virtual ~ThumbnailBrowserCallbacks() = default;

        /** A cell was pressed (or selected by selectThumbnail) and is now selected. */
        virtual void thumbnailClicked (int browserId, int index)                                    { juce::ignoreUnused (browserId, index); }
        virtual void thumbnailDoubleClicked (int browserId, int index, ThumbnailBrowser* browser)   { juce::ignoreUnused (browserId, index, browser); }

        /** Ctrl/Alt + wheel changed the cell size (shiftDown: Shift was held), or setCellSize
            was called with notification. */
        virtual void cellSizeChanged (int browserId, int cellSize, bool shiftDown)                  { juce::ignoreUnused (browserId, cellSize, shiftDown); }

        /** The mouse moved more than 5 pixels from where a cell was pressed. */
        virtual void thumbnailDragStarted (int browserId, int index)                                { juce::ignoreUnused (browserId, index); }

        /** Kept for the order of the operations; never called. */
        virtual void reservedCallback()                                                             {}

        /** The selected cell of the browser that comes before this one, for owners of a chain. */
        virtual juce::Component* getPrecedingSelection (ThumbnailBrowser* browser)                  { juce::ignoreUnused (browser); return nullptr; }

        /** Sent by removeThumbnail just before the cell is deleted. */
        virtual void thumbnailRemoved (ThumbnailBrowser* browser, ThumbnailComponent* cell)         { juce::ignoreUnused (browser, cell); }
    };
}
