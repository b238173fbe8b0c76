/*
 * Checks what an output pin keeps between renders: its area, the parts still invalid, a version
 * number, progress counts, and the pixels stored in the image cache under its cache id.
 * invalidate() gives the pin an area, storeImage() fills parts of it and shrinks the invalid list,
 * and getResult() has the owner calculate what is missing. ManualFilter stores nothing itself, so
 * its cached pixels come from the test, while TestGenerator serves where a real calculation is
 * wanted. Other tests cover listeners, calls that must not wait for the pin's lock, and virtual
 * outputs that forward to an inner pin.
 */
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/TestImages.h"
#include "model/pins/VirtualOutputPin.h"
#include "imagecache/ImageCacheManager.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    /** Another thread holds the pin's lock from construction until release(). */
    class PinHeldElsewhere
    {
    public:
        explicit PinHeldElsewhere (OutputPin& pin)
            : holder ([this, &pin]
              {
                  ScopedPinLock sl (pin.getLock());
                  holding = true;
                  while (! released.load())
                      juce::Thread::sleep (1);
              })
        {
            while (! holding.load())
                juce::Thread::sleep (1);
        }

        ~PinHeldElsewhere()     { release(); }

        // Can be called twice: a test calls it, the destructor calls it again, and the second time
        // there is nothing left to join. Without the join in the destructor, destroying a
        // std::thread that is still joinable would end the program.
        void release()
        {
            released = true;
            if (holder.joinable())
                holder.join();
        }

    private:
        // Both flags must stay declared before the thread: members are constructed in this order,
        // and the thread uses them as soon as it starts.
        std::atomic<bool> holding { false }, released { false };
        std::thread holder;
    };

    /** A filter whose output the test fills by hand through storeImage. */
    class ManualFilter : public CountingFilter
    {
    public:
        explicit ManualFilter (bool partial = true) : CountingFilter ("Manual", {})
        {
            initialize();
            setPartialRendering (partial);
        }

        void createPins() override { addImagePins (false); }

        int process (RenderContext* context) override
        {
            Rect area;
            begin (context, area);
            return 0;
        }

        ImageOutputPin* pin() { return getImageOutput(); }
    };

    // Reads the cache directly, past getResult(), so looking at a pixel does not ask the owner to
    // calculate. 0xdeadbeef stands for no image at the pin's id, which is different from the 0
    // that a renewed, still empty item gives.
    juce::uint32 cachedWord (ImageOutputPin* pin, int x, int y)
    {
        auto image = ImageCacheManager::getInstance()->getImageArea (pin->getCacheId(), x, y, 1, 1);
        return image != nullptr ? image->getPixelWord (0, 0) : 0xdeadbeef;
    }

    class CountingListener : public PinListener
    {
    public:
        void pinInvalidated (OutputPin* pin) override
        {
            ++calls;

            // Removes itself from inside the notification, so the pin has to cope with its list
            // changing while it goes through it.
            if (removeItself)
                pin->removeRenderItem (this);
        }

        int calls = 0;
        bool removeItself = false;
    };
}

//==============================================================================
TEST (PinOutput, NewImagePinHasNoAreaAndShowsTheWarning)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    // A new pin is dirty but has no area, and both matter: getResult() has nothing to calculate
    // and answers null, whereas the preview falls back to the warning picture.
    EXPECT_EQ (pin->getVersion(), 1);
    EXPECT_TRUE (pin->isDirty());
    EXPECT_FALSE (pin->hasArea());
    EXPECT_EQ (pin->getResult (Rect (0, 0, 10, 10)), nullptr);

    auto preview = pin->getPreviewImage();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->getWidth(), 320);
    EXPECT_EQ (preview->getHeight(), 320);
    EXPECT_EQ (preview->getPixelWord (5, 5), 0xffffffffu);        // white ground
    // Scaling the 640 x 160 picture tested further down to this size gives a bar over rows 30 to
    // 229 and a dot over rows 250 to 289; the sampled rows 120, 270 and 240 fall in the bar, the
    // dot and the gap.
    EXPECT_EQ (preview->getPixelWord (160, 120), 0xffff0000u);    // the bar of the mark
    EXPECT_EQ (preview->getPixelWord (160, 270), 0xffff0000u);    // its dot
    EXPECT_EQ (preview->getPixelWord (160, 240), 0xffffffffu);    // the gap between them
}

