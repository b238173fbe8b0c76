/*
 * Builds the scene's fixed skeleton of two groups and one material, and saves and restores the
 * references into its tree. Saving writes each group and camera role as a global id beside the
 * inherited attributes. Loading works in the opposite direction: it first rebuilds the children
 * and then looks the ids up among them. Materials live in a separate list that is addressed by
 * index, so their order matters to whoever stores an index.
 */
#include "document/threed/Scene.h"
#include "document/ObjectGroup.h"
#include "document/threed/GroupOf3DObjects.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    Scene::Scene()
        : Object3D (nullptr)
    {
        setName ("3D Scene");

        // The counted member takes a reference before the group is configured and added, so the
        // group stays alive from here on, independently of the child list.
        auto* objects = new GroupOf3DObjects ("3D Objects");
        objectsGroup = objects;
        objects->addCategory (4);
        objects->setScene (this);
        objects->declarePropertiesNow();
        addChild (objects);

        auto* camerasAndLights = new ObjectGroup ("Cameras and Lights");
        camerasAndLightsGroup = camerasAndLights;
        camerasAndLights->addCategory (4);
        camerasAndLights->setScene (this);
        camerasAndLights->declarePropertiesNow();
        addChild (camerasAndLights);

        // Takes index 0, so the first material added later gets index 1.
        materials.add (new Material ("default"));
        type = sceneType;
    }

    Scene::~Scene() = default;

    // Takes ownership. The material must not be null, because findLastMaterialNamed reads the name
    // of each entry it passes.
    int Scene::addMaterial (std::unique_ptr<Material> material)
    {
        materials.add (material.release());
        return materials.size() - 1;
    }

    int Scene::findLastMaterialNamed (const juce::String& name) const
    {
        // Searches backwards so that the latest of several equal names wins: with "red" at 1 and 3
        // the answer is 3. The comparison is case-sensitive.
        for (int i = materials.size(); --i >= 0;)
            if (materials.getUnchecked (i)->name == name)
                return i;

        return -1;
    }

    int Scene::saveToXml (juce::XmlElement& e)
    {
        // A null reference becomes an empty string, which loadFromXml skips instead of looking up.
        auto idOf = [] (Object* o) { return o != nullptr ? o->getGlobalId().toString() : juce::String(); };

        e.setAttribute ("objectsGroup", idOf (objectsGroup.get()));
        e.setAttribute ("camerasAndLightsGroup", idOf (camerasAndLightsGroup.get()));
        e.setAttribute ("lightNumber", lightNumber);
        e.setAttribute ("singleCamera", idOf (singleCamera.get()));
        e.setAttribute ("captureCamera", idOf (captureCamera.get()));
        e.setAttribute ("currentCamera", idOf (currentCamera.get()));
        e.setAttribute ("active2x2Camera0", idOf (active2x2Camera0.get()));
        e.setAttribute ("active2x2Camera1", idOf (active2x2Camera1.get()));
        e.setAttribute ("active2x2Camera2", idOf (active2x2Camera2.get()));
        e.setAttribute ("active2x2Camera3", idOf (active2x2Camera3.get()));

        return Object3D::saveToXml (e);
    }

    int Scene::loadFromXml (const juce::XmlElement& e)
    {
        // Must come before the base reads the element, since the children are created with this
        // object's scene, and the constructor gave the base a null one.
        setScene (this);
        removeAllChildren();

        if (auto code = Object3D::loadFromXml (e); code != 0)
            return code;

        auto find = [&] (const char* attribute) -> Object*
        {
            // Searches the children just loaded, so it is only useful after the base call above
            // has succeeded.
            return findDescendantByGlobalId (juce::Uuid (getAttributeIgnoringCase (&e, attribute)));
        };

        // An id that matches no group stores null, so the two group getters can answer null after
        // a load.
        for (auto [attribute, group] : { std::pair { "objectsGroup", &objectsGroup },
                                         std::pair { "camerasAndLightsGroup", &camerasAndLightsGroup } })
            if (getAttributeIgnoringCase (&e, attribute).isNotEmpty())
                *group = dynamic_cast<Group*> (find (attribute));

        for (auto [attribute, camera] : { std::pair { "singleCamera", &singleCamera },
                                          std::pair { "captureCamera", &captureCamera },
                                          std::pair { "currentCamera", &currentCamera },
                                          std::pair { "active2x2Camera0", &active2x2Camera0 },
                                          std::pair { "active2x2Camera1", &active2x2Camera1 },
                                          std::pair { "active2x2Camera2", &active2x2Camera2 },
                                          std::pair { "active2x2Camera3", &active2x2Camera3 } })
            if (getAttributeIgnoringCase (&e, attribute).isNotEmpty())
                *camera = dynamic_cast<Camera*> (find (attribute));

        return 0;
    }
}
