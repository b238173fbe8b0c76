/*
 * Checks an image target that render workers fill with tiles, and a target derived from it that
 * also records how a render ended. A start gives the target an image of the job's size, tiles then
 * overwrite their rectangles in it, and takeImage hands the picture out, after which tiles are
 * dropped because there is no image to write to. Starts and tiles may arrive from several threads
 * at once. The tests read pixels from a copy, so looking at one leaves the target's image in
 * place.
 */
#include "graph/RenderIntoImageTarget.h"
#include "graph/RenderVirtualTarget.h"
#include "tests/kit/TestImages.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    // The value 0xdeadbeef means there was no image, which keeps that case apart from 0, the value
    // of a cleared pixel.
    juce::uint32 at (RenderVirtualTarget& target, int x, int y)
    {
        auto copy = target.copyImage();
        return copy != nullptr ? copy->getPixelWord (x, y) : 0xdeadbeefu;
    }
}

TEST (RenderVirtualTarget, StartKeepsAnImageOfTheSameSize)
{
    RenderVirtualTarget target;
    auto tile = makeFilledImage (4, 4, 0xff112233u);
    target.tileRendered (tile.get(), { 0, 0, 4, 4 }, nullptr);    // before any start: nothing
    EXPECT_FALSE (target.hasImage());

    target.renderStarted (10, 8, 0, nullptr);
    EXPECT_EQ (target.getImageBounds(), juce::Rectangle<int> (10, 8));
    // (9, 7) is the last pixel of a 10 x 8 image, so the clearing reached the far corner.
    EXPECT_EQ (at (target, 9, 7), 0u);

    // The tile covers 2 to 5 on both axes, so the pixel (3, 3) read below lies inside it.
    target.tileRendered (tile.get(), { 2, 2, 4, 4 }, nullptr);
    target.renderStarted (10, 8, 0, nullptr);                      // same size: pixels kept
    EXPECT_EQ (at (target, 3, 3), 0xff112233u);

    target.renderStarted (12, 8, 0, nullptr);                      // new size: cleared
    EXPECT_EQ (target.getImageBounds(), juce::Rectangle<int> (12, 8));
    EXPECT_EQ (at (target, 3, 3), 0u);

    // An image given at construction counts like one from an earlier start: a start of the same
    // size keeps its pixels.
    RenderVirtualTarget withImage (makeFilledImage (5, 5, 0xff0000ffu));
    withImage.renderStarted (5, 5, 0, nullptr);
    EXPECT_EQ (at (withImage, 4, 4), 0xff0000ffu);
}

TEST (RenderVirtualTarget, TilesReplaceTheirRectangleClippedToTheImage)
{
    RenderVirtualTarget target (makeFilledImage (8, 8, 0xffffffffu));

    // A half-transparent tile replaces what was there; it is not blended over it.
    auto tile = makeFilledImage (3, 3, 0x80400000u);
    // The rectangle covers 1 to 3 on both axes, so (3, 3) is its last pixel and (4, 4) the first
    // one beyond it.
    target.tileRendered (tile.get(), { 1, 1, 3, 3 }, nullptr);
    EXPECT_EQ (at (target, 1, 1), 0x80400000u);
    EXPECT_EQ (at (target, 3, 3), 0x80400000u);
    EXPECT_EQ (at (target, 4, 4), 0xffffffffu);
    EXPECT_EQ (at (target, 0, 0), 0xffffffffu);

    // Partly outside: only the overlap changes.
    auto corner = makeFilledImage (4, 4, 0xff00ff00u);
    // The rectangle spans x 6 to 9 and y -2 to 1. Inside the 8 x 8 image that leaves x 6 to 7 and
    // y 0 to 1.
    target.tileRendered (corner.get(), { 6, -2, 4, 4 }, nullptr);
    EXPECT_EQ (at (target, 6, 0), 0xff00ff00u);
    EXPECT_EQ (at (target, 7, 1), 0xff00ff00u);
    EXPECT_EQ (at (target, 5, 0), 0xffffffffu);
    EXPECT_EQ (at (target, 6, 2), 0xffffffffu);

    // A tile image smaller than its rectangle leaves the rest of the rectangle cleared.
    auto small = makeFilledImage (1, 1, 0xff0000ffu);
    // The 1 x 1 tile fills only (0, 5). The pixel (1, 6) is in the 2 x 2 rectangle and was white
    // before, so 0 shows that it was cleared.
    target.tileRendered (small.get(), { 0, 5, 2, 2 }, nullptr);
    EXPECT_EQ (at (target, 0, 5), 0xff0000ffu);
    EXPECT_EQ (at (target, 1, 6), 0u);

    // Nothing without a tile image or with an empty rectangle.
    target.tileRendered (nullptr, { 0, 0, 8, 8 }, nullptr);
    target.tileRendered (small.get(), { 4, 4, 0, 0 }, nullptr);
    EXPECT_EQ (at (target, 4, 4), 0xffffffffu);
}

