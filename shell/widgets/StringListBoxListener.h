#pragma once

namespace quill
{
    class StringListBox;

    /** Told when the selected rows of a StringListBox change. */
    class StringListBoxListener
    {
    public:
        virtual ~StringListBoxListener() = default;

        /** The selection of the list box changed. */
        virtual void selectionChanged (StringListBox&) {}
    };
}
