/*
 * Translates the inputs of the result filter into fresh Layer objects and connects the source as
 * one more input. The result filter stays the holder of the settings; adding a source layer uses
 * the same walk to learn the layer count.
 */
#include "graph/GraphManager.h"
#include "graph/Layer.h"
#include "graph/result/ResultFilter.h"

namespace quill
{
    int GraphManager::buildLayers (ILayerOwner* owner, juce::ReferenceCountedArray<Layer>& out)
    {
        out.clear();
        auto* result = dynamic_cast<ResultFilter*> (getResultFilter());

        if (result == nullptr)
            return 0;

        if (result->getNumInputPins() == 0)
            connectSourceToResult (0);

        // Counted only now, because connecting the source above can raise the number from 0 to 1.
        const int count = result->getNumInputPins();

        for (int i = 0; i < count; ++i)
        {
            Layer::Ptr layer (new Layer());
            layer->setOwner (owner);

            if (owner != nullptr)
            {
                layer->setBlendMode (result->getLayerBlendMode (i));
                layer->setOpacity ((float) result->getLayerOpacity (i) / 100.0f);
                layer->setVisible (result->isLayerVisible (i));
                layer->setAlphaMap (result->getLayerAlphaMap (i));
                layer->setUseAlphaMap (result->getUseLayerAlphaMap (i));
                layer->setUseCustomName (result->getUseLayerCustomName (i));
                const auto name = result->getLayerName (i);
                layer->setCustomName (name);
                layer->setName (name);
            }

            result->collectInputFilters (i, layer->getFilters());
            out.add (layer);
        }

        return out.size();
    }

    int GraphManager::addSourceLayer (int index, int above)
    {
        int n = 0;

        {
            // Built just to be counted: the null owner skips the settings, and the block frees the
            // layers before the connection changes.
            juce::ReferenceCountedArray<Layer> temporary;
            n = buildLayers (nullptr, temporary);
        }

        // With three layers, index -1 and above 1 give 2 + 1 = 3, behind the last one.
        connectSourceToResult ((index == -1 ? n - 1 : index) + (above == 1 ? 1 : 0));
        return 0;
    }
}
