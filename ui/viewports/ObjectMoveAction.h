#pragma once

#include "base/QuillJuce.h"
#include "document/Object.h"

namespace quill
{
    /** One finished drag of an object: redo puts it at the end position, undo back at the start.
        The drag itself moves the object live; this records the whole move as one step. */
    class ObjectMoveAction : public juce::UndoableAction
    {
    public:
        ObjectMoveAction (Object* object, juce::Point<float> from, juce::Point<float> to);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override   { return (int) sizeof (*this); }

    private:
        void place (juce::Point<float> position);

        Object::Ptr object;
        juce::Point<float> from, to;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectMoveAction)
    };
}
