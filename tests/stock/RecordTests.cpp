// The media and licence records: texts, ranges, detail rows, the derived subscription licence.
#include "tests/stock/StockTestSupport.h"
#include "stock/SearchResultItem.h"

namespace quill::test
{
    using namespace fotolia;

    namespace
    {
        // The price is the position in the list plus one, so in { "XS", "S", "M", "L", "X" } the L
        // costs 4. The derived subscription licence is checked against that number.
        SearchResultItem::Ptr itemWith (std::initializer_list<const char*> names)
        {
            // Owns the licences until it is moved into the item. After that the tests reach them
            // through getLicence and must not delete them.
            juce::OwnedArray<LicenseInfo> licences;
            int price = 1;
            for (auto* n : names)
                licences.add (new LicenseInfo (n, price++));
            // DetailRowsInOrder expects the 9 and "Title" back as the media ID and the title, so
            // changing them here breaks that test.
            return new SearchResultItem (9, "Title", 110, 80, "https://x/t.jpg", "Ann", 7, 1, std::move (licences));
        }

        using RecordTest = StockTest;
    }

    TEST_F (RecordTest, PriceAndTypeTexts)
    {
        auto& user = FotoliaStock::getInstance()->getUserData();
        // The id decides whether the user data counts: with 1 the credit value and currency below
        // are used, with 0 the same fields are ignored.
        user.id = 1;
        user.credit_value = 0.75;
        user.currency_name = "EUR";

        EXPECT_EQ (LicenseInfo ("XS", 1).getPriceText(), "1 credit (from 0.75 EUR)");
        // 3 credits at 0.75 each give 2.25. The single credit above checks the singular word.
        EXPECT_EQ (LicenseInfo ("M", 3).getPriceText(), "3 credits (from 2.25 EUR)");
        LicenseInfo sub ("Subscription_M", 5);
        sub.subscription = true;
        sub.subscriptionDisplayName = "Subscription M";
        // The price of 5 must not appear once the licence belongs to the subscription, and its
        // type text is the display name without " Standard".
        EXPECT_EQ (sub.getPriceText(), "Free - Included in subscription");
        EXPECT_EQ (sub.getLicenceTypeText(), "Subscription M");
        // The lower-case name must still be recognised as the extended licence.
        EXPECT_EQ (LicenseInfo ("x", 50).getLicenceTypeText(), "Extended RF License");
        EXPECT_EQ (LicenseInfo ("M", 3).getLicenceTypeText(), "M Standard");
        LicenseInfo abbreviated ("M", 3);
        abbreviated.displayAbbreviation = "Medium";
        // The abbreviation replaces only the name; the " Standard" suffix stays.
        EXPECT_EQ (abbreviated.getLicenceTypeText(), "Medium Standard");

        // Without user data: 0.75 a credit and no currency.
        user.id = 0;
        // 2 times 0.75 is 1.5. currency_name still holds "EUR" here, but the id of 0 hides it,
        // which leaves the blank before the bracket.
        EXPECT_EQ (LicenseInfo ("M", 2).getPriceText(), "2 credits (from 1.5 )");
        EXPECT_EQ (FotoliaStock::getInstance()->getCreditValue(), 0.75);
        EXPECT_FALSE (FotoliaStock::getInstance()->hasSubscription());
        EXPECT_TRUE (FotoliaStock::getInstance()->getCurrencySymbol().isEmpty());
    }

    TEST_F (RecordTest, RangeTexts)
    {
        // The sizes shrink to first and last, while X stays out of the range and follows a bar.
        // With one size there is no dash, and with no sizes the bar only separates the extended
        // ones.
        EXPECT_EQ (itemWith ({ "XS", "S", "M", "L", "XL", "X" })->getLicenceRangeText(), "XS - XL | X");
        EXPECT_EQ (itemWith ({ "XS", "S" })->getLicenceRangeText(), "XS - S");
        EXPECT_EQ (itemWith ({ "M" })->getLicenceRangeText(), "M");
        EXPECT_EQ (itemWith ({})->getLicenceRangeText(), "");
        EXPECT_EQ (itemWith ({ "X", "V" })->getLicenceRangeText(), "X | V");

        auto subscribed = itemWith ({ "XS", "S", "M", "L", "X" });
        // Has to come before addSubscriptionLicence, which adds nothing to an item that is not
        // available for subscription.
        subscribed->setAvailableForSubscription (true);
        subscribed->addSubscriptionLicence();
        // The derived licence goes in at index 0, so a range that simply took the first entry
        // would start with "Subscription_L".
        EXPECT_EQ (subscribed->getLicence (0)->name, "Subscription_L");
        EXPECT_EQ (subscribed->getLicenceRangeText(), "XS - L | X") << "starts at the first non-subscription licence";

        // Only subscription licences: an empty text, never a read past the list.
        auto onlySub = itemWith ({ "Subscription_M" });
        // itemWith sets only name and price, so the flag is set by hand; the range goes by it.
        onlySub->getLicence (0)->subscription = true;
        EXPECT_EQ (onlySub->getLicenceRangeText(), "");
    }

