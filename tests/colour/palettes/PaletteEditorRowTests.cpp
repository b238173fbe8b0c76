/*
 * Checks one palette row from layout to editing: when the colours no longer fit, how the grid
 * switches between compact and full, and which events reach its listeners. The two listeners write
 * to strings, so one comparison covers both the events and their order. Edits go through the modal
 * detail editor, whose scripted answer decides whether the row's palette changes.
 */
#include "colour/palettes/PaletteDetailEditor.h"
#include "colour/palettes/PaletteEditor.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The listener hands out a token only if give is set, and logs whether afterEdit received the
    // expected pointer. This lets one listener check a token supplied by another.
    struct RowLog : PaletteEditorListener
    {
        void layoutChanged (PaletteEditor&) override               { log << "layout;"; }
        void paletteChanged (PaletteEditor&) override              { log << "palette;"; }
        void beforeEdit (PaletteEditor&, void*& token) override    { log << "before;"; if (give != nullptr) token = give; }
        void afterEdit (PaletteEditor&, void* token) override      { log << "after " << (token == expected ? "token" : "other") << ";"; }
        juce::String log;
        void* give = nullptr;
        void* expected = nullptr;
    };
}

TEST (PaletteEditorRow, OverflowLayoutAndEditing)
{
    juce::Array<juce::Colour> colours;
    for (int i = 0; i < 8; ++i)
        colours.add (juce::Colour (0xff000000 | (juce::uint32) (i * 0x202020)));
    auto palette = XPalette::createFromColours (colours);
    PaletteEditor row (palette.get(), "row");

    // (width - 33) / 20 below the count overflows: 8 colours need 193 pixels.
    struct Case { int width; bool overflow; int gridWidth; };
    // At 193 the division gives 160 / 20 = 8, so eight colours fit; at 192 it gives 7 and they do
    // not. The grid is 28 pixels narrower than the row, or 48 when the expand button is visible:
    // 193 - 28 = 165, 192 - 48 = 144.
    for (auto [width, overflow, gridWidth] : { Case { 192, true, 144 }, Case { 193, false, 165 }, Case { 400, false, 372 } })
    {
        row.setSize (width, 30);
        EXPECT_EQ (row.getExpandButton().isVisible(), overflow) << width;
        EXPECT_EQ (row.getGrid().getWidth(), gridWidth) << width;
        EXPECT_EQ (row.getPencilButton().getBounds(), juce::Rectangle<int> (width - 25, 0, 25, 20));
    }

    RowLog first, second;
    int marker = 0;
    second.give = &marker;
    first.expected = second.expected = &marker;
    row.addListener (&first);
    row.addListener (&second);

    row.setSize (100, 30);
    EXPECT_EQ (row.getGrid().layoutMode, ColorGrid::compactLayout);
    row.expandIfOverflowing();
    EXPECT_EQ (row.getGrid().layoutMode, ColorGrid::fullLayout);
    row.getExpandButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (row.getGrid().layoutMode, ColorGrid::compactLayout);
    // The grid was expanded and collapsed again, yet a single layout event is logged.
    EXPECT_EQ (first.log, "layout;");

    // The pencil edits with -1, the token of the first listener that gives one reaches every afterEdit.
    test::ScriptedDialogService dialogs;
    ScopedDialogService scope { dialogs };
    test::ScriptedDialogService::Answer ok;
    ok.result = 1;
    ok.action = [&]
    {
        auto* editor = dynamic_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getGrid().getSelectedIndex(), 0);
        editor->setSelectedColour (juce::Colours::orange);
    };
    dialogs.addAnswer (ok);
    first.log.clear();
    row.getPencilButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (first.log, "before;palette;after token;");
    // This log was not cleared, so it still begins with the earlier layout event.
    EXPECT_EQ (second.log, "layout;before;palette;after token;");
    EXPECT_EQ (palette->getColour (0), juce::Colours::orange);

    // A double click on a cell edits from that cell; a cancelled edit changes nothing.
    test::ScriptedDialogService::Answer cancel;
    cancel.action = [&] { EXPECT_EQ (dynamic_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent)->getGrid().getSelectedIndex(), 3); };
    dialogs.addAnswer (cancel);
    first.log.clear();
    row.edit (3);
    // afterEdit follows even a cancelled edit, so work begun in beforeEdit can be ended there; the
    // palette event is absent.
    EXPECT_EQ (first.log, "before;after token;");
}
