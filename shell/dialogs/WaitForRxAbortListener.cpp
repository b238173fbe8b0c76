/*
 * Links a computation and its wait dialog in both directions: a click on Cancel marks the context
 * cancelled, and finished units move the bar.
 */
#include "shell/dialogs/WaitForRxAbortListener.h"
#include "shell/dialogs/WaitDialog.h"

namespace quill
{
    WaitForRxAbortListener::WaitForRxAbortListener (RenderContext* c) : context (c) {}
    WaitForRxAbortListener::~WaitForRxAbortListener() = default;

    void WaitForRxAbortListener::attach (WaitDialog* d, juce::int64 total)
    {
        dialog = d;
        totalUnits = total;
    }

    void WaitForRxAbortListener::abortRequested (bool& handled)
    {
        handled = true;

        if (context != nullptr)
            context->setCancelled();
    }

    void WaitForRxAbortListener::progressUnits (juce::int64 units)
    {
        if (dialog == nullptr)
            return;

        // The context reports the units finished since its last report; the bar shows the sum.
        doneUnits += units;
        // With 250 of 1000 units done the bar shows 0.25; an unknown total of 0 keeps it at 0 and
        // avoids the division.
        dialog->setProgress (totalUnits > 0 ? (double) doneUnits / (double) totalUnits : 0.0);

        // This short loop lets the bar repaint and a click on Cancel arrive during the
        // computation.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
            mm->runDispatchLoopUntil (2);
    }
}
