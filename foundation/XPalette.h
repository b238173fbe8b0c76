#pragma once

#include "foundation/ColorHarmony.h"
#include "foundation/Serializable.h"

namespace quill
{
    /** The display order of a palette's colours: entry i is the position, among the effective colours,
        of the colour shown at place i. Empty means the plain order. */
    class IndexArray : public juce::Array<int>
    {
    public:
        IndexArray() = default;
        IndexArray (const IndexArray&) = default;
        IndexArray& operator= (const IndexArray&) = default;
        virtual ~IndexArray() = default;
    };

    //==============================================================================
    /** The colour palette of the system: a list of colours, optionally replaced by the colours of a
        harmony, a display order and a name.

        The effective colours are the harmony's colours when a harmony type is set, else the palette's
        own; every operation that speaks of "the colours" means the effective ones. The palette saves
        itself as attributes "Name", "Colors", "Indexes" and an optional child "Harmony"; under a root
        "Palette" that is the ".pal" file format, under a root "palette" its text form.

        Palettes are shared by reference counting and changed in place; a holder that must keep its
        palette unchanged hands out a copy.
    */
    class XPalette : public Serializable,
                     public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<XPalette>;

        /** An empty palette named "Custom noname". */
        XPalette();

        /** An empty palette with the given name. */
        explicit XPalette (const juce::String& name);

        XPalette (const XPalette& other);
        ~XPalette() override;

        /** A new palette with these colours, no harmony and the index array 0 .. n - 1. */
        static Ptr createFromColours (const juce::Array<juce::Colour>& colours);

        /** A new copy, null for null. */
        static Ptr createCopy (const XPalette* palette);

        /** Copies the own colours, the harmony, the name, the secondary text and the index array. */
        XPalette& operator= (const XPalette& other);

        /** Equal harmony types, effective colours and index arrays; names are not compared. */
        bool operator== (const XPalette& other) const;
        bool operator!= (const XPalette& other) const    { return ! operator== (other); }

        //==============================================================================
        /** The effective colours. */
        const juce::Array<juce::Colour>& getColours() const noexcept;

        /** Harmony type not 0. */
        bool hasHarmony() const noexcept                { return harmony.type != ColorHarmony::none; }

        /** Fewer than two effective colours. */
        bool hasLessThanTwoColours() const noexcept     { return getColours().size() < 2; }

        /** Effective colour i; transparent black for a position outside the colours. */
        juce::Colour getColour (int index) const;

        /** Replaces effective colour i; a position outside the colours changes nothing. */
        void setColour (int index, juce::Colour colour);

        /** The same; with keepAlpha the new colour takes the alpha of the colour it replaces. */
        void setColourKeepingAlpha (int index, juce::Colour colour, bool keepAlpha);

        /** The colour position shown at a place: the place itself without an index array, its entry
            within the array, else 0. */
        int mapIndex (int place) const noexcept;

        /** Appends the effective colours in display order. */
        void getColoursInOrder (juce::Array<juce::Colour>& result) const;

        /** Sets the index entry of a place (an empty array is first rebuilt; a place at or beyond
            its end appends). */
        void setIndex (int place, int value);

        /** Appends a colour (a harmony palette first becomes a plain one) and returns its position. */
        int addColour (juce::Colour colour);

        /** Removes the colour shown at the place and renumbers the index array; a harmony palette
            becomes a plain one. */
        void removeColour (int place);

        /** The own colours become the list; no harmony; the index array is rebuilt. */
        void setColours (const juce::Array<juce::Colour>& newColours);

        /** Takes over a harmony (its colours replace the palette's own when one is first set). */
        void setHarmony (const ColorHarmony& newHarmony);

        /** The harmony (type 0 when none). */
        const ColorHarmony& getHarmony() const noexcept  { return harmony; }

        /** The index array becomes 0, 1, ..., n - 1 over the effective colours. */
        void rebuildIndexArray();

        /** The display order. */
        const IndexArray& getIndexes() const noexcept    { return indexes; }

        /** Orders the index array by HSB brightness, resp. hue; the colours keep their order. */
        void sortByBrightness();
        void sortByHue();

        //==============================================================================
        const juce::String& getName() const noexcept     { return name; }
        void setName (const juce::String& newName)       { name = newName; }

        /** A text kept and copied with the palette but never written to XML. */
        const juce::String& getSecondaryText() const noexcept  { return secondaryText; }
        void setSecondaryText (const juce::String& text)       { secondaryText = text; }

        //==============================================================================
        void writeToXml (juce::XmlElement& element) const override;
        void readFromXml (const juce::XmlElement& element) override;

        /** The text form: root "palette", UTF-8 declaration, lines wrapped at 60. */
        juce::String createXmlText() const;

        /** Writes the ".pal" file (root "Palette"); false when it could not be written. The file is
            replaced only once the new one is complete. */
        bool saveToFile (const juce::File& file) const;

        /** Reads a palette from the root element of the file, whatever its name; null when the file
            has no root element. */
        static Ptr loadFromFile (const juce::File& file);

        /** An empty text gives an empty palette; else a root "palette" (any case), or the root's first
            child "palette"; null when there is neither. */
        static Ptr createFromXmlText (const juce::String& text);

        /** The embedded resource of that name (case ignored) read as a palette text; null when there
            is no such resource. */
        static Ptr loadFromResource (const juce::String& resourceName);

        //==============================================================================
        /** Colours in order, comma-joined, each its ARGB word in lower-case hex without leading zeros. */
        static juce::String colourListToText (const juce::Array<juce::Colour>& colours);

        /** Reads a colour list text: pieces between commas (the last included), each the value of its
            hex digits (others ignored, the last eight count); an empty text gives no colours. */
        static juce::Array<juce::Colour> colourListFromText (const juce::String& text);

    private:
        juce::Array<juce::Colour>& getEffectiveColours() noexcept;
        void makePlain();
        template <typename KeyFunction> void sortBy (KeyFunction key);

        juce::Array<juce::Colour> colours;
        ColorHarmony harmony;
        juce::String name { "Custom noname" };
        juce::String secondaryText;
        IndexArray indexes;

        JUCE_LEAK_DETECTOR (XPalette)
    };
}
