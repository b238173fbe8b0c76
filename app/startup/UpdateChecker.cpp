/*
 * Asks the update site for a small XML version file, compares its version with the running one and
 * offers the user a choice. Both checks stamp the time, fetch, parse and compare. The start-up
 * check first applies the on/off setting and the waiting time, and later honours an earlier
 * "remind me later" or "skip"; the manual check ignores all of these. The dialog reports its
 * choice through a callback before it closes, and showDialog() then stores it in the settings that
 * the next start-up check reads.
 */
#include "app/startup/UpdateChecker.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "shell/VersionText.h"
#include "app/startup/InstallHelpers.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "foundation/MessageFormat.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/WebPages.h"
#include "io/XmlReader.h"

namespace quill
{
    namespace
    {
        constexpr const char* enabledKey = "updatechecker.enabled";
        constexpr const char* lastCheckKey = "updatechecker.lastcheckdate";
        constexpr const char* remindKey = "updatechecker.remindlater.value";
        constexpr const char* skipKey = "updatechecker.skipedversion.value";
        constexpr const char* siteKey = "updatechecker.site";

        /** Dotted numbers only ("3.1", "3.0.5000"): anything else from the site is no version. */
        bool isDottedVersion (const juce::String& text)
        {
            if (text.isEmpty() || text.length() > 40)
                return false;
            // The isEmpty() test is needed because containsOnly() accepts an empty string.
            // "3.0.5000" passes, "3.1b" and "3..1" fail.
            for (const auto& part : juce::StringArray::fromTokens (text, ".", {}))
                if (part.isEmpty() || ! part.containsOnly ("0123456789"))
                    return false;
            return ! text.startsWith (".") && ! text.endsWith (".") && ! text.contains ("..");
        }

        // The month is the class library's, counted from 0: 15 January 2026 becomes "2026/0/15".
        // parseDate() reads the same form, so the two must change together.
        juce::String formatDate (const juce::Time& t)
        {
            return juce::String (t.getYear()) + "/" + juce::String (t.getMonth()) + "/" + juce::String (t.getDayOfMonth());
        }

        std::optional<juce::Time> parseDate (const juce::String& text)
        {
            const auto parts = juce::StringArray::fromTokens (text, "/", {});
            if (parts.size() != 3)
                return std::nullopt;
            for (const auto& p : parts)
                if (p.isEmpty() || ! p.containsOnly ("0123456789"))
                    return std::nullopt;
            const int year = parts[0].getIntValue(), month = parts[1].getIntValue(), day = parts[2].getIntValue();
            // Months run from 0 to 11; the digit test above has already ruled out negative
            // numbers.
            if (month > 11 || day < 1 || day > 31)
                return std::nullopt;
            return juce::Time (year, month, day, 0, 0, 0, 0, true);
        }
    }

    // hasRoot and hasVersion tell how far the answer could be read. Empty or unreadable text sets
    // neither, and an empty version element sets hasVersion with an empty version, so callers
    // still check the text.
    UpdateInfo UpdateInfo::parse (const juce::String& text)
    {
        UpdateInfo info;
        juce::String error;
        auto root = text.isNotEmpty() ? parseXmlChecked (text, error) : nullptr;
        if (root == nullptr)
            return info;
        info.hasRoot = true;
        if (auto* v = root->getChildByName ("version"))
        {
            info.hasVersion = true;
            info.version = v->getAllSubText().trim();
        }
        if (auto* d = root->getChildByName ("description"))
            info.description = d->getAllSubText().trim();
        return info;
    }

    //==============================================================================
    bool UpdateChecker::isEnabled() const            { return AppSettings::getBool (enabledKey, true); }

    void UpdateChecker::setEnabled (bool enabled)
    {
        AppSettings::set (enabledKey, enabled);
        if (enabled)
        {
            // Switching checks on forgets an earlier reminder or skip, so the next start-up check
            // can offer that version again.
            AppSettings::set (remindKey, juce::String());
            AppSettings::set (skipKey, juce::String());
        }
    }

