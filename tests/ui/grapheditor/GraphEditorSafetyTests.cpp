// The editor's own mends: open undo scopes of other operations survive a gesture and "Clean undo
// buffer"; "Render" and "Cancel Rendering" leave the suspend counter to its guards; a filter the
// graph refuses leaves no node behind; the speed measurement never divides by zero.

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"

namespace quill::test
{
    namespace
    {
        /** The project-level undo over a project holding the fixture's object. */
        struct LiveUndo
        {
            // The project holds the fixture's object only while this helper lives. The project is
            // made current before the undo is created, and resetForTesting() comes before
            // getInstance() so that no steps of an earlier test are carried over. While it exists,
            // this undo stands in front of the fixture's StepRecorder.
            explicit LiveUndo (Object2D& object)
            {
                CurrentDocument::setProject (project.get());
                project->getCurrentVariation()->addObject (&object);
                ProjectLevelUndo::resetForTesting();
                ProjectLevelUndo::getInstance();   // installs itself innermost
                objectKept = &object;
            }
            // The object is taken out first because the fixture owns it and it outlives the
            // project. The current project is cleared here in the body, since the project member
            // is freed right afterwards and the document would be left with a dangling pointer.
            ~LiveUndo()
            {
                project->getCurrentVariation()->removeObject (objectKept);
                CurrentDocument::setProject (nullptr);
                ProjectLevelUndo::resetForTesting();
            }
            std::unique_ptr<Project> project = std::make_unique<Project>();
            // Not owned; kept for the removal in the destructor.
            Object2D* objectKept = nullptr;
        };
    }

    TEST_F (EditorTest, GesturesAndCleaningTheUndoBufferLeaveTheScopesOfOtherOperationsOpen)
    {
        LiveUndo live (*object);
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        const juce::Point<float> at (80, 60);
        {
            ProjectStateSaver other ("Opacity drag");   // a running operation's scope
            // The scope must have reached the live undo, otherwise the depth checks below would
            // say nothing about it.
            ASSERT_FALSE (ProjectLevelUndo::getInstance()->hasNoOpenSaver());
            node->mouseDown (mouseOn (*node, at, leftButton, at, false));
            node->mouseDrag (mouseOn (*node, at + juce::Point<float> (40, 0), leftButton, at, true));
            // One level belongs to the running operation and one to the gesture. The mouse up may
            // take away only its own, from 2 to 1, and command 105 takes none, so the count
            // reaches 0 only when the block ends.
            EXPECT_EQ (ProjectStateSaver::getDepth(), 2);
            node->mouseUp (mouseOn (*node, at + juce::Point<float> (40, 0), leftButton, at, true));
            EXPECT_EQ (ProjectStateSaver::getDepth(), 1);
            editor.performEmptyAreaCommand (105, nullptr, {});
            EXPECT_EQ (ProjectStateSaver::getDepth(), 1);
        }
        EXPECT_EQ (ProjectStateSaver::getDepth(), 0);
        EXPECT_TRUE (ProjectLevelUndo::getInstance()->hasNoOpenSaver());
    }

    TEST_F (EditorTest, CleaningTheUndoBufferClosesAGestureThatNeverSawItsMouseUp)
    {
        buildFixture();
        show();
        // Installed after the fixture is built and shown, so that canUndo() at the end speaks of
        // the gesture alone.
        LiveUndo live (*object);
        auto* node = nodeOf (blur.get());
        const juce::Point<float> at (80, 60);
        node->mouseDown (mouseOn (*node, at, leftButton, at, false));
        node->mouseDrag (mouseOn (*node, at + juce::Point<float> (40, 0), leftButton, at, true));
        // The drag has opened an action and no mouse up follows, so it is the command that has to
        // close it.
        ASSERT_NE (editor.getOpenAction(), nullptr);
        editor.performEmptyAreaCommand (105, nullptr, {});
        EXPECT_EQ (editor.getOpenAction(), nullptr);
        EXPECT_EQ (ProjectStateSaver::getDepth(), 0);
        EXPECT_FALSE (ProjectLevelUndo::getInstance()->canUndo());   // closed as unchanged
    }

