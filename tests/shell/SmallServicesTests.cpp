// The shell's small services: version texts, drop events, filter queries, activation, factories.

#include "shell/AppStatusMgr.h"
#include "shell/FilesDropListenerEventSource.h"
#include "shell/FilterQueryImpl.h"
#include "shell/StateSaverFactories.h"
#include "shell/VersionText.h"
#include "tests/document/UndoTestSupport.h"

namespace quill::test
{
    // One pair appears in both orders and one version is compared with itself, so a comparison
    // that ignores the order of its arguments, or that treats equal versions as older, fails on
    // some row.
    TEST (VersionText, OlderVersionsAndSplitting)
    {
        struct Case { const char* a; const char* b; bool older; };
        // Parts are compared as numbers from the left. In "3.0.99" against "3.0.4990" the third
        // part decides, and 99 is below 4990, although as text "99" would sort after "4990".
        const Case cases[] = {
            { "2.9.10", "3.0.4990", true },
            { "3.0.4990", "2.9.10", false },
            { "3.0.4990", "3.0.4990", false },
            { "", "1.0", true },
            { "3.0", "3.0.4990", false },   // equal over the shorter length
            { "3.0.99", "3.0.4990", true },
            { "x.1", "0.2", true },         // no number counts as 0
        };
        for (auto& c : cases)
            EXPECT_EQ (c.older, isOlderVersion (c.a, c.b)) << c.a << " vs " << c.b;

        // The array starts with an entry to show that splitString appends and does not clear. The
        // three commas of "a,,b," make four pieces: the gap between two commas and the end after
        // the last one both count.
        juce::StringArray pieces { "kept" };
        splitString ("a,,b,", ',', pieces);
        EXPECT_EQ (juce::StringArray ({ "kept", "a", "", "b", "" }), pieces);
        juce::StringArray whole;
        splitString ("abc", ',', whole);
        EXPECT_EQ (juce::StringArray ({ "abc" }), whole);
    }

    TEST (FilesDrop, EachListenerOnceInOrder)
    {
        // Both recorders hold a reference to the same log, so the array shows the order of the
        // calls as well as their number. The log must outlive them and is therefore declared
        // first.
        struct Recorder : IFilesDropListener
        {
            Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
            void filesDropped (const juce::StringArray& paths, juce::Point<int> p) override
            {
                log.add (name + " " + paths.joinIntoString (";") + " " + p.toString());
            }
            juce::StringArray& log;
            juce::String name;
        };
        juce::StringArray log;
        Recorder first (log, "1"), second (log, "2");
        FilesDropListenerEventSource source;
        source.addFilesDropListener (&first);
        source.addFilesDropListener (&second);
        // Adding the first listener again must neither give it a second call nor move it behind
        // the second one; the expected log has one line from each, "1" before "2".
        source.addFilesDropListener (&first);
        source.notifyFilesDropped ({ "/a.jpg", "/b.png" }, { 3, 4 });
        EXPECT_EQ (juce::StringArray ({ "1 /a.jpg;/b.png 3, 4", "2 /a.jpg;/b.png 3, 4" }), log);
    }

    TEST (AppStatus, ToldOnceWhenGoingInactiveAndBack)
    {
        // The manager is reached through a static accessor and the handler below captures locals
        // by reference, hence the reset at both ends of the test.
        AppStatusMgr::resetForTesting();
        auto& status = *AppStatusMgr::getInstance();
        juce::Array<bool> told;
        status.setActivationHandler ([&] (bool active)
        {
            told.add (active);
            // Were this nested call acted on, the handler would run again from within itself and
            // add further entries to the log.
            status.onActivationChanged (! active);   // nested: ignored
        });
        // Of these four calls two are reported: the first repeats the active state the manager
        // starts in, and the last repeats the state set just before it.
        status.onActivationChanged (true);
        status.onActivationChanged (false);
        EXPECT_TRUE (status.isInactive());
        status.onActivationChanged (true);
        status.onActivationChanged (true);
        EXPECT_EQ (juce::Array<bool> ({ false, true }), told);
        AppStatusMgr::resetForTesting();
    }

    class ShellServicesWithUndo : public UndoTest {};

    TEST_F (ShellServicesWithUndo, FilterQueryAndTransactionFactories)
    {
        auto object = makeImage (makeFilledImage (8, 8, 0xff808080));
        variation().addObject (object.get());
        auto* filter = object->getGraphManager()->getFilter (0);
        // The lookup goes through the active object, so a filter that already sits in the
        // variation is still not found until its object is made active.
        EXPECT_EQ (nullptr, FilterQueryImpl::getInstance()->findFilter (filter->getGlobalId())) << "no active object";
        CurrentDocument::setActiveObject (object.get());
        EXPECT_EQ (static_cast<HasProperties*> (filter), FilterQueryImpl::getInstance()->findFilter (filter->getGlobalId()));
        // A default-constructed juce::Uuid is a freshly generated id, not a null one, so it
        // belongs to no filter.
        EXPECT_EQ (nullptr, FilterQueryImpl::getInstance()->findFilter (juce::Uuid()));

        DefaultStateSaver factory;
        {
            // The transaction lasts as long as the returned scope. The inner block ends it, and so
            // the undo description is read after the closing brace.
            auto scope = factory.beginTransaction ("Edit");
            ASSERT_NE (nullptr, scope);
            EXPECT_TRUE (scope->isRecording());
            EXPECT_EQ (1, RenderSuspendGuard::getSuspendCount());
            rename ("B");
        }
        EXPECT_EQ ("Edit", undo().getUndoDescription());
        // An empty argument still yields a scope, but a detached one, whereas DummyStateSaver
        // returns null. Code that takes a scope from either factory must therefore allow for null.
        auto detached = factory.beginTransaction ({});
        ASSERT_NE (nullptr, detached);
        EXPECT_TRUE (detached->isDetached());
        EXPECT_EQ (nullptr, DummyStateSaver().beginTransaction ("Edit"));
        // The active object is set through a static call and would otherwise stay set after this
        // test.
        CurrentDocument::setActiveObject (nullptr);
    }
}
