// Many tile workers pulling one graph at once, as the render pipeline does: every pixel must come
// out right, partial filters must compute per tile with their margin, a filter that cannot render
// partially must compute once while the others wait, and cancellation must end every wait.

#include "tests/kit/GraphTestSupport.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using GraphPullTest = GraphTest;

    juce::Array<Rect> tilesOf (int width, int height, int tile)
    {
        juce::Array<Rect> tiles;

        for (int y = 0; y < height; y += tile)
            for (int x = 0; x < width; x += tile)
                tiles.add (Rect (x, y, std::min (tile, width - x), std::min (tile, height - y)));

        return tiles;
    }

    /** Pulls every tile from `threads` threads at once; the images in tile order. */
    std::vector<std::unique_ptr<XImage>> pullTiles (OutputPin* pin, const juce::Array<Rect>& tiles, int threads)
    {
        std::vector<std::unique_ptr<XImage>> images ((size_t) tiles.size());
        std::atomic<int> next { 0 };
        std::vector<std::thread> workers;

        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&]
            {
                for (int i = next++; i < tiles.size(); i = next++)
                    images[(size_t) i] = pin->getResult (tiles[i]);
            });

        for (auto& w : workers)
            w.join();

        return images;
    }

    /** The graph: generator -> invert (margin 3) -> mirror (whole image) -> invert (margin 1). */
    struct ChainGraph
    {
        static constexpr int width = 1000, height = 700;

        ChainGraph()
            : graph (new GraphManager()),
              gen (new TestGenerator (width, height)),
              first (new TestInvert (3, "First invert")),
              mirror (new TestMirror()),
              last (new TestInvert (1, "Last invert"))
        {
            for (auto* f : { gen.get(), first.get(), mirror.get(), last.get() })
                EXPECT_EQ (graph->addFilter (f), 0);

            gen->invalidate();
            EXPECT_EQ (graph->connectPins (gen->getOutputPin (0), first->getInputPin (0)), 0);
            EXPECT_EQ (graph->connectPins (first->getOutputPin (0), mirror->getInputPin (0)), 0);
            EXPECT_EQ (graph->connectPins (mirror->getOutputPin (0), last->getInputPin (0)), 0);
        }

        static juce::uint32 expected (int x, int y)
        {
            // invert (mirror (invert (gen))) = mirrored generator
            return invertPixel (invertPixel (generatorPixel (width - 1 - x, y)));
        }

        CountingFilter& counting (GenericFilter::Ptr& f) { return *static_cast<CountingFilter*> (f.get()); }

        GraphManager::Ptr graph;
        GenericFilter::Ptr gen, first, mirror, last;
    };

    juce::String checkTiles (const std::vector<std::unique_ptr<XImage>>& images, const juce::Array<Rect>& tiles,
                             std::function<juce::uint32 (int, int)> expected)
    {
        for (int i = 0; i < tiles.size(); ++i)
        {
            auto& image = images[(size_t) i];

            if (image == nullptr)
                return "no image for tile " + tiles[i].toString();

            if (image->getWidth() != tiles[i].getWidth() || image->getHeight() != tiles[i].getHeight())
                return "wrong size for tile " + tiles[i].toString();

            auto mismatch = comparePixels (*image, tiles[i], expected);

            if (mismatch.isNotEmpty())
                return mismatch;
        }

        return {};
    }
}

//==============================================================================
TEST_F (GraphPullTest, ManyThreadsPullingTilesGetEveryPixelRight)
{
    ChainGraph chain;
    auto tiles = tilesOf (ChainGraph::width, ChainGraph::height, 256);

    auto images = pullTiles (chain.last->getOutputPin (0), tiles, 8);
    EXPECT_EQ (checkTiles (images, tiles, ChainGraph::expected), juce::String());

    // The whole-image filter computed once; everything above it once, through its one pull.
    EXPECT_EQ (chain.counting (chain.mirror).getProcessCount(), 1);
    EXPECT_EQ (chain.counting (chain.mirror).getProcessedAreas()[0], Rect (ChainGraph::width, ChainGraph::height));
    EXPECT_EQ (chain.counting (chain.first).getProcessCount(), 1);
    EXPECT_EQ (chain.counting (chain.gen).getProcessCount(), 1);

    // The partial filter below it computed each tile once, reading the tile grown by its margin.
    auto& last = chain.counting (chain.last);
    EXPECT_EQ (last.getProcessCount(), tiles.size());
    auto requests = last.getInputRequests();

    for (auto& tile : tiles)
    {
        EXPECT_TRUE (last.getProcessedAreas().contains (tile)) << tile.toString();
        EXPECT_TRUE (requests.contains (tile.expanded (1).getIntersection (Rect (ChainGraph::width, ChainGraph::height))))
            << tile.toString();
    }

    // Everything is valid now: pulling again computes nothing.
    auto again = pullTiles (chain.last->getOutputPin (0), tiles, 4);
    EXPECT_EQ (checkTiles (again, tiles, ChainGraph::expected), juce::String());
    EXPECT_EQ (last.getProcessCount(), tiles.size());
}

