#pragma once

#include "model/Property.h"

namespace quill
{
    /** The value of a label property: a text value of its own class, so panels can tell it apart. */
    class LabelPropertyValue : public FilterProperty<juce::String>
    {
    public:
        LabelPropertyValue (const juce::String& name, const juce::String& description,
                            const juce::String& text, const juce::String& label);
        ~LabelPropertyValue() override;

        /** Replaces the text without counting a change. */
        void setText (const juce::String& text)    { storeValueUncounted (text); }
    };

    /** A property that is shown, not edited: a line of text in a property panel that its owner
        keeps up to date (type id 12, listed).

        Its text changes count no change and notify nobody, so updates between property lists never
        copy a label; a panel shows the new text when it next builds its rows.
    */
    class LabelProperty : public Property
    {
    public:
        LabelProperty (const juce::String& name, const juce::String& description,
                       const juce::String& text, const juce::String& label);
        ~LabelProperty() override;

        /** A new label with the current text, the same name, description, label and group id. */
        std::unique_ptr<Property> clone() const override;

        /** Asks the container for a text-label row showing the current text. */
        void createEditorRow (IPropertyContainer& container) override;

        /** A label has no editor to read back. */
        void applyEditorValues (IPropertyContainer& container) override;

        juce::String getText() const;
        void setText (const juce::String& text);

    private:
        LabelPropertyValue& getLabelValue() const;
    };
}
