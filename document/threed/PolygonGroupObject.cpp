/*
 * Builds the child object that represents one polygon group, named after that group when there is
 * one.
 */
#include "document/threed/PolygonGroupObject.h"
#include "model/FilterProperty.h"

namespace quill
{
    PolygonGroupObject::PolygonGroupObject (Scene* owningScene, PolygonGroup* polygonGroup, Object* parentObject)
        : Object3D (owningScene), group (polygonGroup)
    {
        if (group != nullptr)
            setName (group->name);

        setParentObject (parentObject);
    }

    PolygonGroupObject::PolygonGroupObject (Scene* owningScene)
        : Object3D (owningScene)
    {
    }

    void PolygonGroupObject::declareProperties()
    {
        // The value starts as the fixed text "Polygongroup", whichever group is bound; the
        // object's own name carries the group's name.
        addProperty (new Property (Property::stringType,
                                   new FilterProperty<juce::String> ("Polygongroup", {}, "Polygongroup name"),
                                   true));
    }
}
