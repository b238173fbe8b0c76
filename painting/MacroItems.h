#pragma once

#include "model/macro/MacroItem.h"
#include "model/macro/StrokeState.h"
#include "painting/CloningSourceLocation.h"

namespace quill
{
    class MacroStrokeBegin;
    class MacroStrokeSegment;
    class MacroStrokeEnd;
    class MacroStartSubsegmentItem;
    class MacroInvertImageItem;
    class BitmapEditorSessionMarker;
    class CanvasModeMacroItem;

    /** Inspects a macro item by item; every operation does nothing unless overridden. */
    class MacroItemVisitor
    {
    public:
        virtual ~MacroItemVisitor() = default;
        virtual void visitStrokeBegin (MacroStrokeBegin&, MacroProcessingContext*)              {}
        virtual void visitStrokeSegment (MacroStrokeSegment&, MacroProcessingContext*)          {}
        virtual void visitStrokeEnd (MacroStrokeEnd&, MacroProcessingContext*)                  {}
        virtual void visitInvertImage (MacroInvertImageItem&, MacroProcessingContext*)          {}
        virtual void visitStartSubsegment (MacroStartSubsegmentItem&, MacroProcessingContext*)  {}
        virtual void visitSessionMarker (BitmapEditorSessionMarker&, MacroProcessingContext*)   {}
        virtual void visitCanvasMode (CanvasModeMacroItem&, MacroProcessingContext*)            {}
    };

    /** Brush kinds of a stroke start. */
    namespace BrushType
    {
        enum { myPaint = 1, scannedBitmap = 2, family = 4 };
    }

    /** A stroke starts: the brush settings and the size of the picture it was painted on. */
    class MacroStrokeBegin : public MacroItem
    {
    public:
        static const juce::String typeName;

        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitStrokeBegin (*this, c); }
        void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const override;
        void saveToXml (juce::XmlElement& element) const override;
        void readFromStream (juce::InputStream& in, const MacroStreamContext& context) override;
        void loadFromXml (const juce::XmlElement& element) override;
        const juce::String& getTypeName() const override  { return typeName; }
        juce::int64 getMemorySize() const override;

        int brushType = 0;
        juce::String tool, category, brush;
        float brushSize = 0.0f;
        juce::Colour colour { (juce::uint32) 0 };
        float transparency = 0.0f, roundness = 0.0f;
        float imageWidth = 0.0f, imageHeight = 0.0f;
        int keyState = 0;
        juce::StringArray activeBrushes;
        CloningSourceLocation::Ptr cloningSource;
    };

    /** One sample of a stroke. */
    class MacroStrokeSegment : public MacroItem
    {
    public:
        static const juce::String typeName;

        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitStrokeSegment (*this, c); }
        void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const override;
        void saveToXml (juce::XmlElement& element) const override;
        void readFromStream (juce::InputStream& in, const MacroStreamContext& context) override;
        void loadFromXml (const juce::XmlElement& element) override;
        const juce::String& getTypeName() const override  { return typeName; }
        juce::int64 getMemorySize() const override        { return 104; }
        bool isStrokeSegment() const override             { return true; }

        /** Seconds since the previous sample (0 for the first). */
        float time = 0.0f;
        float x = 0.0f, y = 0.0f;
        StrokeState state;
    };

    /** The base of the two items that hold only a point. */
    class MacroPointItem : public MacroItem
    {
    public:
        void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const override;
        void saveToXml (juce::XmlElement& element) const override;
        void readFromStream (juce::InputStream& in, const MacroStreamContext& context) override;
        juce::int64 getMemorySize() const override        { return 32; }

        float x = 0.0f, y = 0.0f;
    };

    /** A stroke ends at the point. */
    class MacroStrokeEnd : public MacroPointItem
    {
    public:
        static const juce::String typeName;
        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitStrokeEnd (*this, c); }
        void loadFromXml (const juce::XmlElement& element) override;
        const juce::String& getTypeName() const override  { return typeName; }
    };

    /** The stroke goes on from the point without drawing up to it. */
    class MacroStartSubsegmentItem : public MacroPointItem
    {
    public:
        static const juce::String typeName;
        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitStartSubsegment (*this, c); }
        void loadFromXml (const juce::XmlElement& element) override;
        const juce::String& getTypeName() const override  { return typeName; }
    };

    /** The base of the two items without data. */
    class MacroMarkItem : public MacroItem
    {
    public:
        void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const override;
        void saveToXml (juce::XmlElement& element) const override;
        void readFromStream (juce::InputStream& in, const MacroStreamContext& context) override;
        void loadFromXml (const juce::XmlElement& element) override;
        juce::int64 getMemorySize() const override        { return 24; }
    };

    /** The colours of the picture were inverted. */
    class MacroInvertImageItem : public MacroMarkItem
    {
    public:
        static const juce::String typeName;
        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitInvertImage (*this, c); }
        const juce::String& getTypeName() const override  { return typeName; }
    };

    /** One editing session starts here. */
    class BitmapEditorSessionMarker : public MacroMarkItem
    {
    public:
        static const juce::String typeName;
        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitSessionMarker (*this, c); }
        const juce::String& getTypeName() const override  { return typeName; }
    };

    /** The canvas changes: 0 the starting picture, 1 a solid colour, 2 transparent. */
    class CanvasModeMacroItem : public MacroItem
    {
    public:
        static const juce::String typeName;

        CanvasModeMacroItem() = default;
        CanvasModeMacroItem (int mode, juce::Colour colour) noexcept : canvasMode (mode), canvasColour (colour) {}

        void accept (MacroItemVisitor& v, MacroProcessingContext* c) override  { v.visitCanvasMode (*this, c); }
        void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const override;
        void saveToXml (juce::XmlElement& element) const override;
        void readFromStream (juce::InputStream& in, const MacroStreamContext& context) override;
        void loadFromXml (const juce::XmlElement& element) override;
        const juce::String& getTypeName() const override  { return typeName; }
        juce::int64 getMemorySize() const override        { return 24; }

        int canvasMode = -1;
        juce::Colour canvasColour { (juce::uint32) 0 };
    };

    /** Registers the factories of the seven item classes under their type names. Once per
        process; further calls do nothing. */
    void registerMacroItemFactories();

    /** A new empty item of one of the seven type names through the object factory registry; null
        for any other name (nothing else is ever constructed) and for a name not registered. */
    MacroItem::Ptr createMacroItem (const juce::String& typeName);

    /** The pieces of the text between separators, empty pieces kept ("a||b|" gives four); an
        empty text gives none. */
    juce::StringArray splitToStringArray (const juce::String& text, juce::juce_wchar separator);

    /** The strings with the separator between them. */
    juce::String joinStringArray (const juce::StringArray& strings, juce::juce_wchar separator);

    /** A zero-terminated UTF-8 string of a stored stream (the class library's string form), read
        up to its zero byte or the end of the stream. Bytes that are not valid UTF-8 give an empty
        string: the class library's own reader would read past the end of a broken sequence. */
    juce::String readStreamString (juce::InputStream& in);

    /** A float truncated to int32 without undefined behaviour: NaN gives 0, values beyond the
        range saturate. */
    int truncateToInt (double value) noexcept;
}
