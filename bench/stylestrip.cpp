// The simple layout's folder strip:
// - "FolderStripVisibleRenders": a folder of 60 styles (the built-in inversion), a strip 1042
//   pixels wide so that 8 panels are visible, and a 300 x 300 picture: one iteration fills the
//   strip and runs the render queue until every visible thumbnail has finished. Counters: the
//   renders the strip's thread enqueued (only the visible ones should be), and the peak resident
//   memory in MB.

#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "graph/EngineServices.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "filters/BuiltInFilters.h"
#include "platform/PlatformFolders.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "ui/stylebrowser/StyleFolderContentComponent.h"
#include "bench/DocumentBenchEnvironment.h"
#include "bench/ProcessMemory.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    /** The shared document environment, the render queue running and a folder of 60 styles. */
    struct Environment
    {
        Environment()
        {
            bench::DocumentBenchEnvironment::get();
            RenderManager::getInstance()->startThread();

            auto* db = StyleDB::getInstance();
            category = db->addCategory (nullptr, "Photo", nullptr);
            for (int i = 0; i < 60; ++i)
                db->addBuiltInFilter ("Style " + juce::String (i), {}, 2, nullptr, category, juce::Uuid());

            picture = std::make_unique<XImage> (300, 300, false);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 300; ++x)
                    picture->setPixelWord (x, y, 0xff000000u | (juce::uint32) x << 16 | (juce::uint32) y << 8 | (juce::uint32) ((x ^ y) & 255));
        }

        static Environment& get()
        {
            static Environment environment;
            return environment;
        }

        CategoryTreeItem* category = nullptr;
        std::unique_ptr<XImage> picture;
    };

    struct NoListener : StyleFolderContentListener
    {
        void applyStyle (StyleDBStyleFactory*) override {}
    };
}

static void BM_FolderStripVisibleRenders (benchmark::State& state)
{
    auto& env = Environment::get();
    NoListener listener;
    bench::resetPeakMemory();
    int enqueued = 0;

    for (auto _ : state)
    {
        StyleFolderContentComponent strip (env.category, &listener, nullptr, false, nullptr);
        strip.setSize (1042, 165);
        strip.fill (env.picture.get(), false);

        auto allVisibleFinished = [&]
        {
            if (strip.getRenderThread().isThreadRunning())
                return false;
            for (int i = 0; i < 8; ++i)
                if (strip.getModel (i)->getRenderState() != SimpleGUIThumbnailModel::finished)
                    return false;
            return true;
        };

        const auto limit = juce::Time::getMillisecondCounter() + 60000;
        while (! allVisibleFinished() && juce::Time::getMillisecondCounter() < limit)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        enqueued = strip.getRenderThread().getStartedCount();
        strip.cancelThumbnailRenders();
    }

    state.counters["renders_enqueued"] = enqueued;
    state.counters["peak_MB"] = bench::statusMegabytes ("VmHWM");
}
BENCHMARK (BM_FolderStripVisibleRenders)->Unit (benchmark::kMillisecond)->UseRealTime();