TEST (PinOutput, PeekingAtWhatAPinHoldsNeverWaits)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();
    using H = OutputPin::Holding;
    EXPECT_EQ (pin->peekHolding(), H::nothing) << "no area";
    pin->invalidate (Rect (100, 100));
    EXPECT_EQ (pin->peekHolding(), H::nothing) << "all of it still to compute";
    pin->storeImage (makeFilledImage (50, 100, 0xff102030).get(), Rect (50, 100));
    EXPECT_EQ (pin->peekHolding(), H::some) << "half of it computed";

    PinHeldElsewhere held (*pin);
    // A peek that waited for the lock would hang here, since the lock is let go only on the next
    // line.
    EXPECT_EQ (pin->peekHolding(), H::busy);
    held.release();
}

TEST (PinOutput, WarningImageGeometryFollowsTheSize)
{
    auto image = createWarningImage (640, 160);
    ASSERT_NE (image, nullptr);

    // Bar at x = 280, y = 15, 80 x 100; dot at (280, 125), 80 x 20.
    EXPECT_EQ (image->getPixelWord (279, 60), 0xffffffffu);
    EXPECT_EQ (image->getPixelWord (280, 60), 0xffff0000u);
    // The far edge is exclusive: an 80 wide bar from 280 ends at 359, and 100 rows from 15 end at
    // 114. The dot covers rows 125 to 144, so row 135 lies inside it.
    EXPECT_EQ (image->getPixelWord (359, 60), 0xffff0000u);
    EXPECT_EQ (image->getPixelWord (360, 60), 0xffffffffu);
    EXPECT_EQ (image->getPixelWord (320, 14), 0xffffffffu);
    EXPECT_EQ (image->getPixelWord (320, 15), 0xffff0000u);
    EXPECT_EQ (image->getPixelWord (320, 114), 0xffff0000u);
    EXPECT_EQ (image->getPixelWord (320, 135), 0xffff0000u);
}

TEST (PinOutput, ZeroAreaInvalidation)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));
    pin->storeImage (makeFilledImage (100, 100, 0xff102030).get(), Rect (100, 100));
    ASSERT_FALSE (pin->isDirty());
    auto version = pin->getVersion();

    // On an image pin: nothing at all.
    pin->invalidate (Rect (0, 0, 0, 50));
    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (pin->getVersion(), version);
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (100, 100)));

    // On other output pins: dirty, and nothing else (not passed downstream either).
    OutputPin::Ptr data (new DataOutputPin (f.get()));
    GenericFilter::Ptr downstream (new TestJoin (1));
    auto* join = static_cast<TestJoin*> (downstream.get());
    downstream->getInputPin (0)->setType (PinType::curve, 8);
    ASSERT_EQ (data->connect (downstream->getInputPin (0)), 0);

    data->invalidate (Rect (40, 40));
    data->markValid (Rect (40, 40));
    ASSERT_FALSE (data->isDirty());
    auto dataVersion = data->getVersion();
    auto told = join->invalidateCount.load();

    data->invalidate (Rect (10, 10, 0, 0));
    EXPECT_TRUE (data->isDirty());
    EXPECT_EQ (data->getVersion(), dataVersion);
    EXPECT_EQ (data->getOutputArea(), std::optional<Rect> (Rect (40, 40)));
    EXPECT_EQ (join->invalidateCount.load(), told);
}

