// The property container's hot paths on a filter with 60 properties: a realtime slider drag of
// 200 steps (each step reads the rows back, applies the copies, takes fresh copies and compares;
// no render runs here), and a full rebuild of the rows.
#include "graph/RenderSuspendGuard.h"
#include "model/FilterInfo.h"
#include "model/ObjectWithProperties.h"
#include "ui/properties/PropertyPage.h"

#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** Sixty sliders' worth of properties: floats, ints and doubles in turn. */
    class SixtyProperties : public ObjectWithProperties
    {
    public:
        void declareProperties() override
        {
            // Gives twenty properties of each type. "Property 0", the one the drag benchmark
            // moves, is a float from 0 to 500 with a default of 10.
            for (int i = 0; i < 60; ++i)
            {
                const auto name = "Property " + juce::String (i);
                if (i % 3 == 0)
                    addProperty (new Property (Property::floatType, new FilterProperty<float> (0.0f, 500.0f, 10.0f, name), true));
                else if (i % 3 == 1)
                    addProperty (new Property (Property::intType, new FilterProperty<int> (0, 100, 10, name), true));
                else
                    addProperty (new Property (Property::doubleType, new FilterProperty<double> (0.0, 2000.0, 10.0, name), true));
            }
        }
        // The change callbacks are empty, so the drag measures the container's work and not a
        // filter's reaction.
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo* info) override  { if (info != nullptr) info->name = "Sixty"; return 0; }
    };

    // Builds a left-button event at the x position the slider itself gives for the value, halfway
    // down its height, so a drag passes through the slider's own mapping from pixels to values.
    juce::MouseEvent mouseAt (juce::Slider& s, double value, bool dragged)
    {
        const juce::Point<float> p ((float) s.getPositionOfValue (value), s.getHeight() * 0.5f);
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                 1.0f, 0, 0, 0, 0, &s, &s, now, p, now, 1, dragged };
    }

    // Member order matters: JUCE is initialised first and shut down last, and the page is
    // destroyed before the set it shows.
    struct Fixture
    {
        Fixture()
        {
            // Declared before setTarget, so the sixty properties exist when the page takes the set
            // as its target.
            set->declarePropertiesNow();
            page.setTransactionFactory (new DummyStateSaver());   // the undo snapshot is not measured
            page.setSize (400, 2000);
            page.setTarget (set.get(), -1, 0);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        juce::ReferenceCountedObjectPtr<SixtyProperties> set { new SixtyProperties() };
        PropertyPage page { nullptr, false, nullptr };
    };
}

static void RealtimeDragOf200Steps (benchmark::State& state)
{
    Fixture f;
    auto* slider = dynamic_cast<juce::Slider*> (f.page.getContainer (0)->findRowComponent ("Property 0"));
    for (auto _ : state)
    {
        slider->mouseDown (mouseAt (*slider, 10, false));
        // Each step moves the value by 2, from 12 at step 1 to 410 at step 200, inside the
        // slider's range of 0 to 500.
        for (int step = 1; step <= 200; ++step)
            slider->mouseDrag (mouseAt (*slider, 10 + step * 2, true));
        slider->mouseUp (mouseAt (*slider, 410, true));
        // Back to the starting value without notifying, so the next iteration drags over the same
        // distance and the reset sets off no change of its own.
        slider->setValue (10, juce::dontSendNotification);
    }
    // The count is static and outlives the fixture, so it is set to 0 before other benchmarks run.
    RenderSuspendGuard::exchangeSuspendCount (0);
}
BENCHMARK (RealtimeDragOf200Steps)->Unit (benchmark::kMillisecond);

static void RebuildRowsOf60Properties (benchmark::State& state)
{
    Fixture f;
    // The fixture has already set the target, so the loop times rebuilding alone and not the
    // page's construction.
    auto& container = *f.page.getContainer (0);
    for (auto _ : state)
        container.rebuildRows();
}
BENCHMARK (RebuildRowsOf60Properties)->Unit (benchmark::kMillisecond);
