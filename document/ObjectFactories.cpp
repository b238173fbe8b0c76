/*
 * Ties class names to factories, so that objects can be created from the name alone. Each table
 * row pairs a name with a function that yields its factory, and registration walks the table and
 * hands both to the shared registry. A flag per row makes repeated registration harmless. A
 * separate lookup turns category numbers into names from the same table.
 */
#include "document/ObjectFactories.h"
#include "document/CompositingGuideObject.h"
#include "document/DocumentAlphaMap.h"
#include "document/Object2D.h"
#include "document/ObjectGroup.h"
#include "document/SVGObject.h"
#include "document/ABRObject.h"
#include "document/TextObject.h"
#include "document/threed/Camera.h"
#include "document/threed/GroupOf3DObjects.h"
#include "document/threed/AmbientLight.h"
#include "document/threed/DistantLight.h"
#include "document/threed/PointLight.h"
#include "document/threed/SpotLight.h"
#include "document/threed/PolygonGroupObject.h"
#include "document/threed/Scene.h"
#include "document/threed/ShadowObject.h"
#include "document/threed/StyleableMesh.h"
#include <atomic>

namespace quill
{
    namespace
    {
        // The factory is reached through a plain function pointer, so it is not built until its
        // row is registered. The flag changes at run time, which is why the table cannot be const.
        struct Row
        {
            const char* className;
            ObjectFactory* (*make)();
            std::atomic<bool> done { false };
        };

        // Factories have no state and live until the process ends.
        template <class T> ObjectFactory* makeFactory()
        {
            // Each class T gets its own static instance, so the pointer given to the registry
            // stays valid after this function returns.
            static ObjectFactoryFor<T> factory;
            return &factory;
        }

        template <class T> ObjectFactory* makeSceneFactory()
        {
            static SceneObjectFactoryFor<T> factory;
            return &factory;
        }

        // Groups are built without arguments and told their scene afterwards, unlike the scene
        // classes, which take it in the constructor.
        template <class T> ObjectFactory* makeGroupFactory()
        {
            static GroupFactoryFor<T> factory;
            return &factory;
        }

        /** The lights and the camera are handed a mesh file name that they do not use. */
        template <class T> struct NamedMeshFactory : ObjectFactory
        {
            explicit NamedMeshFactory (const char* name) : meshFileName (name) {}
            ObjectWithProperties* create (Scene* scene) override { return new T (scene, meshFileName); }
            // Just the pointer is kept, so the name must outlive the factory; the string literals
            // in the table do.
            const char* meshFileName;
        };

        template <class T> ObjectFactory* makeNamedMeshFactory (const char* meshFileName)
        {
            // The static is initialised by the first call for a class T, and a different name in a
            // later call would be ignored. Each class therefore needs a single row.
            static NamedMeshFactory<T> factory (meshFileName);
            return &factory;
        }

        // The helper chosen decides what happens to the scene argument: makeFactory drops it, the
        // others pass it on. Lambdas without captures stand in where a mesh name is needed,
        // because make takes no arguments.
        Row rows[] = {
            { "Object2D",           makeFactory<Object2D> },
            { "ShadowObject",       makeSceneFactory<ShadowObject> },
            { "AmbientLight",       [] { return makeNamedMeshFactory<AmbientLight> ("AmbientLight.obj"); } },
            { "PointLight",         [] { return makeNamedMeshFactory<PointLight> ("PointLight.obj"); } },
            { "SpotLight",          [] { return makeNamedMeshFactory<SpotLight> ("SpotLight.obj"); } },
            { "DistantLight",       [] { return makeNamedMeshFactory<DistantLight> ("DistantLight.obj"); } },
            { "PolygonGroupObject", makeSceneFactory<PolygonGroupObject> },
            { "StyleableMesh",      makeSceneFactory<StyleableMesh> },
            { "Camera",             [] { return makeNamedMeshFactory<Camera> ("Camera.obj"); } },
            { "ObjectGroup",        makeGroupFactory<ObjectGroup> },
            { "GroupOf3DObjects",   makeGroupFactory<GroupOf3DObjects> },
            { "CompositingGuideObject", makeFactory<CompositingGuideObject> },
            { "SVGObject",          makeFactory<SVGObject> },
            { "TextObject",         makeFactory<TextObject> },
            { "ABRObject",          makeFactory<ABRObject> },
            { "Scene",              makeFactory<Scene> },
        };
    }

    void registerObjectFactories()
    {
        auto* registry = ObjectFactoryRegistry::getInstance();

        // Leaving before any flag is set means a later call, once a registry exists, can still
        // register everything.
        if (registry == nullptr)
            return;

        // The exchange sets the flag and returns its old value in one step: the first pass reads
        // false and registers, a second reads true and skips the row.
        for (auto& row : rows)
            if (! row.done.exchange (true))
                registry->registerFactory (row.className, row.make());

        // The alpha map has no row in the table, so it carries a flag of its own.
        static std::atomic<bool> alphaMapsDone { false };
        if (! alphaMapsDone.exchange (true))
            DocumentAlphaMap::registerFactory();
    }

    // The names must match the table's spelling exactly to find a factory. Category 1 is the one
    // Object2D sets in its constructor; 33 gives "SVGObject", while an unlisted 2 gives an empty
    // string.
    juce::String getClassNameForCategory (int category)
    {
        switch (category)
        {
            case 1:   return "Object2D";
            case 4:   return "StyleableMesh";
            case 17:  return "CompositingGuideObject";
            case 33:  return "SVGObject";
            case 65:  return "TextObject";
            case 129: return "ABRObject";
            default:  return {};
        }
    }
}
