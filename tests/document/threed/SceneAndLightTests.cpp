/*
 * Checks what scenes, cameras and lights hold when new, how property changes reach their fields,
 * and what survives a save and a load, first through an XML element and at the end through a
 * project file. Objects from made are hung under one of the scene's two groups, saved, read into
 * another scene and compared there. The scene refers to its groups and cameras by id in the XML,
 * and those ids are resolved to the loaded objects. Children are created by class name, so the
 * tests that load a scene from XML register the object factories first.
 */
#include "tests/document/threed/ThreeDTestSupport.h"
#include "tests/document/DocumentTestSupport.h"
#include "document/threed/GroupOf3DObjects.h"
#include "document/threed/AmbientLight.h"
#include "document/threed/DistantLight.h"
#include "document/threed/SpotLight.h"
#include "document/threed/PolygonGroupObject.h"
#include "document/threed/ShadowObject.h"
#include "document/threed/PointLight.h"

#include <functional>

using namespace quill;
using namespace quill::test;

namespace
{
    // Builds an object for a scene and declares its properties, which the tests then reach by
    // index. The object is not added to any group, and it lives only as long as a counted pointer
    // holds it, so the result must be kept.
    template <class T>
    juce::ReferenceCountedObjectPtr<T> made (Scene* scene)
    {
        juce::ReferenceCountedObjectPtr<T> o (new T (scene));
        o->declarePropertiesNow();
        return o;
    }

    Object* childNamed (Object& parent, const juce::String& name)
    {
        for (int i = 0; i < parent.getNumChildren(); ++i)
            if (parent.getChild (i)->getName() == name)
                return parent.getChild (i);
        return nullptr;
    }
}

TEST (Scene, ANewSceneHasItsTwoGroupsAndTheDefaultMaterial)
{
    Scene::Ptr scene (new Scene());
    scene->declarePropertiesNow();

    EXPECT_EQ (scene->getName(), "3D Scene");
    EXPECT_EQ (scene->type, 256);
    ASSERT_EQ (scene->getNumChildren(), 2);
    EXPECT_EQ (scene->getChild (0)->getName(), "3D Objects");
    EXPECT_EQ (scene->getChild (0)->getClassName(), "GroupOf3DObjects");
    EXPECT_EQ (scene->getChild (1)->getName(), "Cameras and Lights");
    EXPECT_EQ (scene->getChild (1)->getClassName(), "ObjectGroup");
    EXPECT_EQ ((Object*) scene->getObjectsGroup(), scene->getChild (0));
    // Masked, so that other bits of the category may be set as well.
    EXPECT_EQ (scene->getChild (0)->getCategory() & 4, 4);
    ASSERT_EQ (scene->getNumMaterials(), 1);
    EXPECT_EQ (scene->getMaterial (0)->name, "default");
    EXPECT_EQ (scene->getMaterial (0)->diffuse, juce::Colour ((juce::uint8) 192, (juce::uint8) 192, (juce::uint8) 192));
    // A scene that was built and not loaded leads to no scene, not even to itself; compare the
    // loaded one in the next test.
    EXPECT_EQ (scene->getScene(), nullptr);
    EXPECT_EQ (scene->currentCamera, nullptr);

    juce::XmlElement e ("object_2_0");
    ASSERT_EQ (scene->saveToXml (e), 0);
    for (auto name : { "singleCamera", "captureCamera", "currentCamera", "active2x2Camera0", "active2x2Camera3" })
    {
        // Presence is checked apart from the value, because getStringAttribute also gives an empty
        // string for an attribute that is missing. The difference counts when loading: a missing
        // attribute leaves the camera role as it was.
        EXPECT_TRUE (e.hasAttribute (name)) << name;
        EXPECT_EQ (e.getStringAttribute (name), "") << name;
    }
    EXPECT_EQ (e.getStringAttribute ("lightNumber"), "0");
    EXPECT_EQ (e.getStringAttribute ("objectsGroup"), scene->getObjectsGroup()->getGlobalId().toString());
    // The order of the attributes is pinned too, not only their values.
    EXPECT_EQ (e.getAttributeName (0), "objectsGroup");
}

