/*
 * Converts the items of a recorded painting to and from a binary stream and XML attributes, and
 * creates empty items from their stored type names. registerMacroItemFactories has to run first,
 * because createMacroItem takes its objects from the shared factory registry; the new item then
 * fills itself through readFromStream or loadFromXml. Stream fields carry neither names nor
 * lengths, so a write method and its read method must keep the same fields in the same order, or
 * whatever follows is misread. XML attributes are found by name, so their order is free and a
 * missing number takes a fallback.
 */
#include "painting/MacroItems.h"
#include "foundation/XmlHelpers.h"
#include "io/XmlReader.h"
#include "model/ObjectFactoryRegistry.h"
#include <atomic>
#include <cstring>
#include <cmath>
#include <limits>

namespace quill
{
    // These strings are stored data as well as registry keys: a macro stream puts the type name in
    // front of an item's data, so renaming one would leave the items of existing streams
    // unrecognised and skipped.
    const juce::String MacroStrokeBegin::typeName          { "MacroStrokeBegin" };
    const juce::String MacroStrokeSegment::typeName        { "MacroStrokeSegment" };
    const juce::String MacroStrokeEnd::typeName            { "MacroStrokeEnd" };
    const juce::String MacroStartSubsegmentItem::typeName  { "MacroStartSubsegmentItem" };
    const juce::String MacroInvertImageItem::typeName      { "MacroInvertImageItem" };
    const juce::String BitmapEditorSessionMarker::typeName { "BitmapEditorSessionMarker" };
    const juce::String CanvasModeMacroItem::typeName       { "CanvasModeMacroItem" };

    namespace
    {
        // Hex digits of the ARGB value without leading zeros: opaque red gives "ffff0000",
        // transparent black gives "0". parseColour turns both back into the same 32 bits, and an
        // empty text into 0.
        juce::String colourText (juce::Colour c)        { return juce::String::toHexString ((int) c.getARGB()); }
        juce::Colour parseColour (const juce::String& t) { return juce::Colour ((juce::uint32) t.getHexValue32()); }

        float readFloatAttribute (const juce::XmlElement& e, const char* name, float fallback)
        {
            return (float) getDoubleAttributeIgnoringCase (&e, name, fallback);
        }

        // The items hold no properties: the registry hands them out only as counted objects, so
        // a project or style that names an item class where it expects an object gets none.
        template <class Item>
        struct MacroItemFactory : ObjectFactory
        {
            ObjectWithProperties* create (Scene*) override                 { return nullptr; }
            juce::ReferenceCountedObject* createCounted (Scene*) override  { return new Item(); }
        };

        template <class Item> void registerItem()
        {
            // The registry receives the address, so the factory has to outlive this call. As a
            // static of the template it exists once per item class.
            static MacroItemFactory<Item> factory;
            ObjectFactoryRegistry::getInstance()->registerFactory (Item::typeName, &factory);
        }
    }

