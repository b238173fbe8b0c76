/*
 * Decides at start-up, or on request, whether the legal statement or the release notes must be
 * shown, runs the window modally and stores the outcome in the settings. An unaccepted statement
 * comes first; once it is accepted, the notes appear when the stored version is older than this
 * one or when forced. Both pages live in one window whose buttons end the modal loop with a result
 * code. That code, together with the page that was showing, decides whether the program should
 * quit.
 */
#include "app/startup/EULAWindow.h"
#include "core/AppProperties.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "shell/VersionText.h"
#include "app/startup/InstallHelpers.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    namespace
    {
        // Limits unforced calls to one per run. It is set before the settings are looked at, so a
        // call that finds nothing to show uses up the turn too.
        bool shownThisRun = false;
    }

    EULAWindow::Page::Page (const juce::String& titleText, const juce::String& text)
    {
        title.setText (titleText, juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        addAndMakeVisible (title);
        editor.setMultiLine (true, true);
        editor.setReadOnly (true);
        editor.setScrollbarsShown (true);
        editor.setText (text, false);
        addAndMakeVisible (editor);
    }

    void EULAWindow::Page::resized()
    {
        // At 600 x 450 the text runs from y = 41 to 389 and the buttons start at 409. The last
        // button ends 10 pixels from the right edge in both cases: a single one spans 540 to 590,
        // a pair 420 to 500 and 510 to 590.
        const int w = getWidth(), h = getHeight();
        title.setBounds (10, 10, w - 20, 21);
        editor.setBounds (10, 41, w - 20, h - 102);
        if (buttons.size() == 1)
            buttons[0]->setBounds (w - 60, h - 41, 50, 21);
        else if (buttons.size() == 2)
        {
            buttons[0]->setBounds (w - 180, h - 41, 80, 21);
            buttons[1]->setBounds (w - 90, h - 41, 80, 21);
        }
    }

    EULAWindow::EULAWindow (const juce::String& agreementText, const juce::String& releaseNotesText)
        : notesText (releaseNotesText),
          agreementPage (TRANS ("Legal Statement"), agreementText),
          notesPage (TRANS ("Release Notes"), releaseNotesText)
    {
        auto add = [] (Page& page, const juce::String& text, std::function<void()> onClick)
        {
            // The page's array owns the button; adding it as a child only displays it.
            auto* b = page.buttons.add (new juce::TextButton (text));
            b->onClick = std::move (onClick);
            page.addAndMakeVisible (b);
        };
        add (agreementPage, TRANS ("Accept"), [this]
        {
            if (hasReleaseNotes())
                showReleaseNotes();
            endWith (resultAccepted);
        });
        add (agreementPage, TRANS ("Quit"), [this] { endWith (resultQuit); });
        add (notesPage, TRANS ("OK"), [this] { endWith (resultAccepted); });

        // Both pages start hidden. One of the show methods must be called before the window is
        // run, or it would come up blank.
        addChildComponent (agreementPage);
        addChildComponent (notesPage);
        setSize (600, 450);
    }

    EULAWindow::~EULAWindow() = default;

    void EULAWindow::showAgreement()            { notesPage.setVisible (false); agreementPage.setVisible (true); }
    void EULAWindow::showReleaseNotes()         { agreementPage.setVisible (false); notesPage.setVisible (true); }
    bool EULAWindow::isAgreementShown() const   { return agreementPage.isVisible(); }

    void EULAWindow::resized()
    {
        agreementPage.setBounds (getLocalBounds());
        notesPage.setBounds (getLocalBounds());
    }

    juce::Button* EULAWindow::findButton (const juce::String& text)
    {
        // Searches hidden pages too and compares with the translated label, so the text passed in
        // must be in the current language.
        for (auto* page : { &agreementPage, &notesPage })
            for (auto* b : page->buttons)
                if (b->getButtonText() == text)
                    return b;
        return nullptr;
    }

    void EULAWindow::endWith (int result)
    {
        // Outside a dialog window there is no modal loop to end, and the call does nothing.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }

    juce::String EULAWindow::loadBuiltInText (const juce::String& name)
    {
        const void* data = nullptr;
        int size = 0;
        // A missing or empty resource gives an empty string, which for the release notes makes
        // hasReleaseNotes false.
        if (! findEmbeddedResource (name, data, size) || size <= 0)
            return {};
        return juce::String::fromUTF8 (static_cast<const char*> (data), size);
    }

    //==============================================================================
    void showReleaseNotesAndAgreement (bool& quit, bool force)
    {
        showReleaseNotesAndAgreement (quit, force, EULAWindow::loadBuiltInText ("EULA.txt"),
                                      EULAWindow::loadBuiltInText ("Release notes.txt"));
    }

    void showReleaseNotesAndAgreement (bool& quit, bool force, const juce::String& agreementText,
                                       const juce::String& releaseNotesText)
    {
        // Set before any early return, so a call that shows nothing reports that the program may
        // go on.
        quit = false;
        if (shownThisRun && ! force)
            return;
        shownThisRun = true;

        EULAWindow window (agreementText, releaseNotesText);
        const bool accepted = AppSettings::getBool ("agreement.accepted", false);
        // Acceptance is checked before the version, so force cannot bring up the notes while the
        // statement is still unaccepted.
        if (! accepted)
            window.showAgreement();
        else if (isOlderVersion (AppSettings::getString ("agreement.lastversion"), InstallHelpers::thisVersion) || force)
        {
            // Leaving here does not store the version, so a later run makes the same comparison
            // again.
            if (! window.hasReleaseNotes())
                return;
            window.showReleaseNotes();
        }
        else
            return;

        window.setSize (600, 450);
        // Remembered before the modal loop, because a button may switch pages while it runs.
        const bool agreementAsked = window.isAgreementShown();
        // Gives the title bar's close button the same result as Quit. The listener refers to the
        // window, and both are locals that outlive the modal call.
        struct CloseQuits : SystemButtonListener
        {
            explicit CloseQuits (juce::Component& c) : content (c) {}
            void closeButtonPressed() override  { exitParentDialog (content, EULAWindow::resultQuit); }
            juce::Component& content;
        } closeQuits (window);
        const int result = runAlwaysOnTopModalFrame ("Quillmont", &window, getMainWindow(), juce::Colour (0xffd3d3d3),
                                                     true, true, true, &closeQuits, modalFrameCloseButton);
        // Only turning down the legal statement ends the program; closing the release notes
        // (Escape, the close button) just leaves them for the next start.
        quit = result == EULAWindow::resultQuit && agreementAsked && window.isAgreementShown();

        if (result == EULAWindow::resultAccepted)
        {
            if (! AppSettings::getBool ("agreement.accepted", false))
                AppSettings::set ("agreement.accepted", true);
            // Stored after either page is confirmed, so accepting the statement also moves the
            // version forward. The settings are then saved at once instead of waiting for the
            // program to end.
            AppSettings::set ("agreement.lastversion", InstallHelpers::thisVersion);
            if (auto* props = getAppProperties())
                props->saveIfNeeded();
        }
    }

    // Clears only the flag for this run; the stored acceptance and version stay as they are.
    void resetReleaseNotesShownFlag()   { shownThisRun = false; }
}
