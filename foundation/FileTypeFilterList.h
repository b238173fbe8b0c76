#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One entry of a file chooser's type list. */
    struct FileTypeFilter
    {
        juce::String description;          /**< May be empty. */
        juce::StringArray patterns;        /**< Wildcards such as "*.jpg". */

        /** The patterns joined by the separator; remembered after the first call. */
        const juce::String& getJoinedPatterns (const juce::String& separator) const;

    private:
        mutable juce::String joined, joinedWith;
        mutable bool joinedValid = false;
    };

    /** The ordered type list of a file chooser. Copies copy descriptions and patterns. */
    class FileTypeFilterList
    {
    public:
        FileTypeFilterList() = default;
        FileTypeFilterList (const juce::String& description, const juce::String& pattern);
        FileTypeFilterList (const FileTypeFilterList& other);
        FileTypeFilterList& operator= (const FileTypeFilterList& other);

        void add (const juce::String& description, const juce::String& pattern);
        void add (const juce::String& description, const juce::String& pattern1, const juce::String& pattern2);
        void insert (int index, const juce::String& description, const juce::String& pattern);

        /** The entries joined by "|", each "description|pattern;pattern" or only its patterns when it
            has no description; the first entry is left out unless asked for. */
        juce::String getFilterString (bool includeFirst) const;

        /** Every entry's patterns joined by the separator, entries joined by it too. */
        juce::String joinAllPatterns (const juce::String& separator) const;

        /** The first pattern of the entry (empty for an entry without patterns or a bad index);
            without keepStar a leading "*" is dropped ("*.jpg" gives ".jpg"). */
        juce::String getDefaultExtension (int index, bool keepStar) const;

        /** Searching from the last entry to the first, the index of the first one with a pattern that
            contains the text (ignoring case); the default when none does. */
        int indexOfPattern (const juce::String& text, int defaultIndex) const;

        /** Whether some description contains the text (ignoring case). */
        bool hasDescriptionContaining (const juce::String& text) const;

        /** Removes every entry none of whose patterns occurs in the text (ignoring case); entries
            without patterns go too. The others keep their order. */
        void keepMatching (const juce::String& text);

        int size() const noexcept                                  { return filters.size(); }
        const FileTypeFilter& operator[] (int index) const         { return *filters.getUnchecked (index); }

    private:
        juce::OwnedArray<FileTypeFilter> filters;

        JUCE_LEAK_DETECTOR (FileTypeFilterList)
    };
}
