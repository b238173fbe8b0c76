#pragma once

#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "app/preferences/CanvasSetupUI.h"
#include "app/preferences/GeneralSettingsPage.h"
#include "app/preferences/ImageCachePage.h"
#include "app/preferences/RenderSetupPage.h"
#include "colourmanagement/CMMSettingsPage.h"

namespace quill
{
    /** The modal "Preferences" dialog: five tabbed pages behind one "OK" and one "Cancel". OK
        validates every page that has changes, then applies them in tab order inside one undoable
        project change "Edit Preferences"; a page that fails keeps the dialog open. The result is
        the OR of the bits of the applied pages, 0 when cancelled. The shown tab is remembered in
        "preferences.currenttab" when the dialog goes. Message thread. */
    class PreferencesDialog : public juce::Component,
                              public SystemButtonListener
    {
    public:
        static constexpr int dialogWidth = 700, dialogHeight = 370;

        /** The pages filled from the current project; tab -1 means the stored tab. */
        explicit PreferencesDialog (int initialTab);
        ~PreferencesDialog() override;

        /** OK: validates and applies; true when the dialog ended (its result then set). */
        bool okPressed();
        /** Cancel: every page's cancel, result 0. */
        void cancelPressed();

        /** True once OK or Cancel ended the dialog. */
        bool hasEnded() const noexcept                  { return ended; }
        int getResult() const noexcept                  { return result; }

        void closeButtonPressed() override;
        void resized() override;

        juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
        CanvasSetupUI canvasPage;
        RenderSetupPage renderPage;
        ImageCachePage cachePage;
        GeneralSettingsPage generalPage;
        CMM::CMMSettingsPage colourPage;

    private:
        void end (int code);

        juce::Array<IPreferencesPage*> pages;
        bool processing = false, ended = false;
        int result = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesDialog)
    };

    /** Runs the dialog over the main window inside a canvas-size watcher scope (a canvas size
        changed on the first page rescales the styles; a cancelled dialog does not). Tab -1 opens
        the stored tab. Answers the OR of the applied pages' bits, 0 when cancelled. */
    int runPreferencesDialog (int initialTab);
}
