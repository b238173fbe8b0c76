/*
 * Checks which languages LanguageMgr offers, how a stored code selects one, and what a change by
 * the user sets off. The current translations and the settings store are shared by the whole
 * process, so the fixture sets up and clears both around each test, and the table-driven tests
 * reset the translations again for each row. A row stores a code, loads it into a fresh manager,
 * and then looks at the current language, at a translated sample text and at what was saved or
 * shown.
 */
#include "shell/services/LanguageMgr.h"
#include "core/AppProperties.h"
#include "tests/shell/services/FakeContentRoles.h"
#include "tests/kit/ScriptedDialogService.h"
#include <gtest/gtest.h>

using namespace quill;
using quill::test::ScriptedDialogService;

namespace
{
    /** A settings store of its own and the library's own (no) translations around each test. */
    struct LanguageTest : ::testing::Test
    {
        LanguageTest()  { createAppProperties(); juce::LocalisedStrings::setCurrentMappings (nullptr); }
        ~LanguageTest() override
        {
            // The file is deleted last, once the store that uses it is gone, so no stored language
            // is carried into the next test.
            juce::LocalisedStrings::setCurrentMappings (nullptr);
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
        }
    };
}

TEST_F (LanguageTest, TheOfferedLanguagesAndTheirBuiltInTables)
{
    LanguageMgr languages;
    const auto& entries = languages.getEntries();
    // Stops the test on a wrong size, because the loop below indexes eight entries.
    ASSERT_EQ (entries.size(), 8);

    const char* codes[] = { "en", "fr", "de", "it", "pl", "pt", "ru", "es" };
    for (int i = 0; i < 8; ++i)
    {
        // Ids count from 1: "de" is at index 2 and has id 3, the number that changeLanguage takes.
        EXPECT_EQ (entries[i].id, i + 1);
        EXPECT_EQ (entries[i].code, codes[i]);
        EXPECT_EQ (entries[i].tableName, "langtable_" + entries[i].englishName.toLowerCase() + ".txt");

        const auto table = LanguageMgr::getBuiltInTable (entries[i].tableName);
        EXPECT_TRUE (table.startsWith ("language: " + entries[i].englishName + "\n")) << entries[i].code;
        // The false keeps the lookup of the keys case-sensitive.
        juce::LocalisedStrings parsed (table, false);
        EXPECT_EQ (parsed.getMappings().size(), i == 0 ? 0 : 42) << "English is the header only; the others translate every text";
    }

    // The literal is split because a hex escape takes in every hex digit that follows, so the "a"
    // of "ais" would become part of \xa7.
    EXPECT_EQ (entries[1].nativeName, juce::String::fromUTF8 ("Fran\xc3\xa7" "ais"));
    EXPECT_TRUE (LanguageMgr::getBuiltInTable ("langtable_hungarian.txt").startsWith ("language: Hungarian"));
    EXPECT_EQ (LanguageMgr::getBuiltInTable ("LANGTABLE_GERMAN.TXT"), juce::String()) << "tables are found by exact name";

    for (auto& e : entries)
        EXPECT_NE (e.tableName, "langtable_hungarian.txt");

    languages.clear();
    EXPECT_TRUE (languages.getEntries().isEmpty());
}

// What a stored setting selects, and what is written back at shut-down.
TEST_F (LanguageTest, TheStoredCodeSelectsTheLanguageAndIsWrittenBackAsRead)
{
    // A null stored means that the setting is absent, not that it is empty.
    struct Case { const char* stored; const char* current; const char* savedBack; const char* fileMenu; };
    // "DE" selects German and keeps its spelling when saved, "eng" is saved as "en", and the
    // unknown "xx" shows English but is saved unchanged.
    const Case cases[] = {
        { nullptr, "en", "en", "File" },
        { "eng",   "en", "en", "File" },
        { "ENG",   "en", "en", "File" },
        { "xx",    "en", "xx", "File" },
        { "de",    "de", "de", "Datei" },
        { "DE",    "de", "DE", "Datei" },
        { "ru",    "ru", "ru", "\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb" },
    };

    for (auto& c : cases)
    {
        // The mappings outlive a row's manager, so without this a row that expects "File" could
        // still see an earlier row's language.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        if (c.stored != nullptr)
            AppSettings::set ("language", c.stored);
        else
            AppSettings::remove ("language");

        LanguageMgr languages;
        languages.loadConfig();
        EXPECT_EQ (languages.getCurrentLanguage().code, c.current) << c.stored;
        EXPECT_EQ (TRANS ("File"), juce::String::fromUTF8 (c.fileMenu)) << c.stored;

        // Overwriting the setting between load and save shows that saveConfig writes what the
        // manager kept, not what the store holds by then.
        AppSettings::set ("language", "changed meanwhile");
        languages.saveConfig();
        EXPECT_EQ (AppSettings::getString ("language"), c.savedBack) << c.stored;
    }
}

TEST_F (LanguageTest, OnlyARealChangeAsksForARestart)
{
    ScriptedDialogService script;
    ScopedDialogService scope (script);
    test::FakeContentRoles content;
    content.install();

    // chosen is an entry id counted from 1, so stored "en" with 3 moves to "de" and expects a
    // notice, while stored "de" with 3 stays and expects none.
    struct Case { const char* stored; int chosen; bool notice; const char* now; const char* fileMenu; };
    const Case cases[] = {
        { "en", 1, false, "en", "File" },
        { "xx", 1, false, "en", "File" },    // English was shown already
        { "en", 3, true,  "de", "Datei" },
        { "de", 3, false, "de", "Datei" },
        { "de", 2, true,  "fr", "Fichier" },
        { "de", 9, false, "de", "Datei" },   // no such entry: nothing changes
    };

    for (auto& c : cases)
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        script.clear();
        content.actions.clear();
        AppSettings::set ("language", c.stored);

        LanguageMgr languages;
        languages.loadConfig();
        languages.changeLanguage (c.chosen);

        EXPECT_EQ (languages.getCurrentLanguage().code, c.now) << c.stored << " " << c.chosen;
        EXPECT_EQ (TRANS ("File"), c.fileMenu) << c.stored << " " << c.chosen;
        // The help text refresh is recorded once in each row, even for id 9, which changes
        // nothing.
        EXPECT_EQ (content.actions, juce::StringArray ("refreshHelpText"));

        ASSERT_EQ (script.getCalls().size(), c.notice ? 1u : 0u) << c.stored << " " << c.chosen;
        if (c.notice)
        {
            const auto& call = script.getCalls()[0];
            EXPECT_EQ (call.icon, juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ (call.title, "Quillmont");
            // TRANS runs after the change here, so the expected notice is looked up in the newly
            // chosen language.
            EXPECT_EQ (call.message, TRANS ("Language has been changed. Please restart the application."));
        }
    }

    content.uninstall();
}
