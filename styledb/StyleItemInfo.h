#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** What the style browser's information panel shows about one item (StyleDBItem::getItemInfo fills it). */
    struct StyleItemInfo
    {
        bool canBeDropped = true;           ///< false: "Utility filter, cannot be dropped onto a layer"
        int timeClass = 1;                  ///< 1 none, 2 very short ... 6 very long processing time
        juce::String name, author, description, link;
        const XImage* thumbnail = nullptr;  ///< not owned: the item's thumbnail when loaded, else null
    };
}
