#pragma once

#include "platform/QuillJuce.h"

namespace quill
{
    /** A bounded most-recent list of texts, oldest first. */
    class RecentPathList
    {
    public:
        /** A list of at most `capacity` texts; without duplicates an equal text (case-sensitive)
            is removed before it is added again. */
        RecentPathList (int capacity, bool allowDuplicates);

        /** Appends the text as the newest, dropping the oldest when the list is full. */
        void add (const juce::String& text);

        bool isEmpty() const noexcept                        { return texts.isEmpty(); }
        int size() const noexcept                            { return texts.size(); }

        /** The text at an index, 0 being the oldest. */
        const juce::String& operator[] (int index) const     { return texts.getReference (index); }

        /** All texts, oldest first. */
        const juce::StringArray& getTexts() const noexcept   { return texts; }

        void clear()                                         { texts.clear(); }
        int getCapacity() const noexcept                     { return capacity; }

    private:
        int capacity;
        bool allowDuplicates;
        juce::StringArray texts;
    };
}
