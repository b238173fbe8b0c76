#pragma once

#include "model/PropertyChangeContext.h"
#include "model/SceneObjectBase.h"

namespace quill
{
    /** A group object of a scene: it holds other scene objects (those whose category shares a bit
        with its own) and has one property, its name.

        The group behaviour is written over the scene object class of the document model, which
        lies above this library: the document model names the concrete class
        (`using ObjectGroup = ObjectGroupOf<Object>;`). ObjectClass derives from SceneObjectBase;
        extra constructor arguments are passed on to it. Loading content and drawing itself answer
        8 (nothing) as the base object does.
    */
    template <class ObjectClass>
    class ObjectGroupOf : public ObjectClass
    {
    public:
        static_assert (std::is_base_of_v<SceneObjectBase, ObjectClass>);

        /** A group with that name and category 8. */
        template <typename... BaseArgs>
        explicit ObjectGroupOf (const juce::String& groupName, BaseArgs&&... baseArgs)
            : ObjectClass (std::forward<BaseArgs> (baseArgs)...)
        {
            this->setName (groupName);
            this->setCategory (8);
        }

        /** A group under the given parent with category 8 (the factories make groups this way
            before loading them). */
        template <typename... BaseArgs>
        explicit ObjectGroupOf (SceneObjectBase* parent, BaseArgs&&... baseArgs)
            : ObjectClass (std::forward<BaseArgs> (baseArgs)...)
        {
            this->setParentObject (parent);
            this->setCategory (8);
        }

        /** One text property, "Group name", holding the group's current name. */
        void declareProperties() override
        {
            auto name = this->getName();
            this->addProperty (std::make_unique<Property> (Property::stringType,
                                                           std::make_unique<FilterProperty<juce::String>> (name, "Group name", juce::String(), false, juce::String()),
                                                           true));
        }

        /** A change of "Group name" (index 0) renames the group and repaints the object browser;
            other indices are ignored. */
        void propertyChanged (int index, PropertyChangeContext* context) override
        {
            if (index != 0)
                return;

            if (auto* p = this->getPropertyByName ("Group name"))
                if (auto* text = p->asStringProperty())
                    this->setName (text->getValue());

            if (context != nullptr)
                context->repaintObjectBrowser();
        }

        /** Accepts an object whose category shares a bit with the group's. */
        bool acceptsChild (SceneObjectBase* child) override
        {
            return child != nullptr && (child->getCategory() & this->getCategory()) != 0;
        }

        juce::String getClassName() const override   { return "ObjectGroup"; }
        int getObjectTraits() override                { return 0x1001; }
    };

    /** The group of a scene's 3-D objects: an ObjectGroupOf with its own class name and traits. */
    template <class ObjectClass>
    class GroupOf3DObjectsOf : public ObjectGroupOf<ObjectClass>
    {
    public:
        using ObjectGroupOf<ObjectClass>::ObjectGroupOf;

        juce::String getClassName() const override   { return "GroupOf3DObjects"; }
        int getObjectTraits() override                { return 0x1008; }
    };
}