TEST (Scene, LoadingReplacesTheChildrenAndResolvesTheReferences)
{
    registerObjectFactories();
    Scene::Ptr original (new Scene());
    original->declarePropertiesNow();

    auto camera = made<Camera> (original.get());
    auto light = made<SpotLight> (original.get());
    original->getCamerasAndLightsGroup()->addChild (camera.get());
    original->getCamerasAndLightsGroup()->addChild (light.get());
    // Two of the roles are set and singleCamera stays null, so the load is checked for both cases.
    original->currentCamera = camera;
    original->captureCamera = camera;

    juce::XmlElement e ("object_2_0");
    ASSERT_EQ (original->saveToXml (e), 0);

    Scene::Ptr loaded (new Scene());
    loaded->declarePropertiesNow();
    // Kept for its address alone. Loading puts another group in its place, so the pointer must not
    // be followed afterwards.
    auto* constructorsGroup = loaded->getObjectsGroup();
    ASSERT_EQ (loaded->loadFromXml (e), 0);

    // The new scene already had two groups of its own; if loading added to them there would be
    // four.
    ASSERT_EQ (loaded->getNumChildren(), 2);
    EXPECT_NE ((Object*) loaded->getObjectsGroup(), (Object*) constructorsGroup);
    EXPECT_EQ ((Object*) loaded->getObjectsGroup(), loaded->getChild (0));
    EXPECT_EQ ((Object*) loaded->getCamerasAndLightsGroup(), loaded->getChild (1));
    EXPECT_EQ (loaded->getChild (0)->getGlobalId(), original->getObjectsGroup()->getGlobalId());
    // After loading, the scene leads to itself, whereas a newly built one gives null.
    EXPECT_EQ (loaded->getScene(), loaded.get());

    auto* group = loaded->getCamerasAndLightsGroup();
    ASSERT_EQ (group->getNumChildren(), 2);
    auto* loadedCamera = dynamic_cast<Camera*> (group->getChild (0));
    ASSERT_NE (loadedCamera, nullptr);
    EXPECT_EQ (loadedCamera->getScene(), loaded.get());
    EXPECT_EQ (dynamic_cast<SpotLight*> (group->getChild (1))->getScene(), loaded.get());
    // The role has to point at the camera made by the load, the first child of the loaded group,
    // not at the one in the scene that was saved.
    EXPECT_EQ (loaded->currentCamera.get(), loadedCamera);
    EXPECT_EQ (loaded->captureCamera.get(), loadedCamera);
    EXPECT_EQ (loaded->singleCamera, nullptr);

    // A light's id names no camera; a missing attribute keeps the role.
    e.setAttribute ("currentCamera", light->getGlobalId().toString());
    e.removeAttribute ("captureCamera");
    Scene::Ptr again (new Scene());
    again->declarePropertiesNow();
    // This camera is in no group and not in the element, so it can remain in the role only because
    // the load left the role alone.
    auto stray = made<Camera> (again.get());
    again->captureCamera = stray;
    ASSERT_EQ (again->loadFromXml (e), 0);
    EXPECT_EQ (again->currentCamera, nullptr);
    EXPECT_EQ (again->captureCamera, stray);

    // The group reference of an unknown id is null.
    e.setAttribute ("objectsGroup", juce::Uuid().toString());
    // The groups themselves still load; only the reference finds nothing, so code that uses
    // getObjectsGroup after a load has to expect null.
    ASSERT_EQ (again->loadFromXml (e), 0);
    EXPECT_EQ (again->getObjectsGroup(), nullptr);
}