TEST_F (GraphPullTest, PartialFiltersComputePerTileWithTheirMargin)
{
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr gen (new TestGenerator (900, 600));
    auto* inv = new TestInvert (5);
    GenericFilter::Ptr f (inv);
    graph->addFilter (gen.get());
    graph->addFilter (f.get());
    gen->invalidate();
    ASSERT_EQ (graph->connectPins (gen->getOutputPin (0), f->getInputPin (0)), 0);

    auto tiles = tilesOf (900, 600, 256);
    auto images = pullTiles (f->getOutputPin (0), tiles, 8);
    EXPECT_EQ (checkTiles (images, tiles, [] (int x, int y) { return invertPixel (generatorPixel (x, y)); }), juce::String());

    EXPECT_EQ (inv->getProcessCount(), tiles.size());

    for (auto& tile : tiles)
        EXPECT_TRUE (inv->getInputRequests().contains (tile.expanded (5).getIntersection (Rect (900, 600)))) << tile.toString();

    // The generator computed at most once per pull, only what was missing, and stored each
    // pixel once: its output is complete and valid.
    auto* g = static_cast<TestGenerator*> (gen.get());
    EXPECT_LE (g->getProcessCount(), tiles.size());
    EXPECT_FALSE (gen->getOutputPin (0)->isDirty());
}

TEST_F (GraphPullTest, CancellationEndsEveryPull)
{
    TestPipelineState state;
    ChainGraph chain;
    auto& mirror = chain.counting (chain.mirror);

    // The whole-image filter is slow: it goes on only once cancelled (as a kernel that checks
    // the context between rows would stop).
    std::atomic<bool> entered { false };
    mirror.onProcess = [&] (RenderContext* context)
    {
        entered = true;
        while (! RenderContext::isCancelled (context))
            juce::Thread::sleep (1);
    };

    auto tiles = tilesOf (ChainGraph::width, ChainGraph::height, 256);
    std::vector<std::unique_ptr<XImage>> images;

    std::thread puller ([&] { images = pullTiles (chain.last->getOutputPin (0), tiles, 8); });

    while (! entered.load())
        juce::Thread::sleep (1);

    state.cancelled = true;
    puller.join();   // every worker came back: the one computing and all that waited for it

    int delivered = 0;
    for (auto& image : images)
        if (image != nullptr)
            ++delivered;

    // Workers that took a tile after the cancel ran through at once; none delivered a tile.
    EXPECT_EQ (delivered, 0);
    auto computations = mirror.getProcessCount();
    EXPECT_TRUE (chain.last->getOutputPin (0)->isDirty());
    EXPECT_FALSE (mirror.isBusy());

    // The next render computes what the cancelled one left invalid.
    state.cancelled = false;
    mirror.onProcess = {};
    auto rendered = pullTiles (chain.last->getOutputPin (0), tiles, 8);
    EXPECT_EQ (checkTiles (rendered, tiles, ChainGraph::expected), juce::String());
    EXPECT_EQ (mirror.getProcessCount(), computations + 1);
}

TEST_F (GraphPullTest, AFailingWholeImageFilterFailsEveryTile)
{
    RecordingListener listener;
    ChainGraph chain;
    chain.graph->addListener (&listener);
    auto& mirror = chain.counting (chain.mirror);
    mirror.failWith = 4;

    auto tiles = tilesOf (ChainGraph::width, ChainGraph::height, 256);
    auto images = pullTiles (chain.last->getOutputPin (0), tiles, 8);

    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ (images[i], nullptr) << tiles[(int) i].toString();

    EXPECT_FALSE (mirror.isBusy());
    EXPECT_TRUE (chain.last->getOutputPin (0)->isDirty());

    mirror.failWith = 0;
    auto rendered = pullTiles (chain.last->getOutputPin (0), tiles, 8);
    EXPECT_EQ (checkTiles (rendered, tiles, ChainGraph::expected), juce::String());
}

TEST_F (GraphPullTest, APropertyChangeUpstreamIsRecomputedDownstream)
{
    ChainGraph chain;
    auto tiles = tilesOf (ChainGraph::width, ChainGraph::height, 256);
    pullTiles (chain.last->getOutputPin (0), tiles, 4);

    auto& last = chain.counting (chain.last);
    auto& mirror = chain.counting (chain.mirror);
    auto before = last.getProcessCount();

    // A change of the first filter's settings invalidates and re-activates everything below it.
    chain.first->propertiesChanged (nullptr);
    EXPECT_TRUE (chain.mirror->getOutputPin (0)->isDirty());
    EXPECT_TRUE (chain.last->getOutputPin (0)->isDirty());
    EXPECT_FALSE (chain.gen->getOutputPin (0)->isDirty());

    auto images = pullTiles (chain.last->getOutputPin (0), tiles, 8);
    EXPECT_EQ (checkTiles (images, tiles, ChainGraph::expected), juce::String());
    EXPECT_EQ (mirror.getProcessCount(), 2);
    EXPECT_EQ (last.getProcessCount(), before + tiles.size());
    EXPECT_EQ (chain.counting (chain.gen).getProcessCount(), 1);
}
