/*
 * Overwrites a caller's record with fixed vendor texts, or leaves it alone and returns an error
 * code when the pointer is null.
 */
#include "model/filter/VendorInfo.h"
#include "base/ResultCodes.h"

namespace quill
{
    int fillDefaultVendorInfo (VendorStrings* record)
    {
        if (record == nullptr)
            return ResultCode::nullArgument;

        record->vendorName = "Marvek";
        record->vendorContact = "https://www.marvek.com";
        record->vendorComment = {};
        record->vendorCopyright = juce::String::fromUTF8 ("Copyright \xc2\xa9 Marvek. All rights reserved.");
        return 0;
    }
}