    // The tests come before the cast because casting NaN or an out-of-range double to int is
    // undefined. 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    int truncateToInt (double value) noexcept
    {
        if (std::isnan (value))
            return 0;
        // A double holds both int limits exactly, so these comparisons are not shifted by
        // rounding; as a float the upper limit would become 2147483648.
        if (value >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (value <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return (int) value;
    }

    // Collects the raw bytes first and decodes them at the end, so a multi-byte character split
    // across two blocks stays whole. The stream must allow its position to be set back, since the
    // last block may reach into the fields that follow.
    juce::String readStreamString (juce::InputStream& in)
    {
        juce::MemoryOutputStream bytes;
        char buffer[256];
        for (;;)
        {
            // Read ahead in blocks and step back to just after the zero byte.
            const auto start = in.getPosition();
            const int got = in.read (buffer, (int) sizeof (buffer));
            // The end of the stream or a failed read closes the text like a zero byte would: what
            // was collected so far is still decoded.
            if (got <= 0)
                break;
            const auto* zero = static_cast<const char*> (std::memchr (buffer, 0, (size_t) got));
            if (zero != nullptr)
            {
                bytes.write (buffer, (size_t) (zero - buffer));
                // A string "abc" that starts at position 10 has its zero at offset 3, so reading
                // resumes at 10 + 3 + 1 = 14.
                in.setPosition (start + (zero - buffer) + 1);
                break;
            }
            bytes.write (buffer, (size_t) got);
        }

        // The stream already stands behind the string here, so invalid text costs this one field
        // and the next one is still read from its proper place.
        if (! isValidUtf8 (bytes.getData(), bytes.getDataSize()))
            return {};
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getDataSize());
    }

    juce::StringArray splitToStringArray (const juce::String& text, juce::juce_wchar separator)
    {
        juce::StringArray pieces;
        // Without this return the loop would add one empty piece at the terminator. An empty list,
        // which joins to an empty text, thus comes back as an empty list.
        if (text.isEmpty())
            return pieces;

        auto start = text.getCharPointer();
        // The terminating zero closes a piece just as a separator does, so the last piece is kept
        // and a trailing separator leaves an empty one: "a||b|" gives "a", "", "b" and "".
        for (auto p = start;; ++p)
        {
            const auto c = *p;
            if (c == separator || c == 0)
            {
                pieces.add (juce::String (start, p));
                if (c == 0)
                    break;
                // Reached after a separator, not after the terminator, so the new start is at most
                // the terminator itself.
                start = p + 1;
            }
        }
        return pieces;
    }

    // For splitToStringArray to give the same list back, no string may contain the separator:
    // "a|b" and "c" would return as three pieces.
    juce::String joinStringArray (const juce::StringArray& strings, juce::juce_wchar separator)
    {
        return strings.joinIntoString (juce::String::charToString (separator));
    }

    void registerMacroItemFactories()
    {
        static std::atomic<bool> done { false };
        // The exchange sets the flag and returns its old value in one step, so even when several
        // threads call at once a single one goes on to register.
        if (done.exchange (true))
            return;

        registerItem<MacroStrokeBegin>();
        registerItem<MacroStrokeSegment>();
        registerItem<MacroStrokeEnd>();
        registerItem<MacroStartSubsegmentItem>();
        registerItem<MacroInvertImageItem>();
        registerItem<BitmapEditorSessionMarker>();
        registerItem<CanvasModeMacroItem>();
    }

    MacroItem::Ptr createMacroItem (const juce::String& name)
    {
        // Keep this list in step with registerMacroItemFactories: a class missing from either one
        // cannot be created by name.
        static const juce::String* const names[] = { &MacroStrokeBegin::typeName, &MacroStrokeSegment::typeName,
                                                     &MacroStrokeEnd::typeName, &MacroStartSubsegmentItem::typeName,
                                                     &MacroInvertImageItem::typeName, &BitmapEditorSessionMarker::typeName,
                                                     &CanvasModeMacroItem::typeName };
        bool known = false;
        for (auto* n : names)
            known = known || *n == name;
        if (! known)
            return {};

        // The pointer takes hold of the new object at once, so the object is released if the cast
        // below gives null. On success the returned pointer adds its own reference before this one
        // lets go.
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> object (ObjectFactoryRegistry::getInstance()->createCountedByName (name, nullptr));
        return dynamic_cast<MacroItem*> (object.get());
    }

    //==============================================================================
    void MacroStrokeBegin::writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const
    {
        out.writeInt (index);
        out.writeInt (brushType);
        out.writeFloat (brushSize);
        out.writeFloat (transparency);
        // The version in the context decides whether roundness is written, so it has to be the
        // version under which the stream will be read.
        if (context.itemVersion >= 1)
            out.writeFloat (roundness);
        out.writeString (tool);
        out.writeString (category);
        out.writeString (brush);
        out.writeInt ((int) colour.getARGB());
        // The picture size travels as whole pixels: a width of 800.6 is stored as 800, while the
        // XML form keeps the fraction.
        out.writeInt (truncateToInt (imageWidth));
        out.writeInt (truncateToInt (imageHeight));
        out.writeInt (keyState);
        out.writeString (joinStringArray (activeBrushes, '|'));
        out.writeBool (cloningSource != nullptr);
        if (cloningSource != nullptr)
            cloningSource->writeToStream (out);
    }

    void MacroStrokeBegin::readFromStream (juce::InputStream& in, const MacroStreamContext& context)
    {
        // Numbers read past the end of the stream come back as 0 and strings as empty, without an
        // error, so a truncated item has to be noticed by the caller.
        index = in.readInt();
        brushType = in.readInt();
        brushSize = in.readFloat();
        transparency = in.readFloat();
        // A stream of version 0 has no such field; roundness then keeps its present value, which
        // is 0 in a new item.
        if (context.itemVersion >= 1)
            roundness = in.readFloat();
        tool = readStreamString (in);
        category = readStreamString (in);
        brush = readStreamString (in);
        colour = juce::Colour ((juce::uint32) in.readInt());
        imageWidth = (float) in.readInt();
        imageHeight = (float) in.readInt();
        keyState = in.readInt();
        activeBrushes = splitToStringArray (readStreamString (in), '|');

        // Cleared first so that an item that is read again does not keep the source of its earlier
        // content.
        cloningSource = nullptr;
        if (in.readBool())
        {
            // Always consumed, so the next item starts where it should.
            cloningSource = new CloningSourceLocation();
            cloningSource->readFromStream (in);
        }
    }

    void MacroStrokeBegin::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("index", index);
        e.setAttribute ("brushtype", brushType);
        e.setAttribute ("brushsize", (double) brushSize);
        e.setAttribute ("transparency", (double) transparency);
        e.setAttribute ("roundness", (double) roundness);
        e.setAttribute ("color", colourText (colour));
        e.setAttribute ("tool", tool);
        e.setAttribute ("category", category);
        e.setAttribute ("brush", brush);
        e.setAttribute ("imagewidth", (double) imageWidth);
        e.setAttribute ("imageheight", (double) imageHeight);
        e.setAttribute ("keystate", keyState);
        // loadFromXml relies on this flag to decide whether to build a source. The source gets
        // this same element, so any attributes it sets there must not reuse the names used here.
        e.setAttribute ("iscloningstroke", cloningSource != nullptr ? 1 : 0);
        e.setAttribute ("activebrushes", joinStringArray (activeBrushes, '|'));
        if (cloningSource != nullptr)
            cloningSource->saveToXml (e);
    }

