/*
 * Resolves the chosen language to one of a fixed list of entries and feeds its embedded table to
 * JUCE's LocalisedStrings, where TRANS looks texts up. The constructor fills the list; loadConfig
 * takes the code from the settings and changeLanguage takes it from a menu id, and both hand an
 * entry to installTable. The current code may match no entry, so getCurrentLanguage resolves it
 * anew on each call. A new choice reaches the settings only through saveConfig.
 */
#include "shell/services/LanguageMgr.h"
#include "core/AppProperties.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/MessageBoxes.h"
#include "shell/services/WindowLayout.h"

namespace quill
{
    namespace
    {
        // Only names listed here are looked up among the embedded resources. A table named by an
        // entry but absent here reads as empty, and installTable then leaves the translations as
        // they were.
        const char* const builtInTables[] = {
            "langtable_english.txt", "langtable_french.txt", "langtable_german.txt", "langtable_italian.txt",
            "langtable_polish.txt", "langtable_portuguese.txt", "langtable_russian.txt", "langtable_spanish.txt",
            "langtable_hungarian.txt"
        };
    }

    LanguageMgr::LanguageMgr()
    {
        const auto add = [this] (int id, const char* code, const char* english, const char* native, const char* table)
        {
            entries.add ({ code, english, juce::String::fromUTF8 (native), table, id });
        };

        add (1, "en", "English",    "English",         "langtable_english.txt");
        // The literal is split after \xa7 because a hex escape takes in every hex digit that
        // follows, and the "a" of "ais" is one.
        add (2, "fr", "French",     "Fran\xc3\xa7" "ais", "langtable_french.txt");
        add (3, "de", "German",     "Deutsch",         "langtable_german.txt");
        add (4, "it", "Italian",    "Italiano",        "langtable_italian.txt");
        add (5, "pl", "Polish",     "Polski",          "langtable_polish.txt");
        add (6, "pt", "Portuguese", "Portugu\xc3\xaas", "langtable_portuguese.txt");
        add (7, "ru", "Russian",    "P\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9", "langtable_russian.txt");
        add (8, "es", "Spanish",    "Espa\xc3\xb1ol",  "langtable_spanish.txt");
    }

    juce::String LanguageMgr::getBuiltInTable (const juce::String& tableName)
    {
        for (auto* name : builtInTables)
        {
            if (tableName == name)
            {
                const void* data = nullptr;
                int size = 0;

                if (findEmbeddedResource (name, data, size) && size > 0)
                    return juce::String::fromUTF8 (static_cast<const char*> (data), size);

                return {};
            }
        }

        return {};
    }

    void LanguageMgr::installTable (const LanguageEntry& entry)
    {
        const auto text = getBuiltInTable (entry.tableName);

        // LocalisedStrings takes over from the previous mappings and owns the new object; false
        // keeps the lookup of keys case-sensitive.
        if (text.isNotEmpty())
            juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, false));
    }

    LanguageEntry LanguageMgr::getCurrentLanguage() const
    {
        // A stored "FR" finds "fr" here; a stored "xx" matches nothing and goes on to the default
        // code below.
        for (auto& e : entries)
            if (e.code.equalsIgnoreCase (currentCode))
                return e;

        for (auto& e : entries)
            if (e.code.equalsIgnoreCase (defaultCode))
                return e;

        return entries.isEmpty() ? LanguageEntry() : entries.getFirst();
    }

    void LanguageMgr::loadConfig()
    {
        auto code = AppSettings::getString (settingKey, defaultCode);

        // "eng" would show English through the fallback anyway; replacing it makes the current
        // code "en", which saveConfig then writes.
        if (code.equalsIgnoreCase ("eng"))
            code = defaultCode;

        currentCode = code;
        installTable (getCurrentLanguage());
    }

    void LanguageMgr::changeLanguage (int id)
    {
        // Compared by the language shown, so that choosing English over an unknown stored code,
        // which already showed English, is no change.
        const auto before = getCurrentLanguage().code;

        // An id that no entry has leaves the code and the table alone, so no message follows.
        for (auto& e : entries)
        {
            if (e.id == id)
            {
                currentCode = e.code;
                installTable (e);
                break;
            }
        }

        // The new table is already installed, so the message appears in the language just chosen.
        if (! getCurrentLanguage().code.equalsIgnoreCase (before))
            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("Language has been changed. Please restart the application."), TRANS ("OK"));

        if (auto* layout = WindowLayout::get())
            layout->refreshHelpText();
    }

    void LanguageMgr::saveConfig()
    {
        AppSettings::set (settingKey, currentCode);
    }

    void LanguageMgr::clear()
    {
        entries.clear();
    }
}
