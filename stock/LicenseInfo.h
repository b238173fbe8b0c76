#pragma once

#include "base/QuillJuce.h"

namespace quill::fotolia
{
    /** One licence of a stock image: its name ("S", "M", "XL", "X", "V", ...), its price in
        credits, the image size it grants and, for a licence derived from the user's
        subscription, the subscription flag and display name. */
    class LicenseInfo
    {
    public:
        LicenseInfo() = default;
        LicenseInfo (const juce::String& licenceName, int priceInCredits);
        LicenseInfo (const LicenseInfo&) = default;
        LicenseInfo& operator= (const LicenseInfo&) = default;
        virtual ~LicenseInfo() = default;

        void setDetails (double ratio, double width, double height, int dpi,
                         const juce::String& phrase, const juce::String& displayAbbreviation);

        /** The display abbreviation, or the name when it has none. */
        juce::String getAbbreviation() const;

        /** "1 credit (from 0.75 EUR)", "3 credits (from 2.25 EUR)", or
            "Free - Included in subscription" for a subscription licence. */
        juce::String getPriceText() const;

        /** The subscription display name; "Extended RF License" for "X"; else "M Standard". */
        juce::String getLicenceTypeText() const;

        /** The first licence of that name (ignoring case), subscription ones passed over when
            asked; null when there is none. */
        static LicenseInfo* findLicence (const juce::OwnedArray<LicenseInfo>& licences, const juce::String& name,
                                         bool skipSubscription);

        juce::String name;
        int price = 0;
        double ratio = 0, width = 0, height = 0;
        int dpi = 0;
        juce::String phrase, displayAbbreviation;
        bool subscription = false;
        juce::String subscriptionDisplayName;
    };
}
