#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** "Copy data files from prior version": asks, copies the older version's data files and merges
        its style database into the user's under the merging window. Message thread. */
    class PriorDataImport
    {
    public:
        /** What a run did. */
        enum Outcome
        {
            unavailable = 0,    ///< no older version's data (or nothing installed to reach it)
            declined,           ///< the user said Cancel
            notCopied,          ///< the copy failed; nothing merged
            copied,             ///< files copied; the merge changed nothing (or failed)
            merged              ///< files copied and the style database merged with changes
        };

        /** The whole command; the merging window is centred on the parent. */
        static Outcome run (juce::Component* parent);
    };
}
