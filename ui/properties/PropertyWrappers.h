#pragma once

#include "graph/result/ResultFilter.h"
#include "model/ObjectWithProperties.h"
#include "model/result/BitmapEditorInterfaces.h"

namespace quill
{
    /** What wraps another object as a property set of its own. */
    class IHasOwner
    {
    public:
        virtual ~IHasOwner() = default;
        /** The wrapped object. */
        virtual ObjectWithProperties* getOwner() = 0;
    };

    /** One property group of a scene object ("Image Info", "Pre-Processing", ...) shown as a
        property set of its own. Its global id is the group's id, so the page remembers the
        group's container looks across selections. */
    class PropertyGroupWrapper : public ObjectWithProperties,
                                 public ISupportsRealtimeSliders,
                                 public IHasOwner
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PropertyGroupWrapper>;

        PropertyGroupWrapper (HasProperties* owner, int groupId, const juce::String& caption, const juce::Uuid& groupUuid);
        ~PropertyGroupWrapper() override;

        int getGroupId() const noexcept             { return groupId; }
        HasProperties* getOwnerSet() const noexcept { return owner; }

        int getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed) override;
        int getProperties (juce::Array<Property*>* array, bool onlyListed) override;
        int cloneChainedProperties (juce::OwnedArray<Property>* array) override;
        int getChainedProperties (juce::Array<Property*>* array) override;
        /** The owner's properties with those of this group replaced by the values, applied to the owner. */
        int updatePropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context) override;
        int updateChainedPropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context) override;
        int getDescriptor (FilterInfo* descriptor) override;
        bool allowsRealtimeSliders() override;
        void declareProperties() override {}
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        void propertiesApplied (PropertyChangeContext* context) override;
        int getObjectTraits() override;
        Property* getPropertyByName (const juce::String& altName) override;
        bool isVisible() override                   { return true; }
        bool canCollapse() override                 { return true; }
        bool canExpand() override                   { return true; }
        bool canRemoveFromLayer() override          { return true; }

        bool supportsRealtime (const juce::String& propertyName) override;
        ObjectWithProperties* getOwner() override   { return ownerObject.get(); }

    private:
        ObjectWithProperties::Ptr ownerObject;
        HasProperties* owner;
        int groupId;
        juce::String caption;
    };

    /** One layer of a result filter (its eight properties "Blending Mode" to "Use alpha map")
        shown as a property set of its own. */
    class PropertySetWrapper : public ObjectWithProperties,
                               public IHasOwner,
                               private ILayerPropertyWrapper
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PropertySetWrapper>;

        PropertySetWrapper (ResultFilter* filter, int layer);
        ~PropertySetWrapper() override;

        ResultFilter* getResultFilter() const noexcept  { return filter.get(); }
        int getLayer() const noexcept                   { return layer; }

        int getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed) override;
        int getProperties (juce::Array<Property*>* array, bool onlyListed) override;
        int cloneChainedProperties (juce::OwnedArray<Property>* array) override;
        int getChainedProperties (juce::Array<Property*>* array) override;
        /** Takes newer values into the layer (matched by name); a change marks the applied
            preset or style modified. 2 for a null list. */
        int updatePropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context) override;
        int updateChainedPropertiesFrom (const juce::OwnedArray<Property>* values, PropertyChangeContext* context) override;
        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesChanged (PropertyChangeContext*) override {}
        void declareProperties() override {}
        int getDescriptor (FilterInfo* descriptor) override;
        bool allowsRealtimeSliders() override;
        ObjectWithProperties* getOwner() override       { return filter.get(); }

    private:
        void layerPropertyNotification (int what, ILayerPropertyWrapper* wrapper) override;
        InputPin* getLayerPin() const;

        ResultFilter::Ptr filter;
        int layer;
        PropertyChangeContext* currentContext = nullptr;
    };
}
