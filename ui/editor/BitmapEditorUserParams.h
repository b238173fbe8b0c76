#pragma once

#include "ui/editor/IPropertySet.h"
#include <map>

namespace quill
{
    /** The in-memory parameter set every tool owns: five maps, one per type (ints, bools, doubles,
        Strings, Colours), so one name may be held under several types with separate values. Floats
        are stored widened to double. Message thread only; no lock. Copies go through assignFrom or
        updateFrom. */
    class BITMAPEDITORUSERPARAMS : public IPropertySet
    {
    public:
        BITMAPEDITORUSERPARAMS() = default;
        ~BITMAPEDITORUSERPARAMS() override = default;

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

        /** Empties all five maps. */
        void clear();

        /** Appends the names of the int, bool, double, String and Colour maps, in that order, each
            in map order (a name held under two types comes twice). */
        void getKeys (juce::StringArray& keys) const;

        /** The first of this set's maps (int, bool, double, String, Colour) holding the name takes
            the source's value read with that type's getter (defaults 0, false, 0.0, empty, opaque
            black). False, changing nothing, when this set does not hold the name. */
        bool copyValueFrom (const juce::String& name, const IPropertySet& source);

        /** For every name of getKeys that the source holds, copyValueFrom. Never adds a name or
            changes the type a name is held under; nothing for a null source. */
        void updateFrom (const IPropertySet* source);

        /** Becomes a copy of the other set. */
        void assignFrom (const BITMAPEDITORUSERPARAMS& other);

    private:
        struct Maps
        {
            std::map<juce::String, int> ints;
            std::map<juce::String, bool> bools;
            std::map<juce::String, double> doubles;
            std::map<juce::String, juce::String> strings;
            std::map<juce::String, juce::uint32> colours;
        } maps;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BITMAPEDITORUSERPARAMS)
    };
}
