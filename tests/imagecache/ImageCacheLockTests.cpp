#include "imagecache/ImageCacheItemLock.h"
#include <gtest/gtest.h>
#include <future>
#include <optional>

using namespace quill;

namespace
{
    using namespace std::chrono_literals;

    // Generous bound for an operation that must get through (a hang fails, nothing is timed),
    // and the pause after which an operation that must wait is checked to be still waiting.
    constexpr auto mustGetThrough = 10s;
    constexpr auto stillWaitingAfter = 30ms;

    enum class Op { read, write, whole, tryWhole };

    const char* name (Op op)
    {
        switch (op)
        {
            case Op::read:     return "read";
            case Op::write:    return "write";
            case Op::whole:    return "whole";
            case Op::tryWhole: return "tryWhole";
        }
        return "?";
    }

    /** Holds the lock as `op` for as long as it exists (tryWhole: when it got it). */
    struct Holder
    {
        Holder (ImageCacheItemLock& lock, Op op, juce::Rectangle<int> area)
        {
            if (op == Op::whole || op == Op::tryWhole)
                whole.emplace (lock, op == Op::tryWhole);
            else
                held.emplace (lock, area, op == Op::write);
        }

        bool got() const { return ! whole.has_value() || whole->isLocked(); }

        std::optional<ImageCacheItemLock::ScopedWhole> whole;
        std::optional<ImageCacheItemLock::ScopedArea> held;
    };

    /** Takes the lock as `op` on another thread and lets it go at once; answers whether it got it. */
    std::future<bool> contend (ImageCacheItemLock& lock, Op op, juce::Rectangle<int> area)
    {
        return std::async (std::launch::async, [&lock, op, area] { return Holder (lock, op, area).got(); });
    }

    const juce::Rectangle<int> tileA (0, 0, 32, 32), overlapsA (16, 16, 32, 32), besideA (32, 0, 32, 32), nothing;
}

// Which operation waits for which: writes wait for overlapping areas, reads only for overlapping
// writes, whole-item operations for everything; a try gives up instead of waiting.
TEST (ImageCacheItemLock, OperationsWaitOnlyForThoseTheyConflictWith)
{
    struct Case { Op held; Op next; juce::Rectangle<int> nextArea; bool waits; bool gets; };
    const Case cases[] = {
        { Op::read,  Op::read,     overlapsA, false, true },
        { Op::read,  Op::write,    overlapsA, true,  true },
        { Op::read,  Op::write,    besideA,   false, true },
        { Op::write, Op::read,     overlapsA, true,  true },
        { Op::write, Op::read,     besideA,   false, true },
        { Op::write, Op::write,    tileA,     true,  true },
        { Op::write, Op::write,    besideA,   false, true },
        { Op::write, Op::write,    nothing,   false, true },
        { Op::read,  Op::whole,    tileA,     true,  true },
        { Op::write, Op::whole,    tileA,     true,  true },
        { Op::whole, Op::read,     besideA,   true,  true },
        { Op::whole, Op::write,    nothing,   true,  true },
        { Op::whole, Op::whole,    tileA,     true,  true },
        { Op::read,  Op::tryWhole, tileA,     false, false },
        { Op::write, Op::tryWhole, tileA,     false, false },
        { Op::whole, Op::tryWhole, tileA,     false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((juce::String (name (c.held)) + " held, then " + name (c.next) + " of "
                       + c.nextArea.toString()).toStdString());
        ImageCacheItemLock lock;
        std::future<bool> next;
        {
            Holder held (lock, c.held, tileA);
            next = contend (lock, c.next, c.nextArea);

            if (c.waits)
                EXPECT_EQ (next.wait_for (stillWaitingAfter), std::future_status::timeout);
            else
                ASSERT_EQ (next.wait_for (mustGetThrough), std::future_status::ready);
        }
        ASSERT_EQ (next.wait_for (mustGetThrough), std::future_status::ready);
        EXPECT_EQ (next.get(), c.gets);

        // Whatever happened, the lock is free again.
        EXPECT_TRUE (Holder (lock, Op::tryWhole, {}).got());
    }
}

// A whole-item operation waiting for an area keeps new areas out, even disjoint ones, so that
// swapping is not starved by a stream of tile copies; they go on once it has had its turn.
TEST (ImageCacheItemLock, AWaitingWholeOperationGoesBeforeNewAreas)
{
    ImageCacheItemLock lock;
    std::promise<void> releaseWhole;
    std::atomic<bool> wholeGotIt { false };

    auto held = std::make_unique<Holder> (lock, Op::write, tileA);
    auto whole = std::async (std::launch::async, [&]
    {
        const ImageCacheItemLock::ScopedWhole w (lock);
        wholeGotIt = true;
        releaseWhole.get_future().wait();
    });

    // Let the whole operation start waiting, then ask for a disjoint area.
    while (! lock.hasWholeOperationWaiting())
        std::this_thread::yield();
    auto beside = contend (lock, Op::write, besideA);
    EXPECT_EQ (beside.wait_for (stillWaitingAfter), std::future_status::timeout);
    EXPECT_FALSE (wholeGotIt.load());

    held.reset();
    while (! wholeGotIt.load())
        std::this_thread::yield();
    EXPECT_EQ (beside.wait_for (stillWaitingAfter), std::future_status::timeout);

    releaseWhole.set_value();
    ASSERT_EQ (beside.wait_for (mustGetThrough), std::future_status::ready);
    EXPECT_TRUE (beside.get());
    whole.get();
}
