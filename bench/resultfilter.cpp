// The result filter's compositing step: 1024 x 1024 tiles of three layers (a bottom layer at 70 %,
// a Multiply layer at 50 % and a Screen layer at 80 %, each fed by its own generator) composited
// and post-processed, per pull of a whole tile. Every iteration invalidates the result filter only,
// so the layers' pixels come from the image cache and the time is the compositing's own:
// - "Plain": no masks, default post-processing (the strength step draws nothing);
// - "Masked": the top layer masked by an automatic mask built once;
// - "Adjusted": contrast, gamma and hue as well.

#include "graph/GraphManager.h"
#include "graph/cache/ImageCacheManager.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/ResultFilterInstaller.h"
#include "foundation/BlendModes.h"
#include "platform/PlatformFolders.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    constexpr int side = 1024;

    struct CacheFolder
    {
        CacheFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-result", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
        }

        ~CacheFolder()
        {
            ImageCacheManager::deleteInstance();
            folder.deleteRecursively();
        }

        juce::File folder;
    };

    /** Opaque pixels that depend on the canvas position and a seed. */
    class Generator : public GenericFilter
    {
    public:
        Generator (int kindOfFilter, juce::uint32 s) : GenericFilter ("Generator", {}), seed (s)
        {
            setKind (kindOfFilter);
            initialize();
        }

        void createPins() override
        {
            ImageOutputPin::Ptr out (new ImageOutputPin (this, "Output"));
            out->setType (PinType::image, 1);
            addOutputPin (out.get());
        }

        void declareProperties() override {}
        bool isImageGenerator() override { return true; }
        Area getInputAreaForOutputArea (const Area&, Pin*) override { return juce::Rectangle<int> (side, side); }

        int process (RenderContext* context) override
        {
            auto area = RenderContext::getArea (context);

            if (! area.has_value())
                return 0;

            XImage image (area->getWidth(), area->getHeight(), false);

            for (int y = 0; y < area->getHeight(); ++y)
            {
                auto* row = image.getLine (y);

                for (int x = 0; x < area->getWidth(); ++x)
                    row[x] = 0xff000000u | (((juce::uint32) (area->getX() + x) * seed) & 0xffffffu) ^ (juce::uint32) (y * 77);
            }

            dynamic_cast<ImageOutputPin*> (getOutputPin (0))->storeImage (&image, area);
            return 0;
        }

        const juce::uint32 seed;
    };

    /** An automatic mask: a horizontal ramp. */
    class RampMask : public AlphaMap
    {
    public:
        void declareProperties() override {}
        void propertyChanged (int, PropertyChangeContext*) override {}
        void propertiesChanged (PropertyChangeContext*) override {}
        int getDescriptor (FilterInfo*) override { return 0; }

        void renderMaskImage (GenericFilter*, XImage& image, bool, RenderContext*) override
        {
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    auto g = (juce::uint32) (x * 255 / juce::jmax (1, image.getWidth() - 1));
                    image.setPixelWord (x, y, 0xff000000u | g << 16 | g << 8 | g);
                }
        }

        void replayPaintMacro (XImage&, int, int, RenderContext*) override {}
        bool hasPaintMacro() override { return false; }
        bool isInverted() override { return false; }
        int getMaskStrength() override { return 100; }
        void setMaskStrength (int) override {}
        const XImage* getPaintedMask() override { return nullptr; }
        void buildThumbnail (const XImage&) override {}
        RecallProps* getPaintParams() override { return nullptr; }
        void setRecallProps (RecallProps*) override {}
        MacroRecorderImpl* getMacroRecorder() override { return nullptr; }
        int saveToXml (juce::XmlElement*) override { return 0; }
        int loadFromXml (const juce::XmlElement*) override { return 0; }
        bool canSerialize() const override { return false; }
    };

    void composite (benchmark::State& state, bool masked, bool adjusted)
    {
        static CacheFolder cache;   // one cache for the whole program
        const auto resultFilter = installResultFilter();

        GraphManager::Ptr graph (new GraphManager());
        auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
        GenericFilter::Ptr source (new Generator (GenericFilter::sourceKind, 3));
        graph->addFilter (source.get());
        source->invalidate();

        juce::ReferenceCountedArray<GenericFilter> layers;

        for (juce::uint32 seed : { 7u, 13u, 29u })
        {
            GenericFilter::Ptr layer (new Generator (GenericFilter::generatorKind, seed));
            graph->addFilter (layer.get());
            layer->invalidate();
            result->getInputPinForInsert (layer->getOutputPin (0), 1, 0);
            layers.add (layer);
        }

        result->setLayerBlendMode (0, blendScreen);
        result->setLayerOpacity (0, 80);
        result->setLayerBlendMode (1, blendMultiply);
        result->setLayerOpacity (1, 50);
        result->setLayerOpacity (2, 70);

        if (masked)
        {
            AlphaMap::Ptr mask (new RampMask());
            mask->setSourceKind (AlphaMap::automatic);
            result->setLayerAlphaMap (0, mask.get());
        }

        if (adjusted)
        {
            auto& pp = *result->getPostProcessing();
            pp.getProperty (PostProcessing::contrast)->asIntProperty()->setValue (20);
            pp.getProperty (PostProcessing::gamma)->asIntProperty()->setValue (-30);
            pp.getProperty (PostProcessing::hue)->asIntProperty()->setValue (15);
        }

        const juce::Rectangle<int> tile (side, side);

        for (auto _ : state)
        {
            result->invalidate();
            auto image = result->getOutputPin (0)->getResult (tile);
            benchmark::DoNotOptimize (image);
        }

        state.SetItemsProcessed (state.iterations() * side * side);
    }

    void Plain (benchmark::State& state)    { composite (state, false, false); }
    void Masked (benchmark::State& state)   { composite (state, true, false); }
    void Adjusted (benchmark::State& state) { composite (state, false, true); }
}

BENCHMARK (Plain)->Unit (benchmark::kMillisecond);
BENCHMARK (Masked)->Unit (benchmark::kMillisecond);
BENCHMARK (Adjusted)->Unit (benchmark::kMillisecond);
