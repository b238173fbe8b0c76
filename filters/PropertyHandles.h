#pragma once

#include "filters/PropertyDeclarations.h"
#include "model/filter/GenericFilter.h"
#include "model/FilterProperty.h"

namespace quill
{
    /** A declared number property as its filter keeps it: a member made by the frame's declare
        call, read at render time through the property's own lock.

        value() is the current value limited to the declared range (a file or a preset may hold
        any number), or the declared default when the property is missing or of another kind;
        scaled() is value() at the render target's scale, for the size-dependent lengths. */
    template <typename T>
    class NumberHandle
    {
    public:
        NumberHandle() = default;
        NumberHandle (GenericFilter& filter, int propertyIndex, T defaultValue, T minimumValue, T maximumValue)
            : owner (&filter), index (propertyIndex), fallback (defaultValue), minimum (minimumValue), maximum (maximumValue)
        {
        }

        int getIndex() const noexcept       { return index; }
        T getDefault() const noexcept       { return fallback; }
        T getMinimum() const noexcept       { return minimum; }
        T getMaximum() const noexcept       { return maximum; }

        /** The stored value as it is, or the default. */
        T raw() const
        {
            if (owner == nullptr)
                return fallback;
            if constexpr (std::is_same_v<T, int>)
                return declared::intValue (*owner, index, fallback);
            else if constexpr (std::is_same_v<T, float>)
                return declared::floatValue (*owner, index, fallback);
            else
                return declared::doubleValue (*owner, index, fallback);
        }

        T value() const                     { return juce::jlimit (minimum, maximum, raw()); }

        T scaled() const
        {
            if (owner == nullptr)
                return value();
            if constexpr (std::is_same_v<T, int>)
                return owner->scaleToTargetInt (value());
            else
                return (T) owner->scaleToTarget ((double) value());
        }

        Property* property() const          { return owner != nullptr ? owner->getProperty (index) : nullptr; }

    private:
        GenericFilter* owner = nullptr;
        int index = -1;
        T fallback {}, minimum {}, maximum {};
    };

    using IntHandle = NumberHandle<int>;
    using FloatHandle = NumberHandle<float>;
    using DoubleHandle = NumberHandle<double>;

    /** A declared property of another kind, kept the same way: value() is the current value, or
        the default when the property is missing or of another kind. */
    template <typename T>
    class ValueHandle
    {
    public:
        ValueHandle() = default;
        ValueHandle (GenericFilter& filter, int propertyIndex, T defaultValue)
            : owner (&filter), index (propertyIndex), fallback (defaultValue)
        {
        }

        int getIndex() const noexcept       { return index; }

        T value() const
        {
            if (owner == nullptr)
                return fallback;
            if constexpr (std::is_same_v<T, bool>)
                return declared::boolValue (*owner, index, fallback);
            else
                return declared::colourValue (*owner, index, fallback);
        }

        Property* property() const          { return owner != nullptr ? owner->getProperty (index) : nullptr; }

    private:
        GenericFilter* owner = nullptr;
        int index = -1;
        T fallback {};
    };

    using BoolHandle = ValueHandle<bool>;
    using ColourHandle = ValueHandle<juce::Colour>;

    /** A declared text property (a brush family, a file name): value() is its text, or the
        default when the property is missing or of another kind. */
    class TextHandle
    {
    public:
        TextHandle() = default;
        TextHandle (GenericFilter& filter, int propertyIndex, const juce::String& defaultValue)
            : owner (&filter), index (propertyIndex), fallback (defaultValue)
        {
        }

        int getIndex() const noexcept       { return index; }

        juce::String value() const
        {
            auto* p = property();
            auto* v = p != nullptr ? p->asStringProperty() : nullptr;
            return v != nullptr ? v->getValue() : fallback;
        }

        Property* property() const          { return owner != nullptr ? owner->getProperty (index) : nullptr; }

    private:
        GenericFilter* owner = nullptr;
        int index = -1;
        juce::String fallback;
    };

    /** A declared palette: value() is a copy of its palette (see declared::paletteValue). */
    class PaletteHandle
    {
    public:
        PaletteHandle() = default;
        PaletteHandle (GenericFilter& filter, int propertyIndex) : owner (&filter), index (propertyIndex) {}

        int getIndex() const noexcept       { return index; }
        XPalette::Ptr value() const         { return owner != nullptr ? declared::paletteValue (*owner, index) : nullptr; }

    private:
        GenericFilter* owner = nullptr;
        int index = -1;
    };

    /** A declared enumeration: selected() is the selected item's index, -1 when nothing valid is
        selected. */
    class EnumHandle
    {
    public:
        EnumHandle() = default;
        EnumHandle (GenericFilter& filter, int propertyIndex) : owner (&filter), index (propertyIndex) {}

        int getIndex() const noexcept       { return index; }
        int selected() const                { return owner != nullptr ? declared::enumIndex (*owner, index) : -1; }
        Property* property() const          { return owner != nullptr ? owner->getProperty (index) : nullptr; }

    private:
        GenericFilter* owner = nullptr;
        int index = -1;
    };
}
