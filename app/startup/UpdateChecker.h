#pragma once

#include "base/Singleton.h"
#include "base/QuillJuce.h"

namespace quill
{
    /** What the update site says: the latest version and its description. */
    struct UpdateInfo
    {
        bool hasRoot = false, hasVersion = false;
        juce::String version, description;

        /** Reads the site's XML text: the root's "version" and "description" children, trimmed. */
        static UpdateInfo parse (const juce::String& text);
    };

    /** Asks the update site whether a newer version exists: at start-up at most once in 7 days,
        and from the "Check for updates" command. All state is in the settings. The site's address
        is the setting "updatechecker.site" (scheme included, empty: no site, nothing is asked).
        Message thread; the fetch waits at most a few seconds for the connection. */
    class UpdateChecker : public Singleton<UpdateChecker>
    {
    public:
        void checkForUpdatesAtStartup();
        void checkForUpdatesNow();

        bool isEnabled() const;
        /** Switching on forgets "Remind me later" and the skipped version. */
        void setEnabled (bool enabled);

        /** The text of the version file; empty when there is no site or it does not answer. */
        juce::String fetchVersionInformation() const;

        /** Shows the offer of a newer version; the toggle only for the automatic check. */
        void showDialog (const UpdateInfo& info, bool withToggle);

        /** The clock (tests move it). */
        void setClock (std::function<juce::Time()> c)    { clock = std::move (c); }

        static constexpr const char* versionFilePath = "/QuillmontVersionInfoXML.txt";
        static constexpr int connectionTimeoutMs = 5000;
        static constexpr double throttleDays = 7.0;

    private:
        juce::Time now() const                          { return clock ? clock() : juce::Time::getCurrentTime(); }
        std::function<juce::Time()> clock;
    };

    /** The offer: a title, the description when there is one, three buttons and the toggle. */
    class UpdateCheckerDialog : public juce::Component
    {
    public:
        enum Choice { none, visit, remindLater, skip };

        UpdateCheckerDialog (const UpdateInfo& info, bool withToggle);
        void resized() override;

        Choice getChoice() const noexcept               { return choice; }
        bool isToggleOn() const                         { return toggle.getToggleState(); }

        juce::TextButton& getButton (int index)         { return *buttons[index]; }
        juce::ToggleButton& getToggle()                 { return toggle; }

        /** Called when a button was chosen, before the dialog ends. */
        std::function<void()> onChoice;

    private:
        juce::Label title, description;
        juce::OwnedArray<juce::TextButton> buttons;
        juce::ToggleButton toggle;
        Choice choice = none;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckerDialog)
    };
}
