/*
 * Provides an image source whose picture comes from the host through the plug-in connection, and
 * makes it known to the filter factory. Nothing here fetches by itself: the source takes a picture
 * only when reloadFromHost is called.
 */
#include "app/hostconnection/PluginImageSourceFilter.h"
#include "app/hostconnection/PluginConnectionImpl.h"
#include "foundation/XImage.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/Property.h"

namespace quill
{
    PluginImageSourceFilter::PluginImageSourceFilter (const juce::String& name, const juce::String& description)
        : BaseImageSourceFilter (name, description)
    {
        initialize();
        setTypeIndex (typeIndex);
        // The rows are looked up after initialize, and an index without a property is passed over.
        for (int index : { (int) imagePathIndex, (int) colorProfileIndex })
            if (auto* property = getProperty (index))
                property->setListed (false);
    }

    PluginImageSourceFilter::~PluginImageSourceFilter() = default;

    bool PluginImageSourceFilter::reloadFromHost()
    {
        auto* bridge = PluginConnectionImpl::getImplementation();
        auto copy = bridge != nullptr ? bridge->copyHostImage() : nullptr;
        // A missing connection and a missing image end alike: the present source image stays and
        // nothing is invalidated.
        if (copy == nullptr)
            return false;
        setSourceImage (std::move (copy), true);
        invalidate();
        return true;
    }

    void registerPluginImageSourceFilter()
    {
        static const FilterClassRegistration entries[] =
        {
            { PluginImageSourceFilter::typeIndex, "PluginImageSourceFilter",
              [] (const juce::String& name, const juce::String& description) -> GenericFilter*
              { return new PluginImageSourceFilter (name, description); } },
        };
        // The table is static, so the lambda can name it without a capture and it outlives this
        // call. Later or concurrent calls do not register it again.
        static std::once_flag once;
        std::call_once (once, [] { registerFilterClasses (entries, (int) std::size (entries)); });
    }
}
