#pragma once

#include "ui/grapheditor/FilterNode.h"

namespace quill
{
    /** The result filter's node along the editor's right edge: a column of layer rows, one per
        input pin of the result filter, that links end at, filters are dropped onto and styles are
        inserted before. It never scales. */
    class ResultFilterNode : public FilterNode
    {
    public:
        ResultFilterNode (GenericFilter* resultFilter, const juce::String& name, GraphEditor* editor);
        ~ResultFilterNode() override;

        /** Shows another result filter: its output record replaces the old one, the rows go. */
        void setFilter (GenericFilter* resultFilter);

        /** Drop kinds of the row under the pointer: upper third 2, lower third 3, middle third 4. */
        enum DropKind { dropBefore = 2, dropAfter = 3, dropReplace = 4 };

        /** Marks where a dragged link would go for a y in node coordinates. */
        void showDropMarker (int y);
        void clearDropMarker();
        juce::Rectangle<int> getDropHighlight() const noexcept  { return dropHighlight; }
        int getDropKind() const noexcept                        { return dropKind; }
        /** The remembered row, -1 when there are no rows. */
        int getDropIndex() const noexcept                       { return inputPins.isEmpty() ? -1 : dropRow; }
        int getSelectedLayerRow() const noexcept                { return selectedLayerRow; }
        int getPressedRow() const noexcept                      { return pressedRow; }

        /** The rows' band [top, bottom) for a row. */
        juce::Rectangle<int> getRowBand (int row) const;
        /** Updates every connected row's thumbnail from the output that feeds it. */
        void updateInputThumbnails();
        /** The layer's row thumbnail from its output. */
        void refreshLayerPreview (int row, OutputPin* output);
        /** Drops the rows whose link has gone; the editor re-indexes its links after each. */
        void pruneUnconnectedRows();

        void setSelected (FilterNode* node) override;
        bool showsBypassCursor() const override                 { return false; }
        int showContextMenu() override;
        void updatePinRects() override;
        void refreshPreview() override                          { updateInputThumbnails(); }
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        void paint (juce::Graphics&) override;

    private:
        juce::Rectangle<int> dropHighlight;
        int dropKind = dropReplace;
        int dropRow = 0;
        int pressedRow = -1;
        int selectedLayerRow = -1;
        int downX = 0;
        bool rowPinPressed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultFilterNode)
    };
}
