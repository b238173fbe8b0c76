#include "foundation/RecentPathList.h"

namespace quill
{
    RecentPathList::RecentPathList (int maxTexts, bool duplicates)
        : capacity (juce::jmax (1, maxTexts)), allowDuplicates (duplicates)
    {
    }

    void RecentPathList::add (const juce::String& text)
    {
        if (! allowDuplicates)
            texts.removeString (text, false);

        while (texts.size() >= capacity)
            texts.remove (0);

        texts.add (text);
    }
}
