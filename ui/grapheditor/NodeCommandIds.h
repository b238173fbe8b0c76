#pragma once

namespace quill
{
    /** The ids of a node's insert and replace menu items, which say what to do with the chosen
        entry: replace the filter (10000 + entry), insert before input j (1000000 + 10000 j + entry)
        or insert after output j at its link k (2000000 + 1000000 j + 10000 k + entry). A node
        offers at most 99 inputs, 99 outputs and 99 links per output. */
    struct NodeCommandId
    {
        enum Action { none, replace, insertBefore, insertAfter };

        Action action = none;
        int pin = 0;        ///< j: the input (insert before) or output (insert after)
        int link = 0;       ///< k: the link of the output (insert after)
        int entry = 0;      ///< the menu builder's item id

        static constexpr int replaceBase = 10000, insertBeforeBase = 1000000, insertAfterBase = 2000000;

        static constexpr int forReplace (int entry) noexcept                   { return replaceBase + entry; }
        static constexpr int forInsertBefore (int input, int entry) noexcept   { return insertBeforeBase + 10000 * input + entry; }
        static constexpr int forInsertAfter (int output, int link, int entry) noexcept
        {
            return insertAfterBase + 1000000 * output + 10000 * link + entry;
        }

        /** Decodes an id; ids below 10000 give `none`. */
        static constexpr NodeCommandId decode (int id) noexcept
        {
            NodeCommandId c;
            if (id < replaceBase)
                return c;
            if (id < insertBeforeBase)
            {
                c.action = replace;
                c.entry = id - replaceBase;
            }
            else if (id < insertAfterBase)
            {
                c.action = insertBefore;
                c.pin = (id - insertBeforeBase) / 10000;
                c.entry = (id - insertBeforeBase) % 10000;
            }
            else
            {
                c.action = insertAfter;
                c.pin = (id - insertAfterBase) / 1000000;
                c.link = ((id - insertAfterBase) % 1000000) / 10000;
                c.entry = (id - insertAfterBase) % 10000;
            }
            return c;
        }
    };
}
