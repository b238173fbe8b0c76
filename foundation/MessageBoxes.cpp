/*
 * Turns each request for a box into a call on the dialog service, filling empty button texts and
 * choosing the parent component on the way. The entry points check the calling thread before they
 * touch the service. A plain message needs no result, so it can be posted for later, while a
 * question must return its answer at once and so falls back to cancel.
 */
#include "foundation/MessageBoxes.h"
#include "foundation/DialogService.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // TRANS gives back its key when it finds no translation, so the English fallback still
        // labels the button.
        juce::String orDefault (const juce::String& text, const char* fallback)
        {
            return text.isNotEmpty() ? text : TRANS (fallback);
        }

        // The manager is looked up without creating one. Before it exists, or after it is gone,
        // the answer is false, so messages are posted and questions are cancelled.
        bool onMessageThread()
        {
            auto* mm = juce::MessageManager::getInstanceWithoutCreating();
            return mm != nullptr && mm->isThisTheMessageThread();
        }

        void logUnansweredQuestion (const juce::String& title, const juce::String& message)
        {
            writeToLog ("question asked off the message thread, answered with cancel: " + title + ": " + message);
        }
    }

    void showMessageBoxWithParent (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, juce::Component* parent)
    {
        const auto button = orDefault (buttonText, "OK");

        if (! onMessageThread())
        {
            // The parent may be deleted before the posted call runs; the safe pointer then reads
            // as null instead of dangling.
            juce::Component::SafePointer<juce::Component> safeParent (parent);
            // Remembers whether a parent was given, because a null pointer inside the callback
            // could also mean that the parent has since been deleted. In that case null is passed
            // on and the main window does not take its place.
            const bool hadParent = parent != nullptr;

            // Capturing by value copies the texts behind the reference parameters, which may no
            // longer exist when the callback runs.
            juce::MessageManager::callAsync ([=]
            {
                auto* p = hadParent ? safeParent.getComponent() : getMainWindow();
                getDialogService().showMessageBox (icon, title, message, button, p);
            });
            return;
        }

        getDialogService().showMessageBox (icon, title, message, button, parent != nullptr ? parent : getMainWindow());
    }

    void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         const juce::String& buttonText)
    {
        showMessageBoxWithParent (icon, title, message, buttonText, nullptr);
    }

    int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const juce::String& yesText, const juce::String& noText, const juce::String& cancelText)
    {
        if (! onMessageThread())
        {
            logUnansweredQuestion (title, message);
            // 0 is the cancel answer; 2 would tell the caller that the user had chosen No.
            return 0;
        }

        return getDialogService().showYesNoCancelBox (icon, title, message, orDefault (yesText, "Yes"),
                                                      orDefault (noText, "No"), orDefault (cancelText, "Cancel"),
                                                      getMainWindow());
    }

    bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                          const juce::String& okText, const juce::String& cancelText)
    {
        if (! onMessageThread())
        {
            logUnansweredQuestion (title, message);
            return false;
        }

        return getDialogService().showOkCancelBox (icon, title, message, orDefault (okText, "OK"),
                                                   orDefault (cancelText, "Cancel"), getMainWindow());
    }

    bool askForText (const juce::String& title, const juce::String& label, juce::String& text)
    {
        if (! onMessageThread())
        {
            // The label takes the message's place in the log line, as this box has no message.
            logUnansweredQuestion (title, label);
            return false;
        }

        return getDialogService().askForText (title, label, TRANS ("OK"), TRANS ("Cancel"), text, getMainWindow());
    }
}
