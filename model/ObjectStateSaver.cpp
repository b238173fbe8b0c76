/*
 * Keeps an XML snapshot of an object and reads it back on request, with the object's listeners
 * detached during the load.
 */
#include "model/ObjectStateSaver.h"

#include "core/Log.h"

namespace quill
{
    ObjectStateSaver::ObjectStateSaver (SceneObjectBase& o)
        : object (&o)
    {
        saveState();
    }

    ObjectStateSaver::~ObjectStateSaver() = default;

    void ObjectStateSaver::saveState()
    {
        // Written into a fresh element first; the previous snapshot stays until the new one is
        // complete.
        auto element = std::make_unique<juce::XmlElement> ("object");
        object->saveToXml (*element);
        savedState = std::move (element);
    }

    int ObjectStateSaver::restore()
    {
        // A copy of the list, because clearing would otherwise empty it before the listeners are
        // put back.
        auto listeners = object->getObjectListeners();
        object->clearObjectListeners();

        const auto result = object->loadFromXml (*savedState);

        for (auto* listener : listeners)
            object->addObjectListener (listener);

        if (result != 0)
            writeToLog ("ObjectStateSaver::restore: object could not be read back, code " + juce::String (result));

        return result;
    }
}
