/*
 * Builds the texts shown for a licence and looks licences up by name. Credit value and currency
 * come from the hub FotoliaStock at the moment of the call, so the same licence can show another
 * price after a login.
 */
#include "stock/LicenseInfo.h"
#include "stock/FotoliaStock.h"
#include "foundation/MessageFormat.h"
#include "model/NumberFormatting.h"

namespace quill::fotolia
{
    LicenseInfo::LicenseInfo (const juce::String& licenceName, int priceInCredits)
        : name (licenceName), price (priceInCredits) {}

    // Leaves the name, the price and the subscription fields as they are.
    void LicenseInfo::setDetails (double newRatio, double newWidth, double newHeight, int newDpi,
                                  const juce::String& newPhrase, const juce::String& abbreviation)
    {
        ratio = newRatio;
        width = newWidth;
        height = newHeight;
        dpi = newDpi;
        phrase = newPhrase;
        displayAbbreviation = abbreviation;
    }

    juce::String LicenseInfo::getAbbreviation() const
    {
        return displayAbbreviation.isNotEmpty() ? displayAbbreviation : name;
    }

    juce::String LicenseInfo::getPriceText() const
    {
        if (subscription)
            return TRANS ("Free - Included in subscription");

        auto* stock = FotoliaStock::getInstance();
        // Without a hub a credit counts as 0.75 and the currency is empty: a price of 3 gives 3 *
        // 0.75 = 2.25.
        const double creditValue = stock != nullptr ? stock->getCreditValue() : 0.75;
        const auto currency = stock != nullptr ? stock->getCurrencyName() : juce::String();
        const auto money = formatNumber (price * creditValue, 2);
        // Only a price of exactly 1 takes the singular, so 0 reads as "0 credits".
        return formatString3 (price == 1 ? TRANS ("{0} credit (from {1} {2})") : TRANS ("{0} credits (from {1} {2})"),
                              juce::String (price), money, currency);
    }

    juce::String LicenseInfo::getLicenceTypeText() const
    {
        if (subscriptionDisplayName.isNotEmpty())
            return subscriptionDisplayName;
        if (name.equalsIgnoreCase ("X"))
            return TRANS ("Extended RF License");
        return getAbbreviation() + " " + TRANS ("Standard");
    }

    // The array keeps ownership: the pointer is valid only while the licence stays in it.
    LicenseInfo* LicenseInfo::findLicence (const juce::OwnedArray<LicenseInfo>& licences, const juce::String& licenceName,
                                           bool skipSubscription)
    {
        for (auto* licence : licences)
            if (! (skipSubscription && licence->subscription) && licence->name.equalsIgnoreCase (licenceName))
                return licence;
        return nullptr;
    }
}
