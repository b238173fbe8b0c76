#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The plain record that describes one filter (or other property set) for lists, presets and
        the style database; HasProperties::getDescriptor fills it. */
    struct FilterInfo
    {
        juce::String name;
        juce::String description;
        int typeIndex = -1;                 ///< catalogue type index; -1 for complex filters
        bool firstFlag = true;              ///< written true by every filter
        bool secondFlag = false;            ///< written false by every filter
        juce::Uuid typeGuid { juce::Uuid::null() };
        juce::Uuid appliedPresetOrStyleId { juce::Uuid::null() };
        bool appliedPresetOrStyleModified = false;
        int reserved = 0;
        juce::String reservedText;
    };
}
