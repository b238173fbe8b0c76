// The hierarchical style browser: opening a category of 3,000 styles, and the thumbnails of the
// 100 cells a grid shows at once.

#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "styledb/StyleDB.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** A style whose thumbnail comes through the loading thread's request. */
    struct BenchItem : StyleDBItem
    {
        explicit BenchItem (const juce::String& name) : StyleDBItem (name) {}

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            if (loaded)
            {
                if (listener != nullptr)
                    listener->thumbnailLoaded (loadFileThumbnail().get(), nullptr);
                return {};
            }
            return std::make_unique<ThumbnailRequest> (this, listener);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override
        {
            auto image = std::make_unique<XImage> (160, 120, false);
            image->getImage().clear (image->getImage().getBounds(), juce::Colours::steelblue);
            return image;
        }
        void setThumbnail (const XImage* image, bool) override    { loaded = image != nullptr; }
        void getItemInfo (StyleItemInfo&) override                {}
        int getInputPinMask() override                            { return 1; }
        int getOutputPinMask() override                           { return 1; }

        std::atomic<bool> loaded { false };
    };

    /** "Big" under the root, holding the styles. */
    CategoryTreeItem* makeTree (int styles)
    {
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        auto* root = db.addCategory (nullptr, "Root", nullptr);
        auto* big = db.addCategory (root, "Big", nullptr);
        for (int i = 0; i < styles; ++i)
            big->addChild (new CategoryTreeItem (new BenchItem ("Style " + juce::String (i).paddedLeft ('0', 5))));
        return big;
    }

    /** Selecting the category fills the grid with 3,000 cells (made anew each time): the whole
        selection runs on the message thread, so its time is the longest stall it causes. */
    void BM_OpenCategoryOf3000Styles (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        auto* big = makeTree (3000);
        {
            StyleBrowser browser (8);
            browser.setSize (1000, 700);
            browser.rebuild();
            auto* column = browser.findColumnShowing (big);
            for (auto _ : state)
            {
                state.PauseTiming();
                browser.resetColumns (false);
                browser.rebuild();
                column = browser.findColumnShowing (big);
                state.ResumeTiming();
                column->selectNode (big);
                benchmark::DoNotOptimize (browser.getColumn (2)->getNumThumbnails());
            }
            state.counters["cells"] = browser.getColumn (2)->getNumThumbnails();
        }
        StyleDB::deleteInstance();
    }
    BENCHMARK (BM_OpenCategoryOf3000Styles)->Unit (benchmark::kMillisecond);

    /** 100 visible cells ask for their thumbnails on their first paint; the loader serves them. */
    void BM_ThumbnailsFor100VisibleCells (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ThumbnailRequestQueue::getInstance()->resetForTests();
        for (auto _ : state)
        {
            state.PauseTiming();
            StyleThumbnailBrowser grid (nullptr, nullptr, 0, true, "bench.cellsize");
            grid.setMaxColumns (99);
            grid.setSize (1200, 1400);
            juce::ReferenceCountedArray<CategoryTreeItem> nodes;
            for (int i = 0; i < 100; ++i)
            {
                nodes.add (new CategoryTreeItem (new BenchItem ("Style " + juce::String (i))));
                grid.addThumbnail (new StyleThumbnailComponent (nullptr, {}, nodes.getLast()));
            }
            grid.relayout();
            StyleThumbnailLoaderThread loader;
            loader.setQueueHeadPriorityQuery ([] { return 0; });
            state.ResumeTiming();

            grid.createComponentSnapshot (grid.getLocalBounds(), false);   // the first paint asks
            while (loader.runOnePass() != StyleThumbnailLoaderThread::Pass::idle) {}

            state.PauseTiming();
            grid.clearThumbnails();
            state.ResumeTiming();
        }
        ThumbnailRequestQueue::getInstance()->resetForTests();
    }
    BENCHMARK (BM_ThumbnailsFor100VisibleCells)->Unit (benchmark::kMillisecond);
}
