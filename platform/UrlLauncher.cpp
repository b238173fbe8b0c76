#include "platform/UrlLauncher.h"

namespace quill::platform
{
    namespace
    {
        bool launch (const juce::String& address)
        {
            if (auto* opener = InstalledWebPageOpener::get())
                return (*opener) (address);
            juce::ChildProcess process;
            return process.start (juce::StringArray { "xdg-open", address }, 0);
        }
    }

    bool openWebPage (const juce::String& address)
    {
        const auto trimmed = address.trim();
        if (! (trimmed.startsWithIgnoreCase ("https://") || trimmed.startsWithIgnoreCase ("http://"))
            || trimmed.containsAnyOf ("\r\n"))
            return false;
        return launch (trimmed);
    }

    bool openFolder (const juce::File& folder)
    {
        if (! folder.isDirectory())
            return false;
        // The escaped address: no character of the path can read as an option or a second argument.
        return launch (juce::URL (folder).toString (false));
    }
}
