/*
 * Puts the preferences pages into one tabbed window and runs OK as two passes over them, the first
 * only validating, the second applying. Both passes walk the pages array, which is filled in tab
 * order, so a page's index is also its tab index. OK and Cancel both finish through end(), which
 * stores the result before leaving the modal frame. runPreferencesDialog then reads that result
 * while the dialog object still exists.
 */
#include "app/preferences/PreferencesDialog.h"
#include "core/AppProperties.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "foundation/DialogService.h"
#include "model/ProjectStateSaver.h"

namespace quill
{
    PreferencesDialog::PreferencesDialog (int initialTab)
    {
        if (auto* project = CurrentDocument::getProject())
            canvasPage.fillFrom (*project);

        const auto background = findColour (juce::ResizableWindow::backgroundColourId);
        // The last argument leaves ownership with the dialog: the pages are members and must not
        // be deleted by the tab component.
        tabs.addTab (TRANS ("Canvas Setup"), background, &canvasPage, false);
        tabs.addTab (TRANS ("Render Settings"), background, &renderPage, false);
        tabs.addTab (TRANS ("Image Cache"), background, &cachePage, false);
        tabs.addTab (TRANS ("General Settings"), background, &generalPage, false);
        tabs.addTab (TRANS ("Color Management"), background, &colourPage, false);
        for (auto* page : std::initializer_list<IPreferencesPage*> { &canvasPage, &renderPage, &cachePage, &generalPage, &colourPage })
            pages.add (page);

        if (initialTab < 0)
        {
            initialTab = AppSettings::getInt ("preferences.currenttab", 0);

            if (! juce::isPositiveAndBelow (initialTab, tabs.getNumTabs()))
                initialTab = 0;
        }

        // A tab asked for by the caller is clamped instead of reset: with five tabs, 9 opens tab
        // 4.
        tabs.setCurrentTabIndex (juce::jlimit (0, tabs.getNumTabs() - 1, initialTab));

        okButton.onClick = [this] { okPressed(); };
        cancelButton.onClick = [this] { cancelPressed(); };

        addAndMakeVisible (tabs);
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);
        setSize (dialogWidth, dialogHeight);
    }

    PreferencesDialog::~PreferencesDialog()
    {
        // Read before clearTabs(), after which there is no current tab to store.
        AppSettings::set ("preferences.currenttab", tabs.getCurrentTabIndex());
        // The pages are declared after tabs and so are destroyed before it; they are taken out
        // while all of them still exist.
        tabs.clearTabs();
    }

    bool PreferencesDialog::okPressed()
    {
        // A repeated OK after the end answers true, one arriving during a running OK answers
        // false; neither applies anything again.
        if (ended || processing)
            return ended;

        processing = true;

        // All changed pages are validated before the first is applied, so a refusal here leaves
        // the project untouched.
        for (int i = 0; i < pages.size(); ++i)
        {
            if (pages[i]->hasChanges() && ! pages[i]->validate())
            {
                // Some pages refuse without a word (a render row without a selection): the page
                // is shown, so that OK does not seem to do nothing.
                tabs.setCurrentTabIndex (i);
                processing = false;
                return false;
            }
        }

        int bits = 0;

        {
            // The inner block closes the undo step before end() lets the dialog go.
            ProjectStateSaver change (TRANS ("Edit Preferences"), true);

            for (auto* page : pages)
            {
                if (! page->hasChanges())
                    continue;

                if (! page->apply())
                {
                    // Pages before it stay applied; the step is not counted as a change.
                    change.setNoChange();
                    processing = false;
                    return false;
                }

                // RenderSetupPage reports changes at all times and has bit 2, so a successful OK
                // never yields 0, the value that means cancelled.
                bits |= page->getPageBit();
            }
        }

        end (bits);
        processing = false;
        return true;
    }

    void PreferencesDialog::cancelPressed()
    {
        if (ended)
            return;

        for (auto* page : pages)
            page->cancel();

        end (0);
    }

    void PreferencesDialog::closeButtonPressed()
    {
        // While OK is working through the pages the close button does nothing, so they are not
        // cancelled halfway through being applied.
        if (! processing)
            cancelPressed();
    }

    void PreferencesDialog::end (int code)
    {
        ended = true;
        result = code;
        exitParentDialog (*this, code);
    }

    void PreferencesDialog::resized()
    {
        // At 700 x 370 the tabs end at y 339 and the buttons start at y 344, OK at x 490 and
        // Cancel at x 595.
        const int w = getWidth(), h = getHeight();
        tabs.setBounds (5, 5, w - 10, h - 36);
        okButton.setBounds (w - 210, h - 26, 100, 21);
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
    }

    //==============================================================================
    int runPreferencesDialog (int initialTab)
    {
        // Declared outside the inner block so that it spans the dialog's whole life and can still
        // be told the outcome afterwards.
        CanvasSizeChangeWatcher watcher;
        int code = 0;

        {
            auto dialog = std::make_unique<PreferencesDialog> (initialTab);
            const auto background = dialog->findColour (juce::ResizableWindow::backgroundColourId);
            code = runAlwaysOnTopModalFrame (TRANS ("Preferences"), dialog.get(), getMainWindow(), background,
                                             true, false, false, dialog.get(), modalFrameCloseButton);

            // The dialog's own result takes precedence over the code the modal frame returns.
            if (dialog->hasEnded())
                code = dialog->getResult();
            else
            {
                // Closed some other way (Escape): as Cancel.
                dialog->cancelPressed();
                code = 0;
            }
        }

        if (code == 0)
            watcher.setNoRescale();

        return code;
    }
}
