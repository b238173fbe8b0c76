#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The commands that merge into the user's style database, each asked first and run under the
        merging window: the shipped database ("Merge Style Database") and an older installed
        version's data ("Copy data files from prior version"). Message thread. */
    class StyleDatabaseMerges
    {
    public:
        /** What a prior-version import did. */
        enum Outcome
        {
            unavailable = 0,    ///< no older version's data (or nothing installed to reach it)
            declined,           ///< the user said Cancel
            notCopied,          ///< the copy failed; nothing merged
            copied,             ///< files copied; the merge changed nothing (or failed)
            merged              ///< files copied and the style database merged with changes
        };

        /** Copies the older version's data files and merges its style database into the user's;
            the database is written back at once, since the copy replaced its file. */
        static Outcome importPriorVersionData (juce::Component* parent);

        /** Merges the shipped database into the user's, whatever its version; true when merged
            (the window then shows its finished state), false when declined or failed (said in a
            box). */
        static bool mergeShippedDatabase (juce::Component* parent);
    };
}
