#include "tests/kit/FilterTestFilters.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A gate a filter's process waits at until the test opens it. */
    struct Gate
    {
        void open()   { opened = true; }
        void wait()   { while (! opened.load()) juce::Thread::sleep (1); }
        std::atomic<bool> opened { false };
    };

    /** Waits (without a deadline that could make the test flaky) until the condition holds,
        giving up after a generous bound so that a broken build fails instead of hanging. */
    bool eventually (std::function<bool()> condition)
    {
        for (int i = 0; i < 20000; ++i)
        {
            if (condition())
                return true;
            juce::Thread::sleep (1);
        }
        return condition();
    }

    struct MirrorChain
    {
        MirrorChain (int w, int h)
            : gen (new TestGenerator (w, h)), mirror (new TestMirror())
        {
            gen->invalidate();
            EXPECT_EQ (link (*gen, 0, *mirror, 0), 0);
        }

        TestMirror& m() { return *static_cast<TestMirror*> (mirror.get()); }
        ImageOutputPin* out() { return m().getImageOutput(); }

        juce::uint32 expected (int x, int y) const
        {
            auto w = static_cast<TestGenerator*> (gen.get())->width;
            return generatorPixel (w - 1 - x, y);
        }

        GenericFilter::Ptr gen, mirror;
    };
}

//==============================================================================
TEST (FilterEvaluation, NonPartialFilterComputesOnceWhileTheOtherThreadWaits)
{
    MirrorChain chain (300, 200);
    Gate gate;
    chain.m().onProcess = [&] (RenderContext*) { gate.wait(); };

    std::unique_ptr<XImage> first;
    int secondResult = -1;

    std::thread a ([&] { first = chain.out()->getResult (Rect (0, 0, 100, 100)); });
    ASSERT_TRUE (eventually ([&] { return chain.m().getProcessCount() == 1; }));
    EXPECT_TRUE (chain.m().isBusy());

    // The busy flag is set: this one must wait for the first thread's whole-output result.
    std::thread b ([&] { secondResult = chain.mirror->calculate (Rect (200, 100, 100, 100)); });
    // calculate itself does not look at the cache: b must be inside it, waiting on the busy flag,
    // before the first computation may end. Waiting shows no state of its own, so give b time.
    juce::Thread::sleep (200);
    gate.open();
    a.join();
    b.join();

    EXPECT_EQ (secondResult, 0);
    EXPECT_EQ (chain.m().getProcessCount(), 1);
    EXPECT_EQ (chain.m().getProcessedAreas()[0], Rect (300, 200));   // the whole output
    EXPECT_FALSE (chain.m().isBusy());

    ASSERT_NE (first, nullptr);
    EXPECT_EQ (comparePixels (*first, Rect (0, 0, 100, 100), [&] (int x, int y) { return chain.expected (x, y); }), juce::String());

    auto second = chain.out()->getResult (Rect (200, 100, 100, 100));
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (chain.m().getProcessCount(), 1);   // served from the cache
    EXPECT_EQ (comparePixels (*second, Rect (200, 100, 100, 100), [&] (int x, int y) { return chain.expected (x, y); }), juce::String());
}

TEST (FilterEvaluation, PartialFiltersComputeTheirTilesAtTheSameTime)
{
    GenericFilter::Ptr gen (new TestGenerator (512, 256));
    auto* inv = new TestInvert (2);
    GenericFilter::Ptr f (inv);
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);

    // Both tiles must be in process at once for either to go on.
    std::atomic<int> inside { 0 };
    std::atomic<bool> bothInside { false };
    inv->onProcess = [&] (RenderContext*)
    {
        ++inside;
        bothInside = eventually ([&] { return inside.load() >= 2; }) || bothInside.load();
    };

    std::unique_ptr<XImage> left, right;
    std::thread a ([&] { left = inv->getImageOutput()->getResult (Rect (0, 0, 256, 256)); });
    std::thread b ([&] { right = inv->getImageOutput()->getResult (Rect (256, 0, 256, 256)); });
    a.join();
    b.join();

    EXPECT_TRUE (bothInside.load());
    EXPECT_EQ (inv->getProcessCount(), 2);

    auto areas = inv->getProcessedAreas();
    EXPECT_TRUE (areas.contains (Rect (0, 0, 256, 256)));
    EXPECT_TRUE (areas.contains (Rect (256, 0, 256, 256)));

    // Each asked its input for its own tile grown by the margin, clipped to the output.
    auto requests = inv->getInputRequests();
    EXPECT_TRUE (requests.contains (Rect (0, 0, 258, 256)));
    EXPECT_TRUE (requests.contains (Rect (254, 0, 258, 256)));

    auto inverted = [] (int x, int y) { return invertPixel (generatorPixel (x, y)); };
    ASSERT_NE (left, nullptr);
    ASSERT_NE (right, nullptr);
    EXPECT_EQ (comparePixels (*left, Rect (0, 0, 256, 256), inverted), juce::String());
    EXPECT_EQ (comparePixels (*right, Rect (256, 0, 256, 256), inverted), juce::String());
}

