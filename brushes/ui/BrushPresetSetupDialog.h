#pragma once

#include "shell/CheckListBox.h"

namespace quill
{
    class BrushPresetCategory;

    /** The modal "Paint Preset Manager" (600 x 400): orders, adds and removes categories and
        presets. Every change is stored at once. */
    class BrushPresetSetupDialog : public juce::Component,
                                   private juce::Button::Listener,
                                   private CheckListBoxListener
    {
    public:
        /** True when it closed with OK. */
        static bool show();

        BrushPresetSetupDialog();
        ~BrushPresetSetupDialog() override;

        CheckListBox& getCategoryList() noexcept   { return categoryList; }
        CheckListBox& getPresetList() noexcept     { return presetList; }
        juce::Label& getPresetsLabel() noexcept    { return presetsLabel; }
        juce::TextButton& getDeleteCategoryButton() noexcept { return deleteCategoryButton; }
        juce::TextButton& getDeletePresetButton() noexcept   { return deletePresetButton; }
        juce::TextButton& getAddButton() noexcept            { return addButton; }
        juce::Button& getMoveButton (bool presets, bool up) noexcept;
        juce::TextButton& getOkButton() noexcept             { return okButton; }

        /** Gives the rows' order to the presets and categories and, with `store`, stores it (a
            file that cannot be written is named in a warning). */
        void applyOrder (bool store = true);

        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;

    private:
        void buttonClicked (juce::Button*) override;
        void rowSelected (CheckListBox& list, int row) override;
        void fillCategories (const juce::String& selectedKey);
        void fillPresets();
        BrushPresetCategory* selectedCategory() const;

        juce::Label categoriesLabel, presetsLabel;
        CheckListBox categoryList { 0 }, presetList { 0 };
        juce::TextButton categoryUp { juce::CharPointer_UTF8 ("\xe2\x96\xb2") }, categoryDown { juce::CharPointer_UTF8 ("\xe2\x96\xbc") },
                         presetUp { juce::CharPointer_UTF8 ("\xe2\x96\xb2") }, presetDown { juce::CharPointer_UTF8 ("\xe2\x96\xbc") };
        juce::TextButton addButton, deleteCategoryButton, deletePresetButton, okButton;
        juce::String shownCategoryKey;
        bool storeOnSelection = true;   // false while a command that stores itself fills the lists

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPresetSetupDialog)
    };
}
