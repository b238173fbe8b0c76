#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The legal statement ("Accept" / "Quit") and the release notes ("OK") in one window of
        600 x 450; one page is visible at a time. */
    class EULAWindow : public juce::Component
    {
    public:
        /** Result codes of the window: 0 quit (or closed), 2 accepted or confirmed. */
        enum { resultQuit = 0, resultAccepted = 2 };

        EULAWindow (const juce::String& agreementText, const juce::String& releaseNotesText);
        ~EULAWindow() override;

        void showAgreement();
        void showReleaseNotes();
        bool isAgreementShown() const;
        bool hasReleaseNotes() const noexcept           { return notesText.isNotEmpty(); }

        void resized() override;

        /** The pages' buttons, for tests. */
        juce::Button* findButton (const juce::String& text);

        /** The texts built into the program ("EULA.txt", "Release notes.txt"); empty when missing. */
        static juce::String loadBuiltInText (const juce::String& name);

    private:
        struct Page : juce::Component
        {
            Page (const juce::String& title, const juce::String& text);
            void resized() override;
            juce::Label title;
            juce::TextEditor editor;
            juce::OwnedArray<juce::TextButton> buttons;
        };

        void endWith (int result);

        juce::String notesText;
        Page agreementPage, notesPage;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EULAWindow)
    };

    /** Shows the legal statement until it is accepted, and the release notes once for each newer
        version (or always, with force: the menu command). `quit` becomes true only when the user
        quit or closed the legal statement; closing the release notes never quits. */
    void showReleaseNotesAndAgreement (bool& quit, bool force);

    /** The same with the texts given (tests). */
    void showReleaseNotesAndAgreement (bool& quit, bool force, const juce::String& agreementText,
                                       const juce::String& releaseNotesText);

    /** Lets the next start-up call show the window again (tests: a new run). */
    void resetReleaseNotesShownFlag();
}
