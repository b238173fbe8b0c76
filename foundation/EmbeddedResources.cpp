/*
 * Finds compiled-in files by name or prefix over a list of tables, the program's own first.
 * Lookups by name over all tables go through a hash index built once, on the first such lookup,
 * while listings and the single-table forms walk the entries. Tables must therefore be added
 * before that first lookup. A lookup's result points into the table's own data; no file bytes are
 * copied.
 */
#include "foundation/EmbeddedResources.h"
#include <cstring>
#include <string>
#include <unordered_map>

namespace quill
{
    // Letters a to z are folded by subtracting 32 ('q', 113, becomes 'Q', 81); other bytes, those
    // of multi-byte UTF-8 characters included, must be equal as they stand.
    bool resourceNamesMatch (const char* a, const char* b) noexcept
    {
        auto upper = [] (unsigned char c) { return (c >= 'a' && c <= 'z') ? (unsigned char) (c - 32) : c; };

        for (;; ++a, ++b)
        {
            const auto ca = upper ((unsigned char) *a);
            const auto cb = upper ((unsigned char) *b);

            if (ca != cb)
                return false;
            // Both bytes are equal here, so a zero ends both names at once; "ab" against "abc" has
            // already failed on 0 against 'C'.
            if (ca == 0)
                return true;
        }
    }

    const resources::EmbeddedEntry* findEmbeddedEntry (const resources::EmbeddedTable& table, const juce::String& name)
    {
        if (name.isEmpty())
            return nullptr;

        const char* wanted = name.toRawUTF8();

        for (int i = 0; i < table.numEntries; ++i)
            if (resourceNamesMatch (table.entries[i].name, wanted))
                return table.entries + i;

        return nullptr;
    }

    void listEmbeddedEntries (const resources::EmbeddedTable& table, const juce::String& prefix, juce::StringArray& names)
    {
        const char* p = prefix.toRawUTF8();
        const size_t length = std::strlen (p);

        for (int i = 0; i < table.numEntries; ++i)
            if (std::strncmp (table.entries[i].name, p, length) == 0)
                names.add (juce::String::fromUTF8 (table.entries[i].name));
    }

    namespace
    {
        // Must fold exactly as resourceNamesMatch does, or the indexed lookup and the table walk
        // would disagree about a name.
        std::string upperName (const char* name)
        {
            std::string s (name);
            for (auto& c : s)
                if (c >= 'a' && c <= 'z')
                    c = (char) (c - 32);
            return s;
        }

        std::vector<resources::EmbeddedTable>& tables()
        {
            // Constructed on the first call, so a static initialiser in another source file can
            // add a table whatever the initialisation order.
            static std::vector<resources::EmbeddedTable> all { resources::getEmbeddedTable() };
            return all;
        }

        bool indexBuilt = false;

        // Upper-cased name -> its first entry over all tables; the tables are constant, so one
        // index serves every thread once built.
        const std::unordered_map<std::string, const resources::EmbeddedEntry*>& getProgramIndex()
        {
            // The initialiser runs once, even when several threads arrive together. The values
            // point at the tables' entries, not at elements of the vector.
            static const std::unordered_map<std::string, const resources::EmbeddedEntry*> index = []
            {
                indexBuilt = true;
                std::unordered_map<std::string, const resources::EmbeddedEntry*> m;
                for (auto& table : tables())
                    for (int i = 0; i < table.numEntries; ++i)
                        m.emplace (upperName (table.entries[i].name), table.entries + i);   // keeps the first of equal names
                return m;
            }();
            return index;
        }
    }

    void addEmbeddedTable (const resources::EmbeddedTable& table)
    {
        jassert (! indexBuilt);   // a table added after the first lookup would stay unseen
        tables().push_back (table);
    }

    const std::vector<resources::EmbeddedTable>& getEmbeddedTables()
    {
        return tables();
    }

    const resources::EmbeddedEntry* findEmbeddedEntry (const juce::String& name)
    {
        if (name.isEmpty())
            return nullptr;

        const auto& index = getProgramIndex();
        auto it = index.find (upperName (name.toRawUTF8()));
        return it != index.end() ? it->second : nullptr;
    }

    bool findEmbeddedResource (const juce::String& name, const void*& data, int& size)
    {
        if (auto* entry = findEmbeddedEntry (name))
        {
            data = entry->data;
            size = entry->size;
            return true;
        }

        return false;
    }

    void listEmbeddedResources (const juce::String& prefix, juce::StringArray& names)
    {
        // Bypasses the index, so a name held by two tables is listed twice, though a lookup
        // answers with the first.
        for (auto& table : tables())
            listEmbeddedEntries (table, prefix, names);
    }
}
