#include "app/mainwindow/PropertiesPageFilling.h"
#include "document/DocumentAlphaMap.h"
#include "document/Object.h"
#include "graph/Layer.h"

namespace quill
{
    void fillPropertiesPage (Object* object, IPropertiesPage* page, bool withFlags)
    {
        if (object == nullptr || page == nullptr)
            return;

        juce::Array<PropertyHolderEntry> holders;
        holders.add ({ object, false });

        object->rebuildLayers();
        bool anyMask = false;
        for (int i = 0; i < object->getNumLayers() && ! anyMask; ++i)
            anyMask = object->getLayer (i) != nullptr && object->getLayer (i)->getAlphaMap() != nullptr;

        for (int i = 0; i < object->getNumLayers(); ++i)
        {
            auto* layer = object->getLayer (i);
            if (layer == nullptr)
                continue;
            if (anyMask && layer->getAlphaMap() == nullptr)
            {
                auto map = DocumentAlphaMap::createMap();
                map->setSourceKind (AlphaMap::automatic);
                layer->setAlphaMap (map.get());
                layer->setUseAlphaMap (true);
            }
            for (auto* filter : layer->getFilters())
                holders.add ({ filter, withFlags });
            if (auto* map = layer->getAlphaMap())
                holders.add ({ map, withFlags });
        }

        if (withFlags && holders.size() == 1)
            holders.getReference (0).flag = true;

        page->rebuildContainers (holders);
    }
}
