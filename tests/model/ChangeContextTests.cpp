/*
 * Checks what a property change context carries through an update and which of its calls reach the
 * main window. A recording environment stands in for the window and appends a word per call to one
 * shared list, so the tests can compare both the calls and their order. The environment takes
 * effect only while a scope object installs it. Properties are changed by cloning an object's
 * list, editing the copies and handing them back together with a context, which then holds the
 * name of what changed.
 */
#include "tests/kit/ModelTestSupport.h"

#include <gtest/gtest.h>
#include "tests/kit/RecordingPreviews.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** The main window as the change contexts reach it: its environment and its preview rendering. */
    struct RecordingEnvironment : public IPropertyChangeEnvironment
    {
        void repaintObjectBrowser() override                  { calls.add ("repaint"); }
        void showFilterInViewport (GenericFilter* f) override { calls.add ("show"); shown = f; }
        // Asking for the area is recorded too, so the expected lists contain a read as well as the
        // commands.
        std::optional<juce::Rectangle<int>> getCurrentRenderArea() override { calls.add ("area"); return area; }
        void setMainViewportBusy (bool busy) override         { calls.add (busy ? "busy" : "idle"); }
        void setPreviewPin (OutputPin* pin) override          { calls.add ("pin"); pinned = pin; }
        void setPreviewFlag (bool on) override                { calls.add (on ? "lock" : "unlock"); }

        juce::StringArray calls;
        GenericFilter* shown = nullptr;
        OutputPin* pinned = nullptr;
        std::optional<juce::Rectangle<int>> area;
        // Shares the list above, so preview refreshes appear in sequence with the window calls.
        // The list has to stay declared before this member, because members are initialised in
        // declaration order.
        RecordingPreviews previews { calls };
    };

    using EnvironmentScope = PropertyChangeEnvironment::Scoped;
}

TEST (ChangeContext, StartsNeutralAndKeepsOnlySceneObjectsAsSource)
{
    PropertyChangeContext none;
    EXPECT_EQ (none.getSourceObject(), nullptr);
    EXPECT_EQ (none.getChangeCount(), 0);
    EXPECT_FALSE (none.hasChanges());
    EXPECT_FALSE (none.isDirectChange());
    EXPECT_FALSE (none.isRealtime());
    EXPECT_EQ (none.getOriginatingContainer(), nullptr);
    EXPECT_EQ (none.getEditorCode(), 0);
    EXPECT_EQ (none.getDescription(), "");
    EXPECT_FALSE (none.isExcludedType (9));
    EXPECT_TRUE (none.mayNotify());
    EXPECT_TRUE (none.mayAsk());

    juce::ReferenceCountedObjectPtr<TestObject> filterLike (new TestObject());
    PropertyChangeContext forFilter (filterLike.get());
    EXPECT_EQ (forFilter.getSourceObject(), nullptr) << "not a scene object";

    juce::ReferenceCountedObjectPtr<TestSceneObject> object (new TestSceneObject());
    // The cast leaves only the base type visible, so the context has to recognise a scene object
    // from a plain HasProperties pointer.
    PropertyChangeContext forObject (static_cast<HasProperties*> (object.get()));
    EXPECT_EQ (forObject.getSourceObject(), object.get());

    PropertyChangeContext fromNull (nullptr);
    EXPECT_EQ (fromNull.getSourceObject(), nullptr);
}