TEST (Scene, TheFactoriesMakeThe3DClassesForTheirScene)
{
    registerObjectFactories();
    auto* registry = ObjectFactoryRegistry::getInstance();
    Scene scene;

    for (auto name : { "ShadowObject", "AmbientLight", "PointLight", "SpotLight", "DistantLight", "PolygonGroupObject",
                       "StyleableMesh", "Camera", "ObjectGroup", "GroupOf3DObjects", "Scene" })
    {
        // The counted pointer takes the new object over and releases it at the end of each round.
        ObjectWithProperties::Ptr created (registry->createByName (name, &scene));
        auto* o = dynamic_cast<Object*> (created.get());
        ASSERT_NE (o, nullptr) << name;
        EXPECT_EQ (o->getClassName(), name);
        // A scene does not belong to the scene it was created for, so it is the one class here
        // that gives null.
        EXPECT_EQ (o->getScene(), juce::String (name) == "Scene" ? nullptr : &scene) << name;
    }

    // Names must match exactly: a lower-case first letter or a blank at the end is enough to make
    // nothing.
    for (auto name : { "notpersistent", "scene", "Scene " })
        EXPECT_EQ (ObjectWithProperties::Ptr (registry->createByName (name, &scene)), nullptr) << name;

    // What older files saved of a point light makes nothing.
    juce::XmlElement oldPointLight ("object_2_0");
    oldPointLight.setAttribute ("classname", "notpersistent");
    juce::ReferenceCountedObjectPtr<ObjectWithProperties> out;
    // The 1 reports that no object was made, and the output pointer stays null.
    EXPECT_EQ (registry->createObjectFromXml (&scene, oldPointLight, out), 1);
    EXPECT_EQ (out, nullptr);
}

TEST (Scene, AnOldPointLightIsSkippedAndTheLightsAfterItLoad)
{
    registerObjectFactories();
    Scene::Ptr original (new Scene());
    original->declarePropertiesNow();
    auto point = made<PointLight> (original.get());
    auto spot = made<SpotLight> (original.get());
    // Differs from the default of 90, so the check after loading proves that the value was read.
    spot->cutoff = 40;
    original->getCamerasAndLightsGroup()->addChild (point.get());
    original->getCamerasAndLightsGroup()->addChild (spot.get());

    juce::XmlElement e ("object_2_0");
    ASSERT_EQ (original->saveToXml (e), 0);

    // Written as older versions wrote a point light.
    int renamed = 0;
    // A std::function and not a plain lambda, since the function has to call itself by name to
    // walk down through the nested elements.
    std::function<void (juce::XmlElement&)> rename = [&] (juce::XmlElement& x)
    {
        if (x.getStringAttribute ("classname") == "PointLight")
        {
            x.setAttribute ("classname", "notpersistent");
            ++renamed;
        }
        for (auto* child : x.getChildIterator())
            rename (*child);
    };
    rename (e);
    // Without this check a change in the saved layout could leave nothing renamed, and the test
    // would pass without trying the old form.
    ASSERT_EQ (renamed, 1);

    Scene::Ptr loaded (new Scene());
    loaded->declarePropertiesNow();
    ASSERT_EQ (loaded->loadFromXml (e), 0);
    auto* lights = loaded->getCamerasAndLightsGroup();
    // The skipped light leaves no gap and does not fail the load: the spot light moves from index
    // 1 to index 0.
    ASSERT_EQ (lights->getNumChildren(), 1);
    auto* loadedSpot = dynamic_cast<SpotLight*> (lights->getChild (0));
    ASSERT_NE (loadedSpot, nullptr);
    EXPECT_EQ (loadedSpot->cutoff, 40.0f);
}

TEST (Scene, GatheringTakesTheSceneObjectsButNeverACamera)
{
    Scene::Ptr scene (new Scene());
    scene->declarePropertiesNow();
    auto camera = made<Camera> (scene.get());
    auto light = made<AmbientLight> (scene.get());
    auto mesh = made<StyleableMesh> (scene.get());
    scene->getCamerasAndLightsGroup()->addChild (camera.get());
    scene->getCamerasAndLightsGroup()->addChild (light.get());
    scene->getObjectsGroup()->addChild (mesh.get());

    GatherObjectsVisitor gather (ObjectKind::imageAnd3D);
    scene->accept (gather, true);
    // The order is that of the walk: the scene before its contents, then the mesh from the first
    // group, then the light from the second. The two groups are passed through but not listed, and
    // the camera is left out.
    EXPECT_EQ (gather.result, juce::Array<Object*> ({ scene.get(), mesh.get(), light.get() }));

    juce::Array<Object*> drawn;
    // This visitor fills the array it is given, so the array has to outlive it. Only the mesh
    // arrives there; the scene and the light do not.
    RenderFinalObjectVisitor final (drawn);
    scene->accept (final, true);
    EXPECT_EQ (drawn, juce::Array<Object*> ({ mesh.get() }));
}

