/*
 * Drives a palette grid and the colour wheel's marker directly, calling their mouse and drag
 * handlers with made-up events instead of running a message loop. A grid borrows its palette
 * through a raw pointer, so each test keeps the owning Ptr alive beside it. Setting the size
 * builds the cells, which is why palette and layout mode are set first; a later change of either
 * is followed by rebuildCells. Positions in the grid and colour indices are separate numbers, and
 * the drop tests check how the palette maps one to the other.
 */
#include "colour/widgets/ColorGrid.h"
#include "colour/widgets/ColorMarker.h"
#include "tests/colour/widgets/ColourWidgetsTestSupport.h"
#include "tests/kit/GoldenImages.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Spreads n hues evenly, stopping short of 1.0, which would be the same red as 0. With n = 4
    // the hues are 0, 0.25, 0.5 and 0.75.
    XPalette::Ptr paletteOf (int n)
    {
        juce::Array<juce::Colour> colours;
        for (int i = 0; i < n; ++i)
            colours.add (juce::Colour ((float) i / (float) n, 0.8f, 0.9f, 1.0f));
        return XPalette::createFromColours (colours);
    }

    // Turns callbacks into text, so one string comparison checks their number, order and indices.
    struct GridLog : ColorGrid::ColorGridListener
    {
        test::CallLog log;
        void cellSelected (ColorGrid&, int index) override       { log.add ("selected " + juce::String (index)); }
        void cellDoubleClicked (ColorGrid&, int index) override  { log.add ("double " + juce::String (index)); }
    };

    // Lists the colour index held by each cell, in cell order: "p0 p1 p5" means that the third
    // cell shows colour 5.
    juce::String displayOrder (const ColorGrid& grid)
    {
        juce::StringArray order;
        for (int i = 0; i < grid.getNumCells(); ++i)
            order.add ("p" + juce::String (grid.getCell (i)->getColorIndex()));
        return order.joinIntoString (" ");
    }

    // Stands in for what a drag container passes to a target. The default description is the one
    // cells accept; the position stays at the origin.
    juce::DragAndDropTarget::SourceDetails dragOf (juce::Component* source, const juce::String& description = "colorcell")
    {
        return { description, source, {} };
    }
}

TEST (ColorGrid, LaysOutFullAndCompactAsTheirSizeAllows)
{
    auto palette = paletteOf (16);
    ColorGrid grid (20, 10, true, 20);
    EXPECT_FLOAT_EQ (20.0f, grid.getPreferredHeight());
    grid.palette = palette.get();
    grid.layoutMode = ColorGrid::fullLayout;
    // Ten columns of 480 / 10 = 48 pixels and two rows of 48 take 96 of the 107 pixels in height.
    // Half of the remaining 11, rounded down, is the top margin of 5.
    grid.setSize (480, 107);

    ASSERT_EQ (16, grid.getNumCells());
    for (int i = 0; i < 16; ++i)
    {
        const auto expected = i < 10 ? juce::Rectangle<int> (i * 48, 5, 48, 48) : juce::Rectangle<int> ((i - 10) * 48, 53, 48, 48);
        EXPECT_EQ (expected, grid.getCell (i)->getBounds()) << i;
        EXPECT_EQ (i, grid.getCell (i)->getColorIndex());
    }
    // This is the bottom edge of the second row: 53 + 48 = 101.
    EXPECT_FLOAT_EQ (101.0f, grid.getPreferredHeight());

    // Compact mode keeps a single row of ten, so the last six colours get no cell.
    grid.layoutMode = ColorGrid::compactLayout;
    grid.rebuildCells();
    EXPECT_EQ (10, grid.getNumCells());
    EXPECT_FLOAT_EQ (20.0f, grid.getPreferredHeight());

    auto four = paletteOf (4);
    ColorGrid row (20, 10, true, 20);
    row.palette = four.get();
    // With fewer colours than columns the cells widen to fill the row: 300 / 4 = 75.
    row.setSize (300, 20);
    ASSERT_EQ (4, row.getNumCells());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (juce::Rectangle<int> (i * 75, 0, 75, 20), row.getCell (i)->getBounds());

    // Narrower than the smallest cell: still one column, no division by nothing.
    ColorGrid narrow (20, 10, true, 20);
    narrow.palette = four.get();
    narrow.layoutMode = ColorGrid::fullLayout;
    narrow.setSize (12, 100);
    ASSERT_EQ (4, narrow.getNumCells());
    EXPECT_EQ (12, narrow.getCell (0)->getWidth());
    // Equal x for the first and last cell shows that all four are stacked in one column.
    EXPECT_EQ (narrow.getCell (0)->getX(), narrow.getCell (3)->getX());

    // An emptied palette keeps the present cells until colours come back.
    four->setColours ({});
    row.rebuildCells();
    EXPECT_EQ (4, row.getNumCells());
}

