/*
 * Wraps a compiled PCRE2 pattern for searching and replacing in UTF-8 text. The constructor
 * compiles it and sets up the match limits; findFirst and replaceAll then run it, and report
 * failure when there is no compiled code. Positions are byte offsets. replaceAll copies the text
 * between matches and lets appendExpansion fill in the $ references. Failed matches leave their
 * message in error.
 */
#include "app/batch/RegexPattern.h"

// Has to come before the include: it makes the generic pcre2_ names stand for the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace quill
{
    namespace
    {
        juce::String pcreErrorText (int errorCode)
        {
            PCRE2_UCHAR buffer[256] = {};
            pcre2_get_error_message (errorCode, buffer, sizeof (buffer));
            return juce::String::fromUTF8 ((const char*) buffer);
        }

        /** The length in bytes of the UTF-8 character that starts at `pos`. */
        size_t characterLength (const std::string& s, size_t pos)
        {
            // Bytes of the form 10xxxxxx continue a character, so at the C3 of é (C3 A9) the
            // result is 2.
            size_t n = 1;
            while (pos + n < s.size() && (((unsigned char) s[pos + n]) & 0xC0) == 0x80)
                ++n;
            return n;
        }

        /** The match data of a search, freed with its scope. */
        struct MatchData
        {
            // Sized from the pattern, so each of its groups has a slot and a successful match
            // cannot return 0 for lack of room.
            explicit MatchData (const pcre2_code* code) : data (pcre2_match_data_create_from_pattern (code, nullptr)) {}
            ~MatchData() { pcre2_match_data_free (data); }
            pcre2_match_data* data;
        };
    }

    RegexPattern::RegexPattern (const juce::String& pattern)
    {
        const std::string utf8 = pattern.toStdString();
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        auto* compiled = pcre2_compile ((PCRE2_SPTR) utf8.data(), utf8.size(), PCRE2_UTF | PCRE2_CASELESS,
                                        &errorCode, &errorOffset, nullptr);
        if (compiled == nullptr)
        {
            error = pcreErrorText (errorCode) + " (at " + juce::String ((int) errorOffset) + ")";
            return;
        }

        code = compiled;
        uint32_t count = 0;
        pcre2_pattern_info (compiled, PCRE2_INFO_CAPTURECOUNT, &count);
        captureCount = (int) count;

        auto* context = pcre2_match_context_create (nullptr);
        // A pattern that backtracks too much ends with a negative match code, which findFirst and
        // replaceAll report as an error, instead of running on.
        pcre2_set_match_limit (context, matchLimit);
        pcre2_set_depth_limit (context, matchLimit / 10);
        matchContext = context;
    }

    RegexPattern::~RegexPattern()
    {
        pcre2_match_context_free ((pcre2_match_context*) matchContext);
        pcre2_code_free ((pcre2_code*) code);
    }

    // Returns 1 for a match, 0 for none and -1 for a failure; matchEnd is written only on a match.
    int RegexPattern::findFirst (const std::string& text, size_t& matchEnd)
    {
        if (code == nullptr)
            return -1;

        MatchData md ((const pcre2_code*) code);
        const int rc = pcre2_match ((const pcre2_code*) code, (PCRE2_SPTR) text.data(), text.size(), 0, 0,
                                    md.data, (pcre2_match_context*) matchContext);
        if (rc == PCRE2_ERROR_NOMATCH)
            return 0;
        if (rc < 0)
        {
            error = pcreErrorText (rc);
            return -1;
        }

        matchEnd = pcre2_get_ovector_pointer (md.data)[1];
        return 1;
    }

    // result is written only on success, so a match error midway leaves it untouched.
    bool RegexPattern::replaceAll (const std::string& text, const std::string& replacement, std::string& result)
    {
        if (code == nullptr)
            return false;

        MatchData md ((const pcre2_code*) code);
        std::string out;
        size_t copiedUpTo = 0, offset = 0;

        for (;;)
        {
            const int rc = pcre2_match ((const pcre2_code*) code, (PCRE2_SPTR) text.data(), text.size(), offset, 0,
                                        md.data, (pcre2_match_context*) matchContext);
            if (rc == PCRE2_ERROR_NOMATCH)
                break;
            if (rc < 0)
            {
                error = pcreErrorText (rc);
                return false;
            }

            const auto* ov = pcre2_get_ovector_pointer (md.data);
            const size_t start = ov[0], end = ov[1];
            out.append (text, copiedUpTo, start - copiedUpTo);
            appendExpansion (out, replacement, text, ov, rc);
            copiedUpTo = offset = end;

            if (end == start)
            {
                // An empty match: the character after it stays and the search goes on past it.
                if (end >= text.size())
                    break;
                // Going on by a whole character keeps the offset out of the middle of a UTF-8
                // sequence, and moving at all prevents finding the same empty match forever.
                // Replacing x* in aé with - finds empty matches at 0, 1 and 3 and gives -a-é-.
                const size_t n = characterLength (text, end);
                out.append (text, end, n);
                copiedUpTo = offset = end + n;
            }
        }

        out.append (text, copiedUpTo, std::string::npos);
        result = std::move (out);
        return true;
    }

    void RegexPattern::appendExpansion (std::string& out, const std::string& r, const std::string& subject,
                                        const size_t* ov, int groupsSet) const
    {
        auto appendGroup = [&] (int group)
        {
            // groupsSet is the match's return code, one more than the highest group that was set.
            // Groups from there on, and unset ones below it, add nothing.
            if (group < 0 || group >= groupsSet || ov[2 * group] == PCRE2_UNSET)
                return;
            out.append (subject, ov[2 * group], ov[2 * group + 1] - ov[2 * group]);
        };

        for (size_t i = 0; i < r.size(); ++i)
        {
            if (r[i] != '$' || i + 1 >= r.size())
            {
                out += r[i];
                continue;
            }

            const char c = r[i + 1];
            switch (c)
            {
                // The ++i here and the loop's own step together pass both characters.
                case '$':  out += '$'; ++i; continue;
                case '&':  appendGroup (0); ++i; continue;
                case '`':  out.append (subject, 0, ov[0]); ++i; continue;
                case '\'': out.append (subject, ov[1], std::string::npos); ++i; continue;
                case '+':  appendGroup (captureCount); ++i; continue;
                case '_':  out += subject; ++i; continue;
                default: break;
            }

            if (c >= '0' && c <= '9')
            {
                // The longest run of digits that still names a group.
                int group = -1;
                size_t used = 0;
                // In a pattern with one group, $12 takes 1, stops at 12 and yields group 1
                // followed by a plain 2; with twelve groups it yields group 12. $5 with three
                // groups leaves group at -1 and stays text.
                for (size_t j = i + 1, value = 0; j < r.size() && r[j] >= '0' && r[j] <= '9'; ++j)
                {
                    value = value * 10 + (size_t) (r[j] - '0');
                    if (value > (size_t) captureCount)
                        break;
                    group = (int) value;
                    used = j - i;
                }

                if (group >= 0)
                {
                    appendGroup (group);
                    i += used;
                    continue;
                }
            }
            else if (c == '{')
            {
                const auto close = r.find ('}', i + 2);
                if (close != std::string::npos && close > i + 2)
                {
                    const std::string name = r.substr (i + 2, close - i - 2);
                    int group = -1;
                    if (name.find_first_not_of ("0123456789") == std::string::npos)
                    {
                        // At most five digits, so stoi cannot overflow; a longer number stays
                        // text.
                        if (name.size() < 6)
                            group = std::stoi (name);
                    }
                    else
                        group = pcre2_substring_number_from_name ((const pcre2_code*) code, (PCRE2_SPTR) name.c_str());

                    // An unknown name gives a negative code and so fails this test too.
                    if (group >= 0 && group <= captureCount)
                    {
                        appendGroup (group);
                        i = close;
                        continue;
                    }
                }
            }

            out += '$';   // not a reference: copied as it stands
        }
    }
}
