/*
 * Checks how a worker thread hands a function to the message thread and waits for it. The test
 * itself is the message thread: a Caller makes the call from its own thread and stores the result,
 * while pumpUntil delivers the posted messages. Whether and when the loop is pumped decides
 * whether the posted function can start, so each test controls that order with care.
 */
#include "core/MessageThreadCall.h"
#include <gtest/gtest.h>
#include <atomic>

namespace quill
{
    namespace
    {
        /** A worker that makes one call and keeps its answer. */
        struct Caller : juce::Thread
        {
            explicit Caller (std::function<bool()> c) : juce::Thread ("message thread call"), call (std::move (c)) {}
            // The thread is stopped here because run() uses the members below, which are destroyed
            // once this body ends.
            ~Caller() override { stopThread (5000); }
            void run() override { answer = call() ? 1 : 0; }

            std::function<bool()> call;
            // -1 means the call has not returned yet; run() then stores 1 for true or 0 for false,
            // which the tests poll for.
            std::atomic<int> answer { -1 };
        };

        /** Runs the message loop until the condition holds, at most 10 s. */
        bool pumpUntil (std::function<bool()> condition)
        {
            auto* mm = juce::MessageManager::getInstance();
            const auto end = juce::Time::getMillisecondCounter() + 10000;
            while (! condition())
            {
                if (juce::Time::getMillisecondCounter() > end)
                    return false;
                mm->runDispatchLoopUntil (5);
            }
            return true;
        }
    }

    TEST (MessageThreadCall, OnTheMessageThreadRunsAtOnce)
    {
        // The first call creates the manager and makes the calling thread the message thread.
        juce::MessageManager::getInstance();
        bool ran = false;
        // The give-up condition is true from the start, yet the function still runs: on the
        // message thread there is nothing to wait for.
        EXPECT_TRUE (callOnMessageThread ([&] { ran = true; }, [] { return true; }));
        EXPECT_TRUE (ran);
    }

    TEST (MessageThreadCall, AWorkerWaitsUntilTheFunctionRanOnTheMessageThread)
    {
        juce::MessageManager::getInstance();
        std::atomic<bool> onMessageThread { false }, ran { false };
        Caller caller ([&]
        {
            const bool answer = callOnMessageThread ([&]
            {
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                ran = true;
            });
            return answer && ran.load();   // the wait ended after the function, not before
        });
        caller.startThread();
        ASSERT_TRUE (pumpUntil ([&] { return caller.answer.load() != -1; }));
        EXPECT_EQ (caller.answer.load(), 1);
        EXPECT_TRUE (onMessageThread.load());
    }

    TEST (MessageThreadCall, GivingUpBeforeTheStartDropsTheFunction)
    {
        juce::MessageManager::getInstance();
        std::atomic<bool> ran { false };
        // The worker's own exit request is the reason to give up, as the batch threads use it.
        Caller* self = nullptr;
        Caller caller ([&] { return callOnMessageThread (self, [&] { ran = true; }); });
        // The lambda captures the pointer by reference and reads it on the worker, so it must be
        // set before the thread starts.
        self = &caller;
        caller.startThread();
        caller.signalThreadShouldExit();
        // The loop is not pumped between the start and this wait, so the posted function cannot
        // begin and the exit request is what ends the call.
        ASSERT_TRUE (caller.waitForThreadToExit (10000));
        EXPECT_EQ (caller.answer.load(), 0);

        // The posted message is still delivered; it finds the call dropped.
        bool delivered = false;
        // Queued behind the worker's message, so once this one has arrived the earlier one has
        // been handled too.
        juce::MessageManager::callAsync ([&] { delivered = true; });
        ASSERT_TRUE (pumpUntil ([&] { return delivered; }));
        EXPECT_FALSE (ran.load());
    }

    TEST (MessageThreadCall, AStartedFunctionIsWaitedForEvenWhenGivingUpAfterwards)
    {
        juce::MessageManager::getInstance();
        std::atomic<bool> started { false }, ended { false };
        Caller caller ([&]
        {
            const bool answer = callOnMessageThread ([&]
            {
                started = true;
                juce::Thread::sleep (150);   // the waiter polls its give-up meanwhile
                ended = true;
            },
            [&] { return started.load(); });
            // The give-up condition turns true as soon as the function starts, 150 ms before it
            // ends. The call must still answer true, and only after the end.
            return answer && ended.load();
        });
        caller.startThread();
        ASSERT_TRUE (pumpUntil ([&] { return caller.answer.load() != -1; }));
        EXPECT_EQ (caller.answer.load(), 1);
    }
}
