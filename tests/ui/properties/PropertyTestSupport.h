/*
 * Sets up the path that the tests follow: a test makes a set, gives it to the page, finds an
 * editor by name and changes it, and the commit writes to the set, which logs the property's
 * index. Values are then read from the set itself, not from the rows. Where undo matters, a
 * RecordingUndo installs itself for its own lifetime and turns each outermost saver scope into one
 * step. Clicks and rebuilds may wait for the message loop, so a test has to pump before it looks
 * at their result.
 */
#pragma once

// The property page's tests: a property set with one property of each value type, an undo
// backend that snapshots that set's values, and a page to show it on.

#include "model/FilterInfo.h"
#include "model/LabelProperty.h"
#include "model/ObjectWithProperties.h"
#include "model/ProjectStateSaver.h"
#include "model/sources/FilterAction.h"
#include "graph/RenderSuspendGuard.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/PropertyPage.h"
#include "ui/properties/PropertyPageBottomBar.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A set with one property of each kind the rows edit, and optional actions. */
    class FixtureSet : public ObjectWithProperties,
                       public IFilterAction,
                       public IFilterActionHandler
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<FixtureSet>;

        explicit FixtureSet (const juce::String& setName = "Fixture", bool realtime = true)
            : name (setName), realtimeSliders (realtime) {}

        // The number given to add must fit the value's type: 0 for bool, 1 for int, 2 for float, 3
        // for double, and so on. The row tests depend on these exact ranges and start values, so
        // changing one here changes what they expect.
        void declareProperties() override
        {
            add (0, new FilterProperty<bool> (false, true, true, "Enabled"));
            add (1, new FilterProperty<int> (0, 10, 3, "Count"));
            add (2, new FilterProperty<float> (0.0f, 500.0f, 3.0f, "Radius"));
            add (2, new FilterProperty<float> (0.0f, 50.0f, 0.5f, "Amount"));
            add (3, new FilterProperty<double> (0.0, 2000.0, 10.0, "Size"));
            add (3, new FilterProperty<double> (0.0, 1000.0, 10.0, "Scale"));
            add (4, new FilterProperty<juce::Colour> (juce::Colours::black, juce::Colours::white,
                                                      juce::Colour (0x80FF0000), "Tint"));
            EnumProperty modes;
            modes.addItem ("first", "First", 0);
            modes.addItem ("second", "Second", 1);
            modes.setSelected (0);
            add (7, new FilterProperty<EnumProperty> (modes, modes, modes, "Mode"));
            add (8, new FilterProperty<juce::String> (juce::String ("hello"), "Caption"));
            auto* width = new FilterProperty<int> (0, 1000, 400, "Width", {}, true);
            // Narrows the range after construction, so the value knows both the declared 0 to 1000
            // and the tighter 100 to 800. The start value 400 lies within both.
            width->setRange (100, 800);
            add (1, width);
            add (9, new FilterProperty<FileSourceProperty> (FileSourceProperty ("/tmp/a.png"), FileSourceProperty ("/tmp/a.png"),
                                                            FileSourceProperty ("/tmp/a.png"), "Source"));
        }

        // Takes ownership of the value, so callers pass a new object and must not delete it.
        Property* add (int typeId, FilterPropertyCommon* value)
        {
            return addProperty (std::make_unique<Property> (typeId, std::unique_ptr<FilterPropertyCommon> (value), true));
        }

        // The index is logged before the hook runs, so the hook can already see it in changed. A
        // hook that applies another change comes back in here and must stop itself from recursing
        // without end.
        void propertyChanged (int index, PropertyChangeContext*) override
        {
            changed.add (index);
            if (whileApplying)
                whileApplying();
        }
        void propertiesChanged (PropertyChangeContext*) override           {}
        int getDescriptor (FilterInfo* info) override
        {
            if (info != nullptr)
                info->name = name;
            return 0;
        }
        bool allowsRealtimeSliders() override                                { return realtimeSliders; }
        // Without actions the set hides the interface, although the class always implements it.
        IFilterAction* asFilterAction() override                             { return actions.isEmpty() ? nullptr : this; }

        bool getActionButton (const juce::String& n, juce::String& caption, int& width, int& position, int& flags,
                              IFilterActionHandler*& handler) override
        {
            // For an unknown name the output arguments stay untouched.
            if (! actions.contains (n))
                return false;
            // The upper case lets a test tell the caption from the action's name.
            caption = n.toUpperCase();
            width = 100;
            position = -1;
            flags = actionFlags;
            handler = this;
            return true;
        }
        bool listActions (juce::StringArray& names) override    { names.addArray (actions); return true; }
        // Logs any name and reports success, even for one that is not in actions.
        bool performAction (const juce::String& n, int, IFilterActionObserver*) override
        {
            performed.add (n);
            return true;
        }

        // T must be the exact type the property was declared with: "Size" needs double, and with
        // int the cast gives null and the next line dereferences it.
        template <typename T> T valueOf (const juce::String& altName)
        {
            auto* v = dynamic_cast<FilterProperty<T>*> (getPropertyByName (altName)->getValue());
            return v->getValue();
        }

        // Writes to the value directly and not through a row, so rows already on show keep the old
        // value until they are rebuilt. T must match exactly, as in valueOf.
        template <typename T> void set (const juce::String& altName, const T& value)
        {
            dynamic_cast<FilterProperty<T>*> (getPropertyByName (altName)->getValue())->setValue (value);
        }

        juce::String name;
        bool realtimeSliders;
        juce::StringArray actions, performed;
        int actionFlags = 0;
        juce::Array<int> changed;
        /** Runs at every applied change (as a commit that runs the message loop would). */
        std::function<void()> whileApplying;
    };

    // Declares the properties only after construction: a virtual call from the constructor would
    // not reach the declareProperties of a derived class such as a lockable set.
    inline FixtureSet::Ptr makeFixture (const juce::String& name = "Fixture", bool realtime = true)
    {
        FixtureSet::Ptr s (new FixtureSet (name, realtime));
        s->declarePropertiesNow();
        return s;
    }

    //==============================================================================
    /** An undo service over one property set: a scope's snapshot is the set's saved values, and
        each recorded step keeps its description and the snapshot from its start. */
    class RecordingUndo : public IProjectUndoBackend
    {
    public:
        // Keeps only a reference, so the set must outlive this object.
        explicit RecordingUndo (ObjectWithProperties& s) : set (s)  {}

        struct Snapshot : ProjectStateSaverData { juce::String values; };
        struct Step { juce::String description, before; };

        juce::String snapshot()
        {
            juce::XmlElement e ("s");
            set.savePropertiesToXml (&e);
            // Leaves the id out of the text, so snapshots compare by the other saved content and
            // undo loads no id from them.
            e.removeAttribute ("globalid");
            return e.toString();
        }

        /** Undoes the last step: the set takes the values from its start. */
        void undo()
        {
            // On an empty list the assertion fails and returns from here, so back() is never
            // called on an empty vector.
            ASSERT_FALSE (steps.empty());
            auto xml = juce::parseXML (steps.back().before);
            set.loadPropertiesFromXml (xml.get());
            steps.pop_back();
        }

        bool openSaver (ProjectStateSaver& s, bool) override
        {
            // Nested scopes also take a snapshot, but only the outermost one can become a step.
            ++depth;
            auto d = std::make_unique<Snapshot>();
            d->values = snapshot();
            s.data = std::move (d);
            return true;
        }
        void closeSaver (ProjectStateSaver& s) override
        {
            // With an outer and an inner scope, depth goes 1, 2, 1, 0: the inner close records
            // nothing, and the outer one adds a step with the values from before both. Only the
            // outer saver's no-change mark decides.
            if (--depth == 0 && ! s.isNoChange())
                steps.push_back ({ s.getDescription(), static_cast<Snapshot*> (s.data.get())->values });
        }
        // Leaves depth alone, so a saver filled here must not go through closeSaver, which would
        // upset the count.
        void takeDetachedSnapshot (ProjectStateSaver& s, bool) override
        {
            auto d = std::make_unique<Snapshot>();
            d->values = snapshot();
            s.data = std::move (d);
            ++detachedSnapshots;
        }
        void suspendRendering (ProjectStateSaver&) override {}
        void copySnapshot (ProjectStateSaver& to, const ProjectStateSaver& from) override
        {
            auto d = std::make_unique<Snapshot>();
            // The cast is unchecked, so the source must already hold a Snapshot made by this
            // backend.
            d->values = static_cast<Snapshot*> (from.data.get())->values;
            to.data = std::move (d);
        }
        // Goes by the depth alone and ignores which saver asks.
        bool isOutermost (const ProjectStateSaver&) const override  { return depth == 1; }

        ObjectWithProperties& set;
        std::vector<Step> steps;
        int depth = 0, detachedSnapshots = 0;
        // Declared last, so the backend is installed after its other members are ready and the
        // installation ends before they are destroyed.
        InstalledProjectUndoBackend::Scoped installation { *this };
    };

    //==============================================================================
    /** A page 400 wide with a bottom bar, and its dialogs answered by the script. */
    struct PageTest : ::testing::Test
    {
        PageTest()
        {
            page.setSize (400, 600);
        }

        ~PageTest() override
        {
            // The count is shared beyond this test, so one that leaves it raised would affect the
            // tests after it.
            RenderSuspendGuard::exchangeSuspendCount (0);
        }

        // Needs a target on the page first, as the result is dereferenced unchecked.
        PropertyContainer& only()               { return *page.getContainer (0); }

        template <typename T> T* row (const juce::String& name, int container = 0)
        {
            // Null means either no such row or an editor of another type. The container number
            // itself must be valid.
            return dynamic_cast<T*> (page.getContainer (container)->findRowComponent (name));
        }

        /** Runs the message loop for the time (timers fire). */
        static void pump (int ms)   { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        // The order matters: members are destroyed in reverse, so the page goes first, while the
        // scripted dialogs are still installed.
        ScriptedDialogService dialogs;
        ScopedDialogService dialogInstallation { dialogs };
        PropertyPage page { nullptr, true, nullptr };
    };
}
