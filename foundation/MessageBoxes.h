#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    // Modal boxes over the main window, shown through the installed DialogService. Callers title
    // them, as a rule with the product name "Quillmont", and pass translated texts; an empty button
    // text means the translated "OK", "Yes", "No" or "Cancel". Icons: 0 none, 1 question, 2 warning,
    // 3 information.
    //
    // Boxes belong to the message thread. Called from any other thread, showMessageBox posts its box
    // to the message thread and returns at once; the questions cannot be answered there, so they
    // log the question and return the cancel answer.

    /** The product name that titles the program's boxes. */
    inline constexpr const char* productName = "Quillmont";

    /** One button; an empty button text means "OK". */
    void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         const juce::String& buttonText = {});

    /** The same over a given component; null means the main window. */
    void showMessageBoxWithParent (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                   const juce::String& buttonText, juce::Component* parent);

    /** 1 yes, 2 no, 0 cancel (also when the box is closed). */
    int showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const juce::String& yesText = {}, const juce::String& noText = {},
                            const juce::String& cancelText = {});

    /** True for OK. */
    bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                          const juce::String& okText = {}, const juce::String& cancelText = {});

    /** A box with the title, no message and no icon, one text editor named "key" labelled with the
        label and holding the text, and "OK" (Return) and "Cancel" (Escape). On OK the text receives
        the editor's content and the result is true; otherwise the text is unchanged. */
    bool askForText (const juce::String& title, const juce::String& label, juce::String& text);
}
