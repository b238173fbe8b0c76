#pragma once

#include "app/batch/RegexRenamingModel.h"
#include "app/batch/IRegexRenamingWidgetListener.h"
#include "app/savedialog/ExpanderButton.h"

namespace quill
{
    /** The collapsible "Renaming policy" panel of a batch panel: the name template with its
        counter's initial value and step, and the replacement. It owns the model it fills and keeps
        its fields in the settings under a prefix its owner gives. Message thread. */
    class RegexRenamingWidget : public juce::Component,
                                private IExpanderButtonListener
    {
    public:
        RegexRenamingWidget();
        ~RegexRenamingWidget() override;

        /** Copies the fields into the model and returns it. */
        RegexRenamingModel& updateModel();
        RegexRenamingModel& getModel() noexcept             { return model; }

        /** Writes the seven keys under the prefix (updating the model first). */
        void saveSettings (const juce::String& prefix);
        /** Reads them back into the fields; the model waits for the next updateModel. */
        void restoreSettings (const juce::String& prefix);

        /** 138 expanded, 24 collapsed. */
        int getPreferredHeight() const;
        bool isExpanded() const                             { return expander.isExpanded(); }
        /** Expands or collapses as a click would, telling the listeners. */
        void setExpanded (bool shouldBeExpanded);

        void addListener (IRegexRenamingWidgetListener* listener)    { listeners.addIfNotAlreadyThere (listener); }
        void removeListener (IRegexRenamingWidgetListener* listener) { listeners.removeFirstMatchingValue (listener); }

        /** Reads an integer as the C library does: leading blanks, an optional sign, the digits
            that follow; 0 without digits (clamped to the int range). */
        static int readInteger (const juce::String& text);

        juce::ToggleButton& getTemplateToggle() noexcept    { return templateToggle; }
        juce::ToggleButton& getReplaceToggle() noexcept     { return replaceToggle; }
        juce::TextEditor& getTemplateEditor() noexcept      { return templateEditor; }
        juce::TextEditor& getInitialValueEditor() noexcept  { return initialEditor; }
        juce::TextEditor& getStepEditor() noexcept          { return stepEditor; }
        juce::TextEditor& getReplaceWhatEditor() noexcept   { return whatEditor; }
        juce::TextEditor& getReplaceWithEditor() noexcept   { return withEditor; }

        void resized() override;

    private:
        void expanderStateChanged (ExpanderButton* button) override;

        RegexRenamingModel model;
        ExpanderButton expander;
        juce::Label heading, initialLabel, stepLabel, withLabel;
        juce::GroupComponent templateGroup, replaceGroup;
        juce::ToggleButton templateToggle, replaceToggle;
        juce::TextEditor templateEditor, initialEditor, stepEditor, whatEditor, withEditor;
        juce::Array<IRegexRenamingWidgetListener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegexRenamingWidget)
    };
}
