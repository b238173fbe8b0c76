/*
 * Moves an object by writing one of two stored absolute positions, so performing the action after
 * a live drag leaves the object where it already is; a null object makes either direction return
 * false.
 */
#include "ui/viewports/ObjectMoveAction.h"

namespace quill
{
    ObjectMoveAction::ObjectMoveAction (Object* o, juce::Point<float> start, juce::Point<float> end)
        : object (o), from (start), to (end)
    {
    }

    void ObjectMoveAction::place (juce::Point<float> position)
    {
        object->setPosX (position.x);
        object->setPosY (position.y);
        object->invalidateSource();
    }

    bool ObjectMoveAction::perform()
    {
        if (object == nullptr)
            return false;
        place (to);
        return true;
    }

    bool ObjectMoveAction::undo()
    {
        if (object == nullptr)
            return false;
        place (from);
        return true;
    }
}