    TEST_F (RecordTest, SubscriptionLicenceIsDerivedOnceFromTheLargestTableEntry)
    {
        auto item = itemWith ({ "XS", "S", "M", "L", "X" });
        // Only L, at index 3, gets details. The height and phrase found on the derived licence can
        // therefore come from nowhere else.
        item->getLicence (3)->setDetails (1.5, 3000, 2000, 300, "L phrase", "");
        item->addSubscriptionLicence();
        EXPECT_EQ (item->getNumLicences(), 5) << "not available for subscription";

        item->setAvailableForSubscription (true);
        item->addSubscriptionLicence();
        // The second call must find the licence already there: 5 plus 1 stays 6.
        item->addSubscriptionLicence();
        ASSERT_EQ (item->getNumLicences(), 6);
        auto* sub = item->getLicence (0);
        EXPECT_EQ (sub->name, "Subscription_L");
        EXPECT_EQ (sub->subscriptionDisplayName, "Subscription L");
        // L is fourth in the list and so costs 4; the derived licence takes over its price.
        EXPECT_EQ (sub->price, 4);
        EXPECT_EQ (sub->height, 2000.0);
        EXPECT_EQ (sub->phrase, "L phrase");

        auto small = itemWith ({ "XS", "S" });
        small->setAvailableForSubscription (true);
        small->addSubscriptionLicence();
        // Neither XS nor S leads to a subscription licence, so the list stays as it was even
        // though the item is available.
        EXPECT_EQ (small->getNumLicences(), 2);
    }

    TEST_F (RecordTest, HighestAndLastLicence)
    {
        auto item = itemWith ({ "XS", "M", "XL" });
        EXPECT_TRUE (item->isHighestLicence (2));
        EXPECT_FALSE (item->isHighestLicence (1));
        // Index 3 is one past the end of three licences and must give false.
        EXPECT_FALSE (item->isHighestLicence (3));
        item->getLicence (1)->subscription = true;
        // A subscription licence counts as highest wherever it stands; the same index gave false
        // before the flag was set.
        EXPECT_TRUE (item->isHighestLicence (1));
        EXPECT_TRUE (item->isLastLicenceName ("xl"));
        EXPECT_FALSE (item->isLastLicenceName ("M"));
        // L is not in the list at all, which also gives false.
        EXPECT_FALSE (item->isLastLicenceName ("L"));
        EXPECT_EQ (LicenseInfo::findLicence (item->getLicences(), "m", true), nullptr) << "the subscription one is skipped";
        EXPECT_EQ (LicenseInfo::findLicence (item->getLicences(), "m", false), item->getLicence (1));
    }

    TEST_F (RecordTest, DetailRowsInOrder)
    {
        auto item = itemWith ({ "M" });
        item->addKeyword ("red");
        item->addKeyword ("bike");
        item->addKeyword ("street");
        item->setCountryId (49);
        item->setCountryName ("Germany");
        item->setCategory2 (3, "Transport");

        juce::StringPairArray display (false);
        item->fillProperties (display, true);
        // Each further keyword gets a row of its own with a numbered key, because a
        // StringPairArray holds a key once and a repeated one would overwrite the row before it.
        EXPECT_EQ (display.getAllKeys(), juce::StringArray ({ "Media ID", "Media Type", "Title", "Creator", "Keywords",
                                                              "invisibleheader 0", "invisibleheader 1", "Country",
                                                              "Available for subscription", "Has Releases", "Category 2" }));
        EXPECT_EQ (display["Media ID"], "#9");
        EXPECT_EQ (display["Media Type"], "Photo");
        EXPECT_EQ (display["invisibleheader 1"], "street");
        EXPECT_EQ (display["Has Releases"], "No");

        // Keys compare case-sensitively here. Otherwise "title" would match "Title" and the
        // containsKey check below would fail.
        juce::StringPairArray machine (false);
        item->fillProperties (machine, false);
        EXPECT_FALSE (machine.containsKey ("Title"));
        EXPECT_EQ (machine["mediaid"], "9");
        EXPECT_EQ (machine["numlicenses"], "1");
        EXPECT_EQ (machine["title"], "Title");
        EXPECT_EQ (SearchResultItem::getMediaTypeName (3), "Vector");
        EXPECT_EQ (SearchResultItem::getMediaTypeName (7), "Unknown");
    }

    TEST_F (RecordTest, PurchasedLicenceScopeRestoresUnlessCommitted)
    {
        auto item = itemWith ({ "M", "XL" });
        // A starting state unlike the scope's values, so that the restore can be seen in both the
        // name and the highest flag.
        item->setPurchasedLicence ("comp", false);
        {
            PurchasedLicenceScope scope (*item, "XL", true);
            EXPECT_EQ (item->getPurchasedLicenceName(), "XL");
        }
        EXPECT_EQ (item->getPurchasedLicenceName(), "comp");
        EXPECT_FALSE (item->isTheHighestLicence());
        {
            PurchasedLicenceScope scope (*item, "XL", true);
            // After commit the destructor leaves the new values in place, so both outlive the
            // block.
            scope.commit();
        }
        EXPECT_EQ (item->getPurchasedLicenceName(), "XL");
        EXPECT_TRUE (item->isTheHighestLicence());
    }
}
