/*
 * Presents part of a larger property set as a set of its own: one group of an owner's properties,
 * or one layer of a result filter. Reads go straight through to the wrapped object, so callers get
 * its live properties or copies of them. Writes take the values that match by name and hand them
 * back to the object that holds each property. The layer wrapper also keeps copies of the layer's
 * properties in its own list and refreshes them after an update. Both return 2 when the list or
 * descriptor they are given is null.
 */
#include "ui/properties/PropertyWrappers.h"
#include "model/FilterInfo.h"
#include "model/PropertyChangeContext.h"
#include "document/Object.h"
#include "model/result/PostProcessing.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    namespace
    {
        /** Copies of the group's properties among the owner's (its own, its source's, its
            post-processing's: the owner lists them all); each copy keeps its owner. */
        int cloneGroup (HasProperties& owner, juce::OwnedArray<Property>& out, int groupId, bool onlyListed)
        {
            // The owner lists raw pointers that stay its own; the clones go to out, which deletes
            // them. The code returned is the owner's, even when no property is in the group.
            juce::Array<Property*> all;
            const int code = owner.getProperties (&all, onlyListed);
            for (auto* p : all)
                if (p->getGroupId() == groupId)
                    out.add (p->clone().release());
            return code;
        }

        /** The set that holds the property itself: a scene object lists its source's and its
            post-processing's properties with its own. */
        HasProperties* findHolder (HasProperties& owner, Property* property)
        {
            // Only an Object can have other holders. Whatever neither its source nor its
            // post-processing lists is taken to belong to the owner itself.
            juce::Array<HasProperties*> candidates;
            if (auto* object = dynamic_cast<Object*> (&owner))
            {
                if (auto* source = object->getSourceFilter())
                    candidates.add (source);
                if (auto* result = object->getResultFilter())
                    if (auto* post = result->getPostProcessing())
                        candidates.add (post);
            }
            for (auto* c : candidates)
            {
                // The match is by pointer, not by name, so a source and its object may use the
                // same property name without being mixed up.
                juce::Array<Property*> listed;
                c->getProperties (&listed, false);
                if (listed.contains (property))
                    return c;
            }
            return &owner;
        }

        /** Hands each holder of the group's properties the values that belong to it. */
        int applyGroup (HasProperties& owner, const juce::OwnedArray<Property>& values, PropertyChangeContext* context,
                        int groupId)
        {
            // First sorts the values by holder, then updates each holder once with its whole list,
            // so that several values for one source arrive as one change.
            juce::Array<Property*> all;
            owner.getProperties (&all, false);
            std::map<HasProperties*, juce::OwnedArray<Property>> perOwner;
            for (auto* p : all)
            {
                if (p->getGroupId() != groupId)
                    continue;
                // Values are matched by alternative name only. A property of the group without a
                // value in the list is left out and so stays as it is.
                const int j = Property::findPropertyIndexByName (values, p->getAltName(), Property::byAltName);
                // The caller keeps its values; the per-holder lists delete what they hold, so they
                // need clones.
                if (j >= 0)
                    perOwner[findHolder (owner, p)].add (values[j]->clone().release());
            }
            int result = 0;
            for (auto& [holder, list] : perOwner)
            {
                // The object's own list, not the whole listing it answers with.
                auto* own = dynamic_cast<ObjectWithProperties*> (holder);
                const int code = holder == &owner && own != nullptr ? own->ObjectWithProperties::updatePropertiesFrom (&list, context)
                                                                    : holder->updatePropertiesFrom (&list, context);
                // A failing holder does not stop the others. With several failures the last one's
                // code is returned, and the map goes by address, so which one is last is not
                // fixed.
                if (code != 0)
                    result = code;
            }
            return result;
        }
    }

    //==============================================================================
    PropertyGroupWrapper::PropertyGroupWrapper (HasProperties* o, int id, const juce::String& text, const juce::Uuid& groupUuid)
        : ownerObject (o != nullptr ? o->getObject() : nullptr), owner (o), groupId (id), caption (text)
    {
        setGlobalId (groupUuid);
    }

    PropertyGroupWrapper::~PropertyGroupWrapper() = default;

    int PropertyGroupWrapper::getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed)
    {
        if (array == nullptr || owner == nullptr)
            return 2;
        return cloneGroup (*owner, *array, groupId, onlyListed);
    }

    int PropertyGroupWrapper::getProperties (juce::Array<Property*>* array, bool onlyListed)
    {
        if (array == nullptr || owner == nullptr)
            return 2;
        // The array receives the owner's live properties, not copies: they must not be deleted,
        // and writing to one changes the owner.
        juce::Array<Property*> all;
        const int code = owner->getProperties (&all, onlyListed);
        for (auto* p : all)
            if (p->getGroupId() == groupId)
                array->add (p);
        return code;
    }

    int PropertyGroupWrapper::cloneChainedProperties (juce::OwnedArray<Property>* array)
    {
        if (array == nullptr || owner == nullptr)
            return 2;
        // The copies cover listed properties only, unlike getPropertiesLocked(), where the caller
        // chooses.
        return cloneGroup (*owner, *array, groupId, true);
    }

    int PropertyGroupWrapper::getChainedProperties (juce::Array<Property*>* array)
    {
        return getProperties (array, true);
    }

    int PropertyGroupWrapper::updatePropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        if (values == nullptr || owner == nullptr)
            return 2;
        return applyGroup (*owner, *values, context, groupId);
    }

    int PropertyGroupWrapper::updateChainedPropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        return updatePropertiesFrom (values, context);
    }

    int PropertyGroupWrapper::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return 2;
        // The owner fills the descriptor first and the caption then replaces the name; the other
        // way round the owner's name would show. Without an owner the caption is still set and the
        // result is 0.
        const int code = owner != nullptr ? owner->getDescriptor (descriptor) : 0;
        descriptor->name = caption;
        return code;
    }

    bool PropertyGroupWrapper::allowsRealtimeSliders()      { return owner != nullptr && owner->allowsRealtimeSliders(); }
    int PropertyGroupWrapper::getObjectTraits()             { return owner != nullptr ? owner->getObjectTraits() : 0; }

    void PropertyGroupWrapper::propertiesApplied (PropertyChangeContext* context)
    {
        if (owner != nullptr)
            owner->propertiesApplied (context);
    }

    Property* PropertyGroupWrapper::getPropertyByName (const juce::String& altName)
    {
        return owner != nullptr ? owner->getPropertyByName (altName) : nullptr;
    }

    bool PropertyGroupWrapper::supportsRealtime (const juce::String& propertyName)
    {
        // Asks the owner's other interface by a cross cast. A null owner gives a null result too,
        // so both cases end in false.
        auto* rt = dynamic_cast<ISupportsRealtimeSliders*> (owner);
        return rt != nullptr && rt->supportsRealtime (propertyName);
    }

    //==============================================================================
    PropertySetWrapper::PropertySetWrapper (ResultFilter* f, int l) : filter (f), layer (l)
    {
        // The local array deletes its copies when the constructor ends, so the set is given clones
        // of them. The virtual call runs this class's version even if a subclass overrides it.
        juce::OwnedArray<Property> copies;
        getPropertiesLocked (&copies, false);
        for (auto* p : copies)
            addProperty (p->clone());
    }

    PropertySetWrapper::~PropertySetWrapper() = default;

    InputPin* PropertySetWrapper::getLayerPin() const
    {
        // Null without a filter. The callers use the filter only after getting a pin, so this one
        // test covers both, and a missing pin gives an empty list with code 0.
        return filter != nullptr ? filter->getInputPin (layer) : nullptr;
    }

    int PropertySetWrapper::getPropertiesLocked (juce::OwnedArray<Property>* array, bool)
    {
        if (array == nullptr)
            return 2;
        if (auto* pin = getLayerPin())
            filter->collectLayerPropertyCopies (pin, *array);
        return 0;
    }

    int PropertySetWrapper::getProperties (juce::Array<Property*>* array, bool)
    {
        if (array == nullptr)
            return 2;
        if (auto* pin = getLayerPin())
            filter->getLayerProperties (pin, *array);
        return 0;
    }

    int PropertySetWrapper::cloneChainedProperties (juce::OwnedArray<Property>* array)  { return getPropertiesLocked (array, false); }
    int PropertySetWrapper::getChainedProperties (juce::Array<Property*>* array)        { return getProperties (array, false); }

    int PropertySetWrapper::updateChainedPropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        return updatePropertiesFrom (values, context);
    }

    int PropertySetWrapper::updatePropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        if (values == nullptr)
            return 2;

        // These are the layer's live properties. Their order matters, since the position i is what
        // propertyChanged() turns into the filter's index.
        juce::Array<Property*> current;
        getProperties (&current, false);
        bool changed = false;

        for (int i = 0; i < current.size(); ++i)
        {
            auto* p = current.getUnchecked (i);
            const int j = Property::findPropertyIndexByName (*values, p->getName(), Property::byName | Property::byAltName);
            if (j < 0)
                continue;
            auto* v = values->getUnchecked (j);
            auto* pv = p->getValue();
            auto* vv = v->getValue();
            if (pv == nullptr || vv == nullptr)
                continue;

            // Flags and alternative texts are taken over whatever the change counters say, and
            // they do not count as a change: neither propertyChanged() nor the preset mark follows
            // from them alone.
            if (pv->getFlags() != vv->getFlags() || pv->getAltName() != vv->getAltName()
                 || pv->getAltDescription() != vv->getAltDescription())
            {
                pv->setFlags (vv->getFlags());
                pv->setAltName (vv->getAltName());
                pv->setAltDescription (vv->getAltDescription());
            }

            // Only a newer value is taken: a counter of 3 here against 5 in the list is assigned,
            // 5 against 5 is skipped. This keeps an unchanged copy from triggering the filter.
            if (p->getChangeCounter() < v->getChangeCounter())
            {
                // A value of another type is not assigned, though its flags and texts were already
                // taken above.
                if (p->getTypeId() != v->getTypeId())
                    continue;
                if (context != nullptr)
                    context->setDescription (p->getLabel());
                // The assignment comes before propertyChanged(), so that the filter finds the new
                // value when it is told.
                p->assignValueFrom (v);
                propertyChanged (i, context);
                changed = true;
            }
        }

        if (changed)
        {
            // Runs once for the whole list, however many values changed.
            propertiesUpdated (0);
            setAppliedPresetOrStyleModified (true);
        }

        // Rebuilds the wrapper's own copies from the layer, also when nothing was assigned,
        // because flags and texts may have changed. It must come after the loop, or the copies
        // would hold the old values.
        removeProperties (0, getNumProperties());
        juce::OwnedArray<Property> copies;
        getPropertiesLocked (&copies, false);
        for (auto* p : copies)
            addProperty (p->clone());
        return 0;
    }

    void PropertySetWrapper::propertyChanged (int index, PropertyChangeContext* context)
    {
        if (filter == nullptr)
            return;
        // The context is kept only during the filter's call, so that a notification coming back in
        // the meantime can reach it. It is cleared afterwards because the wrapper may outlive it.
        currentContext = context;
        juce::Array<Property*> current;
        getProperties (&current, false);
        // The filter counts properties across its layers. With eight per layer, index 3 of layer 2
        // becomes 3 + 8 * 2 = 19. This holds only while the layers have equally many properties.
        filter->layerPropertyChanged (index + current.size() * layer, this);
        currentContext = nullptr;
    }

    void PropertySetWrapper::layerPropertyNotification (int what, ILayerPropertyWrapper*)
    {
        // Counts a change on the context given to propertyChanged(). Outside that call
        // currentContext is null and the notification is ignored.
        if (what == 2 && currentContext != nullptr)
            currentContext->countChange();
    }

    int PropertySetWrapper::getDescriptor (FilterInfo* descriptor)
    {
        return filter != nullptr ? filter->getDescriptor (descriptor) : 2;
    }

    bool PropertySetWrapper::allowsRealtimeSliders()
    {
        return filter != nullptr && filter->allowsRealtimeSliders();
    }
}
