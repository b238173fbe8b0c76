#pragma once

#include "foundation/DialogService.h"
#include <deque>
#include <functional>
#include <vector>

namespace quill::test
{
    /** A dialog service for tests: every call is recorded, and answered from a queue of scripted answers
        (an empty queue answers cancel: 0, false, no file). */
    class ScriptedDialogService : public DialogService
    {
    public:
        enum class Kind { messageBox, yesNoCancel, okCancel, askForText, chooseFile, dialog, window, yesNoCancelWithCheckBox, chooseFileToSave, chooseFolder, choice };

        /** One recorded call. */
        struct Call
        {
            Kind kind;
            juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
            juce::String title, message;
            juce::StringArray buttons;       /**< Button texts in order; for askForText the label first. */
            juce::String text;               /**< askForText: the text handed in; choosers: the pattern. */
            juce::File location;             /**< Choosers: the initial location. */
            juce::Component* parent = nullptr;   /**< Boxes: the parent; dialog and window: the content. */
            bool warnAboutOverwriting = false;   /**< chooseFileToSave: whether it would ask before overwriting. */
        };

        /** One scripted answer. */
        struct Answer
        {
            int result = 0;                  /**< The box's result (bools: non-zero is true). */
            juce::String text;               /**< askForText: the new text. */
            juce::File file;                 /**< Choosers: the picked file. */
            std::function<void()> action;    /**< Run before answering (may inspect the screen). */
            bool showDialog = false;         /**< dialog and window: run the real window instead of answering. */
            int checkBox = -1;               /**< The check box of a box that has one: 1 ticked, 0 not, -1 as it was. */
        };

        void addAnswer (Answer answer)       { answers.push_back (std::move (answer)); }
        void addAnswer (int result)          { Answer a; a.result = result; addAnswer (std::move (a)); }
        /** A chooser's answer: the file picked. */
        void addFileAnswer (const juce::File& file)  { Answer a; a.result = 1; a.file = file; addAnswer (std::move (a)); }

        const std::vector<Call>& getCalls() const noexcept  { return calls; }
        void clear()                                        { calls.clear(); answers.clear(); }

        void showMessageBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                             const juce::String&, juce::Component*) override;
        int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                                const juce::String&, const juce::String&, juce::Component*) override;
        /** Recorded with the check box text as `text` and "ticked"/"disabled" markers in the buttons' tail. */
        int showYesNoCancelBoxWithCheckBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                                            const juce::String&, bool&, bool, const juce::String&, const juce::String&,
                                            const juce::String&, juce::Component*) override;
        /** Answers the scripted result as the pressed button's index (-1: closed). */
        int showChoiceBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                           const juce::StringArray&, juce::Component*) override;
        bool showOkCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                              const juce::String&, juce::Component*) override;
        bool askForText (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         juce::String&, juce::Component*) override;
        bool chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, juce::File&) override;
        /** Recorded as a chooseFile call with the preselected entry's description as `message`. */
        bool chooseFileToOpenFromTypes (const juce::String&, const juce::File&, const FileTypeFilterList&, int, juce::File&) override;
        /** Recorded with the filter description as `message`; answers the scripted file as it stands. */
        bool chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, const juce::String&,
                               bool, juce::File&) override;
        /** Recorded with the initial location; answers the scripted file as it stands. */
        bool chooseFolder (const juce::String&, const juce::File&, juce::File&) override;
        int runModalDialog (juce::DialogWindow::LaunchOptions&) override;
        int runModalWindow (juce::Component&, const juce::String&, juce::Component*) override;

    private:
        Answer next();

        std::vector<Call> calls;
        std::deque<Answer> answers;
    };
}
