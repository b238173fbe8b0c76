#pragma once

// The harness every built-in filter is tested with: a style file ("complexFilter" XML in
// tests/data/filters) is loaded into a graph whose image source reads a fixture picture, and the
// result is rendered at a render scale, whole or in tiles (on several threads), while the graph's
// messages are recorded.

#include "tests/kit/FilterPropertySetters.h"
#include "tests/kit/TestSupport.h"
#include "tests/kit/GraphTestSupport.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "filters/BuiltInFilters.h"
#include "foundation/InformationFile.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "graph/result/ResultFilterInstaller.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <thread>

namespace quill::test
{
    inline juce::File filterFixture (const juce::String& name)
    {
        return getTestDataFolder().getChildFile ("filters").getChildFile (name);
    }

    class FilterHarness
    {
    public:
        /** Loads the style; the graph's source then reads `photo`. */
        FilterHarness (const juce::String& styleName, const juce::File& photo, float scale = 1.0f)
        {
            env.target.scale = scale;
            std::unique_ptr<juce::XmlElement> root;
            EXPECT_EQ (0, readInformationElement (filterFixture (styleName).getFullPathName(), root, true)) << styleName;
            if (root == nullptr)
                return;

            graph = new GraphManager (&listener);
            EXPECT_EQ (0, loadGraphFromComplexFilterXml (root.get(), graph, &env.target)) << styleName;
            graph->setRenderTargetContext (&env.target);

            if (auto* source = dynamic_cast<BaseImageSourceFilter*> (graph->getSourceFilter()))
                EXPECT_EQ (0, source->setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr));
            else
                ADD_FAILURE() << styleName << " has no image source";
        }

        /** A graph built in code: the image source reading `photo`, then the filters of the types
            chained input 0 to output 0, the last one on the result's first layer. */
        FilterHarness (std::initializer_list<int> chain, const juce::File& photo, float scale = 1.0f)
        {
            env.target.scale = scale;
            graph = new GraphManager (&listener);
            graph->setRenderTargetContext (&env.target);

            GenericFilter::Ptr source;
            EXPECT_EQ (0, createFilter (0, &source));
            graph->addFilter (source.get());
            GenericFilter::Ptr previous = source;
            for (int type : chain)
            {
                GenericFilter::Ptr next;
                EXPECT_EQ (0, createFilter (type, &next)) << type;
                graph->addFilter (next.get());
                EXPECT_EQ (0, graph->connectPins (previous->getOutputPin (0), next->getInputPin (0)));
                previous = next;
            }
            connectToResult (*previous);
            EXPECT_EQ (0, dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (photo.getFullPathName(), {}, {}, 0, nullptr));
        }

        /** Puts a filter's first output on the result's first layer. */
        void connectToResult (GenericFilter& filter)
        {
            auto* result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
            EXPECT_NE (nullptr, result->getInputPinForInsert (filter.getOutputPin (0), 1, 0));
        }

        /** The source's own picture over its whole area. */
        std::unique_ptr<XImage> sourcePicture() const
        {
            auto* pin = filterOfType (0)->getOutputPin (0);
            return pin->getResult (*pin->getOutputArea());
        }

        /** The first filter of the graph with that type index, or null. */
        GenericFilter* filterOfType (int typeIndex) const
        {
            juce::ReferenceCountedArray<GenericFilter> filters;
            graph->getAllFilters (filters);
            for (auto* f : filters)
                if (f->getTypeIndex() == typeIndex && f->getKind() != GenericFilter::resultKind)
                    return f;
            return nullptr;
        }

        /** The result over its whole area in one request (tileSize 0), or assembled from tiles of
            tileSize² pulled by `threads` threads at once. Null when the result has no area or a
            tile gave nothing. */
        std::unique_ptr<XImage> render (int tileSize = 0, int threads = 1)
        {
            auto* pin = graph->getResultFilter()->getOutputPin (0);
            const auto area = pin->getOutputArea();
            if (! area.has_value() || area->isEmpty())
                return nullptr;
            if (tileSize <= 0)
                return pin->getResult (*area);

            return renderInTiles (*pin, *area, tileSize, threads);
        }

        /** Sets an int or bool property of a filter, or selects an enumeration's item, and tells
            the filter, as the property panels do. */
        static void setValue (GenericFilter& filter, int index, int value)
        {
            setFilterValue (filter, index, value);
        }

        juce::StringArray messages() const   { return listener.log; }

        TestRenderEnvironment env { 800, 600 };
        RecordingListener listener;
        GraphManager::Ptr graph;
    };

    /** Installs the real result filter and every built-in filter class for a test. */
    class FilterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            resultFilter = installResultFilter();
            ASSERT_EQ (0, installBuiltInFilters());
        }

        void TearDown() override
        {
            resultFilter.reset();
        }

        std::unique_ptr<GraphManager::InstalledResultFilterFactory::Scoped> resultFilter;
    };

    /** Largest difference of any channel between two images of one size (-1 for other sizes). */
    inline int maxChannelDifference (const XImage& a, const XImage& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return -1;
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelWord (x, y), q = b.getPixelWord (x, y);
                for (int s = 0; s < 32; s += 8)
                    worst = juce::jmax (worst, std::abs ((int) ((p >> s) & 255) - (int) ((q >> s) & 255)));
            }
        return worst;
    }

    /** Renders the style from the photo whole and in 256 x 256 tiles on four threads, at scales 1
        and 0.5, and expects the two to differ by at most the tolerance and the width to follow the
        scale; `check` then looks at the whole render and its harness. */
    inline void expectTilesEqualTheWholeRender (const char* styleName, const juce::File& photo, int photoWidth, int tolerance,
                                                const std::function<void (const XImage&, FilterHarness&)>& check = {})
    {
        for (float scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (juce::String (styleName) + " at " + juce::String (scale));
            FilterHarness whole (styleName, photo, scale), tiled (styleName, photo, scale);
            auto a = whole.render();
            auto b = tiled.render (256, 4);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (a->getWidth(), (int) (photoWidth * scale));
            EXPECT_LE (maxChannelDifference (*a, *b), tolerance);
            if (check)
                check (*a, whole);
        }
    }
}

using quill::test::FilterTest;
