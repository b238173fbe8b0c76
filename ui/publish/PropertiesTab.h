#pragma once

#include "ui/publish/PublishStyleTab.h"
#include "ui/properties/PropertyPage.h"

namespace quill
{
    /** What the properties page shows for one property row: its export flag, exported name and
        limits, edited on a copy and written into the real property when the dialog saves. The
        real property is the one found when the row was made, so renames of other rows cannot
        redirect it. */
    struct ExportedPropertyRow
    {
        Property* real = nullptr;
        std::unique_ptr<Property> copy;
        juce::ToggleButton* exportedBox = nullptr;
        CommittingTextEditor* nameField = nullptr;
        CommittingTextEditor* minField = nullptr;
        CommittingTextEditor* maxField = nullptr;
    };

    /** The "Properties" page: which properties of the filters the style exposes, under which
        names and within which limits. */
    class PropertiesTab : public PublishStyleTab,
                          public IPropertyDecoratorBuilder,
                          public PropertyPageListener
    {
    public:
        explicit PropertiesTab (PublishStyleDialog& owner);
        ~PropertiesTab() override;

        void initialise() override;
        void apply() override;
        void layoutContent() override;
        juce::String getExplanationText() const override;
        void tabSelected() override;

        void buildRowDecoration (juce::Component& rows, juce::Component* row, Property& property, HasProperties* group) override;
        bool appliesChanges() override                      { return false; }
        void containerActivated (PropertyPage*, PropertyContainer* container) override;

        /** The first exported name that two exported rows share (as their fields show it). */
        bool findDuplicateExportedName (juce::String& nameOut) const;

        /** A limit as the fields show it: decimal for integers, two decimals for reals, empty
            for the rest. */
        static juce::String limitText (const Property& property, bool maximum);
        /** Reads a limit typed into the field by the property's type (others ignore it). */
        static void setLimitFromText (Property& property, bool maximum, const juce::String& text);

        PropertyPage& getPage() noexcept                    { return page; }
        const juce::OwnedArray<ExportedPropertyRow>& getRows() const noexcept  { return rows; }

    private:
        void hideValueEditors();

        PropertyPage page { nullptr, false, this };
        juce::OwnedArray<ExportedPropertyRow> rows;
        juce::Array<juce::Component*> rowPanels;
        juce::TableHeaderComponent header;
    };
}
