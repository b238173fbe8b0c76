// Stock image files, side-cars and thumbnails, the hub's file operations and the stock settings.
#include "tests/stock/StockTestSupport.h"
#include "stock/FotoliaException.h"
#include "stock/ui/FotoliaFromLocalFileFactory.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "stock/StockServices.h"
#include "foundation/ImageFile.h"
#include "io/XmlReader.h"
#include "platform/PlatformFolders.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScriptedDialogService.h"
#include <thread>

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Gives the tests stock items and pictures on top of the fresh singletons and scratch
        // folder that StockTest sets up. Tests using this fixture write real files below that
        // folder, and TearDown deletes it together with the settings keys.
        class StockFilesTest : public StockTest
        {
        protected:
            // The item's local folder is "images" inside the scratch folder. It is only named
            // here, not created, so a test that puts files there by hand must create it first.
            SearchResultItem::Ptr makeItem (int id)
            {
                juce::OwnedArray<LicenseInfo> licences;
                licences.add (new LicenseInfo ("M", 3));
                licences.add (new LicenseInfo ("XL", 8));
                // Only the XL licence gets details. M stays without them, so the side-car test can
                // see both a written abbreviation and the fallback for a missing one.
                licences[1]->setDetails (1.5, 3000, 2000, 300, "big", "XLarge");
                SearchResultItem::Ptr item (new SearchResultItem (id, "Red bicycle", 110, 80, "https://x/t.jpg", "Ann", 7, 1,
                                                                  std::move (licences)));
                item->addKeyword ("bicycle");
                item->addKeyword ("red");
                item->setAvailableForSubscription (true);
                item->setLocalFolder (folder.getChildFile ("images").getFullPathName());
                return item;
            }

            // The picture is filled with one colour because the tests check sizes, never pixel
            // values. The caller owns the result.
            static std::unique_ptr<XImage> picture (int w, int h)
            {
                auto image = std::make_unique<XImage> (w, h, true);
                fillImage (*image, juce::Colours::green, nullptr);
                return image;
            }
        };
    }

    TEST (StockFileNames, AreRecognisedByTheNameTable)
    {
        // The id and licence of a row are compared only when stock is true. In the rejected rows
        // they are mere fillers.
        struct Case { const char* path; bool stock; int id; const char* licence; };
        // A name without a licence part counts as "comp", and text may stand before the prefix, in
        // either case of its first letter. An id of 0, an id of letters and one too large for an
        // int are refused. The folder matters too: Fotolia_1234.jpg is accepted in /a but not in
        // /thumbnails.
        const Case cases[] = {
            { "/a/Fotolia_1234.jpg", true, 1234, "comp" },
            { "/a/Fotolia_1234_XL.jpg", true, 1234, "XL" },
            { "/a/Fotolia_1234_Subscription_M.jpg", true, 1234, "Subscription_M" },
            { "/a/my fotolia_77_M.png", true, 77, "M" },
            { "/a/Fotolia_abc.jpg", false, 0, "" },
            { "/a/Fotolia_0_M.jpg", false, 0, "" },
            { "/a/QLM_Metadata/Fotolia_1234_thumbnail.jpg", false, 0, "" },
            { "/thumbnails/Fotolia_1234.jpg", false, 0, "" },
            { "/a/photo.jpg", false, 0, "" },
            { "/a/Fotolia_99999999999999_M.jpg", false, 0, "" },
        };
        for (auto& c : cases)
        {
            int id = 0;
            juce::String licence;
            EXPECT_EQ (parseStockFileName (juce::File (c.path), id, licence), c.stock) << c.path;
            if (c.stock)
            {
                EXPECT_EQ (id, c.id) << c.path;
                EXPECT_EQ (licence, c.licence) << c.path;
            }
        }
        // The licence is put in upper case for the file name. An unknown licence and "comp" both
        // give the plain name, which the parser above reads back as "comp", so the two functions
        // must stay in step.
        EXPECT_EQ (StockFiles::makeFileName (5, "xl"), "Fotolia_5_XL.jpg");
        EXPECT_EQ (StockFiles::makeFileName (5, "unknown"), "Fotolia_5.jpg");
        EXPECT_EQ (StockFiles::makeFileName (5, "comp"), "Fotolia_5.jpg");
        EXPECT_EQ (StockFiles::lookupLicenceKind ("subscription_v (for vectors)"), 16);
    }

    TEST_F (StockFilesTest, DownloadedFilesPreferSubscriptionAndLargerLicences)
    {
        auto item = makeItem (1234);
        // With no matching file on disk the answer is a default File, not the path where a
        // download would go.
        EXPECT_EQ (item->findDownloadedFile(), juce::File());
        const auto images = folder.getChildFile ("images");
        images.createDirectory();
        // These files are empty, so the search can go by their names alone. Each step adds a
        // better candidate and leaves the earlier ones in place, which shows that preference
        // decides and not mere presence.
        images.getChildFile ("Fotolia_1234.jpg").create();
        EXPECT_EQ (item->findDownloadedFile().getFileName(), "Fotolia_1234.jpg");
        images.getChildFile ("Fotolia_1234_M.jpg").create();
        EXPECT_EQ (item->findDownloadedFile().getFileName(), "Fotolia_1234_M.jpg");
        // The item lists only M and XL, yet the subscription file in size L is found. The search
        // is therefore not limited to the item's own licences.
        images.getChildFile ("Fotolia_1234_Subscription_L.jpg").create();
        EXPECT_EQ (item->findDownloadedFile().getFileName(), "Fotolia_1234_Subscription_L.jpg");

        // An unrecognised licence leads to the plain comp name instead of ending up in the file
        // name.
        item->setPurchasedLicence ("nonsense", false);
        EXPECT_EQ (item->getDownloadFilePath().getFileName(), "Fotolia_1234.jpg");

        // Without a local folder: the stock download folder.
        SearchResultItem plain (8, 1);
        EXPECT_EQ (plain.getDownloadFilePath ("M"), folder.getChildFile ("downloads/Fotolia_8_M.jpg"));
    }

    TEST_F (StockFilesTest, SideCarHasItsAttributesInOrderAndChildrenOnlyWhenNotEmpty)
    {
        auto item = makeItem (1234);
        // Months count from 0 in juce::Time, so 4 is May. The last argument makes it local time.
        const juce::Time when (2012, 4, 23, 14, 5, 9, 0, true);
        ASSERT_TRUE (saveStockImageInfo (*item, true, "XL", true, when));
        const auto path = folder.getChildFile ("images/QLM_Metadata/1234.fotoliainfo.xml");
        ASSERT_TRUE (path.existsAsFile());
        EXPECT_FALSE (juce::File (path.getFullPathName() + ".tmp").exists());

        juce::String error;
        auto root = parseXmlFileChecked (path, error);
        ASSERT_NE (root, nullptr) << error;
        EXPECT_EQ (root->getTagName(), "fotoliainfo");
        // The names are collected in file order and compared as one list, so adding, dropping or
        // moving an attribute in the writer fails here.
        juce::StringArray names;
        for (int i = 0; i < root->getNumAttributes(); ++i)
            names.add (root->getAttributeName (i));
        EXPECT_EQ (names, juce::StringArray ({ "purchasingtime", "mediaid", "mediatypeid", "purchasedlicense", "isthehighestlicense",
                                               "purchased", "creator", "creatorid", "title", "availableinsubscription" }));
        // The time is written as raw numbers: the month stays zero-based and nothing is padded, so
        // 14:05:09 on 23 May becomes "2012/4/23 14:5:9". A reader has to take the month in the
        // same way.
        EXPECT_EQ (root->getStringAttribute ("purchasingtime"), "2012/4/23 14:5:9");
        EXPECT_EQ (root->getStringAttribute ("purchasedlicense"), "XL");
        auto* xl = root->getChildByName ("licenses")->getChildElement (1);
        EXPECT_EQ (xl->getStringAttribute ("displayabbreviation"), "XLarge");
        // Widths are written as floating-point numbers, hence the ".0".
        EXPECT_EQ (xl->getStringAttribute ("width"), "3000.0");
        // M has no display abbreviation of its own, so its name is written instead.
        EXPECT_EQ (root->getChildByName ("licenses")->getChildElement (0)->getStringAttribute ("displayabbreviation"), "M");
        EXPECT_EQ (root->getChildByName ("keywords")->getChildElement (1)->getAllSubText(), "red");

        juce::String licence, date;
        bool highest = false;
        ASSERT_TRUE (item->readPurchaseInfo (licence, highest, date));
        EXPECT_EQ (licence, "XL");
        EXPECT_TRUE (highest);
        // The format prints the date alone, so the differing time of day has no effect. The month
        // is 4 again, which proves that reading does not shift it by one.
        EXPECT_EQ (date, juce::Time (2012, 4, 23, 12, 30, 0, 0, true).formatted ("%x")) << "23 May 2012";

        // Read back into a fresh item.
        SearchResultItem::Ptr back (new SearchResultItem (0, 0));
        // The item starts with id 0 and type 0, so the id checked next can only come from the
        // side-car.
        ASSERT_TRUE (back->readMetadata (*root));
        EXPECT_EQ (back->getMediaId(), 1234);
        EXPECT_EQ (back->getTitle(), "Red bicycle");
        EXPECT_EQ (back->getKeywords(), item->getKeywords());
        ASSERT_EQ (back->getNumLicences(), 2);
        EXPECT_EQ (back->getLicence (1)->height, 2000.0);
        EXPECT_EQ (back->getLicence (1)->dpi, 300);

        // Without licences and keywords: no children. A left-over temporary side-car goes.
        SearchResultItem::Ptr bare (new SearchResultItem (99, 2));
        // Sharing the first item's folder puts this side-car beside the other one. The names
        // differ by media id, so neither overwrites the other.
        bare->setLocalFolder (item->getLocalFolder());
        const juce::File leftOver (bare->getMetadataFilePath().getFullPathName() + ".tmp");
        leftOver.replaceWithText ("half");
        ASSERT_TRUE (saveStockImageInfo (*bare, false, "comp", false, when));
        EXPECT_FALSE (leftOver.exists());
        auto bareRoot = parseXmlFileChecked (bare->getMetadataFilePath(), error);
        ASSERT_NE (bareRoot, nullptr);
        EXPECT_EQ (bareRoot->getNumChildElements(), 0);
        EXPECT_FALSE (bare->readPurchaseInfo (licence, highest, date)) << "a comp is not purchased";
    }

    TEST_F (StockFilesTest, AbsurdOrBrokenSideCarsGiveEmptyResults)
    {
        auto item = makeItem (5);
        const auto path = item->getMetadataFilePath();
        // The first text is well-formed but has an overflowing id, a negative type and meaningless
        // numbers and time. The others are cut-off XML, a wrong root element and an empty file.
        const char* texts[] = {
            "<fotoliainfo mediaid=\"99999999999999999999\" mediatypeid=\"-5\" purchased=\"yes\" purchasingtime=\"99999/-3/0 x\""
            " title=\"T\"><licenses><license price=\"abc\" width=\"1e308\" height=\"-inf\" ratio=\"nan\"/><other/></licenses>"
            "<keywords><keyword><b>nested</b></keyword></keywords></fotoliainfo>",
            "<fotoliainfo><licenses><license",
            "<other mediaid=\"5\"/>",
            "",
        };
        for (auto* text : texts)
        {
            path.replaceWithText (text);
            juce::StringPairArray properties (false);
            // The result is ignored on purpose for these texts: the call only has to come through
            // them. The date and the loaded item are what gets checked.
            readStockInfoProperties (path, properties);
            juce::String licence, date;
            bool highest = false;
            item->readPurchaseInfo (licence, highest, date);
            EXPECT_TRUE (date.isEmpty()) << text;
            // Bad attribute values do not discard a side-car whose XML and root element are right:
            // its title and keywords still arrive. The other three texts give no item at all.
            auto loaded = FotoliaStock::getInstance()->loadItemFromMetadata (5, item->getLocalFolder());
            if (juce::String (text).startsWith ("<fotoliainfo mediaid"))
            {
                ASSERT_NE (loaded, nullptr);
                EXPECT_EQ (loaded->getTitle(), "T");
                // The keyword's text sits inside a nested element and is still collected.
                EXPECT_EQ (loaded->getKeywords(), juce::StringArray ({ "nested" }));
            }
            else
                EXPECT_EQ (loaded, nullptr) << text;
        }

        // A side-car past the reader's size is not read.
        juce::MemoryOutputStream big;
        big << "<fotoliainfo title=\"T\">";
        // The padding stops once the limit is reached, and the closing tag then takes the size 14
        // bytes past it. The XML is well-formed, so size is the one reason left to refuse it.
        while (big.getDataSize() < (size_t) StockFiles::maxSideCarBytes)
            big << "<keywords/>";
        big << "</fotoliainfo>";
        path.replaceWithData (big.getData(), big.getDataSize());
        juce::StringPairArray properties (false);
        EXPECT_FALSE (readStockInfoProperties (path, properties));
    }

    TEST_F (StockFilesTest, ThumbnailsFitTheirBoxAndAFailureIsReportedOnTheMessageThreadOnly)
    {
        auto item = makeItem (42);
        // The full-size file is never written in this test. Its path only determines where the
        // thumbnail goes, and the pixels come from the image passed in.
        const auto imageFile = item->getDownloadFilePath ("M");
        auto image = picture (400, 200);
        ASSERT_TRUE (writeThumbnail (*item, imageFile, image.get()));
        std::unique_ptr<XImage> thumb;
        ASSERT_EQ (loadImageFile (StockFiles::getThumbnailPath (imageFile, 42).getFullPathName(), thumb), 0);
        // The box is the 110 x 80 given in makeItem. A 400 x 200 picture is scaled by the smaller
        // of 110/400 = 0.275 and 80/200 = 0.4, which gives 110 x 55 and keeps its proportions.
        EXPECT_EQ (thumb->getWidth(), 110);
        EXPECT_EQ (thumb->getHeight(), 55);
        // Having no picture counts as success, so a caller without pixels gets no error box.
        EXPECT_TRUE (writeThumbnail (*item, imageFile, nullptr));

        // A folder where the thumbnail should go makes the write fail.
        auto blocked = makeItem (43);
        const auto blockedFile = blocked->getDownloadFilePath ("M");
        StockFiles::getThumbnailPath (blockedFile, 43).createDirectory();

        ScriptedDialogService dialogs;
        // Message boxes go to the scripted service while this object lives, so the failure can be
        // counted and its text read.
        const ScopedDialogService scope (dialogs);
        EXPECT_FALSE (writeThumbnail (*blocked, blockedFile, image.get()));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "Can't save thumbnail for Fotolia file. Error code: 1");
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");

        const LogCapture log;
        // The value -1 means the worker never stored a result, which keeps that case apart from a
        // reported failure, 0.
        std::atomic<int> result { -1 };
        // A plain thread: the class library's self-deleting one races with its own start.
        std::thread worker ([&] { result = writeThumbnail (*blocked, blockedFile, image.get()) ? 1 : 0; });
        // The worker uses this test's locals by reference, so it must end before they are read or
        // destroyed.
        worker.join();
        EXPECT_EQ (result.load(), 0);
        EXPECT_TRUE (log.contains ("Can't save thumbnail"));
        // The one call is still the box from the failure on the message thread. The worker's
        // failure went to the log alone.
        EXPECT_EQ (dialogs.getCalls().size(), 1u) << "no box off the message thread";
    }

    TEST_F (StockFilesTest, DownloadedCompsAreSavedDescribedIndexedAndFoundAgain)
    {
        auto* stock = FotoliaStock::getInstance();
        auto item = makeItem (777);
        // An empty local folder sends the download to the folder from the settings, which SetUp
        // points at "downloads" in the scratch folder.
        item->setLocalFolder ({});
        item->setPurchasedLicence ("comp", false);
        auto image = picture (300, 150);

        juce::String path;
        // This one call writes the picture, its side-car and its thumbnail, and enters the item in
        // the local index. The checks below take these results one by one.
        ASSERT_TRUE (stock->saveDownloadedImage (*item, path, *image));
        const auto downloads = folder.getChildFile ("downloads");
        EXPECT_EQ (path, downloads.getChildFile ("Fotolia_777.jpg").getFullPathName());
        EXPECT_TRUE (downloads.getChildFile ("QLM_Metadata/777.fotoliainfo.xml").existsAsFile());
        EXPECT_TRUE (downloads.getChildFile ("QLM_Metadata/Fotolia_777_thumbnail.jpg").existsAsFile());
        EXPECT_TRUE (stock->hasStockImageInfo (*item));

        juce::ReferenceCountedArray<SearchResultItem> items;
        FotoliaPagingInfo paging;
        const std::atomic<bool> cancel { false };
        // "bicy" is only the start of the keyword "bicycle", and the number after # is the media
        // id.
        stock->getLocalIndex().search (cancel, "bicy #777", 0, 64, items, paging);
        ASSERT_EQ (items.size(), 1) << "keywords, title words and the id";
        // The result carries the folder the file really went to, although the item was saved with
        // an empty one.
        EXPECT_EQ (items[0]->getLocalFolder(), downloads.getFullPathName());
        EXPECT_TRUE (platform::getUserDataFolder().getChildFile ("fotolia.idx").existsAsFile());

        // The local thumbnail source fills the result from its side-car.
        FotoliaFromLocalFileFactory factory;
        auto thumbnail = factory.createImage ({ nullptr, nullptr, items[0] }, 0, 0);
        ASSERT_NE (thumbnail, nullptr);
        EXPECT_EQ (thumbnail->getWidth(), 110);
        EXPECT_EQ (items[0]->getTitle(), "Red bicycle");
        // Nothing was saved for 778, and the factory still returns a picture of thumbnail width
        // instead of null.
        SearchResultItem gone (778, 1);
        auto placeholder = factory.createImage ({ nullptr, nullptr, &gone }, 0, 0);
        ASSERT_NE (placeholder, nullptr);
        EXPECT_EQ (placeholder->getWidth(), 110);

        auto loaded = stock->loadItemFromMetadata (777, downloads.getFullPathName());
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getTitle(), "Red bicycle");
        EXPECT_FALSE (loaded->isPurchased());
        auto pixels = stock->loadStockImage (*loaded);
        ASSERT_NE (pixels, nullptr);
        // The width of 300 shows that the saved picture itself was loaded and not its 110 wide
        // thumbnail.
        EXPECT_EQ (pixels->getWidth(), 300);
        EXPECT_EQ (stock->loadItemFromMetadata (778, downloads.getFullPathName()), nullptr);

        // The title reaches the document through the installed slot.
        EXPECT_EQ (StockImageTitles::titleOf (downloads.getChildFile ("Fotolia_777.jpg")), "");
        {
            const StockServices services;
            EXPECT_EQ (StockImageTitles::titleOf (downloads.getChildFile ("Fotolia_777.jpg")), "Red bicycle");
            // No M file was ever saved. The title is looked up by the id in the name, so the
            // licence part makes no difference.
            EXPECT_EQ (StockImageTitles::titleOf (downloads.getChildFile ("Fotolia_777_M.jpg")), "Red bicycle");
            EXPECT_EQ (StockImageTitles::titleOf (downloads.getChildFile ("Fotolia_776.jpg")), "");
            EXPECT_EQ (StockImageTitles::titleOf (downloads.getChildFile ("photo.jpg")), "");
        }
    }

    TEST_F (StockFilesTest, SavingFailuresAreShownAndWriteNothingElse)
    {
        auto* stock = FotoliaStock::getInstance();
        auto item = makeItem (31);
        item->setPurchasedLicence ("M", false);
        item->getDownloadFilePath().createDirectory();     // a folder in the file's place

        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);
        juce::String path;
        // The picture is written first. When that fails, the save stops after one message, with no
        // side-car and no index entry left behind.
        EXPECT_FALSE (stock->saveDownloadedImage (*item, path, *picture (10, 10)));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "Can't save Fotolia file. Error code: 1");
        EXPECT_FALSE (item->getMetadataFilePathIfAny().exists());
        std::set<int> ids;
        stock->getLocalIndex().getIndexFile().collectMediaIds (ids);
        // Only this test's own id is looked for, so other entries in the index do not disturb the
        // check.
        EXPECT_EQ (ids.count (31), 0u);
    }

    TEST_F (StockFilesTest, SettingsSplitTheirFoldersAndMakeTheDownloadFolder)
    {
        // SetUp has already loaded the settings. The reset gives a new object, and the keys are
        // stored before load() reads them.
        FotoliaSettings::resetForTesting();
        AppSettings::set (FotoliaSettings::additionalFoldersKey, "/a|/b");
        AppSettings::set (FotoliaSettings::downloadFolderKey, "");
        auto* settings = FotoliaSettings::getInstance();
        settings->load();
        EXPECT_EQ (settings->getAdditionalFolders(), juce::StringArray ({ "/a", "/b" }));
        // An empty stored folder means the default one, which must also exist on disk afterwards.
        EXPECT_EQ (settings->getDownloadFolder(), FotoliaSettings::getDefaultDownloadFolder());
        EXPECT_TRUE (juce::File (FotoliaSettings::getDefaultDownloadFolder()).isDirectory());
        EXPECT_TRUE (FotoliaSettings::getDefaultDownloadFolder().endsWith ("/Fotolia Images"));

        FotoliaSettings::resetForTesting();
        AppSettings::set (FotoliaSettings::additionalFoldersKey, "/a||/b");
        FotoliaSettings::getInstance()->load();
        // An empty part between two separators is kept as an entry, so "/a||/b" gives three
        // folders and not two.
        EXPECT_EQ (FotoliaSettings::getInstance()->getAdditionalFolders(), juce::StringArray ({ "/a", "", "/b" }));

        // The setter stores the joined list at once, without a separate save, in the form that
        // load() splits.
        FotoliaSettings::getInstance()->setAdditionalFolders ({ "/c", "/d" });
        EXPECT_EQ (AppSettings::getString (FotoliaSettings::additionalFoldersKey), "/c|/d");
    }
}
