/*
 * Carries calls from the document up to the shell installed at that moment, later on the message
 * thread or at once for errors, with a plain box as the fallback for errors.
 */
#include "document/DocumentShell.h"
#include "foundation/MessageBoxes.h"

namespace quill
{
    void postToDocumentShell (std::function<void (IDocumentShell&)> call)
    {
        juce::MessageManager::callAsync ([call = std::move (call)]
        {
            // The slot is read when the message runs, so a shell removed after posting is not
            // called.
            if (auto* shell = DocumentShell::get())
                call (*shell);
        });
    }

    void reportDocumentError (int severity, int code, const juce::String& message)
    {
        if (auto* shell = DocumentShell::get())
        {
            shell->reportError (severity, code, message);
            return;
        }

        showPlainDocumentError (code, message);
    }

    void showPlainDocumentError (int code, const juce::String& message)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                        TRANS (message) + "\n\n" + TRANS ("Error:#") + juce::String (code));
    }
}
