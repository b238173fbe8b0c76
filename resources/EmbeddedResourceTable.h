#pragma once

// The table of files compiled into the program. It is generated at build time by
// resources/tools/embed from the folders under resources/data: every sub-folder of resources/data
// is one group, groups in the order of their folder names, files of a group in the order of their
// paths inside it. Names are bare file names, so the same name may occur in several groups.

namespace quill::resources
{
    /** One embedded file. */
    struct EmbeddedEntry
    {
        const unsigned char* data;   /**< The file's bytes (followed by one zero byte not counted in size). */
        int size;                    /**< Number of bytes. */
        const char* name;            /**< The file name without any folder. */
        int group;                   /**< Index of the group the entry belongs to. */
    };

    /** A view of a whole table, entries in table order. */
    struct EmbeddedTable
    {
        const EmbeddedEntry* entries = nullptr;
        int numEntries = 0;
    };

    /** The program's own table. */
    EmbeddedTable getEmbeddedTable() noexcept;
}
