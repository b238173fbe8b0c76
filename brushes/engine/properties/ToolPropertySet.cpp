/*
 * Implements groups of named tool properties and the models that present several groups to
 * listeners. A declare method builds a typed property, getters look it up by name, and setters
 * take the pointer that declaring returned. A changed value travels from the setter through
 * notifyChangeOf to the virtual propertyChanged, which turns the index into a name and tells the
 * group's listeners; a listening model passes that name on to its own listeners. Models search
 * their groups in the order getPropertySets lists them.
 */
#include "brushes/engine/properties/ToolPropertySet.h"

#include "foundation/InterfaceImages.h"
#include "foundation/XImage.h"
#include "model/FilterInfo.h"
#include "model/PropertyRegistry.h"

namespace quill
{
    // Scales by the ratio of the shorter sides, so the size follows the limiting dimension. From
    // 400 x 300 to 900 x 800, a size of 30 becomes 30 x 800 / 300 = 80. A source side of 0 returns
    // the size unchanged, which also avoids dividing by zero.
    float BrushSizeConverter::convert (float size)
    {
        if (sourceWidth == 0 || sourceHeight == 0)
            return size;

        return size * (float) juce::jmin (targetWidth, targetHeight) / (float) juce::jmin (sourceWidth, sourceHeight);
    }

    //==============================================================================
    ToolPropertySet::ToolPropertySet (const juce::String& t) : title (t) {}
    ToolPropertySet::~ToolPropertySet() = default;

