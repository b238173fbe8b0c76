#include "platform/UrlLauncher.h"

namespace quill::platform
{
    namespace
    {
        // xdg-open ends at once with a non-zero code when it cannot start anything (exit code 3
        // or 4), and a program that cannot be started at all ends the child the same way. One
        // that is still running after this long has found something to show the page with.
        constexpr int settleMilliseconds = 2000;

        bool launch (const juce::String& target)
        {
            if (auto* opener = InstalledWebPageOpener::get())
                return (*opener) (target);

            const auto* program = InstalledOpenerProgram::get();
            juce::ChildProcess process;
            if (! process.start (juce::StringArray { program != nullptr ? *program : juce::String ("xdg-open"), target }, 0))
                return false;
            if (! process.waitForProcessToFinish (settleMilliseconds))
                return true;
            return process.getExitCode() == 0;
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
        // A full path starts with '/', so xdg-open never takes it for an option.
        if (! folder.isDirectory())
            return false;
        return launch (folder.getFullPathName());
    }
}
