/*
 * Checks the path of a thumbnail from a style item to the cell that shows it. An item makes a
 * request, the process-wide queue owns it, and a pass of the loader takes the oldest one, asks the
 * item whether it still needs loading, reads the picture, stores it in the item and hands it to
 * the cell. Most tests run single passes on their own thread and check the result of the pass
 * against counters in a fake item and a fake cell. The last two start the real thread, which is
 * why those counters are atomic.
 */
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    /** An item whose thumbnail "file" is counted, and may throw. */
    struct CountingItem : StyleDBItem
    {
        CountingItem() : StyleDBItem ("counted") {}

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            ++requests;
            // An empty result means that the thumbnail is already there. The loader relies on this
            // to skip the reading when another request has loaded it meanwhile.
            if (hasThumbnail)
                return {};
            return std::make_unique<ThumbnailRequest> (this, listener);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override
        {
            // Counted before the throw, so a failed read counts as well.
            ++loads;
            if (throws)
                throw std::runtime_error ("unreadable style file");
            return std::make_unique<XImage> (4, 4, true);
        }
        // Just notes whether there is a picture; from then on requestThumbnail gives nothing.
        void setThumbnail (const XImage* image, bool) override    { hasThumbnail = image != nullptr; }
        void getItemInfo (StyleItemInfo&) override                {}

        std::atomic<int> requests { 0 }, loads { 0 };
        std::atomic<bool> hasThumbnail { false }, throws { false };
    };

    struct Cell : IThumbnailLoaderListener
    {
        void thumbnailLoaded (const XImage* image, IThumbnailRequest* request) override
        {
            ++loaded;
            // Written after loaded, so a test that polls loaded from another thread can't yet
            // count on gotImage.
            gotImage = image != nullptr;
            // setStarted tells the loader that the image was taken. With takes off, the request
            // counts as undelivered and stays queued.
            if (takes)
                request->setStarted();
        }
        void forgetRequest (IThumbnailRequest*) override         { ++forgotten; }

        std::atomic<int> loaded { 0 }, forgotten { 0 };
        std::atomic<bool> takes { true }, gotImage { false };
    };

    class Loader : public ::testing::Test
    {
    protected:
        void SetUp() override    { queue().resetForTests(); loader.setQueueHeadPriorityQuery ([this] { return priority.load(); }); }
        // The thread has to end before the members go, because its priority query reads this
        // fixture.
        void TearDown() override { loader.stopThread (2000); queue().resetForTests(); }

        static ThumbnailRequestQueue& queue() { return *ThumbnailRequestQueue::getInstance(); }

        /** The item's own request for the cell, queued as a cell queues it. */
        ThumbnailRequest* queueFor (CountingItem& item, Cell& cell)
        {
            auto request = item.requestThumbnail (&cell);
            auto* typed = dynamic_cast<ThumbnailRequest*> (request.release());
            queue().add (std::unique_ptr<ThumbnailRequest> (typed));
            // Forgets the call just made, so that requests counts the loader's own calls.
            item.requests = 0;
            return typed;
        }

        StyleThumbnailLoaderThread loader;
        std::atomic<int> priority { 0 };
    };
}

TEST_F (Loader, LoadsTheThumbnailIntoTheItemAndHandsItToTheCell)
{
    CountingItem::Ptr item = new CountingItem();
    Cell cell;
    queueFor (*static_cast<CountingItem*> (item.get()), cell);
    // Ptr holds the base type, so the counters are reached through a cast.
    auto& counted = *static_cast<CountingItem*> (item.get());

    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::served, loader.runOnePass());
    EXPECT_EQ (1, counted.loads);
    EXPECT_TRUE (counted.hasThumbnail);
    EXPECT_EQ (1, cell.loaded);
    EXPECT_TRUE (cell.gotImage);
    EXPECT_EQ (1, cell.forgotten);   // the served request is gone: the cell lets go of it
    EXPECT_TRUE (queue().isEmpty());
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::idle, loader.runOnePass());
}

TEST_F (Loader, ARequestWhoseThumbnailAnotherCellLoadedIsForgottenWithoutReading)
{
    CountingItem::Ptr item = new CountingItem();
    auto& counted = *static_cast<CountingItem*> (item.get());
    Cell first, second;
    queueFor (counted, first);
    queueFor (counted, second);

    loader.runOnePass();
    // The item has its thumbnail since the first pass, so the second ends with forgetRequest and
    // loads stays at 1.
    loader.runOnePass();
    EXPECT_EQ (1, counted.loads);
    EXPECT_EQ (1, first.loaded);
    EXPECT_EQ (0, second.loaded);
    EXPECT_EQ (1, second.forgotten);
}

TEST_F (Loader, ACancelledRequestIsDeletedWithoutAnyItemCallOrForget)
{
    CountingItem::Ptr item = new CountingItem();
    auto& counted = *static_cast<CountingItem*> (item.get());
    Cell cell;
    queueFor (counted, cell)->cancel();

    // Served means that a request was taken off the queue, even if nothing was loaded for it.
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::served, loader.runOnePass());
    EXPECT_EQ (0, counted.requests);
    EXPECT_EQ (0, counted.loads);
    EXPECT_EQ (0, cell.loaded);
    EXPECT_EQ (0, cell.forgotten);
}

