#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Named, typed values handed between tools, their contexts and the property models. Names are
        compared exactly (case-sensitive). */
    class IPropertySet
    {
    public:
        virtual ~IPropertySet() = default;

        virtual float getFloat (const juce::String& name, float defaultValue) const = 0;
        virtual int getInt (const juce::String& name, int defaultValue) const = 0;
        virtual bool getBool (const juce::String& name, bool defaultValue) const = 0;
        virtual juce::String getString (const juce::String& name, const juce::String& defaultValue) const = 0;
        virtual double getDouble (const juce::String& name, double defaultValue) const = 0;
        virtual void setColour (const juce::String& name, juce::Colour value) = 0;
        virtual void setBool (const juce::String& name, bool value) = 0;
        virtual void setDouble (const juce::String& name, double value) = 0;
        virtual void setFloat (const juce::String& name, float value) = 0;
        virtual void setInt (const juce::String& name, int value) = 0;
        virtual void setString (const juce::String& name, const juce::String& value) = 0;
        virtual juce::Colour getColour (const juce::String& name, juce::Colour defaultValue) const = 0;

        /** True when a value of any type is held under the name. */
        virtual bool containsKey (const juce::String& name) const = 0;
    };
}
