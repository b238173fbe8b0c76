/*
 * Checks how a render job is cut into tiles, in which order they are listed, and which tile size
 * and algorithm apply. The static append functions take all sizes as arguments and are compared
 * with hand-computed lists or tested for covering the job exactly. A generator object adds the
 * choices: it takes its values from the settings when it is made, picks the preview or final tile
 * size by canvas scale and final-render query, and passes both to createRenderOrder(). The
 * settings store, the canvas and the query are installed globally, so each test that installs one
 * also removes it.
 */
#include "graph/RenderOrderGenerator.h"
#include "graph/RenderTargetContext.h"
#include "tests/kit/RenderExecutionTestSupport.h"
#include "core/AppProperties.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    using Rect = juce::Rectangle<int>;
    using Rects = std::vector<Rect>;

    // Hands a fresh list to the given function and returns the tiles in the order they were added,
    // so a whole render order can be compared in one expression.
    template <typename Fill>
    Rects collect (Fill&& fill)
    {
        RenderTileList list;
        fill (list);
        return list.getTiles();
    }

    // Every tile non-empty and inside the job, no two overlapping, all together covering it.
    void expectPartition (const Rects& tiles, int w, int h, const std::string& what)
    {
        // Tiles that lie inside the job and do not overlap can add up to w * h only if they leave
        // no gap, so the sum replaces a pixel by pixel check of the coverage.
        juce::int64 area = 0;
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            // A failing ASSERT leaves just this helper, not the calling test, so the remaining
            // sizes and algorithms are still tried; the label tells which one failed.
            ASSERT_FALSE (tiles[i].isEmpty()) << what;
            ASSERT_TRUE (Rect (0, 0, w, h).contains (tiles[i])) << what << " " << tiles[i].toString();
            area += (juce::int64) tiles[i].getWidth() * tiles[i].getHeight();
            for (size_t j = i + 1; j < tiles.size(); ++j)
                ASSERT_FALSE (tiles[i].intersects (tiles[j])) << what << " " << tiles[i].toString() << " / " << tiles[j].toString();
        }
        EXPECT_EQ (area, (juce::int64) w * h) << what;
    }

    // The answer is read from a plain member at each query, so a test can switch between preview
    // and final without installing anything again.
    struct FinalFlag : RenderOrderGenerator::IFinalRenderQuery
    {
        bool final = false;
        bool isFinalRender() override { return final; }
    };

    /** A settings store for one test, removed again at its end. */
    struct SettingsStore
    {
        SettingsStore()  { createAppProperties(); }
        // The store goes first, then its file; values left in the file could otherwise turn up in
        // a later test that expects the defaults.
        ~SettingsStore() { destroyAppProperties(); getMainSettingsFile().deleteFile(); }
    };
}

TEST (RenderOrder, LinearRowByRowClippedToTheJob)
{
    // 600 pixels give columns of 256, 256 and 88, 300 pixels give rows of 256 and 44: the last
    // column and row are cut to what remains.
    const Rects expected { { 0, 0, 256, 256 }, { 256, 0, 256, 256 }, { 512, 0, 88, 256 },
                           { 0, 256, 256, 44 }, { 256, 256, 256, 44 }, { 512, 256, 88, 44 } };
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendLinear (600, 300, 256, 256, l); }), expected);
}

