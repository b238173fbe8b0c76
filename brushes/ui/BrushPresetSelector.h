#pragma once

#include "brushes/ui/ImageComboBox.h"

namespace quill
{
    class BrushPreset;
    class BrushPresetCategory;
    class BrushPresetSelector;

    /** Hears the paint preset panel. */
    class BrushPresetSelectorListener
    {
    public:
        virtual ~BrushPresetSelectorListener() = default;

        /** Writes the current tool values into the preset, sets its creation size and adds, for
            each stored key, its display name to `keyNames`; setting `cancel` stops the saving. */
        virtual void fillPreset (BrushPresetSelector& selector, BrushPreset& preset, bool& cancel, juce::StringPairArray& keyNames) = 0;
        /** Applies the chosen preset to the tools. */
        virtual void applyPreset (BrushPresetSelector& selector, BrushPreset& preset) = 0;
        /** Spare: the panel itself never calls it. */
        virtual void presetSelectorEvent (BrushPresetSelector&, int) {}
    };

    /** The panel above the brush properties (117 high): "Paint Presets", a Category and a Preset
        box, and the install, manager, update and save buttons. Message thread. */
    class BrushPresetSelector : public juce::Component,
                                private juce::ComboBox::Listener,
                                private juce::Button::Listener,
                                private juce::Timer
    {
    public:
        static constexpr int preferredHeight = 117;
        enum ButtonIndex { installButton, managerButton, updateButton, saveButton };

        BrushPresetSelector();
        ~BrushPresetSelector() override;

        void addListener (BrushPresetSelectorListener* l)     { listeners.addIfNotAlreadyThere (l); }
        void removeListener (BrushPresetSelectorListener* l)  { listeners.removeAllInstancesOf (l); }

        juce::String getSelectedCategoryName() const   { return categoryBox.getSelectedSecondText(); }
        juce::String getSelectedPresetName() const     { return presetBox.getSelectedSecondText(); }
        BrushPresetCategory* getSelectedCategory() const;
        BrushPreset* getSelectedPreset() const;

        /** Selects the category now (telling the change) and the preset by name once the preset
            list has been refilled. */
        void selectPresetLater (const juce::String& categoryName, const juce::String& presetName, bool notify);
        bool isPresetApplied() const noexcept          { return presetApplied; }
        int getPreferredHeight() const noexcept        { return preferredHeight; }

        /** Whether presets apply to the tools shown (the buttons that need them are disabled). */
        void setPresetsEnabled (bool enabled);

        void fillCategories (const juce::String& selectedName, bool notify, bool selectFirst);
        void fillPresets (BrushPresetCategory* category, const juce::String& selectedName, bool notify);

        ImageComboBox& getCategoryBox() noexcept       { return categoryBox; }
        ImageComboBox& getPresetBox() noexcept         { return presetBox; }
        juce::Button* getButton (int index) noexcept   { return buttons[(size_t) index].get(); }

        /** The button actions, also for tests. */
        void savePreset();
        void updatePreset();
        void installPresets();
        void runManager();

        /** The picture of a cloning preset: the category picture with the clone badge at
            (w - 30, h - 30). */
        static juce::Image makeClonerThumbnail (const juce::Image& categoryPicture);

        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        void comboBoxChanged (juce::ComboBox*) override;
        void buttonClicked (juce::Button*) override;
        void timerCallback() override;
        void suppressCategoryChanges();
        void refillKeeping (bool notify);

        juce::Array<BrushPresetSelectorListener*> listeners;
        bool suppressCategoryChange = false, presetApplied = false;
        juce::Label title, categoryLabel, presetLabel;
        ImageComboBox categoryBox { "category" }, presetBox { "preset" };
        std::array<std::unique_ptr<juce::DrawableButton>, 4> buttons;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushPresetSelector)
    };
}
