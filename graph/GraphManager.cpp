/*
 * Holds the filters of one graph, wires their pins and passes changes on to listeners. Membership
 * changes under `lock`: the filter itself is asked first through setGraphManager(), and only when
 * it agrees is the list changed and the listeners told. Source and result filters have no fields
 * of their own here; they are found by walking the list for their kind. New connections are
 * checked for loops before they are made. Scale and target size come from the graph's own render
 * context or, without one, from that of the calling thread.
 */
#include "graph/GraphManager.h"
#include "graph/RenderTargetRegistry.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    GraphManager::GraphManager (IGraphManagerCallbacks* listener)
    {
        // Added before the result filter, so the listener also hears of that one, while this
        // constructor is still running.
        addListener (listener);

        GenericFilter::Ptr result;

        // Both the slot and the function in it may be empty; the graph then starts without any
        // filter.
        if (auto* factory = InstalledResultFilterFactory::get(); factory != nullptr && *factory)
            result = (*factory)();

        if (result != nullptr)
            addFilter (result.get(), {});
    }

    GraphManager::~GraphManager()
    {
        // Emptied first, so that nothing the filters do while they leave is reported to a
        // listener.
        listeners.clear();

        // Goes backwards, so that removing an entry does not shift those still to be visited.
        for (int i = filters.size(); --i >= 0;)
        {
            // Someone else may hold a reference and keep the filter alive after the graph; it must
            // not be left with a pointer to it.
            if (auto* f = filters.getObjectPointerUnchecked (i))
                f->forgetGraphManager (this);

            filters.remove (i);
        }
    }

    //==============================================================================
    int GraphManager::addFilter (GenericFilter* filter, const juce::String& name)
    {
        if (filter == nullptr)
            return GraphErrorCode::nullArgument;

        const juce::ScopedLock sl (lock);

        if (filters.contains (filter))
            return GraphErrorCode::alreadyPresent;

        // The filter can refuse; its code is passed on and the list stays as it was.
        auto code = filter->setGraphManager (this, name);

        if (code != 0)
            return code;

        filters.add (filter);
        // Called with `lock` held. The lock is re-entrant, so a listener may call back into the
        // graph on this thread, but it must not wait for another thread that needs the lock.
        notifyFilterAdded (filter);
        return GraphErrorCode::ok;
    }

    int GraphManager::removeFilter (GenericFilter* filter)
    {
        if (filter == nullptr)
            return GraphErrorCode::nullArgument;

        const juce::ScopedLock sl (lock);

        if (! filters.contains (filter))
            return GraphErrorCode::notFound;

        GenericFilter::Ptr keep (filter);   // the listeners hear of it after the list let it go

        // Null takes the filter out of its graph. If it refuses, it stays in the list and no
        // listener is told.
        auto code = filter->setGraphManager (nullptr, {});

        if (code != 0)
            return code;

        filters.removeObject (filter);
        notifyFilterRemoved (filter);
        return GraphErrorCode::ok;
    }

    // Appends to `out` without clearing it. The array holds counted references, so the filters
    // outlive a later removal from the graph.
    int GraphManager::getAllFilters (juce::ReferenceCountedArray<GenericFilter>& out) const
    {
        const juce::ScopedLock sl (lock);

        for (int i = 0; i < filters.size(); ++i)
            out.add (filters.getUnchecked (i));

        return GraphErrorCode::ok;
    }

    int GraphManager::getNumFilters() const noexcept
    {
        return filters.size();
    }

    // Null for an index out of range. This matters to loops that run without `lock`, where the
    // count may have changed since it was read.
    GenericFilter* GraphManager::getFilter (int index) const noexcept
    {
        return filters.getObjectPointer (index);
    }

    int GraphManager::indexOfFilter (const GenericFilter* filter) const noexcept
    {
        // -1 when the filter is not in this graph.
        return filters.indexOf (filter);
    }

    GenericFilter* GraphManager::findFilterByGlobalId (const juce::Uuid& id) const
    {
        for (int i = 0; i < filters.size(); ++i)
            if (auto* f = filters.getObjectPointer (i))
                if (f->getGlobalId() == id)
                    return f;

        return nullptr;
    }

    // The first filter of source kind in list order; further ones are ignored.
    GenericFilter* GraphManager::getSourceFilter()
    {
        for (int i = 0; i < filters.size(); ++i)
            if (auto* f = filters.getObjectPointer (i))
                if (f->getKind() == GenericFilter::sourceKind)
                    return f;

        return nullptr;
    }

    GenericFilter* GraphManager::getResultFilter() const
    {
        // The list's lock once for the walk, not once for each filter: a complex filter asks
        // after every tile its inner filters store, from every worker.
        const decltype (filters)::ScopedLockType sl (filters.getLock());

        // The unchecked getter tests no range, which holds here because the index stays below
        // size() while the list's lock is held.
        for (int i = 0; i < filters.size(); ++i)
            if (auto* f = filters.getObjectPointerUnchecked (i))
                if (f->getKind() == GenericFilter::resultKind)
                    return f;

        return nullptr;
    }

    int GraphManager::moveResultFilterFirst()
    {
        const juce::ScopedLock sl (lock);

        if (auto* result = getResultFilter())
        {
            auto index = filters.indexOf (result);

            // A swap, not a shift: [A, B, result] becomes [result, B, A], so the filter that was
            // first moves to the result's old place. Index 0 needs nothing.
            if (index > 0)
                filters.swap (0, index);
        }

        return GraphErrorCode::ok;
    }

    // One unconnected output is enough, even if the filter's other outputs are in use. Null can
    // mean that there is none, or that a pin's connections could not be read.
    GenericFilter* GraphManager::findFilterWithFreeOutput() const
    {
        for (int i = 0; i < filters.size(); ++i)
        {
            auto* f = filters.getObjectPointer (i);

            if (f == nullptr)
                continue;

            for (int p = 0; p < f->getNumOutputPins(); ++p)
            {
                if (auto* pin = f->getOutputPin (p))
                {
                    juce::Array<Pin*> connections;

                    // An error ends the whole search; later filters are not tried.
                    if (pin->getConnections (&connections) != 0)
                        return nullptr;

                    if (connections.isEmpty())
                        return f;
                }
            }
        }

        return nullptr;
    }

    //==============================================================================
    bool GraphManager::isDownstreamOf (GenericFilter* candidate, GenericFilter* start)
    {
        if (candidate == nullptr || start == nullptr)
            return false;

        // The list is also the queue: the loop below appends to it while walking it. `start` is
        // not put in at the beginning.
        juce::ReferenceCountedArray<GenericFilter> reached;
        start->getAllOutputFilters (reached);

        for (int i = 0; i < reached.size(); ++i)
        {
            auto* f = reached.getObjectPointerUnchecked (i);

            if (f == candidate)
                return true;

            juce::ReferenceCountedArray<GenericFilter> next;
            f->getAllOutputFilters (next);

            // Each filter enters once, so the walk ends even where paths meet or run in a circle.
            // If start feeds A and B, and both feed C, the list grows to A, B, C and C is looked
            // at once.
            for (auto* n : next)
                reached.addIfNotAlreadyThere (n);
        }

        return false;
    }

    // Keeps the graph free of loops. With A feeding B and B feeding C, joining an output of C to
    // an input of A is refused, because C is already reached from A.
    int GraphManager::connectPins (OutputPin* outputPin, InputPin* inputPin)
    {
        if (outputPin == nullptr || inputPin == nullptr)
            return GraphErrorCode::nullArgument;

        auto* from = outputPin->getOwner();
        auto* to = inputPin->getOwner();

        if (from == nullptr || to == nullptr)
            return GraphErrorCode::nullArgument;

        // Needs its own test, since isDownstreamOf() does not count a filter as downstream of
        // itself.
        if (from == to)
            return GraphErrorCode::incompatible;

        // Gathered before the graph lock, under the filters' own pin locks only.
        if (isDownstreamOf (from, to))
            return GraphErrorCode::incompatible;

        const juce::ScopedLock sl (lock);
        return outputPin->connect (inputPin);
    }

    int GraphManager::connectSourceToResult (int layerIndex)
    {
        auto* source = getSourceFilter();
        auto* result = getResultFilter();

        if (source == nullptr || result == nullptr)
            return GraphErrorCode::refused;

        auto* output = source->getOutputPin (0);

        if (output == nullptr)
            return GraphErrorCode::refused;

        // The result filter picks or makes the input pin; a null pin is taken as a refusal.
        return result->getInputPinForInsert (output, 2, layerIndex) != nullptr ? GraphErrorCode::ok : GraphErrorCode::refused;
    }

    //==============================================================================
    void GraphManager::addListener (IGraphManagerCallbacks* listener)
    {
        // Null is accepted, so a graph can be made without a listener, and adding one twice has no
        // effect. The list does not own its listeners: each must be removed before it is
        // destroyed.
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void GraphManager::removeListener (IGraphManagerCallbacks* listener)
    {
        listeners.removeFirstMatchingValue (listener);
    }

    void GraphManager::notifyOutputChanged (GenericFilter* filter, OutputPin* pin)
    {
        // While notifications are off, events are dropped and not kept for later.
        if (! notificationsEnabled.load())
            return;

        // The size is read again on each round and operator[] gives null past the end, so a list
        // that shrinks during a call is not overrun.
        for (int i = 0; i < listeners.size(); ++i)
            if (auto* l = listeners[i])
                l->graphOutputChanged (filter, pin);
    }

    void GraphManager::notifyFilterMessage (int severity, int code, GenericFilter* filter, const juce::String& text)
    {
        if (! notificationsEnabled.load())
            return;

        for (int i = 0; i < listeners.size(); ++i)
            if (auto* l = listeners[i])
                l->filterMessage (severity, filter, code, text);
    }

    void GraphManager::notifyFilterAdded (GenericFilter* filter)
    {
        if (! notificationsEnabled.load())
            return;

        for (int i = 0; i < listeners.size(); ++i)
            if (auto* l = listeners[i])
                l->filterAdded (this, filter);
    }

    void GraphManager::notifyFilterRemoved (GenericFilter* filter)
    {
        if (! notificationsEnabled.load())
            return;

        for (int i = 0; i < listeners.size(); ++i)
            if (auto* l = listeners[i])
                l->filterRemoved (this, filter);
    }

    //==============================================================================
    double GraphManager::getRenderScale()
    {
        // Loaded once into a local, so that the pointer tested is the pointer used even if another
        // thread changes it in between.
        if (auto* own = renderTargetContext.load())
            return own->getScale();

        // On a tile worker this is the context that CalculatingThread::renderTile() registered for
        // its job.
        return ThreadRenderTargetRegistry::getInstance()->getForCurrentThread()->getScale();
    }

    void GraphManager::getTargetSize (int& width, int& height)
    {
        if (auto* own = renderTargetContext.load())
            return own->getTargetSize (width, height);

        ThreadRenderTargetRegistry::getInstance()->getForCurrentThread()->getTargetSize (width, height);
    }

    //==============================================================================
    void GraphManager::updateSizeDependents()
    {
        auto* source = getSourceFilter();

        for (int i = 0; i < filters.size(); ++i)
        {
            auto* f = filters.getObjectPointer (i);

            // The filter found by getSourceFilter() is left as it is; any further source is
            // invalidated along with the generators.
            if (f == nullptr || f == source)
                continue;

            auto kind = f->getKind();

            if (kind == GenericFilter::sourceKind || kind == GenericFilter::generatorKind || f->isImageGenerator())
                f->invalidate();
        }
    }

    void GraphManager::scaleSizeProperties (double factor)
    {
        for (int i = 0; i < filters.size(); ++i)
            if (auto* f = filters.getObjectPointer (i))
                f->scaleSizeProperties (factor);
    }

    int GraphManager::clearPinAndFilterExports()
    {
        for (int i = 0; i < filters.size(); ++i)
        {
            auto* f = filters.getObjectPointer (i);

            if (f == nullptr)
                continue;

            f->setSourceOrGeneratorExportMode (0);
            f->setSourceOrGeneratorExportedName ({});

            // Both calls fill the same array, so getOutputPins() has to append and not replace.
            juce::Array<Pin*> pins;
            f->getInputPins (pins);
            f->getOutputPins (pins);

            for (auto* pin : pins)
            {
                pin->setExported (false);
                pin->setExportedName ({});
            }
        }

        return GraphErrorCode::ok;
    }

    // Clears only the export flag; the alternative names stay until resetAlternativeNames().
    int GraphManager::unexportAllProperties()
    {
        for (int i = 0; i < filters.size(); ++i)
        {
            if (auto* f = filters.getObjectPointer (i))
            {
                juce::Array<Property*> properties;
                f->getProperties (&properties, false);

                for (auto* p : properties)
                    p->setExported (false);
            }
        }

        return GraphErrorCode::ok;
    }

    int GraphManager::resetAlternativeNames()
    {
        for (int i = 0; i < filters.size(); ++i)
        {
            if (auto* f = filters.getObjectPointer (i))
            {
                juce::Array<Property*> properties;
                f->getProperties (&properties, false);

                // The default is the property's own name, not an empty string.
                for (auto* p : properties)
                    p->setAltName (p->getName());
            }
        }

        return GraphErrorCode::ok;
    }
}
