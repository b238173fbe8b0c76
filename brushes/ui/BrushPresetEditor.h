#pragma once

#include "brushes/ui/ImageComboBox.h"
#include "shell/CheckListBox.h"

namespace quill
{
    class BrushPreset;

    /** The modal "Paint Preset Editor" (400 x 400): names a preset, files it under a category and
        chooses which of its values it keeps. */
    class BrushPresetEditor : public juce::Component,
                              private juce::Button::Listener,
                              private juce::ComboBox::Listener
    {
    public:
        /** What the editor is opened for. */
        struct Request
        {
            BrushPreset* preset = nullptr;                 /**< The preset edited (existing) or made (new). */
            std::unique_ptr<BrushPreset> newPreset;        /**< A new preset's ownership, taken when it is stored. */
            const juce::PropertySet* toolValues = nullptr; /**< The current values to store (an update), or none. */
            int creationWidth = 0, creationHeight = 0;
            juce::String categoryName;                     /**< The category preselected. */
            juce::StringPairArray keyNames { false };      /**< Key -> display name. */
            bool isExisting = false;
            bool categoriesChanged = false;                /**< Out: a category was made. */
            BrushPreset* copy = nullptr;                   /**< Out: the copy "Save as copy" stored. */
        };

        /** 0 cancelled, 1 saved, 2 saved as a copy. */
        static int show (Request& request);

        static constexpr int newCategoryId = 10000;

        explicit BrushPresetEditor (Request& request);
        ~BrushPresetEditor() override;

        /** OK: validates and stores; false (the dialog stays) after a warning. */
        bool commit();

        ImageComboBox& getCategoryBox() noexcept       { return categoryBox; }
        juce::TextEditor& getNameEditor() noexcept     { return nameEditor; }
        CheckListBox& getAttributeList() noexcept      { return attributes; }
        juce::ToggleButton& getCopyToggle() noexcept   { return copyToggle; }
        /** The result of the last OK (1 or 2). */
        int getResult() const noexcept                 { return result; }

        void resized() override;

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void fillCategories (const juce::String& selectedName);
        void removeUnticked (juce::PropertySet& values) const;
        static void warn (const juce::String& text);

        Request& request;
        juce::String originalName;
        juce::StringArray brushSelectionKeys;
        juce::Label categoryLabel, nameLabel, attributesLabel;
        ImageComboBox categoryBox { "category" };
        juce::TextEditor nameEditor { "name" };
        CheckListBox attributes { 1 };
        juce::ToggleButton copyToggle;
        juce::TextButton okButton, cancelButton;
        int result = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPresetEditor)
    };
}
