/*
 * Implements a read-only text row by pairing a property with its own text value class. The
 * property reaches its text through getLabelValue, and the panel is only ever asked to build a
 * row, never to read one back.
 */
#include "model/LabelProperty.h"
#include "model/IPropertyContainer.h"

namespace quill
{
    LabelPropertyValue::LabelPropertyValue (const juce::String& name, const juce::String& description,
                                            const juce::String& text, const juce::String& label)
        : FilterProperty<juce::String> (text, text, text, name, description, false, label)
    {
    }

    LabelPropertyValue::~LabelPropertyValue() = default;

    //==============================================================================
    LabelProperty::LabelProperty (const juce::String& name, const juce::String& description,
                                  const juce::String& text, const juce::String& label)
        : Property (labelType, std::make_unique<LabelPropertyValue> (name, description, text, label), true)
    {
    }

    LabelProperty::~LabelProperty() = default;

    LabelPropertyValue& LabelProperty::getLabelValue() const
    {
        // The cast is unchecked and relies on the constructor having stored a LabelPropertyValue.
        return *static_cast<LabelPropertyValue*> (getValue());
    }

    std::unique_ptr<Property> LabelProperty::clone() const
    {
        auto& v = getLabelValue();
        // Passes the declared label because getLabel would turn an empty one into translated text,
        // which the copy would then keep as its own. The new value's change counter starts at 0.
        auto result = std::make_unique<LabelProperty> (v.getName(), v.getDescription(), v.getValue(), v.getDeclaredLabel());
        result->setGroupId (getGroupId());
        return result;
    }

    void LabelProperty::createEditorRow (IPropertyContainer& container)
    {
        container.createLabelRow (*this);
    }

    void LabelProperty::applyEditorValues (IPropertyContainer&)
    {
    }

    juce::String LabelProperty::getText() const            { return getLabelValue().getValue(); }
    void LabelProperty::setText (const juce::String& text)  { getLabelValue().setText (text); }
}
