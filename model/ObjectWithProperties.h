#pragma once

#include "model/HasProperties.h"
#include "model/Property.h"
#include <atomic>

namespace quill
{
    /** The common base of everything whose settings are edited in a property panel and saved with
        a project or style: reference counting, an ordered list of named, typed properties guarded
        by a re-entrant property lock, change notification, the "propertySets" XML form of the
        values, a random global identifier and the identifier of the preset or style last applied.

        Properties are declared once (declarePropertiesNow) and from then on the list only grows,
        except where an owner inserts and removes groups of its own (insertProperty, removeProperties).

        The saved form, written into the owner's element:
        @code
        <owner globalid="<32 hex digits>">
          <propertySets appliedpresetorstyle="<32 hex>" appliedpresetorstylemodified="0|1">
            <propertySet> <property .../> ... </propertySet>
          </propertySets>
        </owner>
        @endcode
        (the two applied-preset attributes only when an identifier is recorded).
    */
    class ObjectWithProperties : public juce::ReferenceCountedObject,
                                 public HasProperties,
                                 public NotifyPropertyChangedImpl
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ObjectWithProperties>;

        ObjectWithProperties();
        ~ObjectWithProperties() override;

        //==============================================================================
        /** Declares the properties (declareProperties); call once after construction. */
        virtual void declarePropertiesNow();

        /** Records the applied preset or style and its modified flag. */
        virtual void setAppliedPresetOrStyle (const juce::Uuid& id, bool modified = false);

        /** Called with 0 after an update from a list changed at least one value. */
        virtual void propertiesUpdated (int code);

        //==============================================================================
        int savePresetToXml (std::unique_ptr<juce::XmlElement>& out, const juce::String& presetName, int thumbnailSize) override;
        int applyPresetXml (const juce::XmlElement* element) override;
        void adaptToReferenceCanvasSize() override;
        void adaptToCanvasSize (int width, int height) override;
        int getPropertiesLocked (juce::OwnedArray<Property>* array, bool onlyListed) override;
        int getProperties (juce::Array<Property*>* array, bool onlyListed) override;
        int updatePropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context) override;
        bool validateProperties() override;
        int getKind() override;
        bool getPropertyImage (const juce::String& propertyName, std::unique_ptr<XImage>& image) override;
        int mapPropertyIndex (int index) override;
        void propertiesApplied (PropertyChangeContext* context) override;
        juce::Uuid getAppliedPresetOrStyleId() override;
        bool isAppliedPresetOrStyleModified() override;
        void setAppliedPresetOrStyleModified (bool modified) override;
        void clearAppliedPresetOrStyle() override;
        Property* getPropertyByName (const juce::String& altName) override;
        int cloneChainedProperties (juce::OwnedArray<Property>* array) override;
        int getChainedProperties (juce::Array<Property*>* array) override;
        int updateChainedPropertiesFrom (const juce::OwnedArray<Property>* list, PropertyChangeContext* context) override;
        HasProperties* getParentProperties() override;
        void visitInputFilter (IPinVisitor& visitor, int index) override;
        /** Null here; classes that offer actions answer themselves. */
        IFilterAction* asFilterAction() override;
        juce::Uuid getGlobalId() override;
        juce::String getNoPropertiesText() override;
        bool isVisible() override;
        int indexOfProperty (const Property* property) override;
        bool allowsRealtimeSliders() override;
        bool canCollapse() override;
        bool canExpand() override;
        ObjectWithProperties* getObject() override;
        bool canRemoveFromLayer() override;
        int getObjectTraits() override;

        //==============================================================================
        /** A new random global id (for duplicated objects). */
        void regenerateGlobalId();
        void setGlobalId (const juce::Uuid& id);

        int getNumProperties() const;

        /** The property at that position, or null. */
        Property* getProperty (int index) const;

        /** Position of the first property whose name equals the text (letters A to Z in any
            case), -1 when none. */
        int indexOfPropertyNamed (const juce::String& name) const;

        /** The value of the first property found by alternative name (flag bit 1) or, failing
            that, by name (bit 2); null when neither bit is set or nothing matches. */
        static FilterPropertyCommon* findPropertyValue (const juce::Array<Property*>& list, const juce::String& text, int flags);
        static FilterPropertyCommon* findPropertyValue (const juce::OwnedArray<Property>& list, const juce::String& text, int flags);

        /** Writes "globalid" and the "propertySets" child into the element; 2 for null. */
        int savePropertiesToXml (juce::XmlElement* element) const;

        /** Reads them back; 2 for null, else the result of the last property read (0 when none). */
        int loadPropertiesFromXml (const juce::XmlElement* element);

        /** The lock that guards the property list. */
        juce::CriticalSection& getPropertyLock() const noexcept   { return *propertyLock; }

        /** Compares two texts ignoring the case of the letters A to Z only. */
        static bool equalsIgnoringAsciiCase (const juce::String& a, const juce::String& b) noexcept;

    protected:
        /** Appends a property to the list (declareProperties does this) and returns it. */
        Property* addProperty (std::unique_ptr<Property> property);
        Property* addProperty (Property* property);

        /** Inserts a property at the position (appended when the position is outside the list)
            and returns it. Objects whose properties come in groups that come and go (the result
            filter's layers) use this and removeProperties; everything else only appends. */
        Property* insertProperty (int index, std::unique_ptr<Property> property);

        /** Deletes the properties at start .. start + count - 1 (clipped to the list). */
        void removeProperties (int start, int count);

        /** Lets the property list share another lock (a filter points it at its own). The lock
            must outlive this object. */
        void setPropertyLock (juce::CriticalSection& lock) noexcept   { propertyLock = &lock; }

    private:
        /** The chain from the farthest property parent to this object; stops at a repeat. */
        juce::Array<HasProperties*> getPropertyChain();

        /** A change of the list (under the property lock): waits for the readers inside
            getProperty to leave and keeps new ones out until it is done. */
        struct ListChange
        {
            explicit ListChange (const ObjectWithProperties& o);
            ~ListChange();
            const ObjectWithProperties& owner;
        };

        juce::OwnedArray<Property> properties;
        mutable std::atomic<int> listReaders { 0 };
        mutable std::atomic<bool> listChanging { false };
        juce::CriticalSection ownLock;
        juce::CriticalSection* propertyLock = &ownLock;
        juce::Uuid appliedPresetOrStyle { juce::Uuid::null() };
        bool appliedPresetOrStyleModified = false;
        juce::Uuid globalId;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectWithProperties)
    };
}
