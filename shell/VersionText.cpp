/*
 * Splits text at a separator and compares dotted versions piece by piece as integers, so 1.9 is
 * older than 1.10.
 */
#include "shell/VersionText.h"

namespace quill
{
    void splitString (const juce::String& text, juce::juce_wchar separator, juce::StringArray& out)
    {
        int start = 0;
        for (;;)
        {
            const int at = text.indexOfChar (start, separator);
            if (at < 0)
            {
                // Also reached for an empty text or after a trailing separator, so a call adds at
                // least one piece.
                out.add (text.substring (start));
                return;
            }
            out.add (text.substring (start, at));
            start = at + 1;
        }
    }

    bool isOlderVersion (const juce::String& a, const juce::String& b)
    {
        if (a.isEmpty())
            return true;
        juce::StringArray pa, pb;
        splitString (a, '.', pa);
        splitString (b, '.', pb);
        // Pieces beyond the shorter version are ignored: 1.2 against 1.2.1 matches twice and ends
        // in false.
        for (int i = 0; i < juce::jmin (pa.size(), pb.size()); ++i)
        {
            const int x = pa[i].getIntValue(), y = pb[i].getIntValue();
            if (x != y)
                return x < y;
        }
        return false;
    }
}
