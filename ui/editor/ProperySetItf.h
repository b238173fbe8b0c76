#pragma once

#include "ui/editor/IPropertySet.h"

namespace quill
{
    /** A class-library PropertySet (the program settings, a painting's recalled tool properties)
        seen through IPropertySet. Keeps nothing of its own: every value is stored as text in the
        wrapped set, numbers in the C locale. A set with an empty name changes nothing. */
    class ProperySetItf : public IPropertySet
    {
    public:
        /** Wraps the set, which must outlive this object. */
        explicit ProperySetItf (juce::PropertySet& wrapped) noexcept : set (wrapped) {}

        float getFloat (const juce::String& name, float defaultValue) const override;
        int getInt (const juce::String& name, int defaultValue) const override;
        bool getBool (const juce::String& name, bool defaultValue) const override;
        juce::String getString (const juce::String& name, const juce::String& defaultValue) const override;
        double getDouble (const juce::String& name, double defaultValue) const override;
        void setColour (const juce::String& name, juce::Colour value) override;
        void setBool (const juce::String& name, bool value) override;
        void setDouble (const juce::String& name, double value) override;
        void setFloat (const juce::String& name, float value) override;
        void setInt (const juce::String& name, int value) override;
        void setString (const juce::String& name, const juce::String& value) override;
        juce::Colour getColour (const juce::String& name, juce::Colour defaultValue) const override;
        bool containsKey (const juce::String& name) const override;

    private:
        juce::PropertySet& set;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProperySetItf)
    };
}
