// The output renaming: the name template's counter, the replacement and its references, the
// checks before a batch, and the widget's settings.

#include "app/batch/RegexRenamingWidget.h"
#include "app/batch/RegexPattern.h"
#include "app/batch/ICounterProvider.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "core/AppProperties.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Gives the index and total that a running batch would supply, so that each expected number
    // can be worked out by hand from the table. The index counts from 1.
    struct FixedCounter : ICounterProvider
    {
        FixedCounter (int i, int t) : index (i), total (t) {}
        int getCurrentIndex() override  { return index; }
        int getTotalCount() override    { return total; }
        int index, total;
    };

    // Keeps the logged texts in order, so a test can compare the whole list and notice a message
    // too many as well as one missing.
    struct StatusLog : IProgressChangeListener
    {
        void logStatus (const juce::String& text) override  { lines.add (text); }
        juce::StringArray lines;
    };

    // One row of the name template table. counterUsed also decides which log is expected: a row
    // with false must leave the name as it was and log one message, a row with true must log
    // nothing.
    struct TemplateCase
    {
        const char* nameTemplate;
        int initial, step, index, total;
        const char* name;
        const char* expected;
        bool counterUsed;
    };
}

TEST (RegexRenaming, NameTemplateInsertsTheCounterAfterTheFirstMatch)
{
    // The number is initial + (index - 1) * step, padded with zeros to as many digits as initial +
    // total * step has. In the second row that is 5 + 2 * 5 = 15, and 5 + 20 * 5 = 105 has three
    // digits, so "015". It goes in right after the match, and the one character that followed the
    // match is lost: "my holiday pics" keeps "my holiday", gets "01", loses the space and ends in
    // "pics".
    const TemplateCase cases[] =
    {
        { "Photo ###", 1, 1, 1, 9,    "Photo 7",        "Photo 01",        true },   // width: digits of 10
        { "IMG_###",   5, 5, 3, 20,   "IMG_a",          "IMG_015",         true },   // 15, width of 105
        { "holiday",   1, 1, 1, 9,    "my holiday pics", "my holiday01pics", true }, // no "###": all of it
        { "img_###",   0, 1, 1, 1000, "IMG_0001",       "IMG_0000001",     true },   // case ignored; 4 digits
        { "a###",      1, 1, 2, 9,    "banana",         "ba02ana",         true },   // first match only
        { "###_x",     1, 1, 1, 9,    "a_xyz",          "a_x01z",          true },   // "###" first: the text after it
        { "Foto ###",  1, 1, 1, 9,    "Foto \xc3\xa9" "1", "Foto 011",     true },   // one character, not one byte, dropped
        { "a#b###",    1, 1, 1, 9,    "xa#bc",          "xa#b01",          true },   // other "#" stay in the pattern
        { "end###",    1, 1, 1, 9,    "theend",         "theend01",        true },   // a match at the end loses nothing
        { "Photo ###", 1, 1, 1, 9,    "Landscape",      "Landscape",       false },
    };

    for (auto& c : cases)
    {
        RegexRenamingModel model;
        model.setNameTemplate (true, juce::String::fromUTF8 (c.nameTemplate), c.initial, c.step);
        FixedCounter counter (c.index, c.total);
        StatusLog log;
        // Starts as the opposite of the expected answer, so the check below fails if rename leaves
        // the flag alone.
        bool used = ! c.counterUsed;
        // Template, name and result are decoded as UTF-8, so the two bytes in the "Foto" row reach
        // rename as one character, which is dropped whole.
        EXPECT_EQ (model.rename (juce::String::fromUTF8 (c.name), counter, &log, used), juce::String::fromUTF8 (c.expected)) << c.nameTemplate << " / " << c.name;
        EXPECT_EQ (used, c.counterUsed) << c.name;
        EXPECT_EQ (log.lines, c.counterUsed ? juce::StringArray() : juce::StringArray ("Name template does not match.")) << c.name;
    }
}

