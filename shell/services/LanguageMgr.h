#pragma once

#include "base/Singleton.h"

namespace quill
{
    /** One offered language of the user interface. */
    struct LanguageEntry
    {
        juce::String code;          /**< "en", "fr", ... */
        juce::String englishName;
        juce::String nativeName;
        juce::String tableName;     /**< The built-in translation table, "langtable_<language>.txt". */
        int id = 0;                 /**< 1 to 8, as the language menu commands pass it. */
    };

    //==============================================================================
    /** The offered languages, the chosen one and its translation table.

        Every text shown goes through the class library's current translations (TRANS); this
        manager installs the table of the chosen language there. A change takes full effect only
        after a restart, since texts already built keep their language. Message thread only.
    */
    class LanguageMgr : public Singleton<LanguageMgr>
    {
    public:
        /** The eight offered languages, "en" the default; no current code yet. A manager of its own
            (tests); the program uses the one of getInstance. */
        LanguageMgr();

        /** The offered languages, in menu order (empty after clear). */
        const juce::Array<LanguageEntry>& getEntries() const noexcept   { return entries; }

        /** Reads the setting "language" (default "en"; "eng" in any case reads as "en") as the
            current code and installs the table of the current language. A code that no entry has
            stays stored and falls back to English. */
        void loadConfig();

        /** The entry whose code is the current code; else the default's; else the first. Codes
            compare ignoring case. A default entry while the list is empty. */
        LanguageEntry getCurrentLanguage() const;

        /** The code read or chosen last (empty before loadConfig). */
        const juce::String& getCurrentCode() const noexcept             { return currentCode; }

        /** Chooses the language of that id (1 to 8) and installs its table; when the language
            shown changed, tells the user to restart. Then the viewport frame re-reads its help text. */
        void changeLanguage (int id);

        /** Writes the current code to the setting "language". */
        void saveConfig();

        /** Empties the list (shut-down). */
        void clear();

        /** The text of a built-in table by its exact name; empty when there is none. The nine
            tables are the eight offered ones and "langtable_hungarian.txt", which no entry names. */
        static juce::String getBuiltInTable (const juce::String& tableName);

        static constexpr const char* settingKey = "language";
        static constexpr const char* defaultCode = "en";

    private:
        /** Installs the entry's table as the current translations; nothing when it has none or it
            is empty, so the previous translations stay. */
        static void installTable (const LanguageEntry& entry);

        juce::Array<LanguageEntry> entries;
        juce::String currentCode;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LanguageMgr)
    };
}
