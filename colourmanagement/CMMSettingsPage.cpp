/*
 * Keeps a set of preference controls in step with the ColorManager singleton, which holds the live
 * colour settings. The constructor copies the manager's settings into both the controls and a
 * snapshot; edits travel back through applySettings(), at once while the preview toggle is on,
 * otherwise through apply(). afterSwitchChange() then brings rendering and previews up to date,
 * and cancel() writes the snapshot back. Clicks and box changes have no effect until a one-shot
 * timer sets snapshot.armed.
 */
#include "colourmanagement/CMMSettingsPage.h"
#include "model/PreviewRendering.h"
#include "colourmanagement/ColourSettingsHost.h"
#include "colourmanagement/ManageProfilesDialog.h"
#include "foundation/cmm/ColorManager.h"
#include "graph/RenderManager.h"
#include "core/AppProperties.h"

namespace quill::CMM
{
    namespace
    {
        // Matches by name because item ids are only list positions and can shift when the profiles
        // change. The first equal name wins; without a match the selection is cleared, so
        // getText() then gives an empty string.
        void selectByText (juce::ComboBox& box, const juce::String& text)
        {
            for (int i = 0; i < box.getNumItems(); ++i)
                if (box.getItemText (i) == text)
                {
                    box.setSelectedItemIndex (i, juce::dontSendNotification);
                    return;
                }
            box.setSelectedId (0, juce::dontSendNotification);
        }
    }

    CMMSettingsPage::CMMSettingsPage()
    {
        auto& manager = *ColorManager::getInstance();

        for (auto* c : std::initializer_list<juce::Component*> { &enableToggle, &workingLabel, &workingBox, &displayLabel, &displayBox,
                                                                 &intentLabel, &intentBox, &manageButton, &previewToggle,
                                                                 &errorsLabel, &errorsList })
            addAndMakeVisible (c);

        enableToggle.setClickingTogglesState (true);
        previewToggle.setClickingTogglesState (true);
        for (auto* b : std::initializer_list<juce::Button*> { &enableToggle, &manageButton, &previewToggle })
            b->addListener (this);

        previewToggle.setToggleState (AppSettings::getBool ("cmm.preview", false), juce::dontSendNotification);
        enableToggle.setToggleState (manager.isEnabled(), juce::dontSendNotification);

        ColorManager::fillIntentComboBox (intentBox);
        // Item ids are the intent plus one, since JUCE reserves id 0 for "nothing selected":
        // intent 0 is shown as id 1, and applySettings() takes the one off again.
        intentBox.setSelectedId (manager.getRenderingIntent() + 1, juce::dontSendNotification);

        // cancel() returns to these values, so they are taken before any control can write to the
        // manager.
        snapshot.displayName = manager.getDisplayProfileName();
        snapshot.workingName = manager.getWorkingSpaceProfileName();
        snapshot.enabled = manager.isEnabled();
        snapshot.intent = manager.getRenderingIntent();

        fillProfileBoxes();
        selectByText (workingBox, snapshot.workingName);
        selectByText (displayBox, snapshot.displayName);

        for (auto* box : { &workingBox, &displayBox, &intentBox })
            box->addListener (this);

        const auto errors = manager.getErrors();
        errorsLabel.setVisible (! errors.isEmpty());
        errorsList.setVisible (! errors.isEmpty());
        errorsList.setItems (errors);

        enableControls();
        startTimer (100);
    }

    CMMSettingsPage::~CMMSettingsPage()
    {
        stopTimer();
    }

