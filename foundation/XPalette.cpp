/*
 * Keeps two colour lists, the palette's own and its harmony's, and lets the harmony type alone
 * decide which one readers and setters see. Display order lives apart in an index array, so
 * sorting rewrites indexes while the colours stay put, and edits that add or remove colours must
 * keep that array in step. The loaders for files, texts and embedded resources fill a fresh
 * palette through readFromXml, and both writers go through writeToXml, so a change to the stored
 * form belongs in that pair. A failed load gives a null pointer.
 */
#include "foundation/XPalette.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/XmlHelpers.h"
#include "io/SafeFileWriter.h"
#include "io/XmlReader.h"
#include "core/Log.h"
#include <algorithm>

namespace quill
{
    XPalette::XPalette() = default;

    XPalette::XPalette (const juce::String& paletteName) : name (paletteName) {}

    XPalette::XPalette (const XPalette& other)
        : Serializable(), juce::ReferenceCountedObject()
    {
        // The bases are default-constructed above, so the copy starts with its own reference
        // count; assignment then copies the palette's data and leaves that count alone.
        operator= (other);
    }

    XPalette::~XPalette() = default;

    XPalette::Ptr XPalette::createFromColours (const juce::Array<juce::Colour>& newColours)
    {
        Ptr p (new XPalette());
        p->setColours (newColours);
        return p;
    }

    XPalette::Ptr XPalette::createCopy (const XPalette* palette)
    {
        if (palette == nullptr)
            return nullptr;

        return Ptr (new XPalette (*palette));
    }

    XPalette& XPalette::operator= (const XPalette& other)
    {
        if (this != &other)
        {
            colours = other.colours;
            harmony.parameter = other.harmony.parameter;
            harmony.colours = other.harmony.colours;
            harmony.type = other.harmony.type;
            name = other.name;
            secondaryText = other.secondaryText;
            indexes = other.indexes;
        }

        return *this;
    }

    bool XPalette::operator== (const XPalette& other) const
    {
        // An empty index array and a written-out 0, 1, 2 compare as different here, although both
        // show three colours in the same order.
        return harmony.type == other.harmony.type
            && getColours() == other.getColours()
            && static_cast<const juce::Array<int>&> (indexes) == static_cast<const juce::Array<int>&> (other.indexes);
    }

    //==============================================================================
    const juce::Array<juce::Colour>& XPalette::getColours() const noexcept
    {
        // The reference is to whichever list is in force now. A caller that holds it across a
        // change of harmony type goes on looking at the list chosen earlier.
        return hasHarmony() ? harmony.colours : colours;
    }

    juce::Array<juce::Colour>& XPalette::getEffectiveColours() noexcept
    {
        return hasHarmony() ? harmony.colours : colours;
    }

    juce::Colour XPalette::getColour (int index) const
    {
        const auto& c = getColours();
        return juce::isPositiveAndBelow (index, c.size()) ? c.getReference (index) : juce::Colour();
    }

    void XPalette::setColour (int index, juce::Colour colour)
    {
        auto& c = getEffectiveColours();
        if (juce::isPositiveAndBelow (index, c.size()))
            c.set (index, colour);
    }

    void XPalette::setColourKeepingAlpha (int index, juce::Colour colour, bool keepAlpha)
    {
        auto& c = getEffectiveColours();
        if (! juce::isPositiveAndBelow (index, c.size()))
            return;

        // The old alpha must be read before the colour is replaced: ff00ff00 set over 80ff0000
        // becomes 8000ff00.
        if (keepAlpha)
            colour = colour.withAlpha (c.getReference (index).getAlpha());

        c.set (index, colour);
    }

    int XPalette::mapIndex (int place) const noexcept
    {
        if (indexes.isEmpty())
            return place;

        // Only the place is checked. The entry may itself lie outside the colours, which getColour
        // answers with transparent black and removeColour by removing nothing.
        return juce::isPositiveAndBelow (place, indexes.size()) ? indexes.getUnchecked (place) : 0;
    }

    void XPalette::getColoursInOrder (juce::Array<juce::Colour>& result) const
    {
        const int n = getColours().size();
        result.ensureStorageAllocated (result.size() + n);

        // The count comes from the colours, not from the index array. Colours A, B, C with indexes
        // 2, 0, 1 give C, A, B; with the single index 2 they give C, A, A, since places past the
        // end map to 0.
        for (int i = 0; i < n; ++i)
            result.add (getColour (mapIndex (i)));
    }

    void XPalette::setIndex (int place, int value)
    {
        // Writing out the plain order first keeps the other places as they were once the array is
        // no longer empty.
        if (indexes.isEmpty())
            rebuildIndexArray();

        // A place far past the end still appends just one entry: with three entries, place 10
        // stores the value at place 3. A negative place changes nothing.
        if (juce::isPositiveAndBelow (place, indexes.size()))
            indexes.set (place, value);
        else if (place >= 0)
            indexes.add (value);
    }

