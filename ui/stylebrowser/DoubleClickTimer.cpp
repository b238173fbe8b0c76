/*
 * Waits once for 400 ms from construction, then hands the stored item to the target's
 * activateStyle(); cancel() stops the wait and sets a flag that the callback checks as well.
 */
#include "ui/stylebrowser/DoubleClickTimer.h"
#include "ui/stylebrowser/IActivateStyleEventSource.h"

namespace quill
{
    DoubleClickTimer::DoubleClickTimer (IActivateStyleEventSource* t, IStyleFactoryProvider* i) : target (t), item (i)
    {
        startTimer (intervalMs);
    }

    DoubleClickTimer::~DoubleClickTimer()
    {
        stopTimer();
    }

    void DoubleClickTimer::cancel()
    {
        cancelled = true;
        stopTimer();
    }

    void DoubleClickTimer::timerCallback()
    {
        stopTimer();

        if (! cancelled && target != nullptr)
            target->activateStyle (item);
    }
}
