#pragma once

#include "foundation/XPalette.h"
#include "base/QuillJuce.h"

namespace quill
{
    class ColorGrid;

    /** One cell of a colour grid: its colour over the checkerboard; a press selects it and starts
        dragging it, a drop of another cell of the same grid moves that colour here. */
    class ColorCell : public juce::Component,
                      public juce::DragAndDropTarget
    {
    public:
        ColorCell (ColorGrid& grid, juce::Rectangle<int> bounds, int position, int colorIndex);

        int getColorIndex() const noexcept     { return colorIndex; }
        int getPosition() const noexcept       { return position; }
        bool isDragOver() const noexcept       { return dragOver; }
        ColorGrid& getGrid() const noexcept    { return grid; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** True exactly for the description "colorcell". */
        static bool isInterestedInDragSource (const juce::var& description);

        bool isInterestedInDragSource (const SourceDetails&) override;
        void itemDragEnter (const SourceDetails&) override;
        void itemDragExit (const SourceDetails&) override;
        void itemDropped (const SourceDetails&) override;

        /** Moves the source cell's colour to this cell's place in the display order; the colours
            between shift by one place. */
        void moveColorHere (ColorCell& source);

        static constexpr const char* dragDescription = "colorcell";

    private:
        friend class ColorGrid;

        ColorGrid& grid;
        int colorIndex;
        bool dragOver = false;
        int position;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorCell)
    };

    //==============================================================================
    /** The colours of one palette as a grid of cells in the palette's display order, with a
        selection by colour index that survives rebuilds. Compact layout builds only the first row.
        The owner sets the palette and the layout and calls rebuildCells. Message thread only. */
    class ColorGrid : public juce::Component,
                      public juce::DragAndDropContainer
    {
    public:
        /** What a grid tells; both do nothing unless overridden. */
        class ColorGridListener
        {
        public:
            virtual ~ColorGridListener() = default;
            virtual void cellSelected (ColorGrid&, int colorIndex)       { juce::ignoreUnused (colorIndex); }
            virtual void cellDoubleClicked (ColorGrid&, int colorIndex)  { juce::ignoreUnused (colorIndex); }
        };

        enum LayoutMode { compactLayout = 0, fullLayout = 1 };

        ColorGrid (int cellSize, int maxColumns, bool fitWidth, int minCellWidth);
        ~ColorGrid() override;

        /** The shown palette (not owned; null for none) and the layout; rebuildCells follows. */
        XPalette* palette = nullptr;
        int layoutMode = compactLayout;

        /** Replaces the cells for the palette, the layout and the size; keeps them when there is
            no palette, no colour or no width. */
        void rebuildCells();

        float getPreferredHeight() const noexcept;
        int getSelectedIndex() const noexcept      { return selectedIndex; }

        /** Selects the colour index and repaints; with notify the listeners hear of it even when
            it was selected already. */
        void setSelectedIndex (int index, bool notify);

        /** No selection; no repaint, no notification. */
        void clearSelection() noexcept             { selectedIndex = -1; }

        /** Repaints the first cell that shows the colour index. */
        void repaintCell (int colorIndex);

        /** Appends the listener unless it is there. */
        void addListener (ColorGridListener* listener);
        void removeListener (ColorGridListener* listener);

        /** A cell was pressed: it becomes the selection; listeners hear only of a new one. */
        void cellClicked (ColorCell& cell);

        int getNumCells() const noexcept           { return cells.size(); }
        ColorCell* getCell (int position) const    { return cells[position]; }

        void resized() override;

    private:
        friend class ColorCell;

        juce::OwnedArray<ColorCell> cells;
        int cellSize, maxColumns;
        bool fitWidth;
        juce::Array<ColorGridListener*> listeners;
        int selectedIndex = -1;
        int minCellWidth;
        float preferredHeight;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorGrid)
    };
}
