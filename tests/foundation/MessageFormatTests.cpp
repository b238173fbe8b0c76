/*
 * Runs templates through the formatting functions and compares the results with tables of expected
 * texts. formatString knows the exact text "{0}" and nothing else, while the other functions read
 * any index between braces. Those share one set of rules, so each row is put through several of
 * them.
 */
#include "foundation/MessageFormat.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (MessageFormat, FormatStringReplacesOnlyIndexZero)
{
    struct Case { const char* templ; const char* expected; };
    const Case cases[] = {
        { "{0}/{0}",           "a/a" },
        { "{1}",               "{1}" },
        { "no braces",         "no braces" },
        { "{ 0}",              "{ 0}" },      // only the exact three characters count
        { "x{0}y{0",           "xay{0" },
    };

    for (auto& c : cases)
        EXPECT_EQ (formatString (c.templ, "a"), juce::String (c.expected)) << c.templ;
}

// Each row has exactly two arguments, which lets the same expectation hold for the array, the
// two-argument and the list form. A row with another count would not fit the calls in the loop.
TEST (MessageFormat, PlaceholderRules)
{
    struct Case { const char* templ; std::vector<const char*> args; const char* expected; };
    const Case cases[] = {
        { "{1} of {0}",            { "3", "5" },            "5 of 3" },
        { "{0}/{1}",               { "/data/folder", "x.jpg" }, "/data/folder/x.jpg" },
        { "{2}",                   { "a", "b" },            "" },
        { "{",                     { "a", "b" },            "{" },
        { "no braces",             { "a", "b" },            "no braces" },
        { "{x}-{1}-{0}{0}",        { "a", "b" },            "a-b-aa" },     // no digits read as 0
        { "{-1}|{ +1}|{1z}",       { "a", "b" },            "|b|b" },       // C-library reading of the index
        { "a}b{1}c}",              { "a", "b" },            "a}bbc}" },     // a lone "}" is copied
        { "{0} and {1",            { "a", "b" },            "a and {1" },   // "{" without "}" ends the placeholders
        { "{{0}}",                 { "a", "b" },            "a}" },         // "{{0" reads as index 0, the last "}" stays
        { "{}",                    { "a", "b" },            "a" },
        { "{99999999999}",         { "a", "b" },            "" },           // huge index: nothing, no overflow
    };

    for (auto& c : cases)
    {
        juce::StringArray args;
        for (auto* a : c.args)
            args.add (a);

        EXPECT_EQ (formatWithArray (c.templ, args), juce::String (c.expected)) << c.templ;
        EXPECT_EQ (formatString2 (c.templ, args[0], args[1]), juce::String (c.expected)) << c.templ;
        EXPECT_EQ (formatArgs (c.templ, { args[0], args[1] }), juce::String (c.expected)) << c.templ;
    }
}

TEST (MessageFormat, ManyArgumentsAndThreeArgumentForm)
{
    juce::StringArray args;
    for (int i = 0; i < 14; ++i)
        args.add ("v" + juce::String (i));

    // Indexes of two digits must be read whole: {13} gives "v13", not "v1" followed by a 3.
    EXPECT_EQ (formatWithArray ("{13},{10},{0}", args), "v13,v10,v0");
    // {3} has no argument among three, so it vanishes and "cba" is left.
    EXPECT_EQ (formatString3 ("{2}{1}{0}{3}", "a", "b", "c"), "cba");
    // Text around and inside the placeholder takes two bytes a character in UTF-8, so positions
    // counted in bytes would cut it wrongly.
    EXPECT_EQ (formatString2 (juce::CharPointer_UTF8 ("\xd0\xa4{0}\xd0\xa4"), juce::CharPointer_UTF8 ("\xc3\xa9"), ""),
               juce::String (juce::CharPointer_UTF8 ("\xd0\xa4\xc3\xa9\xd0\xa4")));
}
