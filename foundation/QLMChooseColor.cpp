/*
 * Hands a colour request to the installed chooser, or logs that there is none.
 */
#include "foundation/QLMChooseColor.h"
#include "core/Log.h"

namespace quill
{
    bool QLMChooseColor::runModal (juce::Colour& colour)
    {
        auto* chooser = Chooser::get();
        // Calling an empty std::function would throw.
        if (chooser == nullptr || ! *chooser)
        {
            writeToLog ("QLMChooseColor::runModal: no colour chooser is installed");
            return false;
        }
        return (*chooser) (colour);
    }
}