TEST (PinOutput, StoresMakePartsValidAndRaiseTheVersion)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));
    auto version = pin->getVersion();

    pin->storeImage (makeFilledImage (50, 100, 0xff0000ff).get(), Rect (0, 0, 50, 100));
    // The left half is now valid and the invalid list shrinks to the rest, x 50 to 99. The pin
    // stays dirty until that list is empty, and each store raises the version by one.
    EXPECT_TRUE (sameRegion (pin->getInvalidRegion(), Rect (50, 0, 50, 100)));
    EXPECT_TRUE (pin->isDirty());
    EXPECT_EQ (pin->getVersion(), version + 1);
    EXPECT_FALSE (pin->isFreshItem());

    pin->storeImage (makeFilledImage (50, 100, 0xff00ff00).get(), Rect (50, 0, 50, 100));
    EXPECT_TRUE (pin->getInvalidRegion().isEmpty());
    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (pin->getVersion(), version + 2);

    // Storing a valid part again writes nothing but still raises the version.
    pin->storeImage (makeFilledImage (50, 100, 0xffff0000).get(), Rect (0, 0, 50, 100));
    EXPECT_EQ (pin->getVersion(), version + 3);
    // Still the first picture's word: the red one was handed in for a part that was already valid,
    // and only invalid parts are written.
    EXPECT_EQ (cachedWord (pin, 10, 10), 0xff0000ffu);
    EXPECT_EQ (cachedWord (pin, 60, 10), 0xff00ff00u);
}

TEST (PinOutput, NonPartialOwnerStoresTheWholeArea)
{
    GenericFilter::Ptr f (new ManualFilter (false));
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (60, 40));

    // The image covers the pin's whole area whatever rectangle comes with it.
    auto image = makeFilledImage (60, 40, 0xff123456);
    // The marked corner lies outside the rectangle given with the store, so finding it in the
    // cache shows that the rectangle was not used to limit the copy.
    image->setPixelWord (59, 39, 0xff654321);
    pin->storeImage (image.get(), Rect (30, 20, 10, 10));

    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (cachedWord (pin, 59, 39), 0xff654321u);
    EXPECT_EQ (cachedWord (pin, 0, 0), 0xff123456u);
}

TEST (PinOutput, StoreIsClippedToTheImage)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));

    // A 30 x 20 image handed in for a 50 x 50 rectangle: only its own pixels are read.
    pin->storeImage (makeFilledImage (30, 20, 0xff445566).get(), Rect (10, 10, 50, 50));

    EXPECT_EQ (cachedWord (pin, 10, 10), 0xff445566u);
    // 30 x 20 pixels placed at (10, 10) reach x 39 and y 29. The rest of the 50 x 50 rectangle,
    // from x 40 and from y 30, must stay invalid, or it would later be served without ever having
    // been calculated.
    EXPECT_EQ (cachedWord (pin, 39, 29), 0xff445566u);
    EXPECT_TRUE (pin->isInvalidWithin (Rect (40, 10, 1, 1)));
    EXPECT_TRUE (pin->isInvalidWithin (Rect (10, 30, 1, 1)));
    EXPECT_FALSE (pin->isInvalidWithin (Rect (10, 10, 30, 20)));
}

TEST (PinOutput, StoreWhileCancelledOrWithoutOwnerIsDropped)
{
    // The state is not handed to the filter or the pin, yet its cancelled flag decides whether the
    // store below is dropped.
    TestPipelineState state;
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (40, 40));
    auto version = pin->getVersion();

    state.cancelled = true;
    pin->storeImage (makeFilledImage (40, 40, 0xff010203).get(), Rect (40, 40));
    EXPECT_EQ (pin->getVersion(), version);
    EXPECT_TRUE (pin->isDirty());
    EXPECT_TRUE (pin->isInvalidWithin (Rect (40, 40)));

    state.cancelled = false;
    pin->storeImage (nullptr, Rect (40, 40));
    pin->storeImage (makeFilledImage (40, 40, 0xff010203).get(), std::nullopt);
    EXPECT_EQ (pin->getVersion(), version);

    pin->clearOwner();
    pin->storeImage (makeFilledImage (40, 40, 0xff010203).get(), Rect (40, 40));
    EXPECT_EQ (pin->getVersion(), version);
}

TEST (PinOutput, FullyValidRectangleIsServedWithoutCalculating)
{
    GenericFilter::Ptr gen (new TestGenerator (64, 64));
    auto* g = static_cast<TestGenerator*> (gen.get());
    gen->invalidate();

    auto first = g->getImageOutput()->getResult (Rect (0, 0, 32, 32));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (g->getProcessCount(), 1);

    auto again = g->getImageOutput()->getResult (Rect (8, 8, 16, 16));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (g->getProcessCount(), 1);
    EXPECT_EQ (comparePixels (*again, Rect (8, 8, 16, 16), generatorPixel), juce::String());

    // Only the bounding box of what is missing is calculated.
    g->getImageOutput()->getResult (Rect (16, 0, 32, 32));
    EXPECT_EQ (g->getProcessCount(), 2);
    // The request covers x 16 to 47, of which 16 to 31 are valid already; what is left is x 32 to
    // 47, a 16 x 32 piece.
    EXPECT_EQ (g->getProcessedAreas().getLast(), Rect (32, 0, 16, 32));
}

