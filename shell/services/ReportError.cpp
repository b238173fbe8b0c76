#include "shell/services/ReportError.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    juce::String makeErrorReportText (int severity, int code, const juce::String& message)
    {
        const auto severityLine = TRANS ("An error occurred\nSeverity: #%d\n").replace ("%d", juce::String (severity));
        return "\n" + severityLine + message + ".\n\n" + TRANS ("Error:#") + juce::String (code);
    }

    void reportError (int severity, const void*, int code, const juce::String& message)
    {
        // The message-box helper shows the box here on the message thread and posts it from others.
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, makeErrorReportText (severity, code, message),
                        TRANS ("OK"));
    }
}
