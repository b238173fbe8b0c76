#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class PublishStyleDialog;

    /** A page of the publish-style dialog: its controls sit in one content area inset by 5
        pixels; the dialog initialises every page once and applies them when it saves. */
    class PublishStyleTab : public juce::Component
    {
    public:
        explicit PublishStyleTab (PublishStyleDialog& owner);
        ~PublishStyleTab() override;

        virtual void initialise() {}
        /** Writes the page's choices into the graph. */
        virtual void apply() {}
        virtual void layoutContent() {}
        virtual juce::String getExplanationText() const = 0;
        virtual void tabSelected() {}

        void resized() override;
        juce::Component& getContentArea() noexcept  { return contentArea; }
        PublishStyleDialog& getDialog() const noexcept  { return dialog; }

    protected:
        PublishStyleDialog& dialog;
        juce::Component contentArea { "contentarea" };
    };

    /** The dialog's tabs: a change shows the page's explanation and tells the page. */
    class PublishStyleTabControl : public juce::TabbedComponent
    {
    public:
        explicit PublishStyleTabControl (PublishStyleDialog& owner);
        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    private:
        PublishStyleDialog& dialog;
    };

    /** A text editor whose text the page reads when it applies, so that a name typed without
        Return or a change of focus is not lost; Escape puts back the stored text. */
    class CommittingTextEditor : public juce::TextEditor, private juce::TextEditor::Listener
    {
    public:
        explicit CommittingTextEditor (const juce::String& name = {});
        /** Called with the field's text on Return, on focus loss and when the page applies. */
        std::function<void (const juce::String&)> onCommit;
        /** The text Escape puts back. */
        std::function<juce::String()> storedText;
        void commit()  { if (onCommit) onCommit (getText()); }

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override  { commit(); }
        void textEditorFocusLost (juce::TextEditor&) override         { commit(); }
        void textEditorEscapeKeyPressed (juce::TextEditor&) override
        {
            if (storedText)
                setText (storedText(), true);
        }
    };
}