TEST (RenderOrder, SpiralStartsNearestTheCentreAndWalksTheRings)
{
    // The job's centre is (300, 150), and the middle tile of the upper row, centred on (384, 128),
    // is nearest. The ring around it goes right, down, left and up; its upper side lies outside
    // the grid and is skipped.
    const Rects expected { { 256, 0, 256, 256 }, { 512, 0, 88, 256 }, { 512, 256, 88, 44 },
                           { 256, 256, 256, 44 }, { 0, 256, 256, 44 }, { 0, 0, 256, 256 } };
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendSpiral (600, 300, 256, 256, l); }), expected);

    // A 5 x 5 grid: centre, then ring 1 from the top right corner's right neighbour downward.
    const auto tiles = collect ([] (auto& l) { RenderOrderGenerator::appendSpiral (500, 500, 100, 100, l); });
    ASSERT_EQ (tiles.size(), 25u);
    const Rects firstRing { { 200, 200, 100, 100 },
                            { 300, 200, 100, 100 }, { 300, 300, 100, 100 }, { 200, 300, 100, 100 }, { 100, 300, 100, 100 },
                            { 100, 200, 100, 100 }, { 100, 100, 100, 100 }, { 200, 100, 100, 100 }, { 300, 100, 100, 100 } };
    EXPECT_EQ (Rects (tiles.begin(), tiles.begin() + 9), firstRing);
    // Each of these two rings starts one row below its own top right corner. Ring 1 comes to that
    // corner, (300, 100), last; ring 2 has its corner at (400, 0) and so starts at (400, 100).
    EXPECT_EQ (tiles[9], Rect (400, 100, 100, 100));    // ring 2 begins on the right column

    // Nine rows whose middle tiles tie: the start is row 3, so the last row (one pixel high) lies
    // five rings away, one more than half the grid gives; it must still be rendered, last.
    const auto offCentre = collect ([] (auto& l) { RenderOrderGenerator::appendSpiral (257, 1025, 256, 128, l); });
    ASSERT_EQ (offCentre.size(), 18u);
    EXPECT_EQ (offCentre.front(), Rect (0, 384, 256, 128));
    EXPECT_EQ (offCentre[16], Rect (256, 1024, 1, 1));
    EXPECT_EQ (offCentre[17], Rect (0, 1024, 256, 1));
}

TEST (RenderOrder, StripesFollowTheLongerSide)
{
    // The job is wider than high, so the stripes stand upright: the tile width of 256 sets their
    // size, the tile height of 300 plays no part, and the last one keeps 1000 - 768 = 232.
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendStripes (1000, 400, 256, 300, l); }),
               (Rects { { 0, 0, 256, 400 }, { 256, 0, 256, 400 }, { 512, 0, 256, 400 }, { 768, 0, 232, 400 } }));
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendStripes (300, 500, 256, 200, l); }),
               (Rects { { 0, 0, 300, 200 }, { 0, 200, 300, 200 }, { 0, 400, 300, 100 } }));
}

TEST (RenderOrder, AutoBlocksByProcessorCount)
{
    // Eight processors give 4 x 2 blocks of 3000 / 4 + 1 = 751 by 2000 / 2 + 1 = 1001. The added
    // pixel keeps a division remainder from spilling into an extra thin column or row; the last
    // blocks are cut to 747 and 999.
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendAuto (3000, 2000, 8, l); }),
               (Rects { { 0, 0, 751, 1001 }, { 751, 0, 751, 1001 }, { 1502, 0, 751, 1001 }, { 2253, 0, 747, 1001 },
                        { 0, 1001, 751, 999 }, { 751, 1001, 751, 999 }, { 1502, 1001, 751, 999 }, { 2253, 1001, 747, 999 } }));
    // The same 4 x 2 grid would give blocks of 76 x 151 here. Both sides are raised to 200, so
    // fewer and larger blocks come out.
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendAuto (300, 300, 8, l); }),
               (Rects { { 0, 0, 200, 200 }, { 200, 0, 100, 200 }, { 0, 200, 200, 100 }, { 200, 200, 100, 100 } }));

    // Columns x rows through the first block's size: 1600 x 1200 (landscape) and 1200 x 1600.
    struct Case { int processors, landscapeW, landscapeH, portraitW, portraitH; };
    // The grids behind these sizes are 2 x 2 up to 4 processors, then 3 x 2 up to 6, 4 x 2 up to
    // 8, 4 x 3 up to 12, 4 x 4 up to 16 and 8 x 4 beyond. A count of 0 also gets the finest grid.
    // Portrait jobs swap columns and rows: for 5 processors 1600 / 3 + 1 = 534 moves from the
    // width to the height.
    const Case cases[] = {
        {  1, 801, 601, 601, 801 }, {  4, 801, 601, 601, 801 },
        {  5, 534, 601, 601, 534 }, {  6, 534, 601, 601, 534 },
        {  7, 401, 601, 601, 401 }, {  8, 401, 601, 601, 401 },
        {  9, 401, 401, 401, 401 }, { 12, 401, 401, 401, 401 },
        { 13, 401, 301, 301, 401 }, { 16, 401, 301, 301, 401 },
        { 17, 201, 301, 301, 201 }, {  0, 201, 301, 301, 201 }, { 64, 201, 301, 301, 201 },
    };
    for (auto& c : cases)
    {
        const auto landscape = collect ([&] (auto& l) { RenderOrderGenerator::appendAuto (1600, 1200, c.processors, l); });
        EXPECT_EQ (landscape.front(), Rect (0, 0, c.landscapeW, c.landscapeH)) << c.processors;
        const auto portrait = collect ([&] (auto& l) { RenderOrderGenerator::appendAuto (1200, 1600, c.processors, l); });
        EXPECT_EQ (portrait.front(), Rect (0, 0, c.portraitW, c.portraitH)) << c.processors;
    }

    // Blocks never exceed 1024.
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendAuto (6000, 5000, 2, l); }).front(), Rect (0, 0, 1024, 1024));
}

