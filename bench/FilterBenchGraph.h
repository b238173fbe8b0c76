#pragma once

#include "bench/BenchRenderTarget.h"

// The graph the filter benchmarks render through: a private configuration folder with the
// filters installed, photo-like PNG pictures written once, a render target of 4000 x 3000 at
// scale 1, and image source -> filter chains whose source tiles are already in the cache.

#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilterInstaller.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "platform/PlatformFolders.h"

namespace quill::bench
{
    constexpr int width = 4000, height = 3000, tile = 256;

    /** A private configuration folder, a 4000 x 3000 photo-like PNG (and a 300 x 200 one), and
        the filters installed. */
    struct Fixture
    {
        Fixture()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quill-bench-filters", {}, false))
        {
            folder.createDirectory();
            setenv (platform::configRootVariable, folder.getFullPathName().toRawUTF8(), 1);
            installBuiltInFilters();

            photo = writePhoto ("photo.png", width, height);
            smallPhoto = writePhoto ("small.png", 300, 200);
        }

        juce::File writePhoto (const juce::String& name, int w, int h)
        {
            juce::Image image (juce::Image::ARGB, w, h, false);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / w), (juce::uint8) ((x ^ y) & 255),
                                                          (juce::uint8) (y * 255 / h), (juce::uint8) (y < h / 2 ? 255 : 160)));
            auto file = folder.getChildFile (name);
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
            return file;
        }

        ~Fixture()
        {
            ImageCacheManager::resetForTesting();
            folder.deleteRecursively();
        }

        juce::File folder, photo, smallPhoto;
        const std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter { installResultFilter() };
    };

    inline Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    /** The 256 x 256 tiles of a w x h area, row by row. */
    inline std::vector<juce::Rectangle<int>> tiles (int w = width, int h = height)
    {
        std::vector<juce::Rectangle<int>> list;
        for (int y = 0; y < h; y += tile)
            for (int x = 0; x < w; x += tile)
                list.push_back (juce::Rectangle<int> (x, y, tile, tile).getIntersection ({ 0, 0, w, h }));
        return list;
    }

    /** source -> filter of the type; the source's picture (the large one unless asked) prepared
        and cached once. */
    struct Chain
    {
        explicit Chain (int typeId, bool smallSource = false)
        {
            const auto& photo = smallSource ? fixture().smallPhoto : fixture().photo;   // installs the filter classes first
            graph = new GraphManager();
            graph->setRenderTargetContext (&target);
            createFilter (0, &source);
            createFilter (typeId, &filter);
            graph->addFilter (source.get());
            graph->addFilter (filter.get());
            graph->connectPins (source->getOutputPin (0), filter->getInputPin (0));
            dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr);
            for (auto r : smallSource ? tiles (300, 200) : tiles())
                source->getOutputPin (0)->getResult (r);
        }

        BenchRenderTarget target { width, height };
        GraphManager::Ptr graph;
        GenericFilter::Ptr source, filter;
    };
}
