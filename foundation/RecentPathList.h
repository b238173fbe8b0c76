#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** A bounded most-recent list of texts, oldest first. */
    class RecentPathList
    {
    public:
        /** An empty list of at most `maxCount` texts (at least one); without duplicates an equal
            text (case-sensitive) is removed before it is added again. */
        RecentPathList (int maxCount, bool allowDuplicates);

        /** Appends the text as the newest, dropping the oldest when the list is full. */
        void add (const juce::String& text);

        bool isEmpty() const noexcept                        { return entries.isEmpty(); }
        int size() const noexcept                            { return entries.size(); }

        /** The text at an index, 0 being the oldest. */
        const juce::String& operator[] (int index) const     { return entries.getReference (index); }

        /** All texts, oldest first, as the settings keep them. */
        const juce::StringArray& getEntries() const noexcept { return entries; }

        void clear()                                         { entries.clear(); }
        int getMaxCount() const noexcept                     { return maxCount; }

    private:
        int maxCount;
        bool allowDuplicates;
        juce::StringArray entries;
    };
}