TEST (RenderOrder, EveryAlgorithmPartitionsTheJob)
{
    // Includes a single pixel, a job one pixel larger than whole tiles in both directions, and one
    // lower than a tile, where rounding and clipping go wrong most easily.
    const std::pair<int, int> sizes[] = { { 600, 300 }, { 1, 1 }, { 100, 100 }, { 257, 1025 }, { 2000, 77 }, { 999, 1000 } };
    for (auto [width, height] : sizes)
    {
        const int w = width, h = height;   // plain names: the lambdas below capture them
        const auto label = std::to_string (w) + "x" + std::to_string (h);
        expectPartition (collect ([&] (auto& l) { RenderOrderGenerator::appendLinear (w, h, 256, 128, l); }), w, h, "linear " + label);
        expectPartition (collect ([&] (auto& l) { RenderOrderGenerator::appendSpiral (w, h, 256, 128, l); }), w, h, "spiral " + label);
        expectPartition (collect ([&] (auto& l) { RenderOrderGenerator::appendRandom (w, h, 256, 128, l); }), w, h, "random " + label);
        expectPartition (collect ([&] (auto& l) { RenderOrderGenerator::appendStripes (w, h, 256, 128, l); }), w, h, "stripes " + label);
        // These counts select the 2 x 2, 3 x 2, 4 x 2 and 8 x 4 grids, before the limits on the
        // block size apply.
        for (int p : { 1, 6, 8, 24 })
            expectPartition (collect ([&] (auto& l) { RenderOrderGenerator::appendAuto (w, h, p, l); }), w, h, "auto " + label);
    }

    // A job smaller than one tile is one tile of the job's size.
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendSpiral (50, 40, 256, 256, l); }), (Rects { { 0, 0, 50, 40 } }));
    EXPECT_EQ (collect ([] (auto& l) { RenderOrderGenerator::appendRandom (50, 40, 256, 256, l); }), (Rects { { 0, 0, 50, 40 } }));

    // Empty jobs and tile sizes below 1 neither hang nor produce tiles outside the job.
    EXPECT_TRUE (collect ([] (auto& l) { RenderOrderGenerator::appendLinear (0, 10, 256, 256, l); }).empty());
    EXPECT_TRUE (collect ([] (auto& l) { RenderOrderGenerator::appendSpiral (10, -5, 256, 256, l); }).empty());
    // Used as a step, a width of 0 would never reach the next column and a negative height would
    // walk backwards.
    expectPartition (collect ([] (auto& l) { RenderOrderGenerator::appendLinear (3, 2, 0, -4, l); }), 3, 2, "size 0");
}