TEST (ColorGrid, SelectionIsAColourIndexAndNotifiesOnlyWhenNewOrAsked)
{
    auto palette = paletteOf (8);
    ColorGrid grid (20, 10, true, 20);
    GridLog listener;
    grid.addListener (&listener);
    grid.addListener (&listener);   // at most once
    grid.palette = palette.get();
    grid.setSize (200, 20);

    // A click on a new cell selects it and notifies; clicking it again is silent.
    grid.cellClicked (*grid.getCell (3));
    EXPECT_EQ (3, grid.getSelectedIndex());
    grid.cellClicked (*grid.getCell (3));   // the selected cell again: nobody hears
    EXPECT_EQ ("selected 3", listener.log.joined());
    // The flag decides here, not whether the index changed: the same index with true is reported,
    // a new one with false is not.
    grid.setSelectedIndex (3, true);
    grid.setSelectedIndex (5, false);
    EXPECT_EQ ("selected 3 selected 3", listener.log.joined());
    // A double click is reported by itself and leaves the selection at 5, as the check after the
    // resize confirms.
    grid.getCell (2)->mouseDoubleClick (test::leftMouseAt (*grid.getCell (2), 3, 3, 2));
    EXPECT_EQ ("selected 3 selected 3 double 2", listener.log.joined());

    // The selection is kept as a colour index and not as a cell, so it survives the cells being
    // laid out anew.
    grid.setSize (160, 20);   // a rebuild
    EXPECT_EQ (5, grid.getSelectedIndex());
    grid.clearSelection();
    EXPECT_EQ (-1, grid.getSelectedIndex());
}

TEST (ColorGrid, DropsReorderTheDisplayOrderWithinOneGridOnly)
{
    // The dragged colour ends up at the target's position and those in between close the gap. From
    // 5 to 2, colours 2 to 4 move one place right; from 2 to 5, colours 3 to 5 move one place
    // left.
    struct Case { int from, to; const char* order; };
    for (const auto& c : { Case { 5, 2, "p0 p1 p5 p2 p3 p4 p6 p7" }, Case { 2, 5, "p0 p1 p3 p4 p5 p2 p6 p7" } })
    {
        auto palette = paletteOf (8);
        ColorGrid grid (20, 10, true, 20);
        grid.palette = palette.get();
        grid.setSize (320, 40);
        grid.setSelectedIndex (c.from, false);

        // The same pointer is used again after the drop, so a drop must not delete the cell it
        // lands on.
        auto* target = grid.getCell (c.to);
        target->itemDragEnter (dragOf (grid.getCell (c.from)));
        EXPECT_TRUE (target->isDragOver());
        target->itemDropped (dragOf (grid.getCell (c.from)));
        EXPECT_EQ (juce::String (c.order), displayOrder (grid));
        EXPECT_FALSE (target->isDragOver());
        EXPECT_EQ (c.from, grid.getSelectedIndex()) << "the selection stays on the moved colour";
        // Rebuilding reads the order from the palette again, so an order held by the cells alone
        // would be lost here.
        grid.rebuildCells();
        EXPECT_EQ (juce::String (c.order), displayOrder (grid)) << "the palette keeps the order";
    }

    // Two separate palettes, so a drop across grids that altered either one would show.
    auto palette = paletteOf (8), other = paletteOf (8);
    ColorGrid grid (20, 10, true, 20), foreign (20, 10, true, 20);
    grid.palette = palette.get();
    foreign.palette = other.get();
    grid.setSize (320, 40);
    foreign.setSize (320, 40);
    const auto identity = "p0 p1 p2 p3 p4 p5 p6 p7";

    // Onto itself: nothing, and no red frame.
    auto* cell = grid.getCell (4);
    cell->itemDragEnter (dragOf (cell));
    EXPECT_FALSE (cell->isDragOver());
    cell->itemDropped (dragOf (cell));
    EXPECT_EQ (identity, displayOrder (grid));

    // A cell of another grid, or another description: refused, both palettes unchanged.
    EXPECT_TRUE (cell->isInterestedInDragSource (dragOf (foreign.getCell (1))));
    // The first check accepts any cell with the right description, even from another grid; that
    // grid is turned away later, on enter and drop. The description is compared with regard to
    // case.
    EXPECT_FALSE (cell->isInterestedInDragSource (dragOf (foreign.getCell (1), "ColorCell")));
    cell->itemDragEnter (dragOf (foreign.getCell (1)));
    cell->itemDropped (dragOf (foreign.getCell (1)));
    EXPECT_FALSE (cell->isDragOver());
    EXPECT_EQ (identity, displayOrder (grid));
    EXPECT_EQ (identity, displayOrder (foreign));
    EXPECT_EQ (4, palette->mapIndex (4));
}

