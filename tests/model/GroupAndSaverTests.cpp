/*
 * Checks how object groups take a new name, which children they accept, and how a saver puts a
 * scene object back to a snapshot. A group's name lives both in the object and in its property,
 * and the tests let the two differ to see which call brings them together. The saver tests follow
 * one cycle: a snapshot is taken on construction, the object changes, and restore() loads the
 * snapshot while the listeners are set aside.
 */
#include "tests/kit/ModelTestSupport.h"

#include "model/ObjectGroup.h"
#include "model/ObjectStateSaver.h"

#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    using Group = ObjectGroupOf<TestSceneObject>;
    using Group3D = GroupOf3DObjectsOf<TestSceneObject>;

    struct RepaintCounter : public PropertyChangeContext2
    {
        void repaintObjectBrowser() override { ++repaints; }
        int repaints = 0;
    };

    /** The list keeps pointers only; distinct addresses stand for distinct listeners. */
    ObjectListener* fakeListener (int& token)  { return reinterpret_cast<ObjectListener*> (&token); }
}

TEST (ObjectGroups, NameIsTheirOnePropertyAndRenamingRepaints)
{
    juce::ReferenceCountedObjectPtr<Group> group (new Group ("Cameras and Lights"));
    group->declarePropertiesNow();

    EXPECT_EQ (group->getName(), "Cameras and Lights");
    EXPECT_EQ (group->getCategory(), 8);
    EXPECT_EQ (group->getClassName(), "ObjectGroup");
    EXPECT_EQ (group->getObjectTraits(), 0x1001);
    ASSERT_EQ (group->getNumProperties(), 1);

    auto* name = group->getProperty (0);
    EXPECT_EQ (name->getTypeId(), Property::stringType);
    EXPECT_TRUE (name->isListed());
    EXPECT_EQ (name->getName(), "Group name");
    EXPECT_EQ (name->getValue()->getDescription(), "");
    EXPECT_EQ (name->asStringProperty()->getValue(), "Cameras and Lights");
    EXPECT_EQ (name->asStringProperty()->getDefault(), "Cameras and Lights");

    // Writing to the property leaves the group's own name alone. The name follows when
    // propertyChanged() is called with index 0, so "Lights" waits in the property through the call
    // with index 1 and arrives with the next one.
    name->asStringProperty()->setValue ("Lights");
    RepaintCounter context;
    group->propertyChanged (1, &context);
    EXPECT_EQ (group->getName(), "Cameras and Lights") << "only index 0 counts";
    EXPECT_EQ (context.repaints, 0);

    group->propertyChanged (0, &context);
    EXPECT_EQ (group->getName(), "Lights");
    EXPECT_EQ (context.repaints, 1);

    name->asStringProperty()->setValue ("Rig");
    // The context is optional: with null the rename still happens, and there is just no one to ask
    // for a repaint.
    group->propertyChanged (0, nullptr);
    EXPECT_EQ (group->getName(), "Rig");

    juce::ReferenceCountedObjectPtr<Group3D> objects (new Group3D ("3D Objects"));
    EXPECT_EQ (objects->getClassName(), "GroupOf3DObjects");
    EXPECT_EQ (objects->getObjectTraits(), 0x1008);

    // Made by a factory under a parent.
    juce::ReferenceCountedObjectPtr<Group3D> loaded (new Group3D (static_cast<SceneObjectBase*> (group.get())));
    EXPECT_EQ (loaded->parentObject, group.get());
    EXPECT_EQ (loaded->getCategory(), 8);
}

TEST (ObjectGroups, AcceptChildrenThatShareACategoryBit)
{
    juce::ReferenceCountedObjectPtr<Group3D> group (new Group3D ("3D Objects"));
    juce::ReferenceCountedObjectPtr<TestSceneObject> image (new TestSceneObject()), mesh (new TestSceneObject());
    image->setCategory (1);
    mesh->setCategory (4);

    // A new group has category 8, which shares no bit with 1 or 4, so it takes neither child.
    EXPECT_FALSE (group->acceptsChild (image.get()));
    EXPECT_FALSE (group->acceptsChild (mesh.get()));
    EXPECT_FALSE (group->acceptsChild (nullptr));

    group->addCategory (4);   // as the scene does
    // The group now has 8 + 4 = 12: 12 & 4 is 4 and lets the mesh in, 12 & 1 is 0 and keeps the
    // image out.
    EXPECT_TRUE (group->acceptsChild (mesh.get()));
    EXPECT_FALSE (group->acceptsChild (image.get()));
}

TEST (ObjectStateSaver, RestoreReloadsTheSnapshotAndKeepsTheListeners)
{
    juce::ReferenceCountedObjectPtr<Group> group (new Group ("Before"));
    group->declarePropertiesNow();
    int a = 0, b = 0;
    group->addObjectListener (fakeListener (a));
    group->addObjectListener (fakeListener (b));

    const int referencesBefore = group->getReferenceCount();
    auto saver = std::make_unique<ObjectStateSaver> (*group);
    // The saver holds one counted reference to the object for as long as it lives; the last check
    // sees it given back.
    EXPECT_EQ (group->getReferenceCount(), referencesBefore + 1);
    ASSERT_NE (saver->getSavedState(), nullptr);
    EXPECT_EQ (saver->getSavedState()->getTagName(), "object");

    group->setName ("During");
    group->getProperty (0)->asStringProperty()->setValue ("During");

    EXPECT_EQ (saver->restore(), 0);
    EXPECT_EQ (group->getName(), "Before");
    EXPECT_EQ (group->getProperty (0)->asStringProperty()->getValue(), "Before");
    // Array equality also compares the order, so the listeners must come back in the order they
    // were added.
    EXPECT_EQ (group->listeners, juce::Array<ObjectListener*> ({ fakeListener (a), fakeListener (b) }));

    // Restoring twice reloads the same state; a new snapshot replaces it.
    group->setName ("Again");
    saver->restore();
    EXPECT_EQ (group->getName(), "Before");
    group->setName ("Later");
    saver->saveState();
    group->setName ("Changed");
    saver->restore();
    EXPECT_EQ (group->getName(), "Later");

    // A failed read still gives the listeners back.
    group->failNextLoad = true;
    EXPECT_NE (saver->restore(), 0);
    EXPECT_EQ (group->listeners, juce::Array<ObjectListener*> ({ fakeListener (a), fakeListener (b) }));

    saver.reset();
    EXPECT_EQ (group->getReferenceCount(), referencesBefore);
}

TEST (ObjectStateSaver, ListenersHearNothingWhileTheObjectReadsItselfBack)
{
    struct Watching : public TestSceneObject
    {
        int loadFromXml (const juce::XmlElement& e) override
        {
            // Looks at the list before the base class reads anything, the moment at which
            // restore() must already have taken the listeners out.
            listenersDuringLoad = listeners.size();
            return TestSceneObject::loadFromXml (e);
        }
        // Starts at -1, so a load that did not happen cannot pass for a load with 0 listeners.
        int listenersDuringLoad = -1;
    };

    juce::ReferenceCountedObjectPtr<Watching> object (new Watching());
    int token = 0;
    object->addObjectListener (fakeListener (token));
    ObjectStateSaver saver (*object);
    saver.restore();
    EXPECT_EQ (object->listenersDuringLoad, 0);
    EXPECT_EQ (object->listeners.size(), 1);
}
