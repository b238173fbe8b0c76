/*
 * Words each failure twice: the log line names the path, the recorded problem leaves it out.
 */
#include "foundation/ImageFileProblems.h"
#include "foundation/ImageFile.h"
#include "core/Log.h"

namespace quill::imagefiles
{
    void logFailure (const juce::String& path, const juce::String& reason, const juce::String& problem)
    {
        writeToLog ("Cannot load image file \"" + path + "\": " + reason);
        // The user's words come first: "it is cut short" with the reason "the GIF header is
        // incomplete" gives "it is cut short (the GIF header is incomplete)".
        setLastImageFileProblem (problem.isNotEmpty() ? problem + " (" + reason + ")" : reason);
    }

    void logSaveFailure (const juce::String& path, const juce::String& reason)
    {
        writeToLog ("Cannot save image file \"" + path + "\": " + reason);
        setLastImageFileProblem ("it cannot be written (" + reason + ")");
    }
}
