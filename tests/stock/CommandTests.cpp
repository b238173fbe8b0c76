// The XML-RPC commands against Python's xmlrpc.server on 127.0.0.1 (tests/stock/fake_fotolia.py).
#include "tests/stock/StockTestSupport.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaMediaDownloader.h"
#include "stock/ui/FotoliaSelectorModelBuilder.h"
#include "stock/FotoliaLocalIndex.h"
#include "tests/kit/ScriptedDialogService.h"
#include "foundation/ImageFile.h"
#include "io/XmlReader.h"
#include "tests/kit/LogCapture.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Handed to each command, so the parameter checks can expect it back and the log test can
        // look for it.
        constexpr const char* apiKey = "TESTKEY0123456789abcdefABCDEF012";

        /** The method name and the parameters' texts of a request, in order. */
        struct Request
        {
            // Empty when the request did not parse; the method then fails to compare instead of
            // the test crashing.
            juce::String method;
            juce::StringArray params;       // "kind:text" per parameter; a struct as "struct"
            // Keeps the parsed tree alive, because the tests walk on from it into nested structs.
            // Being a unique_ptr, it makes a Request movable but not copyable.
            std::unique_ptr<juce::XmlElement> root;
        };

        // Flattens a request so that a whole parameter list can be compared in one go: an int
        // parameter 4711 becomes "int:4711". A struct becomes "struct:" with nothing behind the
        // colon, and its members are checked through root instead.
        Request parseRequest (const juce::String& text)
        {
            Request r;
            juce::String error;
            r.root = parseXmlChecked (text, error);
            // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
            // function returns a Request. That is why the null check and the early return follow
            // by hand.
            EXPECT_NE (r.root, nullptr) << error << "\n" << text;
            if (r.root == nullptr)
                return r;
            r.method = r.root->getChildByName ("methodName")->getAllSubText();
            for (auto* param : r.root->getChildByName ("params")->getChildIterator())
            {
                // In XML-RPC the element inside value names the type, so its tag gives the kind
                // and its text the content.
                auto* typed = param->getChildByName ("value")->getFirstChildElement();
                r.params.add (typed->getTagName() + ":" + (typed->getTagName() == "struct" ? juce::String() : typed->getAllSubText()));
            }
            return r;
        }

        // Runs each test against a local service process of its own. SetUp() writes the files it
        // serves and points the commands at it; a test then calls commands and checks either what
        // they read from the answer or, through getLastRequest(), what they sent.
        class CommandTest : public StockTest
        {
        protected:
            void SetUp() override
            {
                // Comes first because folder, used on the next line, belongs to the base fixture.
                StockTest::SetUp();
                files = folder.getChildFile ("served");
                files.createDirectory();
                // Every raster picture served is 40 x 30. The answers announce other sizes, so a
                // width of 40 in a test shows that the file itself was fetched and decoded.
                XImage picture (40, 30, true);
                fillImage (picture, juce::Colours::red, nullptr);
                ASSERT_EQ (saveImageFile (&picture, files.getChildFile ("thumb.png").getFullPathName()), 0);
                ASSERT_EQ (saveImageFile (&picture, files.getChildFile ("comp.png").getFullPathName()), 0);
                ASSERT_EQ (saveImageFile (&picture, files.getChildFile ("bought.jpg").getFullPathName()), 0);
                // A 64 x 32 drawing with a blue square in its top left 16 x 16 pixels and nothing
                // elsewhere, so one pixel inside and one outside show whether it was drawn at the
                // right scale and place.
                files.getChildFile ("comp.svg").replaceWithText (
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                    "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#0000ff\"/></svg>");
                // The drawing of comp.svg with an embedded picture that crashed the class library.
                files.getChildFile ("hostile.svg").replaceWithText (
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"32\">"
                    "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#0000ff\"/>"
                    "<image x=\"16\" width=\"9\" height=\"9\" xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/></svg>");
                // Neither decodes as a raster picture nor parses as XML, which takes a comp
                // through both readers to the error.
                files.getChildFile ("garbage.bin").replaceWithText ("neither a picture nor <an svg");
                // A header alone is enough: the tests look at the first bytes and the extension,
                // and expect that no image comes of it.
                files.getChildFile ("bought.eps").replaceWithText ("%!PS-Adobe-3.0 EPSF-3.0\n");
                service = std::make_unique<FakeFotoliaService> (files);
                ASSERT_TRUE (service->isRunning());
                // Makes the service the commands' endpoint. Tests that need a canned answer call
                // it again with a path such as "/raw/renamed", and others overwrite the endpoint
                // setting directly.
                service->useFor();
            }

            void TearDown() override
            {
                // The service goes before the base fixture's teardown, as it serves files out of
                // the base's folder.
                service = nullptr;
                StockTest::TearDown();
            }

            juce::File files;
            std::unique_ptr<FakeFotoliaService> service;
        };
    }

    TEST_F (CommandTest, RequestsNameTheMethodAndSendTheParametersInTheTableOrder)
    {
        // Login, logout and user data commands are given what they send, but the getMedia command
        // below takes no session argument. Its expected "string:SESSION9" can come only from this
        // shared object, so the id must be set before the request is built.
        FotoliaStock::getInstance()->setSessionId ("SESSION9");
        // Declared before the commands, so it and userData outlive the commands built on them.
        SearchResultItem::Ptr item (new SearchResultItem (4711, 1));
        FotoliaUserData userData;

        // The params are in the form parseRequest() gives, so one comparison covers number, order,
        // types and texts.
        struct Case { std::unique_ptr<FotoliaCommand> command; const char* method; juce::StringArray params; };
        std::vector<Case> cases;
        cases.push_back ({ std::make_unique<FotoliaLoginCommand> ("ann", apiKey, "secret"), "xmlrpc.loginUser",
                           { juce::String ("string:") + apiKey, "string:ann", "string:secret" } });
        cases.push_back ({ std::make_unique<FotoliaLogoutCommand> (apiKey, "SESSION9"), "xmlrpc.logoutUser",
                           { juce::String ("string:") + apiKey, "string:SESSION9" } });
        cases.push_back ({ std::make_unique<FotoliaKeywordSearchCommand> ("red car", 64, apiKey, juce::NamedValueSet(), 128),
                           "xmlrpc.getSearchResults", { juce::String ("string:") + apiKey, "struct:" } });
        cases.push_back ({ std::make_unique<FotoliaGetMediaCommand> (4711, "XL", apiKey), "xmlrpc.getMedia",
                           { juce::String ("string:") + apiKey, "string:SESSION9", "int:4711", "string:XL" } });
        cases.push_back ({ std::make_unique<FotoliaGetMediaCompCommand> (4711, 1, apiKey), "xmlrpc.getMediaComp",
                           { juce::String ("string:") + apiKey, "int:4711" } });
        cases.push_back ({ std::make_unique<FotoliaGetMediaDataCommand> (*item, 30, apiKey, true), "xmlrpc.getMediaData",
                           { juce::String ("string:") + apiKey, "int:4711", "int:30" } });
        cases.push_back ({ std::make_unique<FotoliaGetUserDataCommand> (userData, "SESSION9", apiKey), "xmlrpc.getUserData",
                           { juce::String ("string:") + apiKey, "string:SESSION9" } });

        // Each command is looked at twice: the text it builds without sending, for declaration and
        // line breaks, and then the request that reached the service. The result of call() is left
        // unchecked, as the answers are the subject of other tests.
        for (auto& c : cases)
        {
            const auto text = c.command->getRequestText();
            EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
            EXPECT_TRUE (text.containsChar ('\n')) << "indented, not on one line";

            c.command->call();
            const auto sent = parseRequest (service->getLastRequest());
            EXPECT_EQ (sent.method, c.method);
            EXPECT_EQ (sent.params, c.params) << c.method;
        }
    }

    TEST_F (CommandTest, SearchStructHasItsMembersInOrderAndFiltersOnlyWhenThereAreAny)
    {
        // Lists the search struct as "name=value" in document order. Child 1 of params is the
        // second parameter, as the API key comes first.
        auto membersOf = [] (const juce::String& text)
        {
            const auto r = parseRequest (text);
            juce::StringArray names;
            auto* s = r.root->getChildByName ("params")->getChildElement (1)->getChildByName ("value")->getChildByName ("struct");
            for (auto* m : s->getChildIterator())
                names.add (m->getChildByName ("name")->getAllSubText() + "=" + m->getChildByName ("value")->getFirstChildElement()->getAllSubText());
            return names;
        };

        // No filters and offset 0: the offset is still sent, while the filters member is absent
        // altogether and not sent as an empty array.
        FotoliaKeywordSearchCommand plain ("red car", 64, apiKey, {}, 0);
        EXPECT_EQ (membersOf (plain.getRequestText()),
                   juce::StringArray ({ "words=red car", "order=relevance", "language_id=2", "limit=64", "offset=0" }));

        // The set keeps the order of insertion, which the expected list relies on. The value types
        // differ on purpose: an int has to travel as int, 2.5 as double, and the 0 must be sent
        // and not dropped as if unset.
        juce::NamedValueSet filters;
        filters.set ("content_type:photo", 1);
        filters.set ("content_type:vector", 0);
        filters.set ("size", 2.5);
        FotoliaKeywordSearchCommand filtered ("cat", 10, apiKey, filters, 20);
        const auto r = parseRequest (filtered.getRequestText());
        auto* s = r.root->getChildByName ("params")->getChildElement (1)->getChildByName ("value")->getChildByName ("struct");
        // The five members of a plain search plus the filters, which come last and so stand at
        // index 5.
        ASSERT_EQ (s->getNumChildElements(), 6);
        auto* f = s->getChildElement (5);
        EXPECT_EQ (f->getChildByName ("name")->getAllSubText(), "filters");
        auto* data = f->getChildByName ("value")->getChildByName ("array")->getChildByName ("data");
        ASSERT_EQ (data->getNumChildElements(), 3);
        juce::StringArray got;
        // Each filter travels as a struct of its own with a single member, inside one array, and
        // not as one struct with three members.
        for (auto* v : data->getChildIterator())
        {
            auto* st = v->getChildByName ("struct");
            EXPECT_EQ (st->getNumChildElements(), 1);
            auto* m = st->getFirstChildElement();
            auto* typed = m->getChildByName ("value")->getFirstChildElement();
            got.add (m->getChildByName ("name")->getAllSubText() + "=" + typed->getTagName() + ":" + typed->getAllSubText());
        }
        EXPECT_EQ (got, juce::StringArray ({ "content_type:photo=int:1", "content_type:vector=int:0", "size=double:2.5" }));

        // The service reads the struct as sent.
        EXPECT_TRUE (filtered.call());
        EXPECT_EQ (filtered.getNumResults(), 250);
    }

    TEST_F (CommandTest, LoginGivesTheSessionIdAndAFaultGivesItsCodeAndText)
    {
        FotoliaLoginCommand good ("ann", apiKey, "secret");
        EXPECT_TRUE (good.call());
        EXPECT_EQ (good.getErrorCode(), 0);
        EXPECT_EQ (good.getSessionId(), "S-ann");

        FotoliaLoginCommand bad ("ann", apiKey, "wrong");
        EXPECT_FALSE (bad.call());
        EXPECT_EQ (bad.getErrorCode(), 4001);
        EXPECT_EQ (bad.getErrorMessage(), "Invalid login or password");
        EXPECT_TRUE (bad.getSessionId().isEmpty());

        // getMedia without a session: the service's fault, with the command's own template.
        FotoliaGetMediaCommand media (1, "M", apiKey);
        // The login above succeeded, yet this still fails: a login command gives out its session
        // id through getSessionId(), and nothing here passes it on to FotoliaStock.
        EXPECT_FALSE (media.call());
        EXPECT_EQ (media.getErrorCode(), 3001);
        // The template keeps its {0}; the purchase test further down shows it filled in with the
        // service's own text.
        EXPECT_EQ (media.getErrorMessageTemplate(), "Unable to buy the selected image because of the following error: {0}");
    }

    TEST_F (CommandTest, TheRequestWithThePasswordIsNeverLogged)
    {
        // Has to exist before the first call so that the lines of both are captured.
        const LogCapture log;
        FotoliaLoginCommand login ("ann", apiKey, "secret");
        login.call();
        // Takes the second login down another path, where the endpoint is refused before use,
        // since messages about a failure could quote the request too. The .invalid domain is
        // reserved and does not resolve.
        AppSettings::set (FotoliaStock::endpointKey, "http://example.invalid/Xmlrpc/rpc");
        FotoliaLoginCommand refused ("ann", apiKey, "secret");
        EXPECT_FALSE (refused.call());
        for (auto& line : log.getLines())
        {
            EXPECT_FALSE (line.contains ("secret")) << line;
            EXPECT_FALSE (line.contains (apiKey)) << line;
        }
    }

    TEST_F (CommandTest, SearchCountAndItemsAreReadFromTheAnswer)
    {
        // The fifth argument is the offset into the results, the second the limit. The total stays
        // 250 although at most five items are asked for.
        FotoliaKeywordSearchCommand search ("red", 5, apiKey, {}, 10);
        ASSERT_TRUE (search.call());
        EXPECT_EQ (search.getNumResults(), 250);

        GraphicSelectorModel::Ptr model (new GraphicSelectorModel ("stock"));
        // The last two arguments are the items to skip and the most to add: of the answer's items
        // one is skipped and three are added, and the return value is the number added.
        EXPECT_EQ (FotoliaSelectorModelBuilder::buildFromSearchResult (search.getResponse(), *model, 1, 3), 3);
        ASSERT_EQ (model->getDefaultCategory()->getNumItems(), 3);
        // The model holds items of a general type, hence the cast; the ASSERT stops the test
        // before a null is used.
        auto* first = dynamic_cast<SearchResultItem*> (model->getDefaultCategory()->getItems()[0].get());
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getMediaId(), 1011);     // the count passed over, then one item skipped
        EXPECT_EQ (first->getName(), "1011");
        EXPECT_EQ (first->getLabel(), "Image 1011");
        EXPECT_EQ (first->getCreatorName(), "Ann");
        EXPECT_EQ (first->getSearchThumbnailHeight(), 80);
        // Built from the service's base address at run time, not written as a fixed text.
        EXPECT_EQ (first->getImageSource(), service->getBase() + "/files/thumb.png");
        juce::StringArray names;
        for (auto* l : first->getLicences())
            names.add (l->name);
        EXPECT_EQ (names, juce::StringArray ({ "XS", "S", "M", "L", "X" }));     // "V" passed over
        // The range runs from the first to the last of the sizes XS, S, M, L, while X is set apart
        // behind a bar and does not extend it.
        EXPECT_EQ (first->getLicenceRangeText(), "XS - L | X");
    }

    TEST_F (CommandTest, MediaDataFillsTheItemByNameInAnyCase)
    {
        // A reference to the shared user data, not a copy. It must say "subscribed" before the
        // call, because the extra subscription licence depends both on the user and on the item's
        // availability.
        auto& user = FotoliaStock::getInstance()->getUserData();
        user.id = 1;
        user.has_subscription = true;

        SearchResultItem::Ptr item (new SearchResultItem (55, 0));
        FotoliaGetMediaDataCommand data (*item, 30, apiKey, true);
        ASSERT_TRUE (data.call());
        EXPECT_EQ (item->getTitle(), "Red bicycle");
        EXPECT_EQ (item->getCreatorName(), "Ann");
        EXPECT_EQ (item->getMediaTypeId(), 1);
        EXPECT_EQ (item->getCountryName(), "Germany");
        EXPECT_EQ (item->getNumViews(), 12);
        EXPECT_EQ (item->getKeywords(), juce::StringArray ({ "bicycle", "red" }));
        EXPECT_TRUE (item->isAvailableForSubscription());
        EXPECT_EQ (item->getDetailThumbnailWidth(), 400);
        EXPECT_EQ (data.getThumbnailImage(), nullptr) << "size 30 downloads nothing";

        // Subscribed and available: "Subscription_L" derived from "L" at the front, with its details.
        ASSERT_EQ (item->getNumLicences(), 6);
        auto* sub = item->getLicence (0);
        EXPECT_EQ (sub->name, "Subscription_L");
        EXPECT_TRUE (sub->subscription);
        EXPECT_EQ (sub->subscriptionDisplayName, "Subscription L");
        EXPECT_EQ (sub->price, 7);
        EXPECT_EQ (sub->width, 3000.0);
        EXPECT_EQ (item->getLicence (1)->phrase, "XS phrase");
        EXPECT_EQ (item->getLicence (1)->dpi, 72);

        // A second answer: the licences stay as they are (only while none are read), no second
        // subscription licence; 400 downloads the thumbnail.
        FotoliaGetMediaDataCommand again (*item, 400, apiKey, true);
        ASSERT_TRUE (again.call());
        EXPECT_EQ (item->getNumLicences(), 6);
        ASSERT_NE (again.getThumbnailImage(), nullptr);
        // The width of the served picture, not the 400 that the answer announces for the detail
        // thumbnail.
        EXPECT_EQ (again.getThumbnailImage()->getWidth(), 40);

        // Without details only the thumbnail members count.
        SearchResultItem::Ptr bare (new SearchResultItem (56, 0));
        // With false as the last argument title and licences stay unread, and no subscription
        // licence is made although the user set above still has a subscription.
        FotoliaGetMediaDataCommand thumbs (*bare, 30, apiKey, false);
        ASSERT_TRUE (thumbs.call());
        EXPECT_TRUE (bare->getTitle().isEmpty());
        EXPECT_EQ (bare->getNumLicences(), 0);
        EXPECT_EQ (bare->getDetailThumbnailHeight(), 300);
    }

    TEST_F (CommandTest, UserDataIsReadByName)
    {
        FotoliaUserData user;
        // The command writes into the object it is given, so user must outlive it. Here that is a
        // local object, and the shared user data plays no part.
        FotoliaGetUserDataCommand command (user, "S-ann", apiKey);
        ASSERT_TRUE (command.call());
        EXPECT_EQ (user.id, 77);
        EXPECT_EQ (user.nb_credits, 12.5);
        EXPECT_EQ (user.credit_value, 0.8);
        EXPECT_EQ (user.currency_name, "EUR");
        // Goes through CharPointer_UTF8 because juce::String takes a plain char literal as ASCII.
        EXPECT_EQ (user.currency_symbol, juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")));
        EXPECT_TRUE (user.has_subscription);
        EXPECT_FALSE (user.subscription_is_premium);
        EXPECT_EQ (user.subscription_nb_downloads_left, 10);
        EXPECT_EQ (user.lastname, juce::String (juce::CharPointer_UTF8 ("M\xc3\xbcller")));
        EXPECT_EQ (user.firstname, "Ann");
    }

    TEST_F (CommandTest, CompsAreRasterOrSvgOrAnError)
    {
        FotoliaGetMediaCompCommand raster (1, 1, apiKey);
        ASSERT_TRUE (raster.call());
        ASSERT_NE (raster.getImage(), nullptr);
        // Two different widths: getImage() has that of the decoded file, 40, while getWidth() and
        // getHeight() give the 64 x 32 stated in the answer.
        EXPECT_EQ (raster.getImage()->getWidth(), 40);
        EXPECT_EQ (raster.getWidth(), 64);
        EXPECT_EQ (raster.getHeight(), 32);

        FotoliaGetMediaCompCommand svg (2, 3, apiKey);
        ASSERT_TRUE (svg.call());
        EXPECT_EQ (svg.getErrorCode(), 0);
        ASSERT_NE (svg.getImage(), nullptr);
        EXPECT_EQ (svg.getImage()->getWidth(), 64);
        EXPECT_EQ (svg.getImage()->getHeight(), 32);
        // Pixel words are ARGB: ff for opaque, then 00 00 ff for the fill #0000ff. Point (8, 8)
        // lies inside the 16 x 16 square.
        EXPECT_EQ (svg.getImage()->getPixelWord (8, 8), 0xff0000ffu) << "the drawing in its own coordinates";
        EXPECT_EQ (svg.getImage()->getPixelWord (40, 20), 0u) << "transparent elsewhere";

        // An embedded picture that does not read is left out of the drawing, which still draws.
        {
            LogCapture capture;
            // Takes a drawing although the type passed is 1, as for the raster comp, whereas the
            // SVG above came with 3: the bytes decide how a comp is read.
            FotoliaGetMediaCompCommand hostile (5, 1, apiKey);
            ASSERT_TRUE (hostile.call());
            EXPECT_EQ (hostile.getErrorCode(), 0);
            ASSERT_NE (hostile.getImage(), nullptr);
            EXPECT_EQ (hostile.getImage()->getPixelWord (8, 8), 0xff0000ffu);
            // The embedded picture would cover x 16 to 24 and y 0 to 8, so (20, 4) lies in its
            // place and must have stayed transparent.
            EXPECT_EQ (hostile.getImage()->getPixelWord (20, 4), 0u);
            EXPECT_TRUE (capture.contains ("1 image(s) that are not a readable embedded picture left out"));
        }

        FotoliaGetMediaCompCommand garbage (3, 1, apiKey);
        // True says that the service answered, not that there is a picture. The error is set
        // later, when the bytes are read, so a caller has to check getImage() or the error code as
        // well.
        EXPECT_TRUE (garbage.call());
        EXPECT_EQ (garbage.getErrorCode(), 1000);
        EXPECT_EQ (garbage.getErrorMessage(), "SVG document cannot be parsed.");
        EXPECT_EQ (garbage.getImage(), nullptr);

        // Also a successful call without an image, so null is a normal result that callers must
        // expect.
        FotoliaGetMediaCompCommand missing (4, 1, apiKey);
        EXPECT_TRUE (missing.call());
        EXPECT_EQ (missing.getImage(), nullptr);
    }

    TEST_F (CommandTest, PurchasedBytesAreKeptAsReceived)
    {
        FotoliaStock::getInstance()->setSessionId ("S-ann");
        FotoliaGetMediaCommand jpeg (1, "M", apiKey);
        ASSERT_TRUE (jpeg.call());
        ASSERT_NE (jpeg.getImage(), nullptr);
        // Compared byte for byte with the file on disk. Decoding and encoding a JPEG again would
        // change the bytes, even if the picture looked the same.
        juce::MemoryBlock original;
        files.getChildFile ("bought.jpg").loadFileAsData (original);
        EXPECT_EQ (jpeg.getData(), original);

        FotoliaGetMediaCommand vector (2, "V", apiKey);
        ASSERT_TRUE (vector.call());
        // A null image does not mean a failed purchase: the bytes are still in getData(), and the
        // extension comes from the download address.
        EXPECT_EQ (vector.getImage(), nullptr);
        EXPECT_TRUE (vector.getData().toString().startsWith ("%!PS"));
        EXPECT_EQ (FotoliaHttp::extensionOfAddress (vector.getDownloadAddress()), ".eps");
    }

    TEST_F (CommandTest, NoServerOrNoXmlIsNoConnection)
    {
        struct Case { juce::String endpoint; };
        // Missing, unreachable, refused and unreadable endpoints must look the same to the user,
        // so each gives the same code and text. The last five reach the running service and fail
        // on what it answers.
        const juce::String cases[] = {
            {},                                                     // not configured
            "http://127.0.0.1:1/Xmlrpc/rpc",                        // nobody listens
            "http://example.invalid/Xmlrpc/rpc",                    // plain http off the machine: refused
            "ftp://127.0.0.1/Xmlrpc/rpc",
            service->getBase() + "/raw/garbled",
            service->getBase() + "/raw/notxml",
            service->getBase() + "/raw/deep",
            service->getBase() + "/raw/huge",
            service->getBase() + "/raw/empty",
        };
        for (auto& endpoint : cases)
        {
            // Replaces the service's address set by SetUp(), afresh in each round.
            AppSettings::set (FotoliaStock::endpointKey, endpoint);
            FotoliaKeywordSearchCommand search ("red", 5, apiKey, {}, 0);
            EXPECT_FALSE (search.call()) << endpoint;
            EXPECT_EQ (search.getErrorCode(), -5000) << endpoint;
            EXPECT_EQ (search.getErrorMessage(), "No connection") << endpoint;
        }
    }

    TEST_F (CommandTest, AMemberWithoutValueThrowsTheReadersException)
    {
        service->useFor ("/raw/novalue");
        FotoliaLoginCommand login ("ann", apiKey, "secret");
        // Written out instead of EXPECT_THROW so that the message can be checked too. Unlike an
        // answer that is no XML, which makes call() return false, this one sends an exception out
        // of call(), and callers must be ready for it.
        try
        {
            login.call();
            FAIL() << "no exception";
        }
        catch (const XmlException& e)
        {
            EXPECT_STREQ (e.message, "Value node is not found.");
        }
    }

    TEST_F (CommandTest, APurchaseStoresTheBytesAsReceivedWithSideCarAndIndexEntry)
    {
        FotoliaStock::getInstance()->setSessionId ("S-ann");
        // Declared before the scope that refers to it, so it is destroyed after it. Besides giving
        // answers it records the dialogs shown, which the counts below rely on.
        ScriptedDialogService dialogs;
        const ScopedDialogService scope (dialogs);

        // The array owns the licences made with new, and it cannot be copied, so it is moved into
        // the item.
        juce::OwnedArray<LicenseInfo> licences;
        licences.add (new LicenseInfo ("M", 3));
        licences.add (new LicenseInfo ("V", 9));
        SearchResultItem::Ptr photo (new SearchResultItem (1, "Red bicycle", 1, 1, {}, "Ann", 7, 1, std::move (licences)));
        {
            // Sets the licence for the time of the download; commit() comes after the download has
            // returned without an exception, so it confirms a purchase whose file is on disk.
            PurchasedLicenceScope purchase (*photo, "M", false);
            FotoliaMediaDownloader downloader (*photo, 0);
            ASSERT_NO_THROW (downloader.download (nullptr));
            purchase.commit();
            const juce::File saved (downloader.getSavedFilePath());
            // Made of the media id, the licence's name and the extension of the purchased file: 1,
            // "M" and ".jpg".
            EXPECT_EQ (saved.getFileName(), "Fotolia_1_M.jpg");
            juce::MemoryBlock original, stored;
            files.getChildFile ("bought.jpg").loadFileAsData (original);
            saved.loadFileAsData (stored);
            EXPECT_EQ (stored, original) << "no second encoding";
        }
        juce::String licence, date;
        // Starts as the opposite of the expected value, so a read that left it untouched would be
        // noticed.
        bool highest = true;
        ASSERT_TRUE (photo->readPurchaseInfo (licence, highest, date));
        EXPECT_EQ (licence, "M");
        EXPECT_FALSE (highest);
        // Filled from the index file itself, which shows that the purchase was entered there and
        // not just noted on the item.
        std::set<int> ids;
        FotoliaStock::getInstance()->getLocalIndex().getIndexFile().collectMediaIds (ids);
        EXPECT_EQ (ids.count (1), 1u);
        EXPECT_TRUE (dialogs.getCalls().empty());

        // Paid-for bytes that do not decode are kept under the licence's name with their own
        // extension, and the buyer is told where.
        SearchResultItem::Ptr vector (new SearchResultItem (2, 3));
        vector->addLicence (new LicenseInfo ("V", 9));
        vector->setPurchasedLicence ("V", true);
        FotoliaMediaDownloader vectorDownload (*vector, 0);
        // The exception reports that no picture could be made, not that the purchase is lost.
        // getSavedFilePath() is valid even after the throw, and the caller needs it to find the
        // file.
        EXPECT_THROW (vectorDownload.download (nullptr), UnableToDownloadException);
        const juce::File kept (vectorDownload.getSavedFilePath());
        EXPECT_EQ (kept.getFileName(), "Fotolia_2_V.eps");
        EXPECT_TRUE (kept.loadFileAsString().startsWith ("%!PS"));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_TRUE (dialogs.getCalls()[0].message.contains (kept.getFullPathName()));

        // A folder that cannot take the file: another place is offered, and the file stays a stock image there.
        SearchResultItem::Ptr blocked (new SearchResultItem (1, 1));
        blocked->addLicence (new LicenseInfo ("L", 7));
        blocked->setLocalFolder (folder.getChildFile ("blocked").getFullPathName());
        blocked->setPurchasedLicence ("L", true);
        // Puts a directory where the file should go, so that writing it fails. The path depends on
        // folder and licence, so both must be set before this line.
        blocked->getDownloadFilePath().createDirectory();
        const auto elsewhere = folder.getChildFile ("elsewhere");
        elsewhere.createDirectory();
        // The answers are queued before download() because the dialogs come up while it runs:
        // first the error message, then the file chooser.
        dialogs.addAnswer (1);      // "Can't save Fotolia file. Error code: 1"
        dialogs.addFileAnswer (elsewhere.getChildFile ("Fotolia_1_L.jpg"));
        FotoliaMediaDownloader blockedDownload (*blocked, 0);
        ASSERT_NO_THROW (blockedDownload.download (nullptr));
        EXPECT_EQ (blockedDownload.getSavedFilePath(), elsewhere.getChildFile ("Fotolia_1_L.jpg").getFullPathName());
        // The side-car goes into a subfolder beside the place chosen, not into the item's original
        // folder, and is named after the media id.
        EXPECT_TRUE (elsewhere.getChildFile ("QLM_Metadata/1.fotoliainfo.xml").existsAsFile());
        // Empties the record so that the next cases start their count of dialogs at zero.
        dialogs.clear();

        // Refused again (the chooser cancelled): the purchase fails as unsaved.
        SearchResultItem::Ptr cancelled (new SearchResultItem (1, 1));
        cancelled->addLicence (new LicenseInfo ("L", 7));
        // Same id, licence and folder as before, so the directory made for the blocked item is in
        // the way again. This time no answer is queued for the dialogs.
        cancelled->setLocalFolder (folder.getChildFile ("blocked").getFullPathName());
        cancelled->setPurchasedLicence ("L", true);
        FotoliaMediaDownloader cancelledDownload (*cancelled, 0);
        EXPECT_THROW (cancelledDownload.download (nullptr), UnableToSaveDownloadedImageException);
        dialogs.clear();

        // A refused purchase: the command's own message, and nothing written.
        FotoliaStock::getInstance()->setSessionId ({});
        SearchResultItem::Ptr refused (new SearchResultItem (1, 1));
        refused->addLicence (new LicenseInfo ("XL", 9));
        refused->setLocalFolder (folder.getChildFile ("refused").getFullPathName());
        refused->setPurchasedLicence ("XL", true);
        FotoliaMediaDownloader refusedDownload (*refused, 0);
        EXPECT_THROW (refusedDownload.download (nullptr), UnableToBuyException);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        // The command's template with its {0} replaced by the text of the service's fault.
        EXPECT_EQ (dialogs.getCalls()[0].message, "Unable to buy the selected image because of the following error: Session is required");
        // Not even the folder was made, so the purchase has to succeed before anything is put on
        // disk.
        EXPECT_FALSE (folder.getChildFile ("refused").exists());
    }

    TEST_F (CommandTest, MissingMembersReadAsEmptyOrZero)
    {
        // A fault that has a code but no text: the call still fails with code 17, and the message
        // is empty instead of the reader throwing.
        service->useFor ("/raw/faultone");
        FotoliaLoginCommand fault ("ann", apiKey, "secret");
        EXPECT_FALSE (fault.call());
        EXPECT_EQ (fault.getErrorCode(), 17);
        EXPECT_TRUE (fault.getErrorMessage().isEmpty());

        service->useFor ("/raw/renamed");
        FotoliaLoginCommand renamed ("ann", apiKey, "secret");
        EXPECT_TRUE (renamed.call());
        // The member's name is not the expected one, and its value is used all the same.
        EXPECT_EQ (renamed.getSessionId(), "S-9") << "taken by position, trimmed";

        service->useFor ("/raw/nomembers");
        FotoliaKeywordSearchCommand search ("red", 5, apiKey, {}, 0);
        // An answer without members counts as a success with nothing in it. A caller sees no
        // error, just a count of 0, a null image and no items.
        EXPECT_TRUE (search.call());
        EXPECT_EQ (search.getNumResults(), 0);
        FotoliaGetMediaCompCommand comp (1, 1, apiKey);
        EXPECT_TRUE (comp.call());
        EXPECT_EQ (comp.getImage(), nullptr);
        GraphicSelectorModel::Ptr model (new GraphicSelectorModel ("stock"));
        EXPECT_EQ (FotoliaSelectorModelBuilder::buildFromSearchResult (search.getResponse(), *model, 0, 64), 0);

        service->useFor ("/raw/typeless");
        FotoliaKeywordSearchCommand typeless ("red", 5, apiKey, {}, 0);
        EXPECT_TRUE (typeless.call());
        EXPECT_EQ (typeless.getNumResults(), 0);
        // One item is added even though its fields could not be read, with media id 0. The model
        // was left empty by the build before, so this item is at index 0.
        EXPECT_EQ (FotoliaSelectorModelBuilder::buildFromSearchResult (typeless.getResponse(), *model, 0, 64), 1);
        EXPECT_EQ (dynamic_cast<SearchResultItem*> (model->getDefaultCategory()->getItems()[0].get())->getMediaId(), 0);
    }

    TEST_F (CommandTest, WordsTravelAsUtf8)
    {
        // The literal is split after \x9f because a hex escape takes in as many hex digits as
        // follow, and the e of the word would be one of them.
        const juce::String words (juce::CharPointer_UTF8 ("Stra\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac"));
        FotoliaKeywordSearchCommand search (words, 5, apiKey, {}, 0);
        ASSERT_TRUE (search.call());
        // Fetched as raw bytes because the check is on the encoding declaration, which is no
        // longer there once the request is parsed.
        juce::MemoryBlock raw;
        ASSERT_TRUE (FotoliaHttp::get (service->getBase() + "/last", raw));
        EXPECT_TRUE (raw.toString().contains ("encoding=\"UTF-8\""));
        // The class library writes letters past ASCII as character references: the same text.
        const auto sent = parseRequest (raw.toString());
        auto* s = sent.root->getChildByName ("params")->getChildElement (1)->getChildByName ("value")->getChildByName ("struct");
        // Parsing turns character references back into letters, so equal text here means that
        // nothing was lost on the way. The words are the struct's first member.
        EXPECT_EQ (s->getFirstChildElement()->getChildByName ("value")->getAllSubText(), words);
    }

    // A plain TEST, as these rules look at the address text alone and need neither service nor
    // settings.
    TEST (FotoliaHttpRules, EndpointsMustBeHttpsOrLoopbackAndDownloadsHttp)
    {
        EXPECT_TRUE (FotoliaHttp::isAllowedEndpoint ("https://api.example.com/Xmlrpc/rpc"));
        EXPECT_TRUE (FotoliaHttp::isAllowedEndpoint ("http://127.0.0.1:8080/Xmlrpc/rpc"));
        EXPECT_TRUE (FotoliaHttp::isAllowedEndpoint ("http://localhost/Xmlrpc/rpc"));
        EXPECT_FALSE (FotoliaHttp::isAllowedEndpoint ("http://api.example.com/Xmlrpc/rpc"));
        EXPECT_FALSE (FotoliaHttp::isAllowedEndpoint ("http://127.0.0.1.example.com/Xmlrpc/rpc"));
        // What stands before the @ is user information, so the host here is api.example.com, not
        // the loopback address.
        EXPECT_FALSE (FotoliaHttp::isAllowedEndpoint ("http://127.0.0.1:80@api.example.com/Xmlrpc/rpc"));
        // The address holds one backslash, doubled here as C++ requires. Programs differ on
        // whether it ends the host, so the address is refused.
        EXPECT_FALSE (FotoliaHttp::isAllowedEndpoint ("http://localhost\\@api.example.com/Xmlrpc/rpc"));
        // An IPv6 host stands in brackets, as it has colons of its own; the port is what follows
        // the closing bracket.
        EXPECT_TRUE (FotoliaHttp::isAllowedEndpoint ("http://[::1]:99/Xmlrpc/rpc"));
        EXPECT_FALSE (FotoliaHttp::isAllowedEndpoint ("file:///etc/passwd"));
        // Plain http is enough for a download from another machine, though not for an endpoint,
        // which receives the login.
        EXPECT_TRUE (FotoliaHttp::isAllowedDownload ("http://static.example.com/a.jpg"));
        EXPECT_FALSE (FotoliaHttp::isAllowedDownload ("file:///home/user/secret.jpg"));
        // A bare path has no scheme and is refused like a file address, so an answer from the
        // service cannot name a local file as a download.
        EXPECT_FALSE (FotoliaHttp::isAllowedDownload ("/etc/passwd"));
    }
}
