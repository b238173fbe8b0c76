#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"
#include <map>

namespace quill
{
    class ObjectWithProperties;
    class Scene;

    /** Makes new objects of one class; one instance per registered class, without state. */
    class ObjectFactory
    {
    public:
        virtual ~ObjectFactory() = default;
        /** A new object of the class (reference count not yet taken), or null when memory runs out.
            The scene is the one that will own 3-D objects; other classes ignore it. */
        virtual ObjectWithProperties* create (Scene* scene) = 0;

        /** The new object as a counted object: what readers of classes that hold no properties
            (the painting-macro items, whose factories answer null from create) ask. By default
            the object create makes. */
        virtual juce::ReferenceCountedObject* createCounted (Scene* scene);
    };

    /** The one place that turns a stored class name back into a new object: scene objects, alpha
        maps, painting-macro items and the objects of object-valued properties.

        The map is filled on the message thread at start-up, before any loader runs, and only read
        afterwards. It does not own the factories, which live until the process ends.
    */
    class ObjectFactoryRegistry : public Singleton<ObjectFactoryRegistry>
    {
    public:

        /** Stores the factory under the name (exact, case-sensitive); replaces an existing entry. */
        void registerFactory (const juce::String& className, ObjectFactory* factory);

        /** The factory of that name, or null. */
        ObjectFactory* findFactory (const juce::String& className) const;

        /** A new object of the named class, or null for an unknown name. Declares nothing. */
        ObjectWithProperties* createByName (const juce::String& className, Scene* scene) const;

        /** A new counted object of the named class (createCounted), or null for an unknown name. */
        juce::ReferenceCountedObject* createCountedByName (const juce::String& className, Scene* scene) const;

        /** Creates the object named by the element's "classname" and declares its properties; the
            element's other contents are for the caller to load. 0 and the object, or 1 and null. */
        int createObjectFromXml (Scene* scene, const juce::XmlElement& element,
                                 juce::ReferenceCountedObjectPtr<ObjectWithProperties>& out) const;

        /** Reads a zero-terminated UTF-8 class name from the stream and creates that object,
            declaring nothing. 0 and the object, or 1 and null. */
        int createObjectFromStream (Scene* scene, juce::InputStream& stream,
                                    juce::ReferenceCountedObjectPtr<ObjectWithProperties>& out) const;

        int getNumFactories() const noexcept { return (int) factories.size(); }

        ~ObjectFactoryRegistry();

    private:
        friend class Singleton<ObjectFactoryRegistry>;
        ObjectFactoryRegistry() = default;

        std::map<juce::String, ObjectFactory*> factories;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectFactoryRegistry)
    };
}
