#pragma once

#include "model/EnumProperty.h"
#include "model/FileSourceProperty.h"
#include "model/FilterPropertyCommon.h"
#include "model/ObjectValueInterfaces.h"
#include "model/PaletteProperty.h"
#include <concepts>

namespace quill
{
    /** The typed value of a property: for one value type T the current value, the minimum, the
        maximum and the default, and the original minimum, maximum and default as declared.

        One template serves every kind of property; the kinds differ only in how a value is copied,
        compared and turned into XML:

        | T                        | type id | "value" etc. in the "property" element                 |
        |--------------------------|---------|--------------------------------------------------------|
        | bool                     | 0       | 1 or 0, read by the first character                    |
        | int                      | 1       | decimal                                                |
        | float, double            | 2, 3    | "%.9g" in the C locale                                 |
        | juce::Colour             | 4       | the ARGB word in lower-case hex, no leading zeros      |
        | EnumProperty             | 7       | the selected index (the choices come from declaration) |
        | juce::String             | 8, 11   | the text                                               |
        | FileSourceProperty       | 9       | the path (the wildcard comes from declaration)         |
        | PaletteProperty          | 10      | the value alone: child "palette" or attribute "value"  |
        | PropertyObjectPtr        | 14      | one child element per slot                             |

        Values are never clamped to the range; minimum and maximum are advice for editors and for
        scaling to a canvas size, which leaves the originals alone.

        Every slot is read and written under the value's lock, and getters hand out copies, so a
        render thread reading a value while the message thread assigns it sees either the old or
        the new value, never a torn one. A palette value's copy holds a palette of its own.
    */
    template <typename T>
    class FilterProperty : public FilterPropertyCommon
    {
    public:
        using ValueType = T;

        /** The initial value becomes value, default and original default; minimum and maximum
            also become the originals. */
        FilterProperty (const T& minimum, const T& maximum, const T& initialValue,
                        const juce::String& name, const juce::String& description = {},
                        bool sizeDependent = false, const juce::String& label = {});

        /** Texts only: every slot gets the initial value. (A member template, so that explicit
            instantiations of other value types never instantiate it.) */
        template <typename U = T> requires std::same_as<U, juce::String>
        FilterProperty (const juce::String& initialValue, const juce::String& name,
                        const juce::String& description = {})
            : FilterProperty (initialValue, initialValue, initialValue, name, description, false, {})
        {
        }

        /** Texts only: every slot gets the initial value. */
        template <typename U = T> requires std::same_as<U, juce::String>
        FilterProperty (const juce::String& initialValue, const juce::String& name,
                        const juce::String& description, std::same_as<bool> auto sizeDependent,
                        const juce::String& label = {})
            : FilterProperty (initialValue, initialValue, initialValue, name, description, sizeDependent, label)
        {
        }

        ~FilterProperty() override;

        //==============================================================================
        /** A copy of the current value. */
        T getValue() const;

        /** Stores a different value and counts one change; an equal value changes nothing.
            (Object values follow their copy rule instead.) */
        void setValue (const T& newValue);

        T getMinimum() const;
        T getMaximum() const;
        T getDefault() const;
        T getOriginalMinimum() const;
        T getOriginalMaximum() const;
        T getOriginalDefault() const;

        /** Replaces the range offered to editors; no change is counted. */
        void setRange (const T& newMinimum, const T& newMaximum);

        /** Replaces the default; no change is counted. */
        void setDefault (const T& newDefault);

        //==============================================================================
        std::unique_ptr<FilterPropertyCommon> clone() const override;
        void assignFrom (const FilterPropertyCommon* other) override;
        void writeXml (juce::XmlElement& element) const override;
        void readXml (const juce::XmlElement& element) override;
        void applyEditorValues (IPropertyContainer& container, Property& property) override;
        void createEditorRow (IPropertyContainer& container, Property& property) override;
        bool sameRange (const FilterPropertyCommon* other) const override;
        bool sameValue (const FilterPropertyCommon* other) const override;
        void resetToDefault() override;

    protected:
        /** Replaces the value without counting a change (label texts are refreshed this way). */
        void storeValueUncounted (const T& newValue);

    private:
        const FilterProperty& castOther (const FilterPropertyCommon& other) const;

        T value, minimum, maximum, defaultValue, originalMinimum, originalMaximum, originalDefault;

        JUCE_LEAK_DETECTOR (FilterProperty)
    };

    extern template class FilterProperty<bool>;
    extern template class FilterProperty<int>;
    extern template class FilterProperty<float>;
    extern template class FilterProperty<double>;
    extern template class FilterProperty<juce::Colour>;
    extern template class FilterProperty<EnumProperty>;
    extern template class FilterProperty<juce::String>;
    extern template class FilterProperty<FileSourceProperty>;
    extern template class FilterProperty<PaletteProperty>;
    extern template class FilterProperty<PropertyObjectPtr>;
}
