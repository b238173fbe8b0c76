#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <exception>
#include <functional>

namespace quill
{
    /** Where the render threads send exceptions that escape one turn of their work. The
        application installs its unhandled-exception handler; without one the exception is written
        to the trace log as the handler would: "unhandled Exception detected", the exception's text
        (when there is an exception object), the source and the line. The thread goes on either way.
    */
    struct RenderErrors
    {
        using Handler = std::function<void (const std::exception* exception, const juce::String& source, int line)>;

        /** The installed handler (none, or an empty function: the log lines). */
        struct UnhandledExceptionHandler : ServiceSlot<UnhandledExceptionHandler, Handler> {};

        /** Passes the exception (null when it was no std::exception) to the handler. */
        static void passToHandler (const std::exception* exception, const juce::String& source, int line);

        /** The source names the render threads report under. */
        static constexpr const char* executionSource = "RenderExecution";
        static constexpr const char* managerSource = "RenderManager";
    };
}
