#pragma once

#include "model/ObjectWithProperties.h"

namespace quill
{
    class ObjectListener;

    /** The part of a scene object that the object model relies on: its name, category, parent,
        listener list and its saved form.

        This is an interface: the document model's Object derives from it and implements every
        operation (name "(Empty)" and category 8 at construction, the "object" element, the
        ObjectListener list). The object model's groups (ObjectGroupOf) and state savers
        (ObjectStateSaver) are written against it.
    */
    class SceneObjectBase : public ObjectWithProperties
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<SceneObjectBase>;

        ~SceneObjectBase() override = default;

        virtual juce::String getName() const = 0;
        virtual void setName (const juce::String& newName) = 0;

        /** The category bit set (a stored 0 reads as 1). */
        virtual int getCategory() = 0;
        virtual void setCategory (int newCategory) = 0;
        /** ORs the bits into the category. */
        virtual void addCategory (int bits) = 0;

        virtual void setParentObject (SceneObjectBase* newParent) = 0;

        /** Whether the object may become a child of this one. */
        virtual bool acceptsChild (SceneObjectBase* child) = 0;

        /** The class name under which the object factories create the class again. */
        virtual juce::String getClassName() const = 0;

        /** Writes the object into the given "object" element; 0 on success. */
        virtual int saveToXml (juce::XmlElement& element) = 0;
        /** Reads the object back from an "object" element; 0 on success. */
        virtual int loadFromXml (const juce::XmlElement& element) = 0;

        /** The object's listeners, in order. */
        virtual juce::Array<ObjectListener*> getObjectListeners() const = 0;
        /** Removes every listener. */
        virtual void clearObjectListeners() = 0;
        /** Adds a listener unless it is already there. */
        virtual void addObjectListener (ObjectListener* listener) = 0;
    };
}
