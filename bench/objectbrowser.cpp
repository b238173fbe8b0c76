// The "Objects" panel: rebuilding its rows from a variation of 100 image objects and painting
// them with their previews, in three thumbnail modes.

#include "tests/kit/DocumentObjects.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/browsers/ThumbnailModes.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct Panel
    {
        // The mode is set first and is not put back by the destructor, so it outlives the Panel;
        // each benchmark here sets its own through this constructor.
        explicit Panel (int modeId)
        {
            setThumbnailMode (modeId);
            CurrentDocument::setProject (project.get());
            auto* variation = project->getCurrentVariation();
            for (int i = 0; i < 100; ++i)
            {
                auto picture = std::make_unique<XImage> (160, 120, true);
                // The hue runs from 0 to 0.99, so object 25 gets 0.25 and no two pictures share a
                // colour.
                juce::Graphics (picture->getImage()).fillAll (juce::Colour::fromHSV ((float) i / 100.0f, 0.7f, 0.9f, 1.0f));
                auto object = test::makeImageObject (std::move (picture), 0, 0, "Object " + juce::String (i));
                // The preview is an image of its own, separate from the coloured picture above.
                object->setPreviewImage (std::make_unique<XImage> (160, 120, true));
                variation->addObject (object.get());
                objects.add (object.get());
            }
            panel.setSize (320, 700);
        }

        ~Panel()
        {
            // The rows go while the project is still current, and the current project is unset
            // before the member that owns it is destroyed.
            panel.clear();
            CurrentDocument::setProject (nullptr);
        }

        std::unique_ptr<Project> project = std::make_unique<Project>();
        juce::ReferenceCountedArray<Object> objects;
        // Declared last, so it is destroyed first, before the objects and the project.
        ObjectBrowser panel { nullptr };
    };

    void BM_RebuildObjectPanel (benchmark::State& state)
    {
        // Declared before the Panel so that JUCE is shut down only after its components are gone.
        const juce::ScopedJuceInitialiser_GUI juce;
        Panel p ((int) state.range (0));
        for (auto _ : state)
        {
            p.panel.rebuild();
            benchmark::DoNotOptimize (p.panel.getList().getAllRows().size());
        }
        state.SetLabel (getCurrentThumbnailMode().name);
    }

    void BM_RebuildAndPaintObjectPanel (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        Panel p ((int) state.range (0));
        auto& content = p.panel.getList().getContent();
        for (auto _ : state)
        {
            p.panel.rebuild();
            // Sized after the rebuild, and at least 1 x 1 because a JUCE image cannot be empty.
            // Its allocation and clearing count in the time.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, content.getWidth()), juce::jmax (1, content.getHeight()), true);
            juce::Graphics g (image);
            // Paints the full content height, not just what fits in the 700-pixel panel.
            content.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }
        state.counters["contentHeight"] = content.getHeight();
        state.SetLabel (getCurrentThumbnailMode().name);
    }
}

// Compact (22), Normal (40), XXL (100 pixels a row).
BENCHMARK (BM_RebuildObjectPanel)->Arg (2)->Arg (0)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RebuildAndPaintObjectPanel)->Arg (2)->Arg (0)->Arg (5)->Unit (benchmark::kMillisecond);