TEST (PinOutput, InvalidationRenewsAnItemThatHoldsResults)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (50, 50));
    // An item without results yet is kept when the pin is invalidated again; once something has
    // been stored, the next invalidation swaps it for an empty one and the old pixels are gone.
    EXPECT_TRUE (pin->isFreshItem());
    pin->invalidate (Rect (50, 50));
    EXPECT_TRUE (pin->isFreshItem());

    pin->storeImage (makeFilledImage (50, 50, 0xff777777).get(), Rect (50, 50));
    EXPECT_EQ (cachedWord (pin, 5, 5), 0xff777777u);

    pin->invalidate (Rect (50, 50));
    EXPECT_TRUE (pin->isFreshItem());
    EXPECT_EQ (cachedWord (pin, 5, 5), 0u);
    EXPECT_TRUE (pin->isInvalidWithin (Rect (50, 50)));
}

// A picture of the whole output, all of it still invalid, gives the cache item its pixels; a
// store of which only part is still invalid copies that part and leaves the picture alone.
TEST (PinOutput, AWholeInvalidPictureIsTakenAndAPartlyValidOneCopied)
{
    GenericFilter::Ptr f (new ManualFilter (false));
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (64, 48));
    pin->storeImage (makeFilledImage (64, 48, 0xff111111).get(), Rect (64, 48));
    pin->invalidate (Rect (64, 48));      // a renewed item

    auto whole = makeFilledImage (64, 48, 0xff222222);
    pin->storeImageTakingPixels (whole, Rect (64, 48));
    // The pointer is passed by reference and comes back null when its pixels were taken, so a
    // caller must check it before using the picture again.
    EXPECT_EQ (whole, nullptr);
    EXPECT_FALSE (pin->isDirty());
    EXPECT_EQ (cachedWord (pin, 0, 0), 0xff222222u);
    EXPECT_EQ (cachedWord (pin, 63, 47), 0xff222222u);

    pin->invalidate (Rect (10, 10, 20, 20));
    auto partly = makeFilledImage (64, 48, 0xff333333);
    pin->storeImageTakingPixels (partly, Rect (64, 48));
    ASSERT_NE (partly, nullptr);
    EXPECT_TRUE (partly->hasData());
    EXPECT_FALSE (pin->isDirty());
    // Part (10, 10, 20, 20) was invalid, covering 10 to 29 both ways: (5, 5) keeps the earlier
    // picture and (15, 15) gets the new one.
    EXPECT_EQ (cachedWord (pin, 5, 5), 0xff222222u);
    EXPECT_EQ (cachedWord (pin, 15, 15), 0xff333333u);
}

TEST (PinOutput, PartInvalidationKeepsTheRestValid)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));
    pin->storeImage (makeFilledImage (100, 100, 0xff332211).get(), Rect (100, 100));
    ASSERT_FALSE (pin->isDirty());
    auto version = pin->getVersion();

    // A part away from the origin joins the invalid list; area, item and other pixels stay.
    pin->invalidate (Rect (60, 60, 80, 80));
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (100, 100)));
    // The part is cut to the pin's area: 80 from 60 would reach 140, the area ends at 100, so 40 x
    // 40 remain.
    EXPECT_TRUE (sameRegion (pin->getInvalidRegion(), Rect (60, 60, 40, 40)));
    EXPECT_TRUE (pin->isDirty());
    EXPECT_EQ (pin->getVersion(), version + 1);
    EXPECT_EQ (cachedWord (pin, 10, 10), 0xff332211u);

    // invalidatePart does the same for a part at the origin.
    pin->invalidatePart (Rect (0, 0, 10, 10));
    // A part at the origin needs invalidatePart(), because invalidate() can take a rectangle at
    // (0, 0) for a whole new output, as the 30 x 20 call further down shows.
    EXPECT_TRUE (pin->isInvalidWithin (Rect (0, 0, 10, 10)));
    EXPECT_FALSE (pin->isInvalidWithin (Rect (10, 10, 50, 50)));
    EXPECT_EQ (cachedWord (pin, 20, 20), 0xff332211u);

    // A whole area of a new size at the origin is a new output.
    pin->invalidate (Rect (0, 0, 30, 20));
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (30, 20)));
    int w = 0, h = 0;
    EXPECT_EQ (pin->getImageSize (w, h), 0);
    EXPECT_EQ (w, 30);
    EXPECT_EQ (h, 20);
}