    void XPalette::makePlain()
    {
        if (hasHarmony())
        {
            // The colours are copied before the type is reset, so the effective colours are the
            // same before and after. The harmony's own list stays behind, unused while the type is
            // none.
            colours = harmony.colours;
            harmony.type = ColorHarmony::none;
        }
    }

    int XPalette::addColour (juce::Colour colour)
    {
        // Must come first, since a colour added to the own list would not show while a harmony is
        // in force.
        makePlain();
        colours.add (colour);
        const int position = colours.size() - 1;

        // An empty index array can stay empty, because each place then already maps to its own
        // position, the new one included.
        if (! indexes.isEmpty())
            indexes.add (position);

        return position;
    }

    void XPalette::removeColour (int place)
    {
        auto& c = getEffectiveColours();

        // A place outside the shown colours would map to colour 0: remove nothing instead.
        if (! juce::isPositiveAndBelow (place, c.size()))
            return;

        // Looked up before anything is removed, because the entry at this place is dropped below.
        const int removed = mapIndex (place);

        if (! juce::isPositiveAndBelow (removed, c.size()))
            return;

        c.remove (removed);

        // Colours A, B, C with indexes 2, 0, 1 show C, A, B. Removing place 1 takes out colour 0,
        // leaves indexes 2, 1 and lowers both to 1, 0, which shows C, B over the remaining B, C.
        if (! indexes.isEmpty())
        {
            if (juce::isPositiveAndBelow (place, indexes.size()))
                indexes.remove (place);

            for (auto& entry : indexes)
                if (entry > removed)
                    --entry;
        }

        // Comes last: the removal was made in the harmony's list, and this step copies the
        // shortened list into the own colours.
        makePlain();
    }

    void XPalette::setColours (const juce::Array<juce::Colour>& newColours)
    {
        colours = newColours;
        harmony.type = ColorHarmony::none;
        // Needs the harmony type already reset, because the rebuild counts the effective colours.
        rebuildIndexArray();
    }

    void XPalette::setHarmony (const ColorHarmony& newHarmony)
    {
        // Tested before the type is taken over, so this applies only on the step from plain to
        // harmony. A plain palette given type none keeps its own colours.
        if (! hasHarmony() && newHarmony.type != ColorHarmony::none)
            colours.clear();

        // The argument can be this palette's own harmony, as getHarmony returns it by reference;
        // then only the index array is rebuilt.
        if (&newHarmony != &harmony)
        {
            harmony.parameter = newHarmony.parameter;
            harmony.colours = newHarmony.colours;
            harmony.type = newHarmony.type;
        }

        rebuildIndexArray();
    }

    void XPalette::rebuildIndexArray()
    {
        const int n = getColours().size();
        // Empties the array but keeps its storage, which the loop fills again.
        indexes.clearQuick();
        indexes.ensureStorageAllocated (n);

        for (int i = 0; i < n; ++i)
            indexes.add (i);
    }

    template <typename KeyFunction>
    void XPalette::sortBy (KeyFunction key)
    {
        // Sorts a copy and turns each sorted colour back into its position in the untouched list.
        // White, black, grey by brightness sort to black, grey, white, which gives indexes 1, 2,
        // 0.
        const auto& effective = getColours();
        std::vector<juce::Colour> sorted (effective.begin(), effective.end());
        std::sort (sorted.begin(), sorted.end(),
                   [&key] (juce::Colour a, juce::Colour b) { return key (a) < key (b); });

        if (indexes.isEmpty())
            rebuildIndexArray();

        for (int i = 0; i < (int) sorted.size(); ++i)
        {
            // Equal colours all point at the first of them.
            const int position = effective.indexOf (sorted[(size_t) i]);

            if (i < indexes.size())
                indexes.set (i, position);
            else
                indexes.add (position);
        }
    }

    void XPalette::sortByBrightness()
    {
        // HSB brightness follows the largest of red, green and blue, so pure red and white rank
        // equal.
        sortBy ([] (juce::Colour c) { return c.getBrightness(); });
    }

    void XPalette::sortByHue()
    {
        // Greys, black and white have no hue and report 0, so they sort together with pure red.
        sortBy ([] (juce::Colour c) { return c.getHue(); });
    }

    //==============================================================================
    juce::String XPalette::colourListToText (const juce::Array<juce::Colour>& list)
    {
        juce::String text;
        // Room for eight hex digits and a comma for each colour.
        text.preallocateBytes ((size_t) list.size() * 9);

        for (int i = 0; i < list.size(); ++i)
        {
            if (i > 0)
                text << ',';

            // Opaque red followed by transparent black gives "ffff0000,0".
            text << juce::String::toHexString ((juce::int64) list.getReference (i).getARGB());
        }

        return text;
    }

