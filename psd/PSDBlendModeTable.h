#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The map between PSD layer blend keys and the program's blend modes, both ways, over one
        table of 26 entries (several keys share a mode; "scrn" is listed twice). */
    class PSDBlendModeTable
    {
    public:
        struct Entry
        {
            int mode;
            const char* key;   // three or four letters
        };

        static int getNumEntries() noexcept;
        static const Entry& getEntry (int index) noexcept;

        /** The mode of the first entry whose key equals the start of the layer's key (as many
            characters as the entry's key has): "mul " is Multiply. A key in no entry gives 1 (Normal). */
        static int getModeForKey (const juce::String& key);

        /** The key of the first entry with the mode, padded with blanks to four characters; "norm"
            for a mode in no entry (Xor and the painting modes). */
        static juce::String getKeyForMode (int mode);
    };
}
