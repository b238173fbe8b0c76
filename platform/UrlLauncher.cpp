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
        if (! (trimmed.startsWithIgnoreCase ("https://") || trimmed.startsWithIgnoreCase ("http://")))
            return false;
        // Well-formed only: a host right after the scheme, and no control character
        // anywhere (the text may come from a downloaded style file).
        const auto rest = trimmed.fromFirstOccurrenceOf ("://", false, false);
        if (rest.isEmpty() || ! juce::CharacterFunctions::isLetterOrDigit (rest[0]))
            return false;
        for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p == 0x7f)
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
