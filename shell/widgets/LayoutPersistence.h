#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class Splitter;

    /** Writes and reads item layouts and splitter states in the settings store, under
        "<prefix>.<index>.<suffix>" and "<splitter>.<suffix>". */
    namespace LayoutPersistence
    {
        /** Writes ".isnull" (true for a null layout, then nothing more) or ".valid", ".minSize",
            ".maxSize", ".preferredSize" and ".position"; a collapsed splitter that remembers the item
            gives the sizes from before the collapse. */
        void saveItemLayout (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix, Splitter* splitter);

        /** Reads an item saved valid; a stored maximum of 0 takes the fallback when that is not 0;
            a stored -1.0 reads as -0.5. The position too when asked. */
        void restoreItemLayout (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix,
                                double fallbackMaximum, bool restorePosition);

        /** Reads only the item's position. */
        void restoreItemPosition (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix);

        void saveSplitterState (Splitter* splitter, const juce::String& name);

        /** Toggles the splitter when it was saved collapsed. */
        void restoreSplitterState (Splitter* splitter, const juce::String& name);
    }
}