//==============================================================================
TEST (Lights, PropertiesAndDefaults)
{
    Scene scene;
    auto ambient = made<AmbientLight> (&scene);
    auto point = made<PointLight> (&scene);
    auto spot = made<SpotLight> (&scene);
    auto distant = made<DistantLight> (&scene);

    // The rows are in property order, and each kind of light has the first rows of the table:
    // three for ambient, four for point and distant, all six for spot. An index therefore means
    // the same property in every light. The colour row holds zeros because colours are compared
    // separately below.
    const struct { const char* name; int type; bool listed; float value, minimum, maximum; } table[] =
    {
        { "Normal smoothing", Property::floatType,  false, 0.8f, 0.01f, 1.0f },
        { "Switched on",      Property::boolType,   true,  1, 0, 1 },
        { "Light color",      Property::colourType, true,  0, 0, 0 },
        { "Attenuation",      Property::floatType,  true,  0.25f, 0, 1 },
        { "Cone angle",       Property::floatType,  true,  90, 0, 180 },
        { "Soft edge",        Property::floatType,  true,  5, 0, 20 },
    };

    // The type values overlap in their bits: 0xD and 0x15 both contain the point light's 0x5. The
    // whole value is compared, since a test of single bits could not tell these lights apart.
    const struct { LightObject* light; int count; int type; const char* className; } lights[] =
    {
        { ambient.get(), 3, 0x3,  "AmbientLight" },
        { point.get(),   4, 0x5,  "PointLight" },
        { spot.get(),    6, 0xD,  "SpotLight" },
        { distant.get(), 4, 0x15, "DistantLight" },
    };

    for (const auto& l : lights)
    {
        EXPECT_EQ (l.light->getClassName(), l.className);
        EXPECT_EQ (l.light->type, l.type) << l.className;
        EXPECT_EQ (l.light->drawPriority, 1100);
        EXPECT_EQ (l.light->getObjectTraits(), 2);
        // The loop below indexes both the properties and the table by this count, so it must be
        // right before going on.
        ASSERT_EQ (l.light->getNumProperties(), l.count) << l.className;

        for (int i = 0; i < l.count; ++i)
        {
            auto* p = l.light->getProperty (i);
            const auto& row = table[i];
            EXPECT_EQ (p->getTypeId(), row.type) << row.name;
            EXPECT_EQ (p->isListed(), row.listed) << row.name;
            EXPECT_EQ (p->getName(), row.name);
            if (auto* f = p->asFloatProperty())
            {
                EXPECT_EQ (f->getValue(), row.value) << row.name;
                EXPECT_EQ (f->getMinimum(), row.minimum) << row.name;
                EXPECT_EQ (f->getMaximum(), row.maximum) << row.name;
            }
            if (auto* c = p->asColourProperty())
            {
                EXPECT_EQ (c->getValue(), juce::Colour (0xFFFFFFFFu));
                EXPECT_EQ (c->getMinimum(), juce::Colour (0xFF000000u));
            }
        }
    }

    juce::XmlElement e ("object_2_0");
    ASSERT_EQ (spot->saveToXml (e), 0);
    // Vectors and matrices are saved as one attribute for each component, with the index at the
    // end of the name: "basePosition15" is the last of 16. The cone angle, soft edge and
    // attenuation defaults of the table return here as cutoff 90, spotExponent 5 and
    // quadraticAttenuation 0.25.
    const std::pair<const char*, const char*> saved[] =
    {
        { "direction2", "1" }, { "cutoff", "90" }, { "spotExponent", "5" }, { "quadraticAttenuation", "0.25" },
        { "ambient0", "0" }, { "ambient3", "1" }, { "diffuse0", "0.5" }, { "diffuse3", "1" }, { "specular3", "1" },
        { "switchedPropValue", "1" }, { "drawPriority", "1100" }, { "basePosition15", "1" },
    };
    for (auto [name, value] : saved)
        EXPECT_EQ (e.getStringAttribute (name), value) << name;
}