TEST (RenderVirtualTarget, ResetShowsTheWarningAndTakeHandsOverTheImage)
{
    RenderVirtualTarget target (makeFilledImage (8, 8, 0xff000000u));
    // The 8 x 8 image is replaced by one of 320 x 320, so bounds read before a reset no longer
    // hold after it.
    target.renderReset();
    EXPECT_EQ (target.getImageBounds(), juce::Rectangle<int> (320, 320));
    EXPECT_EQ (at (target, 10, 10), 0xffffffffu);
    EXPECT_EQ (at (target, 160, 100), 0xffff0000u);   // the bar of the exclamation mark

    auto taken = target.takeImage();
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (taken->getWidth(), 320);
    EXPECT_FALSE (target.hasImage());
    EXPECT_EQ (target.copyImage(), nullptr);

    auto tile = makeFilledImage (2, 2, 0xff123456u);
    // The caller owns the image now. A tile that comes late does not make the target create a new
    // one.
    target.tileRendered (tile.get(), { 0, 0, 2, 2 }, nullptr);
    EXPECT_FALSE (target.hasImage());
    EXPECT_EQ (taken->getPixelWord (0, 0), 0xffffffffu);   // what was taken is not touched again

    EXPECT_EQ (target.getRenderMode(), 0);
    EXPECT_TRUE (target.getName().isEmpty());
    EXPECT_EQ (target.getOwner(), nullptr);
}

TEST (RenderVirtualTarget, WorkersDeliverWhileTheJobRestarts)
{
    // 64 / 16 gives four columns of four tiles. Each worker fills one column, so no two workers
    // write the same pixel and the final picture does not depend on timing.
    constexpr int side = 64, tileSide = 16;
    RenderVirtualTarget target;
    target.renderStarted (side, side, 0, nullptr);

    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back ([&, worker]
        {
            auto tile = makeFilledImage (tileSide, tileSide, 0xff000000u | (juce::uint32) (worker + 1));
            for (int repeat = 0; repeat < 20; ++repeat)
                for (int ty = 0; ty < side / tileSide; ++ty)
                    target.tileRendered (tile.get(), { worker * tileSide, ty * tileSide, tileSide, tileSide }, nullptr);
        });
    std::thread restarter ([&]
    {
        for (int i = 0; i < 50; ++i)
            target.renderStarted (side, side, 0, nullptr);    // the same size: nothing lost
    });

    for (auto& w : workers)
        w.join();
    restarter.join();

    // Taken only after all joins, because a tile that arrived after takeImage would be dropped.
    auto image = target.takeImage();
    ASSERT_NE (image, nullptr);
    // The low byte tells which worker wrote a pixel: x = 40 lies in column 2, so 0xff000003 is
    // expected.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ (image->getPixelWord (x, y), 0xff000000u | (juce::uint32) (x / tileSide + 1)) << x << "," << y;
}

TEST (RenderIntoImageTarget, EndsThatCountAndEndsThatDoNot)
{
    // Events: 'c' a cancelled end, 'f' a completed end, 'q' the request dropped unrun.
    struct Case { const char* events; bool finished, cancelled; int reported; };
    // A completed end settles the target, and ends after it change nothing. A cancelled end is
    // reported once, and a completed end after it still counts. For "cfc" the first 'c' reports 1,
    // 'f' reports 2 and clears the cancelled state, and the last 'c' is ignored.
    const Case cases[] = {
        { "",    false, false, 0 },
        { "f",   true,  false, 1 },
        { "c",   true,  true,  1 },
        { "q",   true,  true,  1 },
        { "fq",  true,  false, 1 },    // dropped after its job reported: not a second end
        { "fc",  true,  false, 1 },
        { "ff",  true,  false, 1 },
        { "cf",  true,  false, 2 },    // interrupted, then ran again to its end
        { "qf",  true,  false, 2 },
        { "cc",  true,  true,  1 },
        { "cq",  true,  true,  1 },
        { "cfc", true,  false, 2 },
    };

    for (auto& c : cases)
    {
        // Each case runs again without an end callback: the state must come out the same with no
        // one to report to.
        for (bool reporting : { true, false })
        {
            int reported = 0;
            RenderIntoImageTarget::Options options;
            if (reporting)
                options.onEnd = [&] { ++reported; };
            RenderIntoImageTarget target (nullptr, std::move (options));

            for (auto* e = c.events; *e != 0; ++e)
            {
                if (*e == 'q')
                    target.renderQueued();
                else
                    target.renderFinished (*e == 'c', nullptr);
            }

            EXPECT_EQ (target.isFinished(), c.finished) << c.events;
            EXPECT_EQ (target.wasCancelled(), c.cancelled) << c.events;
            EXPECT_EQ (reported, reporting ? c.reported : 0) << c.events;
        }
    }
}

TEST (RenderIntoImageTarget, PassesProgressOnAndAssemblesItsImage)
{
    std::vector<double> progress;
    // The image passed in lets tiles land without a renderStarted before them.
    RenderIntoImageTarget target (makeFilledImage (4, 4, 0xffffffffu),
                                  { [&] (double p) { progress.push_back (p); }, {} });

    auto tile = makeFilledImage (2, 2, 0xff0000ffu);
    target.progressChanged (0.5, nullptr, {});
    target.tileRendered (tile.get(), { 2, 2, 2, 2 }, nullptr);
    target.progressChanged (1.0, nullptr, {});

    EXPECT_EQ (progress, (std::vector<double> { 0.5, 1.0 }));
    EXPECT_EQ (at (target, 3, 3), 0xff0000ffu);
    EXPECT_EQ (at (target, 0, 0), 0xffffffffu);

    RenderIntoImageTarget silent (nullptr, {});
    silent.progressChanged (0.5, nullptr, {});    // no one to tell: nothing happens
}
