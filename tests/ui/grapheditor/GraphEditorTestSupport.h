/*
 * Gives each test an image object, an editor showing its graph, and recorders in place of the undo
 * and the dialogs. buildFixture() changes the graph only; show() hands it to the editor, and
 * nodeOf(), pin() and dragLink() need the nodes that this creates. Mouse input is made up by
 * mouseOn() and passed straight to a node's handlers, so no window or message loop is involved.
 * The suspend counter and the pin size are shared between tests, and the fixture's destructor sets
 * them back.
 */
#pragma once

// A fixture style in a graph editor: an image object whose graph holds the source, Invert and
// Blur feeding layer 1 and a second Invert feeding layer 2, with an undo backend that writes the
// steps down and a dialog service that answers from a script.

#include "tests/kit/DocumentObjects.h"
#include "tests/kit/ScriptedDialogService.h"
#include "core/AppProperties.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/grapheditor/ResultFilterNode.h"
#include "ui/grapheditor/SourceFilterNode.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** Keeps the description of every outermost scope that closed with a change. */
    class StepRecorder : public IProjectUndoBackend
    {
    public:
        bool openSaver (ProjectStateSaver&, bool) override          { ++depth; return true; }
        // Scopes nest, and only the one that brings the depth back to 0 is written down. Opening A
        // and then B gives depth 2; closing B leaves 1 and records nothing, closing A gives 0 and
        // adds A's description unless A is marked as unchanged.
        void closeSaver (ProjectStateSaver& s) override
        {
            if (--depth == 0 && ! s.isNoChange())
                steps.add (s.getDescription());
        }
        void takeDetachedSnapshot (ProjectStateSaver&, bool) override {}
        void suspendRendering (ProjectStateSaver&) override          {}
        void copySnapshot (ProjectStateSaver&, const ProjectStateSaver&) override {}
        // Answers from the depth alone and does not look at which scope is asking.
        bool isOutermost (const ProjectStateSaver&) const override   { return depth == 1; }

        juce::StringArray steps;
        int depth = 0;
        // Declared last, so the steps and the depth are ready before the recorder is installed and
        // are still there while it is being removed.
        InstalledProjectUndoBackend::Scoped installation { *this };
    };

    inline GenericFilter::Ptr makeFilter (int typeId)
    {
        GenericFilter::Ptr f;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        // After a failure the caller gets whatever createFilter() left in f, possibly null.
        EXPECT_EQ (0, createFilter (typeId, &f));
        return f;
    }

    /** A plain filter with one image input and one image output; nothing computed. */
    struct ImageInOutFilter : GenericFilter
    {
        // initialize() is left to the derived type, which has to call it in its own constructor.
        explicit ImageInOutFilter (const juce::String& name, const juce::String& description = {})
            : GenericFilter (name, description)    { setKind (filterKind); }
        void createPins() override
        {
            auto* in = new InputPin (this, "Image");
            in->setType (PinType::image, 1);
            addInputPin (in);
            auto* out = new ImageOutputPin (this, "Output");
            out->setType (PinType::image, 1);
            addOutputPin (out);
        }
        void declareProperties() override {}
    };

    /** A mouse event on a component at a point, each one later than the one before. */
    inline juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods,
                                     juce::Point<float> downAt, bool dragged, int clicks = 1)
    {
        // One clock for all callers, moved on by 10 ms for each event. The press time is set 5 ms
        // before the event, so it falls after the previous event.
        static juce::int64 clock = juce::Time::getCurrentTime().toMilliseconds();
        clock += 10;
        // Both points are in the coordinates of c, which is passed as event component and as
        // originator. The four zeros are orientation, rotation and the two tilts.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                                 0, 0, 0, 0, &c, &c, juce::Time (clock), downAt, juce::Time (clock - 5), clicks, dragged);
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    struct EditorTest : ::testing::Test
    {
        // Runs once, before the first fixture is constructed, so the factories and filters are
        // registered when the constructor makes its object.
        static void SetUpTestSuite()
        {
            registerObjectFactories();
            ASSERT_EQ (0, installBuiltInFilters());
        }

        EditorTest()
        {
            createAppProperties();
            auto photo = std::make_unique<XImage> (64, 48, true);
            juce::Graphics g (photo->getImage());
            g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy, 64, 48, false));
            g.fillAll();
            object = makeImageObject (std::move (photo));
            // The positions expected in the tests are worked out from this size, for example 0.2 *
            // 900 = 180.
            editor.setSize (900, 500);
        }

        ~EditorTest() override
        {
            // The editor is emptied while the undo recorder, the dialog service and the app
            // properties still exist. Its own destructor would come too late for that, since
            // members are destroyed after this body and the editor after the two services.
            editor.reset();
            RenderSuspendGuard::exchangeSuspendCount (0);
            FilterNode::setSharedPinSize (10);
            destroyAppProperties();
        }

        GraphManager& graph()       { return *object->getGraphManager(); }
        ResultFilter& result()      { return *dynamic_cast<ResultFilter*> (graph().getResultFilter()); }
        GenericFilter& source()     { return *graph().getSourceFilter(); }

        /** Source -> Invert -> Blur -> layer 1, source -> Invert 2 -> layer 2. */
        void buildFixture()
        {
            invert = makeFilter (2);
            blur = makeFilter (12);
            invert2 = makeFilter (2);
            // A failing ASSERT leaves only buildFixture(), not the test. Blur is not linked to the
            // result by hand: each insertion takes over the link that already led to layer 1.
            ASSERT_EQ (0, graph().insertFilterAfter (&source(), 0, 0, invert.get(), "Invert", 1));
            ASSERT_EQ (0, graph().insertFilterAfter (invert.get(), 0, 0, blur.get(), "Blur", 1));
            // addFilter() makes no links, so the two of this branch are added separately below.
            ASSERT_EQ (0, graph().addFilter (invert2.get(), "Invert 2"));
            ASSERT_EQ (0, graph().connectPins (source().getOutputPin (0), invert2->getInputPin (0)));
            // More than a lookup: this call provides the result's second input and links Invert 2
            // to it.
            ASSERT_NE (nullptr, result().getInputPinForInsert (invert2->getOutputPin (0), 1, 0));
            invert->setPosition (0.2f, 0.1f);
            blur->setPosition (0.45f, 0.2f);
            invert2->setPosition (0.3f, 0.6f);
        }

        void show()                 { editor.setGraph (object->getGraphManager(), object.get()); }

        FilterNode* nodeOf (GenericFilter* f) { return editor.findNodeForFilter (f); }

        /** The centre of a pin record in editor coordinates. */
        juce::Point<float> pinCentre (FilterNode* node, FilterNodePin* pin)
        {
            return (pin->getBounds() + node->getPosition()).getCentre().toFloat();
        }

        /** Drags from an output pin of one node and releases at a point of the editor. */
        void dragLink (FilterNode* from, int outputIndex, juce::Point<float> releaseInEditor)
        {
            // pin() answers in editor coordinates, while the node's handlers expect its own, hence
            // the subtraction. With a node at (180, 50), a release at (400, 300) becomes (220,
            // 250). All three events go to the starting node, as JUCE keeps sending a drag to the
            // component that was pressed.
            auto start = pin (from, false, outputIndex);
            auto local = start - from->getPosition().toFloat();
            from->mouseDown (mouseOn (*from, local, leftButton, local, false));
            auto endLocal = releaseInEditor - from->getPosition().toFloat();
            from->mouseDrag (mouseOn (*from, endLocal, leftButton, local, true));
            from->mouseUp (mouseOn (*from, endLocal, leftButton, local, true));
        }

        juce::Point<float> pin (FilterNode* node, bool input, int index)
        {
            auto& list = input ? node->getInputPinRecords() : node->getOutputPinRecords();
            return pinCentre (node, list[index]);
        }

        // Declared before the editor and so destroyed after it, because the editor shows this
        // object's graph.
        Object2D::Ptr object;
        GenericFilter::Ptr invert, blur, invert2;
        GraphEditor editor;
        StepRecorder undo;
        ScriptedDialogService dialogs;
        // Has to follow dialogs, which it refers to; it is destroyed first and so removes the
        // service while that still exists.
        ScopedDialogService dialogInstallation { dialogs };
    };
}
