#include "document/ObjectFactories.h"
#include "document/CompositingGuideObject.h"
#include "document/DocumentAlphaMap.h"
#include "document/Object2D.h"
#include "document/ObjectGroup.h"
#include "document/SVGObject.h"
#include "document/TextObject.h"
#include <atomic>

namespace quill
{
    namespace
    {
        struct Row
        {
            const char* className;
            ObjectFactory* (*make)();
            std::atomic<bool> done { false };
        };

        // Factories have no state and live until the process ends.
        template <class T> ObjectFactory* makeFactory()
        {
            static ObjectFactoryFor<T> factory;
            return &factory;
        }

        Row rows[] = {
            { "Object2D",    makeFactory<Object2D> },
            { "ObjectGroup", makeFactory<ObjectGroup> },
            { "SVGObject",   makeFactory<SVGObject> },
            { "TextObject",  makeFactory<TextObject> },
            { "CompositingGuideObject", makeFactory<CompositingGuideObject> },
        };
    }

    void registerObjectFactories()
    {
        auto* registry = ObjectFactoryRegistry::getInstance();

        if (registry == nullptr)
            return;

        for (auto& row : rows)
            if (! row.done.exchange (true))
                registry->registerFactory (row.className, row.make());

        static std::atomic<bool> alphaMapsDone { false };
        if (! alphaMapsDone.exchange (true))
            DocumentAlphaMap::registerFactory();
    }

    juce::String getClassNameForCategory (int category)
    {
        switch (category)
        {
            case 1:   return "Object2D";
            case 4:   return "StyleableMesh";
            case 17:  return "CompositingGuideObject";
            case 33:  return "SVGObject";
            case 65:  return "TextObject";
            case 129: return "ABRObject";
            default:  return {};
        }
    }
}
