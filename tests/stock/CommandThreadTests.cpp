// The command thread: order, stopping, restarting, listeners, and the local stand-in commands.
#include "tests/stock/StockTestSupport.h"
#include "stock/FotoliaCommandExecutionThread.h"
#include "foundation/ImageFile.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        /** A command that needs no network: it records its run and may wait for a gate. */
        class ScriptedCommand : public FotoliaCommand
        {
        public:
            // The counter is held by reference, so a test declares it before the thread: it must
            // outlive a command that is deleted late. Without a gate and a start event the command
            // returns at once.
            ScriptedCommand (int n, std::atomic<int>& deletions, juce::WaitableEvent* gate = nullptr, juce::WaitableEvent* started = nullptr)
                : FotoliaCommand ("test.scripted"), number (n), deleted (deletions), waitFor (gate), running (started) {}
            // Counts commands that ran as well as ones dropped from the queue, which is how the
            // tests see that the thread frees what it was given.
            ~ScriptedCommand() override { ++deleted; }

            bool call() override
            {
                // Comes before the wait below: a test that waits for this event before it opens
                // the gate would otherwise be stuck.
                if (running != nullptr)
                    running->signal();
                // Bounded to ten seconds, so a gate that is not opened makes a test slow but does
                // not hang it.
                if (waitFor != nullptr)
                    waitFor->wait (10000);
                // The number decides the outcome: 1 and 3 fail with -5000, while 0 and 2 succeed
                // and keep the error code 0.
                if (number % 2 == 1)
                    setError (-5000, "No connection");
                return number % 2 == 0;
            }

            const int number;

        private:
            std::atomic<int>& deleted;
            juce::WaitableEvent* waitFor;
            juce::WaitableEvent* running;
        };

        // Keeps the outcomes as short texts, so that one comparison checks order, success and
        // error code together.
        struct Recorder : FotoliaCommandExecutionThreadListener
        {
            void commandFinished (FotoliaCommandExecutionThread&, FotoliaCommand& command, bool success) override
            {
                // The reports are read by the test while the command thread may still be working,
                // so adding and reading share this lock.
                const juce::ScopedLock sl (lock);
                // A failed command 3 gives "3--5000": the first dash marks the failure, the second
                // is the minus of the error code. The cast to a reference throws if a command of
                // another type is reported.
                reports.add (juce::String (dynamic_cast<ScriptedCommand&> (command).number) + (success ? "+" : "-")
                             + juce::String (command.getErrorCode()));
            }

            void threadFinished (FotoliaCommandExecutionThread&) override { ++finished; }

            // Returns a copy made under the lock, so the caller can compare it while further
            // reports come in.
            juce::StringArray get() const { const juce::ScopedLock sl (lock); return reports; }

            juce::CriticalSection lock;
            juce::StringArray reports;
            std::atomic<int> finished { 0 };
        };

        using CommandThreadTest = StockTest;
    }

    TEST_F (CommandThreadTest, RunsFirstInFirstOutAndReportsEachOnce)
    {
        std::atomic<int> deleted { 0 };
        Recorder recorder;
        FotoliaCommandExecutionThread thread;
        thread.addListener (&recorder);
        // Added twice on purpose: the exact list below would hold eight entries if the second
        // registration counted.
        thread.addListener (&recorder);
        for (int i = 0; i < 4; ++i)
            thread.addCommand (std::make_unique<ScriptedCommand> (i, deleted));
        // An assertion that ends the test, since the counts below mean nothing until the four
        // reports are in.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return recorder.get().size() == 4; }, 10000));
        EXPECT_EQ (recorder.get(), juce::StringArray ({ "0+0", "1--5000", "2+0", "3--5000" })) << "one entry per listener";
        // The finish and deletion counts are read after this wait, when the thread has ended; the
        // fourth report alone does not prove either.
        thread.stopAndWait();
        EXPECT_EQ (recorder.finished.load(), 1);
        EXPECT_EQ (deleted.load(), 4);

        // A new command starts the ended thread again.
        thread.addCommand (std::make_unique<ScriptedCommand> (6, deleted));
        // The listener was not added again, so the fifth report and the second finish show that it
        // stays registered across the restart.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return recorder.get().size() == 5; }, 10000));
        thread.stopAndWait();
        EXPECT_EQ (recorder.finished.load(), 2);
        EXPECT_EQ (deleted.load(), 5);
    }

    TEST_F (CommandThreadTest, AStoppedThreadReportsNothingMoreAndDeletesWhatIsQueued)
    {
        std::atomic<int> deleted { 0 };
        Recorder recorder;
        juce::WaitableEvent gate, started;
        FotoliaCommandExecutionThread thread;
        thread.addListener (&recorder);
        // Held at the gate, this command keeps 2 and 4 in the queue until the stop.
        thread.addCommand (std::make_unique<ScriptedCommand> (0, deleted, &gate, &started));
        thread.addCommand (std::make_unique<ScriptedCommand> (2, deleted));
        thread.addCommand (std::make_unique<ScriptedCommand> (4, deleted));
        // Makes sure command 0 is running, not queued, when the stop comes.
        ASSERT_TRUE (started.wait (10000));

        // The running command's exchange ends while stopAndWait pumps the message thread.
        bool pumped = false;
        // The posted call runs once the message thread handles messages, which here happens inside
        // stopAndWait. A stop that blocked without doing so would leave the gate closed until the
        // ten seconds are over, and "pumped" false.
        juce::MessageManager::callAsync ([&] { pumped = true; gate.signal(); });
        thread.stopAndWait();
        EXPECT_TRUE (pumped) << "messages are handled while waiting";
        // Command 0 ended its call successfully, but after the stop, so not even that one is
        // reported.
        EXPECT_TRUE (recorder.get().isEmpty());
        EXPECT_EQ (recorder.finished.load(), 1);
        // One command that ran and two that did not.
        EXPECT_EQ (deleted.load(), 3);
    }

    TEST_F (CommandThreadTest, LocalCompFallsBackToThePurchasedFile)
    {
        const auto images = folder.getChildFile ("images");
        images.createDirectory();
        SearchResultItem::Ptr item (new SearchResultItem (12, 1));
        item->setLocalFolder (images.getFullPathName());
        item->setPurchasedLicence ("XL", true);

        // With neither file on disk the call still succeeds: a missing picture shows as a null
        // image, not as an error.
        GetCompMediaFromLocalSourceFakeCommand none (*item);
        EXPECT_TRUE (none.call());
        EXPECT_EQ (none.getImage(), nullptr);

        // The two pictures differ in width, 30 for the purchased file and 16 for the comp, so the
        // width tells which one was loaded.
        XImage purchased (30, 20, true);
        ASSERT_EQ (saveImageFile (&purchased, images.getChildFile ("Fotolia_12_XL.jpg").getFullPathName()), 0);
        GetCompMediaFromLocalSourceFakeCommand fallback (*item);
        EXPECT_TRUE (fallback.call());
        ASSERT_NE (fallback.getImage(), nullptr);
        EXPECT_EQ (fallback.getImage()->getWidth(), 30);

        XImage comp (16, 8, true);
        ASSERT_EQ (saveImageFile (&comp, images.getChildFile ("Fotolia_12.jpg").getFullPathName()), 0);
        // Both files exist now, and the comp goes before the purchased one.
        GetCompMediaFromLocalSourceFakeCommand local (*item);
        EXPECT_TRUE (local.call());
        ASSERT_NE (local.getImage(), nullptr);
        EXPECT_EQ (local.getImage()->getWidth(), 16);

        // No thumbnail was written for this item, and again that is a success with a null image.
        GetMediaDataFromLocalSourceFakeCommand data (*item, 400, {}, true);
        EXPECT_TRUE (data.call());
        EXPECT_EQ (data.getThumbnailImage(), nullptr);
    }
}
