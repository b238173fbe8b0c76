/*
 * Sends an exception that escaped a render thread to the installed handler, or writes its text,
 * source and line to the trace log when no usable handler is set.
 */
#include "graph/RenderErrors.h"
#include "core/Log.h"

namespace quill
{
    void RenderErrors::passToHandler (const std::exception* exception, const juce::String& source, int line)
    {
        if (auto* h = UnhandledExceptionHandler::get(); h != nullptr && *h)
        {
            (*h) (exception, source, line);
            return;
        }

        writeTraceToLog ("unhandled Exception detected");

        if (exception != nullptr)
            writeTraceToLog (juce::String (exception->what()));

        writeTraceToLog (source);
        writeTraceToLog (juce::String (line));
    }
}
