#pragma once

#include "filters/PropertyDeclarations.h"
#include "model/filter/GenericFilter.h"
#include "model/FilterProperty.h"

namespace quill
{
    /** A declared number property as its filter keeps it: a member made by the frame's declare
        call, read at render time through the property's own lock.

        value() is the current value limited to the declared range (a file or a preset may hold
        any number; a size-dependent one up to its maximum as adapted to a larger canvas), or the
        declared default when the property is missing or of another kind;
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

        T value() const
        {
            // A size-dependent value is adapted to the canvas with its range: on a large photo it
            // lies above the declared maximum, and is bounded by the maximum as adapted.
            T high = maximum;
            if (auto* typed = typedValue(); typed != nullptr && typed->isSizeDependent())
                high = juce::jmax (high, typed->getMaximum());
            return juce::jlimit (minimum, high, raw());
        }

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
        FilterProperty<T>* typedValue() const
        {
            auto* p = property();
            if (p == nullptr)
                return nullptr;
            if constexpr (std::is_same_v<T, int>)
                return p->asIntProperty();
            else if constexpr (std::is_same_v<T, float>)
                return p->asFloatProperty();
            else
                return p->asDoubleProperty();
        }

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

    /** A declared file property (a source's file): value() is a copy of its file record, an empty
        record when the property is missing or of another kind; setPath changes the record's path. */
    class FileHandle
    {
    public:
        FileHandle() = default;
        FileHandle (GenericFilter& filter, int propertyIndex) : owner (&filter), index (propertyIndex) {}

        int getIndex() const noexcept       { return index; }

        FileSourceProperty value() const
        {
            auto* v = slot();
            return v != nullptr ? v->getValue() : FileSourceProperty();
        }

        void setPath (const juce::String& path) const
        {
            if (auto* v = slot())
            {
                auto source = v->getValue();
                source.setPath (path);
                v->setValue (source);
            }
        }

        Property* property() const          { return owner != nullptr ? owner->getProperty (index) : nullptr; }

    private:
        FilterProperty<FileSourceProperty>* slot() const
        {
            auto* p = property();
            return p != nullptr ? p->asFileSourceProperty() : nullptr;
        }

        GenericFilter* owner = nullptr;
        int index = -1;
    };

    /** The declare calls of the built-in frames (filters and image generators), over the class
        they are written on: each appends a property in the class's order and answers the handle
        the class keeps as a member to read it. */
    template <typename Base>
    class PropertyDeclarer : public Base
    {
    public:
        using Base::Base;

    protected:
        IntHandle declareInt (const juce::String& name, int value, int minimum, int maximum,
                              const juce::String& description = {}, bool sizeDependent = false)
        {
            return declareInt (declared::intProperty (name, value, minimum, maximum, description, sizeDependent), value, minimum, maximum);
        }

        BoolHandle declareBool (const juce::String& name, bool value, const juce::String& description = {})
        {
            return declareBool (declared::boolProperty (name, value, description), value);
        }

        DoubleHandle declareDouble (const juce::String& name, double value, double minimum, double maximum,
                                    const juce::String& description = {}, bool sizeDependent = false)
        {
            return declareDouble (std::make_unique<Property> (Property::doubleType,
                                                              std::make_unique<FilterProperty<double>> (minimum, maximum, value, name, description,
                                                                                                        sizeDependent, name),
                                                              true),
                                  value, minimum, maximum);
        }

        /** A float property (no description; key = name unless `emptyKey`). */
        FloatHandle declareFloat (const juce::String& name, float value, float minimum, float maximum, bool emptyKey = false)
        {
            return { *this, add (declared::floatProperty (name, value, minimum, maximum, emptyKey)), value, minimum, maximum };
        }

        /** An enumeration of plain names (their values -1), the first selected. */
        EnumHandle declareEnum (const juce::String& name, const juce::StringArray& items,
                                const juce::String& description = {}, const juce::String& key = {})
        {
            return { *this, add (declared::enumProperty (name, items, description, key)) };
        }

        ColourHandle declareColour (const juce::String& name, juce::Colour value, const juce::String& description = {})
        {
            return declareColour (declared::colourProperty (name, value, description), value);
        }

        /** A palette property holding a copy of the palette. */
        PaletteHandle declarePalette (const juce::String& name, const XPalette* palette)
        {
            return { *this, add (declared::paletteProperty (name, palette)) };
        }

        /** A property made elsewhere, added in its place in the order, with a handle over it. */
        IntHandle declareInt (std::unique_ptr<Property> property, int value, int minimum, int maximum)
        {
            return { *this, add (std::move (property)), value, minimum, maximum };
        }

        DoubleHandle declareDouble (std::unique_ptr<Property> property, double value, double minimum, double maximum)
        {
            return { *this, add (std::move (property)), value, minimum, maximum };
        }

        BoolHandle declareBool (std::unique_ptr<Property> property, bool value)
        {
            return { *this, add (std::move (property)), value };
        }

        ColourHandle declareColour (std::unique_ptr<Property> property, juce::Colour value)
        {
            return { *this, add (std::move (property)), value };
        }

        TextHandle declareText (std::unique_ptr<Property> property, const juce::String& value)
        {
            return { *this, add (std::move (property)), value };
        }

        EnumHandle declareEnum (std::unique_ptr<Property> property)
        {
            return { *this, add (std::move (property)) };
        }

        FileHandle declareFile (std::unique_ptr<Property> property)
        {
            return { *this, add (std::move (property)) };
        }

    private:
        /** Appends the property; answers its index. */
        int add (std::unique_ptr<Property> property)
        {
            this->addProperty (std::move (property));
            return this->getNumProperties() - 1;
        }
    };
}
