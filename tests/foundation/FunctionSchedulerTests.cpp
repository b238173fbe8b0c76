// Delayed calls through the message loop: counted and ordered, never timed.

#include "foundation/FunctionScheduler.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // Collects what ran and in which order, so the tests compare sequences and not times.
        struct Record
        {
            juce::Array<int> calls;   // the tags in call order
        };

        // What a callback receives through its void pointer. It does not own the record, and both
        // must outlive the scheduled call, as they are locals of the test.
        struct Tagged
        {
            Record* record;
            int tag;
        };

        void recordCall (void* data)
        {
            auto* tagged = static_cast<Tagged*> (data);
            tagged->record->calls.add (tagged->tag);
        }

        /** Schedules another call from inside a call: the new one waits for a later tick. */
        void scheduleFollowUp (void* data)
        {
            recordCall (data);
            auto* tagged = static_cast<Tagged*> (data);
            // Takes the next element of an array, so this callback may only be given a Tagged that
            // has another one after it.
            FunctionScheduler::callAfterDelay (&recordCall, tagged + 1, 0);
            tagged->record->calls.add (-1);   // the follow-up has not run yet
        }
    }

    TEST (FunctionSchedulerTest, ADelayOfZeroRunsFromTheMessageLoopOnceWithItsData)
    {
        Record record;
        Tagged first { &record, 7 };
        FunctionScheduler::callAfterDelay (&recordCall, &first, 0);
        EXPECT_TRUE (record.calls.isEmpty());   // not inside callAfterDelay

        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! record.calls.isEmpty(); }, 5000));
        // The condition never holds, so this just keeps the loop running long enough for a wrongly
        // repeated call to appear.
        runMessageLoopUntil ([] { return false; }, 50);   // later ticks call nothing
        EXPECT_EQ (juce::Array<int> ({ 7 }), record.calls);

        // Nothing to call is nothing scheduled.
        FunctionScheduler::callAfterDelay (nullptr, &first, 0);
        runMessageLoopUntil ([] { return false; }, 20);
        EXPECT_EQ (juce::Array<int> ({ 7 }), record.calls);
    }

    TEST (FunctionSchedulerTest, CallsComeInTheOrderOfTheirDelaysAndOneScheduledInsideACallWaits)
    {
        Record record;
        Tagged tags[] = { { &record, 1 }, { &record, 2 }, { &record, 3 }, { &record, 4 } };
        // The call with the long delay is scheduled first on purpose, so the order of scheduling
        // alone would give the wrong sequence.
        FunctionScheduler::callAfterDelay (&recordCall, &tags[2], 200);
        FunctionScheduler::callAfterDelay (&scheduleFollowUp, &tags[0], 0);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return record.calls.size() >= 4; }, 5000));
        runMessageLoopUntil ([] { return false; }, 50);
        // The first call adds 1 and then -1, its follow-up adds 2 on a later tick, and the delayed
        // call adds 3.
        EXPECT_EQ (juce::Array<int> ({ 1, -1, 2, 3 }), record.calls);
    }

    TEST (FunctionSchedulerTest, AFunctionObjectRunsOnceAndIsNoLongerPendingAfterwards)
    {
        // Other calls may be pending already, so the counts are compared with this start value.
        const int before = FunctionScheduler::getNumPending();
        auto token = std::make_shared<int> (0);
        int calls = 0;
        FunctionScheduler::callAfterDelay (0, [&calls, token] { ++calls; });
        EXPECT_EQ (FunctionScheduler::getNumPending(), before + 1) << "kept by the scheduler, so shut-down can free it";
        // One reference is held here and one by the stored function object, so no further copy of
        // it is left over.
        EXPECT_EQ (token.use_count(), 2);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 5000));
        runMessageLoopUntil ([] { return false; }, 30);
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (FunctionScheduler::getNumPending(), before);
        EXPECT_EQ (token.use_count(), 1) << "the function object went with its call";
    }
}
