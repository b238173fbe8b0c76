#include "ui/stylebrowser/DoubleClickTimer.h"

namespace quill
{
    DoubleClickTimer::DoubleClickTimer (Target* t, void* i) : target (t), item (i)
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
            target->singleClicked (item);
    }
}