    TEST_F (EditorTest, RenderAndCancelRenderingUseTheirOwnPauseAndLeaveTheSuspendCounter)
    {
        show();
        {
            RenderSuspendGuard held (false, true);   // a change in progress
            // Read while the guard is held and compared after each command separately. If one
            // command raised the counter and the other lowered it again, a single check at the end
            // would miss it.
            const int count = RenderSuspendGuard::getSuspendCount();
            editor.performEmptyAreaCommand (103, nullptr, {});
            EXPECT_TRUE (editor.isRenderingPausedByUser());
            EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), count);
            editor.performEmptyAreaCommand (102, nullptr, {});
            EXPECT_FALSE (editor.isRenderingPausedByUser());
            EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), count);
        }
        EXPECT_EQ (RenderSuspendGuard::getSuspendCount(), 0);
    }

    TEST_F (EditorTest, AFilterTheGraphRefusesLeavesNoNodeBehind)
    {
        buildFixture();
        show();
        // Blur is in the graph already: adding it again is refused.
        const int nodes = editor.getNumNodes(), children = editor.getNumChildComponents();
        // The pointer is kept because equal counts alone would not show that the node had been
        // replaced by a new one.
        auto* shown = nodeOf (blur.get());
        EXPECT_EQ (editor.addFilterNode (blur.get(), object.get(), 100, 100), 1);
        EXPECT_EQ (nodeOf (blur.get()), shown);   // the node that was there stays
        EXPECT_EQ (editor.getNumNodes(), nodes);
        EXPECT_EQ (editor.getNumChildComponents(), children);
        // An ASSERT, because the next check reads element 0. The number in that text is the 1
        // returned by addFilterNode().
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "\nFailed to add filter Blur.\n\nError:#1");
    }

    TEST_F (EditorTest, TheSpeedMeasurementOfAFilterThatDidNoRunDividesByNothing)
    {
        struct NoRun : ImageInOutFilter
        {
            // ImageInOutFilter does not call initialize() itself, so the concrete type does it
            // once its base part is complete.
            NoRun() : ImageInOutFilter ("No run")   { initialize(); }
            // A result of 0 is what the speed message has to cope with.
            int runOnTestImage() override   { return 0; }
        };
        GenericFilter::Ptr f (new NoRun());
        ASSERT_EQ (0, graph().addFilter (f.get(), "No run"));
        show();
        nodeOf (f.get())->performCommand (15, nullptr);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        const auto text = dialogs.getCalls()[0].message;
        // A floating point division by zero gives infinity or NaN, which print as "inf" and "nan".
        // The match is on substrings in any case, so a word such as "info" in the message would
        // fail the test too.
        EXPECT_FALSE (text.containsIgnoreCase ("inf") || text.containsIgnoreCase ("nan")) << text;
    }
}

namespace quill::test
{
    TEST_F (EditorTest, SaveStyleAndAnOutputsStyleGoToTheInstalledPublishing)
    {
        buildFixture();
        show();
        // Declared before the service, whose lambda writes to it by reference, so that it outlives
        // the service.
        juce::Array<OutputPin*> published;
        GraphEditor::StylePublishing::Scoped publishing (GraphEditor::StylePublishing::ServiceType (
            [&] (OutputPin* output, GraphManager* g, GraphEditor* e)
            {
                EXPECT_EQ (g, &graph());
                EXPECT_EQ (e, &editor);
                published.add (output);
                return true;
            }));

        // Both commands publish output 0 of the result filter and make the first two entries; the
        // direct call for Blur makes the third.
        for (int command : { 100, 101 })
            editor.performEmptyAreaCommand (command, nullptr, {});
        EXPECT_EQ (editor.createStyleFromOutput (blur->getOutputPin (0)), 0);
        EXPECT_EQ (published, juce::Array<OutputPin*> ({ result().getOutputPin (0), result().getOutputPin (0), blur->getOutputPin (0) }));

        // An input is no output to publish; without the dialog nothing can be published.
        EXPECT_NE (editor.createStyleFromOutput (blur->getInputPin (0)), 0);
        // Installed on top of the recording service until the test ends. The cast passes a null
        // pointer to a service, not a service object.
        GraphEditor::StylePublishing::Scoped none (static_cast<GraphEditor::StylePublishing::ServiceType*> (nullptr));
        EXPECT_NE (editor.createStyleFromOutput (blur->getOutputPin (0)), 0);
        // Still three entries: neither refused call reached the recording service.
        EXPECT_EQ (published.size(), 3);
    }
}