TEST_F (Loader, WaitsWithoutReadingWhileTheRenderQueueHeadHasPriorityThreeOrMore)
{
    CountingItem::Ptr item = new CountingItem();
    auto& counted = *static_cast<CountingItem*> (item.get());
    Cell a, b;
    auto* first = queueFor (counted, a);
    queueFor (counted, b);

    // 3 is the lowest priority that holds the loader back, and 2 further down is the highest that
    // lets it work.
    for (int p : { 3, 5 })
    {
        priority = p;
        EXPECT_EQ (StyleThumbnailLoaderThread::Pass::deferred, loader.runOnePass());
        EXPECT_EQ (0, counted.loads);
        EXPECT_EQ (2, queue().size());
    }
    // Put back at the front: the oldest is still served first.
    auto head = queue().takeFirst();
    EXPECT_EQ (first, head.get());
    // takeFirst has moved the request out of the queue, so it must go back to the front, or the
    // next pass would serve the second cell.
    queue().requeueAtFront (std::move (head));

    priority = 2;
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::served, loader.runOnePass());
    EXPECT_EQ (1, a.loaded);
}

TEST_F (Loader, ACellThatCouldNotTakeTheImageGetsItAgain)
{
    CountingItem::Ptr item = new CountingItem();
    auto& counted = *static_cast<CountingItem*> (item.get());
    Cell cell;
    cell.takes = false;
    queueFor (counted, cell);

    // The image was read and offered, but the cell didn't call setStarted, so the request is kept.
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::redelivery, loader.runOnePass());
    EXPECT_EQ (1, queue().size());
    // The item has its thumbnail by now: the next pass finds it present.
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::served, loader.runOnePass());
    // Still 1: the second pass ends the request with forgetRequest and doesn't call
    // thumbnailLoaded again.
    EXPECT_EQ (1, cell.loaded);
    EXPECT_EQ (1, cell.forgotten);
}

TEST_F (Loader, AfterDisableNothingIsKeptAndNoListenerHearsOfIt)
{
    CountingItem::Ptr item = new CountingItem();
    auto& counted = *static_cast<CountingItem*> (item.get());
    Cell queued, late;
    queueFor (counted, queued);
    // Drops what is queued and refuses what is added later. The queue is shared, so the reset in
    // TearDown has to undo this for the next test.
    queue().disable();
    // The request is dropped as it is added, so the returned pointer must not be used.
    queueFor (counted, late);

    EXPECT_TRUE (queue().isEmpty());
    EXPECT_EQ (nullptr, queue().takeFirst());
    EXPECT_EQ (StyleThumbnailLoaderThread::Pass::idle, loader.runOnePass());
    EXPECT_EQ (0, queued.forgotten + late.forgotten + queued.loaded + late.loaded);
    EXPECT_EQ (0, counted.loads);
}

TEST_F (Loader, TheThreadLogsAnExceptionAndServesTheNextRequest)
{
    LogCapture log;
    CountingItem::Ptr bad = new CountingItem(), good = new CountingItem();
    static_cast<CountingItem*> (bad.get())->throws = true;
    Cell badCell, goodCell;
    // The failing item is queued first, so the good cell can be reached only if the thread
    // survives the exception.
    queueFor (*static_cast<CountingItem*> (bad.get()), badCell);
    queueFor (*static_cast<CountingItem*> (good.get()), goodCell);

    loader.startThread();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return goodCell.loaded == 1; }, 10000));
    EXPECT_TRUE (log.contains ("ThumbnailLoaderThread, line 81"));
    EXPECT_EQ (0, badCell.loaded);
    EXPECT_EQ (StyleThumbnailLoaderThread::getRunningInstance(), &loader);
}

TEST_F (Loader, CancelWaitsForADeliveryInProgress)
{
    struct SlowCell : Cell
    {
        void thumbnailLoaded (const XImage* image, IThumbnailRequest* request) override
        {
            entered.signal();
            // Holds the delivery open long enough for the cancel to fall in the middle of it.
            juce::Thread::sleep (100);
            Cell::thumbnailLoaded (image, request);
            // Set as the very last step, so finding it true proves that the cancel waited for the
            // whole delivery.
            finished = true;
        }
        juce::WaitableEvent entered;
        std::atomic<bool> finished { false };
    };

    CountingItem::Ptr item = new CountingItem();
    SlowCell cell;
    // By its serial, as a cell does: the loading thread deletes the request once the delivery
    // ends, which may be while the cancel still waits for it.
    const auto serial = queueFor (*static_cast<CountingItem*> (item.get()), cell)->getSerial();
    loader.startThread();
    // Makes sure that the delivery has begun; an earlier cancel would have nothing to wait for.
    ASSERT_TRUE (cell.entered.wait (10000));
    // The cell goes away: it cancels, and must not be called once cancel returns.
    ThumbnailRequest::cancelIfAlive (serial);
    EXPECT_TRUE (cell.finished);
}