    // An empty result stands for a missing address, an unsupported scheme or a failed connection
    // alike; UpdateInfo::parse() turns it into an info without a root.
    juce::String UpdateChecker::fetchVersionInformation() const
    {
        const auto site = AppSettings::getString (siteKey).trim();
        if (site.isEmpty())
            return {};
        // Trimming makes an address with or without a trailing slash give the same URL.
        const juce::URL url (site.trimCharactersAtEnd ("/") + versionFilePath);
        if (url.getScheme() != "http" && url.getScheme() != "https")
        {
            writeToLog ("The update site's address has no http or https scheme: " + site);
            return {};
        }
        const ScopedWaitCursor waitCursor;
        auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                 .withConnectionTimeoutMs (connectionTimeoutMs));
        if (stream == nullptr)
            return {};
        // A version file is a few hundred bytes; a site that sends more is not answering us.
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock (bytes, 64 * 1024);
        return bytes.toString();
    }

    void UpdateChecker::checkForUpdatesAtStartup()
    {
        if (! isEnabled())
            return;
        const auto current = now();
        const double last = AppSettings::getDouble (lastCheckKey, 0.0);
        // Dividing by 86,400,000 turns milliseconds into days: 129,600,000 ms since the last check
        // is 1.5. Zero means no check was recorded, so the first start goes on.
        if (last != 0.0 && (current.toMilliseconds() - last) / (24.0 * 3600.0 * 1000.0) < throttleDays)
            return;
        // Stamped before the request, so a failed or useless answer also waits out the period
        // before the next start-up attempt.
        AppSettings::set (lastCheckKey, (double) current.toMilliseconds());

        const auto info = UpdateInfo::parse (fetchVersionInformation());
        if (! info.hasVersion || ! isDottedVersion (info.version))
            return;
        if (! isOlderVersion (InstallHelpers::thisVersion, info.version))
            return;

        // A reminder takes precedence over a skipped version. Its age counts from local midnight
        // of the stored day: set on the 8th at 18:00 and read on the 10th at 12:00, it is 2.5 days
        // old. An unreadable date does not hold the dialog back.
        const auto remind = AppSettings::getString (remindKey);
        if (remind.isNotEmpty())
        {
            if (auto date = parseDate (remind); date.has_value()
                && (current - *date).inDays() < throttleDays)
                return;
        }
        else if (const auto skipped = AppSettings::getString (skipKey); skipped.isNotEmpty() && skipped == info.version)
            return;

        showDialog (info, true);
    }

    void UpdateChecker::checkForUpdatesNow()
    {
        // A manual check also restarts the waiting time of the start-up check.
        AppSettings::set (lastCheckKey, (double) now().toMilliseconds());
        const auto info = UpdateInfo::parse (fetchVersionInformation());
        if (! info.hasRoot || ! info.hasVersion)
            return;
        if (info.version.isEmpty() || ! isDottedVersion (info.version))
            showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont",
                            TRANS ("Update information is not available. Please try again later."));
        else if (isOlderVersion (InstallHelpers::thisVersion, info.version))
            showDialog (info, false);
        else
            showMessageBox (juce::MessageBoxIconType::InfoIcon, "Quillmont", TRANS ("Your Quillmont version is up-to-date."));
    }

    void UpdateChecker::showDialog (const UpdateInfo& info, bool withToggle)
    {
        auto* dialog = new UpdateCheckerDialog (info, withToggle);
        juce::Component::SafePointer<UpdateCheckerDialog> safe (dialog);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (dialog);
        options.dialogTitle = "Quillmont";
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        options.componentToCentreAround = getMainWindow();

        // The content may be gone after the run (the window owns it): read the choice on the way out.
        UpdateCheckerDialog::Choice choice = UpdateCheckerDialog::none;
        bool toggle = true;
        // The callback writes to locals of this function, so the modal run below has to be over
        // before the function returns.
        dialog->onChoice = [&choice, &toggle, dialog]
        {
            choice = dialog->getChoice();
            toggle = dialog->isToggleOn();
        };
        const int result = getDialogService().runModalDialog (options);
        // The dialog's buttons end it with 1; closing it another way leaves the settings as they
        // were, the toggle's included.
        if (result != 1 || choice == UpdateCheckerDialog::none)
            return;

        switch (choice)
        {
            case UpdateCheckerDialog::visit:
            {
                AppSettings::set (remindKey, juce::String());
                AppSettings::set (skipKey, juce::String());
                const auto page = AppSettings::getString ("updatechecker.downloadpage", AppSettings::getString (siteKey));
                if (page.isNotEmpty())
                    showWebPage (page);
                break;
            }
            case UpdateCheckerDialog::remindLater:
                // Reminder and skip exclude each other: storing one clears the other.
                AppSettings::set (remindKey, formatDate (now()));
                AppSettings::set (skipKey, juce::String());
                break;
            case UpdateCheckerDialog::skip:
                AppSettings::set (remindKey, juce::String());
                AppSettings::set (skipKey, info.version);
                break;
            case UpdateCheckerDialog::none:
                break;
        }
        // Written directly and not through setEnabled(), which would clear the reminder or skip
        // just stored when the toggle is on.
        AppSettings::set (enabledKey, toggle);
    }

    //==============================================================================
    UpdateCheckerDialog::UpdateCheckerDialog (const UpdateInfo& info, bool withToggle)
    {
        title.setText (formatString (TRANS ("Quillmont version {0} is available."), info.version), juce::dontSendNotification);
        title.setJustificationType (juce::Justification::centred);
        title.setFont (juce::Font (17.0f, juce::Font::bold));
        addAndMakeVisible (title);
        description.setText (info.description, juce::dontSendNotification);
        description.setJustificationType (juce::Justification::topLeft);
        addChildComponent (description);
        description.setVisible (info.description.isNotEmpty());

        const std::pair<const char*, Choice> texts[] = { { "Visit website to download the new version", visit },
                                                         { "Remind me later", remindLater },
                                                         { "Skip this version", skip } };
        for (auto [text, c] : texts)
        {
            auto* b = buttons.add (new juce::TextButton (TRANS (text)));
            // The init-capture copies the value, as C++17 does not let a lambda capture a
            // structured binding by name. Inside, choice must be set before onChoice, whose
            // receiver reads it, and closing comes last because the owning window may delete this
            // component.
            b->onClick = [this, c = c]
            {
                choice = c;
                if (onChoice)
                    onChoice();
                exitParentDialog (*this, 1);
            };
            addAndMakeVisible (b);
        }
        toggle.setButtonText (TRANS ("Check for updates"));
        toggle.setToggleState (true, juce::dontSendNotification);
        addChildComponent (toggle);
        toggle.setVisible (withToggle);
        // setSize() calls resized(), which asks whether the description is visible, so visibility
        // must be settled by now.
        setSize (400, description.isVisible() ? 230 : 200);
    }

    void UpdateCheckerDialog::resized()
    {
        const int w = getWidth();
        title.setBounds (5, 5, w - 10, 60);
        description.setBounds (5, 75, w - 10, 30);
        // With a description the buttons start at 115, 146 and 177 and the toggle at 208, ending
        // at 229 of 230; without one they all move up by 40 and the toggle ends at 189 of 200.
        const int y = description.isVisible() ? 115 : 75;
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setBounds (5, y + i * 31, w - 10, 26);
        toggle.setBounds (5, y + 93, w - 10, 21);
    }
}
