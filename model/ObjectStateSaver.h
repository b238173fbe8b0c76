#pragma once

#include "model/SceneObjectBase.h"

namespace quill
{
    /** A snapshot of one scene object in XML, so that a failed change (applying a dropped or
        replaced style) can put the object back.

        restore() keeps the object's listeners: they are taken off while the object reads itself
        back (so they hear nothing of the half-loaded state) and put back afterwards, whether the
        load succeeded or not, so the variation keeps rendering on later changes.
    */
    class ObjectStateSaver
    {
    public:
        /** Takes a reference to the object and saves it at once. */
        explicit ObjectStateSaver (SceneObjectBase& object);
        virtual ~ObjectStateSaver();

        /** Replaces the snapshot by a new "object" element the object writes itself into. */
        void saveState();

        /** Lets the object read itself back from the snapshot; answers the object's load result. */
        int restore();

        /** The current snapshot. */
        const juce::XmlElement* getSavedState() const noexcept   { return savedState.get(); }

    private:
        SceneObjectBase::Ptr object;
        std::unique_ptr<juce::XmlElement> savedState;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectStateSaver)
    };
}
