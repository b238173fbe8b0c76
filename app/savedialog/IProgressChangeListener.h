#pragma once

#include "base/QuillJuce.h"
#include <memory>

namespace quill
{
    class XImage;

    /** The reports of a running batch (or of a render for output): progress, log lines and the end.
        They arrive on the batch and render threads; an implementation that touches components
        carries them to the message thread. Every operation does nothing unless overridden. */
    class IProgressChangeListener
    {
    public:
        virtual ~IProgressChangeListener() = default;

        /** Render progress of the current file, 0 to 1. */
        virtual void fileProgressChanged (double progress)          { juce::ignoreUnused (progress); }
        /** The 1-based position of the file just finished. */
        virtual void overallProgressChanged (double filesDone)      { juce::ignoreUnused (filesDone); }
        /** A log line "Processing: " followed by the text. */
        virtual void logProcessing (const juce::String& text)       { juce::ignoreUnused (text); }
        /** A log line with the text unchanged. */
        virtual void logStatus (const juce::String& text)           { juce::ignoreUnused (text); }
        /** A log line "Created: " followed by the path. */
        virtual void logCreated (const juce::String& path)          { juce::ignoreUnused (path); }
        /** A log line "An error occurred: " followed by the code. */
        virtual void logError (int code)                            { juce::ignoreUnused (code); }
        /** The batch (or render) ran to its end. */
        virtual void batchCompleted() {}
        /** The batch was aborted. */
        virtual void batchAborted() {}
        /** The number of files in the batch. */
        virtual void setTotalCount (double count)                   { juce::ignoreUnused (count); }
        /** The result just rendered; the listener owns it. */
        virtual void showResultImage (std::unique_ptr<XImage> image) { juce::ignoreUnused (image); }
    };
}
