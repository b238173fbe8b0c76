#pragma once

#include "platform/QuillJuce.h"
#include <functional>

namespace quill
{
    /** Runs the function on the message thread and waits until it has run; on the message thread
        it runs at once. Unlike the class library's synchronous call, the wait gives up when the
        calling thread is asked to exit before the function started: the function is then dropped
        (it never runs) and the answer is false. Once it started, the wait lasts until it ends.
        False without a message manager. */
    bool callOnMessageThread (juce::Thread* caller, std::function<void()> function);
}
