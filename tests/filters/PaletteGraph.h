#pragma once

// A graph for the palette-using filters: an image source reading a picture and any filters added
// and wired by hand; their outputs are pulled directly, whole or in tiles on several threads.

#include "tests/filters/StyleFixtures.h"
#include "tests/filters/GeneratorStyles.h"
#include "filters/ContentPreviews.h"
#include "filters/PropertyDeclarations.h"
#include "model/pins/PaletteOutputPin.h"
#include <algorithm>
#include "tests/kit/RecordingPreviews.h"

namespace quill::test
{
    struct PaletteGraph
    {
        explicit PaletteGraph (const juce::File& photo, float scale = 1.0f)
        {
            env.target.scale = scale;
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);
            EXPECT_EQ (0, createFilter (0, &source));
            graph->addFilter (source.get());
            EXPECT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr));
        }

        GenericFilter& add (int typeIndex)
        {
            GenericFilter::Ptr f;
            EXPECT_EQ (0, createFilter (typeIndex, &f));
            graph->addFilter (f.get());
            filters.add (f);
            return *f;
        }

        void connect (GenericFilter& from, GenericFilter& to, int input)
        {
            EXPECT_EQ (0, graph->connectPins (from.getOutputPin (0), to.getInputPin (input)));
        }

        /** Adds a filter fed by the source on input 0 and shows it on the result. */
        GenericFilter& addOnSource (int typeIndex, int input = 0)
        {
            auto& f = add (typeIndex);
            connect (*source, f, input);
            show (f);
            return f;
        }

        void show (GenericFilter& f)
        {
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            EXPECT_NE (nullptr, result->getInputPinForInsert (f.getOutputPin (0), 1, 0));
            f.invalidate();
        }

        std::unique_ptr<XImage> sourcePicture()
        {
            auto* pin = source->getOutputPin (0);
            return pin->getResult (*pin->getOutputArea());
        }

        /** The filter's output over its whole area, in one request or from tiles pulled by
            `threads` threads, the tiles taken in reverse order. */
        static std::unique_ptr<XImage> render (GenericFilter& f, int tileSize = 0, int threads = 1)
        {
            auto* pin = f.getOutputPin (0);
            const auto area = pin->getOutputArea();
            if (! area.has_value() || area->isEmpty())
                return nullptr;
            if (tileSize <= 0)
                return pin->getResult (*area);

            return renderInTiles (*pin, *area, tileSize, threads, true);
        }

        /** The palette on a filter's palette output (calculated when dirty). */
        static XPalette::Ptr paletteOf (GenericFilter& f)
        {
            auto* pin = dynamic_cast<PaletteOutputPin*> (f.getOutputPin (0));
            return pin != nullptr ? XPalette::Ptr (pin->getData()) : nullptr;
        }

        TestRenderEnvironment env { 800, 600 };
        RecordingListener listener;
        GraphManager::Ptr graph;
        GenericFilter::Ptr source;
        juce::ReferenceCountedArray<GenericFilter> filters;
    };

    /** The shell's node previews and the active object's preview refreshes, counted. */
    struct CountingPreviews : IContentPreviews
    {
        void renderNodePreviews() override  { ++nodePreviews; }
        int nodePreviews = 0;
        RecordingPreviews refreshes;
    };

    inline std::vector<uint32_t> wordsOf (const juce::Array<juce::Colour>& colours)
    {
        std::vector<uint32_t> out;
        for (auto c : colours)
            out.push_back (c.getARGB());
        return out;
    }

    /** The distinct words of an image. */
    inline std::set<uint32_t> distinctWords (const XImage& image)
    {
        std::set<uint32_t> words;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                words.insert (image.getPixelWord (x, y));
        return words;
    }

    inline bool listed (GenericFilter& f, int index)    { return f.getProperty (index)->isListed(); }
}
