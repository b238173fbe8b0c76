/*
 * Checks that tiles of one result can be requested from several threads at once and still give the
 * picture that one thread would. Six workers split the tile list by stride and write to slots of
 * their own, and the pixels are compared once all have been joined. The counters of the masks show
 * that mask work shared by the tiles is done once, whichever worker gets there first.
 */
#include "tests/kit/ResultTestSupport.h"
#include "foundation/BlendModes.h"
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using ResultConcurrency = ResultTest;

    // The picture is a whole number of tiles, 4 x 3, so there are 12 and none is cut at an edge.
    constexpr int w = 256, h = 192, tile = 64;

    // x * 3 is kept to 8 bits: x = 100 gives 300, which becomes 44 (0x2c), so with y = 10 the
    // pixel is 0xff2c000a.
    juce::uint32 patternA (int x, int y) { return 0xff000000u | (juce::uint32) ((x * 3) & 0xff) << 16 | (juce::uint32) (y & 0xff); }
    // Every third diagonal is half transparent, so both alpha cases of the blending occur in each
    // tile.
    juce::uint32 patternB (int x, int y) { return ((x + y) % 3 == 0 ? 0x80402010u : 0xff10a0c0u); }

    std::vector<Rect> tiles()
    {
        std::vector<Rect> all;
        for (int y = 0; y < h; y += tile)
            for (int x = 0; x < w; x += tile)
                all.push_back (Rect (x, y, tile, tile));
        return all;
    }
}

TEST_F (ResultConcurrency, TilesCompositedOnManyThreadsEqualOneWholeComposite)
{
    // The expected picture, composited on one thread.
    auto build = [this] (GraphManager::Ptr& graph, TestAlphaMap::Ptr& mask)
    {
        graph = makeGraph (0xff000000u, w, h);
        auto* r = resultOf (*graph);
        auto top = addColourLayer (*graph, 0, w, h, "Top");
        auto bottom = addColourLayer (*graph, 0, w, h, "Bottom");
        top->pixelAt = patternB;
        bottom->pixelAt = patternA;
        top->invalidate();
        bottom->invalidate();
        r->setLayerBlendMode (0, blendOverlay);
        r->setLayerOpacity (0, 80);
        mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateLayerAlphaMap (0));
        mask->setSourceKind (AlphaMap::paintedOverAuto);
    };

    GraphManager::Ptr reference, graph;
    TestAlphaMap::Ptr referenceMask, mask;
    build (reference, referenceMask);
    auto expected = renderResult (*resultOf (*reference), Rect (w, h));
    ASSERT_NE (expected, nullptr);

    // The tiles come from a second graph built the same way, as the first one already has its
    // result computed.
    build (graph, mask);
    auto* r = resultOf (*graph);
    const auto all = tiles();
    std::vector<std::unique_ptr<XImage>> results (all.size());
    std::vector<std::thread> workers;

    for (size_t t = 0; t < 6; ++t)
        workers.emplace_back ([&, t]
        {
            // Worker t takes tiles t and t + 6, so worker 2 takes 2 and 8. The vector has its full
            // size beforehand and no slot is written twice, so it needs no lock.
            for (size_t i = t; i < all.size(); i += 6)
                results[i] = r->getOutputPin (0)->getResult (all[i]);
        });

    for (auto& worker : workers)
        worker.join();

    for (size_t i = 0; i < all.size(); ++i)
    {
        ASSERT_NE (results[i], nullptr) << i;
        EXPECT_EQ (comparePixels (*results[i], all[i], [&] (int x, int y) { return expected->getPixelWord (x, y); }), "") << i;
    }

    EXPECT_EQ (mask->renderCount, 1);   // one worker built the layer mask, the others used it
    EXPECT_EQ (mask->replayCount, 1);
}

TEST_F (ResultConcurrency, TheImageMaskIsBuiltOnceForTilesOnManyThreads)
{
    auto graph = makeGraph (0xff000000u, w, h);
    auto* r = resultOf (*graph);
    addColourLayer (*graph, 0xff8040c0u, w, h);
    auto* mask = dynamic_cast<TestAlphaMap*> (r->getOrCreateAlphaMap());
    mask->paintColour = 0xff000000u;

    const auto all = tiles();
    std::vector<std::unique_ptr<XImage>> images (all.size());
    // applyAlphaMap changes the image it is given, so each tile starts out filled with the layer's
    // colour.
    for (size_t i = 0; i < all.size(); ++i)
    {
        images[i] = std::make_unique<XImage> (tile, tile, false);
        fillImage (*images[i], juce::Colour (0xff8040c0u), nullptr);
    }

    std::vector<std::thread> workers;
    for (size_t t = 0; t < 6; ++t)
        workers.emplace_back ([&, t]
        {
            for (size_t i = t; i < all.size(); i += 6)
                r->applyAlphaMap (images[i].get(), all[i], nullptr);
        });

    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ (mask->replayCount, 1);

    // The painted quarter (64 x 48 at the top left) is masked out, the rest kept.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (comparePixels (*images[i], all[i], [] (int x, int y)
                                  {
                                      return x < w / 4 && y < h / 4 ? 0u : 0xff8040c0u;
                                  }), "") << i;
}