TEST (ColorGrid, CellsPaintCheckerboardSelectionAndDragFrames)
{
    // The colours cover opaque, fully transparent and half transparent cells.
    auto palette = XPalette::createFromColours ({ juce::Colour (0xffff0000), juce::Colour (0x00000000),
                                                  juce::Colour (0x8000ff00), juce::Colour (0xff0000ff) });
    ColorGrid grid (20, 10, true, 20);
    grid.palette = palette.get();
    // Four cells of 30 pixels each, so cell i starts at x = 30 * i in the checks below.
    grid.setSize (120, 30);
    grid.setSelectedIndex (2, false);
    // No exit or drop follows, so the drag frame is still there in the snapshot. It is on a
    // different cell from the selection, so the two frames can be told apart.
    grid.getCell (3)->itemDragEnter (dragOf (grid.getCell (0)));

    const auto picture = test::snapshotOf (grid);
    // The single pixels name the part that broke; the golden image then covers the rest of the
    // grid.
    EXPECT_EQ (0xffd3d3d3u, picture->getPixelWord (30 + 2, 2)) << "alpha 0: the bare checkerboard";
    EXPECT_EQ (0xff808080u, picture->getPixelWord (15, 0)) << "the grey outline";
    EXPECT_EQ (0xffff0000u, picture->getPixelWord (90 + 3, 15)) << "the red drag frame";
    EXPECT_EQ (0xffffffffu, picture->getPixelWord (60 + 1, 15)) << "the white selection frame";
    test::expectMatchesGolden (*picture, "colourwidgets", "grid-cells");
}

TEST (ColorMarker, SitsAtTheWheelColourAndHandsItsMouseToTheWheel)
{
    juce::Component parent;
    parent.setSize (300, 300);
    ColorWheel wheel;
    wheel.setBounds (7, 13, 220, 220);   // centre (117, 123) in the parent, radius 100
    parent.addAndMakeVisible (wheel);
    ColorMarker marker (wheel, true, juce::Colours::black, 20.0f);
    parent.addAndMakeVisible (marker);

    // hue 0.5, saturation 0.5: 50 left of the centre; 67 - 10 = 57 and 123 - 10 = 113
    wheel.setColor (juce::Colour (0.5f, 0.5f, 1.0f, 1.0f), true);
    EXPECT_EQ (juce::Rectangle<int> (57, 113, 20, 20), marker.getBounds());

    // Halves round to even: a marker of 21 pixels puts its corner at x.5.
    ColorMarker odd (wheel, false, juce::Colours::black, 21.0f);
    parent.addAndMakeVisible (odd);
    // 117 - 10.5 = 106.5 goes to 106 and 123 - 10.5 = 112.5 goes to 112. Rounding halves up would
    // give 107 and 113.
    odd.setColor (juce::Colour (0.0f, 0.0f, 1.0f, 1.0f));   // the centre (117, 123) less 10.5
    EXPECT_EQ (juce::Rectangle<int> (106, 112, 21, 21), odd.getBounds());

    // The marker's mouse goes to the wheel, in the wheel's coordinates.
    marker.mouseUp (test::leftMouseAt (marker, 10.0f, 10.0f).withNewPosition (juce::Point<float> (10.0f + 100.0f, 10.0f)));
    EXPECT_NEAR (0.5f, wheel.getColor().getSaturation(), 0.02f);
    EXPECT_NEAR (0.0f, wheel.getColor().getHue(), 0.02f);   // 50 right of the centre

    // A translucent colour's marker is drawn opaque.
    marker.setColor (juce::Colour (0x200000ff));
    const auto picture = test::snapshotOf (marker);
    EXPECT_EQ (0xff0000ffu, picture->getPixelWord (10, 10));

    auto* second = new ColorMarker (wheel, true, juce::Colours::black, 20.0f);
    delete second;   // unregisters: the wheel's next change must not call it
    wheel.setColor (juce::Colours::red, true);
}
