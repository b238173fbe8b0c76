#pragma once

#include "base/QuillJuce.h"
#include <stdexcept>

namespace quill
{
    /** The one memory error that reaches callers: the image cache could not provide the memory
        or disk space an image needs. Carries the user-facing message and where it was raised. */
    class ImageCacheException : public std::runtime_error
    {
    public:
        ImageCacheException (const juce::String& message, const juce::String& sourceName, int lineNumber)
            : std::runtime_error (message.toStdString()), text (message), source (sourceName), line (lineNumber) {}

        /** The message shown to the user. */
        const juce::String& getMessage() const noexcept    { return text; }
        /** The name of the code that raised it. */
        const juce::String& getSourceName() const noexcept { return source; }
        /** The line it was raised at. */
        int getLineNumber() const noexcept                 { return line; }

        /** The message for an image whose pixel memory cannot be had. */
        static juce::String notEnoughMemoryToHandleImage()
        {
            return "Not enough memory to handle this image.\n\n" + memoryFixes();
        }

        /** The message for an area that cannot be stored in the cache. */
        static juce::String notEnoughMemoryToCalculateImage()
        {
            return "Not enough memory to calculate this image.\n\n" + memoryFixes();
        }

        /** The numbered fixes that end the memory messages. */
        static juce::String memoryFixes()
        {
            return "1. Try quitting other applications.\n"
                   "2. Save your project, then try to restart Quillmont.\n"
                   "3. Try using a smaller image.\n"
                   "4. Try simplifying the style.\n\n"
                   "The render will now abort.";
        }

    private:
        juce::String text, source;
        int line;
    };
}
