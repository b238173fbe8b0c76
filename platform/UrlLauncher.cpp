#include "platform/UrlLauncher.h"

namespace quill::platform
{
    bool openWebPage (const juce::String& address)
    {
        const auto trimmed = address.trim();
        if (! (trimmed.startsWithIgnoreCase ("https://") || trimmed.startsWithIgnoreCase ("http://"))
            || trimmed.containsAnyOf ("\r\n"))
            return false;
        if (auto* opener = InstalledWebPageOpener::get())
            return (*opener) (trimmed);
        juce::ChildProcess process;
        return process.start (juce::StringArray { "xdg-open", trimmed }, 0);
    }
}
