/*
 * Keeps texts in order of use, trimming from the front.
 */
#include "foundation/RecentPathList.h"

namespace quill
{
    RecentPathList::RecentPathList (int maxTexts, bool duplicates)
        : maxCount (juce::jmax (1, maxTexts)), allowDuplicates (duplicates)
    {
    }

    void RecentPathList::add (const juce::String& text)
    {
        // Removing first frees a place: a full list a, b, c given b becomes a, c, b, losing
        // nothing.
        if (! allowDuplicates)
            entries.removeString (text, false);

        while (entries.size() >= maxCount)
            entries.remove (0);

        entries.add (text);
    }
}
