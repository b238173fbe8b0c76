#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The counted object that an object-valued property holds (a pressure range, an alpha map...). */
    using PropertyObjectPtr = juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>;

    /** An object that can name its class, so that a reader can create it again by that name. */
    class IPersistable
    {
    public:
        virtual ~IPersistable() = default;
        /** The name under which the object factories create the class. */
        virtual juce::String getClassName() const = 0;
    };

    /** An object that writes itself into, and reads itself from, an XML element. */
    class ISerializable
    {
    public:
        virtual ~ISerializable() = default;
        /** Writes into the element; 0 on success, 1 without an element. */
        virtual int saveToXml (juce::XmlElement* element) = 0;
        /** Reads from the element; 0 on success. */
        virtual int loadFromXml (const juce::XmlElement* element) = 0;
        /** False when the object has nothing valid to write now. */
        virtual bool canSerialize() const = 0;
    };

    /** An object that can make a copy of itself (which may be the object itself). */
    class IClonable
    {
    public:
        virtual ~IClonable() = default;
        virtual PropertyObjectPtr cloneObject() = 0;
    };

    /** An object that decides whether a property copy may take it at all. */
    class ICanCopy
    {
    public:
        virtual ~ICanCopy() = default;
        virtual bool canCopy() const = 0;
    };
}
