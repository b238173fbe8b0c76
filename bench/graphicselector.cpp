// The graphic selector's grid over a 300-item category of 100 x 100 embedded PNGs: every thumbnail
// made at once under the wait cursor, the same through the loader and producer threads (5 ms
// pause per item, so at least 1.5 s), and how long stopping the threads takes in mid-run.

#include "ui/graphicselector/GraphicSelectorGrid.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "foundation/EmbeddedResources.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int itemCount = 300;

    /** 300 embedded PNGs "bench_thumb_N.png", added to the resource tables once. */
    void addEmbeddedThumbnails()
    {
        // The table entries hold bare pointers into these blocks and strings, so all three are
        // static and must not change once the table is registered.
        static std::vector<juce::MemoryBlock> files;
        static std::vector<std::string> names;
        static std::vector<resources::EmbeddedEntry> entries;
        // Each benchmark calls this function; filled entries mean the table is already registered,
        // and a second pass would add the same names again.
        if (! entries.empty())
            return;
        files.reserve (itemCount);
        names.reserve (itemCount);
        for (int i = 0; i < itemCount; ++i)
        {
            juce::Image picture (juce::Image::ARGB, 100, 100, true);
            juce::Graphics g (picture);
            // The unsigned product wraps at 32 bits and the shift leaves 24 bits of colour under
            // an opaque alpha: item 0 is 0xFF000000, item 1 is 0xFF9E3779.
            g.fillAll (juce::Colour ((juce::uint32) (0xFF000000u | (juce::uint32) (i * 2654435761u >> 8))));
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (picture, out);
            // A zero byte follows the PNG data in memory; the entry's size below subtracts it
            // again.
            out.writeByte (0);
            files.push_back (out.getMemoryBlock());
            names.push_back ("bench_thumb_" + std::to_string (i) + ".png");
        }
        // Entries are made in a second loop, when both vectors have stopped growing, so no
        // reallocation can leave their pointers dangling.
        for (int i = 0; i < itemCount; ++i)
            entries.push_back ({ static_cast<const unsigned char*> (files[(size_t) i].getData()), (int) files[(size_t) i].getSize() - 1,
                                 names[(size_t) i].c_str(), 0 });
        static resources::EmbeddedTable table { entries.data(), (int) entries.size() };
        addEmbeddedTable (table);
    }

    struct Host : IGraphicSelectorGridHost
    {
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel ("bench");
        GraphicSelectorModel* getModel() const override      { return model.get(); }
        int getMode() const override                         { return 0x800; }
        int getGridSpacing() const override                  { return 2; }
        int getSelectionFrameWidth() const override          { return 2; }
        bool filterItem (GraphicSelectorItem*) override      { return true; }
        void itemClicked (GraphicSelectorItem*, const XImage*, bool) override {}
        void itemDoubleClicked() override {}
        bool selectorKeyPressed (const juce::KeyPress&) override { return false; }
        bool selectorKeyStateChanged (bool) override         { return false; }

        // The flags are all that differs between the benchmarks' hosts: 0 for making thumbnails at
        // once, asyncImages for the threads.
        explicit Host (int flags)
        {
            auto c = GraphicSelectorCategory::create ("Thumbs", {}, 0, flags, new GraphicSelectorResourceBasedImageFactory (false, false));
            c->setLargeIconSize (100, 100);
            // These strings match the start of the names built in addEmbeddedThumbnails,
            // "bench_thumb_N.png"; change them together.
            c->setLoader (new ResourceLoader ("bench_", "thumb"));
            model->addCategory (c);
        }
    };

    void BM_ProduceAtOnce (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        addEmbeddedThumbnails();
        for (auto _ : state)
        {
            // The grid is built on a reference to the host, so the host is declared first and
            // destroyed last.
            Host host (0);
            GraphicSelectorImageGridWidget grid (host);
            grid.setSize (650, 500);
            grid.rebuildGrid();
            benchmark::DoNotOptimize (grid.getNumCells());
        }
    }
    BENCHMARK (BM_ProduceAtOnce)->Unit (benchmark::kMillisecond);

    void BM_ProduceOnTheThreads (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        addEmbeddedThumbnails();
        for (auto _ : state)
        {
            Host host (GraphicSelectorCategory::asyncImages);
            GraphicSelectorImageGridWidget grid (host);
            grid.setSize (650, 500);
            grid.rebuildGrid();
            // This is the message thread, so it has to keep dispatching while the threads work. It
            // looks again about every 5 ms, which is also how far the measured time can overshoot.
            while (grid.isLoading())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            benchmark::DoNotOptimize (grid.findImage (host.model->getCurrentCategory()->getItem (itemCount - 1)));
        }
    }
    BENCHMARK (BM_ProduceOnTheThreads)->Unit (benchmark::kMillisecond)->Iterations (2);

    void BM_StopInMidRun (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        addEmbeddedThumbnails();
        for (auto _ : state)
        {
            state.PauseTiming();
            Host host (GraphicSelectorCategory::asyncImages);
            GraphicSelectorImageGridWidget grid (host);
            grid.setSize (650, 500);
            grid.rebuildGrid();
            // At 5 ms a item, 300 ms covers at most about 60 of the 300 items, so the threads are
            // still busy when they are stopped.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            state.ResumeTiming();
            grid.stopAsyncLoading();
        }
    }
    // The count is fixed because the paused 300 ms is not measured: if a stop took 1 ms, gathering
    // half a second of measured time would need 500 iterations and 150 s of waiting.
    BENCHMARK (BM_StopInMidRun)->Unit (benchmark::kMillisecond)->Iterations (5);
}
