#pragma once

namespace quill
{
    /** Told when the user asks a wait dialog to abort ("Cancel"). A listener that sets `handled`
        keeps the dialog up until its owner closes it; otherwise the dialog hides. */
    class WaitDialogListener
    {
    public:
        virtual ~WaitDialogListener() = default;

        virtual void abortRequested (bool& handled) = 0;
    };
}