    // The default writes nothing; a group with settings to store overrides this.
    void ToolPropertySet::saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        juce::ignoreUnused (settings, ignored, captions);
    }

    void ToolPropertySet::loadSettings (IPropertySet& settings)
    {
        juce::ignoreUnused (settings);
    }

    // Overrides can react to a change here before or after listeners hear of it. An index without
    // a property is announced with an empty name.
    void ToolPropertySet::propertyChanged (int index, PropertyChangeContext* context)
    {
        auto* property = getProperty (index);
        notifyPropertyChanged (this, property != nullptr ? property->getName() : juce::String(), context);
    }

    void ToolPropertySet::propertiesChanged (PropertyChangeContext* context)
    {
        juce::ignoreUnused (context);
    }

    int ToolPropertySet::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor != nullptr)
        {
            // The description is translated for display, while the name keeps the untranslated
            // title.
            descriptor->description = juce::translate (title);
            descriptor->name = title;
        }

        return 0;
    }

    // The comparison is exact and the first match wins, so with duplicate names the later property
    // cannot be reached by name.
    int ToolPropertySet::indexOfNamed (const juce::String& name) const
    {
        for (int i = 0; i < getNumProperties(); ++i)
            if (getProperty (i)->getName() == name)
                return i;

        return -1;
    }

    // Stores the names of disabled properties, so a property counts as enabled until it is
    // switched off. Nothing is announced here, and the name is not checked against the declared
    // ones.
    void ToolPropertySet::setPropertyEnabled (const juce::String& name, bool shouldBeEnabled)
    {
        if (shouldBeEnabled)
            disabledProperties.removeString (name);
        else
            disabledProperties.addIfNotAlreadyThere (name);
    }

    bool ToolPropertySet::isPropertyEnabled (const juce::String& name) const
    {
        return ! disabledProperties.contains (name);
    }

    namespace
    {
        // An unknown name passes -1 to getProperty, and the getters below depend on getting null
        // back for it.
        Property* findIn (const ToolPropertySet& set, const juce::String& name)
        {
            return set.getProperty (set.indexOfNamed (name));
        }
    }

    // An unknown name and a property of another type both give 0, so a misspelt name looks like a
    // real zero. The other getters follow the same pattern with their own neutral value.
    int ToolPropertySet::getInt (const juce::String& name) const
    {
        auto* p = findIn (*this, name);
        auto* typed = p != nullptr ? p->asIntProperty() : nullptr;
        return typed != nullptr ? typed->getValue() : 0;
    }

    float ToolPropertySet::getFloat (const juce::String& name) const
    {
        auto* p = findIn (*this, name);
        auto* typed = p != nullptr ? p->asFloatProperty() : nullptr;
        return typed != nullptr ? typed->getValue() : 0.0f;
    }

    bool ToolPropertySet::getBool (const juce::String& name) const
    {
        auto* p = findIn (*this, name);
        auto* typed = p != nullptr ? p->asBoolProperty() : nullptr;
        return typed != nullptr && typed->getValue();
    }

    juce::Colour ToolPropertySet::getColour (const juce::String& name) const
    {
        auto* p = findIn (*this, name);
        auto* typed = p != nullptr ? p->asColourProperty() : nullptr;
        return typed != nullptr ? typed->getValue() : juce::Colour();
    }

    // Returns the value attached to the chosen item, not its position in the list.
    int ToolPropertySet::getSelectedValue (const juce::String& name) const
    {
        auto* p = findIn (*this, name);
        auto* typed = p != nullptr ? p->asEnumProperty() : nullptr;
        return typed != nullptr ? typed->getValue().getSelectedValue() : 0;
    }

    //==============================================================================
    Property* ToolPropertySet::declareInt (const juce::String& name, const juce::String& caption, int initial, int mn, int mx, bool visible)
    {
        return addProperty (std::make_unique<Property> (Property::intType,
            new FilterProperty<int> (mn, mx, initial, name, {}, false, juce::translate (caption)), visible));
    }

    Property* ToolPropertySet::declareFloat (const juce::String& name, const juce::String& caption, float initial, float mn, float mx,
                                             bool visible, bool sizeDependent)
    {
        return addProperty (std::make_unique<Property> (Property::floatType,
            new FilterProperty<float> (mn, mx, initial, name, {}, sizeDependent, juce::translate (caption)), visible));
    }

    Property* ToolPropertySet::declareBool (const juce::String& name, const juce::String& caption, bool initial, bool visible)
    {
        return addProperty (std::make_unique<Property> (Property::boolType,
            new FilterProperty<bool> (false, true, initial, name, {}, false, juce::translate (caption)), visible));
    }

    // A colour has no meaningful lower or upper bound, so the initial colour fills all three
    // places.
    Property* ToolPropertySet::declareColour (const juce::String& name, const juce::String& caption, juce::Colour initial,
                                              bool visible, const juce::String& description)
    {
        return addProperty (std::make_unique<Property> (Property::colourType,
            new FilterProperty<juce::Colour> (initial, initial, initial, name, description, false, juce::translate (caption)), visible));
    }

    // The starting choice is given as an index, unlike selectEnumValue, which looks for an item's
    // value. It is set after the items have been added, since it refers to one of them.
    Property* ToolPropertySet::declareEnum (const juce::String& name, const juce::String& caption, const juce::String& description,
                                            std::initializer_list<EnumItem> items, int selectedIndex, bool visible)
    {
        EnumProperty value;
        for (auto& item : items)
            value.addItem (item.name, juce::translate (item.description), item.value);
        value.setSelected (selectedIndex);

        return addProperty (std::make_unique<Property> (Property::enumType,
            new FilterProperty<EnumProperty> (value, value, value, name, description, false,
                                              caption.isEmpty() ? juce::String() : juce::translate (caption)), visible));
    }

    // Declares an ordinary integer and describes its picture row in the registry. Without a
    // registry the property still works, but no row is set up.
    Property* ToolPropertySet::declareImageList (const juce::String& name, const juce::String& caption, int editorKind,
                                                 int initial, int mn, int mx, std::initializer_list<ToolImageListItem> items)
    {
        auto* property = declareInt (name, caption, initial, mn, mx);
        // Replaces the property's registry id with the editor kind, the same id the entry below is
        // filed under, so that the two belong together.
        property->setRegistryId (editorKind);

        if (auto* registry = PropertyRegistry::getInstance())
        {
            if (auto* entry = registry->getOrCreateItem (editorKind, name, PropertyRegistryItem::imageRow))
            {
                // The entry is found by editor kind and can outlast this set. Filling it when it
                // is empty keeps a second set of the same kind from adding the pictures again.
                if (entry->getNumImageListItems() == 0)
                {
                    for (auto& item : items)
                    {
                        // A picture that does not ship leaves its item without an image.
                        auto picture = loadInterfaceImage (item.imageName);
                        std::unique_ptr<XImage> image;
                        if (picture.isValid())
                            image = std::make_unique<XImage> (picture);

                        entry->addImageListItem (new ImageListItem (item.value, item.name, juce::translate (item.caption), image.get()));
                    }
                }

                entry->setThumbnailSize (50, 67);
            }
        }

        return property;
    }

    //==============================================================================
    void ToolPropertySet::notifyChangeOf (Property* property, PropertyChangeContext* context)
    {
        propertyChanged (property != nullptr ? indexOfProperty (property) : -1, context);
    }

    namespace
    {
        template <typename T, typename Typed>
        bool storeIfDifferent (Typed* typed, const T& value)
        {
            if (typed == nullptr || typed->getValue() == value)
                return false;

            typed->setValue (value);
            return true;
        }
    }

    // Does nothing for a null pointer, as the members are before declareProperties has run, or for
    // a property that is not an integer. The next three setters work alike.
    void ToolPropertySet::setIntValue (Property* property, int value)
    {
        if (property != nullptr && storeIfDifferent (property->asIntProperty(), value))
            notifyChangeOf (property);
    }

    void ToolPropertySet::setFloatValue (Property* property, float value)
    {
        if (property != nullptr && storeIfDifferent (property->asFloatProperty(), value))
            notifyChangeOf (property);
    }

    void ToolPropertySet::setBoolValue (Property* property, bool value)
    {
        if (property != nullptr && storeIfDifferent (property->asBoolProperty(), value))
            notifyChangeOf (property);
    }

    void ToolPropertySet::setColourValue (Property* property, juce::Colour value)
    {
        if (property != nullptr && storeIfDifferent (property->asColourProperty(), value))
            notifyChangeOf (property);
    }

    // Changes the choice without telling listeners, for callers that announce it themselves or do
    // not want it announced.
    void ToolPropertySet::selectEnumValueQuietly (Property* property, int value)
    {
        if (auto* typed = property != nullptr ? property->asEnumProperty() : nullptr)
        {
            // Works on a copy and hands it back through setValue, so the property receives the
            // complete new choice in one step.
            auto choice = typed->getValue();
            choice.selectByValue (value);
            typed->setValue (choice);
        }
    }

    // Notifies every time, even when the value was already selected or the property is null,
    // unlike the setters above.
    void ToolPropertySet::selectEnumValue (Property* property, int value)
    {
        selectEnumValueQuietly (property, value);
        notifyChangeOf (property);
    }

    // Callers that do not want captions pass null, so saving code can call this without checking
    // first.
    void ToolPropertySet::addCaption (juce::StringPairArray* captions, const juce::String& key, const juce::String& caption)
    {
        if (captions != nullptr)
            captions->set (key, juce::translate (caption));
    }

    //==============================================================================
    ToolPropertiesModel::ToolPropertiesModel (const juce::String& n, const juce::Array<ToolPropertySet*>& shared)
        : name (n)
    {
        for (auto* group : shared)
            if (group != nullptr)
                sharedGroups.add (group);
    }

    ToolPropertiesModel::~ToolPropertiesModel() = default;

    // A listener added twice is kept once, so it gets one call for each change and one removal is
    // enough.
    void ToolPropertiesModel::addListener (IToolPropertiesModelListener* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void ToolPropertiesModel::removeListener (IToolPropertiesModelListener* listener)
    {
        listeners.removeAllInstancesOf (listener);
    }

    void ToolPropertiesModel::notifyGroupsChanged()
    {
        // The size is read again on each turn, so the unchecked access stays in range if a
        // listener removes itself during the call. The two loops below rely on the same thing.
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->groupsChanged (this);
    }

    void ToolPropertiesModel::notifyPropertyChanged (const juce::String& propertyName, PropertyChangeContext* context)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->propertyChanged (this, propertyName, context);
    }

    void ToolPropertiesModel::notifyBrushSelection (int brushType, const juce::String& category, const juce::String& item)
    {
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getUnchecked (i)->brushSelectionChanged (this, brushType, category, item);
    }

    // The first group holding the name wins, in getPropertySets order. The group reference is
    // written on success alone, so callers set it to null beforehand.
    Property* ToolPropertiesModel::findProperty (const juce::String& propertyName, HasProperties*& group)
    {
        juce::Array<HasProperties*> sets;
        getPropertySets (sets);

        for (auto* set : sets)
        {
            if (auto* property = set->getPropertyByName (propertyName))
            {
                group = set;
                return property;
            }
        }

        return nullptr;
    }

    // Gives 0 both when the name is missing and when the property has no float form.
    float ToolPropertiesModel::getFloatValue (const juce::String& propertyName)
    {
        HasProperties* group = nullptr;
        auto* property = findProperty (propertyName, group);
        auto* typed = property != nullptr ? property->asFloatProperty() : nullptr;
        return typed != nullptr ? typed->getValue() : 0.0f;
    }

    // Also accepts a choice property and returns the value of its selected item, so callers need
    // not know which of the two kinds a setting is. Anything else gives 0.
    int ToolPropertiesModel::getIntValue (const juce::String& propertyName)
    {
        HasProperties* group = nullptr;
        if (auto* property = findProperty (propertyName, group))
        {
            if (auto* typed = property->asIntProperty())
                return typed->getValue();
            if (auto* choice = property->asEnumProperty())
                return choice->getValue().getSelectedValue();
        }

        return 0;
    }

    //==============================================================================
    ListeningToolPropertiesModel::ListeningToolPropertiesModel (const juce::String& n, const juce::Array<ToolPropertySet*>& shared)
        : ToolPropertiesModel (n, shared)
    {
        // Shared groups are listened to but not declared here, unlike groups passed to adoptGroup;
        // whoever supplies them must see to their declaration.
        for (auto* group : getSharedGroups())
            group->addListener (this);
    }

    // A group can outlive this model, above all a shared one. Leaving each listener list here
    // keeps groups from calling a destroyed model.
    ListeningToolPropertiesModel::~ListeningToolPropertiesModel()
    {
        for (auto* group : ownGroups)
            group->removeListener (this);
        for (auto* group : getSharedGroups())
            group->removeListener (this);
    }

    // Expects a group that is not null. Listening starts after the declaration, so anything
    // announced while the properties are being declared does not reach this model's listeners.
    void ListeningToolPropertiesModel::adoptGroup (ToolPropertySet* group)
    {
        ownGroups.add (group);
        group->declarePropertiesNow();
        group->addListener (this);
    }

    // Own groups come before shared ones, so in findProperty an own property hides a shared one
    // with the same name.
    void ListeningToolPropertiesModel::getPropertySets (juce::Array<HasProperties*>& sets)
    {
        for (auto* group : ownGroups)
            sets.add (group);
        for (auto* group : getSharedGroups())
            sets.add (group);
    }

    // Forwards the name without the group it came from. Listeners receive this model as the
    // source, so equal names in two groups cannot be told apart.
    void ListeningToolPropertiesModel::propertyChanged (HasProperties* source, const juce::String& propertyName, PropertyChangeContext* context)
    {
        juce::ignoreUnused (source);
        notifyPropertyChanged (propertyName, context);
    }

    // Covers the shared groups alone; a model's own groups have to be saved separately. Shared
    // groups write in list order, so if two use the same key the later one writes last.
    void ListeningToolPropertiesModel::saveSharedGroups (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        for (auto* group : getSharedGroups())
            group->saveSettings (settings, ignored, captions);
    }

    // Counterpart of saveSharedGroups, in the same order. A group that does not override
    // loadSettings keeps its values.
    void ListeningToolPropertiesModel::loadSharedGroups (IPropertySet& settings)
    {
        for (auto* group : getSharedGroups())
            group->loadSettings (settings);
    }
}
