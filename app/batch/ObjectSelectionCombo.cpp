/*
 * Fills the combo box from the current variation and keeps it in step as objects are deleted. The
 * item IDs are the link between box and list: an object at index i has ID i + 1, so a change to
 * the list needs rebuildItems after it. Selections made here send no change message.
 */
#include "app/batch/ObjectSelectionCombo.h"
#include "app/batch/BatchRendering.h"
#include "document/Object2D.h"
#include "document/Variation.h"

namespace quill
{
    ObjectSelectionCombo::ObjectSelectionCombo()
    {
        refresh();
    }

    ObjectSelectionCombo::~ObjectSelectionCombo()
    {
        stopListening();
    }

    void ObjectSelectionCombo::stopListening()
    {
        for (auto* o : objects)
            o->removeObjectListener (this);
        objects.clear();
    }

    void ObjectSelectionCombo::refresh()
    {
        // Read before the list is cleared, as the ID means nothing without it. Below, the object
        // is selected again only if it is still listed and still offered.
        auto* previous = getSelectedObject();
        stopListening();
        if (auto* variation = BatchRendering::getCurrentVariation())
            variation->gatherObjects2D (objects, 1);
        for (auto* o : objects)
            o->addObjectListener (this);
        rebuildItems();

        if (previous != nullptr)
            if (const int index = objects.indexOf (dynamic_cast<Object2D*> (previous)); index >= 0 && indexOfItemId (index + 1) >= 0)
                setSelectedId (index + 1, juce::dontSendNotification);
    }

    void ObjectSelectionCombo::rebuildItems()
    {
        clear (juce::dontSendNotification);
        // Objects left out keep their number: with the second of three not batchable, the IDs are
        // 1 and 3.
        for (int i = 0; i < objects.size(); ++i)
            if ((objects[i]->getDisplayFlags() & notBatchable) == 0)
                addItem (objects[i]->getName().isNotEmpty() ? objects[i]->getName() : juce::String ("(") + TRANS ("unnamed") + ")", i + 1);

        if (objects.size() == 1 && getNumItems() == 1)
            setSelectedItemIndex (0, juce::dontSendNotification);
    }

    Object* ObjectSelectionCombo::getSelectedObject() const
    {
        const int id = getSelectedId();
        if (id < 1 || id > objects.size())
            return nullptr;
        return objects[id - 1];
    }

    void ObjectSelectionCombo::selectObjectById (const juce::String& identifier)
    {
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getGlobalId().toString() == identifier)
            {
                if (indexOfItemId (i + 1) >= 0)
                    setSelectedId (i + 1, juce::dontSendNotification);
                return;
            }
    }

    void ObjectSelectionCombo::objectDeleted (Object* object)
    {
        // Told from the object's destructor: its own class is gone, only its address counts.
        auto* selected = getSelectedObject();
        objects.removeIf ([object] (Object2D* o) { return static_cast<Object*> (o) == object; });
        rebuildItems();
        // Removing an entry shifts the later ones: with the third object selected and the first
        // deleted, the selection has to move from ID 3 to ID 2.
        if (selected != nullptr && selected != object)
            for (int i = 0; i < objects.size(); ++i)
                if (static_cast<Object*> (objects[i]) == selected)
                    setSelectedId (i + 1, juce::dontSendNotification);
    }
}