    void CMMSettingsPage::paint (juce::Graphics& g)
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    }

    void CMMSettingsPage::resized()
    {
        enableToggle.setBounds (5, 5, 600, 21);
        workingLabel.setBounds (5, 31, 100, 21);
        workingBox.setBounds (110, 31, 490, 21);
        displayLabel.setBounds (5, 57, 100, 21);
        displayBox.setBounds (110, 57, 490, 21);
        intentLabel.setBounds (5, 83, 100, 21);
        intentBox.setBounds (110, 83, 150, 21);
        manageButton.setBounds (110, 109, 100, 21);
        previewToggle.setBounds (5, 140, 100, 21);
        errorsLabel.setBounds (5, 166, 600, 21);
        // The list starts at 187 and leaves 10 pixels free below it: a page 400 high gives a list
        // of 203, ending at 390.
        errorsList.setBounds (5, 187, 600, getHeight() - 197);
    }

    void CMMSettingsPage::timerCallback()
    {
        // JUCE timers repeat, so stopping here makes this one fire once.
        stopTimer();
        snapshot.armed = true;
    }

    // Clearing a box also drops its selection, so callers must select by name again afterwards.
    // Both boxes get the same profiles, with ids counted from 1.
    void CMMSettingsPage::fillProfileBoxes()
    {
        auto& manager = *ColorManager::getInstance();
        for (auto* box : { &workingBox, &displayBox })
        {
            box->clear (juce::dontSendNotification);
            for (int i = 0; i < manager.countProfiles (true); ++i)
                box->addItem (manager.getProfileName (i, true), i + 1);
        }
    }

    void CMMSettingsPage::enableControls()
    {
        const bool on = enableToggle.getToggleState();
        // The enable toggle is left out of this list; disabling it too would leave no way to
        // switch colour management back on.
        for (auto* c : std::initializer_list<juce::Component*> { &workingLabel, &workingBox, &displayLabel, &displayBox,
                                                                 &intentLabel, &intentBox, &manageButton, &previewToggle })
            c->setEnabled (on);
    }

    //==============================================================================
    bool CMMSettingsPage::applySettings()
    {
        auto& manager = *ColorManager::getInstance();
        const bool on = enableToggle.getToggleState();
        const auto display = displayBox.getText(), working = workingBox.getText();
        const int intent = intentBox.getSelectedId() - 1;

        // Equal settings return false, which lets applyPreview() skip the redraw.
        if (on == manager.isEnabled() && display == manager.getDisplayProfileName()
             && working == manager.getWorkingSpaceProfileName() && intent == manager.getRenderingIntent())
            return false;

        manager.setSettings (on, display, working, intent);
        return true;
    }

    // Image sources are recomputed only when colour management went on or off; a new profile or
    // intent needs just the rendering and preview steps. Each of the three receivers may be absent
    // and is then skipped.
    void CMMSettingsPage::afterSwitchChange (bool switchChanged)
    {
        auto* host = ColourSettingsHost::get();
        if (switchChanged && host != nullptr)
            host->invalidateImageSources();
        if (auto* renderer = RenderManager::getInstanceWithoutCreating())
            renderer->enableRendering();
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    bool CMMSettingsPage::apply()
    {
        // Read before applySettings() changes the manager, otherwise the comparison below could
        // never see a switch.
        const bool wasOn = ColorManager::getInstance()->isEnabled();
        applySettings();
        // Runs even when applySettings() stored nothing, unlike in applyPreview().
        afterSwitchChange (wasOn != ColorManager::getInstance()->isEnabled());
        return true;
    }

    void CMMSettingsPage::applyPreview (bool force)
    {
        if (! force && ! previewToggle.getToggleState())
            return;
        const bool wasOn = ColorManager::getInstance()->isEnabled();
        if (applySettings())
            afterSwitchChange (wasOn != ColorManager::getInstance()->isEnabled());
    }

    bool CMMSettingsPage::validate()
    {
        // Empty profile names matter only while the toggle is on; switched off, the page is valid
        // with any selection.
        return ! enableToggle.getToggleState() || (displayBox.getText().isNotEmpty() && workingBox.getText().isNotEmpty());
    }

    void CMMSettingsPage::cancel()
    {
        auto& manager = *ColorManager::getInstance();
        // Compared before the restore, after which both sides would be equal and the image sources
        // would keep their previewed state.
        const bool switchDiffers = manager.isEnabled() != snapshot.enabled;
        if (changed)
            manager.setSettings (snapshot.enabled, snapshot.displayName, snapshot.workingName, snapshot.intent);
        if (switchDiffers)
            if (auto* host = ColourSettingsHost::get())
                host->invalidateImageSources();
        if (auto* previews = PreviewRendering::get())
            previews->refreshPreview();
    }

    //==============================================================================
    void CMMSettingsPage::buttonClicked (juce::Button* b)
    {
        if (! snapshot.armed)
        {
            // Too early: the click that opened the dialog, not a choice. Undo the toggle's flip.
            if (b == &enableToggle || b == &previewToggle)
                b->setToggleState (! b->getToggleState(), juce::dontSendNotification);
            return;
        }

        if (b == &enableToggle)
        {
            // Set even when the preview is off, because cancel() restores the manager only if this
            // flag is set.
            changed = true;
            applyPreview (false);
            enableControls();
        }
        else if (b == &previewToggle)
        {
            // Switching the preview off does not take back what it has already applied; that is
            // left to cancel().
            if (previewToggle.getToggleState())
                applyPreview (false);
            AppSettings::set ("cmm.preview", previewToggle.getToggleState());
        }
        else if (b == &manageButton)
        {
            if (runManageProfilesDialog (this, true))
            {
                // The names must be read before fillProfileBoxes() empties the boxes. A profile
                // that is gone afterwards leaves its box empty, and validate() then refuses the
                // page while the toggle is on.
                const auto working = workingBox.getText(), display = displayBox.getText();
                fillProfileBoxes();
                selectByText (workingBox, working);
                selectByText (displayBox, display);
            }
        }
    }

    void CMMSettingsPage::comboBoxChanged (juce::ComboBox* box)
    {
        if (! snapshot.armed)
        {
            // Too early to be a choice: the box shows the setting again.
            if (box == &intentBox)
                intentBox.setSelectedId (snapshot.intent + 1, juce::dontSendNotification);
            else
                selectByText (*box, box == &workingBox ? snapshot.workingName : snapshot.displayName);
            return;
        }
        changed = true;
        applyPreview (false);
    }
}