    juce::Array<juce::Colour> XPalette::colourListFromText (const juce::String& text)
    {
        juce::Array<juce::Colour> result;

        // Without this exit the loop would meet the terminator at once and add one colour for an
        // empty text.
        if (text.isEmpty())
            return result;

        juce::uint32 value = 0;

        for (auto p = text.getCharPointer();; ++p)
        {
            const auto c = *p;

            // The terminator ends a piece just as a comma does, so "ff," gives two colours, the
            // second with value 0.
            if (c == ',' || c == 0)
            {
                result.add (juce::Colour (value));
                value = 0;

                if (c == 0)
                    break;
                continue;
            }

            const int digit = juce::CharacterFunctions::getHexDigitValue (c);
            // Each digit shifts the value by four bits, and a ninth pushes the first out of the
            // 32-bit word. No alpha is assumed: "ff0000" reads as 00ff0000, fully transparent.
            if (digit >= 0)
                value = (value << 4) | (juce::uint32) digit;
        }

        return result;
    }

    namespace
    {
        juce::String indexesToText (const IndexArray& indexes)
        {
            // An empty array gives an empty text, which indexesFromText reads back as an empty
            // array.
            juce::String text;

            for (int i = 0; i < indexes.size(); ++i)
            {
                if (i > 0)
                    text << ',';
                text << indexes.getUnchecked (i);
            }

            return text;
        }

        // One pass over the text: each entry is read where it starts, as the C library reads a
        // number (so a comma ends it), and the next one begins after its comma.
        void indexesFromText (const juce::String& text, IndexArray& indexes)
        {
            indexes.clear();

            if (text.isEmpty())
                return;

            for (auto p = text.getCharPointer();; ++p)
            {
                // A piece without digits still counts as an entry: "2,,1" gives 2, 0, 1.
                indexes.add (parseLeadingInt (juce::StringRef (p)));

                while (! p.isEmpty() && *p != ',')
                    ++p;
                if (p.isEmpty())
                    break;
            }
        }
    }

    void XPalette::writeToXml (juce::XmlElement& element) const
    {
        element.setAttribute ("Name", name);
        // Stores the own colours, not the effective ones; a harmony's colours go into the child
        // element below.
        element.setAttribute ("Colors", colourListToText (colours));
        element.setAttribute ("Indexes", indexesToText (indexes));

        if (hasHarmony())
        {
            auto* h = element.createNewChildElement ("Harmony");
            h->setAttribute ("Type", ColorHarmony::getTypeName (harmony.type));
            h->setAttribute ("Colors", colourListToText (harmony.colours));
        }
    }

    void XPalette::readFromXml (const juce::XmlElement& element)
    {
        // A missing attribute reads as empty text, so the name becomes empty instead of keeping
        // the default.
        name = getAttributeIgnoringCase (&element, "Name");
        colours = colourListFromText (getAttributeIgnoringCase (&element, "Colors"));
        indexesFromText (getAttributeIgnoringCase (&element, "Indexes"), indexes);

        auto* h = getChildByNameIgnoringCase (&element, "Harmony");

        if (h == nullptr)
        {
            // The palette may have held a harmony before, and its type would otherwise hide the
            // colours just read.
            harmony.type = ColorHarmony::none;
            return;
        }

        harmony.type = ColorHarmony::getTypeFromName (getAttributeIgnoringCase (h, "Type", "None"));
        harmony.colours = colourListFromText (getAttributeIgnoringCase (h, "Colors"));
    }

    juce::String XPalette::createXmlText() const
    {
        juce::XmlElement root ("palette");
        writeToXml (root);
        return root.toString (getFileTextFormat());
    }

    bool XPalette::saveToFile (const juce::File& file) const
    {
        juce::XmlElement root ("Palette");
        writeToXml (root);
        juce::String error;
        // The writer fills in the error text, which is used only for the log line; callers just
        // get false.
        if (SafeFileWriter::writeXml (file, root, getFileTextFormat(), &error))
            return true;

        writeToLog ("Palette not saved: " + error);
        return false;
    }

    XPalette::Ptr XPalette::loadFromFile (const juce::File& file)
    {
        juce::String error;
        auto root = parseXmlFileChecked (file, error);

        if (root == nullptr)
        {
            writeToLog ("Palette " + file.getFullPathName() + " cannot be read: " + error);
            return nullptr;
        }

        Ptr p (new XPalette());
        p->readFromXml (*root);
        return p;
    }

    XPalette::Ptr XPalette::createFromXmlText (const juce::String& text)
    {
        if (text.isEmpty())
            return Ptr (new XPalette());

        juce::String error;
        auto root = parseXmlChecked (text, error);

        if (root == nullptr)
            return nullptr;

        // Only the root and its direct children are tried. The source points into the tree held by
        // root, which must live until readFromXml is done.
        const juce::XmlElement* source = tagNameIs (root.get(), "palette") ? root.get()
                                                                           : getChildByNameIgnoringCase (root.get(), "palette");
        if (source == nullptr)
            return nullptr;

        Ptr p (new XPalette());
        p->readFromXml (*source);
        return p;
    }

    XPalette::Ptr XPalette::loadFromResource (const juce::String& resourceName)
    {
        const void* data = nullptr;
        int size = 0;

        if (! findEmbeddedResource (resourceName, data, size))
            return nullptr;

        juce::String text, error;
        if (! decodeXmlBytes (data, (size_t) size, text, error))
            return nullptr;

        // A resource that decodes to an empty text therefore gives an empty palette, not null.
        return createFromXmlText (text);
    }
}
