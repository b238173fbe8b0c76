/*
 * Ties the host image's document object to its source filter: the constructor creates the source,
 * size updates are forwarded to it, and registration covers both classes.
 */
#include "app/hostconnection/PluginImageObject.h"
#include "app/hostconnection/PluginImageSourceFilter.h"
#include "graph/GraphManager.h"
#include "model/ObjectFactoryRegistry.h"

namespace quill
{
    PluginImageObject::PluginImageObject (IRenderTargetContext* context)
        : Object2D (false, context)
    {
        createSource (PluginImageSourceFilter::typeIndex, "Plugin image");
    }

    PluginImageObject::~PluginImageObject() = default;

    Object::Ptr PluginImageObject::clone()
    {
        Object::Ptr copy (new PluginImageObject (getGraphManager()->getRenderTargetContext()));
        copy->declarePropertiesNow();
        return copy;
    }

    void PluginImageObject::updateImageSizeInfo()
    {
        // The cast gives null when the graph's source is missing or of another type, and the
        // update is then skipped.
        if (auto* source = dynamic_cast<PluginImageSourceFilter*> (getGraphManager()->getSourceFilter()))
            source->reloadFromHost();
    }

    Object::Ptr PluginImageObjectFactory()
    {
        return new PluginImageObject();
    }

    void registerPluginImageClasses()
    {
        registerPluginImageSourceFilter();
        static std::once_flag once;
        // The registry must exist by the first call, since a null instance still uses up the flag.
        std::call_once (once, []
        {
            // Static because the registry is handed its address, which must outlive this lambda.
            static PluginImageObject::Factory factory;
            if (auto* registry = ObjectFactoryRegistry::getInstance())
                registry->registerFactory ("PluginImageObject", &factory);
        });
    }
}
