// The browsers' row widget: laying out and painting 100 rows, each with an image and a mask
// thumbnail, in each of the six thumbnail modes (the row heights 22 to 100).

#include "tests/ui/browsers/BrowserTestSupport.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct Rows
    {
        // The mode is set before any row is added. It is held outside this struct, which is why
        // the benchmarks can read it back for their labels.
        explicit Rows (int modeId)
        {
            setThumbnailMode (modeId);
            widget.setSize (320, 600);
            for (int i = 0; i < 100; ++i)
            {
                test::FakeElement::Ptr e (new test::FakeElement ("Layer " + juce::String (i), 0, 0, 2));
                elements.add (e);
                widget.addLayerElement (e.get());
            }
        }

        // The widget is given raw pointers, while this array holds the references. Being declared
        // first, it is destroyed after the widget.
        juce::ReferenceCountedArray<test::FakeElement> elements;
        ObjectBrowserWidget widget { ObjectBrowserWidget::layerMode };
    };

    void BM_LayoutRows (benchmark::State& state)
    {
        // Comes before the rows so that JUCE is running for as long as the components exist.
        const juce::ScopedJuceInitialiser_GUI juce;
        Rows rows ((int) state.range (0));
        for (auto _ : state)
        {
            rows.widget.layoutRows();
            benchmark::DoNotOptimize (rows.widget.getContent().getHeight());
        }
        state.counters["contentHeight"] = rows.widget.getContent().getHeight();
        state.SetLabel (getCurrentThumbnailMode().name);
    }

    void BM_PaintRows (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        Rows rows ((int) state.range (0));
        auto& content = rows.widget.getContent();
        // Sized to the whole content and not the 320 x 600 widget, so rows below the visible part
        // are painted too.
        juce::Image image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            // With false, the component's own alpha is respected. The image is not cleared between
            // passes.
            content.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }
        state.SetLabel (getCurrentThumbnailMode().name);
    }
}

// DenseRange includes both ends, so 0 to 5 gives six runs, each passing its number as modeId.
BENCHMARK (BM_LayoutRows)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintRows)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
