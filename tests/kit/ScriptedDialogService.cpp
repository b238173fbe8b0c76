/*
 * Plays the user's part in tests of code that opens dialogs. Each method follows the same path: it
 * records the call, takes the next scripted answer through next() and turns that into its own
 * return value and output arguments. Answers are matched to calls purely by order, whatever the
 * kind of dialog, so a script has to list them in the order the dialogs appear. Nothing is shown
 * on screen unless the answer for a dialog or window asks for the real one.
 */
#include "tests/kit/ScriptedDialogService.h"

namespace quill::test
{
    ScriptedDialogService::Answer ScriptedDialogService::next()
    {
        // The default answer has result 0, no file and an untouched check box, which the callers
        // below turn into a cancel.
        if (answers.empty())
            return {};

        // Removed from the queue before its action runs, so an action may add answers or open
        // another dialog. With A and B queued, a box opened by A's action gets B, not A again.
        auto a = std::move (answers.front());
        answers.pop_front();

        // The caller has already recorded its call, so the action finds it as the newest entry in
        // getCalls().
        if (a.action)
            a.action();

        return a;
    }

    void ScriptedDialogService::showMessageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                const juce::String& message, const juce::String& buttonText,
                                                juce::Component* parent)
    {
        calls.push_back ({ Kind::messageBox, icon, title, message, { buttonText }, {}, {}, parent });
        // The result is dropped, but an answer is still used up: a script for a message box
        // followed by a question needs two entries, or the question falls back to cancel.
        next();
    }

    int ScriptedDialogService::showYesNoCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                   const juce::String& message, const juce::String& yesText,
                                                   const juce::String& noText, const juce::String& cancelText,
                                                   juce::Component* parent)
    {
        calls.push_back ({ Kind::yesNoCancel, icon, title, message, { yesText, noText, cancelText }, {}, {}, parent });
        // Passed on as scripted, with no check that it matches one of the buttons.
        return next().result;
    }

    int ScriptedDialogService::showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                               const juce::String& message, const juce::String& checkBoxText,
                                                               bool& ticked, bool checkBoxEnabled, const juce::String& yesText,
                                                               const juce::String& noText, const juce::String& cancelText,
                                                               juce::Component* parent)
    {
        // The state handed in is noted before the answer can change it. A ticked, enabled box
        // gives yes, no, cancel, "ticked", "enabled", so the markers are at indexes 3 and 4.
        juce::StringArray buttons { yesText, noText, cancelText, ticked ? "ticked" : "unticked", checkBoxEnabled ? "enabled" : "disabled" };
        calls.push_back ({ Kind::yesNoCancelWithCheckBox, icon, title, message, buttons, checkBoxText, {}, parent });
        auto answer = next();

        // A disabled box keeps its state whatever the script says, as a user could not click it.
        // The tick is applied independently of the button, so it changes on a cancel too.
        if (answer.checkBox >= 0 && checkBoxEnabled)
            ticked = answer.checkBox == 1;

        return answer.result;
    }

    bool ScriptedDialogService::showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                 const juce::String& message, const juce::String& okText,
                                                 const juce::String& cancelText, juce::Component* parent)
    {
        calls.push_back ({ Kind::okCancel, icon, title, message, { okText, cancelText }, {}, {}, parent });
        // Any non-zero result counts as OK, -1 included.
        return next().result != 0;
    }

    int ScriptedDialogService::showChoiceBox (juce::MessageBoxIconType icon, const juce::String& title,
                                              const juce::String& message, const juce::StringArray& buttons,
                                              juce::Component* parent)
    {
        calls.push_back ({ Kind::choice, icon, title, message, buttons, {}, {}, parent });
        return next().result;
    }

    bool ScriptedDialogService::askForText (const juce::String& title, const juce::String& label,
                                            const juce::String& okText, const juce::String& cancelText,
                                            juce::String& text, juce::Component* parent)
    {
        calls.push_back ({ Kind::askForText, juce::MessageBoxIconType::NoIcon, title, {},
                           { label, okText, cancelText }, text, {}, parent });
        auto a = next();

        // On cancel the caller's text stays as it was. An accepted answer without text is
        // different: it returns true and empties the string.
        if (a.result == 0)
            return false;

        text = a.text;
        return true;
    }

    bool ScriptedDialogService::chooseFileToOpen (const juce::String& title, const juce::File& initialLocation,
                                                  const juce::String& filePatterns, juce::File& result)
    {
        calls.push_back ({ Kind::chooseFile, juce::MessageBoxIconType::NoIcon, title, {}, {}, filePatterns,
                           initialLocation, nullptr });
        auto a = next();

        // A file is needed as well as a non-zero result, so a plain addAnswer (1) acts as a cancel
        // here; addFileAnswer sets both. On cancel, result is left alone. Whether the file exists
        // is not checked.
        if (a.result == 0 || a.file == juce::File())
            return false;

        result = a.file;
        return true;
    }

    bool ScriptedDialogService::chooseFileToOpenFromTypes (const juce::String& title, const juce::File& initialLocation,
                                                           const FileTypeFilterList& types, int preselected, juce::File& result)
    {
        // An index outside the list, such as -1 for no preselection, is recorded as an empty
        // message instead of reading past the entries.
        const auto preselectedText = juce::isPositiveAndBelow (preselected, types.size()) ? types[preselected].description : juce::String();
        calls.push_back ({ Kind::chooseFile, juce::MessageBoxIconType::NoIcon, title, preselectedText, {},
                           types.getFilterString (true), initialLocation, nullptr });
        auto a = next();

        if (a.result == 0 || a.file == juce::File())
            return false;

        result = a.file;
        return true;
    }

    bool ScriptedDialogService::chooseFileToSave (const juce::String& title, const juce::File& initialLocation,
                                                  const juce::String& filterDescription, const juce::String& filePatterns,
                                                  bool warnAboutOverwriting, juce::File& result)
    {
        Call call { Kind::chooseFileToSave, juce::MessageBoxIconType::NoIcon, title, filterDescription, {}, filePatterns,
                    initialLocation, nullptr };
        // Set by name because it is the last field, after the ones listed above, and before
        // push_back, which stores a copy.
        call.warnAboutOverwriting = warnAboutOverwriting;
        calls.push_back (call);
        auto a = next();

        if (a.result == 0 || a.file == juce::File())
            return false;

        // An existing file is handed back without any question; a test sees from the recorded flag
        // whether one would have been asked.
        result = a.file;
        return true;
    }

    bool ScriptedDialogService::chooseFolder (const juce::String& title, const juce::File& initialLocation, juce::File& result)
    {
        calls.push_back ({ Kind::chooseFolder, juce::MessageBoxIconType::NoIcon, title, {}, {}, {}, initialLocation, nullptr });
        auto a = next();

        if (a.result == 0 || a.file == juce::File())
            return false;

        result = a.file;
        return true;
    }

    int ScriptedDialogService::runModalDialog (juce::DialogWindow::LaunchOptions& options)
    {
        // The content is recorded as a bare pointer, good for use only while that component lives.
        calls.push_back ({ Kind::dialog, juce::MessageBoxIconType::NoIcon, options.dialogTitle, {}, {}, {}, {},
                           options.content.get() });
        auto a = next();
        // With showDialog the scripted result is ignored and the real dialog's exit value is
        // returned. The answer's action has already run by then, so one that is to work on the
        // open dialog must post its work to the message loop.
        return a.showDialog ? options.runModal() : a.result;
    }

    int ScriptedDialogService::runModalWindow (juce::Component& window, const juce::String& title, juce::Component* content)
    {
        calls.push_back ({ Kind::window, juce::MessageBoxIconType::NoIcon, title, {}, {}, {}, {}, content });
        auto a = next();

        // Without showDialog the window is never made visible here, and the scripted result stands
        // for its exit value.
        if (! a.showDialog)
            return a.result;

        window.setVisible (true);
        // Blocks until the window's modal state ends, so something in the test has to end it.
        return window.runModalLoop();
    }
}
