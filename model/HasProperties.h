#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    struct FilterInfo;
    class IFilterAction;
    class IPinVisitor;
    class ObjectWithProperties;
    class Property;
    class PropertyChangeContext;
    class XImage;

    /** The property interface of everything whose settings a property panel edits: filters,
        scene objects, post-processing settings, alpha maps and the painting editor's property
        sets. ObjectWithProperties implements the common behaviour; the owning subsystems override
        what they need.

        Result codes: 0 success, 2 for a null argument.
    */
    class HasProperties
    {
    public:
        virtual ~HasProperties() = default;

        /** Writes a "filterPropertyPreset" element into `out` (which must be empty). */
        virtual int savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName,
                                     int thumbnailSize) = 0;
        /** Applies a preset element. */
        virtual int applyPresetXml (const juce::XmlElement* element) = 0;
        /** Scales size-dependent properties to the reference canvas size. */
        virtual void adaptToReferenceCanvasSize() = 0;
        /** Scales size-dependent properties from a canvas of the given size to the current one. */
        virtual void adaptToCanvasSize (int width, int height) = 0;

        /** Appends copies (owned by the caller) of the properties, only the listed ones when asked,
            under the property lock. */
        virtual int getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed) = 0;
        /** Appends the properties themselves. */
        virtual int getProperties (juce::Array<Property*>* array, bool onlyListed) = 0;
        /** Takes newer values (higher change counter) from another list, matched by alternative name. */
        virtual int updatePropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context) = 0;
        virtual bool validateProperties() = 0;

        /** Creates the properties; run once after construction through declarePropertiesNow. */
        virtual void declareProperties() = 0;
        /** One property (by index) has a new value. */
        virtual void propertyChanged (int index, PropertyChangeContext* context) = 0;
        /** Called once after a batch of changes. */
        virtual void propertiesChanged (PropertyChangeContext* context) = 0;

        /** FilterKind: 0 source, 1 generator, 2 filter, 4 complex filter, 5 result filter, 6 other. */
        virtual int getKind() = 0;
        /** Replaces `image` by a picture for the named property; false when there is none. */
        virtual bool getPropertyImage (const juce::String& propertyName, std::unique_ptr<XImage>& image) = 0;
        virtual int getDescriptor (FilterInfo* descriptor) = 0;
        virtual int mapPropertyIndex (int index) = 0;
        /** Called after a panel applied a change. */
        virtual void propertiesApplied (PropertyChangeContext* context) = 0;

        virtual juce::Uuid getAppliedPresetOrStyleId() = 0;
        virtual bool isAppliedPresetOrStyleModified() = 0;
        virtual void setAppliedPresetOrStyleModified (bool modified) = 0;
        virtual void clearAppliedPresetOrStyle() = 0;

        /** The first property whose alternative name equals the text (letters A to Z in any case). */
        virtual Property* getPropertyByName (const juce::String& altName) = 0;
        /** Copies of the effective properties of the object and its property parents. */
        virtual int cloneChainedProperties (juce::OwnedArray<Property>* array) = 0;
        /** The same with the properties themselves. */
        virtual int getChainedProperties (juce::Array<Property*>* array) = 0;
        /** Takes newer values from a list made by cloneChainedProperties. */
        virtual int updateChainedPropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context) = 0;
        /** The property set whose properties this one inherits, or null. */
        virtual HasProperties* getParentProperties() = 0;

        /** Hands the visitor the output pin at the index (the pin subsystem defines the visitor). */
        virtual void visitInputFilter (IPinVisitor& visitor, int index) = 0;
        /** The object as IFilterAction when it offers actions, else null. */
        virtual IFilterAction* asFilterAction() = 0;
        virtual juce::Uuid getGlobalId() = 0;
        /** " has no properties.", translated. */
        virtual juce::String getNoPropertiesText() = 0;

        virtual bool isVisible() = 0;
        /** Position of that property in the list, -1 when absent. */
        virtual int indexOfProperty (const Property* property) = 0;
        virtual bool allowsRealtimeSliders() = 0;
        virtual bool canCollapse() = 0;
        virtual bool canExpand() = 0;
        /** The full object behind the interface. */
        virtual ObjectWithProperties* getObject() = 0;
        virtual bool canRemoveFromLayer() = 0;
        /** A bit mask of traits (scene objects and alpha maps answer their own; 0 otherwise). */
        virtual int getObjectTraits() = 0;

        /** The trait of a set whose changes leave the property pane's preview running (the
            alpha map's: restarting the pane for every mask stroke would only flicker). */
        static constexpr int keepsPanePreviewTrait = 1 << 17;
    };

    //==============================================================================
    /** A listener of property changes. */
    class IPropertyChangeListener
    {
    public:
        virtual ~IPropertyChangeListener() = default;

        /** A property of `source` (named by its alternative name) has changed. */
        virtual void propertyChanged (HasProperties* source, const juce::String& propertyName,
                                      PropertyChangeContext* context) = 0;

        /** A request that one listener may handle; the default leaves it unhandled. */
        virtual void handlePropertyChange (HasProperties* source, const juce::String& propertyName, bool& handled)
        {
            juce::ignoreUnused (source, propertyName);
            handled = false;
        }
    };

    /** The notifying side of property changes. */
    class INotifyPropertyChanged
    {
    public:
        virtual void addListener (IPropertyChangeListener* listener) = 0;
        virtual void removeListener (IPropertyChangeListener* listener) = 0;
        virtual void notifyPropertyChanged (HasProperties* source, const juce::String& propertyName,
                                            PropertyChangeContext* context) = 0;
        virtual ~INotifyPropertyChanged() = default;
        virtual void notifyUntilHandled (HasProperties* source, const juce::String& propertyName, bool& handled) = 0;
    };

    /** The listener list of property-change notification, in the order listeners were added.
        Notification runs synchronously on the calling thread (the message thread). */
    class NotifyPropertyChangedImpl : public INotifyPropertyChanged
    {
    public:
        NotifyPropertyChangedImpl() = default;
        ~NotifyPropertyChangedImpl() override = default;

        /** Adds the listener unless it is already there. */
        void addListener (IPropertyChangeListener* listener) override;
        void removeListener (IPropertyChangeListener* listener) override;

        /** Calls every listener in order; the count is read afresh before each call, and listeners
            may remove themselves without the next one missing the call. */
        void notifyPropertyChanged (HasProperties* source, const juce::String& propertyName,
                                    PropertyChangeContext* context) override;

        /** Calls the listeners in order until one sets the handled flag. */
        void notifyUntilHandled (HasProperties* source, const juce::String& propertyName, bool& handled) override;

        int getNumListeners() const noexcept { return listeners.size(); }

    private:
        juce::Array<IPropertyChangeListener*> listeners;
    };
}
