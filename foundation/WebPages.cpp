/*
 * Opens web pages and folders through the platform's opener, and turns a failed start into a log
 * entry, a warning box and a false result.
 */
#include "foundation/WebPages.h"
#include "foundation/MessageBoxes.h"
#include "platform/UrlLauncher.h"
#include "core/Log.h"

namespace quill
{
    bool showWebPage (const juce::String& address)
    {
        if (platform::openWebPage (address))
            return true;
        writeToLog ("The web page " + address + " could not be opened");
        // The log keeps the address exactly as passed, while the box trims the white space around
        // it.
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                        TRANS ("No web browser could be started to show this page:") + "\n" + address.trim());
        return false;
    }

    bool showFolder (const juce::File& folder)
    {
        if (platform::openFolder (folder))
            return true;
        writeToLog ("The folder " + folder.getFullPathName() + " could not be shown");
        showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                        TRANS ("The folder could not be shown:") + "\n" + folder.getFullPathName());
        return false;
    }
}
