#pragma once

#include "shell/dialogs/WaitDialogListener.h"
#include "foundation/RenderContext.h"

namespace quill
{
    class WaitDialog;

    /** Turns a wait dialog's "Cancel" into the cancellation of a computation and its progress
        reports into the dialog's bar. Install it as the computation's render-context progress
        listener and as the wait dialog's listener; the computation runs on the message thread.
    */
    class WaitForRxAbortListener : public WaitDialogListener,
                                   public IRenderProgressListener
    {
    public:
        /** Cancels `context` (not owned) when the user aborts. */
        explicit WaitForRxAbortListener (RenderContext* context);
        ~WaitForRxAbortListener() override;

        /** The dialog whose bar follows the progress (not owned; null detaches) and the number of
            units that makes the whole computation. */
        void attach (WaitDialog* dialog, juce::int64 totalUnits);

        /** Reports the request handled, so the dialog stays until the computation stops, and marks
            the context cancelled. */
        void abortRequested (bool& handled) override;

        /** Adds the finished units and, with a dialog attached, shows done / total and lets messages
            run for 2 ms; nothing without a dialog. */
        void progressUnits (juce::int64 units) override;

        juce::int64 getDoneUnits() const noexcept      { return doneUnits; }

    private:
        RenderContext* context;
        WaitDialog* dialog = nullptr;
        juce::int64 totalUnits = 0, doneUnits = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitForRxAbortListener)
    };
}
