#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class QuillContentComponent;

    /** Files named on the command line or by a later start of the program: the application object
        keeps the texts that arrive before start-up has finished and hands them over once the main
        window exists; later ones are opened at once. Message thread. */
    class CommandLineFiles
    {
    public:
        explicit CommandLineFiles (QuillContentComponent& content) : content (content) {}

        /** Opens one file text (surrounding double quotes dropped): a project, or an image of a
            type the open dialogs list (extension compared ignoring case). True when the text named
            a file that could be handled. */
        bool openFileFromCommandLine (const juce::String& text, bool several);

        /** Keeps a text until openPendingFiles. */
        void addPendingFile (const juce::String& text)      { pending.add (text); }
        const juce::StringArray& getPendingFiles() const noexcept  { return pending; }

        /** Opens the kept texts in order and empties the list; true when one was handled. */
        bool openPendingFiles();

        /** Before a command-line image is added: true when nothing more is to be done. An image
            opened from the command line before is reloaded; with other images the user chooses
            between a new project and adding. */
        bool askReplaceOrAdd (const juce::String& path, bool several);

    private:
        QuillContentComponent& content;
        juce::StringArray pending;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandLineFiles)
    };
}
