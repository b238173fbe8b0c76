/*
 * Each override returns at once with a fixed value and draws nothing, so code that asks the user
 * something runs on without an event loop. Out-parameters are left untouched, so a caller must
 * look at the returned value before it uses the text or file it passed in. The struct adds no
 * state of its own; a fuzz target keeps one static object and installs it through
 * ScopedDialogService.
 */
#pragma once

// A dialog service that answers every box with cancel, for readers that show boxes or ask for
// files: nobody answers boxes while fuzzing.
#include "foundation/DialogService.h"

namespace quill::fuzz
{
    struct SilentDialogs : quill::DialogService
    {
        void showMessageBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                             const juce::String&, juce::Component*) override {}
        int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                                const juce::String&, const juce::String&, juce::Component*) override { return 0; }
        bool showOkCancelBox (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                              const juce::String&, juce::Component*) override { return false; }
        // -1 and not 0, since 0 would be the index of the first entry in the array of choices.
        int showChoiceBox (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                           const juce::StringArray&, juce::Component*) override { return -1; }
        bool askForText (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         juce::String&, juce::Component*) override { return false; }
        bool chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, juce::File&) override { return false; }
        int runModalDialog (juce::DialogWindow::LaunchOptions&) override { return 0; }
        int runModalWindow (juce::Component&, const juce::String&, juce::Component*) override { return 0; }
    };
}
