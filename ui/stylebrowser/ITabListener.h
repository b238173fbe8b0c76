#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Told of every change of the current tab of FolderTabs. */
    class ITabListener
    {
    public:
        virtual ~ITabListener() = default;
        virtual void tabChanged (int index, const juce::String& name) = 0;
    };
}
