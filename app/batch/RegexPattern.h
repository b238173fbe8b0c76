#pragma once

#include "base/QuillJuce.h"
#include <string>

namespace quill
{
    /** A regular expression compiled with letter case ignored (PCRE2, UTF-8), with the two
        operations the renaming needs: the end of the first match, and replacing every match by a
        text that may reference it.

        References in a replacement: "$$" a dollar sign, "$&" the whole match, "$`" the text
        before it, "$'" the text after it, "$+" the last group, "$_" the whole input, "$" with
        digits a group by number (the longest run of digits that names a group), "${name}" or
        "${n}" a group by name or number; anything else is copied as it stands.

        Every match runs under a match limit, so a pattern that backtracks without end fails with
        an error instead of hanging the batch. A compiled pattern is only read and may be used by
        one thread at a time.
    */
    class RegexPattern
    {
    public:
        /** Compiles the pattern; isValid tells whether that worked. */
        explicit RegexPattern (const juce::String& pattern);
        ~RegexPattern();

        /** True when the pattern compiled. */
        bool isValid() const noexcept                       { return code != nullptr; }

        /** Why the pattern or the last match failed; empty when nothing did. */
        const juce::String& getError() const noexcept      { return error; }

        /** Searches the UTF-8 text from its start: 1 with the byte offset just after the match,
            0 without a match, -1 when matching failed (see getError). */
        int findFirst (const std::string& text, size_t& matchEnd);

        /** Replaces every non-overlapping match from left to right; after an empty match the
            search goes on one character further. False (result unchanged) when matching failed. */
        bool replaceAll (const std::string& text, const std::string& replacement, std::string& result);

        /** The matches allowed to backtrack per search. */
        static constexpr unsigned int matchLimit = 1000000;

    private:
        void appendExpansion (std::string& out, const std::string& replacement, const std::string& subject,
                              const size_t* ovector, int groupsSet) const;

        void* code = nullptr;           // pcre2_code_8
        void* matchContext = nullptr;   // pcre2_match_context_8
        int captureCount = 0;
        juce::String error;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegexPattern)
    };
}
