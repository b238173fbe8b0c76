#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** What the style browser's information panel shows about one item. */
    struct StyleItemInfo
    {
        bool droppableToLayer = true;       ///< false: "Utility filter, cannot be dropped onto a layer"
        int processingTime = 1;             ///< the panel's processing-time class
        juce::String name, vendorName, description, vendorContact;
        const XImage* thumbnail = nullptr;  ///< not owned: the item's cached thumbnail or the catalogue icon
    };
}
