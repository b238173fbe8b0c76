#pragma once

#include "base/QuillJuce.h"

namespace quill::fotolia
{
    class PropertyViewer;

    /** Told which row's selection toggle was clicked (rows counted without spacers). */
    class PropertyViewerListener
    {
    public:
        virtual ~PropertyViewerListener() = default;
        virtual void toggleClicked (PropertyViewer& viewer, int row, juce::Button& toggle) = 0;
    };

    /** A scrolling table of read-only text cells in fixed-width columns, 21 pixels a row, with an
        optional radio toggle at the end of each row by which the user picks one row. A row can be
        a blank spacer, which row numbers pass over. */
    class PropertyViewer : public juce::Component,
                           private juce::Button::Listener
    {
    public:
        static constexpr int rowHeight = 21;
        static constexpr int toggleWidth = 30;
        static constexpr int radioGroup = 1001;

        PropertyViewer (const juce::String& name, int numColumns, bool withToggleColumn);
        ~PropertyViewer() override;

        /** Replaces the widths (one per column) and resets the content to one row's height. */
        void setColumnWidths (const juce::Array<int>& widths);
        /** A column's font height; 0 keeps the cells' default font. */
        void setColumnFontHeight (int column, float height);

        void addRow (const juce::StringArray& cells);
        void addSpacerRow();
        /** One (key, value) row per entry, in order; keys holding "invisibleheader" show empty. */
        void setProperties (const juce::StringPairArray& properties);
        void clearRows();

        /** The row whose toggle is on, spacers not counted; -1 when none is. */
        int getSelectedRow() const;
        void addListener (PropertyViewerListener* listener) { listeners.addIfNotAlreadyThere (listener); }
        int getContentWidth() const;

        int getNumRows() const noexcept                     { return rows.size(); }
        bool isSpacerRow (int index) const                  { return rows[index]->spacer; }
        /** The components of a row (cells, then its toggle), spacers included in the index. */
        const juce::Array<juce::Component*>& getRowComponents (int index) const { return rows[index]->components; }
        juce::Component& getContent() noexcept              { return content; }
        juce::Viewport& getViewport() noexcept              { return viewport; }

        void resized() override;

    private:
        struct RowHolder
        {
            juce::Array<juce::Component*> components;
            bool spacer = false;
        };

        void buttonClicked (juce::Button*) override;

        juce::OwnedArray<RowHolder> rows;
        const int numColumns;
        const bool withToggles;
        juce::Array<int> columnWidths;
        juce::HashMap<int, float> fontHeights;
        juce::Array<PropertyViewerListener*> listeners;
        juce::Viewport viewport;
        juce::Component content;
        juce::OwnedArray<juce::Component> contentChildren;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyViewer)
    };
}
