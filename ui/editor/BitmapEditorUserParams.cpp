/*
 * Stores named values in one map per type and copies them between sets. A getter looks only in its
 * own type's map and returns the caller's default for a missing name, while a setter adds or
 * overwrites in that map alone. Copying comes in two strengths: updateFrom() refreshes the names
 * already held, and assignFrom() replaces the whole contents.
 */
#include "ui/editor/BitmapEditorUserParams.h"

namespace quill
{
    namespace
    {
        template <typename Map, typename Value>
        Value lookUp (const Map& map, const juce::String& name, Value defaultValue)
        {
            // Uses find rather than the index operator, which would insert the missing name and
            // cannot be called on a const map.
            const auto found = map.find (name);
            return found != map.end() ? (Value) found->second : defaultValue;
        }

        template <typename Map>
        void appendKeys (const Map& map, juce::StringArray& keys)
        {
            for (const auto& entry : map)
                keys.add (entry.first);
        }
    }

    float BITMAPEDITORUSERPARAMS::getFloat (const juce::String& name, float defaultValue) const
    {
        // Shares the doubles map with setFloat(), so a float comes back exactly, and a value set
        // as a double is narrowed here.
        return (float) getDouble (name, (double) defaultValue);
    }

    int BITMAPEDITORUSERPARAMS::getInt (const juce::String& name, int defaultValue) const           { return lookUp (maps.ints, name, defaultValue); }
    bool BITMAPEDITORUSERPARAMS::getBool (const juce::String& name, bool defaultValue) const        { return lookUp (maps.bools, name, defaultValue); }
    double BITMAPEDITORUSERPARAMS::getDouble (const juce::String& name, double defaultValue) const  { return lookUp (maps.doubles, name, defaultValue); }

    juce::String BITMAPEDITORUSERPARAMS::getString (const juce::String& name, const juce::String& defaultValue) const
    {
        return lookUp (maps.strings, name, defaultValue);
    }

    juce::Colour BITMAPEDITORUSERPARAMS::getColour (const juce::String& name, juce::Colour defaultValue) const
    {
        // Not done through lookUp() because the map holds packed ARGB numbers while the default is
        // a Colour.
        const auto found = maps.colours.find (name);
        return found != maps.colours.end() ? juce::Colour (found->second) : defaultValue;
    }

    // The setters leave other types alone: after setInt of 3 and setDouble of 2.5 under one name,
    // getInt still gives 3 and getDouble 2.5.
    void BITMAPEDITORUSERPARAMS::setColour (const juce::String& name, juce::Colour value)          { maps.colours[name] = value.getARGB(); }
    void BITMAPEDITORUSERPARAMS::setBool (const juce::String& name, bool value)                    { maps.bools[name] = value; }
    void BITMAPEDITORUSERPARAMS::setDouble (const juce::String& name, double value)                { maps.doubles[name] = value; }
    void BITMAPEDITORUSERPARAMS::setFloat (const juce::String& name, float value)                  { maps.doubles[name] = (double) value; }
    void BITMAPEDITORUSERPARAMS::setInt (const juce::String& name, int value)                      { maps.ints[name] = value; }
    void BITMAPEDITORUSERPARAMS::setString (const juce::String& name, const juce::String& value)   { maps.strings[name] = value; }

    bool BITMAPEDITORUSERPARAMS::containsKey (const juce::String& name) const
    {
        // True for a name of whichever type, so it does not promise that a particular getter finds
        // a value: a name held only as an int still gives getDouble's default.
        return maps.ints.count (name) != 0 || maps.bools.count (name) != 0 || maps.doubles.count (name) != 0
            || maps.strings.count (name) != 0 || maps.colours.count (name) != 0;
    }

    void BITMAPEDITORUSERPARAMS::clear()
    {
        maps = {};
    }

    void BITMAPEDITORUSERPARAMS::getKeys (juce::StringArray& keys) const
    {
        // The caller's array is appended to, not emptied first. This order of types matches the
        // order in which copyValueFrom() searches.
        appendKeys (maps.ints, keys);
        appendKeys (maps.bools, keys);
        appendKeys (maps.doubles, keys);
        appendKeys (maps.strings, keys);
        appendKeys (maps.colours, keys);
    }

    bool BITMAPEDITORUSERPARAMS::copyValueFrom (const juce::String& name, const IPropertySet& source)
    {
        // This set's type decides which getter is used on the source. Writing through the iterator
        // changes the existing entry and cannot add one. A name the source lacks would be
        // overwritten with the default given here, which is why updateFrom() asks containsKey()
        // first.
        if (auto i = maps.ints.find (name); i != maps.ints.end())
            i->second = source.getInt (name, 0);
        else if (auto b = maps.bools.find (name); b != maps.bools.end())
            b->second = source.getBool (name, false);
        else if (auto d = maps.doubles.find (name); d != maps.doubles.end())
            d->second = source.getDouble (name, 0.0);
        else if (auto s = maps.strings.find (name); s != maps.strings.end())
            s->second = source.getString (name, {});
        else if (auto c = maps.colours.find (name); c != maps.colours.end())
            c->second = source.getColour (name, juce::Colour (0xff000000)).getARGB();
        else
            return false;
        return true;
    }

    void BITMAPEDITORUSERPARAMS::updateFrom (const IPropertySet* source)
    {
        if (source == nullptr)
            return;
        // The names come from this set, so extra ones in the source are ignored: with ints a and b
        // here and b and c there, only b changes.
        juce::StringArray keys;
        getKeys (keys);
        for (const auto& name : keys)
            if (source->containsKey (name))
                copyValueFrom (name, *source);
    }

    void BITMAPEDITORUSERPARAMS::assignFrom (const BITMAPEDITORUSERPARAMS& other)
    {
        // Unlike updateFrom(), this also drops names the other set lacks and brings in its new
        // ones. Assigning a set to itself does nothing.
        if (&other != this)
            maps = other.maps;
    }
}
