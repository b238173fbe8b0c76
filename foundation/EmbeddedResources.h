#pragma once

#include "base/QuillJuce.h"
#include "resources/EmbeddedResourceTable.h"
#include <vector>

namespace quill
{
    // Lookups over the table of files compiled into the program. The table is constant: these may
    // run on any thread. Exact-name lookups ignore letter case and take the first entry in table
    // order; prefix listings compare exactly.

    /** The first entry whose name equals the given name ignoring case; true with its bytes and size,
        false (outputs untouched) when there is none. */
    bool findEmbeddedResource (const juce::String& name, const void*& data, int& size);

    /** Appends, in table order, every entry name that begins with the prefix (case-sensitive, the
        prefix taken as 8-bit text); an empty prefix lists all entries. */
    void listEmbeddedResources (const juce::String& prefix, juce::StringArray& names);

    /** The program's entry of that name (case ignored, first in table order), or null. Looked up
        through an index built on first use. */
    const resources::EmbeddedEntry* findEmbeddedEntry (const juce::String& name);

    /** The same operations over any table, by walking it. */
    const resources::EmbeddedEntry* findEmbeddedEntry (const resources::EmbeddedTable& table, const juce::String& name);
    void listEmbeddedEntries (const resources::EmbeddedTable& table, const juce::String& prefix, juce::StringArray& names);

    /** Adds a table behind the program's own (the shipped styles, built by a tool that itself links
        the filters and so cannot feed the program's table). Lookups by name take the program's
        entry first, then the added tables' in the order they were added; listings go through all.
        Call at static initialisation, before any lookup; the table lives for the whole run. */
    void addEmbeddedTable (const resources::EmbeddedTable& table);

    /** The program's table and the added ones, in lookup order. */
    const std::vector<resources::EmbeddedTable>& getEmbeddedTables();

    /** True when the 8-bit names are equal with every ASCII letter taken in upper case. */
    bool resourceNamesMatch (const char* a, const char* b) noexcept;
}
