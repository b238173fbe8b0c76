#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class MacroItemVisitor;
    class MacroProcessingContext;

    /** The versions a macro stream was written with; readers skip what older streams lack. */
    struct MacroStreamContext
    {
        int itemVersion = 1;
        int stateVersion = 7;
    };

    /** One step of a recorded painting (a stroke start, a sample, an inversion, ...). The kinds
        live with the painting editor; the owners of recordings see only this base and lists of it. */
    class MacroItem : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<MacroItem>;

        MacroItem() = default;
        ~MacroItem() override = default;

        /** Calls the visitor's operation of this item's kind. */
        virtual void accept (MacroItemVisitor& visitor, MacroProcessingContext* context) = 0;
        /** Writes the item's data (index first), not its type name. */
        virtual void writeToStream (juce::OutputStream& out, const MacroStreamContext& context) const = 0;
        /** Writes the item's attributes onto the element. */
        virtual void saveToXml (juce::XmlElement& element) const = 0;
        /** Reads what writeToStream wrote. */
        virtual void readFromStream (juce::InputStream& in, const MacroStreamContext& context) = 0;
        /** Reads what saveToXml wrote. */
        virtual void loadFromXml (const juce::XmlElement& element) = 0;
        /** The class name: the stored type name. */
        virtual const juce::String& getTypeName() const = 0;
        /** A guess of the stream bytes the item takes, to size buffers. */
        virtual juce::int64 getMemorySize() const = 0;
        virtual bool isStrokeSegment() const  { return false; }

        /** Its position when appended to a macro, then the recorder's number. */
        int index = -1;

    private:
        JUCE_DECLARE_NON_COPYABLE (MacroItem)
    };

    /** Items handed out of a recording (undo and redo keep them); the receiver owns the list, the
        items are shared with the recording. */
    class MacroList : public juce::ReferenceCountedArray<MacroItem>
    {
    };
}
