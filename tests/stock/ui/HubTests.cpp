// The session hub's data: status texts, account getters, listeners and the data source.
#include "tests/stock/StockTestSupport.h"
#include "stock/ui/FotoliaFromLocalFileFactory.h"
#include "stock/ui/StockBrowserModel.h"
#include "stock/FotoliaLocalIndex.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // Keeps the three notifications in separate counts, so a test can tell a data source
        // change from a login or a logout.
        struct Counter : FotoliaStockListener
        {
            void stockLoggedIn (FotoliaStock&) override          { ++in; }
            void stockLoggedOut (FotoliaStock&) override         { ++out; }
            void stockDataSourceChanged (FotoliaStock&) override { ++source; }
            int in = 0, out = 0, source = 0;
        };

        using HubTest = StockTest;
    }

    TEST_F (HubTest, StatusTextAndAccountFollowTheUserData)
    {
        auto& stock = *FotoliaStock::getInstance();
        EXPECT_FALSE (stock.isLoggedIn());
        EXPECT_EQ (stock.getLoginStatusText(), "");

        AppSettings::set (FotoliaStock::loginKey, "ann");
        stock.setSessionId ("S1");
        EXPECT_TRUE (stock.isLoggedIn());
        // While the user data has no names, the status falls back to the login setting, here
        // "ann". Once first and last name are filled in, they replace it.
        EXPECT_EQ (stock.getLoginStatusText(), "Logged in as ann");

        // A reference into the hub, not a copy: the values written here are what the getters
        // report, and the later deductions show up in it.
        auto& user = stock.getUserData();
        user.id = 3;
        user.firstname = "Ann";
        user.lastname = "Lee";
        user.credit_value = 1.2;
        user.currency_symbol = "$";
        user.has_subscription = true;
        user.subscription_nb_downloads_left = 4;
        user.nb_credits = 10;
        EXPECT_EQ (stock.getLoginStatusText(), "Logged in as Ann Lee");
        EXPECT_EQ (stock.getCreditValue(), 1.2);
        EXPECT_EQ (stock.getCurrencySymbol(), "$");
        EXPECT_TRUE (stock.hasSubscription());
        // The call spends a download as well as reporting. It returns the count before the
        // deduction, so 4 comes back and 3 are left.
        EXPECT_EQ (stock.useSubscriptionDownload(), 4);
        EXPECT_EQ (user.subscription_nb_downloads_left, 3);
        stock.deductCredits (3);
        EXPECT_EQ (user.nb_credits, 7.0);

        // The key and the endpoint are settings, empty by default.
        AppSettings::remove (FotoliaStock::apiKeyKey);
        EXPECT_EQ (stock.getApiKey(), "");
        // The blanks around the key belong to the test: the getter trims them off.
        AppSettings::set (FotoliaStock::apiKeyKey, " KEY ");
        EXPECT_EQ (stock.getApiKey(), "KEY");
        EXPECT_EQ (stock.getEndpoint(), "");
    }

    TEST_F (HubTest, ListenersAreToldOnceEachAndTheDataSourceSetsTheFactory)
    {
        auto& stock = *FotoliaStock::getInstance();
        Counter counter;
        stock.addListener (&counter);
        // A repeated registration is ignored. Were the listener held twice, the one change below
        // would count 2 instead of 1.
        stock.addListener (&counter);

        GraphicSelectorModel::Ptr model (new GraphicSelectorModel ("stock"));
        // The hub gets its model before the source changes, because the image factory is installed
        // on this model's default category. Local sets a factory there, and going back to Fotolia
        // takes it away again.
        stock.setBrowserModel (new StockBrowserModel (model));
        stock.setDataSource (FotoliaStock::Local);
        EXPECT_EQ (counter.source, 1);
        EXPECT_EQ (stock.getDataSource(), 1);
        EXPECT_NE (dynamic_cast<FotoliaFromLocalFileFactory*> (model->getDefaultCategory()->getImageFactory()), nullptr);
        stock.setDataSource (FotoliaStock::Fotolia);
        EXPECT_EQ (model->getDefaultCategory()->getImageFactory(), nullptr);
        EXPECT_EQ (counter.source, 2);

        stock.removeListener (&counter);
        stock.setDataSource (FotoliaStock::Local);
        EXPECT_EQ (counter.source, 2);

        // The local index is made once, in the user data folder.
        EXPECT_EQ (&stock.getLocalIndex(), &stock.getLocalIndex());
        EXPECT_EQ (stock.getLocalIndex().getIndexFile().getFile().getFileName(), "fotolia.idx");
    }
}
