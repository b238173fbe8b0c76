#pragma once

#include "model/ObjectFactoryRegistry.h"

namespace quill
{
    /** A factory of one class, made without state; the scene argument is ignored. */
    template <class ObjectClass>
    class ObjectFactoryFor : public ObjectFactory
    {
    public:
        ObjectWithProperties* create (Scene*) override   { return new ObjectClass(); }
    };

    /** A factory of a class whose objects belong to the scene they are made for. */
    template <class ObjectClass>
    class SceneObjectFactoryFor : public ObjectFactory
    {
    public:
        ObjectWithProperties* create (Scene* scene) override   { return new ObjectClass (scene); }
    };

    /** A factory of groups: an unnamed group that hands the scene on to the children it reads. */
    template <class GroupClass>
    class GroupFactoryFor : public ObjectFactory
    {
    public:
        ObjectWithProperties* create (Scene* scene) override
        {
            auto* group = new GroupClass();
            group->setScene (scene);
            return group;
        }
    };

    /** Fills the registry with the document's classes in registration order: "Object2D",
        "ShadowObject", "AmbientLight", "SpotLight", "DistantLight", "PolygonGroupObject",
        "StyleableMesh", "Camera", "ObjectGroup", "GroupOf3DObjects", "CompositingGuideObject",
        "SVGObject", "TextObject",
        "Scene", then the alpha map. Each row is registered at most once per process, so a second
        call adds nothing. Called once at start-up before any document is loaded. The classes of
        brush samples, plug-in images and painting macros add their own rows with their
        classes. */
    void registerObjectFactories();

    /** The class that a project file of version 0 makes for a category, empty when none (the
        element is then skipped). */
    juce::String getClassNameForCategory (int category);
}
