#pragma once

#include "model/ILockablePropertyGroup.h"
#include "model/ObjectWithProperties.h"
#include "ui/editor/IPropertySet.h"

namespace quill
{
    class PropertyChangeContext;
    class ToolPropertiesModel;

    /** What a titled group of settings tells the properties widget about itself. */
    class IHasTitle
    {
    public:
        virtual ~IHasTitle() = default;
        virtual juce::String getTitle() = 0;
        /** The widget marks each group shown or not before it lays the groups out. */
        virtual void setShown (bool shouldBeShown) = 0;
        virtual bool isShown() = 0;
    };

    /** Converts a brush size carried from one image to another. */
    class IBrushSizeConverter
    {
    public:
        virtual ~IBrushSizeConverter() = default;
        virtual float convert (float size) = 0;
    };

    /** Scales brush sizes by the ratio of the smaller sides of the target and the source image. */
    class BrushSizeConverter : public IBrushSizeConverter
    {
    public:
        BrushSizeConverter (int targetWidth, int targetHeight, int sourceWidth, int sourceHeight) noexcept
            : targetWidth (targetWidth), targetHeight (targetHeight), sourceWidth (sourceWidth), sourceHeight (sourceHeight) {}

        /** Unchanged when the source has no size. */
        float convert (float size) override;

    private:
        int targetWidth, targetHeight, sourceWidth, sourceHeight;
    };

    /** One chooser picture of an image-list row: its value, name, untranslated caption and the
        interface image it shows. */
    struct ToolImageListItem
    {
        int value;
        const char* name;
        const char* caption;
        const char* imageName;
    };

    //==============================================================================
    /** A titled, lockable group of tool settings: the rows of one block of the painting editor's
        property panel, and the keys it writes into and reads from a tool's settings.

        The owning model creates a group, then calls declarePropertiesNow once. Every setter of a
        concrete group stores a differing value, counts the change and notifies (enumeration
        setters notify always); notification goes to the group's change listeners with the name
        of the property, empty for an index outside the list.
    */
    class ToolPropertySet : public ObjectWithProperties,
                            public IHasTitle,
                            public ILockablePropertyGroup
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ToolPropertySet>;

        explicit ToolPropertySet (const juce::String& title);
        ~ToolPropertySet() override;

