/*
 * Couples the pins of a graph's filters with the controls that decide their export. PinsTab keeps
 * the UnconnectedPinInfo rows alive, a row owns one PinExportRecord per listed pin, and the two
 * property pages display the rows. The records collect edits until apply() writes them to the
 * pins.
 */
#pragma once

#include "ui/publish/PublishStyleTab.h"
#include "ui/properties/PropertyPage.h"
#include "model/ObjectWithProperties.h"

namespace quill
{
    class PinsTab;
    class Pin;
    class GenericFilter;

    /** One listed pin: what the save writes into it. */
    struct PinExportRecord
    {
        Pin* pin = nullptr;
        bool exported = false;
        juce::String exportedName;
        bool isInput = true;
        /* Null until PinsTab::buildRowDecoration() picks this record; a set pointer marks the
           record as taken. */
        CommittingTextEditor* editor = nullptr;
        /* Null when no button follows the row's label; apply() then saves the exported flag as it
           stands. */
        juce::Button* toggle = nullptr;
    };

    /** A row of the pins page: one filter's unconnected inputs, or its outputs, one yes/no
        property per pin. */
    class UnconnectedPinInfo : public ObjectWithProperties
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<UnconnectedPinInfo>;

        UnconnectedPinInfo (GenericFilter* filter, PinsTab* tab, bool inputSide);

        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo* descriptor) override;
        int getKind() override  { return 6; }

        GenericFilter* getFilter() const noexcept   { return filter; }
        bool isInputSide() const noexcept           { return inputSide; }
        /* Same order as the declared properties, so a property index also finds its record. */
        juce::OwnedArray<PinExportRecord> records;

    private:
        GenericFilter* filter;
        /* May be null; declareProperties() then treats the row as not in update mode. */
        PinsTab* tab;
        /* Picks what declareProperties() lists: unconnected inputs when true, outputs in any state
           when false. */
        bool inputSide;
    };

    /** The "Pins" page: which unconnected inputs and which outputs of the inner filters become
        pins of the style, and under which names. */
    class PinsTab : public PublishStyleTab,
                    public IPropertyDecoratorBuilder,
                    public PropertyPageListener,
                    private juce::Button::Listener
    {
    public:
        explicit PinsTab (PublishStyleDialog& owner);
        ~PinsTab() override;

        void initialise() override;
        void apply() override;
        void layoutContent() override;
        juce::String getExplanationText() const override;
        void tabSelected() override;

        void buildRowDecoration (juce::Component& rows, juce::Component* row, Property& property, HasProperties* group) override;
        bool appliesChanges() override                      { return true; }
        void containerActivated (PropertyPage*, PropertyContainer* container) override;

        const juce::ReferenceCountedArray<UnconnectedPinInfo>& getRows() const noexcept  { return rows; }
        juce::Label& getNoInputLabel() noexcept             { return noInputLabel; }
        juce::ToggleButton& getShowOutputToggle() noexcept  { return showOutputToggle; }
        PropertyPage& getInputPage() noexcept               { return inputPage; }
        PropertyPage& getOutputPage() noexcept              { return outputPage; }

    private:
        void buttonClicked (juce::Button*) override;

        /* Declared before the pages and so destroyed after them: the pages and the name editors'
           callbacks point into these rows and their records. */
        juce::ReferenceCountedArray<UnconnectedPinInfo> rows;
        juce::Label inputLabel, outputLabel, noInputLabel;
        PropertyPage inputPage { nullptr, false, this }, outputPage { nullptr, false, this };
        juce::ToggleButton showOutputToggle;
    };
}
