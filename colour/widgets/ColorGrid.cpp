/*
 * Lays out a palette's colours as child cells, and lets the user select a colour or drag it to
 * another place in the display order. A cell holds two numbers: its position in that order and the
 * colour index shown there, taken from XPalette::mapIndex. rebuildCells makes the cells; a press
 * runs through cellClicked to the listeners, and a drop ends in moveColorHere, which rewrites the
 * order through setIndex. The selection is a colour index, not a position, so it stays with its
 * colour when that colour is moved.
 */
#include "colour/widgets/ColorGrid.h"
#include "colour/widgets/ColorDisplay.h"

namespace quill
{
    ColorCell::ColorCell (ColorGrid& g, juce::Rectangle<int> bounds, int pos, int index)
        : grid (g), colorIndex (index), position (pos)
    {
        setBounds (bounds);
        setWantsKeyboardFocus (true);
    }

    void ColorCell::mouseDown (const juce::MouseEvent&)
    {
        // Selects before dragging. This cell is still needed for startDragging, so a listener told
        // of the selection must not rebuild the cells. The empty image makes JUCE drag a snapshot
        // of the cell.
        grid.cellClicked (*this);
        grid.startDragging (dragDescription, this, juce::ScaledImage(), true);
    }

    void ColorCell::mouseDoubleClick (const juce::MouseEvent&)
    {
        for (int i = 0; i < grid.listeners.size(); ++i)
            grid.listeners.getUnchecked (i)->cellDoubleClicked (grid, colorIndex);
    }