TEST (RegexRenaming, ReplacementReferencesAndEmptyMatches)
{
    struct ReplaceCase { const char* what; const char* with; const char* name; const char* expected; };
    // In "anb" the match "n" has "a" before it and "b" after it, and "$_" puts in the whole name,
    // giving "a" + "anb" + "b". "$+" stands for the last group, so with (a)(n) the matched "an"
    // shrinks to "n". "b*" on "abc" matches four times: empty before "a", "b" itself, empty before
    // "c" and empty at the end, hence "-a--c-".
    const ReplaceCase cases[] =
    {
        { "a",           "b",        "Banana", "Bbnbnb" },     // every match, case ignored
        { "A",           "o",        "Banana", "Bonono" },
        { "(an)",        "[$1]",     "Banana", "B[an][an]a" },
        { "n",           "<$&>",     "anb",    "a<n>b" },
        { "n",           "[$`]",     "anb",    "a[a]b" },
        { "n",           "[$']",     "anb",    "a[b]b" },
        { "n",           "$$",       "anb",    "a$b" },
        { "n",           "$_",       "anb",    "aanbb" },
        { "(a)(n)",      "$+",       "anb",    "nb" },
        { "(?<mid>n)",   "<${mid}>", "anb",    "a<n>b" },
        { "(n)",         "${1}0",    "anb",    "an0b" },
        { "(n)",         "$10",      "anb",    "an0b" },      // no group 10: group 1, then "0"
        { "n",           "$9",       "anb",    "a$9b" },      // no such group: as it stands
        { "n",           "${nope}",  "anb",    "a${nope}b" },
        { "x*",          "-",        "ab",     "-a-b-" },     // empty matches move on one character
        { "x*",          "-",        "\xc3\xa4" "b", "-\xc3\xa4-b-" },
        { "b*",          "-",        "abc",    "-a--c-" },
        { "z",           "y",        "abc",    "abc" },
    };

    for (auto& c : cases)
    {
        RegexRenamingModel model;
        model.setReplace (true, c.what, juce::String::fromUTF8 (c.with));
        // Tells a pattern that does not compile apart from a wrong replacement. Being fatal, it
        // ends the whole table at the first such row.
        ASSERT_TRUE (model.isValid()) << c.what;
        FixedCounter counter (1, 1);
        bool used = true;
        // The null listener is part of the test: rename has to work without one, also in the last
        // row, where nothing matches. The flag starts as true because a replacement alone must
        // clear it.
        EXPECT_EQ (model.rename (juce::String::fromUTF8 (c.name), counter, nullptr, used), juce::String::fromUTF8 (c.expected))
            << c.what << " -> " << c.with;
        EXPECT_FALSE (used);
    }
}

TEST (RegexRenaming, ReplacementWorksOnTheTemplatesResultAndNothingActiveLeavesTheName)
{
    RegexRenamingModel model;
    FixedCounter counter (4, 9);
    bool used = true;
    // Neither setter has been called yet, so this also pins that both parts of a new model start
    // inactive.
    EXPECT_EQ (model.rename ("Photo 7", counter, nullptr, used), "Photo 7");
    EXPECT_FALSE (used);

    model.setNameTemplate (true, "Photo ###", 1, 1);
    model.setReplace (true, "photo", "Picture");
    // The template turns "Photo 7" into "Photo 04" (1 + 3 * 1, padded to the two digits of 1 + 9 *
    // 1), and the replacement then works on that text. In the other order "Picture 7" would no
    // longer match the template.
    EXPECT_EQ (model.rename ("Photo 7", counter, nullptr, used), "Picture 04");
    EXPECT_TRUE (used);

    StatusLog log;
    // The template's pattern is "Photo " with its space, and this name ends right after "photo". A
    // failed template does not stop the replacement, and the flag must go back to false from the
    // call before.
    EXPECT_EQ (model.rename ("my photo", counter, &log, used), "my Picture");   // the template did not match
    EXPECT_FALSE (used);
    EXPECT_EQ (log.lines, juce::StringArray ("Name template does not match."));
}

