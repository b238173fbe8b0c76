#pragma once

#include "ui/publish/PublishStyleTab.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    /** One source or generator of the graph and what the user chose for it. */
    struct SourceAndGeneratorInfo
    {
        GenericFilter* filter = nullptr;
        int index = 0;
        juce::String name;
        bool exportAsPin = false;
        juce::String exportedName;
        bool embed = false;
        bool referenceOnly = true;
        bool embedAllowed = true, referenceAllowed = true;
    };

    /** The "Sources and Generators" page: per source or generator, whether it becomes an input
        pin of the style (under a name), is embedded, or is referred to by its file. */
    class SourcesAndGeneratorsTab : public PublishStyleTab,
                                    private juce::TableListBoxModel
    {
    public:
        explicit SourcesAndGeneratorsTab (PublishStyleDialog& owner);
        ~SourcesAndGeneratorsTab() override;

        enum Columns { nameColumn = 1, exportColumn, exportedNameColumn, embedColumn, referenceColumn };

        void initialise() override;
        void apply() override;
        void layoutContent() override;
        juce::String getExplanationText() const override;

        int getNumRows() override                           { return rows.size(); }
        SourceAndGeneratorInfo* getRow (int index) const    { return rows[index]; }
        juce::TableListBox& getTable() noexcept             { return table; }
        juce::Label& getEmptyLabel() noexcept               { return emptyLabel; }

        /** The toggles' clicks: embed and reference-only exclude each other. */
        static void setEmbed (SourceAndGeneratorInfo& row, bool on);
        static void setReferenceOnly (SourceAndGeneratorInfo& row, bool on);
        /** The export mode written into the filter: 1 export as pin, plus 2 embedded or 4 not. */
        static int exportModeOf (const SourceAndGeneratorInfo& row) noexcept;

        juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;

    private:
        void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
        void cellClicked (int row, int column, const juce::MouseEvent&) override;
        int getColumnAutoSizeWidth (int column) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void refreshToggles (int row);

        juce::OwnedArray<SourceAndGeneratorInfo> rows;
        juce::Component tableHolder;
        juce::TableListBox table { "sources and generators", this };
        juce::Label emptyLabel;
        juce::Font font { 14.0f };
    };
}