TEST (PinOutput, EveryInvalidationAndResetIsCountedAndStoresAreNot)
{
    // A filter keeping something of its own across the tiles of a render holds it while the count
    // stays: each way the pin's results go stale must raise it.
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));
    auto count = pin->getInvalidationCount();
    pin->storeImage (makeFilledImage (100, 100, 0xff332211).get(), Rect (100, 100));
    // A store raises the version but leaves this count alone, so the count can tell results that
    // went stale from results that were merely added.
    EXPECT_EQ (pin->getInvalidationCount(), count);

    pin->invalidate (Rect (60, 60, 20, 20));
    EXPECT_GT (pin->getInvalidationCount(), count);
    // Read again after each step, so one step's rise cannot hide another that does nothing.
    count = pin->getInvalidationCount();
    pin->invalidatePart (Rect (0, 0, 10, 10));
    EXPECT_GT (pin->getInvalidationCount(), count);
    count = pin->getInvalidationCount();
    pin->invalidate (Rect (100, 100));
    EXPECT_GT (pin->getInvalidationCount(), count);
    count = pin->getInvalidationCount();
    pin->reset();
    EXPECT_GT (pin->getInvalidationCount(), count);
}

TEST (PinOutput, ResetForgetsEverything)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (30, 30));
    auto version = pin->getVersion();
    pin->reset();

    // Not being dirty does not mean there is a result here: the area and the cache item are gone
    // as well. The version still rises, which lets a holder of the old number notice the reset.
    EXPECT_FALSE (pin->isDirty());
    EXPECT_FALSE (pin->hasArea());
    EXPECT_EQ (pin->getVersion(), version + 1);
    EXPECT_FALSE (ImageCacheManager::getInstance()->containsItem (pin->getCacheId()));
    EXPECT_EQ (pin->getResult (Rect (0, 0, 5, 5)), nullptr);

    // Until the next invalidation with an area.
    pin->invalidate (std::nullopt);
    EXPECT_FALSE (pin->hasArea());
    pin->invalidate (Rect (30, 30));
    EXPECT_TRUE (pin->hasArea());
}

TEST (PinOutput, ThumbnailIsRebuiltOnlyForANewVersionAndNeverWaits)
{
    GenericFilter::Ptr gen (new TestGenerator (200, 100));
    auto* pin = static_cast<TestGenerator*> (gen.get())->getImageOutput();
    gen->invalidate();
    pin->getResult (Rect (200, 100));

    std::unique_ptr<XImage> thumbnail;
    // The last argument is the version the caller already has. Passing 0 forces a build, as a new
    // pin starts at version 1; the height follows the picture, 100 * 50 / 200 = 25.
    auto version = pin->getThumbnail (thumbnail, 50, 0);
    EXPECT_EQ (version, pin->getVersion());
    ASSERT_NE (thumbnail, nullptr);
    EXPECT_EQ (thumbnail->getWidth(), 50);
    EXPECT_EQ (thumbnail->getHeight(), 25);
    EXPECT_EQ (thumbnail->getPixelWord (10, 10) >> 24, 0xffu);   // the opaque picture drawn in

    auto* kept = thumbnail.get();
    EXPECT_EQ (pin->getThumbnail (thumbnail, 50, version), version);
    EXPECT_EQ (thumbnail.get(), kept);

    // Held by another thread: answers 0 at once and keeps the thumbnail.
    PinHeldElsewhere held (*pin);
    EXPECT_EQ (pin->getThumbnail (thumbnail, 50, 0), 0);
    EXPECT_EQ (thumbnail.get(), kept);
    held.release();

    // A pin without area gets the warning picture, size x size.
    GenericFilter::Ptr empty (new ManualFilter());
    std::unique_ptr<XImage> warning;
    EXPECT_NE (static_cast<ManualFilter*> (empty.get())->pin()->getThumbnail (warning, 40, 0), 0);
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getWidth(), 40);
    EXPECT_EQ (warning->getHeight(), 40);
}

