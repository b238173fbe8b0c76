/*
 * Stands in for the parts around the property system, so that tests can drive it and then look at
 * what it called. The test object takes its properties from a function and logs the update
 * callbacks, the container logs row requests as text, and the scene object saves and loads a
 * minimal XML form with a switch for failing loads. The recorded state is public and only grows,
 * so a test that checks one step clears it or compares before and after. The locale scope helps to
 * check that number handling does not depend on the decimal separator.
 */
#pragma once

#include "model/IPropertyContainer.h"
#include "model/ObjectWithProperties.h"
#include "model/PropertyChangeContext.h"
#include "model/SceneObjectBase.h"
#include "tests/kit/XmlTestSupport.h"

#include <functional>

namespace quill::test
{
    /** An object with properties whose declaration is given by the test, recording what the
        update operations call on it. */
    class TestObject : public ObjectWithProperties
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TestObject>;

        /* Only stores the function; the properties do not exist until declareProperties is called. */
        explicit TestObject (std::function<void (TestObject&)> declare = {}) : declaration (std::move (declare)) {}

        /* Each call runs the function again, and an empty function declares nothing. */
        void declareProperties() override        { if (declaration) declaration (*this); }
        void propertyChanged (int index, PropertyChangeContext* context) override
        {
            /* Duplicates are kept, so the array gives both the order and the number of the calls. */
            changedIndices.add (index);
            lastContext = context;
        }
        void propertiesChanged (PropertyChangeContext*) override  { ++propertiesChangedCount; }
        int getDescriptor (FilterInfo*) override                  { return 0; }
        void propertiesUpdated (int code) override                { updatedCodes.add (code); }
        HasProperties* getParentProperties() override             { return parent; }
        void setAppliedPresetOrStyle (const juce::Uuid& id, bool modified) override
        {
            /* Counted before the base class does the real work, so the call is recorded whatever
               the base does with it. */
            ++applications;
            ObjectWithProperties::setAppliedPresetOrStyle (id, modified);
        }

        /** Declares one property; the value is owned by it. */
        Property* add (int typeId, FilterPropertyCommon* value, bool listed = true)
        {
            /* Takes ownership of the raw value pointer, so the caller must pass a newly allocated
               one and not delete it. */
            return addProperty (std::make_unique<Property> (typeId, std::unique_ptr<FilterPropertyCommon> (value), listed));
        }