TEST (ChangeContext, HooksReachTheEnvironmentOnlyFromTheMainKind)
{
    RecordingEnvironment environment;

    {
        // This context lives and dies before an environment is installed. Counting still works
        // then, the render area is empty and the busy call has no effect.
        PropertyChangeContext context;
        context.repaintObjectBrowser();   // nothing installed: nothing happens
        context.countChange();
        EXPECT_TRUE (context.hasChanges());
        EXPECT_FALSE (getRenderAreaForContext (&context).has_value());
        setViewportBusyForContext (&context, true);
    }

    EnvironmentScope scope (environment);
    // Only an address to compare: the recorder stores the pointer and never follows it, as no
    // GenericFilter lies behind it. The pin below is made the same way.
    auto* someFilter = reinterpret_cast<GenericFilter*> (&environment);

    PropertyChangeContextFactoryImpl mainFactory;
    auto main = mainFactory.createContext (nullptr);
    main->repaintObjectBrowser();
    main->showFilterInViewport (someFilter);
    main->refreshPreview();
    auto* somePin = reinterpret_cast<OutputPin*> (&environment);
    main->setPreviewPin (somePin);
    main->setPreviewFlag (true);
    main->countChange();
    main->countChange();
    EXPECT_EQ (main->getChangeCount(), 2);
    // The two counted changes leave no entry here; they only raise the context's own count.
    EXPECT_EQ (environment.calls.joinIntoString (","), "repaint,show,refreshPreview,pin,lock");
    EXPECT_EQ (environment.pinned, somePin);
    EXPECT_EQ (environment.shown, someFilter);

    // The second kind passes through a full update without touching the user interface.
    environment.calls.clear();
    PropertyChangeContextFactory2Impl quietFactory;
    auto quiet = quietFactory.createContext (nullptr);
    ASSERT_NE (dynamic_cast<PropertyChangeContext2*> (quiet.get()), nullptr);

    juce::ReferenceCountedObjectPtr<TestObject> o (new TestObject ([] (TestObject& t) {
        t.add (Property::intType, new FilterProperty<int> (0, 9, 1, "Size"));
    }));
    o->declarePropertiesNow();
    juce::OwnedArray<Property> copies;
    o->cloneChainedProperties (&copies);
    // Edits the copy only; the object gets the value from the update on the next line. 4 is none
    // of the numbers the property was made with, so reading it back shows that the copy arrived.
    copies[0]->asIntProperty()->setValue (4);
    o->updateChainedPropertiesFrom (&copies, quiet.get());
    quiet->repaintObjectBrowser();
    quiet->showFilterInViewport (someFilter);
    quiet->refreshPreview();
    quiet->setPreviewPin (somePin);
    quiet->setPreviewFlag (true);
    quiet->countChange();
    EXPECT_EQ (o->getProperty (0)->asIntProperty()->getValue(), 4);
    EXPECT_EQ (quiet->getDescription(), "Size");
    // Stays 0 despite the explicit countChange() above, while the value and the description did
    // come through the update.
    EXPECT_EQ (quiet->getChangeCount(), 0);
    EXPECT_TRUE (environment.calls.isEmpty());

    // Render area and busy flag go to the main viewport (the context is not used).
    environment.area = juce::Rectangle<int> (10, 20, 300, 200);
    auto area = getRenderAreaForContext (nullptr);
    ASSERT_TRUE (area.has_value());
    EXPECT_EQ (*area, juce::Rectangle<int> (10, 20, 300, 200));
    environment.area.reset();
    EXPECT_FALSE (getRenderAreaForContext (main.get()).has_value());
    setViewportBusyForContext (main.get(), true);
    setViewportBusyForContext (nullptr, false);
    // The list was still empty before this part, so the entries come from the two area reads, one
    // with a null context and one finding no area, and then the two busy calls.
    EXPECT_EQ (environment.calls.joinIntoString (","), "area,area,busy,idle");
}

TEST (ChangeContext, AnUpdateThatChangesNothingLeavesNoDescription)
{
    juce::ReferenceCountedObjectPtr<TestObject> o (new TestObject ([] (TestObject& t) {
        t.add (Property::intType, new FilterProperty<int> (0, 9, 1, "Size"));
    }));
    o->declarePropertiesNow();

    juce::OwnedArray<Property> copies;
    o->cloneChainedProperties (&copies);
    // Each setting below is the opposite of its default or, for the editor code, differs from 0,
    // so a reset during the update would show.
    PropertyChangeContext context;
    context.setRealtime (true);
    context.setEditorCode (5);
    context.setMayNotify (false);
    context.setMayAsk (false);
    context.setDirectChange (true);
    // The copies go back unedited, so the object records no changed index and the description
    // stays empty, where a real change would have left "Size".
    o->updateChainedPropertiesFrom (&copies, &context);

    EXPECT_EQ (context.getDescription(), "");
    EXPECT_FALSE (context.hasChanges());
    EXPECT_TRUE (o->changedIndices.isEmpty());
    EXPECT_TRUE (context.isRealtime());
    EXPECT_EQ (context.getEditorCode(), 5);
    EXPECT_FALSE (context.mayNotify());
    EXPECT_FALSE (context.mayAsk());
    EXPECT_TRUE (context.isDirectChange());
}