TEST (RegexRenaming, ValidityChecksEveryActivePart)
{
    struct ValidCase { bool tActive; const char* t; int initial, step; bool rActive; const char* what; const char* with; bool valid; };
    // The rows sit on the edges: an initial value of 0 passes and -1 does not, a step of 1 passes
    // and 0 does not. "(###" fails because the pattern without its "###" is an unclosed group.
    const ValidCase cases[] =
    {
        { false, "",        0, 1, false, "",  "",  true },
        { false, "(",      -5, 0, false, "[", "",  true },    // inactive parts are not looked at
        { true,  "",        0, 1, false, "",  "",  false },
        { true,  "IMG_###", -1, 1, false, "", "",  false },
        { true,  "IMG_###", 0, 0, false, "",  "",  false },
        { true,  "IMG_###", 0, 1, false, "",  "",  true },
        { true,  "(###",    0, 1, false, "",  "",  false },   // does not compile
        { false, "",        0, 1, true,  "a", "",  false },   // an empty replacement is not allowed
        { false, "",        0, 1, true,  "",  "b", false },
        { false, "",        0, 1, true,  "[", "b", false },
        { false, "",        0, 1, true,  "a", "b", true },
    };

    for (auto& c : cases)
    {
        RegexRenamingModel model;
        model.setNameTemplate (c.tActive, c.t, c.initial, c.step);
        model.setReplace (c.rActive, c.what, c.with);
        EXPECT_EQ (model.isValid(), c.valid) << c.t << " " << c.initial << " " << c.step << " " << c.what << "/" << c.with;
        // The error text and the verdict must agree: the text is empty exactly when the model is
        // valid.
        EXPECT_EQ (model.getValidationError().isEmpty(), c.valid);
    }
}

TEST (RegexRenaming, RunawayBacktrackingStopsAtTheMatchLimit)
{
    // The nested repeat can split 40 letters into groups in 2^39 ways, and the "!" makes each of
    // them fail at "$". Without a limit, a backtracking matcher would in effect not come back.
    RegexPattern pattern ("(a+)+$");
    ASSERT_TRUE (pattern.isValid());
    const std::string text (40, 'a');
    std::string result = "untouched";
    // Reaching the limit counts as a failure: the call returns false, sets an error text and
    // leaves the caller's result as it was, with no half-replaced text in it.
    EXPECT_FALSE (pattern.replaceAll (text + "!", "x", result));
    EXPECT_EQ (result, "untouched");
    EXPECT_TRUE (pattern.getError().isNotEmpty());

    RegexRenamingModel model;
    model.setReplace (true, "(a+)+$", "x");
    FixedCounter counter (1, 1);
    StatusLog log;
    bool used = false;
    // At the level of the model the same failure becomes the unchanged name and one log line.
    EXPECT_EQ (model.rename (juce::String (text + "!"), counter, &log, used), juce::String (text + "!"));
    EXPECT_EQ (log.lines.size(), 1);
}

TEST (RegexRenaming, IntegersReadLikeTheCLibrary)
{
    // Reading skips leading spaces, takes one sign and stops at the first character that is not a
    // digit, so "  +7x" gives 7. Without a digit in place the result is 0, as in "- 4", where the
    // space after the sign ends the number. A value too large for an int is held at the maximum.
    const std::pair<const char*, int> cases[] = { { "12", 12 }, { "  +7x", 7 }, { "-3", -3 }, { "abc", 0 }, { "", 0 },
                                                 { "99999999999", 2147483647 }, { "- 4", 0 } };
    for (auto& [text, value] : cases)
        EXPECT_EQ (RegexRenamingWidget::readInteger (text), value) << text;
}