TEST (RenderOrder, RandomIsAPermutationOfTheLinearTiles)
{
    auto linear = collect ([] (auto& l) { RenderOrderGenerator::appendLinear (1000, 700, 128, 128, l); });
    auto random = collect ([] (auto& l) { RenderOrderGenerator::appendRandom (1000, 700, 128, 128, l); });
    // Sorting by row and then column restores the linear order, so equality proves that no tile is
    // missing or doubled. The shuffled order itself is not checked, since it may differ from run
    // to run.
    auto byPosition = [] (const Rect& a, const Rect& b) { return std::pair (a.getY(), a.getX()) < std::pair (b.getY(), b.getX()); };
    std::sort (random.begin(), random.end(), byPosition);
    EXPECT_EQ (random, linear);
}

TEST (RenderOrder, TileListTakesFromTheFront)
{
    RenderTileList list;
    list.add ({ 0, 0, 1, 1 });
    list.add ({ 1, 0, 1, 1 });
    Rect tile;
    ASSERT_TRUE (list.takeFirst (tile));
    EXPECT_EQ (tile, Rect (0, 0, 1, 1));
    EXPECT_EQ (list.size(), 1);
    // Taking a tile shifts the rest forward, so index 0 is now the second tile added.
    EXPECT_EQ (list[0], Rect (1, 0, 1, 1));
    ASSERT_TRUE (list.takeFirst (tile));
    // On an empty list the result is false, which lets a caller loop until no tile is left.
    EXPECT_FALSE (list.takeFirst (tile));
    EXPECT_TRUE (list.isEmpty());
}

TEST (RenderOrder, SettingsAndTheirDefaults)
{
    {
        RenderOrderGenerator defaults;   // no store yet: the defaults
        EXPECT_EQ (defaults.getPreviewTileWidth(), 256);
        EXPECT_EQ (defaults.getPreviewTileHeight(), 256);
        EXPECT_EQ (defaults.getFinalTileWidth(), 1024);
        EXPECT_EQ (defaults.getFinalTileHeight(), 1024);
        EXPECT_EQ (defaults.getAlgorithm(), RenderOrderGenerator::automatic);
        EXPECT_EQ (defaults.getNumThreads(), juce::SystemStats::getNumCpus());
    }

    SettingsStore store;
    AppSettings::set ("renderordergenerator.defaultrender.width", 512);
    AppSettings::set ("renderordergenerator.defaultrender.height", 384);
    AppSettings::set ("renderordergenerator.finalrender.width", 2048);
    AppSettings::set ("renderordergenerator.finalrender.height", 999999);
    AppSettings::set ("renderordergenerator.algorithm", 2);
    AppSettings::set ("renderordergenerator.numthreads", 3);
    {
        // Made after the values were set, because a generator keeps its own copies of the tile
        // sizes.
        RenderOrderGenerator g;
        EXPECT_EQ (g.getPreviewTileWidth(), 512);
        EXPECT_EQ (g.getPreviewTileHeight(), 384);
        EXPECT_EQ (g.getFinalTileWidth(), 2048);
        EXPECT_EQ (g.getFinalTileHeight(), 999999);
        EXPECT_EQ (g.getAlgorithm(), RenderOrderGenerator::spiral);
        EXPECT_EQ (g.getNumThreads(), 3);

        // Below 128 only the stored value changes; from 128 on both.
        g.setPreviewTileWidth (100);
        // The getter answers from the generator's copy, so 512 stays in use while the store
        // already holds 100.
        EXPECT_EQ (g.getPreviewTileWidth(), 512);
        EXPECT_EQ (AppSettings::getInt ("renderordergenerator.defaultrender.width"), 100);
        g.setPreviewTileHeight (128);
        EXPECT_EQ (g.getPreviewTileHeight(), 128);
        g.setFinalTileWidth (127);
        EXPECT_EQ (g.getFinalTileWidth(), 2048);
        EXPECT_EQ (AppSettings::getInt ("renderordergenerator.finalrender.width"), 127);
        g.setFinalTileHeight (999999);
        EXPECT_EQ (AppSettings::getInt ("renderordergenerator.finalrender.height"), 999999);

        g.setAlgorithm (1);
        EXPECT_EQ (g.getAlgorithm(), 1);
        EXPECT_EQ (AppSettings::getInt ("renderordergenerator.algorithm"), 1);

        // The worker count is stored as given but never answered below 1.
        g.setNumThreads (0);
        EXPECT_EQ (g.getNumThreads(), 1);
        // The fallback of -1 tells a stored 0 from a missing entry.
        EXPECT_EQ (AppSettings::getInt ("renderordergenerator.numthreads", -1), 0);
    }

    // Stored values below 1 read as 1.
    AppSettings::set ("renderordergenerator.defaultrender.width", 0);
    AppSettings::set ("renderordergenerator.defaultrender.height", -7);
    AppSettings::set ("renderordergenerator.numthreads", -2);
    // Reading applies a floor of 1, not the limit of 128 that the setters use: a stored 0 becomes
    // 1 rather than the default 256.
    RenderOrderGenerator low;
    EXPECT_EQ (low.getPreviewTileWidth(), 1);
    EXPECT_EQ (low.getPreviewTileHeight(), 1);
    EXPECT_EQ (low.getNumThreads(), 1);
}

