#pragma once

#include "tests/kit/FilterTestFilters.h"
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

        InputPin* getInputPinForInsert (OutputPin* output, int mode, int index) override
        {
            if (output == nullptr || mode != 2)
                return nullptr;

            InputPin::Ptr layer (new InputPin (this, "Layer"));
            layer->setType (PinType::image, 1);

            if (insertInputPin (juce::jlimit (0, getNumInputPins(), index), layer.get()) != 0)
                return nullptr;

            if (auto* graph = dynamic_cast<GraphManager*> (getGraphManager()))
                if (graph->connectPins (output, layer.get()) == 0)
                    return layer.get();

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
            resultFilterFactory.emplace ([] { return GenericFilter::Ptr (new TestResultFilter()); });
        }

        void TearDown() override
        {
            resultFilterFactory.reset();
        }

        std::optional<GraphManager::InstalledResultFilterFactory::Scoped> resultFilterFactory;
    };

    /** Records what a graph tells its listeners. Output notices come from the tile workers, so
        recording is locked; read `log` once the workers are done. */
    class RecordingListener : public IGraphManagerCallbacks
    {
    public:
        void graphOutputChanged (GenericFilter* f, OutputPin*) override   { record ("output " + f->getName()); }
        void filterMessage (int severity, GenericFilter* f, int code, const juce::String& text) override
        {
            record ("message " + juce::String (severity) + " " + (f != nullptr ? f->getName() : "-")
                    + " " + juce::String (code) + " " + text);
        }
        void filterAdded (GraphManager*, GenericFilter* f) override   { record ("added " + f->getName()); }
        void filterRemoved (GraphManager*, GenericFilter* f) override { record ("removed " + f->getName()); }

        juce::StringArray log;

    private:
        void record (const juce::String& line)
        {
            const juce::ScopedLock sl (lock);
            log.add (line);
        }

        juce::CriticalSection lock;
    };
}
