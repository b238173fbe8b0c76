// The local index builder over fixture folders against the fake service: which files are indexed
// and from what, the side-cars and thumbnails it writes, progress, cancelling and hostile input.
#include "tests/stock/StockTestSupport.h"
#include "platform/ChildProcess.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaLocalIndexBuilder.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "stock/StockWaitDialog.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include <mutex>

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        struct Progress : IndexFileBuilderThreadListener
        {
            // Called by the builder thread while it works, hence the lock. The tests read the
            // values without it, after build() has waited for the thread to end.
            void indexProgress (double p) override
            {
                const std::lock_guard<std::mutex> sl (lock);
                values.push_back (p);
                // Zero in stopAfter means no stop. The comparison is for equality, so the signal
                // is given once, at that very report; the thread then has to notice it by itself.
                if (stopAfter > 0 && (int) values.size() == stopAfter && thread != nullptr)
                    thread->signalThreadShouldExit();
            }
            std::mutex lock;
            std::vector<double> values;
            int stopAfter = 0;
            // Points at the local thread of build(), so it is valid only while that call runs.
            juce::Thread* thread = nullptr;
        };

        class IndexBuilderTest : public StockTest
        {
        protected:
            void SetUp() override
            {
                // Goes first, because the service, the image folder and the index are all placed
                // in the folder of the base fixture.
                StockTest::SetUp();
                service = std::make_unique<FakeFotoliaService> (folder);
                ASSERT_TRUE (service->isRunning());
                service->useFor();
                images = folder.getChildFile ("images");
                images.createDirectory();
                index = std::make_unique<FotoliaLocalIndex> (folder.getChildFile ("fotolia.idx"));
            }

            void TearDown() override
            {
                // Reverse order of SetUp: the index and the service go before the base fixture
                // that holds their folder.
                index.reset();
                service.reset();
                StockTest::TearDown();
            }

            // Makes a real, decodable picture. Missing parent folders are created, so a test can
            // name a file in "sub" or "more" directly.
            static void writeJpeg (const juce::File& file)
            {
                juce::Image image (juce::Image::RGB, 40, 30, true);
                image.clear (image.getBounds(), juce::Colours::orange);
                file.getParentDirectory().createDirectory();
                // A juce::FileOutputStream on an existing file writes at its end, so an old file
                // has to go first.
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::JPEGImageFormat().writeImageToStream (image, out);
            }

            /** A side-car written as a download would have written it. */
            void writeSideCar (const juce::File& imageFolder, int id, const juce::String& title)
            {
                SearchResultItem::Ptr item (new SearchResultItem (id, 1));
                item->setTitle (title);
                item->addKeyword ("harbour");
                // The save call gets no path of its own; the item's local folder tells it where
                // the image lies.
                item->setLocalFolder (imageFolder.getFullPathName());
                ASSERT_TRUE (saveStockImageInfo (*item, true, "M", false, juce::Time::getCurrentTime()));
            }

            // The ids stay in the order listAll gives, so the comparisons in the tests check that
            // order too. The limit of 1000 is far above what any test here indexes.
            std::vector<int> indexedIds()
            {
                juce::ReferenceCountedArray<SearchResultItem> items;
                FotoliaPagingInfo paging;
                index->listAll (0, 1000, items, paging);
                std::vector<int> ids;
                for (auto* item : items)
                    ids.push_back (item->getMediaId());
                return ids;
            }

            // Counts since SetUp, not since the last build: a test that builds twice has to add up
            // both.
            int countOf (const juce::String& m) const
            {
                int n = 0;
                for (auto& s : service->getMethods())
                    n += s == m ? 1 : 0;
                return n;
            }

            /** Runs the thread to its end over the folders. */
            void build (const juce::StringArray& folders, Progress* progress = nullptr)
            {
                IndexFileBuilderThread thread (*index, folders, FotoliaStock::getInstance()->getApiKey());
                if (progress != nullptr)
                {
                    // Set, like the listener, before the thread starts, so that the first report
                    // is not missed and can already stop the thread.
                    progress->thread = &thread;
                    thread.setListener (progress);
                }
                thread.startThread();
                // The failure is fetched after the thread has ended. An exception cannot leave a
                // thread by itself, so it is carried over as a pointer that the test can rethrow.
                EXPECT_TRUE (thread.waitForThreadToExit (60000));
                failure = thread.getFailure();
            }

            std::unique_ptr<FakeFotoliaService> service;
            std::unique_ptr<FotoliaLocalIndex> index;
            juce::File images;
            // Belongs to the latest build; null means that it ended without an exception.
            std::exception_ptr failure;
        };
    }

    TEST_F (IndexBuilderTest, IndexesTheHighestLicenceOnceFromItsSideCarOrTheService)
    {
        // Two files of one image: the licence "L" goes before the file without a suffix, and the
        // image is indexed once.
        writeJpeg (images.getChildFile ("Fotolia_1234.jpg"));
        writeJpeg (images.getChildFile ("Fotolia_1234_L.jpg"));
        writeJpeg (images.getChildFile ("Fotolia_2000_M.jpg"));
        // Image 2000 gets its data from here, so the service is not asked about it.
        writeSideCar (images, 2000, "Old harbour");
        writeJpeg (images.getChildFile ("Fotolia_5000.jpg"));           // a comp: not purchased
        writeJpeg (images.getChildFile ("Fotolia_6000_X.jpg"));         // the last licence: the highest
        writeJpeg (images.getChildFile ("Fotolia_666_L.jpg"));          // the service refuses its data
        writeJpeg (images.getChildFile ("Fotolia_7000_thumbnail.jpg")); // never an image
        writeJpeg (images.getChildFile ("holiday.jpg"));
        writeJpeg (images.getChildFile ("sub").getChildFile ("Fotolia_4000_L.jpg"));   // sub-folders are not scanned
        const auto sideCar1234 = images.getChildFile ("QLM_Metadata/1234.fotoliainfo.xml");

        Progress progress;
        build ({ images.getFullPathName() }, &progress);
        // The refusal for 666 skips that image and does not end the build.
        EXPECT_EQ (failure, nullptr);

        EXPECT_EQ (indexedIds(), (std::vector<int> { 1234, 2000, 5000, 6000 }));
        // Media data for the images without a side-car only, once each (1234 once, from "L").
        EXPECT_EQ (countOf ("xmlrpc.getMediaData"), 4);
        // The same number over all recorded methods, so the build makes no other recorded call.
        EXPECT_EQ (service->getMethods().size(), 4);

        struct Expect { int id; const char* licence; bool purchased; bool highest; };
        // One row for each case: bought but not the highest licence, not bought at all, and bought
        // with the highest. Image 2000 is left out, as its side-car came from the test itself.
        for (const auto& e : { Expect { 1234, "L", true, false }, Expect { 5000, "comp", false, false }, Expect { 6000, "X", true, true } })
        {
            auto xml = juce::parseXML (images.getChildFile ("QLM_Metadata/" + juce::String (e.id) + ".fotoliainfo.xml"));
            ASSERT_NE (xml, nullptr) << e.id;
            EXPECT_EQ (xml->getStringAttribute ("purchasedlicense"), e.licence) << e.id;
            EXPECT_EQ (xml->getBoolAttribute ("purchased"), e.purchased) << e.id;
            EXPECT_EQ (xml->getBoolAttribute ("isthehighestlicense"), e.highest) << e.id;
            EXPECT_TRUE (images.getChildFile ("QLM_Metadata/Fotolia_" + juce::String (e.id) + "_thumbnail.jpg").existsAsFile()) << e.id;
        }
        EXPECT_TRUE (sideCar1234.existsAsFile());
        // A refused image leaves no side-car behind.
        EXPECT_FALSE (images.getChildFile ("QLM_Metadata/666.fotoliainfo.xml").existsAsFile());
        EXPECT_FALSE (images.getChildFile ("sub/QLM_Metadata").exists());

        // The keywords of the service, the title's words and "#id"; the side-car's for 2000.
        juce::ReferenceCountedArray<SearchResultItem> found;
        FotoliaPagingInfo paging;
        std::atomic<bool> cancel { false };
        // "Red" also shows that case does not matter, and "harbour Old" that the order of the
        // words does not.
        for (auto [query, id] : { std::pair { "bicycle", 1234 }, std::pair { "Red", 1234 }, std::pair { "#6000", 6000 }, std::pair { "harbour Old", 2000 } })
        {
            found.clear();
            index->search (cancel, query, 0, 10, found, paging);
            // More images may carry the same word, so the test asks for at least one hit and
            // checks the first.
            ASSERT_GE (found.size(), 1) << query;
            EXPECT_EQ (found[0]->getMediaId(), id) << query;
        }

        // Every found file advances the progress (six here), then the folder's end: rising to 1.
        ASSERT_EQ (progress.values.size(), 7u);
        EXPECT_TRUE (std::is_sorted (progress.values.begin(), progress.values.end()));
        EXPECT_DOUBLE_EQ (progress.values.back(), 1.0);
        EXPECT_NEAR (progress.values[0], 1.0 / 6, 1e-9);
        // The sixth step already reaches 6/6, and the folder's end reports 1 again. The order
        // check above allows such equal neighbours.
        EXPECT_NEAR (progress.values[5], 1.0, 1e-9);
    }

    TEST_F (IndexBuilderTest, AMediaIdFoundAgainInALaterFolderIsSkippedAndCancelStopsAfterTheImage)
    {
        const auto more = folder.getChildFile ("more");
        for (int id : { 1, 2, 3 })
            writeJpeg (images.getChildFile ("Fotolia_" + juce::String (id) + "_M.jpg"));
        // A higher licence than the "M" of the first folder, and still skipped: across folders the
        // first find wins, not the best licence.
        writeJpeg (more.getChildFile ("Fotolia_2_XL.jpg"));
        build ({ images.getFullPathName(), more.getFullPathName() });
        EXPECT_EQ (indexedIds(), (std::vector<int> { 1, 2, 3 }));
        // Three calls, not four: the second file of image 2 costs no request.
        EXPECT_EQ (countOf ("xmlrpc.getMediaData"), 3);
        EXPECT_EQ (index->getIndexFile().getSourceFolder (0), images.getFullPathName());

        // Stopped at the first report: the first image is in, nothing after it.
        index->getIndexFile().deleteFile();
        // Without their side-cars the images need the service again, so the number of calls tells
        // how many were handled before the stop.
        for (int id : { 1, 2, 3 })
            images.getChildFile ("QLM_Metadata/" + juce::String (id) + ".fotoliainfo.xml").deleteFile();
        Progress progress;
        // The signal comes from inside the first progress report, when image 1 has been dealt
        // with.
        progress.stopAfter = 1;
        build ({ images.getFullPathName(), more.getFullPathName() }, &progress);
        EXPECT_EQ (indexedIds(), (std::vector<int> { 1 }));
        // Three calls from the first build and one from the stopped one.
        EXPECT_EQ (countOf ("xmlrpc.getMediaData"), 4);
    }

    TEST_F (IndexBuilderTest, HostileInputIsSkippedOrEndsTheBuildWithALogLine)
    {
        LogCapture log;
        writeJpeg (images.getChildFile ("Fotolia_10_M.jpg"));
        writeJpeg (images.getChildFile ("Fotolia_11_M.jpg"));
        StockFiles::getMetadataFolder (images).createDirectory();
        // The tag is not closed, so the text does not parse as XML. Image 10 is then left out of
        // the index.
        images.getChildFile ("QLM_Metadata/10.fotoliainfo.xml").replaceWithText ("<fotoliainfo mediaid=\"10\"");
        build ({ images.getFullPathName(), folder.getChildFile ("gone").getFullPathName() });
        // Neither the broken side-car nor the missing folder "gone" counts as a failure; both are
        // logged and the build goes on to image 11.
        EXPECT_EQ (failure, nullptr);
        EXPECT_EQ (indexedIds(), (std::vector<int> { 11 }));
        EXPECT_EQ (countOf ("xmlrpc.getMediaData"), 1);   // the broken side-car is not replaced from the service
        EXPECT_TRUE (log.contains ("A stock side-car cannot be read"));
        EXPECT_TRUE (log.contains ("A stock folder to index is not there or cannot be read"));

        // Six folders: the build ends before it writes anything.
        index->getIndexFile().deleteFile();
        // One more than the five folders an index can hold. None of them needs to exist for this.
        juce::StringArray six;
        for (int i = 0; i < 6; ++i)
            six.add (folder.getChildFile ("f" + juce::String (i)).getFullPathName());
        build (six);
        // Has to stop the test: rethrowing a null exception pointer is undefined.
        ASSERT_NE (failure, nullptr);
        EXPECT_THROW (std::rethrow_exception (failure), MaximumNumberOfSourceFoldersInIndexFileExceededException);
        EXPECT_TRUE (log.contains ("at most five folders"));
    }

    TEST_F (IndexBuilderTest, AnOutOfDateIndexThatCannotBeDeletedReachesTheCaller)
    {
        // Made undeletable with the immutable attribute (for any user, also root), where the file
        // system has it.
        const auto oldFile = folder.getChildFile ("old.idx");
        // 10 characters 200 times are 2000 bytes, more than the 1579 of an index header, so the
        // file is turned down for its content and not for being short.
        oldFile.replaceWithText (juce::String::repeatedString ("old index ", 200));
        // True only if the tool starts, ends within ten seconds and returns 0, so a system without
        // it counts as one that lacks the attribute.
        auto chattr = [&] (const char* flag)
        {
            quill::platform::ChildProcess p;
            return p.start (juce::StringArray { "chattr", flag, oldFile.getFullPathName() }, 0)
                && p.waitForProcessToFinish (10000) && p.getExitCode() == 0;
        };
        // Setting the attribute takes special rights as well as a fitting file system, so the test
        // is skipped, not failed, where this does not work.
        if (! chattr ("+i"))
            GTEST_SKIP() << "no immutable attribute here";
        // Runs on every way out of the test from here on. While the attribute is set, the file and
        // so the test folder could not be removed.
        struct Undo { std::function<void()> f; ~Undo() { f(); } } undo { [&] { chattr ("-i"); } };

        LogCapture log;
        FotoliaLocalIndex oldIndex (oldFile);
        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        FotoliaLocalIndexBuilder builder (oldIndex, images.getFullPathName(), {});
        // The exception has to reach the caller of run(), not end in the log alone.
        EXPECT_THROW (builder.run (nullptr), IndexFileFormatOutOfDateException);
        EXPECT_TRUE (oldFile.existsAsFile());
        EXPECT_TRUE (log.contains ("Index file cannot be deleted."));
        EXPECT_TRUE (log.contains ("older format"));
    }

    TEST_F (IndexBuilderTest, TheBuilderDeletesTheIndexAndRunsBehindTheWaitDialog)
    {
        writeJpeg (images.getChildFile ("Fotolia_21_M.jpg"));
        // Old content that must vanish: if the index were not deleted first, image 99 would be
        // listed and "old" would count as a third folder.
        index->getIndexFile().setSourceFolders ({ folder.getChildFile ("old").getFullPathName() });
        index->getIndexFile().addMedia ({ "x" }, 99, 1, folder.getChildFile ("old").getFullPathName());

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };

        // The wait dialog is the one the interface installs: recorded here, with its "Cancel".
        struct Shown : IStockWaitDialog
        {
            double* progress;
            explicit Shown (double* p) : progress (p) {}
            void setProgress (double fraction) override   { *progress = fraction; }
            void hide() override {}
        };
        juce::StringArray texts;
        StockWaitAbort cancel;
        // Below any real fraction, so a value of at least 0 afterwards proves that progress was
        // reported.
        double progress = -1.0;
        StockWaitDialogs::Scoped waits { StockWaitDialogMaker ([&] (const juce::String& text, juce::Component*, StockWaitAbort abort)
                                                                   -> std::unique_ptr<IStockWaitDialog>
        {
            texts.add (text);
            // Kept beyond the dialog, so that the test can press "Cancel" after run() has
            // returned.
            cancel = std::move (abort);
            return std::make_unique<Shown> (&progress);
        }) };

        FotoliaLocalIndexBuilder builder (*index, images.getFullPathName(), { folder.getChildFile ("more").getFullPathName() });
        builder.run (nullptr);
        EXPECT_EQ (indexedIds(), (std::vector<int> { 21 }));
        // "images" and "more": a further folder is entered in the index even though it was not
        // created here.
        EXPECT_EQ (index->getIndexFile().getNumSourceFolders(), 2);
        // run() does not return before the thread has ended.
        EXPECT_FALSE (builder.getThread().isThreadRunning());
        EXPECT_EQ (builder.getThread().getThreadName(), "indexfilebuilder");
        // A list of one text, so this also checks that the dialog was made once.
        EXPECT_EQ (texts, juce::StringArray ("Please wait while building the local index file for downloaded Fotolia content."));
        EXPECT_GE (progress, 0.0);

        // "Cancel" on the wait dialog asks the thread to stop and lets the dialog hide.
        ASSERT_TRUE (cancel != nullptr);
        // Starts as true, so that the false below must come from the abort function.
        bool handled = true;
        cancel (handled);
        EXPECT_FALSE (handled);
        // The thread ended before, so what can be checked is its exit flag, not an actual stop.
        EXPECT_TRUE (builder.getThread().threadShouldExit());
    }
}
