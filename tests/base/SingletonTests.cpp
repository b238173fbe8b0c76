/*
 * Checks when a singleton's accessor makes, returns, refuses or remakes its instance. The small
 * service structs record what happens to them in static fields, which can be read when no instance
 * exists. Those statics and the instances outlive a test body, so each service type belongs to a
 * single test.
 */
#include "base/Singleton.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;

namespace
{
    /** Slow to make, so that two first callers really meet inside the accessor. */
    struct SlowService : Singleton<SlowService>
    {
        // Atomic because a failing accessor could run two constructors at once, and the count must
        // still be right then.
        static inline std::atomic<int> constructions { 0 };
        SlowService()  { ++constructions; juce::Thread::sleep (30); }
    };

    /** Asks for itself while it is being made. */
    struct SelfAskingService : Singleton<SelfAskingService>
    {
        // Starts as a non-null dummy, so that a null seen later must have been written by the
        // constructor.
        static inline SelfAskingService* answerInsideConstructor = reinterpret_cast<SelfAskingService*> (1);
        SelfAskingService()  { answerInsideConstructor = getInstance(); }
    };

    struct ShutDownService : Singleton<ShutDownService>
    {
        int value = 0;
    };

    struct RenewedService : Singleton<RenewedService, SingletonRenewal::afterDelete>
    {
        int value = 0;
    };

    /** Stops its work before it goes: the accessor must still answer then. */
    struct StoppingService : Singleton<StoppingService>
    {
        static inline StoppingService* answerWhileStopping = nullptr;
        static inline bool destroyed = false;

        void prepareForDeletion()   { answerWhileStopping = getInstanceWithoutCreating(); }
        ~StoppingService()          { destroyed = true; }
    };

    struct FailingService : Singleton<FailingService>
    {
        // Starts true so that the first construction throws; the test clears it before the retry.
        static inline bool fail = true;
        FailingService()  { if (fail) throw std::runtime_error ("no"); }
    };
}

TEST (Singleton, TwoThreadsAskingFirstGetOneInstance)
{
    SlowService* seen[2] = {};
    // Each thread writes its own array element, so no lock is needed; the joins come before the
    // reads.
    std::thread a ([&] { seen[0] = SlowService::getInstance(); });
    std::thread b ([&] { seen[1] = SlowService::getInstance(); });
    a.join();
    b.join();

    ASSERT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (SlowService::constructions.load(), 1);
}

TEST (Singleton, AConstructorAskingForItsOwnServiceGetsNull)
{
    auto* service = SelfAskingService::getInstance();
    ASSERT_NE (service, nullptr);
    EXPECT_EQ (SelfAskingService::answerInsideConstructor, nullptr);
    // The null answer lasts only while the constructor runs; afterwards the finished instance is
    // returned.
    EXPECT_EQ (SelfAskingService::getInstance(), service);
}

TEST (Singleton, AfterDeleteOnlyARenewedServiceIsMadeAgainAndThenEmpty)
{
    ShutDownService::getInstance()->value = 7;
    ShutDownService::deleteInstance();
    EXPECT_EQ (ShutDownService::getInstance(), nullptr);
    EXPECT_EQ (ShutDownService::getInstance(), nullptr) << "asking again does not make one either";

    RenewedService::getInstance()->value = 7;
    RenewedService::deleteInstance();
    auto* renewed = RenewedService::getInstance();
    ASSERT_NE (renewed, nullptr);
    // The value tells old from new: 7 would mean the deleted state survived, while a new object
    // starts at 0.
    EXPECT_EQ (renewed->value, 0);

    // The test kit's way back to a fresh service.
    ShutDownService::resetForTesting();
    ASSERT_NE (ShutDownService::getInstance(), nullptr);
    EXPECT_EQ (ShutDownService::getInstance()->value, 0);
    ShutDownService::resetForTesting();
}

TEST (Singleton, DeleteLetsTheServiceStopWhileTheAccessorStillAnswers)
{
    auto* service = StoppingService::getInstance();
    StoppingService::deleteInstance();

    // Only the addresses are compared, since the object is already gone and must not be
    // dereferenced.
    EXPECT_EQ (StoppingService::answerWhileStopping, service);
    EXPECT_TRUE (StoppingService::destroyed);
    EXPECT_EQ (StoppingService::getInstanceWithoutCreating(), nullptr);
    StoppingService::deleteInstance();   // nothing left: no second deletion
}

TEST (Singleton, AFailedConstructionCanBeRetried)
{
    EXPECT_THROW (FailingService::getInstance(), std::runtime_error);
    FailingService::fail = false;
    EXPECT_NE (FailingService::getInstance(), nullptr);
}
