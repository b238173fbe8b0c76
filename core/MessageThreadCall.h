#pragma once

#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** Runs the function on the message thread and waits until it has run; on the message thread
        it runs at once. Unlike the class library's synchronous call, the wait can give up: while
        the function has not started, `giveUp` is asked every few milliseconds, and once it answers
        true the function is dropped (it never runs) and the answer is false. Once it started, the
        wait lasts until it ends, an exception included. False without a message manager or when
        the call could not be posted. */
    bool callOnMessageThread (std::function<void()> function, std::function<bool()> giveUp = {});

    /** The same for a worker thread: gives up when the caller is asked to exit (null: never). */
    bool callOnMessageThread (juce::Thread* caller, std::function<void()> function);
}
