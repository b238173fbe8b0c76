/*
 * Builds the list of items the properties page shows for one object and hands it to the page.
 * Filling works in a fixed order: the layers are rebuilt, then missing masks are added, then the
 * holders are collected, so that new masks are already in the list.
 */
#include "app/mainwindow/PropertiesPageFilling.h"
#include "document/DocumentAlphaMap.h"
#include "document/Object.h"
#include "graph/Layer.h"
#include "graph/result/PaintingLayers.h"
#include "graph/result/ResultFilter.h"

namespace quill
{
    juce::Array<PropertyHolderEntry> collectPropertyHolders (Object* object, bool withFlags)
    {
        juce::Array<PropertyHolderEntry> holders;
        if (object == nullptr)
            return holders;

        holders.add ({ object, false });
        auto* result = object->getResultFilter();
        for (int i = 0; i < object->getNumLayers(); ++i)
        {
            auto* layer = object->getLayer (i);
            if (layer == nullptr)
                continue;
            // A painting layer shows its painting, not the helpers and the look beneath it.
            juce::ReferenceCountedArray<GenericFilter> filters;
            if (result != nullptr && i < result->getNumInputPins())
                collectLayerPageFilters (*result, i, filters);
            else
                filters = layer->getFilters();
            for (auto* filter : filters)
                holders.add ({ filter, withFlags });
            if (auto* map = layer->getAlphaMap())
                holders.add ({ map, withFlags });
        }

        // The object's entry starts without the flag, and takes it only when no filter or mask is
        // there to carry it. An object without layers gives one flagged entry; with one filter,
        // the object stays unflagged and the filter is flagged.
        if (withFlags && holders.size() == 1)
            holders.getReference (0).flag = true;
        return holders;
    }

    void fillPropertiesPage (Object* object, IPropertiesPage* page, bool withFlags)
    {
        if (object == nullptr || page == nullptr)
            return;

        object->rebuildLayers();
        bool anyMask = false;
        // One mask is enough to settle the question, so the loop stops at the first. Null layers
        // are skipped here as below.
        for (int i = 0; i < object->getNumLayers() && ! anyMask; ++i)
            anyMask = object->getLayer (i) != nullptr && object->getLayer (i)->getAlphaMap() != nullptr;

        if (anyMask)
            for (int i = 0; i < object->getNumLayers(); ++i)
                if (auto* layer = object->getLayer (i); layer != nullptr && layer->getAlphaMap() == nullptr)
                {
                    auto map = DocumentAlphaMap::createMap();
                    map->setSourceKind (AlphaMap::automatic);
                    layer->setAlphaMap (map.get());
                    layer->setUseAlphaMap (true);
                }

        page->rebuildContainers (collectPropertyHolders (object, withFlags));
    }
}