TEST (FilterEvaluation, TwoPullsOfOneLargeAreaComputeItOnceAndASmallerOneInsideWaitsToo)
{
    // Two whole-picture stages reading one partial filter ask it for the whole picture at once.
    const int w = 2048, h = (int) (GenericFilter::sharedAreaPixels / 2048) + 10;
    GenericFilter::Ptr gen (new TestGenerator (w, h));
    auto* inv = new TestInvert (0);
    GenericFilter::Ptr f (inv);
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *f, 0), 0);
    Gate gate;
    inv->onProcess = [&] (RenderContext*) { gate.wait(); };

    std::unique_ptr<XImage> first, second, inside;
    std::thread a ([&] { first = inv->getImageOutput()->getResult (Rect (w, h)); });
    ASSERT_TRUE (eventually ([&] { return inv->getProcessCount() == 1; }));
    std::thread b ([&] { second = inv->getImageOutput()->getResult (Rect (w, h)); });
    std::thread c ([&] { inside = inv->getImageOutput()->getResult (Rect (0, 0, w, h - 1)); });
    juce::Thread::sleep (200);   // b and c inside their waits, as far as a test can tell
    gate.open();
    a.join();
    b.join();
    c.join();

    EXPECT_EQ (inv->getProcessCount(), 1);
    const auto inverted = [] (int x, int y) { return invertPixel (generatorPixel (x, y)); };
    for (const auto* image : { first.get(), second.get() })
    {
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (comparePixels (*image, Rect (w, h), inverted), juce::String());
    }
    ASSERT_NE (inside, nullptr);
    EXPECT_EQ (comparePixels (*inside, Rect (0, 0, w, h - 1), inverted), juce::String());
}

TEST (FilterEvaluation, CancellingEndsTheWaitForABusyFilter)
{
    TestPipelineState state;
    MirrorChain chain (200, 100);
    Gate gate;
    chain.m().onProcess = [&] (RenderContext*) { gate.wait(); };

    std::thread a ([&] { chain.out()->getResult (Rect (0, 0, 50, 50)); });
    ASSERT_TRUE (eventually ([&] { return chain.m().getProcessCount() == 1; }));

    std::atomic<int> waiterResult { -1 };
    std::unique_ptr<XImage> waiterImage;
    std::atomic<bool> waiterDone { false };
    std::thread b ([&]
    {
        waiterImage = chain.out()->getResult (Rect (100, 50, 50, 50));
        waiterDone = true;
    });

    std::thread c ([&] { waiterResult = chain.mirror->calculate (Rect (0, 50, 50, 50)); });

    state.cancelled = true;

    // Both waiters give up while the filter is still busy: the gate is still shut.
    EXPECT_TRUE (eventually ([&] { return waiterDone.load() && waiterResult.load() != -1; }));
    EXPECT_TRUE (chain.m().isBusy());
    EXPECT_EQ (waiterResult.load(), 18);
    EXPECT_EQ (waiterImage, nullptr);   // an error, not a blank tile

    gate.open();
    a.join();
    b.join();
    c.join();

    // The store made while cancelled was dropped: the parts stay invalid for the next render.
    EXPECT_TRUE (chain.out()->isDirty());
    EXPECT_EQ (chain.m().getProcessCount(), 1);

    state.cancelled = false;
    auto image = chain.out()->getResult (Rect (100, 50, 50, 50));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (comparePixels (*image, Rect (100, 50, 50, 50), [&] (int x, int y) { return chain.expected (x, y); }), juce::String());
    EXPECT_EQ (chain.m().getProcessCount(), 2);
}

TEST (FilterEvaluation, AWaiterOfAFailedComputationGetsAnError)
{
    MirrorChain chain (120, 80);
    Gate gate;
    chain.m().onProcess = [&] (RenderContext*) { gate.wait(); };
    chain.m().failWith = 5;

    std::unique_ptr<XImage> firstImage = std::make_unique<XImage> (1, 1, true);
    std::thread a ([&] { firstImage = chain.out()->getResult (Rect (0, 0, 40, 40)); });
    ASSERT_TRUE (eventually ([&] { return chain.m().getProcessCount() == 1; }));

    int waiterResult = -1;
    std::thread b ([&] { waiterResult = chain.mirror->calculate (Rect (60, 40, 40, 40)); });
    gate.open();
    a.join();
    b.join();

    EXPECT_EQ (waiterResult, 5);
    EXPECT_EQ (firstImage, nullptr);
    EXPECT_TRUE (chain.out()->isInvalidWithin (Rect (60, 40, 40, 40)));

    // Once the filter works again, the next pull computes it.
    chain.m().onProcess = {};
    chain.m().failWith = 0;
    auto image = chain.out()->getResult (Rect (60, 40, 40, 40));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (comparePixels (*image, Rect (60, 40, 40, 40), [&] (int x, int y) { return chain.expected (x, y); }), juce::String());
}

TEST (FilterEvaluation, AnExceptionLeavesTheFilterNotBusy)
{
    MirrorChain chain (60, 40);
    chain.m().onProcess = [] (RenderContext*) { throw std::runtime_error ("out of memory"); };

    EXPECT_THROW (chain.out()->getResult (Rect (10, 10)), std::runtime_error);
    EXPECT_FALSE (chain.m().isBusy());
    EXPECT_TRUE (chain.out()->isDirty());

    chain.m().onProcess = {};
    EXPECT_NE (chain.out()->getResult (Rect (10, 10)), nullptr);
}

TEST (FilterEvaluation, CalculateWithoutOutputAreaComputesNothingUseful)
{
    GenericFilter::Ptr f (new TestInvert());
    auto* inv = static_cast<TestInvert*> (f.get());

    // No area: the required area is empty and process sees it.
    EXPECT_EQ (f->calculate (Rect (10, 10)), 0);
    EXPECT_EQ (inv->getProcessCount(), 1);
    EXPECT_EQ (inv->getProcessedAreas()[0], Rect());
}
