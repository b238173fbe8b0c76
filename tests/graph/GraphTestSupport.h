/*
 * Gives graph tests a simple result filter and a listener that logs graph events as text. The
 * fixture sets the factory before a test and clears it afterwards, so a graph created inside the
 * test body gets the filter defined here. That filter starts without layer inputs and adds one for
 * each accepted insert. The listener turns callbacks into lines in a list, which a test can
 * search.
 */
#pragma once

#include "tests/model/FilterTestFilters.h"
#include "graph/GraphManager.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** Stands for the result filter: a kind-5 filter whose layer inputs are made on demand. */
    class TestResultFilter : public CountingFilter
    {
    public:
        TestResultFilter() : CountingFilter ("Result", {})
        {
            setKind (resultKind);
            setTypeIndex (16);
            initialize();
        }

        void createPins() override { addImagePins (false); }

        /* Creates, inserts and connects a pin, in that order; a null output or a mode other than 2
           is turned down before a pin exists. */
        InputPin* getInputPinForInsert (OutputPin* output, int mode, int index) override
        {
            if (output == nullptr || mode != 2)
                return nullptr;

            InputPin::Ptr layer (new InputPin (this, "Layer"));
            layer->setType (PinType::image, 1);

            /* Clamping makes -1 insert at the front and 9 append when there are two pins. */
            if (insertInputPin (juce::jlimit (0, getNumInputPins(), index), layer.get()) != 0)
                return nullptr;

            if (auto* graph = dynamic_cast<GraphManager*> (getGraphManager()))
                if (graph->connectPins (output, layer.get()) == 0)
                    return layer.get();

            /* Reached without a graph or after a refused connection; removing the pin keeps a
               failed insert from leaving an unconnected layer. */
            removeInputPin (layer.get());
            return nullptr;
        }
    };

    /** Installs the test result filter as what new graphs are made with. */
    class GraphTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GraphManager::setResultFilterFactory ([] { return GenericFilter::Ptr (new TestResultFilter()); });
        }

        void TearDown() override
        {
            /* The factory is static, so it would otherwise carry over into the next test. */
            GraphManager::setResultFilterFactory ({});
        }
    };

    /** Records what a graph tells its listeners. */
    class RecordingListener : public IGraphManagerCallbacks
    {
    public:
        void graphOutputChanged (GenericFilter* f, OutputPin*) override   { log.add ("output " + f->getName()); }
        void filterMessage (int severity, GenericFilter* f, int code, const juce::String& text) override
        {
            /* The filter may be null here and is then logged as "-". */
            log.add ("message " + juce::String (severity) + " " + (f != nullptr ? f->getName() : "-")
                     + " " + juce::String (code) + " " + text);
        }
        void filterAdded (GraphManager*, GenericFilter* f) override   { log.add ("added " + f->getName()); }
        void filterRemoved (GraphManager*, GenericFilter* f) override { log.add ("removed " + f->getName()); }

        juce::StringArray log;
    };
}
