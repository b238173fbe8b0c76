/*
 * Pulls the same output pin from several threads, and once from inside its own computation, to
 * check that results are complete and finished work is not repeated. The threads write to separate
 * slots or to an atomic, and are joined before their results are checked.
 */
#include "tests/kit/TypedPinTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
}

TEST (TypedPinConcurrency, ReadersWaitForTheOnePayloadComputation)
{
    XPalette::Ptr palette (XPalette::createFromColours ({ juce::Colours::red, juce::Colours::blue }));
    GenericFilter::Ptr filter (new PayloadFilter (PinType::palette, [&] (PayloadFilter& f, RenderContext*)
    {
        juce::Thread::sleep (30);   // long enough for every reader to arrive meanwhile
        f.pin<PaletteOutputPin>()->setPalette (palette.get());
    }));
    auto& f = *static_cast<PayloadFilter*> (filter.get());
    auto* pin = f.pin<PaletteOutputPin>();

    std::vector<std::thread> readers;
    std::atomic<int> sawPalette { 0 };

    for (int i = 0; i < 4; ++i)
        readers.emplace_back ([&]
        {
            // getData() comes first because it is the call that computes or waits; the picture is
            // asked for once the palette has matched.
            if (pin->getData() == palette.get() && pin->getOwnedImage() != nullptr)
                ++sawPalette;
        });

    for (auto& t : readers)
        t.join();

    EXPECT_EQ (sawPalette.load(), 4) << "no reader saw a half-made payload";
    EXPECT_EQ (f.getProcessCount(), 1);
}

TEST (TypedPinConcurrency, FieldTilesComputedByAnotherThreadAreSkipped)
{
    TestTileOrder order (128);
    GenericFilter::Ptr filter (new FieldFilter (1024, 512));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();

    std::vector<std::thread> pullers;
    std::vector<VectorField2D::Ptr> results (3);

    // i is captured by value since the loop goes on changing it; results has its full size
    // already, so each thread writes its own element.
    for (size_t i = 0; i < results.size(); ++i)
        pullers.emplace_back ([&, i] { results[i] = f.pin()->getVectorField (Rect (1024, 512), nullptr); });

    for (auto& t : pullers)
        t.join();

    for (auto& field : results)
    {
        ASSERT_NE (field, nullptr);

        for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (1023, 511), juce::Point<int> (500, 300) })
        {
            EXPECT_EQ (field->get (p.x, p.y).x, (float) p.x);
            EXPECT_EQ (field->get (p.x, p.y).y, (float) p.y + 0.5f);
        }
    }

    // 1024 x 512 in tiles of 128 is 8 x 4 = 32, each needed at least once. The bound is not exact,
    // as two threads may compute the same tile at the same time.
    EXPECT_GE (f.getProcessCount(), 32);
    EXPECT_FALSE (f.pin()->isDirty());
}

TEST (TypedPinConcurrency, EachTileIsRetestedJustBeforeItIsComputed)
{
    // While the first tile computes, "another thread" (here a nested pull) computes the third:
    // the tiled pull must see that and skip it.
    TestTileOrder order (100);
    GenericFilter::Ptr filter (new FieldFilter (500, 100));
    auto& f = *static_cast<FieldFilter*> (filter.get());
    f.invalidate();

    bool nested = false;
    f.onProcess = [&] (RenderContext*)
    {
        // exchange() sets the flag before the nested pull starts, so the nested computation, which
        // comes back through this callback, does not pull again.
        if (! std::exchange (nested, true))
            f.pin()->getVectorField (Rect (200, 0, 100, 100), nullptr);
    };

    auto field = f.pin()->getVectorField (Rect (500, 100), nullptr);
    ASSERT_NE (field, nullptr);
    // The third tile appears second, because it is computed inside the first, and the outer pull
    // then goes on with 100, 300 and 400.
    EXPECT_EQ (f.getProcessedAreas(), juce::Array<Rect> ({ Rect (0, 0, 100, 100), Rect (200, 0, 100, 100), Rect (100, 0, 100, 100),
                                                           Rect (300, 0, 100, 100), Rect (400, 0, 100, 100) }));
    EXPECT_EQ (field->get (250, 50).x, 250.0f);
}