TEST (Lights, TheLightColourGoesToAmbientOrDiffusePremultiplied)
{
    Scene scene;
    auto ambient = made<AmbientLight> (&scene);
    auto point = made<PointLight> (&scene);

    for (LightObject* light : { (LightObject*) ambient.get(), (LightObject*) point.get() })
    {
        // Index 2 is the light colour in every kind of light. After setting the value the test
        // calls propertyChanged itself, with the same index, to have the object take it over.
        light->getProperty (2)->asColourProperty()->setValue (juce::Colour (0x80FF0000u));
        light->propertyChanged (2, nullptr);
    }

    // Alpha 0x80 is 128 / 255, or 0.50196, and multiplies the full red. The fourth component stays
    // 1 and does not take the alpha. The diffuse colour of an ambient light keeps its default.
    EXPECT_NEAR (ambient->ambient.x, 0.50196f, 1e-5f);
    EXPECT_EQ (ambient->ambient.y, 0.0f);
    EXPECT_EQ (ambient->ambient.w, 1.0f);
    EXPECT_EQ (ambient->diffuse, Vector4D (0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ (ambient->getColorComponent (0), ambient->ambient.x);

    // For a point light the same colour goes to diffuse, and ambient remains black. The component
    // functions follow the same choice: they read ambient on the ambient light and write diffuse
    // here.
    EXPECT_NEAR (point->diffuse.x, 0.50196f, 1e-5f);
    EXPECT_EQ (point->ambient, Vector4D (0, 0, 0, 1));
    point->setColorComponent (1, 0.25f);
    EXPECT_EQ (point->diffuse.y, 0.25f);

    point->getProperty (1)->asBoolProperty()->setValue (false);
    point->propertyChanged (1, nullptr);
    EXPECT_FALSE (point->switchedOn);

    // "Normal smoothing" of a light changes nothing.
    point->getProperty (0)->asFloatProperty()->setValue (0.2f);
    point->propertyChanged (0, nullptr);
    EXPECT_EQ (point->maxNormalBreak, 0.8f);
    EXPECT_EQ (point->getMeshData(), nullptr);
}

TEST (Lights, SwitchedPropValueIsReadAsABoolean)
{
    const std::pair<const char*, bool> cases[] = { { "true", true }, { "1", true }, { "Yes", true },
                                                   { "0", false }, { "false", false }, { "", false } };
    for (auto [text, on] : cases)
    {
        juce::XmlElement e ("object_2_0");
        e.setAttribute ("switchedPropValue", text);
        auto light = made<DistantLight> (nullptr);
        // Starts from the opposite value, so each case passes only if loading really sets the
        // field. An attribute that is present but empty counts as false.
        light->switchedOn = ! on;
        ASSERT_EQ (light->loadFromXml (e), 0);
        EXPECT_EQ (light->switchedOn, on) << text;
    }
}

//==============================================================================
namespace
{
    // Registers the filter classes in its constructor, which GoogleTest runs anew for each test
    // before the body starts.
    class SceneProject : public DocumentTest
    {
    protected:
        SceneProject() { registerGeneratorFilterClasses(); }
    };
}

TEST_F (SceneProject, AMeshACameraAndEveryLightKindRoundTripThroughAProjectFile)
{
    ScratchFolder scratch;
    const auto objFile = scratch.write ("cube.obj", cubeObj());

    Scene::Ptr scene (new Scene());
    scene->declarePropertiesNow();
    // The scene is given to the variation twice, as its scene and as an entry in its object list.
    // The loaded project must show the same object in both places.
    variation().setScene (scene.get());
    variation().addObject (scene.get());

    auto mesh = makeMeshFor (objFile, scene.get());
    // Loaded before saving, so that the base position and the child for the polygon group exist
    // and go into the file.
    ASSERT_EQ (mesh->loadContent(), 0);
    scene->getObjectsGroup()->addChild (mesh.get());

    auto camera = made<Camera> (scene.get());
    // From here on each object gets a value that is not its default, so a field missing from the
    // file would be noticed after loading.
    camera->lookAt.set (1, 2, 3);
    auto ambient = made<AmbientLight> (scene.get());
    ambient->ambient.set (0.25f, 0.5f, 0.75f, 1);
    auto spot = made<SpotLight> (scene.get());
    spot->cutoff = 30;
    auto distant = made<DistantLight> (scene.get());
    distant->switchedOn = false;
    auto point = made<PointLight> (scene.get());
    point->quadraticAttenuation = 0.5f;
    point->diffuse.set (0.5f, 0.25f, 0, 1);
    for (Object* o : { (Object*) camera.get(), (Object*) ambient.get(), (Object*) spot.get(), (Object*) distant.get(),
                       (Object*) point.get() })
        scene->getCamerasAndLightsGroup()->addChild (o);
    scene->currentCamera = camera;

    auto image = makeImage (std::make_unique<XImage> (40, 30, true), 0, 0, "picture");
    variation().addObject (image.get());

    const auto file = scratch.folder.getChildFile ("scene.prj");
    ASSERT_EQ (project->saveToFile (file.getFullPathName()), 0);

    Project loaded;
    // Made current before it loads, and switched back at the end of the test: this project is a
    // local object, and the current document must not keep pointing at it once it is gone.
    CurrentDocument::setProject (&loaded);
    ASSERT_EQ (loaded.loadFromFile (file.getFullPathName(), false, true), 0);
    auto* v = loaded.getCurrentVariation();
    auto* s = v->getScene();
    ASSERT_NE (s, nullptr);
    ASSERT_EQ (v->getNumObjects(), 2);
    // The picture was added last and is found first, with the scene behind it.
    EXPECT_EQ (v->getObject (0)->getName(), "picture");
    EXPECT_EQ (v->getObject (1), (Object*) s);

    ASSERT_EQ (s->getObjectsGroup()->getNumChildren(), 1);
    auto* loadedMesh = dynamic_cast<StyleableMesh*> (s->getObjectsGroup()->getChild (0));
    ASSERT_NE (loadedMesh, nullptr);
    EXPECT_EQ (loadedMesh->basePosition, mesh->basePosition);
    EXPECT_EQ (loadedMesh->getFilePath(), objFile.getFullPathName());
    EXPECT_EQ (loadedMesh->getScene(), s);
    EXPECT_EQ (loadedMesh->getNumChildren(), 1);

    auto* lights = s->getCamerasAndLightsGroup();
    // The order of adding is kept, and the casts below depend on it.
    ASSERT_EQ (lights->getNumChildren(), 5);
    auto* loadedCamera = dynamic_cast<Camera*> (lights->getChild (0));
    ASSERT_NE (loadedCamera, nullptr);
    EXPECT_EQ (loadedCamera->lookAt, Vector3D (1, 2, 3));
    EXPECT_EQ (s->currentCamera.get(), loadedCamera);
    EXPECT_EQ (dynamic_cast<AmbientLight*> (lights->getChild (1))->ambient, Vector4D (0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ (dynamic_cast<SpotLight*> (lights->getChild (2))->cutoff, 30.0f);
    EXPECT_FALSE (dynamic_cast<DistantLight*> (lights->getChild (3))->switchedOn);
    auto* loadedPoint = dynamic_cast<PointLight*> (lights->getChild (4));
    ASSERT_NE (loadedPoint, nullptr);
    // A point light is written under its own class name, which is what lets it come back.
    EXPECT_EQ (loadedPoint->getClassName(), "PointLight");
    EXPECT_EQ (loadedPoint->quadraticAttenuation, 0.5f);
    EXPECT_EQ (loadedPoint->diffuse, Vector4D (0.5f, 0.25f, 0, 1));

    // Content loads on demand, not while reading.
    EXPECT_EQ (loadedMesh->getMeshData(), nullptr);
    // Needs the OBJ file again, because the project brought back its path and not the mesh. The 12
    // triangles are two for each of the cube's six faces.
    ASSERT_EQ (loadedMesh->loadContent(), 0);
    EXPECT_EQ (loadedMesh->getMeshData()->getNumTriangles(), 12);

    // Restored before the local project is destroyed at the end of this scope.
    CurrentDocument::setProject (project.get());
}
