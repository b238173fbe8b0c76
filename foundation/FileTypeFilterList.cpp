/*
 * Keeps an ordered, owned list of file types and turns it into the texts a file chooser needs.
 * Entries are built through makeFilter, which drops empty patterns, so the query methods only have
 * to allow for an entry with no patterns at all. joinAllPatterns goes through the text cached in
 * each entry, while getFilterString joins afresh.
 */
#include "foundation/FileTypeFilterList.h"

namespace quill
{
    // The returned reference is to the cached text, so a call with another separator changes what
    // it shows. Only the separator is checked: patterns must not change after the first call.
    const juce::String& FileTypeFilter::getJoinedPatterns (const juce::String& separator) const
    {
        // Remembered with its separator, so that a call with another separator is not answered
        // from the first one's text.
        if (! joinedValid || joinedWith != separator)
        {
            joined = patterns.joinIntoString (separator);
            joinedWith = separator;
            joinedValid = true;
        }

        return joined;
    }

    namespace
    {
        std::unique_ptr<FileTypeFilter> makeFilter (const juce::String& description, const juce::StringArray& patterns)
        {
            auto f = std::make_unique<FileTypeFilter>();
            f->description = description;
            f->patterns = patterns;
            f->patterns.removeEmptyStrings();
            return f;
        }
    }

    FileTypeFilterList::FileTypeFilterList (const juce::String& description, const juce::String& pattern)
    {
        add (description, pattern);
    }

    FileTypeFilterList::FileTypeFilterList (const FileTypeFilterList& other)
    {
        operator= (other);
    }

    FileTypeFilterList& FileTypeFilterList::operator= (const FileTypeFilterList& other)
    {
        // Assigning a list to itself would otherwise clear the entries before they could be
        // copied.
        if (this != &other)
        {
            filters.clear();
            // Builds a new entry from description and patterns, so the cached text is not carried
            // over. release() hands ownership to the OwnedArray.
            for (auto* f : other.filters)
                filters.add (makeFilter (f->description, f->patterns).release());
        }

        return *this;
    }

    void FileTypeFilterList::add (const juce::String& description, const juce::String& pattern)
    {
        filters.add (makeFilter (description, juce::StringArray (pattern)).release());
    }

    void FileTypeFilterList::add (const juce::String& description, const juce::String& pattern1, const juce::String& pattern2)
    {
        filters.add (makeFilter (description, juce::StringArray (pattern1, pattern2)).release());
    }

    void FileTypeFilterList::insert (int index, const juce::String& description, const juce::String& pattern)
    {
        // OwnedArray appends when the index is negative or past the end.
        filters.insert (index, makeFilter (description, juce::StringArray (pattern)).release());
    }

    juce::String FileTypeFilterList::getFilterString (bool includeFirst) const
    {
        juce::StringArray parts;

        // "Images" with "*.jpg" and "*.png", then an unnamed "*.*", gives
        // "Images|*.jpg;*.png|*.*".
        for (int i = includeFirst ? 0 : 1; i < filters.size(); ++i)
        {
            const auto* f = filters.getUnchecked (i);
            const auto joined = f->patterns.joinIntoString (";");
            parts.add (f->description.isNotEmpty() ? f->description + "|" + joined : joined);
        }

        return parts.joinIntoString ("|");
    }

    juce::String FileTypeFilterList::joinAllPatterns (const juce::String& separator) const
    {
        juce::StringArray parts;

        for (auto* f : filters)
            if (! f->patterns.isEmpty())
                parts.add (f->getJoinedPatterns (separator));

        return parts.joinIntoString (separator);
    }

    juce::String FileTypeFilterList::getDefaultExtension (int index, bool keepStar) const
    {
        if (! juce::isPositiveAndBelow (index, filters.size()))
            return {};

        const auto* f = filters.getUnchecked (index);
        if (f->patterns.isEmpty())
            return {};

        const auto& first = f->patterns[0];
        // Only a leading star goes, so "*.jpg" gives ".jpg" and a bare "*" gives an empty text.
        return (! keepStar && first.startsWithChar ('*')) ? first.substring (1) : first;
    }

    int FileTypeFilterList::indexOfPattern (const juce::String& text, int defaultIndex) const
    {
        for (int i = filters.size(); --i >= 0;)
            for (auto& p : filters.getUnchecked (i)->patterns)
                if (p.containsIgnoreCase (text))
                    return i;

        return defaultIndex;
    }

    bool FileTypeFilterList::hasDescriptionContaining (const juce::String& text) const
    {
        for (auto* f : filters)
            if (f->description.containsIgnoreCase (text))
                return true;

        return false;
    }

    void FileTypeFilterList::keepMatching (const juce::String& text)
    {
        // Runs backwards so that a removal does not shift entries still to be visited.
        for (int i = filters.size(); --i >= 0;)
        {
            bool matches = false;
            // The test runs opposite to indexOfPattern: the pattern must occur in the text. For
            // "*.jpg;*.png" an entry with "*.JPG" stays and one with "*.tif" goes.
            for (auto& p : filters.getUnchecked (i)->patterns)
                matches = matches || text.containsIgnoreCase (p);

            if (! matches)
                filters.remove (i);
        }
    }
}
