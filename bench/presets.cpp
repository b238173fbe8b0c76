// The preset viewer's thumbnails: a style (the built-in inversion) with 30 presets and a 300 x 300
// picture.
// - "PresetViewerStoredThumbnails": one iteration builds the viewer, starts the walk over the
//   presets with the render queue stopped, and runs the message loop until every thumbnail shows
//   its stored picture.
// - "PresetViewerLiveRenders": the same with the queue running, until every preset's live render
//   has finished. Counter: the images delivered to the viewer (one per tile and preset).

#include "bench/DocumentBenchEnvironment.h"
#include "foundation/FileFinder.h"
#include "graph/RenderManager.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include "ui/properties/PresetViewer.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    // The shared setting of both benchmarks. It writes into singletons (the style database and the
    // file finder), so it must be built once: a second instance would add the category, the style
    // and its 30 presets again.
    struct Environment
    {
        Environment()
        {
            bench::DocumentBenchEnvironment::get();
            auto folder = StyleDBLoader::getStylesFolder();
            folder.createDirectory();
            FileFinder::getInstance()->addSearchFolder (folder.getFullPathName(), false);

            auto* db = StyleDB::getInstance();
            auto* category = db->addCategory (nullptr, "Photo", nullptr);
            style = db->addBuiltInFilter ("Inversion", {}, 2, nullptr, category, juce::Uuid());

            for (int i = 0; i < 30; ++i)
            {
                // Every preset is saved from a fresh, unedited filter, so the 30 differ only in
                // name and stored thumbnail.
                GenericFilter::Ptr filter;
                auto factory = style->createStyleFactory();
                factory->createFilter (filter, nullptr);
                std::unique_ptr<juce::XmlElement> xml;
                filter->savePresetToXml (xml, "Preset " + juce::String (i), 40);
                auto thumbnail = std::make_unique<XImage> (40, 40, false);
                // The blue byte tells the thumbnails apart: preset 0 is black, preset 29 has 29 *
                // 8 = 232, still within one byte.
                thumbnail->getImage().clear (thumbnail->getBounds(), juce::Colour (0xff000000u | (juce::uint32) (i * 8)));
                Preset::Ptr record (new Preset (std::move (xml), "Preset " + juce::String (i), std::move (thumbnail)));
                db->addPreset (record.get(), style->getUuid(), {});
            }

            picture = std::make_unique<XImage> (300, 300, false);
            // Coordinates pass 255 here. From x = 256 the extra bit lands in the alpha byte, which
            // is already full, so red starts again at 0 and the pixel stays opaque; from y = 256
            // it sets red's lowest bit.
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 300; ++x)
                    picture->setPixelWord (x, y, 0xff000000u | (juce::uint32) x << 16 | (juce::uint32) y << 8 | (juce::uint32) ((x ^ y) & 255));
        }

        static Environment& get()
        {
            static Environment environment;
            return environment;
        }

        StyleDBItem* style = nullptr;
        std::unique_ptr<XImage> picture;
    };

    /** Counts what reaches the viewer. */
    struct CountingViewer : PropertyContainerPresetViewer
    {
        using PropertyContainerPresetViewer::PropertyContainerPresetViewer;
        // Counts before forwarding, so a call with a null image is counted too.
        void setThumbnailImage (StyleDBPreset* p, const XImage* image) override
        {
            ++delivered;
            PropertyContainerPresetViewer::setThumbnailImage (p, image);
        }
        int delivered = 0;
    };

    // The body of both benchmarks; live decides whether the render queue runs and what counts as
    // done.
    void run (benchmark::State& state, bool live)
    {
        auto& env = Environment::get();
        // Hands out a copy on each request, so the shared picture stays with the environment. It
        // is declared outside the loop and so stays in force for every iteration.
        PropertyContainerPresetViewer::SourcePicture::Scoped source {
            std::function<std::unique_ptr<XImage>()> ([&env] { return XImage::copy (env.picture.get(), nullptr); }) };
        auto* manager = RenderManager::getInstance();
        int delivered = 0;

        for (auto _ : state)
        {
            // Set before the viewer exists, so the queue is already in the wanted state when the
            // walk begins. In JUCE's convention -1 means waiting for the thread without a time
            // limit.
            if (live)
                manager->startThread();
            else
                manager->stopThread (-1);

            auto model = PropertyContainerPresetModel::createForItem (env.style->getUuid());
            CountingViewer viewer (*model, nullptr);
            viewer.setSize (300, viewer.getHeightForWidth (300));
            viewer.rebuildThumbnails();
            // Called by hand to start the walk at once instead of waiting for the timer to fire.
            viewer.timerCallback();

            auto done = [&]
            {
                for (int i = 0; i < viewer.getNumThumbnails(); ++i)
                {
                    if (! viewer.getThumbnail (i)->hasImage())
                        return false;
                    // A stored picture alone satisfies hasImage, so the live case also asks for a
                    // finished renderer; a preset that has no renderer yet counts as not done.
                    if (live)
                        if (auto* r = model->findRenderer (model->getPreset (i)); r == nullptr || r->getState() != PropertyContainerPresetRenderer::finished)
                            return false;
                }
                return true;
            };

            const auto limit = juce::Time::getMillisecondCounter() + 120000;
            // Messages must be dispatched while waiting, as the viewer's updates run on this
            // thread; a plain sleep would hold them up. The two-minute limit ends the wait if a
            // thumbnail never completes.
            while (! done() && juce::Time::getMillisecondCounter() < limit)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            // Overwritten rather than summed, so the counter shows the last iteration's
            // deliveries.
            delivered = viewer.delivered;
            // Stops the renders while the viewer and the model are both alive; at the end of the
            // scope the viewer goes first, then the model it refers to.
            model->stopRendering();
        }

        state.counters["images_delivered"] = delivered;
    }
}

static void BM_PresetViewerStoredThumbnails (benchmark::State& state) { run (state, false); }
static void BM_PresetViewerLiveRenders (benchmark::State& state)      { run (state, true); }
BENCHMARK (BM_PresetViewerStoredThumbnails)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PresetViewerLiveRenders)->Unit (benchmark::kMillisecond)->UseRealTime();
