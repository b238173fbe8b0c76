#include "base/ServiceSlot.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace quill;

namespace
{
    struct IGreeter
    {
        virtual ~IGreeter() = default;
        virtual int id() const = 0;
    };

    struct Greeter : IGreeter
    {
        explicit Greeter (int n) : number (n) {}
        int id() const override { return number; }
        const int number;
    };

    struct Greeting : ServiceSlot<Greeting, IGreeter> {};
    struct Callback : ServiceSlot<Callback, std::function<int()>> {};

    int installedId()
    {
        auto* greeter = Greeting::get();
        return greeter != nullptr ? greeter->id() : 0;
    }
}

TEST (ServiceSlot, ScopesNestAndRestoreTheOuterService)
{
    Greeter outer (1), inner (2);
    EXPECT_EQ (Greeting::get(), nullptr);
    {
        const Greeting::Scoped a (outer);
        EXPECT_EQ (installedId(), 1);
        {
            const Greeting::Scoped b (inner);
            EXPECT_EQ (installedId(), 2);
            {
                const Greeting::Scoped none (nullptr);   // hides both for its scope
                EXPECT_EQ (Greeting::get(), nullptr);
            }
            EXPECT_EQ (installedId(), 2);
        }
        EXPECT_EQ (installedId(), 1);
    }
    EXPECT_EQ (Greeting::get(), nullptr);
}

TEST (ServiceSlot, AScopeGivenAValueKeepsItsOwnCopyUntilItEnds)
{
    auto calls = std::make_shared<int> (0);
    {
        std::optional<Callback::Scoped> installation;
        {
            std::function<int()> f = [calls] { return ++*calls; };
            installation.emplace (std::move (f));
        }
        ASSERT_NE (Callback::get(), nullptr);
        EXPECT_EQ ((*Callback::get())(), 1);
        EXPECT_EQ (calls.use_count(), 2);   // the scope's copy holds the capture
    }
    EXPECT_EQ (Callback::get(), nullptr);
    EXPECT_EQ (calls.use_count(), 1);       // and lets it go with the scope
}

#if ! JUCE_DEBUG
// Debug builds assert on this; a release build must still never hand out a removed service.
TEST (ServiceSlot, AScopeEndingOutOfOrderIsOnlyTakenOut)
{
    Greeter first (1), second (2), third (3);
    auto a = std::make_unique<Greeting::Scoped> (first);
    auto b = std::make_unique<Greeting::Scoped> (second);
    auto c = std::make_unique<Greeting::Scoped> (third);

    b.reset();
    EXPECT_EQ (installedId(), 3);
    c.reset();
    EXPECT_EQ (installedId(), 1);   // not the removed second
    a.reset();
    EXPECT_EQ (Greeting::get(), nullptr);
}
#endif

// Readers on other threads see the installed service, an outer one or none, never anything else,
// while scopes come and go. The services outlive every reader, as the slot's rule asks.
TEST (ServiceSlot, ReadersOnManyThreadsWhileScopesComeAndGo)
{
    Greeter outer (1), inner (2);
    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 }, seen { 0 };

    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back ([&]
        {
            while (! stop.load())
            {
                const int id = installedId();
                if (id < 0 || id > 2)
                    ++wrong;
                if (id != 0)
                    ++seen;
            }
        });

    for (int round = 0; round < 2000; ++round)
    {
        const Greeting::Scoped a (outer);
        const Greeting::Scoped b (inner);
    }

    {
        // Leave one installed until some reader has met it, so the loop above is not all it tests.
        const Greeting::Scoped a (outer);
        while (seen.load() == 0)
            std::this_thread::yield();
    }

    stop = true;
    for (auto& r : readers)
        r.join();

    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (Greeting::get(), nullptr);
}
