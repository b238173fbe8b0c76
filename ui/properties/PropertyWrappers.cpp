#include "ui/properties/PropertyWrappers.h"
#include "model/FilterInfo.h"
#include "model/PropertyChangeContext.h"

namespace quill
{
    namespace
    {
        /** Keeps the entries of `all` (owned) whose group is the id; deletes the others. */
        void keepGroup (juce::OwnedArray<Property>& all, juce::OwnedArray<Property>& out, int groupId)
        {
            while (! all.isEmpty())
            {
                std::unique_ptr<Property> p (all.removeAndReturn (0));
                if (p->getGroupId() == groupId)
                    out.add (p.release());
            }
        }

        /** Replaces the group's entries of the owner's list by copies of the values that match them. */
        void mergeGroupValues (juce::OwnedArray<Property>& merged, const juce::OwnedArray<Property>& values, int groupId)
        {
            for (int i = 0; i < merged.size(); ++i)
            {
                if (merged[i]->getGroupId() != groupId)
                    continue;
                const int j = Property::findPropertyIndexByName (values, merged[i]->getAltName(), Property::byAltName);
                if (j >= 0)
                    merged.set (i, values[j]->clone().release(), true);
            }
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
        juce::OwnedArray<Property> all;
        const int code = owner->getPropertiesLocked (&all, onlyListed);
        keepGroup (all, *array, groupId);
        return code;
    }

    int PropertyGroupWrapper::getProperties (juce::Array<Property*>* array, bool onlyListed)
    {
        if (array == nullptr || owner == nullptr)
            return 2;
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
        juce::OwnedArray<Property> all;
        const int code = owner->cloneChainedProperties (&all);
        keepGroup (all, *array, groupId);
        return code;
    }

    int PropertyGroupWrapper::getChainedProperties (juce::Array<Property*>* array)
    {
        if (array == nullptr || owner == nullptr)
            return 2;
        juce::Array<Property*> all;
        const int code = owner->getChainedProperties (&all);
        for (auto* p : all)
            if (p->getGroupId() == groupId)
                array->add (p);
        return code;
    }

    int PropertyGroupWrapper::updatePropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        if (values == nullptr || owner == nullptr)
            return 2;
        juce::OwnedArray<Property> merged;
        owner->getPropertiesLocked (&merged, false);
        mergeGroupValues (merged, *values, groupId);
        return owner->updatePropertiesFrom (&merged, context);
    }

    int PropertyGroupWrapper::updateChainedPropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context)
    {
        if (values == nullptr || owner == nullptr)
            return 2;
        juce::OwnedArray<Property> merged;
        owner->cloneChainedProperties (&merged);
        mergeGroupValues (merged, *values, groupId);
        return owner->updateChainedPropertiesFrom (&merged, context);
    }

    int PropertyGroupWrapper::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return 2;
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
        auto* rt = dynamic_cast<ISupportsRealtimeSliders*> (owner);
        return rt != nullptr && rt->supportsRealtime (propertyName);
    }

    //==============================================================================
    PropertySetWrapper::PropertySetWrapper (ResultFilter* f, int l) : filter (f), layer (l)
    {
        juce::OwnedArray<Property> copies;
        getPropertiesLocked (&copies, false);
        for (auto* p : copies)
            addProperty (p->clone());
    }

    PropertySetWrapper::~PropertySetWrapper() = default;

    InputPin* PropertySetWrapper::getLayerPin() const
    {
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

            if (pv->getFlags() != vv->getFlags() || pv->getAltName() != vv->getAltName()
                 || pv->getAltDescription() != vv->getAltDescription())
            {
                pv->setFlags (vv->getFlags());
                pv->setAltName (vv->getAltName());
                pv->setAltDescription (vv->getAltDescription());
            }

            if (p->getChangeCounter() < v->getChangeCounter())
            {
                if (p->getTypeId() != v->getTypeId())
                    continue;
                if (context != nullptr)
                    context->setDescription (p->getLabel());
                p->assignValueFrom (v);
                propertyChanged (i, context);
                changed = true;
            }
        }

        if (changed)
        {
            propertiesUpdated (0);
            setAppliedPresetOrStyleModified (true);
        }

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
        currentContext = context;
        juce::Array<Property*> current;
        getProperties (&current, false);
        filter->layerPropertyChanged (index + current.size() * layer, this);
        currentContext = nullptr;
    }

    void PropertySetWrapper::layerPropertyNotification (int what, ILayerPropertyWrapper*)
    {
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