    void MacroStrokeBegin::loadFromXml (const juce::XmlElement& e)
    {
        // Each field is assigned, so loading into a used item leaves nothing of its old content.
        // The fallback index -1 differs from the numbers given on appending, which start at 0.
        index = getIntAttributeIgnoringCase (&e, "index", -1);
        brushType = getIntAttributeIgnoringCase (&e, "brushtype", 0);
        brushSize = readFloatAttribute (e, "brushsize", 0.0f);
        transparency = readFloatAttribute (e, "transparency", 0.0f);
        roundness = readFloatAttribute (e, "roundness", 0.0f);
        colour = parseColour (getAttributeIgnoringCase (&e, "color"));
        tool = getAttributeIgnoringCase (&e, "tool");
        category = getAttributeIgnoringCase (&e, "category");
        brush = getAttributeIgnoringCase (&e, "brush");
        imageWidth = readFloatAttribute (e, "imagewidth", 0.0f);
        imageHeight = readFloatAttribute (e, "imageheight", 0.0f);
        keyState = getIntAttributeIgnoringCase (&e, "keystate", 0);
        activeBrushes = splitToStringArray (getAttributeIgnoringCase (&e, "activebrushes"), '|');

        cloningSource = nullptr;
        if (getIntAttributeIgnoringCase (&e, "iscloningstroke", 0) != 0)
        {
            cloningSource = new CloningSourceLocation();
            cloningSource->loadFromXml (e);
        }
    }

    juce::int64 MacroStrokeBegin::getMemorySize() const
    {
        // An estimate of a fixed part plus two bytes per character: tool "pen", brush "ink", an
        // empty category and one active brush "soft" give 120 + 12 + 8 = 140. The cloning source
        // is not counted.
        juce::int64 size = 120 + 2 * (tool.length() + category.length() + brush.length());
        for (auto& name : activeBrushes)
            size += 2 * name.length();
        return size;
    }

    //==============================================================================
    void MacroStrokeSegment::writeToStream (juce::OutputStream& out, const MacroStreamContext&) const
    {
        out.writeInt (index);
        out.writeFloat (time);
        out.writeFloat (x);
        out.writeFloat (y);
        state.writeToStream (out);
    }

    void MacroStrokeSegment::readFromStream (juce::InputStream& in, const MacroStreamContext& context)
    {
        index = in.readInt();
        time = in.readFloat();
        x = in.readFloat();
        y = in.readFloat();
        // The layout of the state follows its own version number, separate from the item version
        // that governs the stroke start.
        state.readFromStream (in, context.stateVersion);
    }

