/*
 * Maps stored class names to factories and makes objects through them, either directly by name or
 * from a name read out of XML or a stream. All the creating calls go through findFactory, so an
 * unknown name ends as a null object or a failure code.
 */
#include "model/ObjectFactoryRegistry.h"
#include "base/ResultCodes.h"

#include "foundation/XmlHelpers.h"
#include "model/ObjectWithProperties.h"

namespace quill
{
    // The conversion to the counted base needs the full ObjectWithProperties type, which the
    // header only forward-declares.
    juce::ReferenceCountedObject* ObjectFactory::createCounted (Scene* scene)
    {
        return create (scene);
    }

    ObjectFactoryRegistry::~ObjectFactoryRegistry() = default;

    juce::ReferenceCountedObject* ObjectFactoryRegistry::createCountedByName (const juce::String& className, Scene* scene) const
    {
        if (auto* factory = findFactory (className))
            return factory->createCounted (scene);

        return nullptr;
    }

    void ObjectFactoryRegistry::registerFactory (const juce::String& className, ObjectFactory* factory)
    {
        // A replaced factory is dropped from the map but not deleted. A null factory makes the
        // name look unknown to the create calls.
        factories[className] = factory;
    }

    ObjectFactory* ObjectFactoryRegistry::findFactory (const juce::String& className) const
    {
        auto found = factories.find (className);
        return found != factories.end() ? found->second : nullptr;
    }

    ObjectWithProperties* ObjectFactoryRegistry::createByName (const juce::String& className, Scene* scene) const
    {
        if (auto* factory = findFactory (className))
            return factory->create (scene);

        return nullptr;
    }

    int ObjectFactoryRegistry::createObjectFromXml (Scene* scene, const juce::XmlElement& element,
                                                    juce::ReferenceCountedObjectPtr<ObjectWithProperties>& out) const
    {
        // Assigned before the test, so whatever the caller's pointer held is let go even on
        // failure.
        out = createByName (getAttributeIgnoringCase (&element, "classname"), scene);

        if (out == nullptr)
            return ResultCode::failed;

        // Loading fills only properties that are already declared, so this must come before the
        // caller reads the contents.
        out->declarePropertiesNow();
        return 0;
    }

    int ObjectFactoryRegistry::createObjectFromStream (Scene* scene, juce::InputStream& stream,
                                                       juce::ReferenceCountedObjectPtr<ObjectWithProperties>& out) const
    {
        out = createByName (stream.readString(), scene);
        return out != nullptr ? ResultCode::ok : ResultCode::failed;
    }
}
