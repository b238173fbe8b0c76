// PSD import and export of projects: a 50-layer 2000 x 2000 file loaded layer by layer through the
// image sources' strategy (each load reads the file in read mode 2) and imported as objects (read
// once), and the exporter's writing of ten 4000 x 3000 layers through the safe writer.
#include "psd/PSDFile.h"
#include "psdproject/PSDExporter.h"
#include "graph/sources/PSDFileLoadingStrategy.h"
#include "graph/sources/ImageSourceFilter.h"
#include "psdproject/PSDFileImporter.h"
#include "DocumentBenchEnvironment.h"
#include "document/Variation.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    std::unique_ptr<XImage> pattern (int w, int h, int seed)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, 0xff000000u | (juce::uint32) ((x * 7 + y * 3 + seed * 31) & 0xffffff));
        return image;
    }

    /** A file of `n` layers of w x h (each covering the canvas) built and written by our model. */
    juce::File writeLayered (int n, int w, int h, const juce::String& name)
    {
        // Owns the pixels, since the file and its layers are given plain pointers. It is declared
        // before the file and so destroyed after it; when the vector grows, only the owning
        // pointers move and the images stay where they are.
        std::vector<std::unique_ptr<XImage>> images;
        images.push_back (pattern (w, h, 0));
        PSDFile file (name);
        file.initialiseForExport();
        file.addChannelDisplayInfo (std::make_unique<PSDChannelDisplayInfo> (0, 65535, 0, 0, 0, 100, 1));
        file.setMergedImage (images[0].get(), 0);

        for (int i = 0; i < n; ++i)
        {
            // Seed 0 belongs to the merged image, so the layers start at 1 and each gets a
            // different pattern.
            images.push_back (pattern (w, h, i + 1));
            auto layer = std::make_unique<PSDLayer> ("L" + juce::String (i));
            layer->setBottom (h);
            layer->setRight (w);
            layer->setChannelCount (4);
            const int ids[] = { -1, 0, 1, 2 };
            for (int k = 0; k < 4; ++k)
                layer->addChannel (std::make_unique<PSDLayerChannelInfo> (ids[k], k));
            layer->setImage (images.back().get(), 0);
            layer->setName ("L" + juce::String (i));
            file.addLayer (std::move (layer));
        }

        auto target = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        juce::String error;
        PSDExporter::writeFile (file, target, nullptr, error);
        return target;
    }

    void BM_ImportFiftyLayersAsSources (benchmark::State& state)
    {
        // Written once, on the first call and ahead of the timed loop, so only the loading is
        // measured.
        static const auto file = writeLayered (50, 2000, 2000, "bench_psd_import_50.psd");
        juce::ReferenceCountedObjectPtr<ImageSourceFilter> source (new ImageSourceFilter ("Source", {}));

        for (auto _ : state)
            for (int i = 1; i <= 50; ++i)
            {
                std::unique_ptr<XImage> image;
                // The selectors run from "Layer 1" to "Layer 50", while the names stored in the
                // file are "L0" to "L49"; they count layers from one and don't repeat the stored
                // names.
                const juce::String selector = "Layer " + juce::String (i);
                // Each load uses a new strategy object, so no state held in one can serve the
                // next. The image is dropped at the end of each pass, before the next layer is
                // loaded.
                PSDLayerLoadingStrategy().load (*source, file.getFullPathName(), selector, IFileLoadingStrategy::probeOnly, image, false);
                benchmark::DoNotOptimize (image.get());
            }

        state.SetItemsProcessed (state.iterations() * 50);
    }
    BENCHMARK (BM_ImportFiftyLayersAsSources)->Unit (benchmark::kMillisecond)->Iterations (1);

    /** The whole import as objects: the file is read once and each object's source is served
        from the import's loading context. */
    void BM_ImportFiftyLayersAsObjects (benchmark::State& state)
    {
        auto& env = bench::DocumentBenchEnvironment::get();
        // This static is separate from the one in the benchmark above, so the file is written here
        // again under the same name, still outside the timing.
        static const auto file = writeLayered (50, 2000, 2000, "bench_psd_import_50.psd");

        // The least a target can answer: the benchmark's project and its current variation.
        // Selections are ignored, and an image handed to openImageAsObject is destroyed on return,
        // with null as the answer.
        struct Target : IPSDImportTarget
        {
            Project* project;
            Project* getProject() override                        { return project; }
            Variation* getCurrentVariation() override             { return project->getCurrentVariation(); }
            bool isSimpleLayout() const override                  { return false; }
            void selectImportedObject (Object*) override          {}
            Object* openImageAsObject (std::unique_ptr<XImage>, const juce::String&) override { return nullptr; }
        } target;
        // The pointer has no initial value, so it must be set before the importer gets the target.
        target.project = &env.project;

        for (auto _ : state)
        {
            PSDFileImporter importer (target);
            benchmark::DoNotOptimize (importer.importFileWithMode (file.getFullPathName(), false, { 1, false }));
            state.PauseTiming();
            // The environment's project outlives the iteration, so the created objects are taken
            // out again, with the clock stopped, to let another import start without them. The
            // importer must still exist here, as it supplies the list; its own destruction falls
            // after the timing resumes.
            for (auto* o : importer.getCreatedObjects())
                env.project.getCurrentVariation()->removeObject (o);
            state.ResumeTiming();
        }
    }
    BENCHMARK (BM_ImportFiftyLayersAsObjects)->Unit (benchmark::kMillisecond)->Iterations (1);

    void BM_ExportTenLayersLayerByLayer (benchmark::State& state)
    {
        for (auto _ : state)
        {
            // The time covers the whole of writeLayered: filling eleven patterns of 4000 x 3000,
            // building the model and writing the file.
            auto f = writeLayered (10, 4000, 3000, "bench_psd_export_10.psd");
            state.PauseTiming();
            // The size has to be read before the file is deleted. Each call replaces the total
            // instead of adding to it, so the rate is right for the single iteration registered
            // below; more iterations would need a running sum.
            state.SetBytesProcessed ((int64_t) f.getSize());
            f.deleteFile();
            state.ResumeTiming();
        }
    }
    BENCHMARK (BM_ExportTenLayersLayerByLayer)->Unit (benchmark::kMillisecond)->Iterations (1);
}