TEST (RenderOrder, FinalRendersAndLargePreviewsUseTheFinalTileSize)
{
    RenderOrderGenerator g;
    test::TestCanvas canvas (0, 0);
    FinalFlag flag;
    // Held by pointers so that they can be removed in mid-test, and declared after the canvas and
    // the flag they refer to, so that they also go first at the end.
    auto canvasInstallation = std::make_unique<RenderCanvasInfo::Scoped> (canvas);
    auto queryInstallation = std::make_unique<RenderOrderGenerator::FinalRenderQuery::Scoped> (flag);

    struct Case { bool final; float scale; int expected; };
    // The switch to the final size lies above a scale of 0.8 and no higher than 0.9. A final
    // render uses it at any of the scales tried, even at 0.25.
    const Case cases[] = { { false, 0.5f, 256 }, { false, 0.8f, 256 }, { false, 0.9f, 1024 }, { true, 0.25f, 1024 } };
    for (auto& c : cases)
    {
        flag.final = c.final;
        canvas.scale = c.scale;
        EXPECT_EQ (g.getTileWidth(), c.expected);
        EXPECT_EQ (g.getTileHeight(), c.expected);
    }

    // createRenderOrder follows the configured algorithm with the current size.
    flag.final = false;
    canvas.scale = 0.5f;
    g.setAlgorithm (RenderOrderGenerator::linear);
    RenderTileList list;
    g.createRenderOrder (600, 300, list);
    // Six tiles mean the preview size of 256 was used, 3 columns by 2 rows; with 1024 the job
    // would be a single tile.
    EXPECT_EQ (list.size(), 6);
    // An unknown algorithm number is accepted by the setter, but no tiles are added for it.
    g.setAlgorithm (9);
    RenderTileList none;
    g.createRenderOrder (600, 300, none);
    EXPECT_TRUE (none.isEmpty());

    queryInstallation.reset();
    canvasInstallation.reset();
    // The final-render query is gone as well, so the large size comes from the assumed scale of 1,
    // which is above the switching point.
    EXPECT_EQ (g.getTileWidth(), 1024);   // no project: scale 1
}

TEST (RenderOrder, AlgorithmLabels)
{
    const char* labels[] = { "Linear", "Spiral", "Random", "Stripes", "Auto" };
    // Algorithm numbers start at 1, so the array index is one lower; the numbers on either side of
    // the range, 0 and 6, give an empty label.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (RenderOrderGenerator::getAlgorithmLabel (i + 1), labels[i]);
    EXPECT_TRUE (RenderOrderGenerator::getAlgorithmLabel (0).isEmpty());
    EXPECT_TRUE (RenderOrderGenerator::getAlgorithmLabel (6).isEmpty());
}
