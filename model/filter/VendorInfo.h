#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The four vendor texts a published style carries ("vendorName", "vendorContact",
        "vendorComment", "vendorCopyright"). */
    struct VendorStrings
    {
        juce::String vendorName, vendorContact, vendorComment, vendorCopyright;
    };

    /** Fills the default vendor texts: the maker's name, web address and copyright line, and an
        empty comment; 2 for a null record, else 0. */
    int fillDefaultVendorInfo (VendorStrings* record);
}
