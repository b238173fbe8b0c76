#pragma once

#include "shell/widgets/ThumbnailImage.h"
#include "ui/properties/PropertyRowFactories.h"

namespace quill
{
    /** The brush family row of a property page ("familyname"): the family chooser ("Current
        Brushes" when empty), the family's first tip and "Browse", which opens the brush selector
        (so does a double click on the tip). Names show "_" as spaces. 180 wide, 50 high. */
    class BrushSelectorRowEditor : public BrushSelectorPropertyEditor,
                                   private juce::ComboBox::Listener,
                                   private juce::Button::Listener
    {
    public:
        BrushSelectorRowEditor();
        ~BrushSelectorRowEditor() override;

        void setListener (BrushSelectorPropertyEditor::Listener* l) override  { listener = l; }
        void setValue (const juce::String& value) override;
        juce::String getValue() const override             { return value; }
        int getPreferredHeight() const override            { return 50; }

        /** Browse: the selector over the current family; a choice tells the listener. */
        void browse();

        juce::ComboBox& getFamilyBox() noexcept            { return familyBox; }
        ThumbnailImage& getThumbnail() noexcept            { return thumbnail; }
        juce::Button& getBrowseButton() noexcept           { return browseButton; }

        void resized() override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

    private:
        void comboBoxChanged (juce::ComboBox*) override;
        void buttonClicked (juce::Button*) override;
        void fillFamilies();
        void showFirstTip();
        void choose (const juce::String& family, bool activeOnly);

        BrushSelectorPropertyEditor::Listener* listener = nullptr;
        juce::String value;
        juce::ComboBox familyBox { "familyname" };
        ThumbnailImage thumbnail { 50, 50, true };
        juce::TextButton browseButton;
    };

    /** Installs the brush family rows' editors for the scope's life (start-up). */
    class ScopedBrushSelectorRows : private IBrushSelectorRowFactory
    {
    public:
        ScopedBrushSelectorRows();
        ~ScopedBrushSelectorRows() override;

    private:
        std::unique_ptr<BrushSelectorPropertyEditor> createEditor (const juce::String& name) override;
        BrushSelectorRowFactory::Scoped installed { *this };
    };
}