TEST (PinOutput, ProgressAndCostCountTheInvalidParts)
{
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();

    pin->invalidate (Rect (100, 100));
    pin->storeImage (makeFilledImage (100, 50, 0xff000000).get(), Rect (0, 0, 100, 50));

    pin->prepareProgress (Rect (0, 0, 100, 100));
    EXPECT_FLOAT_EQ (pin->getProgress(), 0.0f);
    // The expected amount is the invalid pixels alone: 100 x 50 = 5000, so 2500 is half. The next
    // 5000 make 7500, which is capped at 1.
    pin->addProgress (2500);
    EXPECT_FLOAT_EQ (pin->getProgress(), 0.5f);
    pin->addProgress (5000);
    EXPECT_FLOAT_EQ (pin->getProgress(), 1.0f);

    EXPECT_FLOAT_EQ (pin->estimateRenderCost (Rect (0, 0, 100, 100)), 10.005f);
    EXPECT_FLOAT_EQ (pin->getRenderCost(), 10.005f);
    EXPECT_FLOAT_EQ (pin->estimateRenderCost (std::nullopt), 0.0f);

    // The owner's progress reports land in every output pin.
    f->reportRenderProgress (100);
    pin->prepareProgress (Rect (0, 0, 10, 100));
    f->reportRenderProgress (250);
    // Of the 10 x 100 part, rows 50 to 99 are invalid, 500 pixels, and 250 are reported. The 100
    // reported earlier were cleared by prepareProgress(); with them it would be 350 / 500 = 0.7.
    EXPECT_FLOAT_EQ (pin->getProgress(), 0.5f);

    // Nothing expected: done.
    GenericFilter::Ptr fresh (new ManualFilter());
    EXPECT_FLOAT_EQ (static_cast<ManualFilter*> (fresh.get())->pin()->getProgress(), 1.0f);
}

TEST (PinOutput, ProgressReportedByManyWorkersAtOnceAddsUpWhilePinsAreAdded)
{
    // More workers than the progress counts have slots, so some share one; an output pin joins the
    // list while they report.
    constexpr int workers = ThreadSpread::slotCount + 4, rows = 2000, rowUnits = 3;
    GenericFilter::Ptr f (new ManualFilter());
    auto* pin = static_cast<ManualFilter*> (f.get())->pin();
    pin->invalidate (Rect (100, workers * rows * rowUnits / 100));
    // The area holds workers * 2000 * 3 pixels, exactly what the threads will report together, so
    // a single lost report leaves the progress short of 1.
    pin->prepareProgress (pin->getOutputArea());

    ImageOutputPin::Ptr joining (new ImageOutputPin (f.get(), "Joining"));
    std::atomic<int> started { 0 };
    std::vector<std::thread> pool;

    for (int t = 0; t < workers; ++t)
        pool.emplace_back ([&]
        {
            ++started;
            for (int r = 0; r < rows; ++r)
                f->reportRenderProgress (rowUnits);
        });

    // Holds the new pin back until half of the workers are running, so that it joins amid the
    // reports and not before them.
    while (started.load() < workers / 2)
        std::this_thread::yield();
    EXPECT_EQ (f->addOutputPin (joining.get()), 0);

    for (auto& t : pool)
        t.join();

    EXPECT_FLOAT_EQ (pin->getProgress(), 1.0f);
    pin->prepareProgress (Rect (0, 0, 100, 100));
    EXPECT_FLOAT_EQ (pin->getProgress(), 0.0f);   // counted afresh
    f->reportRenderProgress (2500);
    // The count starts from the 100 x 100 part now prepared, so 2500 of 10000 is a quarter, with
    // nothing left over from the workers' earlier reports.
    EXPECT_FLOAT_EQ (pin->getProgress(), 0.25f);
}

