/*
 * Gives one object another object's look by passing the source's graph through XML into a fresh
 * copy and putting the target's own source filter into it. The finished graph is then handed to
 * the target, followed by the preset or style id and a rebuild of the layers. A second function
 * picks the objects whose graphs are large enough to count as styled.
 */
#include "shell/StyleCopying.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/xml/ComplexFilterXml.h"

namespace quill
{
    int copyStyleFromObject (Object* target, Object* source)
    {
        if (target == nullptr || source == nullptr || source->getGraphManager() == nullptr)
            return 1;
        auto* targetGraph = target->getGraphManager();
        if (targetGraph == nullptr)
            return 1;

        // Held until the function returns, so the filter swap, the new graph and the layer rebuild
        // all happen under it, early returns included.
        const RenderSuspendGuard suspend (true, true);

        std::unique_ptr<juce::XmlElement> element;
        if (const int written = createComplexFilterXml (*source->getGraphManager(), element, true, nullptr, nullptr); written != 0)
            return written;

        GraphManager::Ptr copy;
        // A read that reports 0 yet yields no graph is turned into 1, so 0 from this function
        // always means the style was applied.
        if (const int read = loadGraphFromComplexFilterXml (element.get(), copy, nullptr); read != 0 || copy == nullptr)
            return read != 0 ? read : 1;

        // The target keeps its own source filter as it is (file, picture, crop, settings): an SVG
        // object stays an SVG object of its file.
        GenericFilter::Ptr ownSource (targetGraph->getSourceFilter());
        if (auto* copiedSource = copy->getSourceFilter(); ownSource != nullptr && copiedSource != nullptr)
        {
            // ownSource still holds a reference, so the filter outlives its removal from the old
            // graph and can join the copy.
            targetGraph->removeFilter (ownSource.get());
            if (const int replaced = copy->replaceFilter (copiedSource, ownSource.get(), {}); replaced != 0)
                return replaced;
        }

        target->setGraphManager (copy.get());
        const auto applied = source->getAppliedPresetOrStyleId();
        if (! applied.isNull())
            target->setAppliedPresetOrStyle (applied);
        target->invalidateSource();
        target->rebuildLayers();
        return 0;
    }

    void gatherStyledObjects (const juce::Array<Object*>& objects, juce::Array<Object*>& out)
    {
        // Null entries and objects without a graph are skipped; a graph of 2 filters is left out,
        // one of 3 is taken. The list is appended to, not cleared.
        for (auto* o : objects)
            if (o != nullptr && o->getGraphManager() != nullptr && o->getGraphManager()->getNumFilters() > 2)
                out.add (o);
    }
}