    void MacroStrokeSegment::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("index", index);
        e.setAttribute ("time", (double) time);
        e.setAttribute ("x", (double) x);
        e.setAttribute ("y", (double) y);
        state.saveToXml (e);
    }

    void MacroStrokeSegment::loadFromXml (const juce::XmlElement& e)
    {
        index = getIntAttributeIgnoringCase (&e, "index", -1);
        time = readFloatAttribute (e, "time", 0.0f);
        x = readFloatAttribute (e, "x", 0.0f);
        y = readFloatAttribute (e, "y", 0.0f);
        state.loadFromXml (e);
    }

    //==============================================================================
    void MacroPointItem::writeToStream (juce::OutputStream& out, const MacroStreamContext&) const
    {
        // Twelve bytes in either derived class: the index and two floats. Loading from XML is left
        // to the derived classes because their fallbacks differ.
        out.writeInt (index);
        out.writeFloat (x);
        out.writeFloat (y);
    }

    void MacroPointItem::readFromStream (juce::InputStream& in, const MacroStreamContext&)
    {
        index = in.readInt();
        x = in.readFloat();
        y = in.readFloat();
    }

    void MacroPointItem::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("index", index);
        e.setAttribute ("x", (double) x);
        e.setAttribute ("y", (double) y);
    }

    void MacroStrokeEnd::loadFromXml (const juce::XmlElement& e)
    {
        index = getIntAttributeIgnoringCase (&e, "index", -1);
        x = readFloatAttribute (e, "x", 0.0f);
        y = readFloatAttribute (e, "y", 0.0f);
    }

    void MacroStartSubsegmentItem::loadFromXml (const juce::XmlElement& e)
    {
        index = getIntAttributeIgnoringCase (&e, "index", -1);
        // A missing coordinate keeps the value the item already has, whereas MacroStrokeEnd resets
        // it to 0. For a new item both give 0.
        x = readFloatAttribute (e, "x", x);
        y = readFloatAttribute (e, "y", y);
    }

    //==============================================================================
    void MacroMarkItem::writeToStream (juce::OutputStream& out, const MacroStreamContext&) const  { out.writeInt (index); }
    // The index is the whole content; which of the two marks it belongs to is known from the type
    // name alone.
    void MacroMarkItem::readFromStream (juce::InputStream& in, const MacroStreamContext&)          { index = in.readInt(); }
    void MacroMarkItem::saveToXml (juce::XmlElement& e) const                                     { e.setAttribute ("index", index); }
    void MacroMarkItem::loadFromXml (const juce::XmlElement& e)                                   { index = getIntAttributeIgnoringCase (&e, "index", -1); }

    //==============================================================================
    void CanvasModeMacroItem::writeToStream (juce::OutputStream& out, const MacroStreamContext&) const
    {
        out.writeInt (index);
        out.writeInt (canvasMode);
        // A double represents each 32-bit value exactly, so no colour bits are lost: opaque white
        // is written as 4294967295.0.
        out.writeDouble ((double) canvasColour.getARGB());
    }

    void CanvasModeMacroItem::readFromStream (juce::InputStream& in, const MacroStreamContext&)
    {
        index = in.readInt();
        canvasMode = in.readInt();

        // The colour travels as a double; one that no 32-bit colour gives reads as 0 rather than
        // reaching an undefined conversion.
        const double value = in.readDouble();
        // 4278190080.0 gives opaque black (ff000000), while -1.0, NaN and 4294967296.0 give 0. The
        // tests must precede the cast, and the eight bytes are consumed either way.
        canvasColour = juce::Colour (std::isfinite (value) && value >= 0.0 && value <= 4294967295.0
                                         ? (juce::uint32) value : (juce::uint32) 0);
    }

    void CanvasModeMacroItem::saveToXml (juce::XmlElement& e) const
    {
        e.setAttribute ("index", index);
        e.setAttribute ("canvasmode", canvasMode);
        // The colour is saved for the solid mode alone, so unlike the stream form the XML form
        // drops it in the other modes.
        if (canvasMode == 1)
            e.setAttribute ("canvascolor", colourText (canvasColour));
    }

    void CanvasModeMacroItem::loadFromXml (const juce::XmlElement& e)
    {
        index = getIntAttributeIgnoringCase (&e, "index", -1);
        // A missing mode loads as 0, the starting picture, and not as the -1 of a newly
        // constructed item.
        canvasMode = getIntAttributeIgnoringCase (&e, "canvasmode", 0);
        // In other modes, or when the text is empty, the colour the item already has stays;
        // parsing an empty text would turn it into transparent black.
        if (canvasMode == 1)
            if (auto text = getAttributeIgnoringCase (&e, "canvascolor"); text.isNotEmpty())
                canvasColour = parseColour (text);
    }
}