TEST (PinOutput, ListenersHearWhenTheFilterIsDestroyed)
{
    CountingListener stays, leaves;
    leaves.removeItself = true;
    OutputPin::Ptr pin;

    {
        GenericFilter::Ptr f (new ManualFilter());
        pin = f->getOutputPin (0);
        pin->addRenderItem (&stays);
        pin->addRenderItem (&stays);
        pin->addRenderItem (&leaves);
    }

    EXPECT_EQ (stays.calls, 1);
    EXPECT_EQ (leaves.calls, 1);
    EXPECT_EQ (pin->getOwner(), nullptr);

    // The one that removed itself from inside the call is gone; the other is still listed.
    pin->notifyListeners();
    EXPECT_EQ (stays.calls, 2);
    EXPECT_EQ (leaves.calls, 1);
    pin->removeRenderItem (&stays);
}

TEST (PinOutput, NoListenerIsCalledAfterItsRemovalReturned)
{
    // A render request destroyed on one thread while another thread notifies the pin: once
    // removal has returned, the request may be freed, so no call may be running or still to come.
    struct SlowListener : PinListener
    {
        std::atomic<bool> entered { false }, finished { false };
        void pinInvalidated (OutputPin*) override
        {
            entered = true;
            juce::Thread::sleep (50);
            finished = true;
        }
    };

    GenericFilter::Ptr f (new ManualFilter());
    OutputPin::Ptr pin = f->getOutputPin (0);
    SlowListener first, second;
    pin->addRenderItem (&first);
    pin->addRenderItem (&second);

    std::thread notifier ([&] { pin->notifyListeners(); });
    // Waits until the notifier is inside the first listener; the test relies on listeners being
    // called in the order they were added.
    while (! first.entered)
        juce::Thread::yield();

    pin->removeRenderItem (&second);   // not reached yet by the notifier: it is skipped
    EXPECT_TRUE (first.finished);      // and removal waited for the call in flight
    EXPECT_FALSE (second.entered);

    pin->removeRenderItem (&first);
    notifier.join();
    // Checked again after the join, since a late call could still have come while the notifier was
    // running.
    EXPECT_FALSE (second.entered);
}

TEST (PinOutput, VirtualOutputWithoutInnerPin)
{
    GenericFilter::Ptr owner (new ManualFilter()), inner (new ManualFilter());
    // The inner filter has no output at index 3, so the virtual pin finds nothing to forward to
    // and answers with fixed values: finished progress, an estimate of 1 and a render cost of 0.
    VirtualOutputPin::Ptr pin (new VirtualOutputPin (owner.get(), inner.get(), 3, "Out"));

    EXPECT_EQ (pin->getInnerPin(), nullptr);
    EXPECT_EQ (pin->getResult (Rect (0, 0, 10, 10)), nullptr);
    EXPECT_FLOAT_EQ (pin->getProgress(), 1.0f);
    EXPECT_FLOAT_EQ (pin->estimateRenderCost (Rect (10, 10)), 1.0f);
    EXPECT_FLOAT_EQ (pin->getRenderCost(), 0.0f);
    EXPECT_FALSE (pin->hasArea());
    EXPECT_EQ (pin->getImage(), nullptr);
}

TEST (PinOutput, VirtualOutputForwardsToItsInnerPin)
{
    GenericFilter::Ptr owner (new ManualFilter()), gen (new TestGenerator (40, 30));
    gen->invalidate();
    VirtualOutputPin::Ptr pin (new VirtualOutputPin (owner.get(), gen.get(), 0, "Out"));

    EXPECT_EQ (pin->getInnerPin(), gen->getOutputPin (0));
    EXPECT_TRUE (pin->hasArea());
    EXPECT_EQ (pin->getOutputArea(), std::optional<Rect> (Rect (40, 30)));

    // The request reaches the generator through the inner pin, and the pixels match at the
    // generator's own coordinates, so nothing is shifted on the way.
    auto image = pin->getResult (Rect (5, 5, 10, 10));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (comparePixels (*image, Rect (5, 5, 10, 10), generatorPixel), juce::String());
}
