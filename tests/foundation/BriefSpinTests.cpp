#include "foundation/BriefSpin.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace quill;

// Both locks exclude each other's holders from many threads at once (the re-entrant one entered
// twice by each holder), and a holder that keeps the lock well beyond the brief tries is still
// waited for (not entered beside it).
TEST (BriefSpin, GuardsExcludeManyThreadsAndWaitForALongHolder)
{
    constexpr int threads = 8, rounds = 20000;
    std::mutex m;
    BriefSpinLock reentrant;
    long long plain = 0, critical = 0;   // changed only under their locks

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                { const BriefSpinLockGuard g (m);   ++plain; }
                {
                    const BriefSpinLock::ScopedLockType outer (reentrant);
                    const BriefSpinLock::ScopedLockType inner (reentrant);
                    ++critical;
                }
            }
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ (plain, (long long) threads * rounds);
    EXPECT_EQ (critical, (long long) threads * rounds);

    std::atomic<bool> held { false }, entered { false };
    std::thread holder ([&]
    {
        const BriefSpinLockGuard g (m);
        held = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (entered.load());
    });
    while (! held.load())
        std::this_thread::yield();
    {
        const BriefSpinLockGuard g (m);
        entered = true;
    }
    holder.join();
    EXPECT_TRUE (entered.load());
}