        /** Writes the group's own keys (nothing by default); with captions, each key's caption. */
        virtual void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions);
        /** Reads the group's own keys (nothing by default). */
        virtual void loadSettings (IPropertySet& settings);

        //==============================================================================
        juce::String getTitle() override                 { return title; }
        void setShown (bool shouldBeShown) override      { shown = shouldBeShown; }
        bool isShown() override                          { return shown; }

        /** Nothing: a locked group only keeps its values when settings are loaded. */
        void lockChanged (bool isNowLocked) override     { juce::ignoreUnused (isNowLocked); }

        //==============================================================================
        void propertyChanged (int index, PropertyChangeContext* context) override;
        void propertiesChanged (PropertyChangeContext* context) override;
        int getDescriptor (FilterInfo* descriptor) override;

        /** The position of the property of that name, -1 when none. */
        int indexOfNamed (const juce::String& name) const;

        /** Whether a row may be edited (a visual guide's opacity is not while guides are off). */
        void setPropertyEnabled (const juce::String& name, bool shouldBeEnabled);
        bool isPropertyEnabled (const juce::String& name) const;

        /** Value helpers for the named property; 0 / false / empty for a missing or other kind. */
        int getInt (const juce::String& name) const;
        float getFloat (const juce::String& name) const;
        bool getBool (const juce::String& name) const;
        juce::Colour getColour (const juce::String& name) const;
        /** The selected value of an enumeration (0 with no selection). */
        int getSelectedValue (const juce::String& name) const;

    protected:
        //==============================================================================
        Property* declareInt (const juce::String& name, const juce::String& caption, int initial, int minimum, int maximum, bool visible = true);
        Property* declareFloat (const juce::String& name, const juce::String& caption, float initial, float minimum, float maximum,
                                bool visible = true, bool sizeDependent = false);
        Property* declareBool (const juce::String& name, const juce::String& caption, bool initial, bool visible = true);
        Property* declareColour (const juce::String& name, const juce::String& caption, juce::Colour initial,
                                 bool visible = true, const juce::String& description = {});
        /** Items as (name, caption, value); the caption is translated. */
        Property* declareEnum (const juce::String& name, const juce::String& caption, const juce::String& description,
                               std::initializer_list<EnumItem> items, int selectedIndex, bool visible = true);
        /** An int row shown as a row of pictures: the registry entry (kind, name, image row) is
            filled with the items once per run, its thumbnails 50 x 67. */
        Property* declareImageList (const juce::String& name, const juce::String& caption, int editorKind,
                                    int initial, int minimum, int maximum, std::initializer_list<ToolImageListItem> items);

        //==============================================================================
        /** The setter pattern: a differing value is stored and counted, then propertyChanged. */
        void setIntValue (Property* property, int value);
        void setFloatValue (Property* property, float value);
        void setBoolValue (Property* property, bool value);
        void setColourValue (Property* property, juce::Colour value);
        /** Selects the first item of that value (none: -1) and always notifies. */
        void selectEnumValue (Property* property, int value);

        /** Selects without notifying. */
        static void selectEnumValueQuietly (Property* property, int value);

        /** Notifies the change of that property (by its position). */
        void notifyChangeOf (Property* property, PropertyChangeContext* context = nullptr);

        /** Records a caption for a key when a captions map is given. */
        static void addCaption (juce::StringPairArray* captions, const juce::String& key, const juce::String& caption);

    private:
        juce::String title;
        bool shown = true;
        juce::StringArray disabledProperties;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolPropertySet)
    };

    //==============================================================================
    /** Hears about a tool model's groups and values. */
    class IToolPropertiesModelListener
    {
    public:
        virtual ~IToolPropertiesModelListener() = default;
        /** The set of groups (or which are visible) changed. */
        virtual void groupsChanged (ToolPropertiesModel* model)      { juce::ignoreUnused (model); }
        virtual void propertyChanged (ToolPropertiesModel* model, const juce::String& propertyName, PropertyChangeContext* context)
        {
            juce::ignoreUnused (model, propertyName, context);
        }
        /** A brush was chosen (from loaded settings). */
        virtual void brushSelectionChanged (ToolPropertiesModel* model, int brushType, const juce::String& category, const juce::String& item)
        {
            juce::ignoreUnused (model, brushType, category, item);
        }
    };

    //==============================================================================
    /** The settings of one painting tool: its groups (own ones and groups shared by several tools,
        such as tablet pressure and visual guides), listeners, and the exchange with settings. */
    class ToolPropertiesModel : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ToolPropertiesModel>;

        /** Retains each shared group (null entries are skipped). */
        ToolPropertiesModel (const juce::String& name, const juce::Array<ToolPropertySet*>& sharedGroups);
        ~ToolPropertiesModel() override;

        virtual void getPropertySets (juce::Array<HasProperties*>& sets) = 0;
        /** The groups the panel shows; all groups by default. */
        virtual void getVisiblePropertySets (juce::Array<HasProperties*>& sets)   { getPropertySets (sets); }
        virtual void saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions) = 0;
        virtual void loadSettings (IPropertySet& settings, PropertyChangeContext* context, IBrushSizeConverter* converter)
        {
            juce::ignoreUnused (settings, context, converter);
        }
        virtual void getJitterGroups (juce::Array<HasProperties*>& sets)           { juce::ignoreUnused (sets); }
        virtual bool hasBrushGroups()                                              { return false; }
        virtual bool isBrushLocked()                                               { return false; }

        //==============================================================================
        /** Ignored when already present. */
        void addListener (IToolPropertiesModelListener* listener);
        void removeListener (IToolPropertiesModelListener* listener);

        void notifyGroupsChanged();
        void notifyPropertyChanged (const juce::String& propertyName, PropertyChangeContext* context);
        void notifyBrushSelection (int brushType, const juce::String& category, const juce::String& item);

        /** The first property of that name in the groups, in order, and its group; null (the out
            group untouched) when none has it. */
        Property* findProperty (const juce::String& name, HasProperties*& group);
        /** The float value of that property (0 when none or of another kind). */
        float getFloatValue (const juce::String& name);
        /** The int value, or the selected value of an enumeration, else 0. */
        int getIntValue (const juce::String& name);

        const juce::String& getName() const noexcept     { return name; }
        int getMode() const noexcept                     { return mode; }
        void setMode (int newMode) noexcept              { mode = newMode; }
        bool isCloningLocked() const noexcept            { return cloningLocked; }
        void setCloningLocked (bool locked) noexcept     { cloningLocked = locked; }

        /** How many properties views show the model now; a view counts itself in and out, and
            the painting editor starts the count afresh when its palette goes (never below 0). */
        int getNumAttachedViews() const noexcept         { return attachedViews; }
        void attachView() noexcept                       { ++attachedViews; }
        void detachView() noexcept                       { attachedViews = juce::jmax (0, attachedViews - 1); }
        void resetAttachedViews() noexcept               { attachedViews = 0; }

        const juce::ReferenceCountedArray<ToolPropertySet>& getSharedGroups() const noexcept { return sharedGroups; }

    private:
        juce::Array<IToolPropertiesModelListener*> listeners;
        juce::String name;
        int mode = 0;
        juce::ReferenceCountedArray<ToolPropertySet> sharedGroups;
        bool cloningLocked = false;
        int attachedViews = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolPropertiesModel)
    };

    //==============================================================================
    /** A model that owns groups and hears their changes and its shared groups' changes, which it
        forwards to its own listeners. It takes its listener off every group when destroyed: a
        shared group outlives the models that show it. */
    class ListeningToolPropertiesModel : public ToolPropertiesModel,
                                         public IPropertyChangeListener
    {
    public:
        ListeningToolPropertiesModel (const juce::String& name, const juce::Array<ToolPropertySet*>& sharedGroups);
        ~ListeningToolPropertiesModel() override;

        /** The own groups, then the shared groups. */
        void getPropertySets (juce::Array<HasProperties*>& sets) override;

        /** Forwards to notifyPropertyChanged. */
        void propertyChanged (HasProperties* source, const juce::String& propertyName, PropertyChangeContext* context) override;

    protected:
        /** Retains the group, declares its properties and listens to it; returns it. */
        template <typename GroupType>
        GroupType* addOwnGroup (GroupType* group)
        {
            adoptGroup (group);
            return group;
        }

        /** Every shared group's saveSettings, then loadSettings. */
        void saveSharedGroups (IPropertySet& settings, int ignored, juce::StringPairArray* captions);
        void loadSharedGroups (IPropertySet& settings);

    private:
        void adoptGroup (ToolPropertySet* group);

        juce::ReferenceCountedArray<ToolPropertySet> ownGroups;
    };

    //==============================================================================
    /** The shape of the small tools' models: one own group, listed as the model's property set. */
    template <typename GroupType>
    class OneGroupToolPropertiesModel : public ListeningToolPropertiesModel
    {
    public:
        explicit OneGroupToolPropertiesModel (const juce::String& name)
            : ListeningToolPropertiesModel (name, {}), group (addOwnGroup (new GroupType()))
        {
        }

        GroupType* getGroup() const noexcept   { return group; }

    private:
        GroupType* group;
    };
}
