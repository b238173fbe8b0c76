#include "graph/RenderErrors.h"
#include "app/core/Log.h"

namespace quill
{
    namespace
    {
        juce::CriticalSection handlerLock;
        RenderErrors::Handler handler;
    }

    void RenderErrors::setUnhandledExceptionHandler (Handler newHandler)
    {
        const juce::ScopedLock sl (handlerLock);
        handler = std::move (newHandler);
    }

    void RenderErrors::passToHandler (const std::exception* exception, const juce::String& source, int line)
    {
        Handler h;

        {
            const juce::ScopedLock sl (handlerLock);
            h = handler;
        }

        if (h)
        {
            h (exception, source, line);
            return;
        }

        writeTraceToLog ("unhandled Exception detected");

        if (exception != nullptr)
            writeTraceToLog (juce::String (exception->what()));

        writeTraceToLog (source);
        writeTraceToLog (juce::String (line));
    }
}