    void ColorCell::paint (juce::Graphics& g)
    {
        const float w = (float) getWidth(), h = (float) getHeight();
        g.setColour (juce::Colour (0xff808080));
        g.drawRect (0.0f, 0.0f, w, h, 1.0f);

        const juce::Rectangle<float> inner (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        fillColourCheckerboard (g, inner);
        // Without a palette the colour is transparent and only the checkerboard shows.
        g.setColour (grid.palette != nullptr ? grid.palette->getColour (colorIndex) : juce::Colour());
        g.fillRect (inner);

        if (grid.selectedIndex == colorIndex)
        {
            // Black, white and black rings, from the edge inwards, keep the selection visible on
            // light and dark colours alike.
            g.setColour (juce::Colours::black);
            g.drawRect (0.0f, 0.0f, w, h, 1.0f);
            g.setColour (juce::Colours::white);
            g.drawRect (inner, 2.0f);
            g.setColour (juce::Colours::black);
            g.drawRect (3.0f, 3.0f, w - 6.0f, h - 6.0f, 1.0f);
        }

        if (dragOver)
        {
            // Drawn last, over the selection rings: red from 1 to 4 pixels in, then a black line
            // through its middle.
            g.setColour (juce::Colour (0xffff0000));
            g.drawRect (inner, 3.0f);
            g.setColour (juce::Colours::black);
            g.drawRect (2.0f, 2.0f, w - 4.0f, h - 4.0f, 1.0f);
        }
    }

    bool ColorCell::isInterestedInDragSource (const juce::var& description)
    {
        // Cells of other grids pass this test as well; itemDropped turns them away.
        return description.isString() && description.toString() == dragDescription;
    }

    bool ColorCell::isInterestedInDragSource (const SourceDetails& details)
    {
        return isInterestedInDragSource (details.description);
    }

    void ColorCell::itemDragEnter (const SourceDetails& details)
    {
        if (details.sourceComponent.get() != this)
        {
            dragOver = true;
            repaint();
        }
    }

    void ColorCell::itemDragExit (const SourceDetails& details)
    {
        if (details.sourceComponent.get() != this)
        {
            dragOver = false;
            repaint();
        }
    }

    void ColorCell::itemDropped (const SourceDetails& details)
    {
        // The source is null when the dragged component is gone or is not a cell.
        auto* source = dynamic_cast<ColorCell*> (details.sourceComponent.get());
        if (source == nullptr || source == this || ! isInterestedInDragSource (details.description)
             || &source->grid != &grid)
        {
            // Nothing moves, but the frame a drag over this cell drew must go.
            if (dragOver)
            {
                dragOver = false;
                repaint();
            }
            return;
        }

        moveColorHere (*source);
        dragOver = false;
        grid.repaint();
    }

    void ColorCell::moveColorHere (ColorCell& source)
    {
        auto* palette = grid.palette;
        if (palette == nullptr)
            return;

        const int s = source.position, t = position;
        // Kept aside because the shifting below overwrites the source's place.
        const int moved = source.colorIndex;
        // Reads the cells, which keep the old order until the last loop, while the palette's order
        // is already changing; a position without a cell falls back to the palette.
        auto shownAt = [this, palette] (int i)
        {
            auto* c = grid.cells[i];
            return c != nullptr ? c->colorIndex : palette->mapIndex (i);
        };

        // With colours 4 5 6 7 shown, dragging position 3 to 1 shifts 6 and 5 one place on and
        // gives 4 7 5 6; dragging position 0 to 2 gives 5 6 4 7.
        if (t < s)
            for (int i = s; i > t; --i)
                palette->setIndex (i, shownAt (i - 1));
        else if (t > s)
            for (int i = s; i < t; ++i)
                palette->setIndex (i, shownAt (i + 1));

        palette->setIndex (t, moved);

        // Compact layout has cells for the first row only, so there can be fewer cells than
        // colours.
        const int count = juce::jmin (palette->getColours().size(), grid.cells.size());
        for (int i = 0; i < count; ++i)
            grid.cells.getUnchecked (i)->colorIndex = palette->mapIndex (i);
        grid.repaint();
    }

    //==============================================================================
    ColorGrid::ColorGrid (int size, int columns, bool fit, int minWidth)
        : cellSize (size), maxColumns (columns), fitWidth (fit), minCellWidth (minWidth),
          preferredHeight ((float) size + 5.0f)
    {
    }

    ColorGrid::~ColorGrid()
    {
        removeAllChildren();
        cells.clear();
    }

    float ColorGrid::getPreferredHeight() const noexcept
    {
        // In full layout this is the result of the last rebuildCells; before the first one it is
        // the cell size plus 5.
        return layoutMode == fullLayout ? preferredHeight : (float) cellSize;
    }

    void ColorGrid::rebuildCells()
    {
        const int W = getWidth(), H = getHeight();
        const int n = palette != nullptr ? palette->getColours().size() : 0;
        // A height of 0 does not stop the rebuild: preferredHeight depends on the width, so it can
        // be had before the grid gets its height.
        if (n == 0 || W == 0)
            return;

        removeAllChildren();
        cells.clear();

        // Never fewer than one column: a grid narrower than the smallest cell keeps one.
        int columns = juce::jmax (1, maxColumns);
        float cellWidth = (float) cellSize;

        if (n < columns)
        {
            // Fewer colours than columns share the whole width, whatever the cell size.
            columns = n;
            cellWidth = (float) (W / n);
        }

        if (fitWidth || layoutMode == fullLayout)
        {
            cellWidth = (float) W / (float) columns;
            // Cells that would be too narrow cost columns: at width 200, 16 columns and a minimum
            // of 20, 12.5 is too small, so 10 columns of 20 remain.
            if ((float) minCellWidth > cellWidth)
            {
                columns = juce::jmax (1, W / juce::jmax (1, minCellWidth));
                cellWidth = (float) W / (float) columns;
            }
        }

        const int cellHeight = (int) juce::jmin (cellWidth, (float) H);
        // Cells sit on whole pixels: width 205 with 10 columns gives 20.5, so the step is 20 and 5
        // pixels stay free at the right.
        const int step = (int) cellWidth;

        int top = 0;
        if (layoutMode == fullLayout && fitWidth)
        {
            // Rounded up, so 25 colours in 10 columns need 3 rows; rows taller than the grid start
            // at its top instead of above it.
            const int rowsNeeded = n / columns + (n % columns != 0 ? 1 : 0);
            top = juce::jmax (0, (H - rowsNeeded * cellHeight) / 2);
        }

        int x = 0, y = top, rows = 0;
        for (int i = 0; i < n; ++i)
        {
            // Starts a new row; the first row is counted in the other branch.
            if (i > 0 && i % columns == 0)
            {
                if (layoutMode != fullLayout)
                    break;
                y += step;
                x = 0;
                ++rows;
            }
            else if (x == 0)
            {
                ++rows;
            }

            // Cells are added in display order, so cells[i] is the cell at position i;
            // moveColorHere relies on that.
            auto* cell = cells.add (new ColorCell (*this, { x, y, step, cellHeight }, i, palette->mapIndex (i)));
            addAndMakeVisible (cell);
            x += step;
        }

        // Uses the unrounded width: 3 rows of 20.5 give 66.5.
        preferredHeight = (float) rows * cellWidth + 5.0f;
    }

    void ColorGrid::setSelectedIndex (int index, bool notify)
    {
        // The index is not checked; one that no cell shows, such as -1, leaves no cell framed.
        selectedIndex = index;
        for (auto* c : cells)
            c->repaint();

        if (notify)
            for (int i = 0; i < listeners.size(); ++i)
                listeners.getUnchecked (i)->cellSelected (*this, index);
    }

    void ColorGrid::repaintCell (int colorIndex)
    {
        for (auto* c : cells)
            if (c->colorIndex == colorIndex)
            {
                c->repaint();
                return;
            }
    }

    void ColorGrid::addListener (ColorGridListener* listener)
    {
        listeners.addIfNotAlreadyThere (listener);
    }

    void ColorGrid::removeListener (ColorGridListener* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void ColorGrid::cellClicked (ColorCell& cell)
    {
        const int previous = selectedIndex;
        selectedIndex = cell.colorIndex;
        // The previously selected cell has to lose its frame, so more than the pressed one is
        // repainted.
        for (auto* c : cells)
            c->repaint();

        if (selectedIndex != previous)
            for (int i = 0; i < listeners.size(); ++i)
                listeners.getUnchecked (i)->cellSelected (*this, selectedIndex);
    }

    void ColorGrid::resized()
    {
        // The old cells are deleted here, so a pointer from getCell does not outlast a resize.
        rebuildCells();
    }
}