TEST (RegexRenamingWidgetTest, ExpandsCollapsesAndKeepsItsSevenKeys)
{
    createAppProperties();

    // Declared before the widget and so destroyed after it, which matters because the test does
    // not remove the listener. The height is read inside the callback, so the widget must have its
    // new height in place before it notifies.
    struct SizeListener : IRegexRenamingWidgetListener
    {
        void renamingWidgetSizeChanged (RegexRenamingWidget* w) override  { heights.add (w->getPreferredHeight()); }
        juce::Array<int> heights;
    } listener;

    RegexRenamingWidget widget;
    widget.addListener (&listener);
    widget.setSize (500, widget.getPreferredHeight());
    EXPECT_EQ (widget.getPreferredHeight(), 24);
    EXPECT_FALSE (widget.getTemplateEditor().isVisible());
    widget.setExpanded (true);
    EXPECT_EQ (widget.getPreferredHeight(), 138);
    EXPECT_TRUE (widget.getTemplateEditor().isVisible());
    // The width is 341, so the editor runs from 151 to 492 and ends 8 pixels short of the widget's
    // right edge.
    EXPECT_EQ (widget.getTemplateEditor().getBounds(), juce::Rectangle<int> (151, 32, 500 - 159, 20));
    widget.setExpanded (false);
    // One call for each change, with the height that follows it; the setSize above must not add
    // one.
    EXPECT_EQ (listener.heights, juce::Array<int> ({ 138, 24 }));

    widget.getTemplateToggle().setToggleState (true, juce::dontSendNotification);
    widget.getTemplateEditor().setText ("IMG_###");
    // The stored value is the number read from the field, not the text typed: " 5" is saved as "5"
    // and "3 steps" as "3".
    widget.getInitialValueEditor().setText (" 5");
    widget.getStepEditor().setText ("3 steps");
    widget.getReplaceToggle().setToggleState (true, juce::dontSendNotification);
    widget.getReplaceWhatEditor().setText ("img");
    widget.getReplaceWithEditor().setText ("Photo");
    widget.saveSettings ("batch.test.renaming");

    // These names are the stored format: the prefix given to saveSettings, then "regexrenaming",
    // then the key. Changing one would orphan settings already saved under it.
    const std::pair<const char*, const char*> stored[] =
    {
        { "batch.test.renaming.regexrenaming.initialvalue", "5" },
        { "batch.test.renaming.regexrenaming.step", "3" },
        { "batch.test.renaming.regexrenaming.nametemplate", "IMG_###" },
        { "batch.test.renaming.regexrenaming.replacewhat", "img" },
        { "batch.test.renaming.regexrenaming.replacewith", "Photo" },
    };
    for (auto& [key, value] : stored)
        EXPECT_EQ (AppSettings::getString (key), value) << key;
    EXPECT_TRUE (AppSettings::getBool ("batch.test.renaming.regexrenaming.nametemplateactive"));
    EXPECT_TRUE (AppSettings::getBool ("batch.test.renaming.regexrenaming.replaceactive"));

    RegexRenamingWidget restored;
    restored.restoreSettings ("batch.test.renaming");
    auto& model = restored.updateModel();
    EXPECT_TRUE (model.isNameTemplateActive());
    EXPECT_EQ (model.getNameTemplate(), "IMG_###");
    EXPECT_EQ (model.getInitialValue(), 5);
    EXPECT_EQ (model.getStep(), 3);
    EXPECT_TRUE (model.isReplaceActive());
    EXPECT_EQ (model.getReplaceWhat(), "img");
    EXPECT_EQ (model.getReplaceWith(), "Photo");

    RegexRenamingWidget fresh;   // nothing stored: the defaults
    // Switched on first, so that the false below shows restoreSettings resetting a toggle that has
    // no stored value, and not just the state of a new widget.
    fresh.getTemplateToggle().setToggleState (true, juce::dontSendNotification);
    fresh.restoreSettings ("batch.none.renaming");
    auto& defaults = fresh.updateModel();
    EXPECT_FALSE (defaults.isNameTemplateActive());
    EXPECT_EQ (defaults.getInitialValue(), 0);
    EXPECT_EQ (defaults.getStep(), 1);
    // Valid because both parts are off; an active template with no text would be refused.
    EXPECT_TRUE (defaults.isValid());
    destroyAppProperties();
}