        std::function<void (TestObject&)> declaration;
        /* Not owned; the test keeps the parent alive for as long as this object may ask for it. */
        HasProperties* parent = nullptr;
        juce::Array<int> changedIndices;
        juce::Array<int> updatedCodes;
        int propertiesChangedCount = 0;
        int applications = 0;
        /* The context of the latest propertyChanged call only; propertiesChanged leaves it alone.
           It is not owned and may dangle once the update is over, so compare it rather than read
           through it. */
        PropertyChangeContext* lastContext = nullptr;
    };

    /** A property container that records which builder each value asked for. */
    class RecordingContainer : public IPropertyContainer
    {
    public:
        /* One entry for each row call, in call order. */
        juce::StringArray calls;

        void record (const juce::String& what, Property& p, const juce::String& extra = {})
        {
            /* An int row for a property named "Width" with value 5 gives "createInt:Width:5". An
               empty extra adds no colon, so an empty text value gives "createText:Width". */
            calls.add (what + ":" + p.getName() + (extra.isNotEmpty() ? ":" + extra : juce::String()));
        }

        void createBoolRow (Property& p) override                                   { record ("createBool", p); }
        void applyBoolRow (Property& p) override                                    { record ("applyBool", p); }
        /* Create calls that are handed a value record it as well; the others record the property's
           name alone. */
        void createIntRow (Property& p, int v) override                             { record ("createInt", p, juce::String (v)); }
        void applyIntRow (Property& p) override                                     { record ("applyInt", p); }
        void createFloatRow (Property& p) override                                  { record ("createFloat", p); }
        void applyFloatRow (Property& p) override                                   { record ("applyFloat", p); }
        void createDoubleRow (Property& p, double v) override                       { record ("createDouble", p, juce::String (v)); }
        void applyDoubleRow (Property& p) override                                  { record ("applyDouble", p); }
        void createColourRow (Property& p) override                                 { record ("createColour", p); }
        void applyColourRow (Property& p) override                                  { record ("applyColour", p); }
        void createTextRow (Property& p, const juce::String& v) override            { record ("createText", p, v); }
        void applyTextRow (Property& p) override                                    { record ("applyText", p); }
        void createBrushFamilyRow (Property& p, const juce::String& v) override     { record ("createBrushFamily", p, v); }
        void applyBrushFamilyRow (Property& p) override                             { record ("applyBrushFamily", p); }
        void createEnumRow (Property& p) override                                   { record ("createEnum", p); }
        void applyEnumRow (Property& p) override                                    { record ("applyEnum", p); }
        void createFileRow (Property& p) override                                   { record ("createFile", p); }
        void applyFileRow (Property& p) override                                    { record ("applyFile", p); }
        void createPaletteRow (Property& p) override                                { record ("createPalette", p); }
        void applyPaletteRow (Property& p) override                                 { record ("applyPalette", p); }
        void createObjectRow (Property& p) override                                 { record ("createObject", p); }
        void applyObjectRow (Property& p) override                                  { record ("applyObject", p); }
        void createLabelRow (Property& p) override                                  { record ("createLabel", p); }
    };

    /** A scene object as the document model will provide one: name, category, parent, listener
        list and an "object" element holding its name, category and property sets. */
    class TestSceneObject : public SceneObjectBase
    {
    public:
        TestSceneObject() = default;

        juce::String getName() const override                 { return name; }
        void setName (const juce::String& n) override         { name = n; }
        /* A category of 0 is replaced by 1 on the first read, and the change is stored, so this
           getter can alter the object. */
        int getCategory() override                            { if (category == 0) category = 1; return category; }
        void setCategory (int c) override                     { category = c; }
        /* Adds bits to those already set: the default 8 with 1 added gives 9, whereas setCategory
           replaces the whole value. */
        void addCategory (int bits) override                  { category |= bits; }
        void setParentObject (SceneObjectBase* p) override    { parentObject = p; }
        bool acceptsChild (SceneObjectBase*) override         { return false; }
        juce::String getClassName() const override            { return "TestSceneObject"; }

        int saveToXml (juce::XmlElement& element) override
        {
            element.setAttribute ("name", name);
            /* Reads the field directly, so a category of 0 is written as 0 unless getCategory has
               run before. */
            element.setAttribute ("category", category);
            return savePropertiesToXml (&element);
        }

        int loadFromXml (const juce::XmlElement& element) override
        {
            /* Counted before the failure check, so failed loads are included. */
            ++loads;
            /* Leaves before anything is read, so a failed load keeps the old name, category and
               properties. */
            if (failNextLoad)
                return 1;

            /* A missing attribute does not keep the current value: the name becomes "Corrupted
               Object" and the category 8. */
            name = element.getStringAttribute ("name", "Corrupted Object");
            category = element.getIntAttribute ("category", 8);
            return loadPropertiesFromXml (&element);
        }

        /* Returns a copy of the list, so a caller can go through it while listeners are added or
           cleared. */
        juce::Array<ObjectListener*> getObjectListeners() const override  { return listeners; }
        void clearObjectListeners() override                               { listeners.clear(); }
        /* Adding the same listener twice keeps one entry. */
        void addObjectListener (ObjectListener* l) override                { listeners.addIfNotAlreadyThere (l); }

        void declareProperties() override {}
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo*) override { return 0; }

        juce::String name { "(Empty)" };
        int category = 8;
        /* Set by setParentObject and not owned. */
        SceneObjectBase* parentObject = nullptr;
        /* Not owned; a listener must outlive its entry here or be cleared first. */
        juce::Array<ObjectListener*> listeners;
        /* Stays in force for every load until the test sets it back to false. */
        bool failNextLoad = false;
        int loads = 0;
    };

    /** Switches the process to a locale whose decimal separator is a comma (de_DE.UTF-8, built into
        a private folder when the system lacks it) for the scope's life. */
    class CommaDecimalLocale
    {
    public:
        /* Leaves the locale as it was when no candidate works. Create it before the code under
           test formats or parses numbers. */
        CommaDecimalLocale();
        ~CommaDecimalLocale();

        /** False when no such locale could be had; the test should then skip. */
        bool isActive() const noexcept { return active; }
        /* The locale that was set, or empty when the scope is not active. */
        juce::String getName() const   { return name; }

    private:
        bool active = false;
        /* The C locale's name and the C++ global locale are saved separately, as the two can
           differ. */
        juce::String name, previousLocale;
        std::locale previousGlobal;
    };
}
